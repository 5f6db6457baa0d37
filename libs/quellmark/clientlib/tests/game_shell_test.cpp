// The game shell's loop under a clock the test moves: ticks per pass, the
// stop time, dropped ticks after slow work, the redraw fraction and rate.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hal/time/system_timer.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark::javapal {
namespace {

// The test's clock in milliseconds, read through the steady clock.
int64_t g_now = 0;
uint64_t TestClock() { return static_cast<uint64_t>(g_now) * 1000000ull; }

void UseTestClock(SystemTimer::TimeSourceNS source) {
    SystemTimer::SetTimeSourceForTesting(source);
    core::SafeTime::ResetForTesting();
}

struct Pass {
    int ticks = 0;
    float fraction = 0.0f;
};

// Counts ticks per pass; the hooks let a test act inside a tick or redraw.
class CountingShell : public RadiZeved {
public:
    shared_ptr<ApplicationContext> GetApplicationContext() override { return {}; }
    void Init() override {}
    void MainInit(tvk::input::Input*, tvk::input::InputHandler*) override { ++m_mainInits; }
    void MainLoop() override {
        ++m_ticksThisPass;
        ++m_totalTicks;
        if (m_onTick) m_onTick(m_passes.size(), m_ticksThisPass);
    }
    void MainRedraw(bool, float fraction) override {
        m_passes.push_back({m_ticksThisPass, fraction});
        m_ticksThisPass = 0;
        if (m_onRedraw) m_onRedraw(m_passes.size());
    }
    void MainQuit() override {
        ++m_quits;
        m_passesAtQuit = m_passes.size();
    }
    bool NotifyResize(bool) override { return true; }
    math::Rect<int> GetTopSize() const override { return math::Rect<int>(0, 0, 765, 503); }

    // (passes finished before this tick's pass, tick number within the pass from 1)
    std::function<void(size_t, int)> m_onTick;
    // (passes finished, this one included)
    std::function<void(size_t)> m_onRedraw;
    std::vector<Pass> m_passes;
    int m_ticksThisPass = 0;
    int m_totalTicks = 0;
    int m_mainInits = 0;
    int m_quits = 0;
    size_t m_passesAtQuit = 0;
};

class GameShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1'000'000;
        UseTestClock(&TestClock);
        RadiZeved::DoneSlowUpdate();
    }
    void TearDown() override { UseTestClock(nullptr); }
};

TEST_F(GameShellTest, TheFirstPassRunsTenTicksAndAStopMidPassFinishesThatPass) {
    CountingShell shell;
    shell.m_onTick = [](size_t passes, int tick) {
        if (passes == 0 && tick == 3) RadiZeved::SetShouldStopRunning();
    };
    shell.Run(nullptr, nullptr);
    EXPECT_EQ(shell.m_mainInits, 1);
    ASSERT_EQ(shell.m_passes.size(), 1u);
    EXPECT_EQ(shell.m_passes[0].ticks, 10);
    EXPECT_EQ(shell.m_quits, 1);
    EXPECT_EQ(shell.m_passesAtQuit, 1u);
}

// The loop's figures are class-wide: a shell made after another one ran and
// stopped starts from none of them (a stale stop time would end its first
// pass, a stale loop time would judge its lost connections by the other's).
TEST_F(GameShellTest, ANewShellStartsWithoutTheStopAndLoopTimesOfTheLastOne) {
    {
        CountingShell first;
        first.m_onTick = [](size_t, int) { RadiZeved::SetShouldStopRunning(); };
        first.Run(nullptr, nullptr);
        ASSERT_TRUE(RadiZeved::IsStopTimeSet());
        ASSERT_EQ(RadiZeved::GetLastGameLoopTimeMillis(), g_now);
    }
    CountingShell second;
    EXPECT_FALSE(RadiZeved::IsStopTimeSet());
    EXPECT_EQ(RadiZeved::GetLastGameLoopTimeMillis(), 0);
}

