/*
 * Pushes a window of three past its capacity to show the oldest sample leaving the sum, and checks
 * truncation and reset.
 */
#include "quellmark/torvik3/core/datastructure/rolling_average_counter.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::datastructure {
namespace {

TEST(RollingAverageCounter, AveragesTheLastSamplesOnly) {
    RollingAverageCounter counter(3);
    EXPECT_EQ(counter.GetAverage(), 0);
    counter.AddSample(3);
    counter.AddSample(4);
    EXPECT_EQ(counter.GetAverage(), 3);  // 7 / 2 truncated
    counter.AddSample(5);
    counter.AddSample(9);  // 3 leaves
    // (4 + 5 + 9) / 3.
    EXPECT_EQ(counter.GetAverage(), 6);
    counter.AddSample(-30);
    EXPECT_EQ(counter.GetAverage(), -5);  // (5 + 9 - 30) / 3 toward zero
    counter.Reset();
    EXPECT_EQ(counter.GetAverage(), 0);
    // Only one sample counts after the reset, so the divisor is 1, not 3.
    counter.AddSample(8);
    EXPECT_EQ(counter.GetAverage(), 8);
}

}  // namespace
}  // namespace tvk::quellmark::datastructure
