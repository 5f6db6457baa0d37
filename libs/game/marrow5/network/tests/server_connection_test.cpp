/*
 * Exercises ServerConnection against the test world's game server over loopback, and on its own
 * where no server is needed. The fixture opens a connection and can run the greeting, one opening
 * byte answered by nine bytes, to prove that traffic flows both ways. The flush tests compare
 * queue length, unsent total and written count with the login the server received. The remaining
 * tests capture asserts and log lines, since refused calls and slow messages show up there.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "game/marrow5/network/server_connection.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using Message = shared_ptr<TcpConnectionMessageBase>;

constexpr uint8_t kOpeningByte = 14;  // what the test world's game server waits for first
constexpr uint8_t kLoginType = 16;

// A queued message: its bytes written at the packet's position, as a sender
// leaves it.
Message MakeMessage(const std::vector<uint8_t>& bytes) {
    // The capacity is exactly the number of bytes, and writing them leaves the position at the
    // end, where SendClientMessage reads the size.
    Message message = make_shared<TcpConnectionMessageBase>(bytes.size());
    for (uint8_t b : bytes) message->GetPacket().p1(b);
    return message;
}

// Steps by 7 modulo 256, so Pattern(3, 1) gives 1, 8, 15. Neighbouring bytes differ, and a
// different first value tells two blocks apart, so lost or swapped data shows up in a comparison.
std::vector<uint8_t> Pattern(size_t n, uint8_t first) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(first + i * 7);
    return bytes;
}

// A loopback port that nothing listens on.
uint16_t ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes bind pick a free one. getsockname then
    // reads it back, and since listen is never called, a connect to it is refused once the socket
    // is closed.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class ServerConnectionTest : public ::testing::Test {
protected:
    testworld::GameServer& server() { return m_world.Game(); }
    // A failed ASSERT in this helper returns from the helper only; the calling test carries on.
    void Open() {
        m_connection.OpenConnection("127.0.0.1", server().Port(), false);
        ASSERT_TRUE(m_connection.IsConnected());
    }
    // Sends the opening byte and takes the server's status and nonce.
    void ExpectGreeting(int64_t nonce) {
        m_connection.SendClientMessage(MakeMessage({kOpeningByte}), 0);
        ASSERT_TRUE(m_connection.FlushClientMessages());
        // The reply crosses a real socket, so it has to be polled for. Nine bytes are one status
        // byte and an eight-byte nonce.
        ASSERT_TRUE(test::WaitFor([&] { return m_connection.CheckBytesAvailable(9); }));
        Packet& reply = m_connection.ReadBytes(9);
        EXPECT_EQ(reply.GetPos(), 0u);
        EXPECT_EQ(reply.g1(), 0u);
        EXPECT_EQ(int64_t(reply.g8()), nonce);
    }

    // Declared before the connection, so the server is still there when the connection is
    // destroyed.
    testworld::World m_world{{}, nullptr};
    ServerConnection m_connection;
};

TEST_F(ServerConnectionTest, TalksToTheGameServerOverLoopback) {
    server().SetNonce(0x1122334455667788ll);
    Open();
    EXPECT_FALSE(m_connection.IsConnecting());
    ExpectGreeting(0x1122334455667788ll);
    // Only the opening byte was sent, and the nine reply bytes have all been consumed, so nothing
    // is left to read.
    EXPECT_EQ(m_connection.GetBytesWritten(), 1u);
    EXPECT_FALSE(m_connection.CheckBytesAvailable(1));
    EXPECT_EQ(server().Openings(), 1u);
}

TEST_F(ServerConnectionTest, ASecondOpenIsRefusedAndKeepsTheOpenStream) {
    const std::array<int, 4> seed = {1, 2, 3, 4};
    Open();
    m_connection.SetIsaacStreams(std::make_unique<Isaac>(seed), std::make_unique<Isaac>(seed));
    // Holding a reference allows the check below that the refused open kept this very stream
    // rather than an equal replacement.
    const shared_ptr<ClientStream> stream = m_connection.GetClientStream();
    {
        // Scoped so that only the refused open is captured; asserts from the rest of the test are
        // reported normally.
        test::AssertCapture capture;
        m_connection.OpenConnection("127.0.0.1", server().Port(), false);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "ServerConnection: Tried to open an already open connection");
    }
    EXPECT_EQ(m_connection.GetClientStream(), stream);
    EXPECT_NE(m_connection.GetIncomingIsaac(), nullptr);
    // The greeting succeeds only if the first stream still works after the refusal.
    ExpectGreeting(0x0123456789ABCDEFll);

    // Once closed it opens again, without the old login's streams.
    m_connection.CloseConnection();
    EXPECT_FALSE(m_connection.IsConnected());
    EXPECT_EQ(m_connection.GetBytesWritten(), 0u);
    // Waits until the server has seen the first connection end before opening the second.
    ASSERT_TRUE(server().WaitForDisconnect());
    Open();
    EXPECT_EQ(m_connection.GetIncomingIsaac(), nullptr);
    EXPECT_EQ(m_connection.GetOutgoingIsaac(), nullptr);
}

TEST_F(ServerConnectionTest, AFlushKeepsWhatTheStreamCannotTakeForTheNext) {
    Open();
    // A login packet of 12000 bytes in two messages after the opening byte:
    // the stream collects 10240 bytes at most between flushes.
    const std::vector<uint8_t> first = Pattern(6000, 1);
    const std::vector<uint8_t> second = Pattern(6000, 2);
    // The length is sent high byte first: 12000 is 0x2EE0, so 46 and then 224.
    std::vector<uint8_t> head = {kLoginType, uint8_t(12000 >> 8), uint8_t(12000 & 0xFF)};
    head.insert(head.end(), first.begin(), first.end());
    std::vector<MessageType> heard;
    m_connection.SetMessageCallback([&](MessageType type) { heard.push_back(type); });
    m_connection.SendClientMessage(MakeMessage({kOpeningByte}), 14);
    m_connection.SendClientMessage(MakeMessage(head), 16);
    m_connection.SendClientMessage(MakeMessage(second), 16);
    EXPECT_EQ(heard, (std::vector<MessageType>{14, 16, 16}));
    // One opening byte, 6003 bytes of header and first half, and 6000 bytes of second half make
    // 12004.
    EXPECT_EQ(m_connection.GetClientMessagesTotalData(), 12004);

    ASSERT_TRUE(m_connection.FlushClientMessages());
    // The first two messages take 6004 of the 10240 bytes and leave 4236, too few for the last
    // 6000. That message is not split, because it would fit an empty buffer.
    EXPECT_EQ(m_connection.GetQueuedMessageCount(), 1u);
    EXPECT_EQ(m_connection.GetClientMessagesTotalData(), 6000);
    EXPECT_EQ(m_connection.GetBytesWritten(), 6004u);

    // The first flush sent what it had collected, so there is now room for the whole remaining
    // message.
    ASSERT_TRUE(m_connection.FlushClientMessages());
    EXPECT_EQ(m_connection.GetQueuedMessageCount(), 0u);
    EXPECT_EQ(m_connection.GetClientMessagesTotalData(), 0);
    EXPECT_EQ(m_connection.GetBytesWritten(), 12004u);
    ASSERT_TRUE(server().WaitForLogins(1));
    std::vector<uint8_t> body = first;
    body.insert(body.end(), second.begin(), second.end());
    const testworld::GameServer::Login login = server().Logins()[0];
    EXPECT_EQ(login.type, kLoginType);
    // Equality with both halves in order shows that the delayed message neither overtook nor lost
    // anything.
    EXPECT_EQ(login.body, body);
}

TEST_F(ServerConnectionTest, AMessageLargerThanTheStreamsBufferGoesInPartsAndFreesTheQueue) {
    Open();
    // A login packet of 30000 bytes in one message: three times what the
    // stream collects between sends. It once never fitted and held back
    // every message queued after it.
    const std::vector<uint8_t> body = Pattern(30000, 3);
    // 30000 is 0x7530, so the length bytes are 117 and 48. With the type byte the message is 30003
    // bytes long.
    std::vector<uint8_t> login = {kLoginType, uint8_t(30000 >> 8), uint8_t(30000 & 0xFF)};
    login.insert(login.end(), body.begin(), body.end());
    m_connection.SendClientMessage(MakeMessage({kOpeningByte}), 14);
    m_connection.SendClientMessage(MakeMessage(login), 16);
    // One flush is enough here because each full buffer is sent before the next part is collected.
    ASSERT_TRUE(m_connection.FlushClientMessages());
    EXPECT_EQ(m_connection.GetQueuedMessageCount(), 0u);
    EXPECT_EQ(m_connection.GetClientMessagesTotalData(), 0);
    EXPECT_EQ(m_connection.GetBytesWritten(), 30004u);
    ASSERT_TRUE(server().WaitForLogins(1));
    EXPECT_EQ(server().Logins()[0].type, kLoginType);
    EXPECT_EQ(server().Logins()[0].body, body);
}

TEST_F(ServerConnectionTest, CloseWritesWhatIsQueuedFirst) {
    Open();
    m_connection.SendClientMessage(MakeMessage({kOpeningByte}), 14);
    // No flush is called by the test, so the opening byte can reach the server only through the
    // close.
    m_connection.CloseConnection();
    EXPECT_EQ(m_connection.GetQueuedMessageCount(), 0u);
    // The queue is empty too, yet the result is false because the missing stream is checked first.
    EXPECT_FALSE(m_connection.FlushClientMessages());
    ASSERT_TRUE(test::WaitFor([&] { return server().Openings() == 1; }));
}

TEST_F(ServerConnectionTest, ADroppedStreamIsNoLongerUsed) {
    Open();
    m_connection.DropConnection();
    EXPECT_FALSE(m_connection.IsConnected());
    EXPECT_EQ(m_connection.GetClientStream(), nullptr);
    // Queuing needs no stream; the message simply waits, and the flush below reports false.
    m_connection.SendClientMessage(MakeMessage({kOpeningByte}), 14);
    EXPECT_FALSE(m_connection.FlushClientMessages());
    EXPECT_FALSE(m_connection.CheckBytesAvailable(1));
    // A new connection may be opened in its place.
    Open();
}

TEST(ServerConnection, AnUnreachableServerIsLoggedAndClosed) {
    const uint16_t port = ClosedPort();
    // Created before the open so that both the opening line and the error line are captured.
    test::LogCapture log;
    ServerConnection connection;
    connection.OpenConnection("127.0.0.1", port, false);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.IsConnecting());
    EXPECT_EQ(connection.GetClientStream(), nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    EXPECT_TRUE(log.Contains("ServerConnection: Opening connection to: " + address));
    // Matched only up to the bracket, because the error text after it comes from the system.
    EXPECT_TRUE(log.Contains("Error connecting to " + address + " ("));
    EXPECT_FALSE(connection.FlushClientMessages());
}

TEST(ServerConnection, ReadingMoreThanIsThereIsAProgrammingError) {
    ServerConnection connection;
    test::AssertCapture capture;
    // With no stream the read yields 0 of 4 bytes. The assert fires, but the buffer is still
    // returned at position 0.
    Packet& buffer = connection.ReadBytes(4);
    EXPECT_EQ(buffer.GetPos(), 0u);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(),
              "ServerConnection: Read bytes read less than requested - make sure you check availability before "
              "reading");
}

TEST(ServerConnection, ASlowMessageIsLoggedOnceAtTheFiveHundredthCycle) {
    ServerConnection connection;
    test::LogCapture log;
    connection.SetCurrentPacketType(42);
    // The counter rises before it is compared, so 499 calls stay just below the limit and the next
    // one logs.
    for (int i = 0; i < 499; ++i) connection.PacketStillLoading();
    EXPECT_EQ(log.Count("Still loading packet"), 0u);
    connection.PacketStillLoading();
    EXPECT_EQ(log.Count("Still loading packet type 42 after 500 cycles!"), 1u);
    // The count goes on to 1100, but the warned flag keeps the log at one line.
    for (int i = 0; i < 600; ++i) connection.PacketStillLoading();
    EXPECT_EQ(log.Count("Still loading packet"), 1u);

    // Finishing moves 42 to the last type and clears both the count and the flag.
    connection.FinishPacket();
    EXPECT_EQ(connection.GetLastPacketType(), 42);
    EXPECT_EQ(connection.GetCurrentPacketType(), -1);
    EXPECT_EQ(connection.GetLoadingCycles(), 0u);
    // Finishing with no message under way keeps the last type.
    connection.FinishPacket();
    EXPECT_EQ(connection.GetLastPacketType(), 42);
    // The next message gets its own warning.
    connection.SetCurrentPacketType(7);
    for (int i = 0; i < 500; ++i) connection.PacketStillLoading();
    EXPECT_EQ(log.Count("Still loading packet type 7 after 500 cycles!"), 1u);
}

TEST(ServerConnection, QueuedMessagesAreRewoundToBeWrittenWhole) {
    ServerConnection connection;
    // The test keeps its own reference, so it can inspect the message after queuing it.
    const Message message = MakeMessage({1, 2, 3});
    connection.SendClientMessage(message, 5);
    EXPECT_EQ(message->GetEndPosition(), 3);
    EXPECT_EQ(message->GetPacket().GetPos(), 0u);
    EXPECT_EQ(connection.GetClientMessagesTotalData(), 3);
    EXPECT_FALSE(connection.FlushClientMessages());  // no stream
    // A flush without a stream must leave the message queued rather than drop it.
    EXPECT_EQ(connection.GetQueuedMessageCount(), 1u);
    EXPECT_TRUE(ServerConnection::NullConnection.expired());
}

}  // namespace
}  // namespace tvk::game
