// The test world's game server logs a client in and plays its NPC script
// over a loopback connection: NPCs appear, move, leave and are struck, as
// the client's own message handling applies them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "testworld/world_messages/npc_messages.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

using testworld::GameServer;

TEST(NpcWorldScript, NpcsAppearMoveLeaveAndAreStruck) {
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    GameServer::Reply ok = test::TestWorldLoginReply();
    ok.playerIndex = 77;
    test::StartTestWorldLogin(world, client, ok);
    ASSERT_TRUE(test::WaitForTestWorldLogin(client));
    ASSERT_EQ(client.GetPlayerTable().GetLocalPlayerIndex(), 77);

    // The local player stands on tile (40, 40) of the area.
    ClientEntity player;
    player.PushRouteStep(40, 40, 1);
    client.GetPlayerTable().SetEntityLookup([&player](int32_t index) { return index == 77 ? &player : nullptr; });
    ASSERT_TRUE(test::PlayNpcWorldScript(world, client));

    ASSERT_EQ(client.GetNpcTable().GetCount(), 2);
    EXPECT_EQ(client.GetNpcTable().GetLastNpcId(0), 101);
    EXPECT_EQ(client.GetNpcTable().GetLastNpcId(1), 102);
    EXPECT_FALSE(client.GetNpcTable().GetNpc(103));
    const shared_ptr<ClientNpc> guard = client.GetNpcTable().GetNpc(101);
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->GetDisplayName(), "Gate guard");
    EXPECT_EQ(guard->m_chatText, "Halt! Who goes there?");
    EXPECT_EQ(guard->GetServerX(), 43);  // (42, 41), then a step east
    EXPECT_EQ(guard->GetServerZ(), 41);
    EXPECT_EQ(guard->GetHitmarks()[0].m_value, 7);
    EXPECT_TRUE(guard->HasHeadbar());
    const shared_ptr<ClientNpc> runner = client.GetNpcTable().GetNpc(102);
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->GetServerZ(), 46);  // (37, 44), two steps north
    EXPECT_EQ(runner->m_routeLength, 2);
    EXPECT_EQ(client.GetMainStates().GetMainState(), STATE_MAP_BUILD) << "no protocol error dropped the connection";
    client.GetPlayerTable().SetEntityLookup({});
    app.reset();
    TitleScreen::m_loginUser.clear();
}

}  // namespace
}  // namespace tvk::quellmark
