// The world map's requests against the test world: a teleport from a login
// without staff rights is refused by the world (whatever the client offers),
// and a double click walks the player there, the world moving it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_home.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "testworld/world.h"
#include "testworld/world_moves.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark::worldmap {
namespace {

using shared::ClientProt;
using testworld::GameServer;
using testworld::WorldMoves;

class WorldmapWorldTest : public ::testing::Test {
protected:
    WorldmapWorldTest() { m_app = std::make_unique<QuellClient>(); }
    ~WorldmapWorldTest() override { tvk::test::EndLoggedInClient(m_app); }
    Client& client() { return m_app->GetClient(); }
    GameServer& server() { return m_world.Game(); }
    // The messages of a type the world has recorded.
    size_t Recorded(int32_t type) {
        size_t n = 0;
        for (const GameServer::ClientMessage& m : m_world.Game().ClientMessages()) n += m.type == type;
        return n;
    }

    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(WorldmapWorldTest, ATeleportWithoutStaffRightsIsRefusedByTheWorld) {
    const auto moves = WorldMoves::Install(server(), tvk::test::kLoginPlayerIndex, 0, tvk::test::kLoginPlayerX,
                                           tvk::test::kLoginPlayerZ, 0);
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    client().TelePlayer(3210, 3205, 0, false);
    ASSERT_TRUE(server().WaitForClientMessages(1));
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        client().GameLoop();
        const auto line = ChatHistory::GetLine(0, 0);
        return line && line->GetText() == WorldMoves::TELEPORT_REFUSED;
    }, std::chrono::seconds(10)));
    EXPECT_EQ(Recorded(ClientProt::TELEPORT), 1u);
    EXPECT_EQ(moves->GetX(), tvk::test::kLoginPlayerX);
    EXPECT_EQ(moves->GetZ(), tvk::test::kLoginPlayerZ);
}

TEST_F(WorldmapWorldTest, StaffAreMovedByATeleport) {
    const auto moves = WorldMoves::Install(server(), tvk::test::kLoginPlayerIndex, 0, tvk::test::kLoginPlayerX,
                                           tvk::test::kLoginPlayerZ, 2);
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    client().TelePlayer(3210, 3205, 0, false);
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        client().GameLoop();
        const ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
        return local != nullptr && moves->GetX() == 3210 &&
               local->m_routeX[0] + client().GetBuildArea().GetOriginX() == 3210 &&
               local->m_routeZ[0] + client().GetBuildArea().GetOriginZ() == 3205;
    }, std::chrono::seconds(10)));
}

// What the world reads from the walk requests: the double click's packed
// tile and the minimap click's tile (its length byte is the message's
// size, gone before the world reads it), answered with
// one player update each.
TEST(WorldMovesTest, WalkRequestsMoveThePlayer) {
    WorldMoves moves(1, 0, 3200, 3200, 0);
    const uint32_t packed = uint32_t(vd2lib::CoordGrid::BitPack(0, 3190, 3230));
    auto answer = moves.Answer({ClientProt::TILE_DOUBLECLICK,
                                {uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed)}, 5});
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].first, shared::ServerProt::PLAYER_INFO);
    EXPECT_EQ(moves.GetX(), 3190);
    EXPECT_EQ(moves.GetZ(), 3230);
    const int32_t x = 3195, z = 3228;
    answer = moves.Answer({ClientProt::MOVE_MINIMAPCLICK,
                           {uint8_t(x >> 8), uint8_t(x + 128), uint8_t(z + 128), uint8_t(z >> 8), 128}, 8});
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(moves.GetX(), x);
    EXPECT_EQ(moves.GetZ(), z);
    EXPECT_TRUE(moves.Answer({ClientProt::TILE_DOUBLECLICK, {1, 2}, 3}).empty());
}

}  // namespace
}  // namespace tvk::quellmark::worldmap
