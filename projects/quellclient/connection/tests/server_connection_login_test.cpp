// The game connection against the test world's game server: the login steps
// on the writer thread and the replies each ends with, the reader's framing
// in the game, messages both ways in order, and ending a connection whatever
// the server does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "login_reply_cases.h"
#include "quellclient/connection/login_packet.h"
#include "quellclient/connection/server_connection.h"
#include "quellmark/torvik3/shared/client_keys.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark {

using shared::ClientProt;

using shared::ServerProt;
namespace {

using testworld::GameServer;
using Bytes = std::vector<uint8_t>;

// A plain global, because the connection is given the bare function below, which carries no state
// of its own. RepliesAsATable sets it back to 0 before each case and reads it once the login has
// come back.
int g_notifications = 0;
void CountNotification(uint64_t) {
    ++g_notifications;
}

class ServerConnectionLoginTest : public ::testing::Test {
protected:
    // The handler is in place before a test can begin a login step, so no reply can arrive without
    // one.
    ServerConnectionLoginTest() { connection.SetNotificationUserIdHandler(&CountNotification); }

    GameServer& server() { return world.Game(); }

    // Fills in the address alone. A state in this form makes the first step connect; if that
    // succeeds it comes back at LOGIN_STEP_SEND_LOGIN_PACKET with the server's nonce in it.
    std::unique_ptr<LoginState> NewAttempt() {
        auto state = std::make_unique<LoginState>();
        state->m_address = server().Address();
        return state;
    }

    // Hands the step to the writer and waits for it to come back.
    std::unique_ptr<LoginState> Step(std::unique_ptr<LoginState> state) { return Step(connection, std::move(state)); }
    // Ownership goes to the connection for the length of the step and returns through
    // ConsumeUpdatedLoginState. Static, with the connection as a parameter, so that
    // LoginPacketTest can run steps on a connection other than the fixture's.
    static std::unique_ptr<LoginState> Step(ServerConnection& on, std::unique_ptr<LoginState> state) {
        on.BeginAsyncConnectionWork(std::move(state));
        // Nothing here waits for the writer, so the step may already have ended. The check relies
        // on the connection staying busy until the finished state is consumed.
        EXPECT_EQ(on.GetConnectionState(), ServerConnection::CONNECTING_BUSY);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            // Null means the step is still running, so the loop polls every 2 ms up to the 30
            // second deadline.
            if (std::unique_ptr<LoginState> back = on.ConsumeUpdatedLoginState()) return back;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "the login step did not come back";
        // Callers must test for null, since ADD_FAILURE records the failure without leaving the
        // test.
        return nullptr;
    }

    // A login packet as the server must be able to open it: the outer header,
    // the RSA block with the seeds and nonce, and the name enciphered with
    // the seeds.
    static void BuildPacket(LoginState& state, const std::array<int, 4>& seeds, const std::string& name) {
        // The state has to hold the same seeds that go into the block below, as the server learns
        // them from that block alone.
        state.m_seeds = seeds;
        shared::ClientMessage message = shared::ClientMessage::MakeClientMessage();
        core::SuperPacket& p = message.p;
        p.p1(state.m_isReconnect ? 18 : 16);
        // Room for the two-byte length, which is unknown until the name has been enciphered and is
        // filled in at the end.
        p.p2(0);
        p.p4(216);
        p.p4(1);
        p.p1(5);
        p.p1(0);
        p.p1(0);
        core::SuperPacket block(uint64_t(500));
        // The block holds 25 bytes before encryption: this 1, four seeds of four bytes and the
        // eight-byte nonce.
        block.p1(1);
        for (int seed : seeds) block.p4(seed);
        block.p8(state.m_serverNonce);
        block.rsaEncrypt(ClientKeys::login_rsae, ClientKeys::login_rsan);
        // The position is read after rsaEncrypt, so the copy takes the block's length as
        // encryption left it and not the 25 bytes written.
        p.pArrayBuffer(block.GetDataPtr(), 0, block.GetPos());
        // Enciphering starts here and not earlier: the header and the RSA block must stay readable
        // without the seeds, because the server gets the seeds out of that block.
        const uint64_t tailStart = p.GetPos();
        p.pStringUTF8ToCP1252(name, false);
        // Nine filler bytes behind the name. The tests compare the name and leave these alone.
        for (int i = 0; i < 9; ++i) p.p1(i);
        p.tinyKeyEncrypt(seeds, tailStart, p.GetPos());
        // The length leaves out the type byte and the two length bytes themselves: a packet ending
        // at position 150 stores 147. It has to come after the last write.
        p.pSize2(static_cast<uint16_t>(p.GetPos() - 3));
        state.m_loginMessage = std::move(message);
    }

    // Connects, sends the packet, and hands back what the replies gave.
    std::unique_ptr<LoginState> Attempt(const std::array<int, 4>& seeds = {1, 2, 3, 4}) {
        // The first step only connects and fetches the nonce. An address or status failure ends
        // the attempt here, since the progress is then not LOGIN_STEP_SEND_LOGIN_PACKET and the
        // loop is skipped.
        std::unique_ptr<LoginState> state = Step(NewAttempt());
        if (!state) return state;
        // Every retry asked for by the server connects again for a new nonce.
        while (state->m_loginProgress == LOGIN_STEP_SEND_LOGIN_PACKET) {
            EXPECT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTING_IDLE);
            // Built anew on each pass, because the block contains the nonce of the connection just
            // made and a packet from an earlier pass would carry the old one.
            BuildPacket(*state, seeds, "tester");
            state = Step(std::move(state));
            if (!state) return state;
        }
        return state;
    }