TEST_F(GameShellTest, DoneSlowUpdateDropsTheTicksStillDueInThePass) {
    CountingShell shell;
    // Five ticks fall due before the second pass.
    shell.m_onRedraw = [](size_t passes) {
        if (passes == 1) g_now += 5 * RadiZeved::TICK_MS;
        if (passes == 2) RadiZeved::SetShouldStopRunning();
    };
    shell.m_onTick = [](size_t passes, int tick) {
        if (passes == 1 && tick == 3) RadiZeved::DoneSlowUpdate();
    };
    shell.Run(nullptr, nullptr);
    ASSERT_EQ(shell.m_passes.size(), 2u);
    EXPECT_EQ(shell.m_passes[0].ticks, 10);
    EXPECT_EQ(shell.m_passes[1].ticks, 3);
}

TEST_F(GameShellTest, DueTicksAreCountedFromThePreviousPassAndCappedAtTen) {
    CountingShell shell;
    const int64_t steps[] = {0, 1, 2 * RadiZeved::TICK_MS, 18, 1, 500 * RadiZeved::TICK_MS};
    const int expected[] = {10, 0, 2, 0, 1, 10};
    shell.m_onRedraw = [&](size_t passes) {
        if (passes < std::size(steps)) {
            g_now += steps[passes];
        } else {
            RadiZeved::SetShouldStopRunning();
        }
    };
    g_now = 1'000'000;  // a tick boundary
    shell.Run(nullptr, nullptr);
    ASSERT_EQ(shell.m_passes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(shell.m_passes[i].ticks, expected[i]) << i;
}

TEST_F(GameShellTest, TheRedrawFractionIsTheElapsedPartOfTheTick) {
    EXPECT_FLOAT_EQ(RadiZeved::TickFraction(12345), 0.25f);
    EXPECT_FLOAT_EQ(RadiZeved::TickFraction(12340), 0.0f);
    EXPECT_FLOAT_EQ(RadiZeved::TickFraction(12359), 0.95f);

    CountingShell shell;
    g_now = 12345;
    shell.m_onRedraw = [](size_t) { RadiZeved::SetShouldStopRunning(); };
    shell.Run(nullptr, nullptr);
    ASSERT_EQ(shell.m_passes.size(), 1u);
    EXPECT_FLOAT_EQ(shell.m_passes[0].fraction, 0.25f);
}

TEST_F(GameShellTest, AStopTimeAlreadyReachedRunsNoPass) {
    CountingShell shell;
    // MainInit is where the stop would arrive first.
    struct StoppingShell : CountingShell {
        void MainInit(tvk::input::Input*, tvk::input::InputHandler*) override { RadiZeved::SetShouldStopRunning(); }
    } stopping;
    stopping.Run(nullptr, nullptr);
    EXPECT_TRUE(stopping.m_passes.empty());
    EXPECT_EQ(stopping.m_quits, 1);
}

// The app thread may ask for the stop before the logic thread has begun
// (the display lost during the start): the run still ends, after its
// initialisation and without a pass, instead of running on while the app
// thread waits on it for ever.
TEST_F(GameShellTest, AStopAskedBeforeTheRunBeganEndsIt) {
    CountingShell shell;
    RadiZeved::SetShouldStopRunning();
    g_now += 1000;
    shell.Run(nullptr, nullptr);
    EXPECT_EQ(shell.m_mainInits, 1);
    EXPECT_TRUE(shell.m_passes.empty());
    EXPECT_EQ(shell.m_quits, 1);
    // A new shell starts without it.
    CountingShell next;
    next.m_onRedraw = [](size_t) { RadiZeved::SetShouldStopRunning(); };
    next.Run(nullptr, nullptr);
    EXPECT_EQ(next.m_passes.size(), 1u);
}

TEST_F(GameShellTest, TheRedrawRateIsMeasuredOverThirtyTwoRedrawsAndKeptAfterSlowWork) {
    CountingShell shell;
    // A redraw every 20 ms: 32 redraws span 640 ms, 50 per second.
    shell.m_onRedraw = [&](size_t passes) {
        g_now += RadiZeved::TICK_MS;
        if (passes == 40) RadiZeved::SetShouldStopRunning();
    };
    shell.Run(nullptr, nullptr);
    EXPECT_EQ(RadiZeved::GetFPS(), 50);

    // After slow work the ring starts again: the old rate stays until 32
    // new redraws are recorded, even at another pace.
    RadiZeved::DoneSlowUpdate();
    CountingShell slower;
    slower.m_onRedraw = [&](size_t passes) {
        g_now += 40;
        if (passes == 20) RadiZeved::SetShouldStopRunning();
    };
    slower.Run(nullptr, nullptr);
    EXPECT_EQ(RadiZeved::GetFPS(), 50);
}

TEST_F(GameShellTest, TheLastGameLoopTimeIsTheSampleBeforeTheTicks) {
    CountingShell shell;
    shell.m_onTick = [](size_t, int) { g_now += 1; };  // slow ticks
    shell.m_onRedraw = [](size_t) { RadiZeved::SetShouldStopRunning(); };
    g_now = 2'000'000;
    shell.Run(nullptr, nullptr);
    EXPECT_EQ(RadiZeved::GetLastGameLoopTimeMillis(), 2'000'000);
    EXPECT_EQ(shell.GetLogicTimeAverage().GetCount(), 1u);
    EXPECT_EQ(shell.GetRedrawTimeAverage().GetCount(), 1u);
}

TEST(GameShell, CanvasSizesBelowTheFixedMinimumAreRefused) {
    struct Shell : CountingShell {} shell;
    shell.SetMinimumCanvasSize(800, 600);
    EXPECT_TRUE(shell.IsResizePending());
    EXPECT_DEATH(shell.SetMinimumCanvasSize(764, 600), "Minimum canvas width cannot be smaller than: 765");
    EXPECT_DEATH(shell.SetMinimumCanvasSize(800, 502), "Minimum canvas height cannot be smaller than: 503");
}

TEST(GameShell, APendingResizeIsConsumedByCheckResize) {
    CountingShell shell;
    shell.SetMinimumCanvasSize(765, 503);
    shell.CheckResize();
    EXPECT_FALSE(shell.IsResizePending());
    EXPECT_EQ(shell.GetFrameWidth(), 765);
    // Same frame, nothing pending: no resize.
    shell.ClearResized();
    shell.CheckResize();
    EXPECT_FALSE(shell.IsResized());
    shell.SetDesiredCanvasSize(1000, 700);
    EXPECT_TRUE(shell.IsResizePending());
    shell.CheckResize();
    EXPECT_TRUE(shell.IsResized());
    // The same desired size again changes nothing.
    shell.SetDesiredCanvasSize(1000, 700);
    EXPECT_FALSE(shell.IsResizePending());
}

TEST(GameShell, ThePixelToolkitIsMadeOnceAndTheSoftwareOneDoesNotExist) {
    CountingShell shell;
    shell.SetPixToolkit(RadiZeved::TOOLKIT_GPU);
    graphics::VYRPixToolkit* toolkit = shell.GetPixToolkit();
    ASSERT_NE(toolkit, nullptr);
    EXPECT_EQ(shell.GetOrCreatePixToolkit(RadiZeved::TOOLKIT_GPU), toolkit);
    EXPECT_EQ(shell.GetPixToolkitId(), RadiZeved::TOOLKIT_GPU);
    EXPECT_DEATH(shell.GetOrCreatePixToolkit(RadiZeved::TOOLKIT_SOFTWARE), "Software PixToolkit");
}

TEST(RollingAverageCounter, AveragesTheLastSamples) {
    datastructure::RollingAverageCounter counter(3);
    EXPECT_EQ(counter.GetAverage(), 0);
    counter.AddSample(3);
    counter.AddSample(4);
    EXPECT_EQ(counter.GetAverage(), 3);  // 7 / 2, truncated
    counter.AddSample(8);
    counter.AddSample(-30);  // 3 leaves
    EXPECT_EQ(counter.GetAverage(), -6);
    counter.Reset();
    EXPECT_EQ(counter.GetAverage(), 0);
    EXPECT_EQ(counter.GetCount(), 0u);
}

}  // namespace
}  // namespace tvk::quellmark::javapal
