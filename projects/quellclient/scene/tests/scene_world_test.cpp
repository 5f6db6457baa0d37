// The test world's region drawn by the scene pass: a client logs in to the
// test world and builds the area; one pass into a 512 x 334 frame, the
// camera placed over the local player at a fixed pitch and yaw, draws the
// fixture's ground, walls, trees and flowers through the software world
// renderer. The picture is compared with its golden.
#include <gtest/gtest.h>

#include <string>

#include "golden_image.h"
#include "math/random/random.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "run_fixture.h"
#include "test_world.h"
#include "world_script_client.h"

namespace tvk::quellmark {
namespace {

class SceneWorld : public tvk::test::WorldScriptClientTest {};

TEST_F(SceneWorld, TheRegionIsDrawnAroundThePlayer) {
    tvk::test::TestWorld world(tvk::test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
    // The ground's colours drift by a random offset from build to build:
    // this build starts from the first one's.
    math::g_Rand.SetSeed(66);
    ClientBuildGround::m_hueOff = 1000;
    ClientBuildGround::m_ligOff = 1000;
    ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));
    const ClientPlayer* self = client().GetPlayerTable().GetLocalPlayer();
    ASSERT_NE(self, nullptr);

    // The rasteriser's tables, as the client's render set-up makes them.
    dash3d::Pix3D::InitTables();
    dash3d::Pix3D::InitColourTable(0.8);
    constexpr int kWidth = 512, kHeight = 334;
    SharedArray<uint32_t> pixels(uint64_t(kWidth) * kHeight);
    graphics::VYRPix2D canvas(pixels, kWidth, kHeight);
    client().GetFrameComposer().SetFrameTarget(&canvas);
    for (int frame = 0; frame < 2; ++frame) {
        // The same camera both times; the second frame is the one compared.
        CameraState& camera = client().GetCameraState();
        camera.SetFollowFocus(self->m_x, self->m_z);
        camera.SetFollowFocusY(client().GetAvH(self->m_x, self->m_z, client().GetCurrentLevel()) - 50);
        camera.ForcePlayerCameraPosition(300, 256);
        canvas.Cls();
        client().GameDrawMain(0, 0, kWidth, kHeight, 0);
    }
    client().GetFrameComposer().SetFrameTarget(nullptr);

    // Most of the frame is the drawn region, not the cleared black.
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) drawn += (canvas.GetPixel(x, y) & 0xffffff) != 0;
    EXPECT_GT(drawn, kWidth * kHeight / 2);
    EXPECT_EQ(tvk::test::CompareWithGolden(pixels.data(), kWidth, kHeight,
                                           std::string(TVK_SCENE_GOLDEN_DIR) + "/region_around_player.png"),
              "");
}

}  // namespace
}  // namespace tvk::quellmark
