#include "quellmark/quellrendercore/heptar_camera.h"

#include <algorithm>
#include <cmath>

#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"

namespace tvk::quellmark {

namespace {
constexpr float kAngleToRadians = 0.0030679617f;  // 2 pi / 2048
}  // namespace

math::Matrix44T<float> HeptarViewMatrix(const math::Vector3T<int>& cameraPosition,
                                        const math::Vector2T<int>& cameraAngles) {
    const math::Matrix33T<float> rotation = math::Matrix33RotationYawPitchRoll(
        -float(cameraAngles.y) * kAngleToRadians, float(cameraAngles.x) * kAngleToRadians, 0.0f);
    math::Matrix44T<float> view;
    math::Matrix44View(view, rotation,
                       math::Vector3T<float>(float(cameraPosition.x), -float(cameraPosition.y),
                                             float(cameraPosition.z)));
    // The classic projection turns a point into view space in 16.16 fixed
    // point and rounds down to a whole fine unit at each step: x and the
    // yaw's depth t first, then the depth and the height from that t. Its
    // picture is the exact one of points moved by the mean of that rounding
    // (half a unit for a step whose sines are not whole: a yaw or pitch off
    // the four axes), which the version-7 view takes too; that halves the
    // largest gap between the two pictures (near the bottom corners of a
    // large view, where a fine unit is more than a pixel).
    const auto rounding = [](int angle) { return (angle & 511) == 0 ? 0.0f : 0.5f; };
    const float yawStep = rounding(cameraAngles.y), pitchStep = rounding(cameraAngles.x);
    const float pitch = float(cameraAngles.x) * kAngleToRadians;
    view[3].x -= yawStep;
    view[3].y += pitchStep - std::sin(pitch) * yawStep;
    view[3].z -= pitchStep + std::cos(pitch) * yawStep;
    return view;
}

// Not the zoom curve pi / ((6.103515625e-7 t + 0.0083984375) t + 2.111), t =
// zoom - 181: that fits 2 atan(334 / (2 zoom)), the classic 512 x 334 view
// only, and a view of another height (503 in the default window, any when
// it is resized) saw the scene narrower or wider than the classic picture.
double HeptarFieldOfView(double zoom, double viewHeight) {
    return 2.0 * std::atan(std::max(viewHeight, 1.0) / (2.0 * std::max(zoom, 1.0)));
}

math::Matrix44T<float> HeptarProjectionMatrix(double zoom, double viewWidth, double viewHeight) {
    const double height = std::max(viewHeight, 1.0);
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, float(HeptarFieldOfView(zoom, height)),
                                   float(std::max(viewWidth, 1.0) / height), 64.0f,
                                   float(13312.0 * std::sqrt(2.0)), math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return projection;
}

}  // namespace tvk::quellmark
