// The connection loop every server of the test world runs, and the asset
// server's answers to pipelined requests.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "cachegen/group_encoder.h"
#include "testworld/assets/asset_server.h"
#include "testworld/assets/loopback_listener.h"
#include "testworld/assets/socket_send.h"

namespace {

using namespace tvk::testworld;
using tvk::cachegen::Bytes;

// n bytes, or fewer when the peer closes or nothing comes for five seconds.
Bytes ReadBytes(int fd, size_t n) {
    Bytes out;
    while (out.size() < n) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        uint8_t buffer[4096];
        // Asks for no more than is still wanted, so that bytes beyond n stay in the socket for the
        // next read or for SeesEnd.
        const ssize_t r = ::recv(fd, buffer, std::min(sizeof(buffer), n - out.size()), 0);
        if (r <= 0) break;
        out.insert(out.end(), buffer, buffer + r);
    }
    return out;
}

// True when the peer closed: a read sees the end.
bool SeesEnd(int fd) {
    // Only a read of 0 bytes counts as the end. A byte still waiting gives false and is consumed,
    // so the caller reads all it expects first.
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return false;
    uint8_t byte;
    return ::recv(fd, &byte, 1, 0) == 0;
}

// The handler notes what it sees on the loop's thread while three clients connect in turn from the
// test's thread. It does not close its descriptor itself, so the end each client sees shows that
// the loop did.
TEST(ServeConnections, ServesOneConnectionAtATimeWithoutDelayAndClosesIt) {
    uint16_t port = 0;
    const int listener = ListenOnLoopback(0, port);
    ASSERT_GE(listener, 0);
    std::atomic<bool> stop{false};
    std::mutex closeLock;
    std::vector<int> noDelay;
    std::atomic<int> serving{0}, most{0};
    std::thread loop([&] {
        ServeConnections(
            listener, stop,
            [&](int fd) {
                const int now = ++serving;
                // Keeps the highest number of handlers inside at once; it stays 1 when no two
                // overlap.
                most = std::max(most.load(), now);
                int on = 0;
                socklen_t length = sizeof(on);
                ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length);
                // The vector needs no lock: only the loop's thread writes it, and the test reads
                // it after the join.
                noDelay.push_back(on);
                SendAllBytes(fd, "hi", 2);
                --serving;
            },
            &closeLock);
    });
    for (int i = 0; i < 3; ++i) {
        const int fd = ConnectToLoopback(port);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadBytes(fd, 2), (Bytes{'h', 'i'}));
        EXPECT_TRUE(SeesEnd(fd)) << "connection " << i << " was not closed after its serve";
        ::close(fd);
    }
    // The stop must come before the join, or the join would wait forever; the listener is closed
    // after it, so the loop never polls a closed descriptor.
    stop = true;
    loop.join();  // the loop sees the stop within its poll
    ::close(listener);
    EXPECT_EQ(noDelay, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(most.load(), 1);
}

// A long group is asked for ahead of a short one and then once more, so an answer out of its turn
// would change the bytes read.
TEST(AssetServer, AnswersPipelinedRequestsInOrder) {
    AssetServer server;
    const Bytes a = tvk::cachegen::EncodeContainer(tvk::cachegen::Compression::NONE, Bytes(1500, 0x11));
    const Bytes b = tvk::cachegen::EncodeContainer(tvk::cachegen::Compression::NONE, Bytes(20, 0x22));
    server.SetGroup(3, 7, a);
    server.SetGroup(3, 300, b);
    const int fd = ConnectToLoopback(server.Port());
    ASSERT_GE(fd, 0);
    // The handshake and four requests in one write; one group is unknown.
    const Bytes sent = {15, 0, 0, 0, 216, 1, 3, 0, 7, 0, 3, 1, 44, 0, 9, 0, 1, 1, 3, 0, 7};
    ASSERT_TRUE(SendAllBytes(fd, sent.data(), sent.size()));
    Bytes want = {0};
    // Four requests bring three responses: the unknown group gets none, and the request behind it
    // must still be answered.
    for (const Bytes& r : {AssetServer::EncodeResponse(3, 7, a), AssetServer::EncodeResponse(3, 300, b),
                           AssetServer::EncodeResponse(3, 7, a)}) {
        want.insert(want.end(), r.begin(), r.end());
    }
    // If bytes are missing, ReadBytes gives up and returns fewer, so the comparison fails instead
    // of hanging.
    EXPECT_EQ(ReadBytes(fd, want.size()), want);
    ASSERT_TRUE(server.WaitForRequests(4));
    using Request = AssetServer::Request;
    // The unknown group is listed too, in its place. Group 300 went out as the bytes 1 and 44,
    // high byte first: 1 * 256 + 44.
    EXPECT_EQ(server.Requests(), (std::vector<Request>{{1, 3, 7}, {0, 3, 300}, {0, 9, 1}, {1, 3, 7}}));
    ::close(fd);
}

}  // namespace
