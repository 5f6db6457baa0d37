#pragma once
// The account-service wrapper used when the program runs as a game-store
// client: the player signs in with the store's session ticket through a
// token sign-in handler, and the store's web shop is opened with the code it
// won. Store, analytics, attribution and mobile operations are not offered:
// they log "STEAM NYI".
#include <memory>
#include <string>
#include <utility>

#include "hal/system/auth/tokenauth/token_auth_login_handler.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"

namespace tvk {
class Steam;
}

namespace tvk::quellmark::auth {

class SteamAuthLibWrapper final : public AuthLibWrapper {
public:
    // The shop page opened when no path is given.
    static constexpr const char* DEFAULT_SHOP_PATH = "store/veldmoor/membership";

    SteamAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra, std::string storeUrl,
                        std::string accountWebBaseUrl, std::unique_ptr<tvk::Steam>& steam);
    ~SteamAuthLibWrapper() override;

    bool IsRefreshTokenAvailable() override { return false; }
    void InvalidateRefreshToken() override {}
    bool RequestGameToken() override { return false; }
    GameToken& GetGameToken() override { return m_gameToken; }
    bool SupportsSteamLogin() const override { return true; }
    // Starts a store sign-in with a new sign-in handler on the account
    // service (the first string), replacing one still running.
    void AuthenticateWithFederated(AuthAccountHint hint, SocialLoginPartners partner) override;
    // Runs the sign-in handler and takes its first finished outcome: the
    // code (0), 1401 for no ticket or a link needed, -1 for the others.
    void MainLogic() override;
    // 0 without a handler, 20 once a code is held, else the handler's state.
    TokenAuthLoginState GetTokenAuthLoginState() override;
    // Drops the sign-in handler and empties the stored token.
    void ClearTokenAuthLogin() override;
    bool IsTwoFactorAuthEnabled() override;
    // The store's web shop at path (or DEFAULT_SHOP_PATH), signed in with
    // the held code, through the application context; the code is used once.
    int ShowFederatedShop(SocialLoginPartners partner, const std::string& path) override;
    void InitialiseNotificationService() override;

    // The address of the shop page for a path and a code.
    std::string ShopUrl(const std::string& path, const std::string& code) const;
    // The handler of a store sign-in that has started (none before).
    void SetTokenAuthLoginHandler(std::unique_ptr<tvk::auth::TokenAuthLoginHandler> handler) {
        m_loginHandler = std::move(handler);
    }
    std::unique_ptr<tvk::Steam>& GetSteam() { return m_steam; }

protected:
    const char* NotOfferedTag() const override { return "STEAM"; }

private:
    std::unique_ptr<tvk::Steam>& m_steam;
    std::unique_ptr<tvk::auth::TokenAuthLoginHandler> m_loginHandler;
    GameToken m_gameToken;
};

}  // namespace tvk::quellmark::auth
