#pragma once
// The version-7 camera that matches the classic one: the logic thread's
// picking and the render thread's paint must see the scene through the same
// matrices, so both build them here.
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::quellmark {

// Angles are (pitch, yaw) in 2048ths of a turn; the position is in fine
// units with y growing downward, as the classic camera keeps it.
math::Matrix44T<float> HeptarViewMatrix(const math::Vector3T<int>& cameraPosition,
                                        const math::Vector2T<int>& cameraAngles);
math::Matrix44T<float> HeptarProjectionMatrix(double zoom, double aspect);
// The vertical field of view (radians) of a classic zoom.
double HeptarFieldOfViewForZoom(double zoom);

}  // namespace tvk::quellmark
