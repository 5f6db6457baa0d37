#pragma once
// The engine's answer to picking's triangle phase: each worker's test holds
// one picking helper, reset for each point or segment and handed to the
// entity's own triangle test. A world installs MakePickingTriangleTest with
// its immediate thread pool.
#include <memory>

#include "game/marrow5/scene/entity_picking.h"
#include "graphics/marrow7/model/picking_helper.h"

namespace tvk::game {

class EnginePickingTriangleTest : public PickingTriangleTest {
public:
    explicit EnginePickingTriangleTest(bool pickingOption) : m_helper(pickingOption) {}
    void ResetPointTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& sceneRect,
                        const math::Vector2T<float>& point, bool debugDraw) override {
        m_helper.ResetPointTest(viewProjection, sceneRect, point, debugDraw, 0.0f);
    }
    void ResetLineTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& sceneRect,
                       const math::Vector2T<float>& start, const math::Vector2T<float>& end, bool debugDraw) override {
        m_helper.ResetLineTest(viewProjection, sceneRect, start, end, debugDraw);
    }
    bool PickTest(Entity& entity) override;
    const graphics::PickingHelper& GetHelper() const { return m_helper; }

private:
    graphics::PickingHelper m_helper;
};

std::unique_ptr<PickingTriangleTest> MakePickingTriangleTest(bool pickingOption);

}  // namespace tvk::game
