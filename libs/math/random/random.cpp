/*
 * Implements the seeded congruential generator with its bounded, float and exponential draws, and
 * the Mersenne Twister helpers. The member draws go through Rand(), which advances m_seed, so the
 * order of calls on one Random decides its sequence. The free Rand and FRand share g_Rand, while
 * the MT functions use the calling thread's engine.
 */
#include "math/random/random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/assert.h"

namespace tvk::math {

std::random_device Random::randomDevice;
std::uniform_int_distribution<int> Random::uniformIntDistribution(0, 2147483647);
std::uniform_real_distribution<float> Random::uniformFloatDistribution(0.0f, 1.0f);
std::exponential_distribution<float> Random::exponentialDistribution(1.0f);
std::minstd_rand Random::randGenerator(1);

Random g_Rand(123456789, 31415821);

int Random::Mult32(int a, int b) {
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    // Splits the factors into 15-bit halves; the product of the high halves is a multiple of 2^30
    // and vanishes under the mask, as does unsigned overflow.
    const uint32_t r = ((((ua >> 15) * ub + (ub >> 15) * ua) << 15) + (ua & 0x7FFFu) * (ub & 0x7FFFu)) & 0x3FFFFFFFu;
    return static_cast<int>(r);
}

int Random::Rand() {
    m_seed = static_cast<int>((static_cast<uint32_t>(Mult32(m_seed, m_const)) + 1u) & 0x3FFFFFFFu);
    return m_seed;
}

int Random::Rand(int max) {
    TVK_ASSERT(max < 65536);
    // Scales the upper 15 bits, as the low bits of a power-of-two modulus repeat quickly. With max
    // 6, an upper part of 16384 gives 98304 >> 15 = 3.
    return static_cast<int>((static_cast<uint32_t>(Rand() >> RANDMAX_SHIFT) * static_cast<uint32_t>(max)) >>
                            RANDMAX_SHIFT);
}

// The float product rounds the top raw values up to max itself; those are
// pulled back below the bound so the half-open range holds.
float Random::FRand(float max) {
    const float r = max * 9.313225746154785e-10f * static_cast<float>(Rand());
    if (max > 0.0f && r >= max) return std::nextafter(max, 0.0f);
    if (max < 0.0f && r <= max) return std::nextafter(max, 0.0f);
    return r;
}

float Random::FRandS(float max) {
    const float r = 1.862645149230957e-09f * max * static_cast<float>(Rand()) - max;
    if (max > 0.0f && r >= max) return std::nextafter(max, 0.0f);
    if (max < 0.0f && r <= max) return std::nextafter(max, 0.0f);
    return r;
}

float Random::FRandExp() {
    constexpr float LN2 = 0.6931472f;
    float u;
    do {
        u = FRand(1.0f);
        u += u;
    } while (u == 0.0f);
    // Zero was redrawn above because doubling it would never pass 1. Each doubling adds ln 2: u =
    // 0.6 becomes 1.2, and the result is 0.693 + 0.2.
    float a = 0.0f;
    while (u <= 1.0f) {
        a += LN2;
        u += u;
    }
    u -= 1.0f;
    if (u <= LN2) return a + u;
    float umin = std::min(FRand(1.0f), FRand(1.0f));
    int k = 1;
    // u can be exactly 1, above the last table entry, so the bound on k is needed.
    while (k < 8 && u >= mRandExpQ[k]) {
        umin = std::min(umin, FRand(1.0f));
        ++k;
    }
    return a + umin * LN2;
}

int Rand(int max) { return g_Rand.Rand(max); }
float FRand(float max) { return g_Rand.FRand(max); }

int IRandMT(int min, int max) {
    if (!TVK_VERIFY(min <= max)) return min;
    return std::uniform_int_distribution<int>(min, max)(getMersenneTwistorEngine());
}

float FRandMT(float max) { return FRandMT(0.0f, max); }

float FRandMT(float min, float max) {
    if (!TVK_VERIFY(min <= max)) return min;
    // Returns without advancing the engine.
    if (min == max) return min;
    return std::uniform_real_distribution<float>(min, max)(getMersenneTwistorEngine());
}

std::mt19937& getMersenneTwistorEngine() {
    static std::atomic<uint32_t> s_nextSeed{std::mt19937::default_seed};
    thread_local std::mt19937 engine(s_nextSeed.fetch_add(1, std::memory_order_relaxed));
    return engine;
}

}  // namespace tvk::math
