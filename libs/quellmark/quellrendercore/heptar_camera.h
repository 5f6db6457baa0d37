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
// The classic projection puts a view-space point (x, y down, depth) at
// (centre + zoom * x / depth, centre + zoom * y / depth) pixels of a view
// viewWidth x viewHeight: the same perspective, for any view size, with the
// vertical field of view below and the aspect viewWidth / viewHeight. The
// zoom is the one the classic projection draws with (the viewport-scaled
// zoom); a zoom, width or height below 1 counts as 1.
math::Matrix44T<float> HeptarProjectionMatrix(double zoom, double viewWidth, double viewHeight);
// The vertical field of view (radians) of a classic zoom over a view
// viewHeight pixels high: 2 atan(viewHeight / (2 zoom)).
double HeptarFieldOfView(double zoom, double viewHeight);

}  // namespace tvk::quellmark
