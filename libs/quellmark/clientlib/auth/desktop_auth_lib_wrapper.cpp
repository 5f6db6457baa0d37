/*
 * Forwards game-token logins to the tvk::auth library and keeps the last token with its status.
 * The constructor initialises that library, so it comes before the other calls. RequestGameToken
 * marks the held token as in progress, MainLogic runs the library, and GetGameToken polls for the
 * outcome and stores it.
 */
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"

#include <utility>

#include "core/assert.h"
#include "hal/platform/system_details.h"
#include "hal/platform/web.h"
#include "hal/system/auth/auth.h"
#include "logger/logger.h"

namespace tvk::quellmark::auth {

DesktopAuthLibWrapper::DesktopAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                                             std::string storeUrl, std::string accountWebBaseUrl)
    : AuthLibWrapper(context, std::move(authBaseUrl), std::move(extra), std::move(storeUrl),
                     std::move(accountWebBaseUrl)) {
    // The secret is the deployment's: never built in, never logged.
    std::string secret;
    // A missing setting only warns: Init below still runs, with the secret as the lookup left it.
    if (!SystemDetails::GetTargetEnvironmentVariable(CLIENT_SECRET_SETTING, secret))
        LOG_WARN("No OAuth client secret is set (%s): the account service will refuse token logins",
                 CLIENT_SECRET_SETTING);
    const std::string none;
    tvk::auth::Init(CLIENT_ID, SCOPE, none, GetAuthBaseUrl(), none, none, none, none, secret);
}

bool DesktopAuthLibWrapper::IsRefreshTokenAvailable() { return tvk::auth::IsUserAuthenticated(); }

void DesktopAuthLibWrapper::InvalidateRefreshToken() {
    // The revoke request carries the refresh token as it is now, so it goes
    // first; then the token is marked unusable until the reply drops the pair.
    tvk::auth::RevokeStoredCredentials();
    tvk::auth::InvalidateRefreshToken();
    m_gameToken = GameToken();
}

bool DesktopAuthLibWrapper::RequestGameToken() {
    // The in-progress status makes GetGameToken ask the library for an outcome. Setting it also
    // drops a token held from an earlier login.
    m_gameToken = GameToken(std::string(), tvk::auth::REQUEST_IN_PROGRESS);
    tvk::auth::RequestGameToken();
    return true;
}

// The reference is to the member itself, so a later request, sign-out or ClearTokenAuthLogin
// changes what the caller sees through it.
GameToken& DesktopAuthLibWrapper::GetGameToken() {
    // A stored outcome ends the polling: later calls return here, so the token already taken is
    // not overwritten from the library's emptied copy.
    if (m_gameToken.GetStatus() != tvk::auth::REQUEST_IN_PROGRESS) return m_gameToken;
    const AuthSDKTokenResponse code = tvk::auth::GetResultCode();
    // The held token stays in progress, so the next call asks again.
    if (code == tvk::auth::RESULT_NOT_READY) return m_gameToken;
    LOG_DEBUG("Game token login result: %i ", static_cast<int>(code));
    // GetToken hands the token out once and empties the auth library's copy.
    m_gameToken = GameToken(tvk::auth::GetToken(), code);
    return m_gameToken;
}

void DesktopAuthLibWrapper::MainLogic() { tvk::auth::MainLogic(); }

void DesktopAuthLibWrapper::LaunchAccountCreationFlow() { tvk::Web::OpenURL(AccountCreationUrl(), true); }

int DesktopAuthLibWrapper::ShowFederatedShop(SocialLoginPartners partner, const std::string&) {
    TVK_ASSERT_MSG(partner == tvk::auth::SocialLoginPartners::STEAM, "the desktop shop is for the game store only");
    return 0;
}

void DesktopAuthLibWrapper::InitialiseNotificationService() {
    LOG_DEBUG("Notification Service initialized; no special work needed on desktop");
}

void DesktopAuthLibWrapper::SetOAuth2Credentials(const std::string& access, const std::string& refresh,
                                                 uint64_t expiry) {
    tvk::auth::SetOAuth2Credentials(access, refresh, expiry);
}

void DesktopAuthLibWrapper::SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId) {
    tvk::auth::SetGameSessionCredentials(sessionId, accountId);
}

}  // namespace tvk::quellmark::auth
