#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "hal/time/timer.h"

namespace tvk {
namespace {

uint64_t g_fakeNow = 0;
uint64_t FakeClock() { return g_fakeNow; }

class FakeClockTest : public ::testing::Test {
protected:
    void SetUp() override { SystemTimer::SetTimeSourceForTesting(&FakeClock); }
    void TearDown() override { SystemTimer::SetTimeSourceForTesting(nullptr); }
};

TEST(SystemTimerTest, ConversionsAndSteadyReadings) {
    EXPECT_EQ(SystemTimer::ConvertMStoNS(7), 7000000ull);
    EXPECT_EQ(SystemTimer::ConvertNStoMS(7999999), 7ull);
    EXPECT_EQ(SystemTimer::ConvertNStoSecondsApprox(2999999999ull), 2ull);
    const uint64_t a = SystemTimer::GetTimeNS();
    const uint64_t b = SystemTimer::GetTimeNS();
    EXPECT_LE(a, b);
    EXPECT_NEAR(static_cast<double>(SystemTimer::GetTimeMS()), static_cast<double>(b / 1000000), 1000.0);
}

// The wall clock stays the wall clock when the steady one is faked.
TEST_F(FakeClockTest, TimeSecsIsTheWallClockEvenWithAFakeSteadyClock) {
    const int64_t before = static_cast<int64_t>(time(nullptr));
    const int64_t secs = SystemTimer::GetTimeSecs();
    const int64_t after = static_cast<int64_t>(time(nullptr));
    EXPECT_GE(secs, before);
    EXPECT_LE(secs, after);
}

TEST_F(FakeClockTest, TimeSourceReplacesTheSteadyClock) {
    g_fakeNow = 123456789000ull;
    EXPECT_EQ(SystemTimer::GetTimeNS(), 123456789000ull);
    EXPECT_EQ(SystemTimer::GetTimeMS(), 123456ull);
}

TEST(TimerTest, DeltaIsBetweenTheLastTwoUpdates) {
    Timer timer;
    EXPECT_EQ(timer.GetTimeDelta(), 0.0f);
    timer.Update();
    timer.Update();
    EXPECT_GE(timer.GetTimeDelta(), 0.0f);
    EXPECT_LT(timer.GetTimeDelta(), 1.0f);
}

TEST_F(FakeClockTest, NewFrameSequence) {
    struct Step {
        uint64_t now;
        double delta;          // < 0: not checked
        uint64_t currentMS;
        float sinceStart;      // < 0: not checked
    };
    const Step kSteps[] = {
        // Whatever came before, a reading far in the future is ahead of it...
        {1000000000000000000ull, -1.0, 1000000000000ull, -1.0f},
        // ...so going back to here restarts the count (clock went backwards).
        {5000000000ull, 1e-6, 5000ull, 0.0f},
        // The same nanosecond again: the delta is one microsecond, never zero.
        {5000000000ull, 1e-6, 5000ull, 0.0f},
        {5016000000ull, 0.016, 5016ull, 0.016f},
        {5032500000ull, 0.0165, 5032ull, 0.0325f},
        {7032500000ull, 2.0, 7032ull, 2.0325f},
        // Backwards again: a new start.
        {6000000000ull, 1e-6, 6000ull, 0.0f},
        {6001000000ull, 0.001, 6001ull, 0.001f},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.now);
        g_fakeNow = s.now;
        FrameTime::NewFrame();
        EXPECT_EQ(FrameTime::GetCurrentTimeNS(), s.now);
        EXPECT_EQ(FrameTime::GetCurrentTimeMS(), s.currentMS);
        if (s.delta >= 0.0) {
            EXPECT_NEAR(FrameTime::GetFrameDeltaD(), s.delta, 1e-12);
            EXPECT_FLOAT_EQ(FrameTime::GetFrameDelta(), static_cast<float>(s.delta));
        }
        if (s.sinceStart >= 0.0f) {
            EXPECT_FLOAT_EQ(FrameTime::GetSecondsSinceProgramStart(), s.sinceStart);
        }
    }
}

TEST_F(FakeClockTest, SameNanosecondDeltaIsExactlyOneMicrosecond) {
    g_fakeNow = 900000000000000000ull;  // ahead of anything earlier
    FrameTime::NewFrame();
    g_fakeNow += 5;
    FrameTime::NewFrame();
    FrameTime::NewFrame();
    EXPECT_EQ(FrameTime::GetFrameDeltaD(), 1e-6);
}

// The store's cache workers read the frame's time in milliseconds while the
// main thread moves it on.
TEST(FrameTimeThreads, TheTimeInMillisecondsMayBeReadFromAnotherThread) {
    FrameTime::NewFrame();
    std::atomic<bool> done{false};
    uint64_t lastSeen = 0;
    std::thread reader([&] {
        while (!done.load()) lastSeen = FrameTime::GetCurrentTimeMS();
        lastSeen = FrameTime::GetCurrentTimeMS();
    });
    for (int i = 0; i < 1000; ++i) FrameTime::NewFrame();
    done = true;
    reader.join();
    EXPECT_EQ(lastSeen, FrameTime::GetCurrentTimeMS());
}

}  // namespace
}  // namespace tvk
