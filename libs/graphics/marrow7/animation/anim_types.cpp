/*
 * Maps raw target and sub-type codes to a curve count, a slot and an older transform kind without
 * keeping state, answering codes outside its ranges with -1 or 255, which must be checked for
 * before a result serves as an index.
 */
#include "graphics/marrow7/animation/anim_types.h"

#include "logger/logger.h"

namespace tvk::graphics {

int AnimTypes::GetComponentCount(AnimTargetType type) {
    switch (type) {
        case TARGET_NONE: return 0;
        case TARGET_JOINT:
        case TARGET_BILLBOARD: return 9;
        case TARGET_COLOUR: return 3;
        case TARGET_TRANSPARENCY: return 1;
        case TARGET_OTHER: return 3;
        default: return -1;
    }
}

// Sub-types 1 to 9, 10 to 15 and 16 each restart at slot 0: 5 gives 4, 12 gives 2, 16 gives 0.
int AnimTypes::GetGroupIndex(AnimTargetSubType subType) {
    if (subType >= 1 && subType <= 9) return subType - 1;
    if (subType >= 10 && subType <= 15) return subType - 10;
    if (subType == 16) return 0;
    return -1;
}

// Three consecutive sub-types share one kind, so 4, 5 and 6 give TRANSLATE; TRANSPARENCY has just
// 16.
uint8_t AnimTypes::GetTransformType(AnimTargetSubType subType) {
    if (subType >= 1 && subType <= 3) return uint8_t(AnimTransform::ROTATE);
    if (subType >= 4 && subType <= 6) return uint8_t(AnimTransform::TRANSLATE);
    if (subType >= 7 && subType <= 9) return uint8_t(AnimTransform::SCALE);
    if (subType >= 10 && subType <= 12) return uint8_t(AnimTransform::COLOUR);
    if (subType == 16) return uint8_t(AnimTransform::TRANSPARENCY);
    if (subType >= 17 && subType <= 19) return uint8_t(AnimTransform::BILLBOARD_ROTATE);
    if (subType >= 20 && subType <= 22) return uint8_t(AnimTransform::BILLBOARD_TRANSLATE);
    if (subType >= 23 && subType <= 25) return uint8_t(AnimTransform::BILLBOARD_SCALE);
    LOG_WARN("Unknown AnimTargetSubType %u", unsigned(subType));
    return INVALID_TRANSFORM_TYPE;
}

}  // namespace tvk::graphics
