#pragma once
// What a visibility test hands the renderer for each visible entity: its
// world transform (never null) and the frustum it was tested against.
#include <utility>
#include <vector>

#include "math/frustum/frustum.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

class GraphEntity;

struct GraphEntityTransformData {
    const math::Matrix44T<float>* m_pWorldTransform = nullptr;
    math::Frustum m_frustum;
};

using GraphEntityList = std::vector<std::pair<GraphEntity*, GraphEntityTransformData>>;

}  // namespace tvk::graphics
