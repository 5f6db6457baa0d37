#pragma once
// The kinds of an older skeleton's transforms: what a frame's values for the
// transform act on. Values the record may hold without a name (4, above 10)
// are kept as they are and act on nothing.
#include <cstdint>

namespace tvk::graphics {

enum class AnimTransform : uint8_t {
    ORIGIN = 0,
    TRANSLATE = 1,
    ROTATE = 2,
    SCALE = 3,
    TRANSPARENCY = 5,
    COLOUR = 7,
    BILLBOARD_TRANSLATE = 8,
    BILLBOARD_ROTATE = 9,
    BILLBOARD_SCALE = 10,
};

inline bool IsBoneTransform(AnimTransform t) { return uint8_t(t) <= uint8_t(AnimTransform::SCALE); }
inline bool IsLabelTransform(AnimTransform t) { return t == AnimTransform::TRANSPARENCY || t == AnimTransform::COLOUR; }
inline bool IsBillboardTransform(AnimTransform t) {
    return uint8_t(t) >= uint8_t(AnimTransform::BILLBOARD_TRANSLATE) &&
           uint8_t(t) <= uint8_t(AnimTransform::BILLBOARD_SCALE);
}

}  // namespace tvk::graphics
