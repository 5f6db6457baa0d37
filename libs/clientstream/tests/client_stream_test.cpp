/*
 * Drives ClientStream over real loopback connections, with a listener in the same process as its
 * peer. The usual path is to connect a stream, accept the server end, move bytes there with plain
 * socket calls and compare both sides. Delivery takes time even on loopback, so tests poll with
 * WaitFor until the bytes or the closed state have arrived. The pinger and the profiling counters
 * belong to the whole process, so counters are compared as differences, and checks that no pinger
 * exists need all other streams to be gone.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bytepacking/packet.h"
#include "clientstream/client_stream.h"
#include "hal/ping/ping.h"
#include "log_capture.h"
#include "tcp_test_listener.h"
#include "wait_for.h"

namespace tvk {
namespace {

using namespace std::chrono_literals;

using test::WaitFor;

// Finds the port the kernel chose for a socket bound to port 0, in host byte order.
uint16_t LocalPort(int fd) {
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

using Peer = test::TcpTestListener;

// Expects one send to take everything, which suits the small payloads used here. MSG_NOSIGNAL
// turns a broken connection into an error instead of a SIGPIPE that would end the test process. A
// failed ASSERT leaves only this helper, not the calling test.
void Send(int fd, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Whatever has arrived within `wait`, up to max bytes.
std::vector<uint8_t> ReceiveReady(int fd, size_t max, int waitMS = 0) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    while (bytes.size() < max) {
        pollfd entry = {fd, POLLIN, 0};
        // The wait starts anew for each chunk, so it limits the silence between chunks and not the
        // whole call. Reaching max ends the loop without a further wait.
        if (poll(&entry, 1, waitMS) <= 0) {
            break;
        }
        const ssize_t got = recv(fd, chunk, std::min(sizeof(chunk), max - bytes.size()), 0);
        // An orderly end (0) and an error (negative) both stop here, and the caller gets what came
        // before.
        if (got <= 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

// The i * 7 term alone repeats every 256 bytes; i / 251 shifts it, so a lost or repeated block
// shows. With seed 0, byte 0 is 0 while byte 256 is 1792 + 1, which is 1 as a uint8_t.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    }
    return bytes;
}

// A port on which nothing listens: bound once, then closed.
std::string RefusingAddress() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the initialiser, so the kernel picks a free one. It must be read
    // before the close, after which the descriptor no longer names the socket.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const uint16_t port = LocalPort(fd);
    close(fd);
    return "127.0.0.1:" + std::to_string(port);
}

TEST(ClientStream, RefusedConnectionIsClosedWithTheErrorAndTakesNothing) {
    for (const bool buffered : {true, false}) {
        ClientStream stream(RefusingAddress().c_str(), 100, 100, -1, -1, buffered);
        EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CLOSED);
        EXPECT_TRUE(stream.GetError().IsError());
        // The constructor calls Close after the failed connect, and the error code must survive
        // that.
        EXPECT_EQ(stream.GetError().GetCode(), ECONNREFUSED);
        const uint8_t bytes[4] = {1, 2, 3, 4};
        EXPECT_EQ(stream.Write(bytes, sizeof(bytes)), 0u);
        // Has nothing to do: no bytes were accepted and the socket is not open, so it must neither
        // send nor ping.
        stream.Flush();
        uint8_t out[4];
        EXPECT_EQ(stream.Read(out, sizeof(out)), 0u);
        EXPECT_EQ(stream.GetAvailable(), 0u);
        EXPECT_EQ(stream.GetPing(), -1);
        EXPECT_FALSE(ClientStream::GetConnectionPing());  // no server, nothing to ping
    }
}

// The output buffer holds 16 bytes, so 10 fit and a further 7 do not until a Flush has made room.
TEST(ClientStream, BufferedWritesAreTakenWholeOrRefusedUntilFlushed) {
    Peer peer;
    ClientStream stream(peer.Address().c_str(), 64, 16, -1, -1, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    const int server = peer.Accept();
    const std::vector<uint8_t> ten = Pattern(10, 1);
    const std::vector<uint8_t> seven = Pattern(7, 50);

    EXPECT_EQ(stream.Write(ten.data(), ten.size()), 10u);
    EXPECT_EQ(stream.Write(seven.data(), seven.size()), 0u);  // 6 free: refused whole, stream stays open
    EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    EXPECT_TRUE(ReceiveReady(server, 100, 20).empty());  // nothing goes out before Flush

    stream.Flush();
    // Returns as soon as 10 bytes are in; the second is only the limit for a slow delivery.
    EXPECT_EQ(ReceiveReady(server, 10, 1000), ten);
    EXPECT_EQ(stream.Write(seven.data(), seven.size()), 7u);
    stream.Flush();
    EXPECT_EQ(ReceiveReady(server, 7, 1000), seven);
    EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
}

TEST(ClientStream, UnbufferedWritesGoOutAtOnce) {
    Peer peer;
    // The output capacity of 0 shows that unbuffered writes do not depend on it.
    ClientStream stream(peer.Address().c_str(), 64, 0, -1, -1, false);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    const int server = peer.Accept();
    const std::vector<uint8_t> bytes = Pattern(40, 3);
    EXPECT_EQ(stream.Write(bytes.data(), bytes.size()), 40u);
    EXPECT_EQ(ReceiveReady(server, 40, 1000), bytes);
}

TEST(ClientStream, WritingToAResetConnectionClosesTheStreamWithOneLine) {
    // The two modes fail in different calls, Write or Flush, and each logs its own text.
    struct Case {
        bool buffered;
        const char* line;
    };
    const Case CASES[] = {{false, "Error writing to ClientStream: "}, {true, "Error flushing ClientStream: "}};
    for (const Case& c : CASES) {
        test::LogCapture log;
        Peer peer;
        ClientStream stream(peer.Address().c_str(), 64, 64, -1, -1, c.buffered);
        ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
        const int server = peer.Accept();
        // Close with a reset rather than an orderly end.
        const linger abort = {1, 0};
        setsockopt(server, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        shutdown(server, SHUT_RDWR);
        const uint8_t byte = 9;
        // Repeated because the kernel may still accept bytes after the peer has gone; the failure
        // shows only on a later send. In the unbuffered case Write does the sending and Flush
        // finds nothing collected.
        EXPECT_TRUE(WaitFor([&] {
            stream.Write(&byte, 1);
            stream.Flush();
            return stream.GetConnectionStatus() == ClientStream::STATUS_CLOSED;
        })) << c.line;
        // Once closed, neither Write nor Flush reaches the socket, so further rounds add no second
        // line.
        EXPECT_EQ(log.Count(c.line), 1u);
        EXPECT_TRUE(stream.GetError().IsError());
        EXPECT_EQ(stream.Write(&byte, 1), 0u);
    }
}

// Reading services the socket only when the ring is short of the request or
// more than a tenth of it is free.
TEST(ClientStream, ReadTopsUpTheRingOnlyWhenNeeded) {
    struct Case {
        size_t held;
        bool services;
    };
    // The ring holds 100. With 30 held, 70 are free and 700 > 100, so Read services; with 95 held,
    // 50 > 100 is false and the 10 asked for are there, so it does not.
    const Case CASES[] = {{30, true}, {95, false}};
    for (const Case& c : CASES) {
        Peer peer;
        ClientStream stream(peer.Address().c_str(), 100, 16, -1, -1, true);
        ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
        const int server = peer.Accept();
        // One byte extra: the Read of 1 below pulls everything into the ring and takes that byte,
        // which leaves exactly the number held that the case needs.
        Send(server, Pattern(c.held + 1));
        ASSERT_TRUE(WaitFor([&] { return stream.GetAvailable() == c.held + 1; }));
        uint8_t out[100];
        ASSERT_EQ(stream.Read(out, 1), 1u);
        ASSERT_EQ(stream.GetInBufferSize(), c.held);

        Send(server, Pattern(5, 200));
        // The sum counts ring and socket together, so this waits for the new 5 bytes without
        // moving them into the ring.
        ASSERT_TRUE(WaitFor([&] { return stream.GetAvailable() == c.held + 5; }));
        ASSERT_EQ(stream.Read(out, 10), 10u);
        // With 30 held, 30 + 5 - 10 leaves 25 in the ring. With 95 held, 85 are left there and the
        // new 5 stay on the socket.
        EXPECT_EQ(stream.GetInBufferSize(), c.services ? c.held + 5 - 10 : c.held - 10) << c.held << " held";
        // The total does not depend on where the bytes are: for 95 held it is 85 in the ring plus
        // 5 on the socket, 90.
        EXPECT_EQ(stream.GetAvailable(), c.held + 5 - 10);
        // Byte 0 went to the first Read, so these ten start at index 1.
        const std::vector<uint8_t> first = Pattern(c.held + 1);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 10), std::vector<uint8_t>(first.begin() + 1, first.begin() + 11));
    }
}

// A ring that is full while the socket holds more must wait, not close.
TEST(ClientStream, ReadLargerThanTheRingDrainsTheSocketInTurns) {
    Peer peer;
    ClientStream stream(peer.Address().c_str(), 10, 16, -1, -1, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    const int server = peer.Accept();
    const std::vector<uint8_t> sent = Pattern(25, 11);
    Send(server, sent);
    ASSERT_TRUE(WaitFor([&] { return stream.GetAvailable() == 25; }));
    uint8_t out[32];
    // Asks for nothing, but an empty ring has more than a tenth free, so Read still services the
    // socket.
    EXPECT_EQ(stream.Read(out, 0), 0u);  // fills the ring
    EXPECT_EQ(stream.GetInBufferSize(), 10u);
    std::vector<uint8_t> received;
    // Three rounds suffice: 10 from the full ring, then 10, then the last 5. The limit of 10 ends
    // the loop if bytes go missing.
    for (int i = 0; i < 10 && received.size() < sent.size(); ++i) {
        // In the first round the ring is short of the 20 asked for yet has no room. Service must
        // then return without a read, as a read of 0 bytes would close the stream.
        const size_t got = stream.Read(out, 20);
        EXPECT_LE(got, 10u);
        received.insert(received.end(), out, out + got);
        EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    }
    EXPECT_EQ(received, sent);
}

TEST(ClientStream, DropKeepsReceivedBytesAndCloseDiscardsThem) {
    for (const bool drop : {true, false}) {
        Peer peer;
        ClientStream stream(peer.Address().c_str(), 64, 16, -1, -1, true);
        ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
        const int server = peer.Accept();
        const std::vector<uint8_t> sent = Pattern(20, 5);
        Send(server, sent);
        ASSERT_TRUE(WaitFor([&] { return stream.GetAvailable() == 20; }));
        uint8_t out[64];
        // This Read brings all 20 bytes into the ring and leaves 15 there, so what follows depends
        // on the ring and not on the socket.
        ASSERT_EQ(stream.Read(out, 5), 5u);
        const uint8_t byte = 1;
        ASSERT_EQ(stream.Write(&byte, 1), 1u);

        drop ? stream.Drop() : stream.Close();
        EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CLOSED);
        // The output buffer has room for 15 more bytes, so it is the closed status that refuses
        // this one.
        EXPECT_EQ(stream.Write(&byte, 1), 0u);
        if (drop) {
            EXPECT_EQ(stream.GetAvailable(), 15u);
            ASSERT_EQ(stream.Read(out, 64), 15u);
            EXPECT_EQ(std::vector<uint8_t>(out, out + 15), std::vector<uint8_t>(sent.begin() + 5, sent.end()));
        }
        // After a drop the ring has just been drained, and after a close it was emptied, so both
        // cases end alike.
        EXPECT_EQ(stream.Read(out, 64), 0u);
        EXPECT_EQ(stream.GetAvailable(), 0u);
    }
}

TEST(ClientStream, PacketsAreWrittenWholeAndReadAtTheirPosition) {
    Peer peer;
    ClientStream stream(peer.Address().c_str(), 64, 64, -1, -1, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    const int server = peer.Accept();

    const std::vector<uint8_t> payload = Pattern(6, 40);
    Packet out(payload.data(), payload.size());
    EXPECT_EQ(stream.Write(out), 6u);
    stream.Flush();
    EXPECT_EQ(ReceiveReady(server, 6, 1000), payload);

    const std::vector<uint8_t> sent = Pattern(10, 90);
    Send(server, sent);
    ASSERT_TRUE(WaitFor([&] { return stream.GetAvailable() == 10; }));
    // A position of 2 in 8 bytes leaves space for 6, so the request for 10 is cut to 6 before it
    // reaches the ring.
    Packet in(8);
    in.SetPos(2);
    EXPECT_EQ(stream.Read(in, 10), 6u);  // only the packet's free space
    EXPECT_EQ(in.GetPos(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(in.GetDataPtr() + 2, in.GetDataPtr() + 8),
              std::vector<uint8_t>(sent.begin(), sent.begin() + 6));
    // The ring took all 10 bytes from the socket; the 4 the packet had no room for wait for the
    // next Read.
    EXPECT_EQ(stream.GetInBufferSize(), 4u);
}

// Finds this process's descriptor of the client end of a loopback connection.
int FindClientDescriptor(uint16_t clientPort, uint16_t serverPort) {
    // The stream does not expose its descriptor, so this tries each number in turn; those that are
    // not open IPv4 sockets are skipped.
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local = {};
        sockaddr_in remote = {};
        socklen_t length = sizeof(local);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) {
            continue;
        }
        // Set again because getsockname wrote the actual length into it.
        length = sizeof(remote);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &length) != 0) {
            continue;
        }
        // Both ends of the connection are in this process with the same two ports, the other way
        // round. Matching the local port to the client's picks the stream's end.
        if (ntohs(local.sin_port) == clientPort && ntohs(remote.sin_port) == serverPort) {
            return fd;
        }
    }
    return -1;
}

// A send that cannot finish (the peer does not read, the socket buffers are
// small, and a send time-out cuts the send short) must keep the rest of the
// buffer for the next Flush, in order.
TEST(ClientStream, FlushKeepsTheBytesAShortSendLeft) {
    // Small buffers on both sides hold far less than the 64 KiB sent, so the first send cannot
    // finish while nobody reads.
    Peer peer({.receiveBuffer = 4096});
    const size_t TOTAL = 64 * 1024;
    ClientStream stream(peer.Address().c_str(), 64, static_cast<int>(TOTAL), -1, 4096, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    uint16_t clientPort = 0;
    const int server = peer.Accept(&clientPort);
    const int client = FindClientDescriptor(clientPort, peer.Port());
    ASSERT_GE(client, 0);
    // 50 ms, in place of the stream's default of 10 seconds, so that the short send comes quickly.
    const timeval sendTimeout = {0, 50 * 1000};
    ASSERT_EQ(setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout)), 0);

    const std::vector<uint8_t> sent = Pattern(TOTAL, 17);
    ASSERT_EQ(stream.Write(sent.data(), sent.size()), TOTAL);
    uint32_t writtenBefore = 0;
    // The counter is shared by all streams, so only the difference across the Flush tells what
    // this send moved.
    ClientStream::GetProfiling(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &writtenBefore);
    stream.Flush();
    uint32_t writtenAfter = 0;
    ClientStream::GetProfiling(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &writtenAfter);
    // Both bounds matter: with nothing sent the Flush would have closed the stream, and with all
    // sent there would be no rest to keep.
    ASSERT_GT(writtenAfter - writtenBefore, 0u);
    ASSERT_LT(writtenAfter - writtenBefore, TOTAL) << "the first send was not cut short";
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    // The kept bytes still take their room in the buffer.
    const size_t firstSend = writtenAfter - writtenBefore;
    // Exactly firstSend bytes are free now. If 20000 had gone out, 45536 would still be held and a
    // write of 20001 must be refused.
    EXPECT_EQ(stream.Write(sent.data(), firstSend + 1), 0u);

    std::vector<uint8_t> received;
    for (int round = 0; round < 200 && received.size() < TOTAL; ++round) {
        // Reading comes before the next Flush to make room in the socket buffers; a Flush that
        // moved no byte before its time-out would close the stream.
        const std::vector<uint8_t> part = ReceiveReady(server, TOTAL - received.size(), 20);
        received.insert(received.end(), part.begin(), part.end());
        stream.Flush();
        ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    }
    ASSERT_EQ(received.size(), TOTAL);
    // Compared as a bool, so a mismatch does not print both 64 KiB arrays.
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(stream.Write(sent.data(), TOTAL), TOTAL);  // all sent: the whole buffer is free again
}

// A stream that only reads must still notice that its peer has gone: an
// orderly close, a reset, or a close in the middle of a frame each end in the
// closed state with one line, polled through GetAvailable (as the automation
// link does) or through Read alone; the bytes that came first stay readable.
TEST(ClientStream, AStreamThatOnlyReadsNoticesThatItsPeerHasGone) {
    // The bytes in before are sent ahead of the end, and pollAvailable selects which call has to
    // notice it.
    struct Case {
        const char* name;
        std::vector<uint8_t> before;
        bool reset;
        bool pollAvailable;
    };
    const Case CASES[] = {
        {"orderly close", {}, false, true},
        {"orderly close, reading only", {}, false, false},
        {"reset", {}, true, true},
        {"reset, reading only", {}, true, false},
        {"frame cut short", {0x00, 0x09, 0x01, 0x02}, false, true},
        {"frame cut short, reading only", {0x00, 0x09, 0x01, 0x02}, false, false},
    };
    for (const Case& c : CASES) {
        test::LogCapture log;
        Peer peer;
        ClientStream stream(peer.Address().c_str(), 64, 64, -1, -1, true);
        ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
        const int server = peer.Accept();
        if (!c.before.empty()) Send(server, c.before);
        peer.CloseAccepted(server, c.reset);

        std::vector<uint8_t> got;
        // Appends whatever one Read yields, so the bytes gathered over all rounds can be compared
        // with those sent.
        auto take = [&] {
            uint8_t bytes[16];
            const size_t n = stream.Read(bytes, sizeof(bytes));
            got.insert(got.end(), bytes, bytes + n);
        };
        EXPECT_TRUE(WaitFor(
            [&] {
                // When polling, Read runs only if bytes are reported, so GetAvailable must detect
                // the end. Otherwise it is not called here, and the detection is left to Read
                // through Service.
                if (!c.pollAvailable || stream.GetAvailable() > 0) take();
                return stream.GetConnectionStatus() == ClientStream::STATUS_CLOSED;
            },
            2s))
            << c.name;
        // The closed state may be seen with bytes still in the ring; a drop keeps them, so one
        // more Read collects them.
        take();
        EXPECT_EQ(got, c.before) << c.name;
        // This text comes only from DropIfEnded, which closes the socket; later calls find it
        // closed and do not probe again.
        EXPECT_EQ(log.Count("Error reading from ClientStream: "), 1u) << c.name;
        EXPECT_EQ(stream.GetAvailable(), 0u) << c.name;
    }
}

// A quiet peer is not a gone one: no bytes for a while leave the stream open.
TEST(ClientStream, AQuietPeerKeepsTheStreamOpen) {
    Peer peer;
    ClientStream stream(peer.Address().c_str(), 64, 64, -1, -1, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    const int server = peer.Accept();
    uint8_t byte = 0;
    // Each round probes the connection twice, once through GetAvailable and once through Read, as
    // both find no bytes on the socket.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(stream.GetAvailable(), 0u);
        EXPECT_EQ(stream.Read(&byte, 1), 0u);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    Send(server, {42});
    // The probes must also leave the connection usable: a byte sent after the quiet spell still
    // arrives.
    EXPECT_TRUE(WaitFor([&] { return stream.Read(&byte, 1) == 1; }));
    EXPECT_EQ(byte, 42);
}

// A peer that stops reading fills the socket buffers; the flush must give up
// within the send time-out and close the stream instead of blocking for ever.
TEST(ClientStream, FlushToAPeerThatStopsReadingEndsWithinTheSendTimeOut) {
    struct Case {
        const char* name;
        bool buffered;
        const char* line;
    };
    const Case CASES[] = {{"buffered", true, "Error flushing ClientStream: "},
                          {"unbuffered", false, "Error writing to ClientStream: "}};
    for (const Case& c : CASES) {
        test::LogCapture log;
        Peer peer({.receiveBuffer = 4096});
        // 8 MiB is far more than the small socket buffers can take, so sends stall once these are
        // full.
        const size_t TOTAL = 8 * 1024 * 1024;
        ClientStream stream(peer.Address().c_str(), 64, static_cast<int>(TOTAL), -1, 4096, c.buffered);
        ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
        // Replaces the default of 10 seconds, which would outlast the 5 seconds allowed below.
        stream.SetSendTimeOut(200);
        const int server = peer.Accept();
        const std::vector<uint8_t> bytes = Pattern(TOTAL);

        // On a thread, so that a flush that never returns fails the test
        // rather than hanging it; closing the peer then frees the thread.
        std::atomic<bool> done{false};
        std::thread writer([&] {
            // A buffered Flush may first send a part and stay open; a later one that moves nothing
            // closes the stream. Meanwhile Write refuses the 8 MiB, as the unsent rest takes up
            // room. An unbuffered Write closes at its first short send.
            for (int round = 0; round < 8 && stream.GetConnectionStatus() != ClientStream::STATUS_CLOSED; ++round) {
                stream.Write(bytes.data(), bytes.size());
                stream.Flush();
            }
            done = true;
        });
        const bool ended = WaitFor([&] { return done.load(); }, 5s);
        // A reset makes a blocked send fail, so that the join below can return.
        if (!ended) peer.CloseAccepted(server, true);
        // Joined before the status is read, since a stream has no locking of its own and belongs
        // to one thread at a time.
        writer.join();
        EXPECT_TRUE(ended) << c.name << ": the flush blocked";
        EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CLOSED) << c.name;
        EXPECT_EQ(log.Count(c.line), 1u) << c.name;
    }
}

// Linux lets a user open ICMP datagram sockets only if one of their groups is in
// net.ipv4.ping_group_range, so the test tries it and picks the outcome to expect.
bool CanOpenPingSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

TEST(ClientStream, PingIsUnknownAtFirstThenMeasuredInTheBackground) {
    test::LogCapture log;
    Peer peer;
    ClientStream stream(peer.Address().c_str(), 64, 16, -1, -1, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    peer.Accept();
    shared_ptr<network::Ping> ping = ClientStream::GetConnectionPing();
    ASSERT_TRUE(ping);
    network::PingResult result;
    const network::IPAddress server = network::IPAddress::CreateV4(htonl(INADDR_LOOPBACK));
    // The constructor has already started a measurement, which may be finished by now; -1 is
    // expected only if it is not.
    if (!ping->Get(result, server)) {
        EXPECT_EQ(stream.GetPing(), -1);
    }
    // Get also returns true for a measurement that failed, so this wait ends on either outcome.
    ASSERT_TRUE(WaitFor([&] { return ping->Get(result, server); }));
    if (CanOpenPingSocket()) {
        EXPECT_TRUE(WaitFor([&] { return stream.GetPing() >= 0; }));
    } else {
        std::printf("[   NOTE   ] net.ipv4.ping_group_range excludes this user: checking the failure path\n");
        EXPECT_TRUE(result.failed);
        // A failed measurement must read as unknown, not as a time, and must not close the stream.
        EXPECT_EQ(stream.GetPing(), -1);
        stream.Flush();  // refreshes the time too
        EXPECT_EQ(stream.GetPing(), -1);
        EXPECT_TRUE(log.Contains("Cannot make socket for ping ("));
        EXPECT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    }
}

// Two streams are ended one at a time, to show that the pinger outlives the first and stops with
// the second. A later stream must then get a new one.
TEST(ClientStream, SharedPingerEndsWithTheLastStream) {
    Peer peer;
    const network::IPAddress server = network::IPAddress::CreateV4(htonl(INADDR_LOOPBACK));
    auto first = std::make_unique<ClientStream>(peer.Address().c_str(), 64, 16, -1, -1, true);
    auto second = std::make_unique<ClientStream>(peer.Address().c_str(), 64, 16, -1, -1, true);
    ASSERT_EQ(first->GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    ASSERT_EQ(second->GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    shared_ptr<network::Ping> ping = ClientStream::GetConnectionPing();
    ASSERT_TRUE(ping);

    first.reset();
    EXPECT_EQ(ClientStream::GetConnectionPing().get(), ping.get());
    // Still running: it answers (a shut-down pinger never does).
    network::PingResult result;
    EXPECT_TRUE(WaitFor([&] { return ping->Get(result, server); }));
    // Asking for the time must reuse the shared pinger and not put another in its place.
    second->GetPing();
    EXPECT_EQ(ClientStream::GetConnectionPing().get(), ping.get());

    second.reset();
    EXPECT_FALSE(ClientStream::GetConnectionPing());
    // The local pointer still holds the object, so it can be called; being shut down, it gives no
    // result.
    EXPECT_FALSE(ping->Get(result, server));

    ClientStream third(peer.Address().c_str(), 64, 16, -1, -1, true);
    ASSERT_EQ(third.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    shared_ptr<network::Ping> next = ClientStream::GetConnectionPing();
    ASSERT_TRUE(next);
    // As the old pinger is still held, its address cannot have been reused, so different pointers
    // mean a new object.
    EXPECT_NE(next.get(), ping.get());
    EXPECT_TRUE(WaitFor([&] { return next->Get(result, server); }));
}

TEST(ClientStream, ProfilingCountsReadsFlushesAndBytes) {
    Peer peer;
    ClientStream stream(peer.Address().c_str(), 64, 64, -1, -1, true);
    ASSERT_EQ(stream.GetConnectionStatus(), ClientStream::STATUS_CONNECTED);
    const int server = peer.Accept();
    // Earlier tests in the process have already counted, so these starting values are subtracted
    // below.
    uint32_t reads0 = 0, writes0 = 0, read0 = 0, written0 = 0;
    ClientStream::GetProfiling(nullptr, &reads0, &writes0, nullptr, nullptr, nullptr, &read0, &written0);

    const std::vector<uint8_t> bytes = Pattern(12);
    stream.Write(bytes.data(), bytes.size());
    stream.Flush();
    stream.Flush();  // nothing collected: not counted
    Send(server, Pattern(9));
    // With all 9 bytes on the socket, the first Read moves them into the ring together and takes
    // 4; the second gets the other 5.
    ASSERT_TRUE(WaitFor([&] { return stream.GetAvailable() == 9; }));
    uint8_t out[16];
    ASSERT_EQ(stream.Read(out, 4), 4u);
    ASSERT_EQ(stream.Read(out, 16), 5u);

    // The sixth output starts at 7 to show that the call really writes the 0.
    uint32_t lastAvailable = 0, reads = 0, writes = 0, sixth = 7, read = 0, written = 0;
    uint64_t sendTime = 0, average = 0;
    ClientStream::GetProfiling(&lastAvailable, &reads, &writes, &sendTime, &average, &sixth, &read, &written);
    // Only the two Read calls count; the polling through GetAvailable does not.
    EXPECT_EQ(reads - reads0, 2u);
    EXPECT_EQ(writes - writes0, 1u);
    EXPECT_EQ(read - read0, 9u);
    // Collected bytes count when Flush sends them, not when Write accepts them.
    EXPECT_EQ(written - written0, 12u);
    EXPECT_EQ(sixth, 0u);
    EXPECT_EQ(average, writes == 0 ? 0 : sendTime / writes);
}

}  // namespace
}  // namespace tvk
