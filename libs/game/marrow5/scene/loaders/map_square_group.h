#pragma once
// A map square's group in the maps archive, and the files of that group the
// square's loaders read.
#include <cstdint>

namespace tvk::game {

inline uint32_t MapSquareGroup(int32_t x, int32_t z) { return uint32_t(x) | uint32_t(z) << 7; }

enum MapSquareFile : uint32_t {
    MAP_FILE_LOCATIONS = 0,
    MAP_FILE_LOCATIONS_SECOND = 1,
    MAP_FILE_ENVIRONMENT = 6,
    MAP_FILE_POINT_LIGHTS = 7,
    MAP_FILE_WATER = 8,
};

}  // namespace tvk::game
