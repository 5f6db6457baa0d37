/*
 * Maps animation targets and their channels to curve slots, transform types and printable names.
 * The lookups rest on the numeric order of the enums, so a channel inserted in the middle would
 * shift the ranges and name tables here.
 */
#include "anim_target.h"

namespace tvk::quellmark::graphics::animation {

int GetComponentCount(AnimTargetType type) {
    switch (type) {
        case AnimTargetType::JOINT: return 9;
        case AnimTargetType::BILLBOARD: return 3;
        case AnimTargetType::COLOUR: return 6;
        case AnimTargetType::ALPHA: return 1;
        case AnimTargetType::TRANSFORM: return 3;
    }
    return 0;
}

// Channels are grouped by range: translateX is 4 and gives 1, while colourH is 13 and gives 7.
int GetTransformType(AnimTargetSubType sub) {
    const int s = static_cast<int>(sub);
    if (s >= 1 && s <= 3) return 2;
    if (s >= 4 && s <= 6) return 1;
    if (s >= 7 && s <= 9) return 3;
    if (s >= 10 && s <= 15) return 7;
    if (s == 16) return 5;
    return -1;
}

// A joint's nine channels share one list, so scaleX, 7, takes slot 6. Colour channels start again
// at 0, so colourG, 11, takes slot 1.
int GetGroupIndex(AnimTargetSubType sub) {
    const int s = static_cast<int>(sub);
    if (s >= 1 && s <= 9) return s - 1;
    if (s >= 10 && s <= 15) return s - 10;
    if (s == 16) return 0;
    return -1;
}

const char* GetName(AnimTargetType type) {
    switch (type) {
        case AnimTargetType::JOINT: return "joint";
        case AnimTargetType::BILLBOARD: return "billboard";
        case AnimTargetType::COLOUR: return "colour";
        case AnimTargetType::ALPHA: return "alpha";
        case AnimTargetType::TRANSFORM: return "transform";
    }
    return "unknown";
}

// The table starts at value 1, hence the shift by one; values outside it get a fallback name.
const char* GetName(AnimTargetSubType sub) {
    static const char* const kNames[] = {"rotateX",    "rotateY",    "rotateZ", "translateX", "translateY",
                                         "translateZ", "scaleX",     "scaleY",  "scaleZ",     "colourR",
                                         "colourG",    "colourB",    "colourH", "colourS",    "colourL",
                                         "alpha"};
    const int s = static_cast<int>(sub);
    return s >= 1 && s <= 16 ? kNames[s - 1] : "unknown";
}

const char* GetName(AnimRotationOrder order) {
    static const char* const kNames[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
    const int o = static_cast<int>(order);
    return o >= 1 && o <= 6 ? kNames[o - 1] : "invalid";
}

}  // namespace tvk::quellmark::graphics::animation
