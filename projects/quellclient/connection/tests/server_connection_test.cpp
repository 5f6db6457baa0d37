// The game connection's queues: client messages in the order queued and
// dropped while not connected, server messages in arrival order across
// several takes, and the end report behind the messages before it.
#include "quellclient/connection/server_connection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using shared::ClientProt;
namespace {

// Two payload bytes whatever the type, so the byte counter rises by 2 for each message queued.
shared::ServerMessage Message(int32_t type) { return shared::ServerMessage(type, core::SuperPacket(uint64_t(2))); }

TEST(ServerConnectionTest, ClientMessagesAreDroppedUntilConnectedThenKeptInOrder) {
    ServerConnection connection;
    connection.SendClientMessage(
        shared::ClientMessage::MakeClientMessage(ClientProt::NO_TIMEOUT, connection.GetOutgoingEncryption()));
    EXPECT_TRUE(connection.TakeOutgoingMessages().empty());
    // Starts the session directly, with no socket or login, so the test itself can take the
    // outgoing messages in the writer's place.
    connection.BeginGameSession({5, 6, 7, 8});
    for (int type :
         {ClientProt::NO_TIMEOUT, ClientProt::MAP_BUILD_COMPLETE, ClientProt::IDLE_NOTICE, ClientProt::NO_TIMEOUT}) {
        connection.SendClientMessage(shared::ClientMessage::MakeClientMessage(type, connection.GetOutgoingEncryption()));
    }
    std::vector<int32_t> types;
    // The list starts with the first message sent after the session began; the one sent before it
    // was dropped and is not held back for later.
    for (shared::ClientMessage& m : connection.TakeOutgoingMessages()) types.push_back(m.GetType());
    EXPECT_EQ(types, (std::vector<int32_t>{ClientProt::NO_TIMEOUT, ClientProt::MAP_BUILD_COMPLETE,
                                           ClientProt::IDLE_NOTICE, ClientProt::NO_TIMEOUT}));
    // The four messages taken count one byte each. The dropped one adds nothing.
    EXPECT_EQ(connection.GetBytesSent(), 4);
}

TEST(ServerConnectionTest, ServerMessagesComeOutInArrivalOrderAndTheEndComesLast) {
    ServerConnection connection;
    connection.BeginGameSession({0, 0, 0, 0});
    // Two producers, as the reader and writer threads are.
    std::thread first([&] {
        for (int i = 0; i < 50; ++i) connection.QueueServerMessage(Message(i));
    });
    // Joined before this thread queues anything, so the arrival order is fixed: 0 to 49 from the
    // other thread, then 50 to 59 from this one.
    first.join();
    shared::ServerMessage out;
    std::vector<int32_t> types;
    // Ten messages are taken while 40 stay queued, so the next ten are added behind messages the
    // reading side has not reached yet.
    for (int i = 0; i < 10 && connection.GetNextServerMessage(out); ++i) types.push_back(out.type);
    for (int i = 50; i < 60; ++i) connection.QueueServerMessage(Message(i));
    connection.Close();
    connection.Close();  // one end report, however often it is closed
    while (connection.GetNextServerMessage(out)) types.push_back(out.type);
    ASSERT_EQ(types.size(), 60u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(types[size_t(i)], i);
    EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
    // Sixty messages of two bytes make 120; the end report adds nothing.
    EXPECT_EQ(connection.GetBytesReceived(), 120);
    // Once the end has been taken, further calls find nothing and do not bring up a second end
    // from the second Close.
    EXPECT_FALSE(connection.GetNextServerMessage(out));
}

TEST(ServerConnectionTest, KeepAliveCounterCountsAndResets) {
    ServerConnection connection;
    // Each call adds one tick, and nothing but the reset below sets the counter back.
    for (int i = 0; i < 51; ++i) connection.IncrementNoTimeOutTickCounter();
    EXPECT_EQ(connection.GetTicksSinceNoTimeOutPacket(), 51);
    connection.ResetNoTimeOutTickCounter();
    EXPECT_EQ(connection.GetTicksSinceNoTimeOutPacket(), 0);
}

}  // namespace
}  // namespace tvk::quellmark
