#pragma once
// The benchmarks' view: a camera at the origin looking down +Z, 90 degrees
// wide at 16:9, from 1 to 1000.
#include "math/frustum/frustum.h"
#include "math/matrix/projection.h"

namespace tvk::bench {

inline math::Frustum CameraFrustum() {
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 16.0f / 9.0f, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return math::Frustum(math::Matrix44T<float>(), projection);
}

}  // namespace tvk::bench
