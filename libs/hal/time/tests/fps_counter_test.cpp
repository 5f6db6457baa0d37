#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "drawn_frames.h"
#include "hal/time/fps_counter.h"

namespace tvk {
namespace {

using test::FrameFeeder;

TEST(FPSCounterTest, StartsEmpty) {
    FPSCounter counter;
    EXPECT_EQ(counter.GetFPS(), 0.0f);
    EXPECT_EQ(counter.GetLPS(), 0.0f);
    // No rate yet: neither a best nor a worst one.
    EXPECT_EQ(counter.GetWorstFPS(), INT_MAX);
    EXPECT_EQ(counter.GetBestFPS(), 0);
    EXPECT_EQ(counter.GetImmediateFPS(), 0u);
    EXPECT_FALSE(counter.HasFrameDuration());
    EXPECT_EQ(counter.GetFPSSampleCount(), 15u);
    EXPECT_EQ(counter.GetRollingMeanSampleDurationMS(), 5000u);
}

TEST(FPSCounterTest, SixtyFramesPerSecondWindow) {
    FPSCounter counter;
    FrameFeeder feed{counter};
    feed.Run(16, 16666666, 4000000, 2);  // the first frame has no duration
    feed.Run(15, 16666666, 4000000, 2);
    EXPECT_NEAR(counter.GetFPS(), 60.000002f, 1e-4f);
    EXPECT_EQ(counter.GetBestFPS(), 60);
    EXPECT_EQ(counter.GetWorstFPS(), 60);
    EXPECT_NEAR(counter.GetAvgFrameDurationMS(), 4.0f, 1e-5f);
    EXPECT_NEAR(counter.GetAvgStarvationDurationMS(), 12.666666f, 1e-5f);
    EXPECT_NEAR(counter.GetLPS(), 120.0f, 1e-3f);
    EXPECT_EQ(counter.GetLastFrameDurationNS(), 16666666ull);
    EXPECT_EQ(counter.GetImmediateFPS(), 60u);
}

TEST(FPSCounterTest, ZeroSamplesLeaveTheRateUnchanged) {
    FPSCounter counter;
    FrameFeeder feed{counter, 0};
    feed.Run(15, 0);
    EXPECT_EQ(counter.GetFPS(), 0.0f);
    EXPECT_EQ(counter.GetImmediateFPS(), 1000000000u);
}

TEST(FPSCounterTest, ResetMakesTheNextFrameBothBestAndWorst) {
    FPSCounter counter;
    FrameFeeder feed{counter};
    feed.Run(30, 10000000);  // 100 fps
    counter.Reset();
    EXPECT_EQ(counter.GetWorstFPS(), INT_MAX);
    EXPECT_EQ(counter.GetBestFPS(), 0);
    EXPECT_EQ(counter.GetMeanFPS(), 0);
    EXPECT_EQ(counter.GetRollingMeanFPS(), 0);
    feed.Run(1, 10000000);
    EXPECT_EQ(counter.GetBestFPS(), 100);
    EXPECT_EQ(counter.GetWorstFPS(), 100);
    // Slower frames pull the worst value down; the best is the first full
    // window's (one frame of 10 ms and 14 of 20: 51.7), not the first frame's.
    feed.Run(15, 20000000);
    EXPECT_EQ(counter.GetBestFPS(), 52);
    EXPECT_EQ(counter.GetWorstFPS(), 50);
}

TEST(FPSCounterTest, MeanSinceResetAndRollingMean) {
    FPSCounter counter;
    FrameFeeder feed{counter};
    feed.Run(1, 20000000);
    counter.Reset();
    feed.Run(10, 20000000);
    EXPECT_EQ(counter.GetMeanFPS(), 50);
    EXPECT_EQ(counter.GetRollingMeanFPS(), 50);
    feed.Run(10, 10000000);
    EXPECT_EQ(counter.GetMeanFPS(), 66);  // 1000 / 15 ms, truncated
    EXPECT_EQ(counter.GetRollingMeanFPS(), 67);  // rounded
}

TEST(FPSCounterTest, RollingSpanHoldsFiveSecondsPlusOneEntry) {
    FPSCounter counter;
    FrameFeeder feed{counter};
    feed.Run(1000, 10000000);  // 100 fps for 10 s
    EXPECT_GE(counter.GetRollingSampleCount(), 500u);
    EXPECT_LE(counter.GetRollingSampleCount(), 501u);
    EXPECT_EQ(counter.GetRollingMeanFPS(), 100);
    feed.Run(3000, 2000000);  // 500 fps for 6 s
    EXPECT_GE(counter.GetRollingSampleCount(), 2500u);
    EXPECT_LE(counter.GetRollingSampleCount(), 2501u);
    EXPECT_EQ(counter.GetRollingMeanFPS(), 500);
    // Past what the in-place room holds (4096 entries): the list grows.
    feed.Run(6000, 1000000);
    EXPECT_GE(counter.GetRollingSampleCount(), 5000u);
    EXPECT_LE(counter.GetRollingSampleCount(), 5001u);
    EXPECT_EQ(counter.GetRollingMeanFPS(), 1000);
    counter.SetRollingMeanDurationMS(1000);
    feed.Run(1, 1000000);
    EXPECT_LE(counter.GetRollingSampleCount(), 1001u);
}

TEST(FPSCounterTest, SampleCountChangeKeepsTheRates) {
    FPSCounter counter;
    FrameFeeder feed{counter};
    // Three ticks every two frames: 1.5 loops per frame at 50 fps.
    for (int i = 0; i < 20; ++i) {
        feed.Run(1, 20000000, 5000000, 1);
        feed.Run(1, 20000000, 5000000, 2);
    }
    EXPECT_NEAR(counter.GetLPS(), 75.0f, 3.0f);
    counter.SetFPSSampleCount(30);
    EXPECT_EQ(counter.GetFPSSampleCount(), 30u);
    feed.Run(1, 20000000, 5000000, 1);
    EXPECT_NEAR(counter.GetFPS(), 50.0f, 0.01f);
    EXPECT_NEAR(counter.GetAvgFrameDurationMS(), 5.0f, 0.01f);
    EXPECT_NEAR(counter.GetLPS(), 75.0f, 3.0f);
}

TEST(FPSCounterTest, SampleCountChangeWithoutARate) {
    FPSCounter counter;
    counter.SetFPSSampleCount(4);
    EXPECT_EQ(counter.GetFPSSampleCount(), 4u);
    FrameFeeder feed{counter, 0};
    feed.Run(2, 10000000);
    // The window re-seeded empty holds one frame of 10 ms: 100 per second,
    // not a mean over three empty slots besides.
    EXPECT_NEAR(counter.GetFPS(), 100.0f, 0.01f);
    EXPECT_EQ(counter.GetBestFPS(), 100);
}

// Frame durations as the graphics frame feeds them (draw starts that far
// apart, from a clock far from its origin) and the rates they give.
TEST(FPSCounterTest, FrameSequencesGiveTheirRates) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint64_t>> frames;  // runs of (count, ms)
        float fps;
        int32_t best;
        int32_t worst;
        int32_t rollingMean;
    };
    const Case cases[] = {
        {"two frames of a new counter", {{2, 10}}, 100.0f, 100, 100, 100},
        {"steady", {{40, 20}}, 50.0f, 50, 50, 50},
        {"fast, then slow", {{15, 5}, {15, 20}}, 50.0f, 200, 50, 80},
        // The window's mean of 14 frames of 10 ms and one of a second: the
        // only full window there has been.
        {"one stall", {{14, 10}, {1, 1000}}, 1000.0f / 76.0f, 13, 13, 13},
        {"frames of no length", {{3, 0}}, 0.0f, 0, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPSCounter counter;
        uint64_t now = 3600000000000ull;  // an hour into the clock
        const auto frame = [&](uint64_t ms) {
            now += ms * 1000000ull;
            counter.RecordLogicLoop();
            counter.RecordDrawStartTime(now);
            counter.RecordDrawEndTime(now);
            counter.UpdateFPSCounter();
            counter.UpdateLPSCounter();
        };
        frame(0);  // the first start: no frame before it
        EXPECT_FALSE(counter.HasFrameDuration());
        EXPECT_EQ(counter.GetRollingMeanFPS(), 0);
        for (const auto& [count, ms] : c.frames)
            for (int i = 0; i < count; ++i) frame(ms);
        EXPECT_NEAR(counter.GetFPS(), c.fps, 0.01f);
        EXPECT_EQ(counter.GetBestFPS(), c.best);
        EXPECT_EQ(counter.GetWorstFPS(), c.worst);
        EXPECT_EQ(counter.GetRollingMeanFPS(), c.rollingMean);
        // One logic loop a frame: as many loops as frames per second, the
        // loop before the first frame left out.
        if (c.fps > 0.0f) {
            EXPECT_NEAR(counter.GetLPS(), c.fps, 0.01f);
        }
    }
}

// After a reset, each figure it clears is one of the frames since: the
// window keeps the frames before it (its rate goes on), the best and worst
// rates do not see them. Those two are records of full windows of frames
// since the reset: one quick frame, or the few frames of a window still
// filling, sets none, and until the window is full both follow the mean of
// the frames since, as the rolling mean does.
TEST(FPSCounterTest, FiguresAfterAResetAreThoseOfTheFramesSince) {
    using Runs = std::vector<std::pair<int, uint64_t>>;  // runs of (count, ms)
    struct Case {
        const char* name;
        Runs before;
        Runs after;
        float fps;
        int32_t best;
        int32_t worst;
        int32_t mean;
        int32_t rollingMean;
        uint32_t sampleCount = 15;
    };
    const Case cases[] = {
        // The window's 14 frames of 5 ms and the new 125 ms one give 77 a
        // second: no frame since ran at that rate.
        {"fast, reset, one slow frame", {{30, 5}}, {{1, 125}}, 1000.0f / 13.0f, 8, 8, 8, 8},
        {"slow, reset, fast", {{30, 100}}, {{3, 10}}, 1000.0f / 82.0f, 100, 100, 100, 100},
        {"a stall before the reset", {{14, 10}, {1, 1000}}, {{5, 20}}, 1000.0f / (1190.0f / 15.0f), 50, 50, 50, 50},
        // 1000 / 15 ms over all ten, no full window since the reset yet.
        {"two speeds after the reset", {{20, 5}}, {{5, 10}, {5, 20}}, 1000.0f / (175.0f / 15.0f), 67, 67, 66, 67},
        {"more frames since than the window holds", {{20, 5}}, {{20, 20}}, 50.0f, 50, 50, 50, 50},
        {"a reset before any frame", {}, {{3, 10}}, 100.0f, 100, 100, 100, 100},
        // The overlay's case: a 32 ms frame, then a scene of 9 a second; the
        // best is the first full window's (the quick frame and 14 slow ones:
        // 9.5 a second).
        {"one quick frame, then slow ones", {{30, 5}}, {{1, 32}, {30, 110}}, 1000.0f / 110.0f, 10, 9, 9, 9},
        {"one quick frame alone", {{30, 5}}, {{1, 32}}, 1000.0f / 6.8f, 31, 31, 31, 31},
        {"a quick frame, then a slow one", {{30, 5}}, {{1, 10}, {1, 100}}, 1000.0f / (175.0f / 15.0f), 18, 18, 18,
         18},
        // 1000 / (1310 / 14 ms), 10.7: the frames since, not a record of them.
        {"a window less one frame", {{30, 5}}, {{1, 10}, {13, 100}}, 1000.0f / (1315.0f / 15.0f), 11, 11, 10, 11},
        {"the first full window", {{30, 5}}, {{1, 10}, {14, 100}}, 1000.0f / 94.0f, 11, 11, 10, 11},
        {"full windows of two speeds", {{30, 5}}, {{15, 100}, {15, 10}}, 100.0f, 100, 10, 18, 18},
        // The worst: 14 frames of 20 ms and the stall (11.7 a second).
        {"a full window, then a stall", {{30, 5}}, {{15, 20}, {1, 1000}}, 1000.0f / (1280.0f / 15.0f), 50, 12, 12,
         12},
        {"the older frames' rate is not the scene's", {{30, 5}}, {{5, 100}}, 1000.0f / (550.0f / 15.0f), 10, 10, 10,
         10},
        // The worst: the quick frame and three slow ones (12.9 a second).
        {"a window of four", {{30, 5}}, {{1, 10}, {3, 100}, {4, 20}}, 50.0f, 50, 13, 20, 21, 4},
        // Each frame a full window: its own record.
        {"a window of one frame", {{30, 5}}, {{1, 100}, {1, 10}, {1, 50}}, 20.0f, 100, 10, 18, 19, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPSCounter counter;
        counter.SetFPSSampleCount(c.sampleCount);
        FrameFeeder feed{counter, 3600000000000ull};  // an hour into the clock
        const auto frames = [&feed](const Runs& runs) {
            for (const auto& [count, ms] : runs) feed.RunMS(count, ms);
        };
        frames({{1, 0}});  // the first start closes no frame
        frames(c.before);
        counter.Reset();
        frames(c.after);
        EXPECT_NEAR(counter.GetFPS(), c.fps, 0.01f);
        EXPECT_EQ(counter.GetBestFPS(), c.best);
        EXPECT_EQ(counter.GetWorstFPS(), c.worst);
        EXPECT_EQ(counter.GetMeanFPS(), c.mean);
        EXPECT_EQ(counter.GetRollingMeanFPS(), c.rollingMean);
    }
}

// The three whole rates the overlay's line shows side by side (the rolling
// mean, the best and the worst) read best >= mean >= worst after every
// frame, from a new counter's first rate and from the first frame after a
// reset, and all three are rounded to the nearest: a steady 9.6 a second is
// 10, 10 and 10, not a best and worst of 9 beside a mean of 10.
TEST(FPSCounterTest, TheMeanStaysBetweenTheBestAndTheWorstAfterEveryFrame) {
    using Runs = std::vector<std::pair<int, uint64_t>>;  // runs of (count, microseconds)
    struct Case {
        const char* name;
        Runs before;  // fed before a reset; none: a new counter, no reset
        Runs after;
        int32_t best;
        int32_t mean;
        int32_t worst;
        uint32_t sampleCount = 15;
    };
    const Case cases[] = {
        {"9.6 a second on a new counter", {}, {{70, 104167}}, 10, 10, 10},
        {"9.6 a second after a reset", {{60, 16667}}, {{70, 104167}}, 10, 10, 10},
        {"9.6 a second after a reset from slower frames", {{30, 250000}}, {{70, 104167}}, 10, 10, 10},
        {"9.4 a second after a reset", {{60, 16667}}, {{70, 106383}}, 9, 9, 9},
        // 60.0, 60.5 and 59.5 a second: one mean of 60.0.
        {"steady rates about 60", {{30, 5000}}, {{40, 16667}, {40, 16520}, {40, 16820}}, 61, 60, 59},
        // No window of 15 holds both quick frames: every window is slower
        // than the span's mean (282 ms over 16 frames).
        {"quick frames at both ends of a span", {{30, 5000}}, {{1, 1000}, {14, 20000}, {1, 1000}}, 57, 57, 53},
        {"the same with a window of four", {{30, 5000}}, {{1, 1000}, {3, 100000}, {1, 1000}}, 17, 17, 13, 4},
        // The five-second span holds six frames of a second, the window 15.
        {"slow frames: a span shorter than the window", {}, {{15, 400000}, {6, 1000000}}, 3, 1, 1},
        // The worst: 14 steady frames and the stall (12.2 a second); the
        // mean, 61 frames over two seconds (30.5).
        {"a stall between steady frames", {{30, 5000}}, {{30, 16667}, {1, 1000000}, {30, 16667}}, 60, 30, 12},
        // The first full window ran at 9.5 a second, the span at 9.3.
        {"one quick frame, then slow ones", {{30, 5000}}, {{1, 32000}, {30, 110000}}, 10, 9, 9},
        {"full windows of two speeds", {{30, 5000}}, {{15, 100000}, {15, 10000}}, 100, 18, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPSCounter counter;
        counter.SetFPSSampleCount(c.sampleCount);
        FrameFeeder feed{counter, 3600000000000ull};
        feed.Run(1, 0);  // the first start closes no frame
        const auto frames = [&](const Runs& runs, bool check) {
            int frame = 0;
            for (const auto& [count, us] : runs) {
                for (int i = 0; i < count; ++i, ++frame) {
                    feed.Run(1, us * 1000ull);
                    if (!check) continue;
                    // Without a rolling mean the line shows none of the three.
                    ASSERT_NE(counter.GetRollingMeanFPS(), 0) << "frame " << frame;
                    ASSERT_GE(counter.GetBestFPS(), counter.GetRollingMeanFPS()) << "frame " << frame;
                    ASSERT_LE(counter.GetWorstFPS(), counter.GetRollingMeanFPS()) << "frame " << frame;
                }
            }
        };
        if (!c.before.empty()) {
            frames(c.before, false);
            counter.Reset();
        }
        frames(c.after, true);
        EXPECT_EQ(counter.GetBestFPS(), c.best);
        EXPECT_EQ(counter.GetRollingMeanFPS(), c.mean);
        EXPECT_EQ(counter.GetWorstFPS(), c.worst);
    }
}

// A new sample count while the window still fills after a reset: its seeds
// (the rate of the few frames since) are no full window, and set no record.
TEST(FPSCounterTest, SampleCountChangeWhileTheWindowFillsSetsNoRecord) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "after a reset" : "a new counter");
        FPSCounter counter;
        FrameFeeder feed{counter};
        feed.RunMS(1, 0);
        if (reset) {
            feed.RunMS(30, 50);
            counter.Reset();
        }
        feed.RunMS(1, 5);  // one quick frame
        counter.SetFPSSampleCount(10);
        feed.RunMS(9, 100);
        // Not the seeds' 200 a second: the best is the rolling mean of the
        // ten frames since (905 ms), the worst the window's mean of its nine.
        EXPECT_EQ(counter.GetBestFPS(), 11);
        EXPECT_EQ(counter.GetWorstFPS(), 10);
        feed.RunMS(1, 100);  // a full window of 100 ms frames
        EXPECT_EQ(counter.GetBestFPS(), 11);
        EXPECT_EQ(counter.GetWorstFPS(), 10);
    }
}

