#pragma once
// What the curves of a key-frame set drive: a target type (a joint, or the
// billboards, colour or transparency of a transform's labels) and a
// sub-type naming the slot within the target.
#include <cstdint>

#include "graphics/marrow5/anim_transform.h"

namespace tvk::graphics {

struct AnimTypes {
    using AnimTargetType = uint8_t;
    using AnimTargetSubType = uint8_t;

    static constexpr AnimTargetType TARGET_NONE = 0;
    static constexpr AnimTargetType TARGET_JOINT = 1;
    static constexpr AnimTargetType TARGET_BILLBOARD = 2;
    static constexpr AnimTargetType TARGET_COLOUR = 3;
    static constexpr AnimTargetType TARGET_TRANSPARENCY = 4;
    static constexpr AnimTargetType TARGET_OTHER = 5;
    static constexpr uint8_t INVALID_TRANSFORM_TYPE = 255;

    // Curve slots of a target of the type; -1 for an unknown type.
    static int GetComponentCount(AnimTargetType type);
    // The slot of a curve within its target; -1 for an unknown sub-type.
    static int GetGroupIndex(AnimTargetSubType subType);
    // The older transform kind the sub-type animates; 255 (logged) for none.
    static uint8_t GetTransformType(AnimTargetSubType subType);
};

}  // namespace tvk::graphics
