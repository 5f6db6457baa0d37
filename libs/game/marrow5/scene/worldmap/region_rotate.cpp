#include "game/marrow5/scene/worldmap/region_rotate.h"

#include <utility>

namespace tvk::game {

namespace {

// The turn of (x, z) inside a square of last index m.
int32_t TurnX(int32_t x, int32_t z, int32_t r, int32_t m) {
    switch (r & 3) {
        case 0: return x;
        case 1: return z;
        case 2: return m - x;
        default: return m - z;
    }
}

int32_t TurnZ(int32_t x, int32_t z, int32_t r, int32_t m) {
    switch (r & 3) {
        case 0: return z;
        case 1: return m - x;
        case 2: return m - z;
        default: return x;
    }
}

// The corner tile (x, z) of a location whose footprint w x l turns with its
// own rotation: the tile's turn less the footprint on the far sides.
std::pair<int32_t, int32_t> LocationCorner(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                           int32_t locationRotation) {
    const bool odd = (locationRotation & 1) != 0;
    const int32_t w = odd ? sizeZ : sizeX;
    const int32_t l = odd ? sizeX : sizeZ;
    switch (rotation & 3) {
        case 0: return {x, z};
        case 1: return {z, 8 - x - w};
        case 2: return {8 - x - w, 8 - z - l};
        default: return {8 - z - l, x};
    }
}

}  // namespace

int32_t RegionRotate::RegionRotateX(int32_t x, int32_t z, Rotation90 r) { return TurnX(x, z, int32_t(r), 7); }
int32_t RegionRotate::RegionRotateZ(int32_t x, int32_t z, Rotation90 r) { return TurnZ(x, z, int32_t(r), 7); }
int32_t RegionRotate::RegionRotateFineX(int32_t x, int32_t z, Rotation90 r) { return TurnX(x, z, int32_t(r), 1023); }
int32_t RegionRotate::RegionRotateFineZ(int32_t x, int32_t z, Rotation90 r) { return TurnZ(x, z, int32_t(r), 1023); }

int32_t RegionRotate::RegionRotateLocationX(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                            int32_t locationRotation) {
    return LocationCorner(x, z, rotation, sizeX, sizeZ, locationRotation).first;
}

int32_t RegionRotate::RegionRotateLocationZ(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                            int32_t locationRotation) {
    return LocationCorner(x, z, rotation, sizeX, sizeZ, locationRotation).second;
}

}  // namespace tvk::game
