#pragma once
// The account-service wrapper used when the program runs as a game-store
// client. Store, analytics, attribution and mobile operations are not
// offered: they log "STEAM NYI".
#include <memory>
#include <utility>

#include "hal/platform/auth/auth_lib_wrapper.h"
#include "hal/platform/auth/token_auth_login_handler.h"

namespace tvk {
class Steam;
}

namespace tvk::quellmark::auth {

class SteamAuthLibWrapper final : public AuthLibWrapper {
public:
    SteamAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra, std::string storeUrl,
                        std::string accountWebBaseUrl, std::unique_ptr<tvk::Steam>& steam);
    ~SteamAuthLibWrapper() override;

    void InitialiseNotificationService() override;

    // Drops the sign-in handler and empties the stored token.
    void ClearTokenAuthLogin() override;
    bool IsTwoFactorAuthEnabled() override;

    // The handler of a store sign-in that has started (none before).
    void SetTokenAuthLoginHandler(std::unique_ptr<TokenAuthLoginHandler> handler) {
        m_loginHandler = std::move(handler);
    }
    std::unique_ptr<tvk::Steam>& GetSteam() { return m_steam; }

protected:
    const char* NotOfferedTag() const override { return "STEAM"; }

private:
    std::unique_ptr<tvk::Steam>& m_steam;
    std::unique_ptr<TokenAuthLoginHandler> m_loginHandler;
};

}  // namespace tvk::quellmark::auth
