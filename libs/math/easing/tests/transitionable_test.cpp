/*
 * Pins how a value moves over time, passing clock readings in as plain numbers, so no test waits
 * or depends on real time. Reads do not change the value and need not come in time order.
 */
#include "math/easing/transitionable.h"

#include <gtest/gtest.h>

#include "math/vector/vector4.h"

namespace tvk::math {
namespace {

TEST(Transitionable, MovesLinearlyFromTheValueAtTheStartTime) {
    Transitionable<float> t(2.0f);
    t.SetValue(12.0f, 100, 1000);
    struct Case { uint64_t now; float value; };
    // 999 lies before the start and reads the old value; 1025 is a quarter of the way, 2 + 10 *
    // 0.25 = 4.5. The end time itself already reads the target.
    const Case cases[] = {{999, 2.0f}, {1000, 2.0f}, {1025, 4.5f}, {1050, 7.0f}, {1100, 12.0f}, {5000, 12.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(t.GetValue(c.now), c.value) << c.now;
    EXPECT_TRUE(t.IsTransitioning(1099));
    EXPECT_FALSE(t.IsTransitioning(1100));
}

TEST(Transitionable, ARetargetStartsFromWhereTheValueIs) {
    Transitionable<float> t(0.0f);
    t.SetValue(10.0f, 100, 0);
    t.SetValue(0.0f, 50, 50);  // at 50 the value is 5
    EXPECT_FLOAT_EQ(t.GetValue(50), 5.0f);
    EXPECT_FLOAT_EQ(t.GetValue(75), 2.5f);
    EXPECT_FLOAT_EQ(t.GetValue(100), 0.0f);
}

TEST(Transitionable, ZeroOrNegativeDurationJumpsAndAssignmentSetsAtOnce) {
    for (int64_t duration : {0, -5}) {
        Transitionable<float> t(1.0f);
        t.SetValue(3.0f, duration, 500);
        // The jump stores an end time of 0, so even time 0, earlier than the 500 passed in, reads
        // the target.
        EXPECT_FLOAT_EQ(t.GetValue(0), 3.0f) << duration;
        EXPECT_FALSE(t.IsTransitioning(500));
    }
    Transitionable<float> t(1.0f);
    t.SetValue(9.0f, 1000, 0);
    t = 4.0f;
    EXPECT_FLOAT_EQ(t.GetValue(10), 4.0f);
    EXPECT_FALSE(t.IsTransitioning(10));
}

TEST(Transitionable, VectorsBlendEachComponent) {
    Transitionable<Vector4T<float>> t(Vector4T<float>(0.0f, 1.0f, 2.0f, 1.0f));
    t.SetValue(Vector4T<float>(4.0f, 1.0f, 0.0f, 0.0f), 40, 100);
    // 10 of 40 ms is a quarter: z goes to 2 - 2 * 0.25 = 1.5.
    const Vector4T<float> mid = t.GetValue(110);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 1.0f);
    EXPECT_FLOAT_EQ(mid.z, 1.5f);
    EXPECT_FLOAT_EQ(mid.w, 0.75f);
}

}  // namespace
}  // namespace tvk::math
