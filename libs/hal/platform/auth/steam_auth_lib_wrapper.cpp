/*
 * Ties the account wrapper to the store layer and to the handler of a sign-in.
 */
#include "hal/platform/auth/steam_auth_lib_wrapper.h"

#include <utility>

#include "hal/platform/steam.h"
#include "logger/logger.h"

namespace tvk::quellmark::auth {

// Keeps a reference to the caller's unique_ptr, not the pointer inside, so that unique_ptr must
// outlive the wrapper.
SteamAuthLibWrapper::SteamAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                                         std::string storeUrl, std::string accountWebBaseUrl,
                                         std::unique_ptr<tvk::Steam>& steam)
    : AuthLibWrapper(context, std::move(authBaseUrl), std::move(extra), std::move(storeUrl),
                     std::move(accountWebBaseUrl)),
      m_steam(steam) {}

SteamAuthLibWrapper::~SteamAuthLibWrapper() = default;

void SteamAuthLibWrapper::InitialiseNotificationService() {
    LOG_DEBUG("Notification Service initialized; no special work needed on Steam");
}

void SteamAuthLibWrapper::ClearTokenAuthLogin() {
    m_loginHandler.reset();
    ResetGameToken();
}

// False can also mean unknown: there is no handler before a sign-in sets one, nor after
// ClearTokenAuthLogin.
bool SteamAuthLibWrapper::IsTwoFactorAuthEnabled() {
    if (!m_loginHandler) {
        LOG_ERROR("LoginHandler is null. Steam 2FA status could not be checked,");
        return false;
    }
    return m_loginHandler->IsSteamTwoFactorAuthEnabled();
}

}  // namespace tvk::quellmark::auth
