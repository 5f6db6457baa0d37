#include "hal/platform/auth/steam_auth_lib_wrapper.h"

#include <utility>

#include "hal/platform/steam.h"
#include "logger/logger.h"

namespace tvk::quellmark::auth {

SteamAuthLibWrapper::SteamAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                                         std::string storeUrl, std::string accountWebBaseUrl,
                                         std::unique_ptr<tvk::Steam>& steam)
    : AuthLibWrapper(context, std::move(authBaseUrl), std::move(extra), std::move(storeUrl),
                     std::move(accountWebBaseUrl)),
      m_steam(steam) {}

SteamAuthLibWrapper::~SteamAuthLibWrapper() = default;

GameToken SteamAuthLibWrapper::CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response) {
    return GameToken(token, response);
}

void SteamAuthLibWrapper::InitialiseNotificationService() {
    LOG_DEBUG("Notification Service initialized; no special work needed on Steam");
}

void SteamAuthLibWrapper::InitialiseAnalyticsService() {
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::InitialiseAttributionService() {
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::CopyDeviceTokenToClipboard() {
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::OpenNotificationSettings() {
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::OpenMobileBrowser(const std::string& url) {
    (void)url;
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::SetAttributionAccountId(int64_t accountId) {
    (void)accountId;
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::SendAnalyticsEvent(const std::string& event) {
    (void)event;
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::SendAttributionEvent(const std::string& event) {
    (void)event;
    LOG_ERROR("STEAM NYI");
}
void SteamAuthLibWrapper::NotificationAsyncStart() {
    LOG_ERROR("STEAM NYI");
}

void SteamAuthLibWrapper::ClearTokenAuthLogin() {
    m_loginHandler.reset();
    m_gameToken = GameToken();
}

bool SteamAuthLibWrapper::IsTwoFactorAuthEnabled() {
    if (!m_loginHandler) {
        LOG_ERROR("LoginHandler is null. Steam 2FA status could not be checked,");
        return false;
    }
    return m_loginHandler->IsSteamTwoFactorAuthEnabled();
}

}  // namespace tvk::quellmark::auth
