/*
 * Turns a logout reason's number into fixed English words, with an empty string instead of an
 * error for other numbers.
 */
#include "quellmark/torvik3/shared/player_facing_logout_reason.h"

namespace tvk::quellmark::shared {

std::string PlayerFacingLogoutReason::getReason(int32_t reason) {
    switch (reason) {
        case PLAYER_REQUEST: return "player request";
        case SERVER_REQUEST: return "server request";
        case SERVER_REBOOT: return "server reboot";
        default: return "";
    }
}

}  // namespace tvk::quellmark::shared
