/*
 * Drives the pinger through its public calls and checks its results, thread counts and shut-down.
 * Most tests use a fake whose echoes wait at a gate, so a test can hold a ping in progress, look
 * at the state, then let it finish. The last two use the real echo code, on IPv4 loopback and on
 * an IPv6 address. As Get never blocks, tests poll through GetDone or WaitFor instead of sleeping
 * for a fixed time.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "hal/ping/ping.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::network {
namespace {

using namespace std::chrono_literals;

using test::WaitFor;

// Puts the first octet in the top byte and converts to network order: 10, 0, 0, 1 gives 0x0A000001
// before htonl. The cast keeps the shift by 24 unsigned, since an octet of 128 or more would not
// fit in a signed int there.
IPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return IPAddress::CreateV4(htonl(static_cast<uint32_t>(a) << 24 | b << 16 | c << 8 | d));
}

// A pinger whose echoes are answered by the test: each returns the set time,
// after the gate opens.
class FakePing : public Ping {
public:
    explicit FakePing(std::chrono::milliseconds idleRetireTime = 5000ms) : Ping(1000, idleRetireTime) {}

    // The flag changes under the mutex that DoPing waits with, so a thread between its check and
    // its sleep cannot miss the wake-up. Several pings may be held at once, hence notify_all.
    void SetGate(bool open) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = open;
        m_changed.notify_all();
    }
    void SetTime(int32_t ms) { m_time = ms; }
    int Calls() const { return m_calls.load(); }
    int MaxConcurrent() const { return m_maxConcurrent.load(); }
    std::vector<std::string> ThreadNames() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threadNames;
    }

protected:
    int32_t DoPing(const IPAddress&) override {
        const int now = ++m_concurrent;
        int seen = m_maxConcurrent.load();
        // Raises the maximum without a lock. A failed exchange reloads seen: with now 3 and seen
        // 2, if another thread stores 4 first, seen becomes 4 and the loop ends with the higher
        // value kept.
        while (now > seen && !m_maxConcurrent.compare_exchange_weak(seen, now)) {
        }
        // Counted before the gate, so Calls() includes pings still held there and a test can tell
        // that one has begun.
        ++m_calls;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_threadNames.push_back(this_thread::GetThreadName());
        // Waiting releases the mutex, so other pings can enter and be held here too.
        m_changed.wait(lock, [this] { return m_open; });
        --m_concurrent;
        // Read after the gate opens, so a SetTime made while the ping is held still decides its
        // result.
        return m_time.load();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    std::atomic<int32_t> m_time{5};
    std::atomic<int> m_calls{0};
    std::atomic<int> m_concurrent{0};
    std::atomic<int> m_maxConcurrent{0};
    std::vector<std::string> m_threadNames;
};

// For an unknown address the first Get starts the ping and the later ones only ask for its result.
bool GetDone(Ping& ping, const IPAddress& address, PingResult& out) {
    return WaitFor([&] { return ping.Get(out, address); });
}

TEST(Ping, FirstGetStartsOneNamedThreadAndALaterGetAnswers) {
    auto ping = tvk::make_shared<FakePing>();
    // Closed before the first Get, or the ping could finish before the checks below look at it.
    ping->SetGate(false);
    const IPAddress host = V4(10, 0, 0, 1);
    PingResult result;
    EXPECT_FALSE(ping->Get(result, host));
    // Either may hold, depending on whether the new thread has taken the address from the queue
    // yet.
    EXPECT_TRUE(ping->IsQueued(host) || ping->IsRunning(host));
    EXPECT_EQ(ping->GetRunningThreads(), 1);
    EXPECT_FALSE(ping->Get(result, host));  // still measuring: no second ping
    ping->SetGate(true);
    ASSERT_TRUE(GetDone(*ping, host, result));
    EXPECT_EQ(result.address, host);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.ms, 5);
    EXPECT_EQ(ping->Calls(), 1);
    EXPECT_EQ(ping->ThreadNames(), std::vector<std::string>{"Ping 0"});
    EXPECT_TRUE(ping->AllFinished());
    // The result is kept: later Gets answer without pinging again.
    EXPECT_TRUE(ping->Get(result, host));
    EXPECT_EQ(ping->Calls(), 1);
    ping->ShutdownThreads();
}

TEST(Ping, FailedEchoGivesFailedResultOfMinusOne) {
    auto ping = tvk::make_shared<FakePing>();
    ping->SetTime(-1);
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, V4(10, 0, 0, 2), result));
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.ms, -1);
    ping->ShutdownThreads();
}

TEST(Ping, RefreshPingsAgainAndKeepsTheOldResultMeanwhile) {
    auto ping = tvk::make_shared<FakePing>();
    const IPAddress a = V4(10, 0, 0, 3);
    const IPAddress b = V4(10, 0, 0, 4);
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, a, result));
    ASSERT_TRUE(GetDone(*ping, b, result));
    ASSERT_TRUE(ping->AllFinished());

    // With the gate closed before Refresh, no new result can be stored until the old ones have
    // been checked.
    ping->SetGate(false);
    ping->SetTime(7);
    ping->Refresh();
    EXPECT_FALSE(ping->AllFinished());
    // The first two pings made two calls, so a third must belong to the refresh.
    ASSERT_TRUE(WaitFor([&] { return ping->Calls() >= 3; }));  // a re-ping is under way
    EXPECT_FALSE(ping->AllFinished());
    ASSERT_TRUE(ping->Get(result, a));
    EXPECT_EQ(result.ms, 5);
    ASSERT_TRUE(ping->Get(result, b));
    EXPECT_EQ(result.ms, 5);

    ping->SetGate(true);
    ASSERT_TRUE(WaitFor([&] { return ping->AllFinished(); }));
    // Two first pings and one repeat for each address.
    EXPECT_EQ(ping->Calls(), 4);
    ASSERT_TRUE(ping->Get(result, a));
    EXPECT_EQ(result.ms, 7);
    ASSERT_TRUE(ping->Get(result, b));
    EXPECT_EQ(result.ms, 7);
    ping->ShutdownThreads();
}

TEST(Ping, RefreshWakesAnIdleThread) {
    auto ping = tvk::make_shared<FakePing>();
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, V4(10, 0, 0, 5), result));
    // Makes sure the thread is asleep before Refresh, so that the second ping depends on the
    // wake-up.
    ASSERT_TRUE(WaitFor([&] { return ping->GetWaitingThreads() == 1; }));
    ping->Refresh();
    EXPECT_TRUE(WaitFor([&] { return ping->Calls() == 2 && ping->AllFinished(); }));
    ping->ShutdownThreads();
}

// A waiting thread uses no processor time, so it must retire by wall time.
TEST(Ping, IdleThreadsRetireAndNewOnesStartOnDemand) {
    auto ping = tvk::make_shared<FakePing>(50ms);
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, V4(10, 0, 0, 6), result));
    EXPECT_TRUE(WaitFor([&] { return ping->GetRunningThreads() == 0; }));
    EXPECT_EQ(ping->GetWaitingThreads(), 0);

    const IPAddress later = V4(10, 0, 0, 7);
    EXPECT_FALSE(ping->Get(result, later));
    EXPECT_EQ(ping->GetRunningThreads(), 1);
    EXPECT_TRUE(GetDone(*ping, later, result));
    ping->ShutdownThreads();
}

TEST(Ping, ManyAddressesAreAllAnsweredByAtMostSixteenThreads) {
    auto ping = tvk::make_shared<FakePing>();
    // Held pings keep their threads busy, so the addresses pile up: of the 40, at most 16 are
    // being measured and at least 24 stay queued.
    ping->SetGate(false);
    std::vector<IPAddress> hosts;
    PingResult result;
    for (uint8_t i = 0; i < 40; ++i) {
        hosts.push_back(V4(10, 1, 0, i));
        EXPECT_FALSE(ping->Get(result, hosts.back()));
        EXPECT_LE(ping->GetRunningThreads(), Ping::MAX_THREADS);
    }
    ping->SetGate(true);
    for (const IPAddress& host : hosts) {
        EXPECT_TRUE(GetDone(*ping, host, result)) << host;
    }
    EXPECT_LE(ping->MaxConcurrent(), Ping::MAX_THREADS);
    // One call for each address, however often GetDone polled.
    EXPECT_EQ(ping->Calls(), 40);
    EXPECT_TRUE(ping->AllFinished());
    ping->ShutdownThreads();
}

TEST(Ping, ShutdownStopsAnswersAndThreads) {
    auto ping = tvk::make_shared<FakePing>();
    const IPAddress host = V4(10, 0, 0, 8);
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, host, result));
    ping->ShutdownThreads();
    EXPECT_EQ(ping->GetRunningThreads(), 0);
    // The result is still known from before, yet a pinger that was shut down no longer gives it
    // out.
    EXPECT_FALSE(ping->Get(result, host));
    EXPECT_FALSE(ping->Get(result, V4(10, 0, 0, 9)));
    EXPECT_EQ(ping->GetRunningThreads(), 0);
}

TEST(Ping, ThreadsKeepThePingerAliveUntilTheyRetire) {
    auto ping = tvk::make_shared<FakePing>(20ms);
    weak_ptr<FakePing> watch = ping;
    PingResult result;
    EXPECT_FALSE(ping->Get(result, V4(10, 0, 0, 10)));
    // Drops the test's only owning pointer. From here just the ping thread can keep the object, so
    // watch expires once that thread has gone.
    ping.reset();
    EXPECT_TRUE(WaitFor([&] { return watch.expired(); }));
}

// Tells the loopback test which outcome to expect, and gives the system's reason when the socket
// is refused.
bool CanOpenPingSocket(std::string& why) {
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    close(fd);
    return true;
}

TEST(PingEcho, LoopbackAnswersWithATime) {
    test::LogCapture log;
    auto ping = tvk::make_shared<Ping>(1000);
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, V4(127, 0, 0, 1), result));
    std::string why;
    if (CanOpenPingSocket(why)) {
        EXPECT_FALSE(result.failed);
        EXPECT_GE(result.ms, 0);
        EXPECT_LT(result.ms, 1000);
    } else {
        std::printf("[   NOTE   ] net.ipv4.ping_group_range excludes this user (%s): checking the failure path\n",
                    why.c_str());
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.ms, -1);
        // The logged reason must match the one the probe got.
        EXPECT_TRUE(log.Contains("Cannot make socket for ping (" + why + ")"));
    }
    ping->ShutdownThreads();
}

TEST(PingEcho, IPv6IsNotPinged) {
    test::LogCapture log;
    auto ping = tvk::make_shared<Ping>(1000);
    const uint16_t loopback[8] = {0, 0, 0, 0, 0, 0, 0, htons(1)};
    const IPAddress host = IPAddress::CreateV6(loopback);
    PingResult result;
    ASSERT_TRUE(GetDone(*ping, host, result));
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.ms, -1);
    // A failed result is kept like any other, so repeated polling does not ping, or log, a second
    // time.
    EXPECT_EQ(log.Count("IPv6 ping not implemented"), 1u);
    ping->ShutdownThreads();
}

}  // namespace
}  // namespace tvk::network
