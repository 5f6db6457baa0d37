// Picking's triangle phase through the engine's picking helper, on an
// "ImmediateTP" pool of four: each entity's own triangle test receives the
// helper reset for the point (margin 0) or for one of the diamond's six
// segments (margin 4), with the world's last view-projection.
#include "game/marrow5/engineworld/picking/engine_picking.h"

#include <gtest/gtest.h>

#include <atomic>

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "hal/thread/thread_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {
namespace {

// Hit where the helper's test runs through scene point (300, 200).
class Crossed : public Entity {
public:
    Crossed() : Entity(nullptr, {}, ENTITY_TYPE_LOCATION, 0) {
        GetBoundingSphere().m_centre = {300, 200};
        GetBoundingSphere().m_radius = 20;
        GetBoundingSphere().m_valid = 1;
    }
    bool UsesTrianglePicking() const override { return true; }
    bool PickTest(graphics::PickingHelper& helper) override {
        ++m_tests;
        if (helper.IsPointTest()) {
            m_sawPoint = helper.GetTestPoint().x == 300.0f && helper.GetTestPoint().y == 200.0f;
            return m_sawPoint;
        }
        // Only the vertical diagonal and the horizontal one cross the point.
        const auto& a = helper.GetLineStart();
        const auto& b = helper.GetLineEnd();
        return a.x == b.x || a.y == b.y;
    }
    std::atomic<int> m_tests{0};
    std::atomic<bool> m_sawPoint{false};
};

TEST(EnginePickingTriangleTest, EntitiesTestTheirTrianglesAgainstTheResetHelper) {
    ThreadPool pool(4, "ImmediateTP");
    WorldBase world;
    world.SetImmediateThreadPool(&pool);
    world.SetPickingTriangleTestFactory(&MakePickingTriangleTest);
    const auto crossed = make_shared<Crossed>();
    world.AddPickableEntity(crossed);
    const render::Viewport viewport{0, 0, 800, 600, 0.0f, 1.0f};
    PickedEntities result;

    DoEntityPicking(result, 1, world, 300, 600 - 200, 0, 800, 600, viewport, true);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(crossed->m_sawPoint.load());
    EXPECT_EQ(crossed->m_tests.load(), 1);

    crossed->m_tests = 0;
    DoEntityPicking(result, 2, world, 300, 600 - 200, 4, 800, 600, viewport, true);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].get(), crossed.get());
    // Six segments over four workers: each worker stops at its first hit.
    EXPECT_GE(crossed->m_tests.load(), 2);
    EXPECT_LE(crossed->m_tests.load(), 6);
}

}  // namespace
}  // namespace tvk::game
