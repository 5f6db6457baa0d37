#pragma once
// The account-service wrapper of the plain desktop client: game tokens come
// from the auth library's web client, which it sets up when it is made. The
// store, analytics, attribution and mobile operations are not offered: they
// log "DESKTOP NYI".
#include <cstdint>
#include <string>

#include "quellmark/clientlib/auth/auth_lib_wrapper.h"

namespace tvk::quellmark::auth {

class DesktopAuthLibWrapper final : public AuthLibWrapper {
public:
    static constexpr const char* CLIENT_ID = "zew_rjcalb_rjzj_mdweoif_rqdq";
    static constexpr const char* SCOPE = "gamesso.token.create";
    // The deployment setting (a process environment variable, read when the
    // wrapper is made) that holds the OAuth client's secret. Without it the
    // service refuses the client's requests.
    static constexpr const char* CLIENT_SECRET_SETTING = "TVK_AUTH_CLIENT_SECRET";
    // Appended to the account web base address to reach account creation.
    static constexpr const char* ACCOUNT_CREATION_PATH = "m=account-creation/g=quellmark/create_account_funnel.ws";

    // Initialises the auth library with the client's id, scope and secret and
    // authBaseUrl as the account service.
    DesktopAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                          std::string storeUrl, std::string accountWebBaseUrl);

    // Whether the auth library holds launcher or account credentials.
    bool IsRefreshTokenAvailable() override;
    // Signing out: the refresh token is revoked at the service and no longer
    // used, and the held game token is dropped.
    void InvalidateRefreshToken() override;
    // Own token (empty, -3) and the auth library's fetch started; true.
    bool RequestGameToken() override;
    // While a fetch is awaited, takes the auth library's outcome once it has
    // one; otherwise the own token unchanged.
    GameToken& GetGameToken() override;
    void MainLogic() override;
    TokenAuthLoginState GetTokenAuthLoginState() override { return tvk::auth::TOKEN_AUTH_SUCCESS; }
    void ClearTokenAuthLogin() override { m_gameToken = GameToken(); }
    bool IsTwoFactorAuthEnabled() override { return false; }
    // Opens the account web base address + ACCOUNT_CREATION_PATH in the
    // user's browser.
    void LaunchAccountCreationFlow() override;
    // There is no partner shop on the plain desktop: 0.
    int ShowFederatedShop(SocialLoginPartners partner, const std::string& path) override;
    void InitialiseNotificationService() override;

    // Forwarded to the auth library; they act on it alone, whichever wrapper
    // the client made.
    static void SetOAuth2Credentials(const std::string& access, const std::string& refresh, uint64_t expiry);
    static void SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId);

    // The address account creation opens.
    std::string AccountCreationUrl() const { return GetAccountWebBaseUrl() + ACCOUNT_CREATION_PATH; }

protected:
    const char* NotOfferedTag() const override { return "DESKTOP"; }

private:
    GameToken m_gameToken;
};

}  // namespace tvk::quellmark::auth
