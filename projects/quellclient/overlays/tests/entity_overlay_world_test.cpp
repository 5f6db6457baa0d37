// The markers over an NPC that the test world's NPC script brings in with
// overhead text and a head bar: the text is queued at its top and
// the bar is drawn above it, through the client's own message handling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "testworld/world.h"
#include "testworld/world_messages/npc_messages.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {

constexpr int32_t kW = 320, kH = 200;

TEST(EntityOverlayWorld, AStruckNpcShowsItsTextAndHeadBar) {
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    testworld::GameServer::Reply ok = test::TestWorldLoginReply();
    ok.playerIndex = 77;
    test::StartTestWorldLogin(world, client, ok);
    ASSERT_TRUE(test::WaitForTestWorldLogin(client));
    ClientEntity local;
    local.PushRouteStep(40, 40, 1);
    client.GetPlayerTable().SetEntityLookup([&local](int32_t index) { return index == 77 ? &local : nullptr; });
    ASSERT_TRUE(test::PlayNpcWorldScript(world, client));
    const shared_ptr<ClientNpc> guard = client.GetNpcTable().GetNpc(101);
    ASSERT_TRUE(guard);
    ASSERT_TRUE(guard->HasHeadbar());
    ASSERT_FALSE(guard->m_chatText.empty());

    // Look at the guard from 3000 units south, level with the ground.
    SceneDraw& scene = client.GetSceneDraw();
    SceneDraw::Viewport view;
    view.width = kW;
    view.height = kH;
    const int32_t ground = client.GetAvH(guard->m_x, guard->m_z, client.GetBuildArea().GetCurrentLevel());
    scene.SetOverlayProjection({guard->m_x, ground, guard->m_z - 3000, 0, 0}, view, 128);
    SharedArray<uint32_t> pixels(uint64_t(kW) * kH);
    graphics::VYRPix2D canvas(pixels, kW, kH);
    client.GetFrameComposer().SetFrameTarget(&canvas);
    const int32_t cycle = client.GetGameSession().GetLoopCycle();
    scene.GetOverheadChat().Clear();
    EntityOverlayDraw& draw = scene.GetEntityOverlayDraw();
    draw.BeginPass(cycle);
    draw.GdmEntityOverlayNPC(101, 0, 0, kW, kH, cycle);
    client.GetFrameComposer().SetFrameTarget(nullptr);

    ASSERT_EQ(scene.GetOverheadChat().GetEntries().size(), 1u);
    const OverheadChatEntry& line = scene.GetOverheadChat().GetEntries()[0];
    EXPECT_EQ(line.text, guard->m_chatText);
    EXPECT_EQ(line.x, kW / 2);
    // The bar: 10 above the top point at the height + 15 (the text's room),
    // 5 high, in the plain colours (the fixture has no head bar sprites).
    int32_t tx = 0, ty = 0;
    ASSERT_TRUE(scene.GetOverlayPos(client.GetBuildArea().GetCurrentLevel(), guard->m_x, guard->m_z, guard->m_height + 15, tx, ty));
    const int32_t barTop = ty - 10 - 5;
    ASSERT_TRUE(barTop >= 0 && barTop < kH && tx >= 15 && tx + 15 <= kW) << tx << "," << barTop;
    int coloured = 0;
    for (int x = tx - 15; x < tx + 15; ++x) {
        const uint32_t p = canvas.GetPixel(x, barTop);
        coloured += (p == 0xff00ff00u || p == 0xffff0000u) ? 1 : 0;
    }
    EXPECT_EQ(coloured, 30) << "a 30-pixel bar at row " << barTop;

    client.GetPlayerTable().SetEntityLookup({});
    app.reset();
    TitleScreen::m_loginUser.clear();
}

}  // namespace
}  // namespace tvk::quellmark
