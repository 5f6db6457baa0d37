#pragma once
// Constants of the version-7 graphics engine, made once at start-up: the
// matrix that flips the z axis of animation data exported from a
// right-handed tool, the world's orthogonal turn, and the names of the
// luminance render targets.
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

// The scaling (1, 1, -1) with no translation.
extern const math::Matrix44 MAYA_ANIM_INVERT_MATRIX;
// Minus a quarter turn on x and on y, in radians.
extern const math::Vector3 WORLD_ORTHOGONAL;

extern const tvk::HashedString32 VIEWRT_LUMINANCE_ADAPTED;
extern const tvk::HashedString32 VIEWRT_LUMINANCE_ADAPTED_PREVIOUS;
// Its text keeps the prefix, unlike the other two.
extern const tvk::HashedString32 VIEWRT_LUMINANCE_AVERAGE;

}  // namespace tvk::graphics
