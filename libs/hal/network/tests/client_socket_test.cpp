#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hal/network/client_socket.h"
#include "blocked_in.h"
#include "log_capture.h"
#include "tcp_test_listener.h"
#include "wait_for.h"

namespace tvk {
namespace {

using Listener = test::TcpTestListener;

// Set by the test's signal handler.
volatile sig_atomic_t g_signalsHandled = 0;

// A loopback port on which nothing listens.
uint16_t ClosedPort() {
    Listener listener;
    return listener.Port();
}

// The one connection that fills the accept queue of a listener with backlog
// 0, so that the system drops the next connect's SYN; -1 on failure.
int FillAcceptQueue(const Listener& peer) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(peer.Port());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(ClientSocket, ConnectsAndMovesBytesBothWays) {
    Listener peer;
    ClientSocket socket;
    Error error;
    const std::string text = peer.Address();
    ASSERT_TRUE(socket.Connect(text.c_str(), &error));
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_EQ(socket.GetRawAddress(), text);
    EXPECT_EQ(socket.GetIPAddress().asString(), "127.0.0.1");
    EXPECT_EQ(socket.GetAddress().name, "127.0.0.1");
    EXPECT_EQ(socket.GetAddress().port, peer.Port());
    EXPECT_EQ(socket.GetAddress().socketType, SOCK_STREAM);

    const int remote = peer.Accept();
    ASSERT_GE(remote, 0);
    const uint8_t ping[4] = {'p', 'i', 'n', 'g'};
    EXPECT_EQ(socket.Write(ping, sizeof(ping), &error), sizeof(ping));
    char received[8] = {};
    EXPECT_EQ(recv(remote, received, sizeof(received), 0), 4);
    EXPECT_STREQ(received, "ping");

    ASSERT_EQ(send(remote, "pong!", 5, 0), 5);
    uint8_t buffer[16] = {};
    EXPECT_EQ(socket.Read(buffer, sizeof(buffer), &error), 5u);  // blocks until the bytes are there
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "pong!");

    ASSERT_EQ(send(remote, "abc", 3, 0), 3);
    size_t available = 0;
    for (int i = 0; i < 1000 && available < 3; ++i) {
        available = socket.Available(&error);
        if (available < 3) {
            usleep(1000);
        }
    }
    EXPECT_EQ(available, 3u);

    test::LogCapture log;
    EXPECT_TRUE(socket.Close(&error));
    EXPECT_TRUE(log.Contains("ClientSocket::Close()"));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.GetAddress().port, 0);
    EXPECT_FALSE(socket.Close(&error));  // nothing open any more
    EXPECT_EQ(socket.Available(&error), 0u);
}

TEST(ClientSocket, RefusedEntryIsLoggedAndTheNextEntryIsTried) {
    // The loopback list holds an IPv6 and an IPv4 entry; listen only on the
    // family of the second so that the first is refused.
    sock::AddressInfo probe;
    ASSERT_TRUE(probe.Resolve(nullptr, "1"));
    const addrinfo* first = probe.GetList();
    ASSERT_NE(first, nullptr);
    if (first->ai_next == nullptr) {
        GTEST_SKIP() << "the loopback list has a single entry here";
    }
    Listener peer({.family = first->ai_next->ai_family});
    sock::AddressInfo info;
    ASSERT_TRUE(info.Resolve(nullptr, std::to_string(peer.Port()).c_str()));

    test::LogCapture log;
    ClientSocket socket;
    Error error;
    ASSERT_TRUE(socket.Connect(info, &error));
    EXPECT_EQ(log.Count("Socket connect error: "), 1u);
    EXPECT_TRUE(log.Contains("Socket connect error: " + Error(ECONNREFUSED).GetErrorString()));
    EXPECT_EQ(error.GetCode(), 0);  // cleared for the entry that connected
    EXPECT_EQ(socket.GetIPAddress().isV6(), first->ai_next->ai_family == AF_INET6);
    EXPECT_GE(peer.Accept(), 0);
}

