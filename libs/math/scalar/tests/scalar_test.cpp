/*
 * Checks the scalar helpers, the angle conversions and the fixed-size Histogram against worked
 * values, mostly from tables of input and expected result. Where a precondition is broken, an
 * AssertCapture is created first, so that the failed assert is recorded and its count and text can
 * be compared. The angle tests pin the wrap-around and the side on which a half turn lands. The
 * histogram tests check the derived mean, minimum and maximum after successive pushes, because the
 * result depends on which old value a push has displaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assert_capture.h"
#include "math/scalar/angle_conversion.h"
#include "math/scalar/histogram.h"
#include "math/scalar/scalar.h"

namespace tvk::math {
namespace {

TEST(Scalar, SqrtIsARefinedEstimateAndZeroBelowSmallestNormal) {
    // Inside tvk::math the unqualified name finds the library's own sqrt before the global C one;
    // std::sqrt below serves as the reference.
    EXPECT_EQ(sqrt(0.0f), 0.0f);
    // 1e-40 is below the smallest normal float (about 1.18e-38), so the result is exactly 0 and
    // not about 1e-20. The negative twin gives 0 too, where std::sqrt would give NaN.
    EXPECT_EQ(sqrt(1e-40f), 0.0f);
    EXPECT_EQ(sqrt(-1e-40f), 0.0f);
    for (float x : {1e-30f, 0.25f, 1.0f, 2.0f, 3.0f, 100.0f, 12345.678f, 1e30f}) {
        // The tolerance scales with the root: for 1e-30 the root is 1e-15 and the allowed error
        // 1e-21, which a fixed tolerance could not check.
        EXPECT_NEAR(sqrt(x), std::sqrt(x), std::sqrt(x) * 1e-6f) << x;
    }
}

TEST(Scalar, RoundFloatToIntRoundsHalfAwayFromZero) {
    struct Case { float in; int out; };
    // The negative halves matter most: floor(x + 0.5) would turn -2.5 into -2, and rounding to
    // even would turn 2.5 into 2.
    const Case cases[] = {{-2.5f, -3}, {2.5f, 3}, {-0.4f, 0}, {0.49f, 0}, {1.5f, 2}, {-1.5f, -2}, {-0.5f, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundFloatToInt(c.in), c.out) << c.in;
        EXPECT_EQ(RoundFloatToInt(double(c.in)), c.out) << c.in;
    }
}

TEST(Scalar, ClampLerpSignAndSteps) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(sign(-3.0f), -1.0f);
    EXPECT_EQ(sign(0.0f), 0.0f);
    EXPECT_EQ(sign(7), 1);
    EXPECT_FLOAT_EQ(Smoothstep(0.5f), 0.5f);
    // t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(Smoothstep(0.25f), 0.15625f);
    // The quintic t^3 * (t * (6t - 15) + 10) at 0.25 is 0.015625 * 6.625.
    EXPECT_FLOAT_EQ(Smootherstep(0.25f), 0.103515625f);
    EXPECT_FLOAT_EQ(Smootherstep(1.0f), 1.0f);
}

TEST(Scalar, PowersOfTwo) {
    struct Case { uint32_t x; uint32_t nearest; int index; uint32_t down; uint32_t up; uint32_t log2; };
    // Zero is the row where the functions part ways: 1, -1, all bits set and 0 are their separate
    // answers. For 5 the index and the logarithm are the lower power's exponent, 2. The top bit
    // must come back unchanged, as the next power does not fit in 32 bits.
    const Case cases[] = {
        {0, 1, -1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
        {1, 1, 0, 1, 1, 0},
        {2, 2, 1, 2, 2, 1},
        {5, 8, 2, 4, 8, 2},
        {8, 8, 3, 8, 8, 3},
        {0x80000000u, 0x80000000u, 31, 0x80000000u, 0x80000000u, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestPowerOf2GreaterOrEqual(c.x), c.nearest) << c.x;
        EXPECT_EQ(GetPowerOf2(c.x), c.index) << c.x;
        EXPECT_EQ(RoundDownToPowerOf2(c.x), c.down) << c.x;
        EXPECT_EQ(RoundUpToPowerOf2(c.x), c.up) << c.x;
        EXPECT_EQ(Log2Int(c.x), c.log2) << c.x;
    }
    EXPECT_NEAR(Log2(8.0), 3.0, 1e-12);
}

TEST(Scalar, RoundUpToMultiple) {
    EXPECT_EQ(RoundUpToMultiple(5, 4), 8);
    EXPECT_EQ(RoundUpToMultiple(8, 4), 8);
    EXPECT_EQ(RoundUpToMultiple(0, 4), 0);
    EXPECT_EQ(RoundUpToMultiple(9u, 3u), 9u);
    test::AssertCapture capture;
    // A zero multiple hands the value back unchanged after the assert, so there is no division by
    // zero.
    EXPECT_EQ(RoundUpToMultiple(5, 0), 5);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "multiple > 0");
}

TEST(Scalar, DecimalRounding) {
    EXPECT_EQ(GetDecimalPlaces(1.0f), 0);
    EXPECT_EQ(GetDecimalPlaces(0.5f), 1);
    EXPECT_EQ(GetDecimalPlaces(0.25f), 2);
    EXPECT_EQ(GetDecimalPlaces(0.001f), 3);
    EXPECT_EQ(GetDecimalPlaces(0.0001f), 4);
    EXPECT_EQ(GetDecimalPlaces(10.0f), 0);
    EXPECT_EQ(GetDecimalPlaces(0.0f), 0);
    EXPECT_FLOAT_EQ(RoundToNearest(-0.5f, 0.0001f), -0.5f);  // not to a whole number
    EXPECT_FLOAT_EQ(RoundToNearest(0.12344f, 0.0001f), 0.1234f);
    EXPECT_FLOAT_EQ(RoundToDecimalPlaces(1.2345f, 2), 1.23f);
    // The two signs are not mirrored: 123.45 hundredths go down to 123, and -123.45 go down to
    // -124.
    EXPECT_FLOAT_EQ(RoundToDecimalPlaces(-1.2345f, 2), -1.24f);
    // 7.3 / 0.5 is 14.6, which rounds to 15 steps of 0.5; 7.2 gives 14.4 and so 14 steps.
    EXPECT_FLOAT_EQ(RoundToNearest(7.3f, 0.5f), 7.5f);
    EXPECT_FLOAT_EQ(RoundToNearest(7.2f, 0.5f), 7.0f);
    EXPECT_FLOAT_EQ(RoundToNearest(13.0f, 5.0f), 15.0f);
    EXPECT_FLOAT_EQ(RoundToNearest(-7.3f, 0.5f), -7.5f);
    EXPECT_FLOAT_EQ(RoundToNearest(0.26f, 0.1f), 0.3f);
    test::AssertCapture capture;
    RoundToNearest(1.0f, 0.0f);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "nearest > 0");
}

TEST(Scalar, DegreesAndRadians) {
    EXPECT_FLOAT_EQ(Rad2Deg(PI), 180.0f);
    EXPECT_FLOAT_EQ(Deg2Rad(90.0f), HALF_PI);
}

TEST(AngleConversion, TorvikAngleToRadians) {
    using namespace conversion;
    EXPECT_FLOAT_EQ(TorvikAngleToRadians(8192), PI);
    // A turn is 16384 units. One unit past the half turn wraps to the negative side, so 8192 gives
    // +pi and 8193 about -pi.
    EXPECT_NEAR(TorvikAngleToRadians(8193), -3.1412094f, 1e-6f);
    EXPECT_EQ(TorvikAngleToRadians(16384), 0.0f);
    EXPECT_EQ(TorvikAngleToRadians(0), 0.0f);
    EXPECT_EQ(TorvikAngleToRadians(-1), TorvikAngleToRadians(16383));
    // -16389 is one full turn and five units back, hence 16384 - 5 = 16379.
    EXPECT_EQ(TorvikAngleToRadians(-16384 - 5), TorvikAngleToRadians(16379));
    EXPECT_FLOAT_EQ(TorvikAngleToRadians(4096), HALF_PI);
    // The old unit is eight times coarser, 2048 to a turn.
    EXPECT_EQ(OldTorvikAngleToRadians(1024), TorvikAngleToRadians(8192));
}

TEST(AngleConversion, RadiansToTorvikAngle) {
    using namespace conversion;
    // A quarter turn back would be 12288 in exact arithmetic; the expected value is one lower,
    // while the positive quarter gives 4096 exactly.
    EXPECT_EQ(RadiansToTorvikAngle(-3.141592653589793 / 2.0), 12287);
    EXPECT_EQ(RadiansToTorvikAngle(0.0), 0);
    EXPECT_EQ(RadiansToTorvikAngle(3.141592653589793 / 2.0), 4096);
    // One radian is about 2607.59 units, and the fraction is dropped.
    EXPECT_EQ(RadiansToTorvikAngle(1.0f), 2607);
    EXPECT_EQ(RadiansToOldTorvikAngle(1.0f), 2607 >> 3);
}

TEST(AngleConversion, PrincipleAngleAndCompass) {
    using namespace conversion;
    // The tolerance is finer than the 1.8e-10 between 6.283185307 and the full two pi, so these
    // expectations hold the function to the nine-decimal constant.
    EXPECT_NEAR(PrincipleAngle(4.0), 4.0 - 6.283185307, 1e-12);
    EXPECT_NEAR(PrincipleAngle(-3.141592653589793), -3.141592653589793 + 6.283185307, 1e-12);
    EXPECT_NEAR(PrincipleAngle(3.141592653589793), 3.141592653589793, 1e-12);
    EXPECT_NEAR(PrincipleAngle(7.0f), 7.0f - 6.2831855f, 1e-6f);
    EXPECT_NEAR(CompassToRadians(0), PI, 1e-6f);  // 0 is not > 0, so + pi
    // Two steps are a quarter turn, 45 degrees a step. A positive angle loses pi and the others
    // gain it.
    EXPECT_NEAR(CompassToRadians(2), HALF_PI - PI, 1e-6f);
    EXPECT_NEAR(CompassToRadians(-2), -HALF_PI + PI, 1e-6f);
}

TEST(AngleConversion, TvkAtan2TurnsByHalfATurn) {
    using namespace conversion;
    EXPECT_EQ(TvkAtan2(0.0, 0.0), 0.0);
    EXPECT_EQ(TvkAtan2(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(TvkAtan2(1.0, 0.0), 3.141592653589793 / 2 - 3.141592653589793, 1e-12);
    // atan2(0, 1) is 0, which is not positive, so pi is added; in the line above, pi / 2 is
    // positive and pi is taken off.
    EXPECT_NEAR(TvkAtan2(0.0f, 1.0f), PI, 1e-6f);
    EXPECT_NEAR(TvkAtan2(-1.0f, 0.0f), HALF_PI, 1e-6f);
}

TEST(Histogram, AllSlotsCountFromTheStartValue) {
    // Empty: zeros. Filled: the fill value. Either way the derived values
    // hold before the first push and the flag waits for it.
    const Histogram<float, 10> zeros;
    EXPECT_EQ(zeros.GetMean(), 0.0f);
    EXPECT_EQ(zeros.GetMin(), 0.0f);
    EXPECT_EQ(zeros.GetMax(), 0.0f);
    EXPECT_FALSE(zeros.HasValues());
    Histogram<float, 10> ones(1.0f);
    EXPECT_EQ(ones.GetMean(), 1.0f);
    EXPECT_FALSE(ones.HasValues());
    // Each zero pushed takes a tenth off until the ring is full of them.
    for (int i = 1; i <= 12; ++i) {
        ones.Push(0.0f);
        EXPECT_TRUE(ones.HasValues());
        // After three pushes seven ones remain and the mean is 0.7. Pushes 11 and 12 replace zeros
        // by zeros, which is why the count is held at 0.
        EXPECT_FLOAT_EQ(ones.GetMean(), float(std::max(0, 10 - i)) * 0.1f) << i;
        EXPECT_EQ(ones.GetMin(), 0.0f);
        EXPECT_EQ(ones.GetMax(), i < 10 ? 1.0f : 0.0f) << i;
    }
}

TEST(Histogram, MinimumAndMaximumFollowTheRing) {
    Histogram<float, 3> h(1.0f);
    struct Case { float push, min, max; };
    // The ring starts as three ones. The fourth push displaces 0.25, the fifth displaces 3 and
    // drops the maximum to 0.5, and the sixth displaces -2 and lifts the minimum, so extremes have
    // to be found again when they leave.
    const Case cases[] = {{0.25f, 0.25f, 1.0f}, {3.0f, 0.25f, 3.0f}, {-2.0f, -2.0f, 3.0f},
                          {0.5f, -2.0f, 3.0f}, {0.5f, -2.0f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        h.Push(c.push);
        EXPECT_EQ(h.GetMin(), c.min) << c.push;
        EXPECT_EQ(h.GetMax(), c.max) << c.push;
    }
}

TEST(Histogram, FloatsAreSummedInDouble) {
    // In float 2^24 + 1 is 2^24: the nine ones would be lost.
    Histogram<float, 10> h;
    h.Push(16777216.0f);
    for (int i = 0; i < 9; ++i) h.Push(1.0f);
    EXPECT_EQ(h.GetMean(), 1677722.5f);
}

TEST(Histogram, IntegerMeansAreTruncatedAndDoNotOverflow) {
    Histogram<uint32_t, 30> h;
    h.Push(59);
    EXPECT_EQ(h.GetMean(), 1u);  // 59 / 30
    EXPECT_EQ(h.GetMin(), 0u);
    EXPECT_EQ(h.GetMax(), 59u);
    // Thirty pushes also displace the 59. Their sum is about thirty times the 32-bit range, so it
    // needs a wider accumulator to give the exact mean.
    for (int i = 0; i < 30; ++i) h.Push(0xFFFFFFFFu);
    EXPECT_EQ(h.GetMean(), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tvk::math