    // Polls for up to 10 seconds without taking a message, then reads the state once more for the
    // result. A session's end is seen by taking messages, so tests that wait for DISCONNECTED call
    // GetNextServerMessage in a loop instead.
    bool WaitForState(int32_t wanted) {
        shared::ServerMessage ignored;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (connection.GetConnectionState() != wanted && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return connection.GetConnectionState() == wanted;
    }

    // Declared before the connection, so it is built first and destroyed last: the server is still
    // there while the connection shuts down.
    testworld::World world{{}, nullptr};
    ServerConnection connection;
};

TEST_F(ServerConnectionLoginTest, LogsInWithTheNonceAndSeedsTheServerOpens) {
    server().SetNonce(0x1122334455667788ll);
    server().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, {7, 8, 9})});
    // The two steps are run by hand here, because Attempt would not show the state between them,
    // where the nonce has arrived and the connection is idle.
    std::unique_ptr<LoginState> state = Step(NewAttempt());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->m_loginProgress, LOGIN_STEP_SEND_LOGIN_PACKET);
    EXPECT_EQ(state->m_serverNonce, 0x1122334455667788ll);
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTING_IDLE);
    BuildPacket(*state, {9, 8, 7, 6}, "tester");
    state = Step(std::move(state));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->m_loginProgress, LOGIN_STEP_LOGGED_IN);
    EXPECT_FALSE(state->m_error.IsError());
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
    // The first game message is part of the login reply and comes back inside the login state, not
    // through GetNextServerMessage.
    EXPECT_EQ(state->m_firstMessage.type, ServerProt::REBUILD_NORMAL);
    ASSERT_EQ(state->m_firstMessage.p.GetSize(), 3u);
    EXPECT_EQ(state->m_firstMessage.p.GetDataPtr()[0], 7);

    const std::vector<GameServer::Login> logins = server().Logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].rsaOpened);
    EXPECT_EQ(logins[0].type, shared::LoginPhaseProt::LOGIN);
    EXPECT_EQ(logins[0].major, 216u);
    EXPECT_EQ(logins[0].seeds, (std::array<int, 4>{9, 8, 7, 6}));
    EXPECT_EQ(logins[0].nonce, 0x1122334455667788ll);
    // Reading the tail as a C string stops at the name's terminator, which keeps the nine filler
    // bytes out of the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(logins[0].tail.data())), "tester");
}

TEST_F(ServerConnectionLoginTest, FramingWithTheZeroKeyBothWays) {
    server().Script({GameServer::Reply::LoggedIn(ServerProt::VARCLAN_DISABLE, {})});
    std::unique_ptr<LoginState> state = Attempt({0, 0, 0, 0});
    ASSERT_TRUE(state);
    ASSERT_EQ(state->m_loginProgress, LOGIN_STEP_LOGGED_IN);

    // Client messages reach the server in the order queued; the keep-alive
    // is one byte on the wire.
    connection.SendClientMessage(
        shared::ClientMessage::MakeClientMessage(ClientProt::NO_TIMEOUT, connection.GetOutgoingEncryption()));
    // The values 0 to 149 all fit in one byte and differ from each other, so the payload doubles
    // as a sequence number and shows a lost, repeated or swapped message.
    for (int i = 0; i < 150; ++i) {
        shared::ClientMessage m =
            shared::ClientMessage::MakeClientMessage(ClientProt::UNNAMED_47, connection.GetOutgoingEncryption());
        m.p.p1(i);
        connection.SendClientMessage(std::move(m));
    }
    // The keep-alive and the 150 numbered messages make 151, which is why the loop below looks one
    // place further on: message i sits at index i + 1.
    ASSERT_TRUE(server().WaitForClientMessages(151));
    const std::vector<GameServer::ClientMessage> sent = server().ClientMessages();
    EXPECT_EQ(sent[0].type, ClientProt::NO_TIMEOUT);
    EXPECT_EQ(sent[0].wireSize, 1u);
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(sent[size_t(i) + 1].type, ClientProt::UNNAMED_47);
        EXPECT_EQ(sent[size_t(i) + 1].payload, Bytes{uint8_t(i)});
    }

    // Server messages: a fixed size of 0, a web address of length 0 (which
    // takes no value past its type), a masked web address, a one-byte length; then a
    // two-byte type, which ends the connection behind the messages before it.
    server().SendServerMessage(ServerProt::VARCLAN_DISABLE, {});
    server().SendServerMessage(ServerProt::URL_OPEN, {});
    server().SendServerMessage(ServerProt::URL_OPEN, {5, 6});
    server().SendServerMessage(ServerProt::MESSAGE_FRIENDCHANNEL, {1, 2, 3});
    server().SendServerMessage(0x8000 | 5, {});
    // The socket is gone before the first message is taken. The logic side still has to see
    // CONNECTED until it has worked through the queue.
    ASSERT_TRUE(server().WaitForDisconnect());
    // The reader's end report sits behind the four messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    struct Expected {
        int32_t type;
        Bytes payload;
    };
    const Expected expected[] = {{ServerProt::VARCLAN_DISABLE, {}},
                                 {ServerProt::URL_OPEN, {}},
                                 {ServerProt::URL_OPEN, {5, 6}},
                                 {ServerProt::MESSAGE_FRIENDCHANNEL, {1, 2, 3}}};
    for (const Expected& e : expected) {
        shared::ServerMessage message;
        ASSERT_TRUE(connection.GetNextServerMessage(message)) << e.type;
        EXPECT_EQ(message.type, e.type);
        EXPECT_EQ(Bytes(message.p.GetDataPtr(), message.p.GetDataPtr() + message.p.GetSize()), e.payload);
        // Taking a message must not reveal the end early, not even on the last of the four: the
        // state changes with the take after it.
        EXPECT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
    }
    ASSERT_TRUE(WaitForState(ServerConnection::CONNECTED));
    shared::ServerMessage none;
    // The takes themselves bring the end about, so the loop keeps calling for up to 500 rounds of
    // 5 ms, about 2.5 seconds, and none of the calls may yield a message.
    for (int i = 0; i < 500 && connection.GetConnectionState() == ServerConnection::CONNECTED; ++i) {
        EXPECT_FALSE(connection.GetNextServerMessage(none));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
    // Payload bytes alone are counted: 0 + 0 + 2 + 3 = 5. Type bytes, length bytes and the message
    // inside the login reply add nothing.
    EXPECT_EQ(connection.GetBytesReceived(), 5);
}