TEST(ClientSocket, AllEntriesRefusedFailsWithTheSystemError) {
    const std::string text = "127.0.0.1:" + std::to_string(ClosedPort());
    for (const bool withTimeOut : {false, true}) {
        test::LogCapture log;
        ClientSocket socket;
        if (withTimeOut) {
            socket.SetSocketConnectTimeOut(2000);
        }
        Error error;
        EXPECT_FALSE(socket.Connect(text.c_str(), &error));
        EXPECT_EQ(error.GetCode(), ECONNREFUSED) << withTimeOut;
        EXPECT_TRUE(log.Contains("Socket connect error: ")) << withTimeOut;
        EXPECT_FALSE(socket.IsOpen());
        EXPECT_TRUE(socket.GetRawAddress().empty());
    }
}

TEST(ClientSocket, ConnectWithTimeOutSucceedsAgainstAListeningPeer) {
    Listener peer;
    ClientSocket socket;
    socket.SetSocketConnectTimeOut(2000);
    Error error;
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
    const int remote = peer.Accept();
    ASSERT_GE(remote, 0);
    // Back to blocking: the read waits for the bytes instead of failing.
    ASSERT_EQ(send(remote, "x", 1, 0), 1);
    uint8_t byte = 0;
    EXPECT_EQ(socket.Read(&byte, 1, &error), 1u);
    EXPECT_EQ(byte, 'x');
}

TEST(ClientSocket, ConnectTimeOutFailsQuietlyWhenSynsAreDropped) {
    // A listener whose accept queue is full drops further connection requests.
    Listener peer({.backlog = 0});
    const int filler = FillAcceptQueue(peer);
    ASSERT_GE(filler, 0);

    test::LogCapture log;
    ClientSocket socket;
    socket.SetSocketConnectTimeOut(300);
    Error error;
    EXPECT_FALSE(socket.Connect(peer.Address().c_str(), &error));
    EXPECT_EQ(error.GetCode(), EINPROGRESS);
    EXPECT_FALSE(log.Contains("Socket connect error"));
    close(filler);
}

// The stop of the connects: one in progress (its SYN dropped by a full
// accept queue, so it waits for the resend) gives up at once, and every
// later one before it begins, each with ECANCELED and without a line.
TEST(ClientSocket, StopConnectingEndsTheConnectInProgressAndEveryLaterOne) {
    Listener full({.backlog = 0});
    const int filler = FillAcceptQueue(full);
    ASSERT_GE(filler, 0);

    test::LogCapture log;
    ClientSocket socket;
    Error error;
    std::atomic<bool> ended{false};
    std::atomic<pid_t> tid{0};
    bool connected = true;
    std::thread connecting([&] {
        tid = gettid();
        connected = socket.Connect(full.Address().c_str(), &error);
        ended = true;
    });
    // In the wait for the resend, which the full queue drops as well.
    EXPECT_TRUE(test::WaitFor([&] { return tid.load() != 0; }));
    EXPECT_TRUE(test::WaitUntilBlockedIn(tid, test::PollCalls()));
    socket.StopConnecting();
    EXPECT_TRUE(test::WaitFor([&] { return ended.load(); }));
    if (!ended) full.Accept();  // room for the resent SYN, so that the connect ends
    connecting.join();
    EXPECT_FALSE(connected);
    EXPECT_EQ(error.GetCode(), ECANCELED);
    EXPECT_FALSE(socket.IsOpen());

    Listener open;
    EXPECT_FALSE(socket.Connect(open.Address().c_str(), &error));
    EXPECT_EQ(error.GetCode(), ECANCELED);
    EXPECT_FALSE(log.Contains("Socket connect error"));
    close(filler);
}

