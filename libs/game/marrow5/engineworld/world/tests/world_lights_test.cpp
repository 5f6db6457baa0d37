// The world's point lights: dynamic light changes reaching exactly the
// squares they touch, the table of light sources the squares fill, the
// orphaned lights it lets go of, and the flicker switch from the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cachegen/map_light_encoder.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/shared/client_keys.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "log_capture.h"
#include "logger/logger.h"

namespace tvk::game {
namespace {

using WlV3 = math::Vector3T<float>;

// Square (50, 50) is the centre; the camera's reach is one square, so the
// nine squares 49..51 x 49..51 stand (waiting: no builder), each made
// current at its target level so the per-tick light passes reach it.
shared_ptr<World> WlVillageWorld(graphics::MW7Core* core) {
    shared_ptr<World> world = tvk::make_shared<World>(nullptr, core, nullptr, nullptr, nullptr, nullptr,
                                                      shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 40, 40, 60,
                                                      60, shared_ptr<World::RegionData>());
    world->GetLODSettings().SetDistance(world->GetLODSettings().GetLowestUsableLOD(), 0);
    world->Build(1, {50 * 8192 + 4000, 0, 50 * 8192 + 4000}, EntityLoadMetrics(), 0);
    world->OnAllMapSquares([](MapSquare& square) { square.SetCurrentLOD(square.GetTargetLOD()); });
    return world;
}

size_t WlDynamicCount(const World& world, int x, int z) {
    shared_ptr<MapSquare> square = world.GetMapSquareEntity(x, z);
    return square != nullptr ? square->GetLightSourcesDynamic().size() : 0;
}

class WorldLightsTest : public ::testing::Test {
protected:
    void SetUp() override { graphics::GraphNode::InitPool(); }
    void TearDown() override {
        if (m_world != nullptr) m_world->Clear();
        m_world.reset();
        graphics::GraphNode::DeletePool();
    }
    shared_ptr<World> m_world;
};

// A dynamic light is set at tile (3200, 3201): the squares whose box its
// box meets take it as a dynamic light, the one it stands in holds its
// node, the others leave it alone; moving it away hands it over.
TEST_F(WorldLightsTest, DynamicLightChangesReachTheSquaresTheyTouch) {
    m_world = WlVillageWorld(nullptr);
    ASSERT_EQ(m_world->GetTargetMapSquares().size(), 9u);
    DynamicPointLightManager& manager = m_world->GetDynamicPointLightManager();
    const int id = manager.CreateLight();
    manager.SetLight(id, CoordGrid(0, 50, 50, 0, 1), 0.0f, WlV3(0, 0, 0), 2, 0x00FFFFFF, 10.0f, 3.0f, 0.0f, 0.0f);
    ASSERT_FALSE(manager.GetAffectedAABBs().empty());

    m_world->MainLogic(2);
    EXPECT_TRUE(manager.GetAffectedAABBs().empty()) << "the boxes are used once";
    const shared_ptr<LightSource> light = m_world->GetPointLight(MapSquarePointLights::DynamicWorldPointLightID(id));
    ASSERT_NE(light, nullptr) << "registered in the world's table";
    EXPECT_EQ(light->GetNode()->GetParent(), m_world->GetMapSquareEntity(50, 50)->GetNode());
    EXPECT_EQ(light->GetTranslation(), WlV3(64.0f, 0.0f, 192.0f));
    // Its two-tile reach crosses the square's west and south edges only.
    struct Case {
        int x, z;
        size_t lights;
    };
    for (const Case& c : {Case{50, 50, 1}, Case{49, 50, 1}, Case{50, 49, 1}, Case{49, 49, 1}, Case{51, 50, 0},
                          Case{50, 51, 0}, Case{51, 51, 0}}) {
        EXPECT_EQ(WlDynamicCount(*m_world, c.x, c.z), c.lights) << c.x << "," << c.z;
    }

    // No new change: no square looks again, even a tick later.
    m_world->MainLogic(3);
    EXPECT_EQ(WlDynamicCount(*m_world, 50, 50), 1u);

    // Into the middle of (51, 51): the old place and the new one refresh.
    manager.SetLightPosition(id, 0, WlV3(51 * 8192 + 4096, 0, 51 * 8192 + 4096));
    m_world->MainLogic(4);
    for (const Case& c : {Case{50, 50, 0}, Case{49, 49, 0}, Case{49, 50, 0}, Case{51, 51, 1}}) {
        EXPECT_EQ(WlDynamicCount(*m_world, c.x, c.z), c.lights) << c.x << "," << c.z;
    }
    EXPECT_EQ(light->GetNode()->GetParent(), m_world->GetMapSquareEntity(51, 51)->GetNode());
    EXPECT_EQ(m_world->GetPointLight(MapSquarePointLights::DynamicWorldPointLightID(id)), light);
}

// The table and the dynamic lights go with the squares when the world is
// cleared; a light id is given to the table once.
TEST_F(WorldLightsTest, ClearEmptiesTheTableAndTheDynamicLights) {
    m_world = WlVillageWorld(nullptr);
    DynamicPointLightManager& manager = m_world->GetDynamicPointLightManager();
    const int id = manager.CreateLight();
    manager.SetLight(id, CoordGrid(0, 50, 50, 0, 1), 0.0f, WlV3(0, 0, 0), 2, 0x00FFFFFF, 10.0f, 3.0f, 0.0f, 0.0f);
    m_world->MainLogic(2);
    ASSERT_EQ(m_world->GetPointLightCount(), 1u);
    EXPECT_DEATH_IF_SUPPORTED(
        m_world->AddPointLight(MapSquarePointLights::DynamicWorldPointLightID(id),
                               m_world->GetPointLight(MapSquarePointLights::DynamicWorldPointLightID(id))),
        "GetPointLight\\(id\\) == nullptr");

    m_world->Clear();
    EXPECT_EQ(m_world->GetPointLightCount(), 0u);
    EXPECT_FALSE(manager.HasLight(id));
    EXPECT_TRUE(manager.GetAffectedAABBs().empty());
}

class WorldLightsCoreTest : public tvk::test::MW7CoreFixture {
protected:
    void TearDown() override {
        m_lights.clear();
        if (m_world != nullptr) m_world->Clear();
        m_world.reset();
        LightSource::SuppressFlicker(false);
        MW7CoreFixture::TearDown();
    }

