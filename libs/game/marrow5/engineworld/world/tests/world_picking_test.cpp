// Picking through a real world on a real core: the world gathers the
// entities its graph saw in the frame, measures reach from the focus it is
// given, and runs both phases on the core's "ImmediateTP" with the engine's
// triangle test.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/entity_picking.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using WpV3 = math::Vector3T<float>;

// Offers itself when its node was seen; its screen bounds are a circle
// around `screen`; with triangles it is hit only by a point test at its
// centre.
class WpPickable : public Entity {
public:
    WpPickable(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, math::Point<int> screen, bool triangles)
        : Entity(node, world, ENTITY_TYPE_LOCATION, 0), m_triangles(triangles) {
        GetBoundingSphere().m_centre = screen;
        GetBoundingSphere().m_radius = 20;
        GetBoundingSphere().m_valid = 1;
    }
    void AddPickableEntity(WorldBase& world, const math::Matrix44T<float>&) override {
        world.AddPickableEntity(m_self.lock());
    }
    bool UsesTrianglePicking() const override { return m_triangles; }
    bool PickTest(graphics::PickingHelper& helper) override {
        ++m_triangleTests;
        return helper.IsPointTest() && helper.GetTestPoint().x == float(GetBoundingSphere().m_centre.x) &&
               helper.GetTestPoint().y == float(GetBoundingSphere().m_centre.y);
    }
    void NotifyPickable(unsigned tick, bool pickable, float distanceSquared) override {
        if (pickable) {
            ++m_notified;
        } else if (m_released != nullptr) {
            m_released->push_back({this, tick, distanceSquared});
        }
    }

    // Who was told it is no longer pickable, with what, in call order.
    struct Released {
        const WpPickable* entity;
        unsigned tick;
        float distanceSquared;
    };
    std::vector<Released>* m_released = nullptr;
    weak_ptr<Entity> m_self;
    bool m_triangles;
    std::atomic<int> m_triangleTests{0};
    std::atomic<int> m_notified{0};
};

class WorldPickingTest : public tvk::test::MW7CoreFixture {
protected:
    void TearDown() override {
        m_entities.clear();
        if (m_world != nullptr) m_world->Clear();
        m_world.reset();
        MW7CoreFixture::TearDown();
    }

    void MakeWorld() {
        m_world = tvk::make_shared<World>(nullptr, m_core.get(), nullptr, nullptr, nullptr, nullptr,
                                          shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 40, 40, 60, 60,
                                          shared_ptr<World::RegionData>());
        m_world->GetLODSettings().SetDistance(m_world->GetLODSettings().GetLowestUsableLOD(), 0);
        m_world->Build(1, m_focus, EntityLoadMetrics(), 0);
        ApplyEnvironment();
    }

    // No store stands behind this world, so no main draw finds settings
    // for it: plain ones are put in force as a drawn frame does with the
    // settings it loads, which also asks the sky box for their sky (none)
    // and so makes it ready. This core has no post-processing chain, so
    // the world's whole application of settings cannot run here; only the
    // part picking depends on does.
    void ApplyEnvironment() {
        const shared_ptr<MapEnvironmentSettings> settings = tvk::make_shared<MapEnvironmentSettings>();
        m_world->GetSkyBox()->SetPendingSkyID(settings->GetSkySettings().skyBoxID, 0);
        m_world->SetCurrentEnvironmentSettings(settings);
    }

    // Hangs a pickable `offset` into square (x, z).
    WpPickable& Hang(int x, int z, const WpV3& offset, math::Point<int> screen, bool triangles) {
        graphics::GraphNode* node = graphics::GraphNode::Create();
        node->SetTranslation(offset);
        auto entity = tvk::make_shared<WpPickable>(node, m_world, screen, triangles);
        entity->m_self = entity;
        node->SetEntity(entity.get());
        m_world->GetMapSquareEntity(x, z)->GetNode()->AddChild(node);
        m_entities.push_back(entity);
        return *entity;
    }

    const WpV3 m_focus{50 * 8192 + 4000, 0, 50 * 8192 + 4000};
    shared_ptr<World> m_world;
    std::vector<shared_ptr<WpPickable>> m_entities;
};

