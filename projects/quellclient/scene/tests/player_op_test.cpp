// Player options by name, end to end: a client logged in to the test world
// sees Ann walk into view, then a script's player option on her reaches the
// game server as the option's message with her index, and a name nobody
// near has is reported in the chat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "bytepacking/shuffled_packet.h"
#include "client_home.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "testworld/world_messages/player_world.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {

using shared::ClientProt;
using testworld::GameServer;
using testworld::PlayerWorld;

// Drives a real client against the test world's game server, both owned by this fixture, and
// compares what a player option puts on the wire with what it leaves in the chat. A test first
// logs in and pumps the game loop until Ann has arrived, then clears the server's records so that
// only later messages count. Options go in through the player table; the server's recorded
// payloads or the chat history give the outcome. The client is built in the constructor body,
// after the home and world members exist, and is shut down before they are destroyed.
class PlayerOpTest : public ::testing::Test {
protected:
    PlayerOpTest() { m_app = std::make_unique<QuellClient>(); }
    ~PlayerOpTest() override { tvk::test::EndLoggedInClient(m_app); }
    Client& client() { return m_app->GetClient(); }
    GameServer& server() { return m_world.Game(); }
    // Logged in with Ann in view.
    void LogInWithAnn() {
        PlayerWorld world(test::kLoginPlayerIndex, test::kLoginPlayerX, test::kLoginPlayerZ);
        test::StartPlayerWorldLogin(m_world, client(), world);
        ASSERT_TRUE(test::WaitForTestWorldLogin(client()));
        client().GetMainStates().SetMainState(STATE_GAME);
        // The predicate runs GameLoop itself, so waiting is what makes the client take in
        // messages. The null check comes first because Ann has no table entry until her update is
        // applied; tile 51 then shows that her position has arrived too.
        ASSERT_TRUE(test::WaitFor([&] {
            client().GameLoop();
            const ClientPlayer* ann = client().GetPlayerTable().GetPlayer(PlayerWorld::ANN);
            return ann != nullptr && ann->m_routeX[0] == 51;
        }, std::chrono::seconds(20)));
    }
    // The recorded messages of the option types, in order.
    std::vector<GameServer::ClientMessage> OptionMessages() {
        // Other traffic the client sends is skipped, so the callers' counts and positions hold for
        // these four types alone.
        std::vector<GameServer::ClientMessage> out;
        for (const GameServer::ClientMessage& m : server().ClientMessages()) {
            if (m.type == ClientProt::OPPLAYER1 || m.type == ClientProt::OPPLAYER4 ||
                m.type == ClientProt::OPPLAYER6 || m.type == ClientProt::OPPLAYER7)
                out.push_back(m);
        }
        return out;
    }

    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(PlayerOpTest, OptionsOnAPlayerByNameSendTheirMessagesWithItsIndex) {
    LogInWithAnn();
    server().ClearRecords();
    for (int32_t op = 1; op <= 7; ++op) client().GetPlayerTable().OpPlayer(op, "ann");
    // A name that differs only in case is the same name.
    ASSERT_TRUE(server().WaitForClientMessages(1));
    ASSERT_TRUE(test::WaitFor([&] { return OptionMessages().size() >= 4; }, std::chrono::seconds(10)));
    const std::vector<GameServer::ClientMessage> sent = OptionMessages();
    ASSERT_EQ(sent.size(), 4u) << "ops 2, 3 and 5 send nothing";
    struct Expected {
        int32_t type;
        int32_t index;
        int32_t zero;
    };
    std::vector<Expected> decoded;
    for (const GameServer::ClientMessage& m : sent) {
        // Two bytes of index and one byte of zero, in every one of the four messages.
        ASSERT_EQ(m.payload.size(), 3u);
        BucketPacket p(m.payload.data(), m.payload.size());
        // Both fields start at -1, which is neither Ann's expected index nor the expected zero, so
        // a field left unread would fail the checks.
        Expected e {m.type, -1, -1};
        // The index comes first in all four payloads, but each type has its own pairing of byte
        // readers. A reader taken from another branch could yield a wrong index without any size
        // error.
        if (m.type == ClientProt::OPPLAYER1) {
            e.index = ShuffledPacket3(p).g2();
            e.zero = ShuffledPacket4(p).g1();
        } else if (m.type == ClientProt::OPPLAYER4) {
            e.index = ShuffledPacket4(p).g2();
            e.zero = ShuffledPacket3(p).g1();
        } else if (m.type == ClientProt::OPPLAYER6) {
            e.index = ShuffledPacket4(p).g2();
            e.zero = ShuffledPacket4(p).g1();
        } else {
            e.index = ShuffledPacket2(p).g2();
            e.zero = p.g1();
        }
        decoded.push_back(e);
    }
    // Ascending op order, as the sending loop ran: ops 1, 4, 6 and 7.
    const int32_t types[] = {ClientProt::OPPLAYER1, ClientProt::OPPLAYER4, ClientProt::OPPLAYER6,
                             ClientProt::OPPLAYER7};
    for (size_t i = 0; i < decoded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded[i].type, types[i]);
        EXPECT_EQ(decoded[i].index, PlayerWorld::ANN);
        EXPECT_EQ(decoded[i].zero, 0);
    }
}

TEST_F(PlayerOpTest, ANameNobodyNearHasIsReportedInTheChat) {
    LogInWithAnn();
    server().ClearRecords();
    client().GetPlayerTable().OpPlayer(1, "Nobody Here");
    // The local player is never its own target.
    const ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
    ASSERT_NE(local, nullptr);
    client().GetPlayerTable().OpPlayer(1, local->GetName());
    // Entry 0 is the newest line. The local player's own name was tried second, so it sits at 0
    // and "Nobody Here" has moved to 1.
    const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(4, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetText(), "Unable to find " + local->GetName());
    const std::shared_ptr<ChatLine> earlier = ChatHistory::GetLine(4, 1);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->GetText(), "Unable to find Nobody Here");
    // One more pass of the loop gives the client a chance to act on the two options before the
    // records are checked for silence.
    client().GameLoop();
    EXPECT_TRUE(OptionMessages().empty());
}

}  // namespace
}  // namespace tvk::quellmark