TEST_F(ServerConnectionLoginTest, RepliesAsATable) {
    GameServer::Reply withId = GameServer::Reply::LoggedIn(ServerProt::VARCLAN_DISABLE, {});
    // An otherwise ordinary login reply that also carries an id, the one case below in which the
    // handler must run.
    withId.withNotificationId = true;
    GameServer::Reply close;
    close.kind = GameServer::Reply::Kind::CLOSE;
    std::vector<tvk::test::LoginReplyCase> cases = tvk::test::SharedLoginReplyCases();
    // The columns are name, server status, scripted replies, final step, response code, error
    // code, hop wait in ticks and connection state. A response of -1 goes with a login whose reply
    // left no code behind, while a refusal keeps its own, such as 3. In "server lines" the bytes
    // 0, 3 are a two-byte length covering the three bytes after them.
    const tvk::test::LoginReplyCase own[] = {
        {"retry once",
         0,
         {GameServer::Reply::Raw({23}), GameServer::Reply::LoggedIn(ServerProt::VARCLAN_DISABLE, {})},
         LOGIN_STEP_LOGGED_IN,
         -1,
         0,
         0,
         ServerConnection::CONNECTED},
        {"refused",
         0,
         {GameServer::Reply::Raw({3})},
         LOGIN_STEP_FAILED,
         3,
         CONNECTION_ERROR_REFUSED,
         0,
         ServerConnection::DISCONNECTED},
        {"server lines",
         0,
         {GameServer::Reply::Raw({29, 0, 3, 'a', 0, 0})},
         LOGIN_STEP_SERVER_MESSAGE,
         29,
         0,
         0,
         ServerConnection::DISCONNECTED},
        {"reconnected empty",
         0,
         {GameServer::Reply::Reconnected({})},
         LOGIN_STEP_RECONNECTED,
         -1,
         0,
         0,
         ServerConnection::CONNECTED},
        {"notification id", 0, {withId}, LOGIN_STEP_LOGGED_IN, -1, 0, 0, ServerConnection::CONNECTED},
    };
    cases.insert(cases.end(), std::begin(own), std::end(own));
    for (const tvk::test::LoginReplyCase& c : cases) {
        // A fresh connection for each case, so that no state, queue or drop reason carries over
        // from the one before.
        ServerConnection one;
        one.SetNotificationUserIdHandler(&CountNotification);
        // Status and script must both be set before the step begins, since the writer thread may
        // reach the server at once.
        server().SetStatus(c.status);
        server().Script(c.script);
        g_notifications = 0;
        auto state = std::make_unique<LoginState>();
        state->m_address = server().Address();
        one.BeginAsyncConnectionWork(std::move(state));
        std::unique_ptr<LoginState> back;
        for (int i = 0; i < 10000 && !back; ++i) {
            back = one.ConsumeUpdatedLoginState();
            // Moving the state into the next step leaves back null, so the loop goes on until a
            // final result arrives. "retry once" passes here twice: after the first connect, and
            // again when the reply 23 has made the client connect anew.
            if (back && back->m_loginProgress == LOGIN_STEP_SEND_LOGIN_PACKET) {
                BuildPacket(*back, {1, 2, 3, 4}, "tester");
                one.BeginAsyncConnectionWork(std::move(back));
            }
            if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->m_loginProgress, c.step) << c.name;
        EXPECT_EQ(back->m_loginResponse, c.response) << c.name;
        EXPECT_EQ(back->m_error.GetCode(), c.error) << c.name;
        EXPECT_EQ(back->m_hopWaitTicks, c.hopTicks) << c.name;
        EXPECT_EQ(one.GetConnectionState(), c.connectionState) << c.name;
        // Exactly one call for the reply with an id and none for the others, so a handler that ran
        // on every login would fail the other rows.
        EXPECT_EQ(g_notifications, std::string(c.name) == "notification id" ? 1 : 0) << c.name;
        // The connection is ended before the wait, since a logged-in case would otherwise hold its
        // socket open. The next case then starts with the server rid of this one.
        one.EndAndJoin();
        EXPECT_TRUE(server().WaitForDisconnect()) << c.name;
    }
    server().SetStatus(0);
}

