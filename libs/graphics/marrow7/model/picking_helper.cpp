#include "picking_helper.h"

namespace tvk::graphics {

void PickingHelper::ResetPointTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                                   const math::Vector2T<float>& point, bool debugDraw, float tolerance) {
    m_viewProjection = viewProjection;
    m_modelViewProjection = viewProjection;
    m_world = math::Matrix44T<float>();
    m_viewport = viewport;
    m_debugDraw = debugDraw;
    m_pointTest = true;
    m_point = point;
    m_pointTolerance = tolerance;
}

}  // namespace tvk::graphics
