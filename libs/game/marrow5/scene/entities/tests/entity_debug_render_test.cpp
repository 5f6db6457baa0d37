// The developer drawings of the facing controller and of routes, read back
// from a real default debug collector.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/marrow5/scene/entities/components/route/entity_smooth_route.h"
#include "game/marrow5/scene/entities/components/route/entity_standard_route.h"
#include "game/marrow5/scene/entities/facing_controller.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk {
namespace {

using V3 = math::Vector3T<float>;

class EntityDebugRender : public ::testing::Test {
protected:
    void SetUp() override {
        DebugPrimitiveCollectorBasic::Config config;
        m_collector = DebugPrimitiveCollectorBasic::CreateCollector("", config);
    }
    void TearDown() override { DebugPrimitiveCollectorBasic::DestroyCollector(""); }

    const std::vector<DebugPrimitiveCollectorBasic::Line>& Lines() const { return m_collector->GetLines(); }

    DebugPrimitiveCollectorBasic* m_collector = nullptr;
    // No map squares: every floor is the height map's answer for none.
    game::WorldBase m_world;
};

bool Near(const V3& a, const V3& b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f; }

TEST_F(EntityDebugRender, FacingDrawsTheFinalTurnRedAndTheCurrentOneCyan) {
    FacingController facing;
    facing.SetBaseTurnSpeed(256);
    const math::QuaternionT<float> ahead;  // identity
    facing.TrackAngle(ahead, float(M_PI / 2.0));
    const game::CoordFine at(0, 1000.0f, 2000.0f);
    facing.RenderDebug(at, m_world.GetHeightMap(), m_world.GetLinkMap());

    ASSERT_EQ(Lines().size(), 6u);  // two arrows of a shaft and two head strokes
    const float floor = float(game::Entity::GetFloorHeightAtCoord(at, m_world.GetHeightMap(), &m_world.GetLinkMap(), true));
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Lines()[i].m_Data.m_Colour, i < 3 ? 0xFFFF0000u : 0xFF00FFFFu) << i;
        EXPECT_EQ(Lines()[i].m_Start.y, floor);
    }
    // Both shafts start under the entity and are 384 long; the current one
    // still points along the mirrored look axis (-z), the final one does not.
    for (size_t shaft : {size_t(0), size_t(3)}) {
        const auto& line = Lines()[shaft];
        EXPECT_TRUE(Near(line.m_Start, V3(1000.0f, 0.0f, 2000.0f)));
        const V3 d = line.m_End - line.m_Start;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 384.0f, 1e-2f);
    }
    EXPECT_TRUE(Near(Lines()[3].m_End, V3(1000.0f, 0.0f, 2000.0f - 384.0f)));
    EXPECT_FALSE(Near(Lines()[0].m_End, Lines()[3].m_End));
    EXPECT_NEAR(std::fabs(Lines()[0].m_End.x - 1000.0f), 384.0f, 1e-2f);  // a quarter turn
}

TEST_F(EntityDebugRender, StandardRouteCrossesEveryWaypointAndJoinsThemFromTheEntity) {
    EntityStandardRoute route(false);
    const game::CoordFine current(0, 64.0f, 64.0f);
    route.AddWaypoint(current, game::CoordFine(0, 192.0f, 64.0f), &MoveSpeed::WALK);
    route.AddWaypoint(current, game::CoordFine(0, 320.0f, 64.0f), &MoveSpeed::WALK);
    route.RenderDebug(current, m_world.GetHeightMap(), m_world.GetLinkMap(), 0xFF112233u);

    // Per waypoint: two strokes of its X, then the line to it.
    ASSERT_EQ(Lines().size(), 6u);
    for (const auto& line : Lines()) EXPECT_EQ(line.m_Data.m_Colour, 0xFF112233u);
    EXPECT_TRUE(Near(Lines()[0].m_Start, V3(160.0f, 0.0f, 32.0f)));
    EXPECT_TRUE(Near(Lines()[0].m_End, V3(224.0f, 0.0f, 96.0f)));
    EXPECT_TRUE(Near(Lines()[1].m_Start, V3(224.0f, 0.0f, 32.0f)));
    EXPECT_TRUE(Near(Lines()[1].m_End, V3(160.0f, 0.0f, 96.0f)));
    EXPECT_TRUE(Near(Lines()[2].m_Start, V3(64.0f, 0.0f, 64.0f)));  // from the entity, unmarked
    EXPECT_TRUE(Near(Lines()[2].m_End, V3(192.0f, 0.0f, 64.0f)));
    EXPECT_TRUE(Near(Lines()[5].m_Start, V3(192.0f, 0.0f, 64.0f)));
    EXPECT_TRUE(Near(Lines()[5].m_End, V3(320.0f, 0.0f, 64.0f)));
}

TEST_F(EntityDebugRender, SmoothRouteStartsAtItsMarkedCurveStart) {
    EntitySmoothRoute route;
    const game::CoordFine current(0, 64.0f, 64.0f);
    route.AddWaypoint(current, game::CoordFine(0, 192.0f, 64.0f), &MoveSpeed::WALK);
    ASSERT_TRUE(route.GetCurveStart().IsValid());
    route.RenderDebug(game::CoordFine(0, 100.0f, 64.0f), m_world.GetHeightMap(), m_world.GetLinkMap(), 0xFF00FF00u);

    const size_t waypoints = route.Length();
    ASSERT_EQ(Lines().size(), 2 + 3 * waypoints);
    const V3 start = route.GetCurveStart().position.position;
    EXPECT_TRUE(Near(Lines()[0].m_Start, start + V3(-32.0f, 0.0f, -32.0f)));
    EXPECT_TRUE(Near(Lines()[4].m_Start, start));  // the first path line leaves the curve start
}

TEST_F(EntityDebugRender, NothingIsDrawnWithoutACollector) {
    DebugPrimitiveCollectorBasic::DestroyCollector("");
    EntityStandardRoute route(false);
    route.AddWaypoint(game::CoordFine(0, 64.0f, 64.0f), game::CoordFine(0, 192.0f, 64.0f), &MoveSpeed::WALK);
    route.RenderDebug(game::CoordFine(0, 64.0f, 64.0f), m_world.GetHeightMap(), m_world.GetLinkMap(), 0xFFFFFFFFu);
    FacingController().RenderDebug(game::CoordFine(0, 64.0f, 64.0f), m_world.GetHeightMap(), m_world.GetLinkMap());
    DebugPrimitiveCollectorBasic::Config config;
    m_collector = DebugPrimitiveCollectorBasic::CreateCollector("", config);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace tvk
