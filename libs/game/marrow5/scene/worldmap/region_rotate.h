#pragma once
// Coordinates inside an 8 x 8-tile zone turned by the zone's rotation, for
// map squares built from rotated zones: tiles (0-7), fine positions (0-1023)
// and the corner tile of a location whose footprint turns with it.
#include <cstdint>

namespace tvk::game {

enum class Rotation90 : int32_t { ROT_0 = 0, ROT_90 = 1, ROT_180 = 2, ROT_270 = 3 };

class RegionRotate {
public:
    static int32_t RegionRotateX(int32_t x, int32_t z, Rotation90 r);
    static int32_t RegionRotateZ(int32_t x, int32_t z, Rotation90 r);
    static int32_t RegionRotateFineX(int32_t x, int32_t z, Rotation90 r);
    static int32_t RegionRotateFineZ(int32_t x, int32_t z, Rotation90 r);
    // rotation is the zone's (only its low two bits count); locationRotation
    // the location's own, which swaps the footprint when odd.
    static int32_t RegionRotateLocationX(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                         int32_t locationRotation);
    static int32_t RegionRotateLocationZ(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                         int32_t locationRotation);
};

}  // namespace tvk::game
