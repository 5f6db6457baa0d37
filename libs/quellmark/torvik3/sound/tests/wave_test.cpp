/*
 * Checks how a wave's samples, rate and loop points change together under decimation, and how
 * normalising scales the samples.
 */
#include "quellmark/torvik3/sound/wave.h"

#include <gtest/gtest.h>

#include "quellmark/torvik3/sound/decimator.h"

namespace {

using tvk::quellmark::sound::Decimator;
using tvk::quellmark::sound::Wave;

TEST(Wave, IdentityDecimatorChangesNothing) {
    Wave wave(22050, std::vector<int8_t> {1, -2, 3, 127, -128}, 1, 4);
    wave.Decimate(Decimator(22050, 22050));
    EXPECT_EQ(wave.m_samples, (std::vector<int8_t> {1, -2, 3, 127, -128}));
    EXPECT_EQ(wave.m_sampleRate, 22050);
    EXPECT_EQ(wave.m_loopStart, 1);
    EXPECT_EQ(wave.m_loopEnd, 4);
}

TEST(Wave, DecimateMovesRateAndLoopPointsAndKeepsAOneSampleLoop) {
    struct Case {
        int loopStart, loopEnd, wantStart, wantEnd;
    };
    // 2:1 maps a position to position / 2 + 6.
    const Case cases[] = {
        {100, 300, 56, 156},
        {100, 101, 55, 56},  // both land on 56: the start steps back to keep one sample
        {40, 40, 26, 26},    // no loop stays no loop
    };
    // At 2:1, a loop from 100 to 300 becomes 100 / 2 + 6 = 56 to 300 / 2 + 6 = 156.
    for (const Case& c : cases) {
        Wave wave(22050, std::vector<int8_t>(1000, 5), c.loopStart, c.loopEnd);
        wave.Decimate(Decimator(22050, 11025));
        EXPECT_EQ(wave.m_sampleRate, 11025);
        EXPECT_EQ(wave.m_samples.size(), 514u);
        EXPECT_EQ(wave.m_loopStart, c.wantStart) << c.loopStart << ".." << c.loopEnd;
        EXPECT_EQ(wave.m_loopEnd, c.wantEnd) << c.loopStart << ".." << c.loopEnd;
    }
}

TEST(Wave, NormaliseScalesTheLoudestSampleToTheTarget) {
    Wave wave(22050, std::vector<int8_t> {10, -20, 5}, 0, 3);
    // The peak is taken by magnitude: -20 is the loudest, so everything is multiplied by 100 / 20
    // = 5.
    wave.Normalise(100);
    EXPECT_EQ(wave.m_samples, (std::vector<int8_t> {50, -100, 25}));
    Wave silent(22050, 3);
    // Silence has no peak to divide by, and the samples must come out as the zeros they were.
    silent.Normalise(100);
    EXPECT_EQ(silent.m_samples, (std::vector<int8_t> {0, 0, 0}));
}

}  // namespace
