#pragma once
// One zone of a composite map square: the source zone (level, zone x and z
// in tiles / 8) it is copied from, the quarter turns applied to it, and the
// index of its source map square in the composite's list. A new zone is
// empty (level -1).
#include <cstdint>

namespace tvk::game {

struct ClientCompositeZone {
    int32_t level = -1;
    int32_t zoneX = 0;
    int32_t zoneZ = 0;
    uint8_t rotation = 0;
    int32_t sourceMapSquare = 0;

    bool IsValid() const { return level != -1; }
    // The source map-square index is the composite's book-keeping, not part
    // of what the zone shows.
    bool operator==(const ClientCompositeZone& o) const {
        return level == o.level && zoneX == o.zoneX && zoneZ == o.zoneZ && rotation == o.rotation;
    }
    bool operator!=(const ClientCompositeZone& o) const { return !(*this == o); }
};

}  // namespace tvk::game