TEST_F(WorldPickingTest, TheWorldPicksWhatItsGraphSawNearTheFocus) {
    if (IsSkipped()) return;
    MakeWorld();
    ASSERT_EQ(m_world->GetImmediateThreadPool(), &m_core->GetImmediateThreadPool());
    WpPickable& bounds = Hang(50, 50, {4000, 0, 4000}, {300, 200}, false);
    WpPickable& triangles = Hang(50, 50, {4100, 0, 4000}, {300, 200}, true);
    WpPickable& elsewhere = Hang(50, 50, {3900, 0, 4000}, {600, 500}, false);
    // Under the point too, but two squares' width from the focus.
    WpPickable& far = Hang(51, 51, {4000, 0, 4000}, {300, 200}, false);

    const unsigned frame = 5;
    m_world->GetSceneGraph().GetRoot()->VisibilityTrue(frame, 1, 1);
    // Made after the frame's visibility: not seen, so not offered.
    WpPickable& unseen = Hang(50, 50, {4000, 0, 4000}, {300, 200}, false);

    m_world->UpdatePickableEntities(frame, m_focus);
    ASSERT_EQ(m_world->GetPickableEntities().size(), 4u);
    EXPECT_EQ(m_world->GetFocusPosition(), m_focus);

    const render::Viewport viewport{0, 0, 800, 600, 0.0f, 1.0f};
    PickedEntities result;
    DoEntityPicking(result, frame, *m_world, 300, 600 - 200, 0, 800, 600, viewport, true);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].get(), &bounds) << "bounds picks come first";
    EXPECT_EQ(result[1].get(), &triangles);
    EXPECT_EQ(triangles.m_triangleTests.load(), 1);
    EXPECT_EQ(m_world->GetPickingCounts(), std::make_pair(2, 2));
    EXPECT_EQ(far.m_notified.load(), 0) << "out of reach";
    EXPECT_EQ(elsewhere.m_notified.load(), 1) << "within reach, though not under the point";
    EXPECT_EQ(unseen.m_notified.load(), 0);

    // A frame the graph was not seen in offers nothing.
    m_world->UpdatePickableEntities(frame + 1, m_focus);
    EXPECT_TRUE(m_world->GetPickableEntities().empty());
}

// The list holds 2,048 entities; the next is dropped with a warning.
TEST_F(WorldPickingTest, ThePickableListStopsAtItsCapacity) {
    if (IsSkipped()) return;
    MakeWorld();
    for (int i = 0; i < 2049; ++i) Hang(50, 50, {4000, 0, 4000}, {300, 200}, false);
    m_world->GetSceneGraph().GetRoot()->VisibilityTrue(3, 1, 1);
    tvk::test::LogCapture log;
    m_world->UpdatePickableEntities(3, m_focus);
    EXPECT_EQ(m_world->GetPickableEntities().size(), 2048u);
    EXPECT_EQ(log.Count("Attempting to add too many pickable entities to active World pickable list, maximum is 2048"),
              1u);
    EXPECT_EQ(m_world->GetPickableEntities().back().get(), m_entities[2047].get());
}

