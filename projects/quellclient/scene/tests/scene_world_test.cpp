// The test world's region drawn by the scene pass: a client logs in to the
// test world and builds the area; one pass into a 512 x 334 frame, the
// camera placed over the local player at a fixed pitch and yaw, draws the
// fixture's ground, walls, trees and flowers through the software world
// renderer, and again with highlights on tiles, walls and objects. The
// pictures are compared with their goldens.
#include <gtest/gtest.h>

#include <string>

#include "golden_image.h"
#include "math/colour/marrow_colour.h"
#include "math/random/random.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "run_fixture.h"
#include "test_world.h"
#include "world_script_client.h"

namespace tvk::quellmark {
namespace {

using testworld::WorldScript;

class SceneWorld : public tvk::test::WorldScriptClientTest {
protected:
    static constexpr int kWidth = 512, kHeight = 334;
    // Logs in to the world, the ground's colours starting from the first
    // build's (they drift by a random offset from build to build).
    void LogIn(const tvk::test::TestWorld& world) {
        ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
        math::g_Rand.SetSeed(66);
        ClientBuildGround::m_hueOff = 1000;
        ClientBuildGround::m_ligOff = 1000;
        ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));
    }
    // Two frames of the scene pass with the camera over the local player at
    // a fixed pitch and yaw; the second is the one kept.
    SharedArray<uint32_t> DrawAroundThePlayer() {
        const ClientPlayer* self = client().GetPlayerTable().GetLocalPlayer();
        SharedArray<uint32_t> pixels(uint64_t(kWidth) * kHeight);
        if (self == nullptr) return pixels;
        // The rasteriser's tables, as the client's render set-up makes them.
        dash3d::Pix3D::InitTables();
        dash3d::Pix3D::InitColourTable(0.8);
        graphics::VYRPix2D canvas(pixels, kWidth, kHeight);
        // The composer draws into the canvas only while it lives.
        struct TargetReset {
            FrameComposer& composer;
            ~TargetReset() { composer.SetFrameTarget(nullptr); }
        } reset{client().GetFrameComposer()};
        reset.composer.SetFrameTarget(&canvas);
        for (int frame = 0; frame < 2; ++frame) {
            CameraState& camera = client().GetCameraState();
            camera.SetFollowFocus(self->m_x, self->m_z);
            camera.SetFollowFocusY(client().GetAvH(self->m_x, self->m_z, client().GetBuildArea().GetCurrentLevel()) - 50);
            camera.ForcePlayerCameraPosition(300, 256);
            canvas.Cls();
            client().GameDrawMain(0, 0, kWidth, kHeight, 0);
        }
        return pixels;
    }
};

TEST_F(SceneWorld, TheRegionIsDrawnAroundThePlayer) {
    tvk::test::TestWorld world(tvk::test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LogIn(world));
    ASSERT_NE(client().GetPlayerTable().GetLocalPlayer(), nullptr);
    const SharedArray<uint32_t> pixels = DrawAroundThePlayer();
    const graphics::VYRPix2D canvas(pixels, kWidth, kHeight);

    // Most of the frame is the drawn region, not the cleared black.
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) drawn += (canvas.GetPixel(x, y) & 0xffffff) != 0;
    EXPECT_GT(drawn, kWidth * kHeight / 2);
    EXPECT_EQ(tvk::test::CompareWithGolden(pixels.data(), kWidth, kHeight,
                                           std::string(TVK_SCENE_GOLDEN_DIR) + "/region_around_player.png"),
              "");
}

// The developer switch "world" takes the scene out of the main pass: the
// game view keeps its cleared colour everywhere, and the next frame with the
// switch back on draws the region again.
TEST_F(SceneWorld, TheWorldSwitchLeavesTheGameViewCleared) {
    tvk::test::TestWorld world(tvk::test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LogIn(world));
    ASSERT_NE(client().GetPlayerTable().GetLocalPlayer(), nullptr);
    client().GetSceneDraw().SetWorldDrawn(false);
    const SharedArray<uint32_t> off = DrawAroundThePlayer();
    client().GetSceneDraw().SetWorldDrawn(true);
    const SharedArray<uint32_t> on = DrawAroundThePlayer();
    int offDrawn = 0, onDrawn = 0;
    for (uint64_t i = 0; i < uint64_t(kWidth) * kHeight; ++i) {
        offDrawn += (off[i] & 0xffffff) != (off[0] & 0xffffff);
        onDrawn += (on[i] & 0xffffff) != 0;
    }
    EXPECT_EQ(offDrawn, 0);
    EXPECT_GT(onDrawn, kWidth * kHeight / 2);
}

