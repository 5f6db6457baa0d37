// The test world's players, end to end: a client logs in to the test world's
// game server, whose first message places the local player and whose player
// updates then bring two players into view, walk them, let one speak and
// take the other away again, all over the loopback connection.
#include "testworld/world_messages/player_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client_home.h"
#include "file_test_folder.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {

using testworld::GameServer;
using testworld::PlayerWorld;

class PlayerWorldTest : public ::testing::Test {
protected:
    PlayerWorldTest() {
        m_app = std::make_unique<QuellClient>();
    }
    ~PlayerWorldTest() override { tvk::test::EndLoggedInClient(m_app); }
    Client& client() { return m_app->GetClient(); }
    GameServer& server() { return m_world.Game(); }

    tvk::test::ClientHome m_home;
    testworld::World m_world{{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(PlayerWorldTest, PlayersComeWalkSpeakAndLeave) {
    PlayerWorld world(test::kLoginPlayerIndex, test::kLoginPlayerX, test::kLoginPlayerZ);
    test::StartPlayerWorldLogin(m_world, client(), world);
    ASSERT_TRUE(test::WaitForTestWorldLogin(client()));
    ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
    ASSERT_NE(local, nullptr);
    // Centre zone 400: the player's world tile (3200, 3200) is local (48, 48).
    EXPECT_EQ(local->m_routeX[0], 48);
    EXPECT_EQ(local->m_routeZ[0], 48);

    client().GetMainStates().SetMainState(STATE_GAME);
    ASSERT_TRUE(test::WaitFor([&] {
        client().GameLoop();
        const ClientPlayer* ann = client().GetPlayerTable().GetPlayer(PlayerWorld::ANN);
        return ann != nullptr && ann->m_routeX[0] == 51 && client().GetPlayerTable().GetPlayer(PlayerWorld::BO) == nullptr;
    }, std::chrono::seconds(20)));
    const ClientPlayer* ann = client().GetPlayerTable().GetPlayer(PlayerWorld::ANN);
    EXPECT_EQ(ann->GetName(), "Ann");
    EXPECT_EQ(ann->m_routeZ[0], 49);
    EXPECT_EQ(ann->m_chatText, std::string(PlayerWorld::ANN_SAYS + 1));
    const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(2, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetText(), std::string(PlayerWorld::ANN_SAYS + 1));
    EXPECT_FALSE(client().GetGameSession().IsLostConnectionPending());
}

}  // namespace
}  // namespace tvk::quellmark
