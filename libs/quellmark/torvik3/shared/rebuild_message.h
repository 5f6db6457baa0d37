#pragma once
// The normal rebuild message from the server: the centre zone of the new
// build area and one location-group key per map square of that area. The
// squares follow from the centre: every square that overlaps the 13 x 13
// zones around it, x outer, z inner.
#include <array>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark::shared {

struct RebuildArea {
    struct Square {
        int32_t x = 0;
        int32_t z = 0;
        bool operator==(const Square&) const = default;
    };
    int32_t zoneX = 0;
    int32_t zoneZ = 0;
    std::vector<Square> squares;
    std::vector<std::array<int32_t, 4>> keys;  // one per square, same order
};

// The map squares around a centre zone (integer division toward zero).
std::vector<RebuildArea::Square> RebuildSquares(int32_t zoneX, int32_t zoneZ);

// False when the message ends early or its key count is not the number of
// squares (a square without its key could not be deciphered).
bool DecodeRebuildMessage(core::SuperPacket& packet, RebuildArea& out);

}  // namespace tvk::quellmark::shared
