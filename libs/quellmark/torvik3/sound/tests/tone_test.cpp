// The synthesiser's tables, envelope generator, oscillators, filter
// coefficients and the rendering of single tones.
#include "quellmark/torvik3/sound/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numeric>
#include <vector>

#include "quellmark/torvik3/sound/noise_bits.h"

namespace {

using namespace tvk::quellmark::sound;

// Pins both ends of the generated data: the first four words exactly, and the number of set bits
// across the whole table, so a change in a later word that alters the count shows up as well.
TEST(NoiseBits, AreTheSeededGeneratorsSecondBits) {
    EXPECT_EQ(noiseBits[0], 0xE4965DFCu);
    EXPECT_EQ(noiseBits[1], 0x5E4C26B3u);
    EXPECT_EQ(noiseBits[2], 0x87DF5306u);
    EXPECT_EQ(noiseBits[3], 0x09AEAFEDu);
    size_t set = 0;
    for (const uint32_t word : noiseBits) set += std::bitset<32>(word).count();
    EXPECT_EQ(set, 16504u);
}

TEST(Tone, TablesAndOscillators) {
    // Constructing a Tone comes first because the static tables read below belong to the class,
    // and m_initDone must be true before their contents mean anything.
    Tone tone;
    ASSERT_TRUE(Tone::m_initDone);
    EXPECT_EQ(Tone::m_sine[0], 0);
    EXPECT_EQ(Tone::m_sine[8192], 16384);
    EXPECT_EQ(Tone::m_sine[24576], -16384);
    EXPECT_EQ(Tone::m_noise[0], -1);  // bit 0 of 0xE4965DFC is clear
    EXPECT_EQ(Tone::m_noise[2], 1);
    struct Case {
        int phase, amplitude, form, want;
    };
    // One period is 32768 phase units. Form 1 flips sign at the half, form 2 peaks at the quarter
    // (8192), form 3 climbs from -amplitude through 0 at the half, form 4 holds each noise entry
    // for 2607 units, so 5214 lands on entry 2, which is 1. Form 0 gives 0. The last case is 8192
    // plus a full period and must match the plain 8192.
    const Case cases[] = {
        {0, 1000, 1, 1000},       {0x4000, 1000, 1, -1000}, {8192, 1000, 2, 1000},   {0, 1000, 3, -1000},
        {16384, 1000, 3, 0},      {2607 * 2, 1000, 4, 1000}, {0, 1000, 4, -1000},    {123, 1000, 0, 0},
        {0x8000 + 8192, 1000, 2, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(Tone::WaveFunc(c.phase, c.amplitude, c.form), c.want) << c.form << " " << c.phase;
}

TEST(Envelope, GeneratorRunsLinearlyBetweenBreakpoints) {
    Envelope e;
    // The count is kept apart from the two vectors, so filling an envelope by hand means setting
    // all three in step.
    e.m_pointCount = 3;
    e.m_positions = {0, 32768, 65535};
    e.m_levels = {0, 65535, 0};
    e.GenInit();
    std::vector<int> out;
    for (int i = 0; i < 10; ++i) out.push_back(e.GenNext(10));
    // Up over five samples, down over the next five.
    EXPECT_EQ(out[0], 0);
    // Position 32768 is half of the 65536 range, so over a walk of 10 samples the middle
    // breakpoint falls on sample 5, where the level reaches its peak.
    EXPECT_EQ(out[5], 65535);
    EXPECT_GT(out[3], out[2]);
    EXPECT_LT(out[8], out[6]);
    for (const int v : out) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 65535);
    }
    e.GenInit();
    EXPECT_EQ(e.GenNext(10), 0) << "GenInit starts the walk again";
}

TEST(Filter, CoefficientsAreThoseOfTheProductOfThePairs) {
    Filter f;
    f.m_pairCount[0] = 0;
    f.m_pairCount[1] = 3;
    const int pitches[3] = {1000, 20000, 40000};
    const int gains[3] = {30000, 5000, 60000};
    for (int k = 0; k < 3; ++k) {
        // The middle index picks the start or the end value. Making both equal keeps the expected
        // result independent of the envelope position.
        f.m_pitch[1][0][k] = f.m_pitch[1][1][k] = pitches[k];
        f.m_gain[1][0][k] = f.m_gain[1][1][k] = gains[k];
    }
    ASSERT_EQ(f.CalculateCoeffs(1, 0.0f), 6);
    // Each pair is a factor 1 + a z^-1 + b z^-2, with a = -2 r cos(w) and b = r * r. Multiplying
    // the three factors gives seven terms.
    std::vector<double> poly {1.0};
    for (int k = 0; k < 3; ++k) {
        const double r = f.Radius(1, k, 0.0f);
        const double a = -2.0 * r * std::cos(double(f.Frequency(1, k, 0.0f)));
        const double b = r * r;
        std::vector<double> next(poly.size() + 2, 0.0);
        for (size_t j = 0; j < poly.size(); ++j) {
            next[j] += poly[j];
            next[j + 1] += poly[j] * a;
            next[j + 2] += poly[j] * b;
        }
        poly = next;
    }
    for (int j = 0; j < 6; ++j) {
        // The leading term is 1 and is not stored, hence the offset of one. The integer copy is
        // 16.16 fixed point, cut towards zero: 0.5 would become 32768.
        EXPECT_NEAR(Filter::RCoeff(1, j), poly[size_t(j) + 1], 1e-4) << j;
        EXPECT_EQ(Filter::RCoeffInt(1, j), int(Filter::RCoeff(1, j) * 65536.0f)) << j;
    }
    // Direction 0 also sets the overall gain: 0 gives unity.
    EXPECT_EQ(f.CalculateCoeffs(0, 0.5f), 0);
    EXPECT_EQ(Filter::m_reduceCoeffInt, 65536);
}

// A plain square tone at 440 Hz, full volume.
std::unique_ptr<Tone> Square(int duration) {
    auto tone = std::make_unique<Tone>();
    tone->m_pitch = std::make_unique<Envelope>();
    tone->m_pitch->m_form = 1;
    tone->m_pitch->m_start = tone->m_pitch->m_end = 440;
    tone->m_volume = std::make_unique<Envelope>();
    tone->m_volume->m_levels = {65535, 65535};
    tone->m_harmonicVolume[0] = 100;
    tone->m_duration = duration;
    tone->m_filter = std::make_unique<Filter>();
    tone->m_filterEnvelope = std::make_unique<Envelope>();
    return tone;
}

// count is in samples and duration in milliseconds, and callers keep them in step at 22050 Hz: 100
// ms is 2205 samples. The result is copied so that two renders can be compared.
std::vector<int> Render(Tone& tone, int count, int duration) {
    const int* s = tone.Generate(count, duration);
    return std::vector<int>(s, s + count);
}

TEST(Tone, ShortTonesAreSilentAndPartialsBeyondTheEndAddNothing) {
    auto tone = Square(9);
    EXPECT_EQ(Render(*tone, 198, 9), std::vector<int>(198, 0));
    auto late = Square(100);
    // A delay of 100 ms puts the only partial's first sample at 2205, just past the end of the
    // buffer.
    late->m_harmonicDelay[0] = 100;
    EXPECT_EQ(Render(*late, 2205, 100), std::vector<int>(2205, 0));
    auto loud = Square(100);
    const std::vector<int> samples = Render(*loud, 2205, 100);
    EXPECT_EQ(samples[0], 32767) << "full volume square starts high, clamped";
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int s) { return s < 0; }));
}

