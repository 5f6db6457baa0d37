#pragma once
// Fixed facts of the client's scene: the build area is 104 x 104 tiles on
// each of 4 levels, and the anti-aliasing levels the device allows.
#include <cstdint>

#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark {

struct ClientConstants {
    static constexpr int32_t LEVELS = 4;
    static constexpr int32_t BUILD_AREA_SIZE = 104;
    static constexpr int32_t MIN_FIXED_WIDTH = 765;

    // The highest anti-aliasing level the render device allows: the
    // base-2 logarithm of its largest sample count (8 samples give 3); 0
    // without a device.
    static int32_t GetMaxAntialisingLevel();
    static constexpr int32_t MaxAntialisingLevelFor(int32_t maxSamples) {
        int32_t level = 0;
        while (maxSamples > 1) {
            maxSamples >>= 1;
            ++level;
        }
        return level;
    }

    // Level 0 to 3, x and z 0 to 103; the null coordinate is outside.
    static constexpr bool IsCoordInBuildArea(vd2lib::CoordGrid coord) {
        return coord.IsSet() && coord.GetLevel() >= 0 && coord.GetLevel() < LEVELS && coord.GetX() >= 0 &&
               coord.GetX() < BUILD_AREA_SIZE && coord.GetZ() >= 0 &&
               coord.GetZ() < BUILD_AREA_SIZE;
    }
};

}  // namespace tvk::quellmark
