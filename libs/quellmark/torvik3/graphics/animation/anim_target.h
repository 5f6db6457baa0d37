#pragma once
// What a key-frame curve animates: the target kind, the channel within it,
// and the rotation orders named in key-frame files.
namespace tvk::quellmark::graphics::animation {

enum class AnimTargetType : int { JOINT = 1, BILLBOARD = 2, COLOUR = 3, ALPHA = 4, TRANSFORM = 5 };

enum class AnimTargetSubType : int {
    ROTATE_X = 1, ROTATE_Y, ROTATE_Z,
    TRANSLATE_X, TRANSLATE_Y, TRANSLATE_Z,
    SCALE_X, SCALE_Y, SCALE_Z,
    COLOUR_R, COLOUR_G, COLOUR_B,
    COLOUR_H, COLOUR_S, COLOUR_L,
    ALPHA
};

enum class AnimRotationOrder : int { XYZ = 1, YZX, ZXY, XZY, YXZ, ZYX };

// Slots per target: 9 for a joint, 3, 6, 1, 3 for the others, 0 if unknown.
int GetComponentCount(AnimTargetType type);
// The frame-animation transform type of a channel (7 for colour), -1 if unknown.
int GetTransformType(AnimTargetSubType sub);
// The channel's slot in its target's curve list, -1 if unknown.
int GetGroupIndex(AnimTargetSubType sub);
const char* GetName(AnimTargetType type);
const char* GetName(AnimTargetSubType sub);
const char* GetName(AnimRotationOrder order);

}  // namespace tvk::quellmark::graphics::animation