// The run fixture's texture scrolls upwards a texel a client cycle: a frame
// drawn some cycles after the last one has moved it by that many texels,
// however many frames there were in between.
TEST_F(SceneWorld, AnimatedTexturesScrollByTheCyclesBetweenFrames) {
    tvk::test::TestWorld world(tvk::test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LogIn(world));
    const shared_ptr<dash3d::TextureCache>& cache = client().GetAssetLoader().GetAssets().GetTextureCache();
    ASSERT_TRUE(cache);
    const shared_ptr<dash3d::Texture> texture = cache->GetTexture(0);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->m_animDirection, 1);
    ASSERT_EQ(texture->m_animSpeed, 1);
    DrawAroundThePlayer();
    const int32_t drawnAt = client().GetGameSession().GetLoopCycle();
    const int32_t offset = texture->m_animOffsetV;
    ASSERT_TRUE(Run([&] { return client().GetGameSession().GetLoopCycle() >= drawnAt + 5; }));
    const int32_t passed = client().GetGameSession().GetLoopCycle() - drawnAt;
    DrawAroundThePlayer();
    EXPECT_EQ(texture->m_animOffsetV, (offset - passed) & 127);
    EXPECT_EQ(texture->m_animOffsetU, 0);
}

// Tile fills of a tile channel, of the walls' type and of the object stack's
// type: the scene draws each on the ground under what it marks.
TEST_F(SceneWorld, HighlightsAreDrawnOnTheTilesTheyMark) {
    tvk::test::TestWorld world(tvk::test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LogIn(world));
    ASSERT_TRUE(Run([&] {
        return client().GetBuildArea().GetObjStack(0, WorldScript::OBJECT_X, WorldScript::OBJECT_Z).size() == 2;
    }));
    constexpr uint16_t kTileFill = dash3d::EntityHighlight::TILE_FILL;
    highlight::HighlightManager& highlights = client().GetWorldEffects().GetHighlightManager();
    highlights.ConfigureChannel(highlight::TILE, 0, math::MarrowColour::RGBToHSL(0xff2020), 0, 200, kTileFill);
    highlights.ConfigureChannel(highlight::LOCTYPE, 0, math::MarrowColour::RGBToHSL(0x2020ff), 0, 200, kTileFill);
    highlights.ConfigureChannel(highlight::OBJTYPE, 0, math::MarrowColour::RGBToHSL(0xffff20), 0, 200, kTileFill);
    const int32_t playerX = WorldScript::PLAYER_X, playerZ = WorldScript::PLAYER_Z;
    highlights.AddTileHighlight(vd2lib::CoordGrid(0, playerX - 2, playerZ + 2), 0, false, true);
    highlights.AddLocTypeHighlight(0, 0, true);  // the fixture's wall
    highlights.AddObjTypeHighlight(WorldScript::OBJECT_TYPE, 0, true);
    // What each marks carries its channel's look.
    const BuildArea& area = client().GetBuildArea();
    const dash3d::world& scene = client().GetBuildArea().GetScene();
    auto shown = [&](int32_t x, int32_t z) {
        const dash3d::EntityHighlight* look = scene.GetHighlightOnTile(0, x, z);
        return look != nullptr && look->HasTileFill() ? look->m_colour : -1;
    };
    EXPECT_EQ(shown(playerX - 2 - area.GetOriginX(), playerZ + 2 - area.GetOriginZ()),
              math::MarrowColour::RGBToHSL(0xff2020));
    EXPECT_EQ(shown(48 + 5, 48 + 3), math::MarrowColour::RGBToHSL(0x2020ff)) << "a piece of the wall";
    EXPECT_EQ(shown(WorldScript::OBJECT_X, WorldScript::OBJECT_Z), math::MarrowColour::RGBToHSL(0xffff20));
    const SharedArray<uint32_t> pixels = DrawAroundThePlayer();
    EXPECT_EQ(tvk::test::CompareWithGolden(pixels.data(), kWidth, kHeight,
                                           std::string(TVK_SCENE_GOLDEN_DIR) + "/highlights_around_player.png"),
              "");
}

}  // namespace
}  // namespace tvk::quellmark
