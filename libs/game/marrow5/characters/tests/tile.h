#pragma once
// Test helper: a tile of level 0 by its absolute tile position.
#include <cstdint>

#include "game/shared/coord.h"

namespace tvk::game {

inline CoordGrid Tile(uint32_t x, uint32_t z) {
    CoordGrid c;
    c.level = 0;
    c.x = x;
    c.z = z;
    return c;
}

}  // namespace tvk::game
