#pragma once
// How finely a scene entity is built: 0 the finest to 4 the coarsest, 5 not
// drawn, 6 not built at all. Stepping a level clamps to that range, so a
// coarsening step past 6 stays at 6.
#include <algorithm>
#include <cstdint>

namespace tvk::game {

enum LODLevel : uint8_t {
    LOD_LEVEL_MAX = 0,
    LOD_LEVEL_HIGH = 1,
    LOD_LEVEL_MED = 2,
    LOD_LEVEL_LOW = 3,
    LOD_LEVEL_MIN = 4,
    LOD_LEVEL_NONE = 5,
    LOD_LEVEL_NONE_UNLOADED = 6,
};

constexpr LODLevel operator+(LODLevel level, int steps) {
    return LODLevel(std::clamp(int(level) + steps, int(LOD_LEVEL_MAX), int(LOD_LEVEL_NONE_UNLOADED)));
}

constexpr const char* LODLevelToString(LODLevel level) {
    constexpr const char* kNames[] = {"Max", "High", "Med", "Low", "Min", "None", "NoneUnloaded"};
    return level <= LOD_LEVEL_NONE_UNLOADED ? kNames[level] : "Unknown";
}

}  // namespace tvk::game