// A signal handled while a blocking connect waits (a handler without
// SA_RESTART, as a fuzzer's or profiler's timer installs) does not fail the
// connect: the kernel goes on with it, and so does the socket.
TEST(ClientSocket, BlockingConnectSurvivesAnInterruptingSignal) {
    struct sigaction handler = {};
    handler.sa_handler = [](int) { g_signalsHandled = 1; };
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGUSR1, &handler, &previous), 0);
    // A full accept queue (one connection, not accepted) drops the
    // connect's SYN: it waits for the resend a second later, long enough to
    // be interrupted.
    Listener peer({.backlog = 0});
    const int filler = FillAcceptQueue(peer);
    ASSERT_GE(filler, 0);

    const pthread_t connecting = pthread_self();
    const pid_t connectingTid = gettid();
    g_signalsHandled = 0;
    std::thread server([&] {
        // Once the connect waits, and once the signal has been handled there.
        test::WaitUntilBlockedIn(connectingTid, test::PollCalls());
        pthread_kill(connecting, SIGUSR1);
        test::WaitFor([] { return g_signalsHandled != 0; });
        peer.Accept();  // room in the queue again: the resent SYN is taken
    });
    test::LogCapture log;
    ClientSocket socket;
    Error error;
    const bool connected = socket.Connect(peer.Address().c_str(), &error);
    server.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(g_signalsHandled, 1);
    EXPECT_TRUE(connected) << error.GetErrorString();
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_FALSE(log.Contains("Socket connect error"));
    close(filler);
}

TEST(ClientSocket, SecondConnectIsRefusedWhileConnected) {
    Listener peer;
    ClientSocket socket;
    Error error;
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
    test::LogCapture log;
    sock::AddressInfo info(peer.Address().c_str());
    EXPECT_FALSE(socket.Connect(info, &error));
    EXPECT_EQ(error.GetCode(), EALREADY);
    EXPECT_TRUE(log.Contains("Socket already connected to something"));
    EXPECT_TRUE(socket.IsOpen());
}

TEST(ClientSocket, UnresolvableAddressFails) {
    ClientSocket socket;
    Error error;
    // The empty label makes the name invalid, so the lookup fails without
    // asking any name server.
    EXPECT_FALSE(socket.Connect("no-such..host:80", &error));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_TRUE(socket.GetRawAddress().empty());
}

TEST(ClientSocket, OversizedBufferFallsBackToHalfTheSystemMaximum) {
    struct Case {
        bool receive;
        const char* option;
    };
    for (const Case& c : {Case{true, "SO_RCVBUF"}, Case{false, "SO_SNDBUF"}}) {
        const int maximum = internal::GetMaxSocketBufferSize(c.receive);
        if (maximum < 2) {
            GTEST_SKIP() << "no socket buffer maximum readable here";
        }
        Listener peer;
        test::LogCapture log;
        ClientSocket socket;
        Error error;
        const int request = maximum + 4096;
        ASSERT_TRUE(c.receive ? socket.Connect(peer.Address().c_str(), &error, request, -1)
                              : socket.Connect(peer.Address().c_str(), &error, -1, request));
        EXPECT_TRUE(log.Contains(std::string("Failed to set ") + c.option + " to " + std::to_string(request) +
                                 " with error code " + std::to_string(ENOBUFS)));
        EXPECT_TRUE(log.Contains(std::string("Set ") + c.option + " to " + std::to_string(maximum / 2) + " instead"));
    }
}

TEST(ClientSocket, BufferSizesWithinTheMaximumAreSetQuietly) {
    Listener peer;
    test::LogCapture log;
    ClientSocket socket;
    Error error;
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error, 65536, 65536));
    EXPECT_FALSE(log.Contains("SO_RCVBUF"));
    EXPECT_FALSE(log.Contains("SO_SNDBUF"));
}

