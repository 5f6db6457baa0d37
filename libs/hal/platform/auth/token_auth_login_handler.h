#pragma once
// Signs the player in through the game store's session tickets. Owned by the
// store wrapper, one per sign-in.
#include <memory>

namespace tvk {
class Steam;
}

namespace tvk::quellmark::auth {

class TokenAuthLoginHandler {
public:
    // steam: the client's owning pointer to the store layer, which may be
    // empty and outlives the handler.
    explicit TokenAuthLoginHandler(std::unique_ptr<tvk::Steam>& steam) : m_steam(steam) {}

    // The store's authentication module's answer; false without one.
    bool IsSteamTwoFactorAuthEnabled() const;

private:
    std::unique_ptr<tvk::Steam>& m_steam;
};

}  // namespace tvk::quellmark::auth
