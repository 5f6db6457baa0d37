/*
 * Drives a BufferedSocket against a local TCP listener, with the test itself acting as the peer
 * through raw descriptors. The cases cover exact reads through a small buffer, failure after
 * either side closes, and waking a reader that blocks on another thread.
 */
#include "quellmark/torvik3/core/utils/buffered_socket.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "tcp_test_listener.h"

namespace {

using tvk::quellmark::torvik3::BufferedSocket;

TEST(BufferedSocket, ReadsExactCountsAcrossSmallBufferAndPeeks) {
    tvk::test::TcpTestListener listener;
    BufferedSocket socket(4);  // smaller than the reads: refills in between
    tvk::Error error;
    ASSERT_TRUE(socket.Connect(listener.Address().c_str(), &error));
    const int peer = listener.Accept();
    const uint8_t sent[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(::write(peer, sent, sizeof sent), ssize_t(sizeof sent));

    uint8_t got[10] = {};
    // Seven bytes cannot come from one fill of a four-byte buffer, so this read has to join
    // several.
    ASSERT_TRUE(socket.Read(got, 7, &error));
    EXPECT_EQ(std::vector<uint8_t>(got, got + 7), std::vector<uint8_t>(sent, sent + 7));
    uint8_t peeked = 0;
    // Peeking must not consume: the read after it has to return the same 8.
    ASSERT_TRUE(socket.PeekByte(&peeked, &error));
    EXPECT_EQ(peeked, 8);
    ASSERT_TRUE(socket.Read(got, 1, &error));
    EXPECT_EQ(got[0], 8);
    EXPECT_TRUE(socket.Read(got, 0, &error));

    ASSERT_TRUE(socket.Write(sent, 3, &error));
    uint8_t echoed[3] = {};
    ASSERT_EQ(::read(peer, echoed, 3), 3);
    EXPECT_EQ(echoed[2], 3);
}

TEST(BufferedSocket, FailsWhenPeerClosesOrNothingResolves) {
    tvk::test::TcpTestListener listener;
    BufferedSocket socket(64);
    tvk::Error error;
    ASSERT_TRUE(socket.Connect(listener.Address().c_str(), &error));
    ::close(listener.Accept());
    uint8_t b = 0;
    // The peer has closed without sending, so the one byte asked for can never arrive.
    EXPECT_FALSE(socket.Read(&b, 1, &error));
    socket.Close();
    EXPECT_FALSE(socket.IsOpen());
    // Now the socket is closed on this side, and both directions must report failure.
    EXPECT_FALSE(socket.Read(&b, 1, &error));
    EXPECT_FALSE(socket.Write(&b, 1, &error));

    tvk::Error resolveError;
    EXPECT_FALSE(socket.Connect("no-such..host:1", &resolveError));
    EXPECT_EQ(resolveError.GetCode(), -4);
}

// Interrupt and Stop both wake a blocked reader; only the stop is for good:
// every later connect fails with ECANCELED.
TEST(BufferedSocket, InterruptWakesABlockedReader) {
    for (const bool stop : {false, true}) {
        tvk::test::TcpTestListener listener;
        BufferedSocket socket(64);
        tvk::Error error;
        ASSERT_TRUE(socket.Connect(listener.Address().c_str(), &error));
        listener.Accept();
        // Starts as true so that only a failed Read can make the check below pass.
        bool result = true;
        std::thread reader([&] {
            uint8_t b = 0;
            result = socket.Read(&b, 1, nullptr);
        });
        // Gives the reader time to block in Read, since no byte is ever sent to it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop) {
            socket.Stop();
        } else {
            socket.Interrupt();
        }
        // result is written by the other thread without a lock, so it may be read only after the
        // join.
        reader.join();
        EXPECT_FALSE(result) << stop;
        EXPECT_EQ(socket.IsStopped(), stop);
        socket.Close();
        // The same object is used again: it must connect after an interrupt and refuse after a
        // stop.
        EXPECT_EQ(socket.Connect(listener.Address().c_str(), &error), !stop);
        EXPECT_EQ(error.GetCode(), stop ? ECANCELED : 0);
        socket.Close();
    }
}

}  // namespace