TEST_F(ServerConnectionLoginTest, AServerThatClosesInsteadOfReplyingFailsWithTheSocketsError) {
    GameServer::Reply close;
    close.kind = GameServer::Reply::Kind::CLOSE;
    server().Script({close});
    std::unique_ptr<LoginState> state = Attempt();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->m_loginProgress, LOGIN_STEP_FAILED);
    // No reply byte was read, so the response stays at -1 and the failure is told by the error
    // alone. The exact code is left open; the check asks only that there is one.
    EXPECT_EQ(state->m_loginResponse, -1);
    EXPECT_TRUE(state->m_error.IsError());
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
}

TEST_F(ServerConnectionLoginTest, AnUnresolvableAddressFailsWithMinusFour) {
    auto state = std::make_unique<LoginState>();
    // The .invalid top-level domain is reserved and never resolves, so the result does not depend
    // on the network's name server. A single step is enough, because the failure comes before any
    // packet is asked for.
    state->m_address = "no-such-host.invalid:43594";
    state = Step(std::move(state));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->m_loginProgress, LOGIN_STEP_FAILED);
    EXPECT_EQ(state->m_error.GetCode(), CONNECTION_ERROR_UNRESOLVED);
}

TEST_F(ServerConnectionLoginTest, TwoProofOfWorkChallengesAreBothAnsweredBeforeTheReply) {
    // The third byte of a challenge is its difficulty in bits: 4 for the first and 0 for the
    // second. The two differ in length and text as well, so answering the second with the first's
    // result would be noticed.
    server().Script({GameServer::Reply::ProofOfWork({0, 10, 4, 'a', 'b', 0}),
                     GameServer::Reply::ProofOfWork({0, 3, 0, 'c', 0}),
                     GameServer::Reply::LoggedIn(ServerProt::VARCLAN_DISABLE, {})});
    std::unique_ptr<LoginState> state = Attempt();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->m_loginProgress, LOGIN_STEP_LOGGED_IN);
    // The same successful reply leaves -1 in RepliesAsATable, where no challenge precedes it, so
    // this code is the one the challenges left behind.
    EXPECT_EQ(state->m_loginResponse, 69);
    const std::vector<GameServer::ProofOfWorkAnswer> answers = server().ProofOfWorkAnswers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].verified);
    EXPECT_TRUE(answers[1].verified);
    EXPECT_EQ(answers[1].answer, Bytes(8, 0));  // bits 0: nonce 0
}

TEST_F(ServerConnectionLoginTest, AProofOfWorkPastItsDeadlineFailsWithError22) {
    // With a difficulty of 32 bits a search takes about 2 to the power 32, or 4.3 billion, tries
    // on average. That is far beyond what 100 ms allows, so the deadline is what ends it.
    connection.SetProofOfWorkTimeOut(std::chrono::milliseconds(100));
    server().Script({GameServer::Reply::ProofOfWork({0, 10, 32, 'x', 0})});
    // Opened before the attempt, because the line is written while the login step is running.
    test::LogCapture log;
    std::unique_ptr<LoginState> state = Attempt();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->m_loginProgress, LOGIN_STEP_FAILED);
    EXPECT_EQ(state->m_error.GetCode(), CONNECTION_ERROR_EXCHANGE);
    EXPECT_TRUE(log.Contains("not found before the deadline"));
}

TEST_F(ServerConnectionLoginTest, CloseDuringAStepWaitsForItAndLeavesIdle) {
    // A search that would take hours stops as soon as the connection closes.
    server().Script({GameServer::Reply::ProofOfWork({0, 10, 32, 'x', 0})});
    // The second step is started without Step, which would wait for the result. The test needs it
    // still running when Close is called.
    std::unique_ptr<LoginState> state = Step(NewAttempt());
    ASSERT_TRUE(state);
    BuildPacket(*state, {1, 2, 3, 4}, "tester");
    connection.BeginAsyncConnectionWork(std::move(state));
    ASSERT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTING_BUSY);
    // Gives the writer time to send the packet, read the challenge and get into the search, so
    // that Close meets a step in full progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    connection.Close();
    // Read straight after Close, with no polling: the step must already be over when Close
    // returns, and the busy state with it.
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTING_IDLE);
    connection.EndAndJoin();
    EXPECT_TRUE(server().WaitForDisconnect());
}

