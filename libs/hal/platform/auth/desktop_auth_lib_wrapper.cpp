/*
 * Opens the account creation page in the browser and answers the notification start-up, which the
 * base class leaves pure virtual, with a log line.
 */
#include "hal/platform/auth/desktop_auth_lib_wrapper.h"

#include "hal/platform/web.h"
#include "logger/logger.h"

namespace tvk::quellmark::auth {

void DesktopAuthLibWrapper::LaunchAccountCreationFlow() {
    tvk::Web::OpenURL(AccountCreationUrl(), true);
}

void DesktopAuthLibWrapper::InitialiseNotificationService() {
    LOG_DEBUG("Notification Service initialized; no special work needed on desktop");
}

}  // namespace tvk::quellmark::auth
