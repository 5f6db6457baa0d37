// Server messages through the game loop of a real client object, queued on
// its connection as the reader thread queues them: the per-tick bound, the
// logouts that end a batch, the unrecognised type reported to the test
// world's error endpoint, the frozen client, and the size rule over
// truncated and overlong payloads.
#include "quellclient/messages/server_message_dispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/marrow5/vars/var_domain_type.h"
#include "hal/time/system_timer.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"

namespace tvk::quellmark {
using shared::ClientProt;

using shared::ServerProt;
namespace {

using Bytes = std::vector<uint8_t>;

// Feeds server messages to a client that is already in a game and checks what a tick makes of
// them. Tests queue payloads without the type byte, run GameLoop, and then read the handled count,
// the main state, the log or the replies left on the connection. Queued messages wait for
// GameLoop, so a batch can be set up first. CAM_SETMODE is the usual marker: mode 0 reads back as
// normal, mode 1 as free.
class ServerMessageDispatchTest : public test::InGameClientTest {
protected:
    // The messages the client sent of one type, each without its type byte.
    std::vector<Bytes> Sent(int32_t type) {
        std::vector<Bytes> out;
        for (shared::ClientMessage& m : connection().TakeOutgoingMessages()) {
            const uint8_t* data = m.p.GetDataPtr();
            // GetPos is the end of what was written, so the copy runs from the byte after the type
            // up to it. A message with no payload still adds an entry, an empty one.
            if (m.GetType() == type) out.emplace_back(data + 1, data + m.p.GetPos());
        }
        return out;
    }
};

TEST_F(ServerMessageDispatchTest, HundredATickInArrivalOrder) {
    // Camera modes 0..149 in turn: the last applied tells how far the tick got.
    for (int i = 0; i < 150; ++i) Queue(ServerProt::CAM_SETMODE, {uint8_t(i)});
    // The first tick stops after modes 0 to 99 and leaves 50 messages queued, and the second tick
    // carries on from there. The mode is taken as a plain byte, so 149 reads back unchanged.
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 100);
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), 99);
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 150);
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), 149);
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME) << "no message while connected is no loss";
}

TEST_F(ServerMessageDispatchTest, LogoutMidBatchEndsIt) {
    struct Case {
        int32_t type;
        Bytes payload;
    };
    // In the transfer payload 'w', '2', 0 is the zero-terminated host, 0, 2 the world number 2 and
    // 0, 1, 0, 0 the flags 0x10000, highest byte first.
    const Case cases[] = {
        {ServerProt::LOGOUT_WITHREASON, {5}},
        {ServerProt::LOGOUT, {}},
        {ServerProt::LOGOUT_TRANSFER, {'w', '2', 0, 0, 2, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The case before ended on the title screen or in the world hop, so a new session is
        // needed before anything can be queued again.
        StartSession();
        client().GetCameraState().SetFollowCameraMode(shared::FOLLOW_CAMERA_NORMAL);
        const int64_t before = client().GetGameSession().GetServerMessagesHandled();
        for (int i = 0; i < 10; ++i) Queue(ServerProt::CAM_SETMODE, {0});
        Queue(c.type, c.payload);
        for (int i = 0; i < 10; ++i) Queue(ServerProt::CAM_SETMODE, {1});
        client().GameLoop();
        // Ten camera messages and the logout itself make 11. The ten behind it are neither counted
        // nor applied, or the mode would read free instead of normal.
        EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled() - before, 11);
        EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
        // A transfer waits in the world hop for the login to the new world.
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.type == ServerProt::LOGOUT_TRANSFER ? STATE_WORLD_HOP : STATE_TITLESCREEN);
    }
}

TEST_F(ServerMessageDispatchTest, TheServersRebootShowsTheUpdateScreen) {
    StartSession();
    // A value other than 24 is set first, so that finding 24 below shows that logout reason 2
    // chose the screen.
    TitleScreen::m_loginscreen = 2;
    Queue(ServerProt::LOGOUT_WITHREASON, {2});
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    EXPECT_EQ(TitleScreen::m_loginscreen, 24);
    EXPECT_EQ(TitleScreen::m_loginMes1, "The game servers are currently being updated.");
    // The message lines are static and outlive this test's client, so they are overwritten before
    // the next test.
    TitleScreen::LoginMes("", "", "");
}

