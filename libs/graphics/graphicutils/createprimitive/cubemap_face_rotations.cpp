#include "graphics/graphicutils/createprimitive/cubemap_face_rotations.h"

namespace tvk::graphicutils {

std::array<math::QuaternionT<float>, 6> CUBEMAP_FACE_CAMERA_ROTATIONS(const math::QuaternionT<float>& base) {
    using Q = math::QuaternionT<float>;
    constexpr float s = 0.70710677f;
    // Each face: a turn to face the axis, then a half turn about x or z that
    // sets the face's up direction.
    const Q turns[6][2] = {
        {Q(0, s, 0, s), Q(1, 0, 0, 0)},  {Q(0, -s, 0, s), Q(1, 0, 0, 0)}, {Q(-s, 0, 0, s), Q(0, 0, 1, 0)},
        {Q(s, 0, 0, s), Q(0, 0, 1, 0)},  {Q(0, 0, 0, 1), Q(0, 0, 1, 0)},  {Q(0, 1, 0, 0), Q(0, 0, 1, 0)},
    };
    std::array<Q, 6> rotations;
    for (size_t f = 0; f < 6; ++f) rotations[f] = base * turns[f][0] * turns[f][1];
    return rotations;
}

}  // namespace tvk::graphicutils
