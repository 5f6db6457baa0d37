/*
 * Checks the easing curves, the loop modes and the Bezier helper against values worked out by
 * hand. One loop holds every curve to its end points, and tables then pin single points in
 * between. The tests share no state, and the table rows print their input on failure.
 */
#include "math/easing/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvk::math {
namespace {

TEST(Easing, EveryTypeStartsAtZeroAndEndsAtOne) {
    // Looping to _COUNT covers a newly added type without touching this test. The 1e-3 tolerance
    // admits curves that only approach an end: 2^(10(t-1)) is 0.00098 at 0.
    for (uint32_t type = 0; type < uint32_t(EasingType::_COUNT); ++type) {
        EXPECT_NEAR(EvalEasing(EasingType(type), 0.0f), 0.0f, 1e-3f) << type;
        EXPECT_NEAR(EvalEasing(EasingType(type), 1.0f), 1.0f, 1e-3f) << type;
    }
}

TEST(Easing, ValuesInsideThePlay) {
    struct Case {
        EasingType type;
        float t;
        float value;
    };
    // The overshoot rows expect values outside 0 to 1, so results must not be clamped. BOUNCE_IN
    // mirrors BOUNCE_OUT: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {EasingType::LINEAR, 0.3f, 0.3f},
        {EasingType::QUADRATIC_IN, 0.5f, 0.25f},
        {EasingType::CUBIC_OUT, 0.5f, 0.875f},
        {EasingType::QUADRATIC_IN_OUT, 0.25f, 0.125f},
        {EasingType::CUBIC_IN_OUT, 0.75f, 0.9375f},
        {EasingType::SINE_IN_OUT, 0.5f, 0.5f},
        {EasingType::EXPO_IN, 0.5f, 0.03125f},
        {EasingType::EXPO_IN_OUT, 0.25f, 0.015625f},
        {EasingType::CIRCULAR_OUT, 0.5f, 0.8660254f},
        {EasingType::OVERSHOOT_IN, 1.0f / 3.0f, -0.111111f},
        {EasingType::OVERSHOOT_OUT, 2.0f / 3.0f, 1.111111f},
        {EasingType::BOUNCE_OUT, 0.5f, 0.765625f},
        {EasingType::BOUNCE_IN, 0.5f, 0.234375f},
        {EasingType::BOUNCE_IN_OUT, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EvalEasing(c.type, c.t), c.value, 1e-5f) << int(c.type) << " " << c.t;
}

TEST(Easing, ElasticEndsAreExactWithinOneEpsilon) {
    // 1e-7 is below the float epsilon of about 1.19e-7, and the literal 0.99999995 rounds to the
    // largest float under 1.
    EXPECT_EQ(EvalEasing(EasingType::ELASTIC_IN, 0.0000001f), 0.0f);
    EXPECT_EQ(EvalEasing(EasingType::ELASTIC_OUT, 0.99999995f), 1.0f);
    EXPECT_EQ(EvalEasing(EasingType::ELASTIC_IN_OUT, 0.0000001f), 0.0f);
}

TEST(Easing, BounceSegmentsMeetAtTheirThresholds) {
    for (float threshold : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        const float below = std::nextafter(threshold, 0.0f);
        EXPECT_NEAR(easings::BounceOut(below), easings::BounceOut(threshold), 1e-5f) << threshold;
    }
}

TEST(Easing, LoopModes) {
    struct Case {
        float t;
        EasingLoopMode mode;
        float value;
    };
    // Both ping-pong modes peak at 0.5, so 0.75 comes back as 2 * (1 - 0.75) = 0.5. REPEAT takes
    // -0.25 to 0.25, not to the 0.75 that a floor-based wrap would give.
    const Case cases[] = {
        {1.5f, EasingLoopMode::CLAMP, 1.0f},         {-0.5f, EasingLoopMode::CLAMP, 0.0f},
        {0.75f, EasingLoopMode::PING_PONG_ONCE, 0.5f}, {0.25f, EasingLoopMode::PING_PONG_ONCE, 0.5f},
        {1.25f, EasingLoopMode::PING_PONG, 0.5f},    {0.75f, EasingLoopMode::PING_PONG, 0.5f},
        {0.2f, EasingLoopMode::PING_PONG, 0.4f},     {-0.25f, EasingLoopMode::REPEAT, 0.25f},
        {2.75f, EasingLoopMode::REPEAT, 0.75f},
    };
    for (const Case& c : cases) EXPECT_NEAR(LoopEasing(c.t, c.mode), c.value, 1e-6f) << c.t << " " << int(c.mode);
}

TEST(Easing, CubicBezierWeighsItsFourPoints) {
    const Vector2T<float> p0(0, 0), p1(0, 1), p2(1, 1), p3(1, 0);
    // At 0.5 the weights are 1/8, 3/8, 3/8, 1/8: x is 3/8 + 1/8 and y is 3/8 + 3/8.
    const Vector2T<float> mid = CubicBezier(p0, p1, p2, p3, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.75f);
    EXPECT_EQ(CubicBezier(p0, p1, p2, p3, 1.0f).x, 1.0f);
}

}  // namespace
}  // namespace tvk::math
