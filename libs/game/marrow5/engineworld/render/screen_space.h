#pragma once
// World positions to screen space: x and y in normalised device units (y
// growing downwards), z the view-space depth, negated unless a positive
// depth is asked for. A point behind the camera keeps its x and y and gets
// z = 1 (positive depth) or -1, so callers can tell it from a real depth.
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {
class SceneViewData;
}

namespace tvk::game {

class World;

namespace ScreenSpace {
// Matrices row-major with the translation in the last row; positions are
// row vectors.
void ConvertToScreenSpace(const math::Vector3T<float>& in, math::Vector3T<float>& out,
                          const math::Matrix44T<float>& view, const math::Matrix44T<float>& viewProjection,
                          bool positiveDepth);
// With the world's last camera; without a world the result is (-1, -1, -1).
void ConvertToScreenSpace(const math::Vector3T<float>& in, math::Vector3T<float>& out, const World* world,
                          bool positiveDepth);
void ConvertToScreenSpace(const math::Vector3T<float>& in, math::Vector3T<float>& out,
                          const graphics::SceneViewData& view, bool positiveDepth);
}  // namespace ScreenSpace

}  // namespace tvk::game