TEST(Tone, GateWithAThresholdOfAtMost256FlipsEverySample) {
    auto plain = Square(100);
    const std::vector<int> ungated = Render(*plain, 2205, 100);
    auto gated = Square(100);
    gated->m_gateOff = std::make_unique<Envelope>();
    gated->m_gateOn = std::make_unique<Envelope>();  // start and end 0: threshold 0
    const std::vector<int> out = Render(*gated, 2205, 100);
    // Even samples pass unchanged and odd ones are zero, so the gate is open on the first sample.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i % 2 == 0 ? ungated[i] : 0) << i;
}

TEST(Tone, EchoAtLeastAsLongAsTheToneAndAnOversizedFilterChangeNothing) {
    auto plain = Square(100);
    // The low level leaves the square room below the clamp, so that an added echo can show.
    plain->m_volume->m_levels = {6000, 6000};
    const std::vector<int> reference = Render(*plain, 2205, 100);
    auto echo = Square(100);
    echo->m_volume->m_levels = {6000, 6000};
    echo->m_reverbDelay = 100;
    echo->m_reverbVolume = 50;
    EXPECT_EQ(Render(*echo, 2205, 100), reference);
    // 50 ms is about 1102 samples, so the echo now falls inside the second half of the tone.
    echo->m_reverbDelay = 50;
    EXPECT_NE(Render(*echo, 2205, 100), reference);

    auto small = Square(100);
    auto filtered = Square(100);
    filtered->m_filter->m_pairCount[0] = 4;
    filtered->m_filter->m_pairCount[1] = 4;
    for (int k = 0; k < 4; ++k) filtered->m_filter->m_gain[0][0][k] = filtered->m_filter->m_gain[0][1][k] = 40000;
    EXPECT_EQ(Render(*filtered, 10, 100), Render(*small, 10, 100)) << "8 + 8 coefficients exceed 10 samples";
    EXPECT_NE(Render(*filtered, 2205, 100), Render(*small, 2205, 100));
}

}  // namespace
