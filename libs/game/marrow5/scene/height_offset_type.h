#pragma once
// What a ground-height query adds for the locations standing on a tile:
// nothing, their ground decorations' offset, or the larger of that and the
// models' offset (what a thing placed on top stands on).
#include <cstdint>

namespace tvk::game {

enum HeightOffsetType : int32_t {
    HEIGHT_OFFSET_NONE = 0,
    HEIGHT_OFFSET_GROUND_DECOR = 1,
    HEIGHT_OFFSET_HIGHEST = 2,
};

}  // namespace tvk::game
