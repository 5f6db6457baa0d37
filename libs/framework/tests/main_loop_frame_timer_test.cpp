// The frame timer on a test clock: ticks due per pass, the stall limit, the
// frame-rate cap and the counters.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/graphicsapp/main_loop_frame_timer.h"
#include "hal/time/system_timer.h"

namespace tvk {
namespace {

uint64_t g_nowNS = 0;
uint64_t FakeNow() { return g_nowNS; }
constexpr uint64_t MS = 1000000ull;

class MainLoopFrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_nowNS = 1000000 * MS;  // far from zero, like a real steady clock
        SystemTimer::SetTimeSourceForTesting(&FakeNow);
    }
    void TearDown() override { SystemTimer::SetTimeSourceForTesting(nullptr); }

    // Runs every due tick as the frame does and answers how many there were.
    uint32_t Pass(MainLoopFrameTimer& timer, int maxFps = 0) {
        const uint32_t ticks = timer.Update(maxFps);
        for (uint32_t i = 0; i < ticks; ++i) timer.MainLogic();
        timer.PostFrameUpdate();
        return ticks;
    }
};

TEST_F(MainLoopFrameTimerTest, StartValues) {
    MainLoopFrameTimer timer;
    EXPECT_EQ(timer.GetMainLoopInterval(), 20u);
    EXPECT_EQ(timer.GetMainLoopRate(), 50u);
    EXPECT_EQ(timer.GetLogicTick(), 1u);
    EXPECT_EQ(timer.GetFrameCount(), 1u);
    EXPECT_EQ(timer.GetUniqueLoopID(), 0u);
    EXPECT_FALSE(timer.GetFastUpdateLoopEnabled());
    timer.SetFastUpdateLoopEnabled(true);
    EXPECT_TRUE(timer.GetFastUpdateLoopEnabled());
}

TEST_F(MainLoopFrameTimerTest, TicksFollowTheIntervalBoundaries) {
    MainLoopFrameTimer timer;
    timer.MainInit();
    // The count starts one boundary ahead: nothing is due until the second.
    struct Step {
        uint64_t advanceMS;
        uint32_t ticks;
    };
    const Step steps[] = {{0, 0}, {19, 0}, {20, 0}, {1, 1}, {0, 0}, {19, 0}, {1, 1}, {45, 2}, {15, 1}};
    uint32_t total = 0;
    for (const Step& step : steps) {
        g_nowNS += step.advanceMS * MS;
        const uint32_t ticks = Pass(timer);
        EXPECT_EQ(ticks, step.ticks) << "at " << (g_nowNS / MS - 1000000) << " ms";
        total += ticks;
    }
    EXPECT_EQ(timer.GetLogicTick(), 1u + total);
    EXPECT_EQ(timer.GetFrameCount(), 1u + std::size(steps));
    EXPECT_EQ(timer.GetUniqueLoopID(), std::size(steps));
}

TEST_F(MainLoopFrameTimerTest, NewIntervalMakesOneTickDueAtOnce) {
    MainLoopFrameTimer timer;
    timer.SetMainLoopInterval(20);  // unchanged: nothing happens
    EXPECT_EQ(timer.GetMainLoopRate(), 50u);
    timer.SetMainLoopInterval(40);
    EXPECT_EQ(timer.GetMainLoopInterval(), 40u);
    EXPECT_EQ(timer.GetMainLoopRate(), 25u);
    EXPECT_EQ(Pass(timer), 1u);
    EXPECT_EQ(Pass(timer), 0u);
    timer.SetMainLoopInterval(20);
    EXPECT_EQ(Pass(timer), 1u);
    // 45 ms after the previous boundary: two more.
    g_nowNS += 45 * MS;
    EXPECT_EQ(Pass(timer), 2u);
}

TEST_F(MainLoopFrameTimerTest, StallRunsAtMostHundredTicksAndDropsTheRest) {
    MainLoopFrameTimer timer;
    timer.SetMainLoopInterval(10);
    timer.SetMainLoopInterval(20);
    EXPECT_EQ(Pass(timer), 1u);
    g_nowNS += 5000 * MS;  // 250 boundaries
    EXPECT_EQ(Pass(timer), 100u);
    EXPECT_EQ(Pass(timer), 0u);  // the other 150 are never run
    g_nowNS += 20 * MS;
    EXPECT_EQ(Pass(timer), 1u);
}

TEST_F(MainLoopFrameTimerTest, TicksNotRunStayDue) {
    MainLoopFrameTimer timer;
    timer.SetMainLoopInterval(10);
    timer.SetMainLoopInterval(20);
    EXPECT_EQ(timer.Update(0), 1u);
    timer.MainLogic();
    g_nowNS += 60 * MS;
    EXPECT_EQ(timer.Update(0), 3u);
    timer.MainLogic();  // only one of the three runs
    EXPECT_EQ(timer.Update(0), 2u);
}

TEST_F(MainLoopFrameTimerTest, CapSleepsForTheRestOfTheFrameBudget) {
    const uint64_t previous = 5000 * MS;
    struct Case {
        int maxFps;
        uint64_t spentNS;
        uint64_t expectedStart;  // relative to previous
    };
    const Case cases[] = {
        {0, 5 * MS, 5 * MS},           // no cap: never sleeps
        {60, 5 * MS, 16666666},        // sleeps about 11.7 ms
        {60, 16666666, 16666666},      // budget used up exactly
        {60, 30 * MS, 30 * MS},        // over budget: no sleep
        {200, 1 * MS, 5 * MS},         // 5 ms budget
        {-5, 1 * MS, 1 * MS},          // a negative cap is no cap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainLoopFrameTimer::WaitUntilMaxFPS(c.maxFps, previous, previous + c.spentNS) - previous,
                  c.expectedStart)
            << "cap " << c.maxFps << " after " << c.spentNS << " ns";
    }
}

TEST_F(MainLoopFrameTimerTest, CapDelaysThePassNotTheLogicRate) {
    MainLoopFrameTimer timer;
    timer.MainInit();
    g_nowNS += 40 * MS;
    EXPECT_EQ(Pass(timer, 10), 1u);  // first pass: no previous frame to wait for
    // The test clock stands still; the cap's sleep of 100 ms moves the frame
    // start, and the logic catches up by the ticks of those 100 ms.
    EXPECT_EQ(Pass(timer, 10), 5u);
    EXPECT_EQ(timer.GetLastFrameStartNS(), g_nowNS + 100 * MS);
    timer.WaitUntilMaxFPS(0);
    EXPECT_EQ(timer.GetLastFrameStartNS(), g_nowNS);
}

}  // namespace
}  // namespace tvk
