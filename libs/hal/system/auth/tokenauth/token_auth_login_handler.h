#pragma once
// Signs the player in through the game store's session tickets. Owned by the
// store wrapper, one per sign-in. So far only the store's two-factor answer
// is here: the ticket exchange with the account service is not built, so a
// handler stays in state 0 (nothing started) and holds no code.
#include <memory>
#include <string>

#include "hal/system/auth/auth_types.h"

namespace tvk {
class Steam;
}

namespace tvk::auth {

class TokenAuthLoginHandler {
public:
    // steam: the client's owning pointer to the store layer, which may be
    // empty and outlives the handler.
    explicit TokenAuthLoginHandler(std::unique_ptr<tvk::Steam>& steam) : m_steam(steam) {}

    TokenAuthLoginState GetState() const { return m_state; }
    // The authorisation code of a finished sign-in.
    const std::string& GetToken() const { return m_currentGameToken; }
    // The store's authentication module's answer; false without one.
    bool IsSteamTwoFactorAuthEnabled() const;

private:
    TokenAuthLoginState m_state = TOKEN_AUTH_IDLE;
    std::string m_currentGameToken;
    std::unique_ptr<tvk::Steam>& m_steam;
};

}  // namespace tvk::auth
