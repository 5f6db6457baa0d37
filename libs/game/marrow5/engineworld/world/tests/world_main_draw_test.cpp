// The world's main draw through the scene manager, over the run fixture's
// village on Mesa: the draws that end early and leave the view untouched,
// the environment kept by flag 0x20 only while there is one, the debug
// drawing behind the debug flag, the pickables of the view just drawn, and
// the main view from behind the player matched with its picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/testsupport/village_host_fixture.h"
#include "game/marrow5/scene/link_map.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/context/render_context.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

class WorldMainDrawTest : public VillageHost {
protected:
    void TearDown() override {
        SceneRenderManager::m_showCameraFrustum = false;
        if (m_madeCollector) DebugPrimitiveCollectorBasic::DestroyCollector("");
        VillageHost::TearDown();
    }
    // The view filled with one colour, to tell a draw that left it alone.
    void Paint(uint8_t red) {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        context.SetRenderTargets(m_targets.get());
        const math::Vector4 colour(float(red) / 255.0f, 0.0f, 0.0f, 1.0f);
        context.ClearRenderTargets(&colour, 1);
    }
    bool Untouched(uint8_t red) {
        const std::vector<uint8_t> picture = Picture();
        for (size_t i = 0; i + 3 < picture.size(); i += 4) {
            if (picture[i] != red || picture[i + 1] != 0 || picture[i + 2] != 0) return false;
        }
        return true;
    }
    // One main draw of the active world straight, as the scene manager's
    // would be.
    bool Draw(uint32_t flags) {
        return ActiveWorld().MainDraw(*m_targets, ++m_tick, Camera(), NEAR_CLIP, FAR_CLIP, FullViewport(), Focus(), 3, -1,
                                flags);
    }
    DebugPrimitiveCollectorBasic& Collector() {
        if (DebugPrimitiveCollectorBasic* c = DebugPrimitiveCollectorBasic::GetCollector("")) return *c;
        DebugPrimitiveCollectorBasic::Config config;
        m_madeCollector = true;
        return *DebugPrimitiveCollectorBasic::CreateCollector("", config);
    }

    bool m_madeCollector = false;
};

// A world without a core, or one whose centre square is not built yet,
// draws nothing and is not marked as drawn; one without environment
// settings or with a sky still coming is marked (the squares' models may
// fade in from then on) but draws nothing either.
TEST_F(WorldMainDrawTest, AWorldThatCannotDrawYetLeavesTheViewAlone) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    game::World coreless;
    Paint(10);
    EXPECT_FALSE(coreless.MainDraw(*m_targets, 1, Camera(), NEAR_CLIP, FAR_CLIP, FullViewport(), Focus(), 3, -1, 0));
    EXPECT_FALSE(coreless.GetMainSceneDrawn());
    EXPECT_TRUE(Untouched(10)) << "no core";

    m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), 49, 49, 50, 50, true);
    PlacePlayer(SPAWN_X, SPAWN_Z, 0);
    Paint(20);
    EXPECT_FALSE(Draw(0));
    EXPECT_FALSE(ActiveWorld().GetMainSceneDrawn());
    EXPECT_TRUE(Untouched(20)) << "no centre square";

    ASSERT_TRUE(Serve([&] { return m_manager->BuildWorld(++m_tick, Focus(), m_metrics, 0) == 100; }));
    ASSERT_TRUE(Serve([&] { return Draw(0); })) << "the built village draws";
    EXPECT_TRUE(ActiveWorld().GetMainSceneDrawn());
    EXPECT_EQ(ActiveWorld().GetMaxRenderLevel(), 3);

    // The loader's settings are the ones seen last: the check finds
    // nothing new and the world stays without.
    ActiveWorld().SetCurrentEnvironmentSettings(nullptr);
    ActiveWorld().SetMainSceneDrawn(false);
    Paint(30);
    EXPECT_FALSE(Draw(0));
    EXPECT_TRUE(ActiveWorld().GetMainSceneDrawn());
    EXPECT_TRUE(Untouched(30)) << "no environment settings";

    // A new override makes the check take the settings afresh.
    m_manager->SetFreshEnvironmentOverride(true);
    ASSERT_TRUE(Draw(0));
    ASSERT_NE(ActiveWorld().GetCurrentEnvironmentSettings(), nullptr);
    graphics::SkyBox& sky = *ActiveWorld().GetSkyBox();
    sky.SetPendingSkyID(7, 0);
    ASSERT_FALSE(sky.IsReady());
    Paint(40);
    EXPECT_FALSE(Draw(World::MAIN_DRAW_KEEP_ENVIRONMENT));
    EXPECT_TRUE(Untouched(40)) << "a sky still coming";
    sky.SetPendingSkyID(-1, 0);
    EXPECT_TRUE(Draw(World::MAIN_DRAW_KEEP_ENVIRONMENT));
    EXPECT_FALSE(Untouched(40));
}