// A new sample count re-seeds the window from its rate: after a reset
// whose window still holds older frames, those seeds are no frames since.
TEST(FPSCounterTest, SampleCountChangeAfterAResetKeepsTheOlderFramesOut) {
    FPSCounter counter;
    FrameFeeder feed{counter};
    feed.Run(31, 5000000);  // 200 a second
    counter.Reset();
    feed.Run(2, 50000000);  // 20 a second
    counter.SetFPSSampleCount(10);
    feed.Run(1, 50000000);
    EXPECT_EQ(counter.GetBestFPS(), 20);
    EXPECT_EQ(counter.GetWorstFPS(), 20);
    // With a window of frames since the reset only, the seeds are theirs.
    feed.Run(20, 50000000);
    counter.SetFPSSampleCount(5);
    feed.Run(1, 25000000);
    EXPECT_EQ(counter.GetBestFPS(), 22);  // (4 x 50 + 25) / 5 ms
    EXPECT_EQ(counter.GetWorstFPS(), 20);
}

TEST(FPSCounterDeathTest, ZeroSampleCountIsFatal) {
    EXPECT_DEATH(
        {
            FPSCounter counter;
            counter.SetFPSSampleCount(0);
        },
        "count > 0");
}

TEST(FPSCounterTest, UpdatesFromAnotherThreadAreReported) {
    FPSCounter counter;
    test::AssertCapture capture;
    std::thread other([&] { counter.RecordLogicLoop(); });
    other.join();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "tvk::this_thread::GetThreadID() == m_threadID");
}

}  // namespace
}  // namespace tvk