// The pickables come from a frame the main draw could show: without the
// current environment settings, while no sky has been chosen yet (a world
// whose environment was never applied), or while the sky box waits for its
// sky, the list stays empty and the last focus stays.
TEST_F(WorldPickingTest, NoSettingsOrAnUnreadySkyBoxOffersNothing) {
    if (IsSkipped()) return;
    MakeWorld();
    Hang(50, 50, {4000, 0, 4000}, {300, 200}, false);
    const unsigned frame = 4;
    m_world->GetSceneGraph().GetRoot()->VisibilityTrue(frame, 1, 1);
    const shared_ptr<MapEnvironmentSettings> settings = m_world->GetCurrentEnvironmentSettings();
    graphics::SkyBox& sky = *m_world->GetSkyBox();
    const WpV3 moved{m_focus.x + 512, 0, m_focus.z};

    struct GateCase {
        const char* name;
        bool settings;
        int pendingSky;  // -1: no sky asked for, so the box is ready
        size_t offered;
    };
    const GateCase cases[] = {
        {"ready", true, -1, 1},
        {"no current settings", false, -1, 0},
        {"no sky chosen yet", true, graphics::SKYBOX_ID_UNINITIALISED, 0},
        {"sky box waiting for sky 7", true, 7, 0},
        {"both", false, 7, 0},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_world->SetCurrentEnvironmentSettings(c.settings ? settings : nullptr);
        if (c.pendingSky == graphics::SKYBOX_ID_UNINITIALISED) {
            sky.Clear();  // as the box stands before any environment
        } else {
            sky.SetPendingSkyID(c.pendingSky, 0);
        }
        ASSERT_EQ(sky.IsReady(), c.pendingSky == -1);
        EXPECT_EQ(m_world->IsEnvironmentReadyToShow(), c.offered != 0);
        // A list from an earlier frame goes in any case.
        m_world->SetFocusPosition(m_focus);
        m_world->AddPickableEntity(m_entities[0]);
        m_world->UpdatePickableEntities(frame, moved);
        EXPECT_EQ(m_world->GetPickableEntities().size(), c.offered);
        EXPECT_EQ(m_world->GetFocusPosition(), c.offered != 0 ? moved : m_focus);
    }
    sky.SetPendingSkyID(-1, 0);
}

// Every pickable, in list order, hears it is not pickable, with the
// distance not measured (-1) and the application's logic tick (0 without
// an application).
TEST_F(WorldPickingTest, NotifyTellsEveryPickableInOrderItIsNotPickable) {
    if (IsSkipped()) return;
    MakeWorld();
    std::vector<WpPickable::Released> released;
    std::vector<const WpPickable*> order;
    for (int i = 0; i < 3; ++i) {
        WpPickable& e = Hang(50, 50, {4000.0f + 10.0f * float(i), 0, 4000}, {300, 200}, false);
        e.m_released = &released;
    }
    m_world->GetSceneGraph().GetRoot()->VisibilityTrue(2, 1, 1);
    m_world->UpdatePickableEntities(2, m_focus);
    ASSERT_EQ(m_world->GetPickableEntities().size(), 3u);
    for (const shared_ptr<Entity>& e : m_world->GetPickableEntities()) {
        order.push_back(static_cast<const WpPickable*>(e.get()));
    }

    m_world->NotifyPickableEntities();
    ASSERT_EQ(released.size(), 3u);
    for (size_t i = 0; i < released.size(); ++i) {
        EXPECT_EQ(released[i].entity, order[i]) << i;
        EXPECT_EQ(released[i].tick, 0u);
        EXPECT_EQ(released[i].distanceSquared, -1.0f);
    }
    for (const shared_ptr<WpPickable>& e : m_entities) EXPECT_EQ(e->m_notified.load(), 0) << "never as pickable";

    // An empty list tells no one.
    released.clear();
    m_world->ClearPickableEntities();
    m_world->NotifyPickableEntities();
    EXPECT_TRUE(released.empty());
}

// Before any square stands, and in a world without a core, nothing is
// offered or picked.
TEST_F(WorldPickingTest, NoCentreSquareOrNoCoreOffersNothing) {
    if (IsSkipped()) return;
    m_world = tvk::make_shared<World>(nullptr, m_core.get(), nullptr, nullptr, nullptr, nullptr,
                                      shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 40, 40, 60, 60,
                                      shared_ptr<World::RegionData>());
    // Settings and a ready sky box, but no square yet.
    ApplyEnvironment();
    ASSERT_TRUE(m_world->GetSkyBox()->IsReady());
    m_world->UpdatePickableEntities(1, m_focus);
    EXPECT_TRUE(m_world->GetPickableEntities().empty());
    EXPECT_NE(m_world->GetFocusPosition(), m_focus);

    World bare(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, shared_ptr<WorldAreaType>(),
               BUILD_MODE_WORLD_AREA, 0, 0, 1, 1, shared_ptr<World::RegionData>());
    EXPECT_EQ(bare.GetImmediateThreadPool(), nullptr);
    EXPECT_EQ(bare.GetPickingTriangleTestFactory(), nullptr);
}

}  // namespace
}  // namespace tvk::game