TEST_F(ServerMessageDispatchTest, UnrecognisedTypeIsLoggedReportedAndLogsOut) {
    testworld::World world({}, [](const std::string&) {});
    ASSERT_TRUE(world.IsRunning());
    QuellmarkClientError::Get().SetBaseURL(world.ConfigUri());
    test::LogCapture log;
    Queue(ServerProt::UNRECOGNISED, Bytes(19, 0));
    Queue(ServerProt::CAM_SETMODE, {1});
    client().GameLoop();
    size_t errorLines = 0;
    for (const std::string& line : log.Lines()) {
        if (line.find("[ERROR]") != std::string::npos && line.find("Unrecognized packet type: 122") != std::string::npos)
            ++errorLines;
    }
    EXPECT_EQ(errorLines, 1u);
    const std::vector<std::string> reports = world.ClientErrorReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("&e=Unrecognized+packet+type%3A+122"), std::string::npos) << reports[0];
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN) << "logged out, not reconnecting";
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
}

TEST_F(ServerMessageDispatchTest, FrozenConsumesNothing) {
    Queue(ServerProt::CAM_SETMODE, {1});
    Queue(ServerProt::VARCLAN_ENABLE, {});
    // Both messages are already queued when the freeze starts. Three ticks leave them there
    // uncounted, and the first tick after the thaw applies the two together.
    client().GetGameSession().SetFrozen(true);
    for (int i = 0; i < 3; ++i) client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 0);
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
    EXPECT_FALSE(client().GetServerValues().GetClanVarValues());
    client().GetGameSession().SetFrozen(false);
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 2);
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_FREE);
    EXPECT_TRUE(client().GetServerValues().GetClanVarValues());
}

TEST_F(ServerMessageDispatchTest, TruncatedPayloadsAreLoggedOnceAndDropped) {
    struct Case {
        const char* sizeClass;
        int32_t type;
        Bytes payload;
    };
    // The ping takes two four-byte values and gets seven bytes; {'w', 0, 1} ends its string but
    // holds only half of the two-byte world number. For the friend list one byte starts an entry,
    // while no bytes at all is a valid list, as ClanVariablesAndFriendLists shows.
    const Case cases[] = {
        {"fixed, empty", ServerProt::CAM_SETMODE, {}},
        {"fixed, one byte short", ServerProt::SEND_PING, {1, 2, 3, 4, 5, 6, 7}},
        {"fixed logout, empty", ServerProt::LOGOUT_WITHREASON, {}},
        {"u8 length, string not ended", ServerProt::LOGOUT_TRANSFER, {'w', '2'}},
        {"u8 length, fields after the string missing", ServerProt::LOGOUT_TRANSFER, {'w', 0, 1}},
        {"u16 length, empty", ServerProt::CLANCHANNEL_FULL, {}},
        {"u16 length, record cut short", ServerProt::CLANCHANNEL_DELTA, {0}},
        {"u16 length, friend entry cut short", ServerProt::UPDATE_FRIENDLIST, {0}},
        {"u16 length, ignore entry cut short", ServerProt::UPDATE_IGNORELIST, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        // LOGOUT_TRANSFER appears in two cases and must be logged in both, so the line belongs to
        // the dropped message and not to its type.
        test::LogCapture log;
        const int64_t before = client().GetGameSession().GetServerMessagesHandled();
        Queue(c.type, c.payload);
        Queue(ServerProt::VARCLAN_ENABLE, {});  // applied after it: the batch goes on
        // Clears the container that the case before left behind, so that only this case's
        // VARCLAN_ENABLE can bring it back.
        client().GetServerValues().DisableClanVarValues();
        client().GameLoop();
        EXPECT_EQ(log.Count("Dropping server message " + std::to_string(c.type)), 1u);
        EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled() - before, 2);
        EXPECT_TRUE(client().GetServerValues().GetClanVarValues());
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
        EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
        EXPECT_TRUE(Sent(ClientProt::SEND_PING_REPLY).empty());
    }
}

