#pragma once
// The camera rotations that render the six faces of a cube map, in face
// order (+x, -x, +y, -y, +z, -z), each the base rotation followed by the
// face's turn.
#include <array>

#include "math/vector/quaternion.h"

namespace tvk::graphicutils {

std::array<math::QuaternionT<float>, 6> CUBEMAP_FACE_CAMERA_ROTATIONS(const math::QuaternionT<float>& base);

}  // namespace tvk::graphicutils
