/*
 * Feeds SafeTime a hand-set clock that steps back once, and checks both the times returned and the
 * log lines.
 */
#include "quellmark/torvik3/core/utils/safe_time.h"

#include <gtest/gtest.h>

#include "hal/time/system_timer.h"
#include "log_capture.h"

namespace {

uint64_t g_fakeNS = 0;
uint64_t FakeClock() { return g_fakeNS; }

TEST(SafeTime, BackwardStepIsAbsorbedAndLoggedOnce) {
    tvk::test::LogCapture log;
    tvk::quellmark::core::SafeTime::ResetForTesting();
    tvk::SystemTimer::SetTimeSourceForTesting(&FakeClock);
    using tvk::quellmark::core::SafeTime;
    // The fake clock counts nanoseconds, so this is 1000 ms.
    g_fakeNS = 1000 * 1000000ull;
    EXPECT_EQ(SafeTime::CurrentTimeMillis(), 1000);
    g_fakeNS = 990 * 1000000ull;
    // 990 is 10 behind, so the correction becomes 10 and the time stands still.
    EXPECT_EQ(SafeTime::CurrentTimeMillis(), 1000);
    g_fakeNS = 995 * 1000000ull;
    // 995 is ahead of 990, so nothing is added: 995 + 10 = 1005.
    EXPECT_EQ(SafeTime::CurrentTimeMillis(), 1005);
    tvk::SystemTimer::SetTimeSourceForTesting(nullptr);
    SafeTime::ResetForTesting();
    EXPECT_EQ(log.Count("WARNING: SafeTime: time jumped back by 10 ms"), 1u);
    EXPECT_EQ(log.Count("time jumped back"), 1u);
}

}  // namespace
