#pragma once
#include <cstdint>

namespace tvk::quellmark::graphics {

// How a partial ARGB plot reverses the drawn source range.
enum SpriteFlip : int32_t {
    SPRITE_FLIP_NONE = 0,
    SPRITE_FLIP_VERTICAL = 1,    // rows in reverse order (upside down)
    SPRITE_FLIP_HORIZONTAL = 2,  // columns in reverse order (mirrored)
    SPRITE_FLIP_BOTH = 3,
};

}  // namespace tvk::quellmark::graphics