TEST_F(ServerConnectionLoginTest, CloseInTheGameEndsTheSessionBehindItsMessages) {
    server().Script({GameServer::Reply::LoggedIn(ServerProt::VARCLAN_DISABLE, {})});
    std::unique_ptr<LoginState> state = Attempt();
    ASSERT_TRUE(state);
    ASSERT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
    // Sent before the close, so its place in the queue is ahead of the end report.
    server().SendServerMessage(ServerProt::MESSAGE_FRIENDCHANNEL, {1, 2, 3});
    // The close comes once the reader has taken the message in.
    ASSERT_TRUE(test::WaitFor([&] { return connection.GetBytesReceived() == 3; }));
    // The close adds its report behind the queued message, and the state stays CONNECTED until
    // that report is taken. The loop below therefore gets one message first and the end after it.
    connection.Close();
    shared::ServerMessage message;
    int received = 0;
    for (int i = 0; i < 2000 && connection.GetConnectionState() == ServerConnection::CONNECTED; ++i) {
        if (connection.GetNextServerMessage(message))
            ++received;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(received, 1);
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
    // Messages are dropped once the session has ended.
    connection.SendClientMessage(
        shared::ClientMessage::MakeClientMessage(ClientProt::NO_TIMEOUT, connection.GetOutgoingEncryption()));
    // By the time the server has seen the stream end, anything sent would have reached it, which
    // makes the empty list below conclusive.
    EXPECT_TRUE(server().WaitForDisconnect());
    EXPECT_TRUE(server().ClientMessages().empty());
}

// A client message of the two-byte-length type with `size` payload bytes.
shared::ClientMessage BigMessage(ServerConnection& on, uint32_t size) {
    shared::ClientMessage m = shared::ClientMessage::MakeClientMessage(ClientProt::UNNAMED_22, on.GetOutgoingEncryption());
    // Two bytes held for the length, filled in once the payload is written.
    m.p.p2(0);
    for (uint32_t i = 0; i < size; ++i) m.p.p1(int(i));
    // Type byte and length field are left out: 20000 payload bytes end at position 20003 and store
    // 20000. The field has 16 bits, so size must not exceed 65535.
    m.p.pSize2(static_cast<uint16_t>(m.p.GetPos() - 3));
    return m;
}

// Takes server messages until the session has ended; how many were taken.
int DrainUntilDisconnected(ServerConnection& connection) {
    shared::ServerMessage message;
    int taken = 0;
    // The limit keeps a session that never ends from hanging the test. The function then returns
    // with the connection still CONNECTED, so callers check the state afterwards.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (connection.GetConnectionState() == ServerConnection::CONNECTED && std::chrono::steady_clock::now() < until) {
        // The call that meets the end report returns false and is not counted; the state it
        // changes then stops the loop.
        if (connection.GetNextServerMessage(message)) {
            ++taken;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return taken;
}

TEST_F(ServerConnectionLoginTest, AServerThatStopsReadingEndsTheSessionAtTheSendTimeOut) {
    constexpr int TIME_OUT_MS = 300;
    // Shortened before the login so that the test need not sit through the full default time-out.
    connection.SetSendTimeOut(TIME_OUT_MS);
    server().Script({GameServer::Reply::LoggedIn(7, {})});
    ASSERT_TRUE(Attempt());
    ASSERT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
    server().SetReading(false);
    test::LogCapture log;
    // Keeps about a megabyte unsent (below the queue's bound) until the
    // socket's buffers are full and a send waits past its time-out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The drop reason is null while the session runs and is set as soon as a thread gives up on
    // it, before the logic side has taken the end. That is why the loop watches it and not the
    // connection state.
    while (connection.GetDropReason() == nullptr && std::chrono::steady_clock::now() < until) {
        if (connection.GetUnsentBytes() < 1000000) {
            connection.SendClientMessage(BigMessage(connection, 20000));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_NE(connection.GetDropReason(), nullptr);
    EXPECT_STREQ(connection.GetDropReason(), ServerConnection::END_SEND_TIME_OUT);
    EXPECT_TRUE(log.Contains("Sending to the server timed out: closing the connection"));
    const auto start = std::chrono::steady_clock::now();
    connection.Close();
    // The blocked send has already failed, so Close has nothing left to wait for and must return
    // in less than one more time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(TIME_OUT_MS));
    // The drop alone leaves the state at CONNECTED; taking messages up to the end report is what
    // turns it to DISCONNECTED.
    DrainUntilDisconnected(connection);
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
}

TEST_F(ServerConnectionLoginTest, CloseReturnsWhileASendIsBlockedAndTheOutgoingQueueIsBounded) {
    server().Script({GameServer::Reply::LoggedIn(7, {})});
    ASSERT_TRUE(Attempt());
    ASSERT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
    server().SetReading(false);
    test::LogCapture log;
    // 40 MB at once: more than the socket buffers take, so the writer blocks
    // in a send (the time-out is the full 15 s) and the rest waits queued.
    for (int i = 0; i < 2000 && connection.GetDropReason() == nullptr; ++i) {
        connection.SendClientMessage(BigMessage(connection, 20000));
    }
    ASSERT_NE(connection.GetDropReason(), nullptr);
    EXPECT_STREQ(connection.GetDropReason(), ServerConnection::END_QUEUE_BOUND);
    EXPECT_TRUE(log.Contains("Client messages past the queue's bound"));
    // The message that would have passed the bound is refused and not queued, so the total never
    // goes above it.
    EXPECT_LE(connection.GetUnsentBytes(), ServerConnection::MAX_QUEUED_CLIENT_BYTES);
    const auto start = std::chrono::steady_clock::now();
    connection.Close();
    DrainUntilDisconnected(connection);
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
    // Close and the drain together take less than one send time-out, which shows that the blocked
    // send was cut short and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ServerConnection::SEND_TIME_OUT_MS));
}

// The resident memory of this process, in bytes.
int64_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    // The file exists on Linux only; elsewhere the result is -1.
    if (f == nullptr) return -1;
    char line[256];
    int64_t kb = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // sscanf returns 0 for a line that does not begin with VmRSS, so the loop reads on. The
        // cast is there because %lld needs a long long, which int64_t need not be.
        if (std::sscanf(line, "VmRSS: %lld kB", reinterpret_cast<long long*>(&kb)) == 1) break;
    }
    std::fclose(f);
    // The kernel gives the figure in units of 1024 bytes: 2000 kB becomes 2048000. With no VmRSS
    // line the result is -1024.
    return kb * 1024;
}

TEST_F(ServerConnectionLoginTest, AServerFloodingOneByteMessagesIsDroppedAtTheIncomingBound) {
    server().Script({GameServer::Reply::LoggedIn(7, {})});
    ASSERT_TRUE(Attempt());
    ASSERT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
    test::LogCapture log;
    // Measured after the login, so that the comparison below covers the queued messages and not
    // the cost of setting up.
    const int64_t before = ResidentBytes();
    // The game loop takes nothing meanwhile.
    server().Flood(4000000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop only sleeps and takes no message, as any take would make room and put off the
    // bound.
    while (connection.GetDropReason() == nullptr && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(connection.GetDropReason(), nullptr);
    EXPECT_STREQ(connection.GetDropReason(), ServerConnection::END_QUEUE_BOUND);
    EXPECT_TRUE(log.Contains("Server messages past the queue's bound"));
    // Beyond the queue's own limit in bytes, 50 MiB are allowed for bookkeeping per message and
    // for the test server, which lives in the same process.
    EXPECT_LT(ResidentBytes() - before, ServerConnection::MAX_QUEUED_SERVER_BYTES + 50 * 1024 * 1024);
    // What was queued before the bound is still taken, then the end.
    EXPECT_EQ(DrainUntilDisconnected(connection), int(ServerConnection::MAX_QUEUED_MESSAGES));
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
    // Checked after the drain because the line is written when the end report is taken, not when
    // the bound is hit.
    EXPECT_EQ(log.Count("The game connection ended: queue bound"), 1u);
}

// However a session ends, the client says why in one INFO line when the
// logic thread takes the end: the server closing the stream, a server gone
// silent past the receive time-out (also in the middle of a frame), a type
// out of range, the client's own close. (The send time-out and the queue
// bounds are above.)
TEST_F(ServerConnectionLoginTest, EverySessionEndSaysWhyOnce) {
    struct Case {
        const char* name;
        // What brings the session to its end. An empty function leaves the server silent, so the
        // receive time-out has to do it.
        std::function<void(GameServer&, ServerConnection&)> end;
        const char* reason;
    };
    const Case cases[] = {
        {"dropped", [](GameServer& s, ServerConnection&) { s.DropConnection(); }, ServerConnection::END_CLOSED_BY_SERVER},
        {"silent", [](GameServer&, ServerConnection&) {}, ServerConnection::END_RECEIVE_TIME_OUT},
        // Three bytes of a six-byte message, then nothing.
        {"half a frame", [](GameServer& s, ServerConnection&) { s.SendServerMessage(ServerProt::IF_SETANIM, {1, 2, 3}); },
         ServerConnection::END_RECEIVE_TIME_OUT},
        {"two-byte type", [](GameServer& s, ServerConnection&) { s.SendServerMessage(0x8000 | 5, {}); },
         ServerConnection::END_BAD_TYPE},
        {"closed", [](GameServer&, ServerConnection& c) { c.Close(); }, ServerConnection::END_CLOSED_BY_CLIENT},
    };
    // Set once and in force for all five logins. It also means that the cases which end by other
    // means must do so within 300 ms, or they would report the time-out instead.
    connection.SetReceiveTimeOut(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().Script({GameServer::Reply::LoggedIn(7, {})});
        // The same connection logs in again after each end, so this also covers a new session
        // starting on one that was disconnected.
        ASSERT_TRUE(Attempt());
        ASSERT_EQ(connection.GetConnectionState(), ServerConnection::CONNECTED);
        // A new login has to clear the reason the previous case left, otherwise the old one would
        // be reported again.
        EXPECT_EQ(connection.GetDropReason(), nullptr);
        // A new capture per case starts the counts below at zero.
        test::LogCapture log;
        c.end(server(), connection);
        DrainUntilDisconnected(connection);
        ASSERT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
        ASSERT_NE(connection.GetDropReason(), nullptr);
        EXPECT_STREQ(connection.GetDropReason(), c.reason);
        // Both counts are needed: this one rules out a second line with some other reason, the
        // next one that the single line names the wrong reason.
        EXPECT_EQ(log.Count("The game connection ended: "), 1u);
        EXPECT_EQ(log.Count(std::string("The game connection ended: ") + c.reason), 1u);
        ASSERT_TRUE(server().WaitForDisconnect());
    }
}

// The packet's fields, with a checksum per archive that names the archive.
LoginPacketFields PacketFields() {
    LoginPacketFields fields;
    fields.loginName = "Tester";
    fields.resizable = true;
    fields.canvasWidth = 765;
    fields.canvasHeight = 503;
    // The field goes out as 24 bytes with no length before it, the same number that ReadTail
    // takes.
    fields.deviceIdentifier = Bytes(24, 0xAB);
    fields.configText = "cfg";
    fields.configNumber = 77;
    fields.serverMajorVersion = 216;
    fields.deepLinks = {3};
    fields.platformStats = {9, 9, 9};
    for (int32_t a = 0; a < LoginPacketFields::ARCHIVE_COUNT; ++a)
        fields.archiveCrcs[size_t(a)] = 0x01020300u + uint32_t(a);
    // One byte in place of real credentials. Where 0xFF turns up in the opened block shows where
    // the credentials were put.
    fields.packCredentials = [](core::SuperPacket& block) { block.p1(0xFF); };
    return fields;
}

// Takes over the fixture's server and steps but uses the real BuildLoginPacket, whose result is
// judged by what the server could open and read.
class LoginPacketTest : public ServerConnectionLoginTest {
protected:
    // Connects, builds the packet from the fields and sends it; the server's
    // record of it.
    GameServer::Login SendPacket(const LoginPacketFields& fields, int32_t expectedStep = LOGIN_STEP_LOGGED_IN) {
        ServerConnection one;
        // Without this, a test that calls SendPacket in a loop could have its wait satisfied by
        // the login of an earlier pass.
        server().ClearRecords();
        server().Script({GameServer::Reply::LoggedIn(ServerProt::VARCLAN_DISABLE, {})});
        std::unique_ptr<LoginState> state = Step(one, NewAttempt());
        EXPECT_TRUE(state);
        if (!state) return {};
        EXPECT_TRUE(BuildLoginPacket(fields, {5, 6, 7, 8}, *state));
        EXPECT_EQ(state->m_seeds, (std::array<int, 4>{5, 6, 7, 8}));
        state = Step(one, std::move(state));
        EXPECT_TRUE(state);
        if (state) {
            EXPECT_EQ(state->m_loginProgress, expectedStep);
        }
        EXPECT_TRUE(server().WaitForLogins(1));
        const std::vector<GameServer::Login> logins = server().Logins();
        // An empty record stands for a login that never arrived. Its rsaOpened is what callers
        // assert first, before they index into the byte fields.
        return logins.empty() ? GameServer::Login{} : logins.back();
    }

    // The tail from the name on, as the server reads it.
    struct Tail {
        std::string name;
        uint8_t windowMode = 0;
        uint16_t width = 0, height = 0;
        Bytes device;
        std::string configText;
        uint32_t configNumber = 0;
        // -1 means that no count was read, which is different from a count of 0 that was sent.
        int deepLinkCount = -1;
        Bytes rest;  // from the platform statistics on
    };
    // Reads the fields in the order they are written. Nothing in the tail says whether the deep
    // links are present, so the caller must say so; a wrong answer shifts the rest by the count
    // byte.
    static Tail ReadTail(const Bytes& tail, bool withDeepLinks) {
        BucketPacket p(tail);
        Tail t;
        p.gStringCP1252ToUTF8(t.name, false);
        t.windowMode = p.g1();
        t.width = p.g2();
        t.height = p.g2();
        t.device.assign(p.GetDataPtr() + p.GetPos(), p.GetDataPtr() + p.GetPos() + 24);
        p.Skip(24);
        p.gStringCP1252ToUTF8(t.configText, false);
        t.configNumber = p.g4();
        if (withDeepLinks) {
            t.deepLinkCount = p.g1();
            // The links are four bytes each and are passed over: one link moves the position on by
            // 4.
            p.Skip(4 * uint64_t(t.deepLinkCount));
        }
        t.rest.assign(p.GetDataPtr() + p.GetPos(), p.GetDataPtr() + p.GetSize());
        return t;
    }
};

TEST_F(LoginPacketTest, TheServerOpensTheHeaderBlockAndTail) {
    server().SetNonce(0x0A0B0C0D0E0F1011ll);
    const GameServer::Login login = SendPacket(PacketFields());
    ASSERT_TRUE(login.rsaOpened);
    EXPECT_EQ(login.type, shared::LoginPhaseProt::LOGIN);
    EXPECT_EQ(login.length, login.body.size());
    ASSERT_GE(login.body.size(), 9u);
    // Four bytes of version, 216 being 0xD8, then four bytes holding 1 and a single 5: the same
    // header that BuildPacket writes by hand.
    EXPECT_EQ(Bytes(login.body.begin(), login.body.begin() + 9), (Bytes{0, 0, 0, 0xD8, 0, 0, 0, 1, 5}));
    EXPECT_EQ(login.rsaPlain[0], 1);
    EXPECT_EQ(login.seeds, (std::array<int, 4>{5, 6, 7, 8}));
    // One byte of mode and four of code, all zero here, with the 0xFF of packCredentials behind
    // them.
    EXPECT_EQ(login.nonce, 0x0A0B0C0D0E0F1011ll);
    // Authenticator mode 2 with no code, then the credential.
    EXPECT_EQ(login.rsaRest, (Bytes{2, 0, 0, 0, 0, 0xFF}));

    const Tail tail = ReadTail(login.tail, true);
    EXPECT_EQ(tail.name, "Tester");
    // The mode follows from resizable being set in PacketFields.
    EXPECT_EQ(tail.windowMode, 2);
    EXPECT_EQ(tail.width, 765);
    EXPECT_EQ(tail.height, 503);
    EXPECT_EQ(tail.device, Bytes(24, 0xAB));
    EXPECT_EQ(tail.configText, "cfg");
    EXPECT_EQ(tail.configNumber, 77u);
    EXPECT_EQ(tail.deepLinkCount, 1);
    // Statistics, client type, build check, then the checksums: archive 5
    // first, little-endian; archive 16 (the eleventh) as 0; archive 3 (the
    // sixth) in the last mixed order; archive 12 last, plain.
    ASSERT_GE(tail.rest.size(), 3u + 1 + 4 + 84);
    EXPECT_EQ(Bytes(tail.rest.begin(), tail.rest.begin() + 4), (Bytes{9, 9, 9, 5}));
    // The statistics take 3 bytes, the client type 1 and the build check 4, so the checksums start
    // at offset 8. Their 84 bytes are 21 values of four bytes.
    const Bytes crcs(tail.rest.begin() + 8, tail.rest.begin() + 8 + 84);
    EXPECT_EQ(Bytes(crcs.begin(), crcs.begin() + 4), (Bytes{5, 3, 2, 1}));
    EXPECT_EQ(Bytes(crcs.begin() + 40, crcs.begin() + 44), (Bytes{0, 0, 0, 0}));
    // The value is 0x01020303, sent with the bytes of each half swapped: 01 02 becomes 02 01.
    // Offset 20 is 5 × 4, the sixth value.
    EXPECT_EQ(Bytes(crcs.begin() + 20, crcs.begin() + 24), (Bytes{2, 1, 3, 3}));
    EXPECT_EQ(Bytes(crcs.begin() + 80, crcs.begin() + 84), (Bytes{1, 2, 3, 12}));
}

TEST_F(LoginPacketTest, AReconnectionEndsItsBlockWithThePreviousSeeds) {
    LoginPacketFields fields = PacketFields();
    fields.reconnect = true;
    fields.previousSeeds = {0x11, 0x22, 0x33, 0x44};
    const GameServer::Login login = SendPacket(fields);
    ASSERT_TRUE(login.rsaOpened);
    EXPECT_EQ(login.type, shared::LoginPhaseProt::RECONNECTION);
    // Only the four old seeds follow the nonce, most significant byte first. The authenticator
    // bytes and the credential's 0xFF are absent, so a reconnection is vouched for by the seeds.
    EXPECT_EQ(login.rsaRest, (Bytes{0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 0, 0, 0, 0x44}));
}

TEST_F(LoginPacketTest, AForcedFailureSendsTheNonceTheServerRefuses) {
    LoginPacketFields fields = PacketFields();
    fields.forcedLoginFailure = 5;
    // The server is scripted to accept the login, so the failed step comes from the nonce it finds
    // in the block.
    const GameServer::Login login = SendPacket(fields, LOGIN_STEP_FAILED);
    ASSERT_TRUE(login.rsaOpened);
    EXPECT_EQ(login.nonce, 0xBEEFCAFE);
}

TEST_F(LoginPacketTest, DeepLinksGoOnlyToServersAbove213) {
    // Either side of the limit: version 213 gets no count at all, shown as -1, and version 214
    // gets a count of 0. The list is emptied so that the count byte itself is what differs.
    for (const auto& [major, count] : {std::pair{213, -1}, {214, 0}}) {
        LoginPacketFields fields = PacketFields();
        fields.serverMajorVersion = major;
        fields.deepLinks.clear();
        const GameServer::Login login = SendPacket(fields);
        ASSERT_TRUE(login.rsaOpened) << major;
        const Tail tail = ReadTail(login.tail, count >= 0);
        EXPECT_EQ(tail.deepLinkCount, count) << major;
        ASSERT_GE(tail.rest.size(), 4u) << major;
        // Finding the statistics here confirms the position. If a count were sent to version 213,
        // the rest would begin with that 0 and not with 9.
        EXPECT_EQ(Bytes(tail.rest.begin(), tail.rest.begin() + 4), (Bytes{9, 9, 9, 5})) << major;
    }
}

TEST_F(LoginPacketTest, AuthenticationCodesOfANewLogin) {
    struct Case {
        const char* name;
        bool dob;
        int32_t mode;
        Bytes expected;  // the block after the nonce, then the credential
    };
    // A submitted date of birth goes before the mode: the row asks for mode 2 and sends 4 with the
    // date. A remembered code fills all four bytes, 999999 being 00 0F 42 3F. A typed one takes
    // three bytes and a closing zero, 123456 being 01 E2 40 00. Mode 4 without a date sends zeros.
    const Case cases[] = {
        {"date of birth", true, 2, {4, 0x01, 0x31, 0x2D, 0x00, 0xFF}},
        {"remembered code", false, 0, {0, 0, 0x0F, 0x42, 0x3F, 0xFF}},
        {"typed, remembered", false, 1, {1, 0x01, 0xE2, 0x40, 0, 0xFF}},
        {"typed", false, 3, {3, 0x01, 0xE2, 0x40, 0, 0xFF}},
        {"no code", false, 4, {4, 0, 0, 0, 0, 0xFF}},
    };
    for (const Case& c : cases) {
        LoginPacketFields fields = PacketFields();
        fields.dobSubmitted = c.dob;
        fields.dobValue = 0x01312D00;
        fields.authenticatorMode = c.mode;
        fields.rememberedPassCode = 999999;
        fields.typedPin = 123456;
        const GameServer::Login login = SendPacket(fields);
        ASSERT_TRUE(login.rsaOpened) << c.name;
        EXPECT_EQ(login.rsaRest, c.expected) << c.name;
    }
}

TEST(LoginPacket, ABlockTooLongForTheKeyIsNotBuilt) {
    LoginPacketFields fields;
    // The 200 bytes come on top of the seeds and nonce, which together are more than one block
    // under the login key can hold.
    fields.packCredentials = [](core::SuperPacket& block) {
        for (int i = 0; i < 200; ++i) block.p1('x');
    };
    LoginState state;
    test::LogCapture log;
    EXPECT_FALSE(BuildLoginPacket(fields, {1, 2, 3, 4}, state));
    // A refused build leaves no half-written message in the state that a later step could send.
    EXPECT_FALSE(state.m_loginMessage.p.IsValid());
    EXPECT_TRUE(log.Contains("does not fit the login key"));
}

TEST(ServerConnectionEnd, EndAndJoinWithoutAnyLoginReturns) {
    ServerConnection never;
    // Ending must not wait for work that was never begun, so a connection that goes unused can
    // still be shut down.
    never.EndAndJoin();
    EXPECT_EQ(never.GetConnectionState(), ServerConnection::DISCONNECTED);
}

}  // namespace
}  // namespace tvk::quellmark
