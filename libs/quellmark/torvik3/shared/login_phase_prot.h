#pragma once
// The client's message types of the login exchange. Before the game runs the
// client's first byte of each message is one of these as it stands, without
// an ISAAC mask, and a two-byte length follows all but the opening byte.
#include <cstdint>

namespace tvk::quellmark::shared {

struct LoginPhaseProt {
    static constexpr uint8_t OPENING = 14;  // asks for the nonce; nothing follows
    static constexpr uint8_t LOGIN = 16;
    static constexpr uint8_t RECONNECTION = 18;
    static constexpr uint8_t PROOF_OF_WORK_ANSWER = 19;
};

}  // namespace tvk::quellmark::shared