TEST_F(ServerMessageDispatchTest, OverlongPayloadIsAppliedAndItsExtraBytesIgnored) {
    test::LogCapture log;
    Queue(ServerProt::CAM_SETMODE, {1, 0xEE, 0xEE});
    Queue(ServerProt::SEND_PING, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99});
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_FREE);
    const std::vector<Bytes> pings = Sent(ClientProt::SEND_PING_REPLY);
    ASSERT_EQ(pings.size(), 1u);
    // The payload is read as 0x11223344 and 0x55667788. The reply holds the frame rate cut to a
    // byte, then 44 33 22 11, then 66 55 88 77, which is each half of the second value with its
    // bytes swapped.
    const uint8_t fps = uint8_t(javapal::RadiZeved::GetFPS());
    // The first value least significant first, the second in its mixed order.
    EXPECT_EQ(pings[0], (Bytes {fps, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 128}));
    EXPECT_FALSE(log.Contains("Dropping"));
}

TEST_F(ServerMessageDispatchTest, ClanVariablesAndFriendLists) {
    Queue(ServerProt::VARCLAN_ENABLE, {});
    client().GameLoop();
    ASSERT_TRUE(client().GetServerValues().GetClanVarValues());
    client().GetServerValues().GetClanVarValues()->SetVarValueByID(3, tvk::game::VarValue());
    const tvk::game::VarContainerSparse* held = client().GetServerValues().GetClanVarValues().get();
    Queue(ServerProt::VARCLAN_ENABLE, {});
    Queue(ServerProt::FRIENDLIST_CONNECTING, {});
    client().GameLoop();
    EXPECT_EQ(client().GetServerValues().GetClanVarValues().get(), held) << "an existing container is kept with its values";
    EXPECT_EQ(client().GetSocialLists().GetFriendSystem().GetState(), FriendSystem::STATE_CONNECTING);
    Queue(ServerProt::VARCLAN_DISABLE, {});
    // An empty payload is a whole list without entries, and it moves the state on from connecting
    // to received.
    Queue(ServerProt::UPDATE_FRIENDLIST, {});
    client().GameLoop();
    EXPECT_FALSE(client().GetServerValues().GetClanVarValues());
    EXPECT_EQ(client().GetSocialLists().GetFriendSystem().GetState(), FriendSystem::STATE_RECEIVED);
}

TEST_F(ServerMessageDispatchTest, TypesWithoutHandlersAreDroppedAndNamedOnce) {
    // The first fixed-size type of two bytes or more still without a handler.
    int32_t type = -1;
    // Walks the types upwards and stops at the first match. At least two bytes are asked for, so
    // the empty payload queued below is too short for the type.
    for (int32_t t = 0; t < ServerProt::UNRECOGNISED && type < 0; ++t)
        if (!messages::HasServerMessageHandler(t) && shared::ServerProt::SIZES[t] >= 2) type = t;
    if (type < 0) GTEST_SKIP() << "every type has its handler";
    const int32_t size = shared::ServerProt::SIZES[type];
    test::LogCapture log;
    Queue(type, Bytes(size_t(size), 1));
    Queue(type, Bytes(size_t(size), 0));
    // The first two messages have the full size and share one notice for the type; this one fails
    // the size check and gets a line of its own. All three count as handled.
    Queue(type, {});
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetServerMessagesHandled(), 3);
    const std::string label = messages::ServerMessageLabel(type);
    EXPECT_EQ(log.Count("Server message " + std::to_string(type) + " (" + label + ") is dropped"), 1u);
    // The space after the number keeps type 12 from matching a line about type 120.
    EXPECT_EQ(log.Count("Dropping server message " + std::to_string(type) + " "), 1u)
        << "the size rule holds for them too";
    EXPECT_TRUE(messages::HasServerMessageHandler(ServerProt::CAM_SETMODE));
    EXPECT_STREQ(messages::ServerMessageLabel(ServerProt::UNRECOGNISED), "");
}

TEST_F(ServerMessageDispatchTest, TraceNamesEachMessage) {
    test::LogCapture log;
    // A trace line gives the type's name, its number and the payload length, so the one camera
    // byte reads as CAM_SETMODE(69), 1.
    client().GetGameSession().SetTraceProtocol(true);
    Queue(ServerProt::CAM_SETMODE, {1});
    Queue(ServerProt::LOC_ANIM, {1, 2, 3, 4});
    client().GameLoop();
    EXPECT_TRUE(log.Contains("Got ptype: CAM_SETMODE(69), 1"));
    EXPECT_TRUE(log.Contains("Got ptype: LOC_ANIM(8), 4"));
}

}  // namespace
}  // namespace tvk::quellmark
