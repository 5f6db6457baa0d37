/*
 * Pins down the decimator's filter tables, its conversion of rates and positions, and its output
 * for 8-bit and 16-bit samples. The expected lengths follow one pattern: the input length scaled
 * by the rate ratio, plus the 14 taps of a filter.
 */
#include "quellmark/torvik3/sound/decimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using tvk::quellmark::sound::Decimator;

TEST(Decimator, EqualRatesChangeNothing) {
    const Decimator same(22050, 22050);
    EXPECT_TRUE(same.IsIdentity());
    EXPECT_EQ(same.TransmitFreq(22050), 22050);
    EXPECT_EQ(same.TransmitPos(100), 100);
    std::vector<int8_t> samples = {1, -2, 3};
    same.Decimate(samples);
    EXPECT_EQ(samples, (std::vector<int8_t>{1, -2, 3}));
}

TEST(Decimator, HalvingTheRate) {
    const Decimator half(22050, 11025);
    ASSERT_EQ(half.GetFilters().size(), 2u);
    std::vector<int> phase0(14, 0);
    phase0[6] = 32768;
    EXPECT_EQ(half.GetFilters()[0], phase0);
    EXPECT_EQ(half.GetFilters()[1], (std::vector<int>{949, -1312, 1819, -2579, 3878, -6774, 20800, 20800, -6774, 3878,
                                                      -2579, 1819, -1312, 949}));
    // The sum starts at 32768, the single tap of phase 0, so both phases together give 32768 +
    // 33562 = 66330, slightly above 65536.
    EXPECT_EQ(std::accumulate(half.GetFilters()[1].begin(), half.GetFilters()[1].end(), 32768), 66330);
    EXPECT_EQ(half.TransmitFreq(22050), 11025);
    // 100 / 2 = 50, plus 6, the index of the single tap in phase 0.
    EXPECT_EQ(half.TransmitPos(100), 56);

    std::vector<int8_t> samples(1000, 127);
    half.Decimate(samples);
    // 1000 / 2 + 14 = 514.
    ASSERT_EQ(samples.size(), 514u);
    EXPECT_EQ(std::vector<int8_t>(samples.begin(), samples.begin() + 13),
              (std::vector<int8_t>{2, -1, 3, -2, 5, -8, 96, 127, 123, 127, 126, 127, 127}));
    // The gain of 66330 / 65536 would make 127 about 128.5, so the steady part sits at the int8_t
    // limit.
    for (size_t i = 13; i < 500; ++i) EXPECT_EQ(samples[i], 127) << i;
    EXPECT_EQ(std::vector<int8_t>(samples.begin() + 500, samples.end()),
              (std::vector<int8_t>{127, 127, 126, 127, 123, 127, 33, -8, 5, -2, 3, -1, 2, 0}));
}

TEST(Decimator, SixteenBitSamplesAndEmptyInput) {
    const Decimator half(22050, 11025);
    std::vector<int16_t> loud(100, 32767);
    half.Decimate(loud);
    ASSERT_EQ(loud.size(), 64u);
    EXPECT_EQ(loud[30], 32767);  // the full sum is limited
    std::vector<int16_t> quiet(100, 1000);
    half.Decimate(quiet);
    // Far from the limit the same gain shows: 1000 becomes about 1012.
    EXPECT_NEAR(quiet[30], 1000 * 66330 / 65536, 2);
    std::vector<int8_t> empty;
    half.Decimate(empty);
    // No input still yields the 14 extra samples, here silent.
    EXPECT_EQ(empty, std::vector<int8_t>(14, 0));

    const Decimator third(22050, 7350);
    std::vector<int8_t> samples(300, 10);
    third.Decimate(samples);
    // 300 / 3 + 14 = 114.
    EXPECT_EQ(samples.size(), 114u);
}

TEST(DecimatorDeathTest, RaisingTheRateStops) {
    EXPECT_DEATH(Decimator(11025, 22050), "Decimator is designed to reduce the sampling frequency");
}

}  // namespace
