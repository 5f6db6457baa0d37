#include "hal/platform/auth/desktop_auth_lib_wrapper.h"

#include "hal/platform/web.h"
#include "logger/logger.h"

namespace tvk::quellmark::auth {

GameToken DesktopAuthLibWrapper::CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response) {
    return GameToken(token, response);
}

void DesktopAuthLibWrapper::LaunchAccountCreationFlow() {
    tvk::Web::OpenURL(AccountCreationUrl(), true);
}

void DesktopAuthLibWrapper::InitialiseNotificationService() {
    LOG_DEBUG("Notification Service initialized; no special work needed on desktop");
}

void DesktopAuthLibWrapper::InitialiseAnalyticsService() {
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::InitialiseAttributionService() {
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::CopyDeviceTokenToClipboard() {
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::OpenNotificationSettings() {
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::OpenMobileBrowser(const std::string& url) {
    (void)url;
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::SetAttributionAccountId(int64_t accountId) {
    (void)accountId;
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::SendAnalyticsEvent(const std::string& event) {
    (void)event;
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::SendAttributionEvent(const std::string& event) {
    (void)event;
    LOG_ERROR("DESKTOP NYI");
}
void DesktopAuthLibWrapper::NotificationAsyncStart() {
    LOG_ERROR("DESKTOP NYI");
}

}  // namespace tvk::quellmark::auth