// Flag 0x20 skips the environment check while settings are in force: a
// fresh override waits for a draw without it; with no settings the check
// runs anyway.
TEST_F(WorldMainDrawTest, KeepingTheEnvironmentSkipsTheCheckOnlyWhileThereIsOne) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(Serve([&] { return Draw(0); }));
    const shared_ptr<MapEnvironmentSettings> before = ActiveWorld().GetCurrentEnvironmentSettings();
    ASSERT_NE(before, nullptr);
    m_manager->SetFreshEnvironmentOverride(true);
    EXPECT_TRUE(Draw(World::MAIN_DRAW_KEEP_ENVIRONMENT));
    EXPECT_TRUE(m_manager->IsFreshEnvironmentOverride()) << "not checked";
    EXPECT_TRUE(Draw(0));
    EXPECT_FALSE(m_manager->IsFreshEnvironmentOverride()) << "checked and taken";

    ActiveWorld().SetCurrentEnvironmentSettings(nullptr);
    m_manager->SetFreshEnvironmentOverride(true);
    EXPECT_TRUE(Draw(World::MAIN_DRAW_KEEP_ENVIRONMENT));
    EXPECT_FALSE(m_manager->IsFreshEnvironmentOverride()) << "checked: there was none to keep";
    EXPECT_NE(ActiveWorld().GetCurrentEnvironmentSettings(), nullptr);
}

// The debug flag adds the debug drawing of the view (here the camera
// frustums); without it nothing reaches the collector.
TEST_F(WorldMainDrawTest, TheDebugFlagAddsTheDebugDrawing) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    DebugPrimitiveCollectorBasic& collector = Collector();
    SceneRenderManager::m_showCameraFrustum = true;
    collector.Clear();
    ASSERT_TRUE(Serve([&] { return Draw(0); }));
    EXPECT_TRUE(collector.GetFrustums().empty());
    EXPECT_TRUE(Draw(SceneRenderManager::VIEW_DEBUG_RENDER));
    EXPECT_EQ(collector.GetFrustums().size(), 3u);
}

// The scene manager's main view gathers the pickables of what it drew when
// asked, and only then; with no world it draws nothing and clears them
// not.
TEST_F(WorldMainDrawTest, TheMainViewGathersThePickablesItDrewWhenAsked) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(Serve([&] { return Frame(0, true) && !ActiveWorld().GetPickableEntities().empty(); }));
    for (const shared_ptr<Entity>& entity : ActiveWorld().GetPickableEntities()) {
        ASSERT_NE(entity, nullptr);
    }
    ActiveWorld().ClearPickableEntities();
    EXPECT_TRUE(Frame(0, false));
    EXPECT_TRUE(ActiveWorld().GetPickableEntities().empty()) << "not asked";
}

// The house's floor is a roof region: its 36 tiles, and not the ground
// around them.
TEST_F(WorldMainDrawTest, TheHousesTilesAreItsRoofRegion) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    const LinkMap& links = ActiveWorld().GetLinkMap();
    int inside = 0;
    for (uint32_t x = 3205; x <= 3212; ++x) {
        for (uint32_t z = 3187; z <= 3194; ++z) {
            const bool house = x >= 3206 && x <= 3211 && z >= 3188 && z <= 3193;
            EXPECT_EQ(links.IsRemoveRoof(0, x, z), house) << x << "," << z;
            inside += links.IsRemoveRoof(0, x, z);
        }
    }
    EXPECT_EQ(inside, 36);
}

// The village from above and behind the player at the spawn, looking
// south over the fence and the stream to the house with the light at its
// door; the four squares stand, the view's pickables are gathered, the
// probes have lit the centre square, and nothing was warned about.
TEST_F(WorldMainDrawTest, TheVillageFromBehindThePlayerMatchesItsPicture) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    // North of the house's door, facing it.
    PlacePlayer(3208, 3198, 0);
    tvk::test::LogCapture log;
    const graphics::IrradianceSHCoefConsts unlit = ActiveWorld().GetCentreSquare()->GetIrradianceSHConsts();
    const std::vector<uint8_t> picture = SettledPicture();
    ASSERT_FALSE(picture.empty());
    for (int x = 49; x <= 50; ++x) {
        for (int z = 49; z <= 50; ++z) {
            EXPECT_EQ(ActiveWorld().GetMapSquareStatus(x, z), &DataStatus::READY) << x << "," << z;
        }
    }
    ASSERT_FALSE(ActiveWorld().GetPickableEntities().empty());
    for (const shared_ptr<Entity>& entity : ActiveWorld().GetPickableEntities()) ASSERT_NE(entity, nullptr);
    shared_ptr<LightSource> doorLight;
    ActiveWorld().OnAllMapSquares([&](MapSquare& square) {
        for (const shared_ptr<LightSource>& light : square.GetLightSourcesLocal()) doorLight = light;
    });
    ASSERT_NE(doorLight, nullptr);
    EXPECT_TRUE(doorLight->GetVisibleLastFrame());
    ActiveWorld().GetCentreSquare()->SkipIrradianceSHConstTransition();
    const graphics::IrradianceSHCoefConsts lit = ActiveWorld().GetCentreSquare()->GetIrradianceSHConsts();
    EXPECT_NE(std::memcmp(&lit, &unlit, sizeof(lit)), 0) << "the centre square keeps the default irradiance";
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("[WARN]"), std::string::npos) << line;
        EXPECT_EQ(line.find("ERROR]"), std::string::npos) << line;
    }
    EXPECT_EQ(CompareWithGolden(picture, "village_main_view.png"), "");
}

}  // namespace
}  // namespace tvk::game
