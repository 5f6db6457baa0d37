#pragma once
// Why the server ended the game, as its logout message names it; the client
// shows a screen for the server's own reasons.
#include <cstdint>
#include <string>

namespace tvk::quellmark::shared {

class PlayerFacingLogoutReason {
public:
    enum ID : int32_t {
        PLAYER_REQUEST = 0,
        SERVER_REQUEST = 1,
        SERVER_REBOOT = 2,
    };
    // "player request", "server request", "server reboot"; empty for any
    // other value (the server may name reasons this client does not know).
    static std::string getReason(int32_t reason);
};

}  // namespace tvk::quellmark::shared