    // A light of the table that has left the graph, last run at `tick`
    // (0: never run).
    shared_ptr<LightSource> AddOrphan(uint32_t id, unsigned tick) {
        shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
        record->SetRadiusGrid(2, true);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, m_world, nullptr, record, id);
        node->SetEntity(light.get());
        if (tick > 0) light->MainLogic(*m_core, tick, math::Matrix44Identity<float>());
        m_world->AddPointLight(id, light);
        m_lights.push_back(light);
        return light;
    }

    shared_ptr<World> m_world;
    std::vector<shared_ptr<LightSource>> m_lights;
};

// Orphans go six ticks after their last run, unless something else still
// holds them; never-run lights stay. Released lights go at the next build.
TEST_F(WorldLightsCoreTest, OrphanedLightsLeaveTheTableSixTicksAfterTheirLastRun) {
    if (IsSkipped()) return;
    m_world = WlVillageWorld(m_core.get());
    AddOrphan(1, 10);
    AddOrphan(2, 0);
    const shared_ptr<LightSource> held = AddOrphan(3, 10);
    m_lights.clear();
    m_world->RemoveUnusedPointLights(15);
    EXPECT_EQ(m_world->GetPointLightCount(), 3u) << "five ticks are not enough";
    logger::LogLevel& level =
        logger::default_logger().GetLogStreams()[LOGGER_SCENE.GetGroup()][LOGGER_SCENE.GetName()];
    const logger::LogLevel saved = level;
    level = logger::LOGLEVEL_DEBUG;
    tvk::test::LogCapture log;
    m_world->RemoveUnusedPointLights(16);
    level = saved;
    EXPECT_EQ(m_world->GetPointLight(1), nullptr);
    EXPECT_NE(m_world->GetPointLight(2), nullptr) << "a light that never ran is never an orphan";
    EXPECT_EQ(m_world->GetPointLight(3), held) << "still held elsewhere";
    EXPECT_EQ(m_world->GetReleasedPointLightCount(), 1u);
    EXPECT_TRUE(log.Contains("World removing 2 orphaned point lights (1 were still in use and were skipped)"));

    m_world->Build(17, {50 * 8192 + 4000, 0, 50 * 8192 + 4000}, EntityLoadMetrics(), 0);
    EXPECT_EQ(m_world->GetReleasedPointLightCount(), 0u);
}

// Scripts find the table's lights by the script id of the records they
// were made from; an id no light has finds none.
TEST_F(WorldLightsCoreTest, LightsAreFoundByTheirScriptID) {
    if (IsSkipped()) return;
    m_world = WlVillageWorld(m_core.get());
    std::vector<cachegen::MapLight> records(3);
    const int32_t scriptIDs[] = {7, 9, 7};
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].radiusGrid = 2;
        records[i].x = 64 + 128 * int32_t(i);
        records[i].z = 64;
        records[i].scriptId = scriptIDs[i];
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeMapLights(records);
    Packet packet(bytes.data(), bytes.size());
    StaticPointLightLoader::LightList parsed;
    ASSERT_TRUE(StaticPointLightLoader::ParsePointLightList(parsed, packet, 50, 50));
    ASSERT_EQ(parsed.size(), 3u);
    for (uint32_t id = 0; id < 3; ++id) {
        graphics::GraphNode* node = graphics::GraphNode::Create();
        shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, m_world, nullptr, parsed[id], id + 1);
        node->SetEntity(light.get());
        m_world->AddPointLight(id + 1, light);
        m_lights.push_back(light);
    }
    std::vector<uint32_t> sevens;
    for (const shared_ptr<LightSource>& light : m_world->GetPointLightsByScriptID(7))
        sevens.push_back(light->GetWorldPointLightID());
    std::sort(sevens.begin(), sevens.end());
    EXPECT_EQ(sevens, (std::vector<uint32_t>{1, 3}));
    ASSERT_EQ(m_world->GetPointLightsByScriptID(9).size(), 1u);
    EXPECT_EQ(m_world->GetPointLightsByScriptID(9)[0], m_lights[1]);
    EXPECT_TRUE(m_world->GetPointLightsByScriptID(8).empty());
}