TEST(ClientSocket, PeerCloseReadsZeroAndWritesFailWithoutSignal) {
    Listener peer;
    ClientSocket socket;
    Error error;
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
    close(peer.Accept());
    uint8_t buffer[8];
    EXPECT_EQ(socket.Read(buffer, sizeof(buffer), &error), 0u);
    EXPECT_EQ(error.GetCode(), 0);
    // The first write may still be accepted locally; the next ones see the reset.
    const uint8_t data[1024] = {};
    size_t written = 1;
    for (int i = 0; i < 50 && written != 0; ++i) {
        written = socket.Write(data, sizeof(data), &error);
        usleep(1000);
    }
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(error.GetCode() == EPIPE || error.GetCode() == ECONNRESET) << error.GetCode();
}

TEST(ClientSocket, ShutdownForgetsTheDescriptor) {
    Listener peer;
    ClientSocket socket;
    Error error;
    EXPECT_FALSE(socket.Shutdown(SHUT_RDWR, &error));
    EXPECT_NE(error.GetCode(), 0);
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
    const int remote = peer.Accept();
    EXPECT_TRUE(socket.Shutdown(SHUT_RDWR, &error));
    EXPECT_FALSE(socket.IsOpen());
    char byte;
    EXPECT_EQ(recv(remote, &byte, 1, 0), 0);  // the peer sees the end of the stream
    EXPECT_FALSE(socket.Shutdown(SHUT_RDWR, &error));
}

// A shut-down socket is forgotten, so it must not stay open behind the caller's back.
TEST(ClientSocket, ShutdownDoesNotLeakTheDescriptor) {
    Listener peer;
    auto openDescriptors = [] {
        int n = 0;
        for (int fd = 0; fd < 1024; ++fd) n += fcntl(fd, F_GETFD) != -1;
        return n;
    };
    const int before = openDescriptors();
    for (int i = 0; i < 5; ++i) {
        ClientSocket socket;
        Error error;
        ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
        close(peer.Accept());
        EXPECT_TRUE(socket.Shutdown(SHUT_RDWR, &error));
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(ClientSocket, ReceiveTimeOutEndsABlockedRead) {
    Listener peer;
    ClientSocket socket;
    Error error;
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
    ASSERT_GE(peer.Accept(), 0);
    socket.SetSocketRecvTimeOut(50);
    uint8_t buffer[4];
    EXPECT_EQ(socket.Read(buffer, sizeof(buffer), &error), 0u);
    EXPECT_TRUE(error.GetCode() == EAGAIN || error.GetCode() == EWOULDBLOCK) << error.GetCode();
}

TEST(ClientSocket, WaitReadableEndsOnBytesOnInterruptOrAfterItsTime) {
    Listener peer;
    ClientSocket socket;
    Error error;
    ASSERT_TRUE(socket.Connect(peer.Address().c_str(), &error));
    const int remote = peer.Accept();
    ASSERT_GE(remote, 0);
    EXPECT_EQ(socket.WaitReadable(30, &error), 0);
    ASSERT_EQ(write(remote, "x", 1), 1);
    EXPECT_EQ(socket.WaitReadable(-1, &error), 1);
    uint8_t byte = 0;
    ASSERT_EQ(socket.Read(&byte, 1, &error), 1u);
    // An endless wait in another thread ends at the interrupt, the read then at once.
    std::atomic<int> woke{-2};
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = gettid();
        woke = socket.WaitReadable(-1, nullptr);
    });
    EXPECT_TRUE(test::WaitFor([&] { return tid.load() != 0; }));
    EXPECT_TRUE(test::WaitUntilBlockedIn(tid, test::PollCalls()));
    EXPECT_TRUE(socket.Interrupt(&error));
    EXPECT_TRUE(test::WaitFor([&] { return woke.load() != -2; }));
    if (woke.load() == -2) {
        EXPECT_EQ(write(remote, "y", 1), 1);  // ends a wait the interrupt did not
    }
    waiter.join();
    EXPECT_EQ(woke.load(), 1);
    EXPECT_EQ(socket.Read(&byte, 1, &error), 0u);
}

}  // namespace
}  // namespace tvk
