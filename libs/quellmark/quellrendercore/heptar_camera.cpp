#include "quellmark/quellrendercore/heptar_camera.h"

#include <cmath>
#include <numbers>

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
    return view;
}

double HeptarFieldOfViewForZoom(double zoom) {
    const double t = zoom - 181.0;
    return std::numbers::pi / ((6.103515625e-7 * t + 0.0083984375) * t + 2.111);
}

math::Matrix44T<float> HeptarProjectionMatrix(double zoom, double aspect) {
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, float(HeptarFieldOfViewForZoom(zoom)), float(aspect), 64.0f,
                                   float(13312.0 * std::sqrt(2.0)), math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return projection;
}

}  // namespace tvk::quellmark
