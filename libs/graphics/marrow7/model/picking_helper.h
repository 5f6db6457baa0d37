#pragma once
// Whether a screen point (the mouse) touches a model:
// the test is set up once per frame with the camera's view-projection and
// the viewport, then asked of each model's geometry batches.
//
// Only the set-up is here so far: the projection of the batches and the
// rectangle and triangle tests come with the engine's drawing.
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"

namespace tvk::graphics {

class PickingHelper {
public:
    explicit PickingHelper(bool trianglePicking) : m_trianglePicking(trianglePicking) {}

    // A point test of `point` (viewport pixels, y up) widened by
    // `tolerance` pixels.
    void ResetPointTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                        const math::Vector2T<float>& point, bool debugDraw, float tolerance);

    bool IsPointTest() const { return m_pointTest; }
    bool UsesTrianglePicking() const { return m_trianglePicking; }
    const math::Matrix44T<float>& GetViewProjection() const { return m_viewProjection; }
    const math::Rect<float>& GetViewport() const { return m_viewport; }
    const math::Vector2T<float>& GetTestPoint() const { return m_point; }
    float GetPointTolerance() const { return m_pointTolerance; }
    bool IsDebugDrawing() const { return m_debugDraw; }

private:
    math::Matrix44T<float> m_modelViewProjection;
    math::Matrix44T<float> m_viewProjection;
    math::Matrix44T<float> m_world;
    math::Rect<float> m_viewport;
    math::Vector2T<float> m_point{0.0f, 0.0f};
    bool m_pointTest = true;
    bool m_trianglePicking;
    float m_pointTolerance = 0.0f;
    bool m_debugDraw = false;
};

}  // namespace tvk::graphics
