/*
 * Checks the random streams, point samplers, noise functions, Bezier helpers and polynomial
 * solvers against hand-worked values, ranges and identities between functions. Tests that need a
 * Random stream seed their own, so their draws repeat from run to run; the Mersenne Twister tests
 * draw from per-thread engines and check ranges and identity rather than values. Where bad input
 * is expected, an AssertCapture or LogCapture is opened just before the call and the recorded text
 * is compared. The root tests share one helper, which compares roots by position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "math/random/bezier.h"
#include "math/random/gradient_noise.h"
#include "math/random/polynomial.h"
#include "math/random/random.h"
#include "math/random/random_points.h"
#include "math/random/value_noise.h"
#include "math/scalar/scalar.h"

namespace tvk::math {
namespace {

TEST(Random, FollowsTheRecurrence) {
    Random r(123456789, 31415821);
    uint64_t seed = 123456789;
    for (int i = 0; i < 1000; ++i) {
        // The reference runs in 64 bits: a seed below 2^30 times a multiplier below 2^25 stays
        // under 2^55, so nothing is lost before the modulo.
        seed = (seed * 31415821ull + 1) % (1ull << 30);
        ASSERT_EQ(static_cast<uint64_t>(r.Rand()), seed) << i;
    }
    // Mult32 is the product modulo 2^30 for any pair.
    const int pairs[][2] = {{0x3FFFFFFF, 0x3FFFFFFF}, {123456789, 31415821}, {1, 7}, {0x7FFFFFFF, 3}};
    // The first pair is (2^30 - 1)^2, which leaves 1. The last has an operand above the modulus
    // itself.
    for (const auto& p : pairs)
        EXPECT_EQ(static_cast<uint64_t>(Random::Mult32(p[0], p[1])),
                  (static_cast<uint64_t>(p[0]) * static_cast<uint64_t>(p[1])) % (1ull << 30));
    // The global stream starts from the same seed and multiplier.
    Random copy(123456789, 31415821);
    // Drawing from a copy leaves the global stream where it was. The comparison needs g_Rand to be
    // undrawn so far in this process, since one earlier draw would shift it.
    Random g = g_Rand;
    EXPECT_EQ(g.Rand(), copy.Rand());
}

TEST(Random, BoundedDraws) {
    Random r(42, 31415821);
    for (int i = 0; i < 2000; ++i) {
        // The bound is exclusive, so a bound of 1 leaves 0 as the one possible result.
        EXPECT_EQ(r.Rand(1), 0);
        const int v = r.Rand(10);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
        EXPECT_EQ(r.FRand(0.0f), 0.0f);
        const float f = r.FRand(3.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 3.0f);
        const float s = r.FRandS(2.0f);
        EXPECT_GE(s, -2.0f);
        EXPECT_LT(s, 2.0f);
    }
    test::AssertCapture capture;
    // 65536 is the first bound refused; the check is strict, so 65535 still passes.
    r.Rand(65536);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "max < 65536");
}

// The raw values next to 2^30 matter because floats there are 64 apart: 2^30 - 1 and 2^30 - 2 both
// round to 2^30 as a float, and dividing that by 2^30 would give exactly max, which the half-open
// range excludes.
TEST(Random, FloatDrawsStayHalfOpenAtTheExtremes) {
    // Multiplier 1 makes the next raw value seed + 1.
    Random low(0x3FFFFFFF, 1);
    EXPECT_EQ(low.FRandS(1.0f), -1.0f);  // raw value 0 gives -max
    Random high(0x3FFFFFFD, 1);         // next raw value 2^30 - 2
    EXPECT_LT(high.FRandS(1.0f), 1.0f);
    Random top(0x3FFFFFFE, 1);          // next raw value 2^30 - 1
    EXPECT_LT(top.FRand(1.0f), 1.0f);
    Random top2(0x3FFFFFFE, 1);
    EXPECT_LT(top2.FRandS(5.0f), 5.0f);
}

TEST(Random, ExponentialDrawsHaveMeanOne) {
    Random r(7, 31415821);
    double sum = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = r.FRandExp();
        ASSERT_GE(v, 0.0f);
        sum += v;
    }
    // An exponential distribution with mean 1 also has deviation 1, so the mean of 20000 draws has
    // a standard error near 0.007. The tolerance is about seven times that, and the fixed seed
    // makes the result repeatable.
    EXPECT_NEAR(sum / n, 1.0, 0.05);
}

TEST(Random, MersenneTwisterHelpers) {
    for (int i = 0; i < 200; ++i) {
        // The integer helper includes both ends, while the float helper excludes its upper one.
        const int v = IRandMT(3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
        const float f = FRandMT(2.0f, 4.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LT(f, 4.0f);
        EXPECT_LT(FRandMT(1.0f), 1.0f);
    }
    EXPECT_EQ(&getMersenneTwistorEngine(), &getMersenneTwistorEngine());
    test::AssertCapture capture;
    // Reversed bounds assert once per call, hence two records. The integer helper then hands back
    // its first argument; the float result is not checked.
    EXPECT_EQ(IRandMT(5, 3), 5);
    FRandMT(5.0f, 3.0f);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "min <= max");
}

// Workers draw at once from engines of their own: each thread's engine is
// its own object, and the draws stay in range on every thread.
TEST(Random, MersenneTwisterHelpersKeepOneEnginePerThread) {
    const std::mt19937* mine = &getMersenneTwistorEngine();
    std::vector<const std::mt19937*> engines(4, nullptr);
    std::vector<int> outOfRange(4, 0);
    std::atomic<int> arrived{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < engines.size(); ++t) {
        // The index is captured by value because the loop changes t while workers run. Everything
        // else is shared by reference, and each worker writes just its own slot of the two
        // vectors, so they need no lock.
        threads.emplace_back([&, t] {
            engines[t] = &getMersenneTwistorEngine();
            // All alive at once, so no thread's storage is reused by the next.
            arrived.fetch_add(1);
            while (arrived.load() < int(engines.size())) std::this_thread::yield();
            for (int i = 0; i < 20000; ++i) {
                const float f = FRandMT(1.0f, 2.0f);
                const int v = IRandMT(-3, 3);
                outOfRange[t] += (f < 1.0f || f >= 2.0f || v < -3 || v > 3) ? 1 : 0;
            }
        });
    }
    // The joins must come before the vectors are read, and they keep the captured locals alive
    // until the last worker is done.
    for (std::thread& thread : threads) thread.join();
    std::set<const std::mt19937*> distinct(engines.begin(), engines.end());
    distinct.insert(mine);
    // Four workers and the main thread give five different addresses; a shared engine would
    // collapse them in the set.
    EXPECT_EQ(distinct.size(), engines.size() + 1);
    EXPECT_EQ(outOfRange, std::vector<int>(4, 0));
}

TEST(RandomPoints, ShapesHoldTheirPoints) {
    Random r(99, 31415821);
    for (int i = 0; i < 500; ++i) {
        const Vector3T<float> plane = GetRandomPointPlane(r, 2, 3, false);
        EXPECT_EQ(plane.y, 0.0f);
        EXPECT_LE(std::fabs(plane.x), 2.0f);
        const Vector3T<float> edge = GetRandomPointPlane(r, 2, 3, true);
        // Exact equality is intended: an edge point has one coordinate set to plus or minus the
        // half extent, with no rounding to allow for.
        EXPECT_TRUE(std::fabs(edge.x) == 2.0f || std::fabs(edge.z) == 3.0f);
        const Vector3T<float> box = GetRandomPointBox(r, 1, 2, 3, true);
        EXPECT_TRUE(std::fabs(box.x) == 1.0f || std::fabs(box.y) == 2.0f || std::fabs(box.z) == 3.0f);
        const Vector3T<float> vol = GetRandomPointBox(r, 1, 2, 3, false);
        EXPECT_LE(std::fabs(vol.y), 2.0f);
        const Vector3T<float> disc = GetRandomPointDisc(r, 2, true);
        EXPECT_NEAR(std::sqrt(disc.x * disc.x + disc.z * disc.z), 2.0f, 1e-3f);
        const Vector3T<float> cone = GetRandomPointCone(r, 2, 1, 4, false);
        EXPECT_GE(cone.y, 0.0f);
        // The radius falls linearly from 2 at the base to 1 at height 4, so the limit at height y
        // is 2 - y / 4; at y = 2 it is 1.5.
        EXPECT_LE(std::sqrt(cone.x * cone.x + cone.z * cone.z), 2.0f - cone.y / 4.0f + 1e-3f);
        const Vector3T<float> sphere = GetRandomPointSphere(r, 3, true);
        EXPECT_NEAR(std::sqrt(sphere.LengthSq()), 3.0f, 1e-3f);
        const Vector3T<float> hemi = GetRandomPointHemisphere(r, 3, false);
        EXPECT_LE(hemi.y, 1e-6f);
        EXPECT_LE(std::sqrt(hemi.LengthSq()), 3.0f + 1e-3f);
    }
    // Same stream, same points.
    Random a(5, 31415821), b(5, 31415821);
    // Each call has its own stream, so the order in which the two arguments are evaluated cannot
    // change the result.
    EXPECT_EQ(GetRandomPointCone(a, 1, 2, 3, true), GetRandomPointCone(b, 1, 2, 3, true));
}

TEST(GradientNoise, PermutationAndIntegerLattice) {
    // 256 distinct integers with minimum 0 and maximum 255 must be each value exactly once, so the
    // set proves the table is a permutation.
    std::set<int> seen(PERMUTATIONS, PERMUTATIONS + 256);
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    EXPECT_EQ(PERMUTATIONS[0], 151);
    EXPECT_EQ(PERMUTATIONS[5], 15);
    EXPECT_EQ(PERMUTATIONS[255], 180);
    // The lookup table holds the permutation twice, so index 300 reads entry 300 - 256 = 44.
    EXPECT_EQ(g_perlin[300], PERMUTATIONS[44]);
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 5; ++z) EXPECT_EQ(GradientPerlinNoise::GradientPerlinNoise3d(x, 3, z, 256), 0.0);
    EXPECT_EQ(GradientPerlinNoise::scalebias(-1.0), 0.0);
    EXPECT_EQ(GradientPerlinNoise::scalebias(1.0), 1.0);
    test::AssertCapture capture;
    // 512 is the first index past the doubled table. It asserts and yields 0.
    EXPECT_EQ(g_perlin[512], 0);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "(index >= 0) && (index < (int)m_perlin.size())");
}

TEST(GradientNoise, RangeAndPeriod) {
    for (double x = 0.05; x < 8; x += 0.37) {
        const double v = GradientPerlinNoise::GradientPerlinNoise3d(x, 1.3, 2.7, 4);
        EXPECT_LE(std::fabs(v), 1.05);
        // Period 4 repeats every 4 cells.
        EXPECT_NEAR(v, GradientPerlinNoise::GradientPerlinNoise3d(x + 4, 1.3, 2.7, 4), 1e-12);
    }
    EXPECT_NE(GradientPerlinNoise::GradientPerlinNoise3d(0.5, 0.5, 0.5, 256), 0.0);
    // An octave whose period rounds down to 0 is sampled, not divided by.
    const double s = GetSummedGradientNoise3d(0.5, 0.5, 0.5, 1.0, 0.5, 64, 4, 8);
    EXPECT_TRUE(std::isfinite(s));
    struct GradCase { int hash; double expected; };
    // With x = 1, y = 2, z = 3 the hash picks two components and their signs: hash 1 is -x + y =
    // 1, hash 4 is x + z = 4, hash 13 is -y + z = 1.
    const GradCase grads[] = {{0, 3.0}, {1, 1.0}, {2, -1.0}, {3, -3.0}, {4, 1.0 + 3.0}, {12, 2.0 + 1.0}, {13, -2.0 + 3.0}};
    for (const GradCase& g : grads) EXPECT_EQ(GradientPerlinNoise::grad(g.hash, 1.0, 2.0, 3.0), g.expected) << g.hash;
}

TEST(GradientNoise, TableFillers) {
    std::vector<double> line(32);
    GradientPerlinNoise::GenerateGradientNoise1d(WrapArray<double>(line), 4.0, 256);
    for (double v : line) {
        EXPECT_GE(v, -0.05);
        EXPECT_LE(v, 1.05);
    }
    EXPECT_DOUBLE_EQ(line[0], GradientPerlinNoise::scalebias(GradientPerlinNoise::GradientPerlinNoise3d(0, 0.6, 0.8, 256)));
    // -7 lies far outside the noise range, so any element still holding it was not written.
    std::vector<double> cube(4 * 4 * 4, -7.0);
    GradientPerlinNoise::GenerateGradientNoise3d(WrapArray<double>(cube), 4, 2.0, 256);
    // Element 1 is one step along x, which varies fastest: 1 / 4 of the side times frequency 2
    // samples at 0.5.
    EXPECT_DOUBLE_EQ(cube[1], GradientPerlinNoise::scalebias(GradientPerlinNoise::GradientPerlinNoise3d(0.5, 0, 0, 256)));
    for (double v : cube) EXPECT_NE(v, -7.0);
    std::vector<double> summed(8, -7.0);
    GenerateSummedGradientNoise3d(WrapArray<double>(summed), 2, 8, 3, 4.0, 1.0);
    for (double v : summed) EXPECT_NE(v, -7.0);
    test::AssertCapture capture;
    // Ten elements are not 4 * 4 * 4 = 64, so both fillers must assert and leave the array as it
    // was.
    std::vector<double> wrong(10, -7.0);
    GradientPerlinNoise::GenerateGradientNoise3d(WrapArray<double>(wrong), 4, 2.0, 256);
    GenerateSummedGradientNoise3d(WrapArray<double>(wrong), 4, 8, 3, 4.0, 1.0);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression,
              "noiseArrayOut.size() == (noiseArraySizePerDim * noiseArraySizePerDim * noiseArraySizePerDim)");
    EXPECT_EQ(wrong[0], -7.0);
}

TEST(ValueNoise, HashAndSums) {
    for (int n = -50; n < 50; ++n) {
        const double v = Noise(n, 0.0);
        // The slack admits -1 itself, which the hash reaches when its largest integers round up to
        // 2^31 as floats.
        EXPECT_GT(v, -1.0 - 1e-9);
        EXPECT_LE(v, 1.0);
        EXPECT_EQ(v, Noise(n, 12345.0));  // the octave value does not change the hash
        const double f = Noise(n);
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    EXPECT_EQ(Noise2d(3, 4, 0.0), Noise(3 + 57 * 4, 0.0));
    EXPECT_DOUBLE_EQ(CosineInterpolate(2.0, 4.0, 0.0), 2.0);
    EXPECT_NEAR(CosineInterpolate(2.0, 4.0, 1.0), 4.0, 1e-12);
    // The interpolator's pi is the float value, about 8.7e-8 too large. At t = 0.5 the cosine is
    // steepest and the result is off by some 4e-8, so this tolerance is wider than at t = 1, where
    // the cosine is flat.
    EXPECT_NEAR(CosineInterpolate(2.0, 4.0, 0.5), 3.0, 1e-7);
    EXPECT_DOUBLE_EQ(InterpolatedNoise(3.0, 0.0), SmoothedNoise(3.0, 0.0));
    // Seven octaves: persistence 0 leaves only octave 0, persistence 1 sums
    // octaves 0..6.
    EXPECT_DOUBLE_EQ(GetSummedNoise(1.3, 0.0, 8), InterpolatedNoise(1.3, 0.0));
    double seven = 0.0;
    // The octave value does not alter the hash, so 0 can stand for the per-octave numbers the
    // summing function passes.
    for (int k = 0; k < 7; ++k) seven += InterpolatedNoise(1.3 * (1 << k), 0.0);
    EXPECT_NEAR(GetSummedNoise(1.3, 1.0, 8), seven, 1e-12);
    double seven2d = 0.0;
    for (int k = 0; k < 7; ++k) seven2d += InterpolatedNoise2d(1.3 * (1 << k), 0.7 * (1 << k), 0.0);
    EXPECT_NEAR(GetSummedNoise2d(1.3, 0.7, 1.0, 8), seven2d, 1e-12);
    // Tiled noise repeats with the tile.
    EXPECT_NEAR(GetTiledSummedNoise2d(1.25, 2.5, 8, 8, 0.5, 8), GetTiledSummedNoise2d(9.25, 10.5, 8, 8, 0.5, 8), 1e-12);
}

TEST(Scalar, Wrap) {
    struct Case { double v, lo, hi, out; };
    // The upper end is excluded, so 2 in 0..2 becomes 0. Values several periods away take several
    // steps: -4.5, -2.5, -0.5, 1.5.
    const Case cases[] = {{-0.5, 0, 2, 1.5}, {2, 0, 2, 0}, {5, 0, 2, 1}, {1, 0, 2, 1}, {-4.5, 0, 2, 1.5}, {3, 1, 3, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Wrap(c.v, c.lo, c.hi), c.out) << c.v;
    EXPECT_FLOAT_EQ(Wrap(-0.5f, 0.0f, 2.0f), 1.5f);
}

TEST(Bezier, EvaluateAndInvert) {
    EXPECT_FLOAT_EQ(CubicBezierGetY(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(CubicBezierGetY(1.0f, 5.0f, -2.0f, 7.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(CubicBezierGetY(1.0f, 5.0f, -2.0f, 7.0f, 1.0f), 7.0f);
    const Vector3T<float> v = CubicBezierGetY(Vector3T<float>(0, 0, 0), Vector3T<float>(1, 1, 1), Vector3T<float>(2, 2, 2),
                                              Vector3T<float>(3, 3, 3), 0.5f);
    EXPECT_FLOAT_EQ(v.y, 1.5f);
    for (float x : {0.1f, 0.4f, 0.77f}) {
        // The interpolator is the inverse: it finds t for a given x, so feeding t back into the
        // curve must return x. The reference solver is held to a hundred times tighter tolerance.
        const float t = CubicBezierCalcInterpolator(0.0f, 0.2f, 0.9f, 1.0f, x);
        EXPECT_NEAR(CubicBezierGetY(0.0f, 0.2f, 0.9f, 1.0f, t), x, 0.01f);
        const float r = CubicBezierCalcInterpolatorReference(0.0f, 0.2f, 0.9f, 1.0f, x);
        EXPECT_NEAR(CubicBezierGetY(0.0f, 0.2f, 0.9f, 1.0f, r), x, 1e-4f);
    }
    // A linear curve: the parameter equals x.
    EXPECT_NEAR(CubicBezierCalcInterpolatorReference(0.0f, 1.0f / 3, 2.0f / 3, 1.0f, 0.3f), 0.3f, 1e-5f);
    // A flat curve has no root: logged, and x handed back.
    test::LogCapture log;
    EXPECT_EQ(CubicBezierCalcInterpolatorReference(0.5f, 0.5f, 0.5f, 0.5f, 0.25f), 0.25f);
    EXPECT_EQ(log.Count("Could not solve cubic bezier polynomial a=0.00 b=0.00 c=0.00 d=0.25 | x0=0.50 x1=0.50 "
                        "x2=0.50 x3=0.50"),
              1u);
}

// Order matters, so expected roots are listed in the order the solver writes them. A wrong count
// leaves this helper before the loop, so neither array is read past its end, but the calling test
// carries on.
void ExpectRoots(int count, const float* roots, std::vector<float> expected) {
    ASSERT_EQ(count, static_cast<int>(expected.size()));
    for (int i = 0; i < count; ++i) EXPECT_NEAR(roots[i], expected[i], 1e-4f) << i;
}

TEST(Polynomial, QuadraticRoots) {
    float r[3];
    ExpectRoots(polynomial::FindQuadraticRoots(r, 1, 0, -4), r, {2, -2});
    // A double root is reported once.
    ExpectRoots(polynomial::FindQuadraticRoots(r, 1, -2, 1), r, {1});
    ExpectRoots(polynomial::FindQuadraticRoots(r, 1, 0, 4), r, {});
    ExpectRoots(polynomial::FindQuadraticRoots(r, 0, 2, -4), r, {2});
    ExpectRoots(polynomial::FindQuadraticRoots(r, 0, 0, 1), r, {});
}

TEST(Polynomial, CubicRoots) {
    struct Case { float a, b, c, d; std::vector<float> roots; };
    // Roots come in the solver's own order, not sorted: the first case gives 3, 0, 1.
    const Case cases[] = {
        {1, -4, 3, 0, {3, 0, 1}},          // three real roots, general branch
        {1, -6, 11, -6, {3, 1, 2}},        // three real roots with q = 0: y = 0 is kept
        {1, -4, 5, -2, {2, 1}},            // two real roots: (x - 1)^2 (x - 2)
        {1, 0, 0, -8, {2}},                // one real root, p = 0
        {1, 0, 1, 0, {0}},                 // q = 0 with p > 0: only y = 0 is real
        {1, -2, 2, 0, {0}},                // x (x^2 - 2x + 2)
        {1, 1, 1, 1, {-1}},                // one real root, disc > 0
        {2, -12, 22, -12, {3, 1, 2}},      // scaled leading coefficient
        {0, 1, 0, -4, {2, -2}},            // defers to the quadratic
    };
    for (const Case& c : cases) {
        float r[3];
        const int n = polynomial::FindCubicRoots(r, c.a, c.b, c.c, c.d);
        ExpectRoots(n, r, c.roots);
        for (int i = 0; i < n; ++i) {
            const float x = r[i];
            // Substituting each root back checks it independently of the expected list.
            EXPECT_NEAR(((c.a * x + c.b) * x + c.c) * x + c.d, 0.0f, 1e-4f);
        }
    }
}

TEST(Polynomial, HornerAndBrent) {
    // Coefficients run from the constant term upwards, the reverse of FindCubicRoots. This is (x -
    // 1)(x - 2)(x - 3), and at 4 it gives -6 + 44 - 96 + 64 = 6.
    const float c[4] = {-6, 11, -6, 1};
    EXPECT_FLOAT_EQ(polynomial::HornersMethod(c, 3, 4.0f), 6.0f);
    EXPECT_NEAR(polynomial::FindZeroOfPolynomialWithinInterval(c, 3, 1.5f, 2.6f, 0.0f), 2.0f, 1e-5f);
    // A root lying exactly on the lower end is returned as that end.
    EXPECT_EQ(polynomial::FindZeroOfPolynomialWithinInterval(c, 3, 1.0f, 1.5f, 0.0f), 1.0f);
}

TEST(Polynomial, GeneralSolver) {
    float r[4];
    const float zero[4] = {0, 0, 0, 0};
    // The zero polynomial has every x as a root and is reported as -1, while a non-zero constant
    // has none and gives 0.
    EXPECT_EQ(polynomial::FindPolynomialRoots(r, zero, 3, 0, true, 1, true), -1);
    const float constant[4] = {2, 0, 0, 0};
    EXPECT_EQ(polynomial::FindPolynomialRoots(r, constant, 3, 0, true, 1, true), 0);
    const float cubic[4] = {-6, 11, -6, 1};  // roots 1, 2, 3
    ExpectRoots(polynomial::FindPolynomialRoots(r, cubic, 3, 0, true, 4, true), r, {1, 2, 3});
    // Each flag after a bound says whether that end belongs to the interval. With both ends open,
    // the roots at 1 and 3 drop out. Roots come in ascending order here.
    ExpectRoots(polynomial::FindPolynomialRoots(r, cubic, 3, 1, false, 3, false), r, {2});
    ExpectRoots(polynomial::FindPolynomialRoots(r, cubic, 3, 1, true, 3, true), r, {1, 2, 3});
    ExpectRoots(polynomial::FindPolynomialRoots(r, cubic, 3, 1.5f, true, 2.5f, true), r, {2});
    const float line[4] = {-0.5f, 1, 0, 0};
    ExpectRoots(polynomial::FindPolynomialRoots(r, line, 1, 0, true, 1, true), r, {0.5f});
    // The degree may be overstated: the two leading zeros are accepted, and the root 0.5 is left
    // out because it lies below 0.6.
    ExpectRoots(polynomial::FindPolynomialRoots(r, line, 3, 0.6f, true, 1, true), r, {});
    const float atEnd[4] = {-1, 1, 0, 0};  // root exactly at 1
    ExpectRoots(polynomial::FindPolynomialRoots(r, atEnd, 1, 0, true, 1, true), r, {1});
    ExpectRoots(polynomial::FindPolynomialRoots(r, atEnd, 1, 0, true, 1, false), r, {});
    const float doubleRoot[4] = {1, -2, 1, 0};  // (x - 1)^2 touches zero
    ExpectRoots(polynomial::FindPolynomialRoots(r, doubleRoot, 2, 0, true, 2, true), r, {1});
    // A Bezier-style time solve: 3u^2 - 2u^3 = 0.5 at u = 0.5.
    const float ease[4] = {-0.5f, 0, 3, -2};
    ExpectRoots(polynomial::FindPolynomialRoots(r, ease, 3, 0, true, 1, true), r, {0.5f});
}

}  // namespace
}  // namespace tvk::math
