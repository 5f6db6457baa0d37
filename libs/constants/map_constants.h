#pragma once
// Values shared by everything that reads the map's height samples, and the
// reach of its lights.
#include <cstdint>
#include <limits>

namespace tvk::constants {

struct MapConstants {
    // The levels (floors) of a map square.
    static constexpr int32_t LEVELS = 4;
    // A height sample that holds no height (no ground or no ceiling there).
    static constexpr int32_t HEIGHT_MAP_NO_DATA = std::numeric_limits<int32_t>::min();
    // The farthest a point light reaches, in engine units.
    static constexpr uint32_t MAX_LIGHT_RADIUS = 8320;
};

}  // namespace tvk::constants
