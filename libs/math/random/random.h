#pragma once
// Small seeded linear congruential generator (modulus 2^30, products formed
// without 64-bit arithmetic) with bounded, float and exponential draws; one
// Random per independent stream. Also the process-wide g_Rand (not locked)
// and the Mersenne Twister helpers, which draw from one engine per thread so
// that workers may draw at once.
#include <random>

namespace tvk::math {

class Random {
public:
    static constexpr int RANDMAX_SHIFT = 15;
    static constexpr int RANDMAX_MASK = 32767;
    static constexpr int mRandMax = 1073741824;
    static constexpr float mRandMaxReal = 1073741824.0f;
    static constexpr float RAND_MAX_RECIP = 4.656613e-10f;
    // q(k) = sum for i = 1..k of (ln 2)^i / i!
    static constexpr float mRandExpQ[8] = {0.6931472f, 0.9333737f, 0.9888778f, 0.9984959f,
                                           0.9998293f, 0.9999833f, 0.9999986f, 0.9999999f};

    static std::random_device randomDevice;
    static std::uniform_int_distribution<int> uniformIntDistribution;
    static std::uniform_real_distribution<float> uniformFloatDistribution;
    static std::exponential_distribution<float> exponentialDistribution;
    static std::minstd_rand randGenerator;

    Random(int seed, int multiplier) : m_seed(seed), m_const(multiplier) {}

    void SetSeed(int seed) { m_seed = seed; }
    void SetConst(int multiplier) { m_const = multiplier; }
    int GetSeed() const { return m_seed; }

    // 0 <= r < 2^30.
    int Rand();
    // 0 <= r < max; max must be below 65536.
    int Rand(int max);
    // 0 <= r < max.
    float FRand(float max);
    // -max <= r < max.
    float FRandS(float max);
    // Standard exponential deviate (mean 1).
    float FRandExp();

    // a * b modulo 2^30.
    static int Mult32(int a, int b);

private:
    int m_seed;
    int m_const;
};

extern Random g_Rand;

int Rand(int max);
float FRand(float max);
// Uniform on [min, max], inclusive.
int IRandMT(int min, int max);
// Uniform on [0, max) and [min, max).
float FRandMT(float max);
float FRandMT(float min, float max);
// The calling thread's engine: the first thread's starts from the
// standard default seed, each later thread's from the next seed.
std::mt19937& getMersenneTwistorEngine();

}  // namespace tvk::math
