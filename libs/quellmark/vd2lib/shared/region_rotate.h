#pragma once
// Tile positions inside an 8 x 8 zone turned by quarter turns, as a map
// built from rotated zones places them. The sized forms place a location of
// that footprint (its width and length swapped at an odd location rotation)
// so that the whole footprint stays inside the zone.
#include <cstdint>

namespace tvk::quellmark::util {

class RegionRotate {
public:
    static constexpr int32_t DX(int32_t x, int32_t z, int32_t rotation) {
        switch (rotation & 3) {
        case 0: return x;
        case 1: return z;
        case 2: return 7 - x;
        default: return 7 - z;
        }
    }
    static constexpr int32_t DZ(int32_t x, int32_t z, int32_t rotation) {
        switch (rotation & 3) {
        case 0: return z;
        case 1: return 7 - x;
        case 2: return 7 - z;
        default: return x;
        }
    }
    static constexpr int32_t DX(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                int32_t locRotation) {
        const int32_t w = (locRotation & 1) != 0 ? sizeZ : sizeX;
        const int32_t l = (locRotation & 1) != 0 ? sizeX : sizeZ;
        switch (rotation & 3) {
        case 0: return x;
        case 1: return z;
        case 2: return 8 - x - w;
        default: return 8 - z - l;
        }
    }
    static constexpr int32_t DZ(int32_t x, int32_t z, int32_t rotation, int32_t sizeX, int32_t sizeZ,
                                int32_t locRotation) {
        const int32_t w = (locRotation & 1) != 0 ? sizeZ : sizeX;
        const int32_t l = (locRotation & 1) != 0 ? sizeX : sizeZ;
        switch (rotation & 3) {
        case 0: return z;
        case 1: return 8 - x - w;
        case 2: return 8 - z - l;
        default: return x;
        }
    }
};

}  // namespace tvk::quellmark::util