// Drawing hands each square's grid effect the current intensity of every
// light it indexes, for the squares around the centre only.
TEST_F(WorldLightsCoreTest, DrawingUploadsTheIntensitiesOfTheSquaresAroundTheCentre) {
    if (IsSkipped()) return;
    m_world = WlVillageWorld(m_core.get());
    DynamicPointLightManager& manager = m_world->GetDynamicPointLightManager();
    const int id = manager.CreateLight();
    manager.SetLight(id, CoordGrid(0, 50, 50, 0, 1), 0.0f, WlV3(0, 0, 0), 2, 0x00FFFFFF, 10.0f, 3.0f, 0.0f, 0.0f);
    m_world->MainLogic(2);
    const auto& corner = m_world->GetMapSquareEntity(51, 51)->GetMapSquarePointLights().GetPointLightTexture().GetEffect();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetIntensityCount(), 0u) << "nothing handed over before drawing";
    m_world->PointLightsMainDraw();
    MapSquare& centre = *m_world->GetMapSquareEntity(50, 50);
    const shared_ptr<graphics::PointLightIndicesEffect>& effect =
        centre.GetMapSquarePointLights().GetPointLightTexture().GetEffect();
    ASSERT_NE(effect, nullptr);
    // Slot 0 is "no light"; the grid's index 1 is the dynamic light.
    ASSERT_EQ(effect->GetIntensityCount(), 2u);
    EXPECT_EQ(effect->GetIntensities()[1], centre.GetLightSourcesDynamic()[0]->GetCurrentIntensity());
    EXPECT_EQ(corner->GetIntensityCount(), 1u) << "a square without lights gets the empty slot alone";
}

// Each tick the lights take the effect switch that stops their flicker.
TEST_F(WorldLightsCoreTest, FlickerFollowsTheSuppressEffect) {
    if (IsSkipped()) return;
    m_world = WlVillageWorld(m_core.get());
    graphics::EffectManager& effects = m_core->GetEffectManager();
    const bool saved = effects.IsEnabled(graphics::SUPPRESS_LIGHT_FLICKER);
    effects.EnableEffect(graphics::SUPPRESS_LIGHT_FLICKER, true);
    m_world->MainLogic(2);
    EXPECT_TRUE(LightSource::m_suppressFlicker);
    effects.EnableEffect(graphics::SUPPRESS_LIGHT_FLICKER, false);
    m_world->MainLogic(3);
    EXPECT_FALSE(LightSource::m_suppressFlicker);
    effects.EnableEffect(graphics::SUPPRESS_LIGHT_FLICKER, saved);
}

}  // namespace
}  // namespace tvk::game
