// Swipe and pinch tracking: the dead zone, directions the component does
// not allow, the drift from the recorded movements with its decay, stop
// threshold and fractional pixels, a destroyed component, and pinch steps
// past a threshold across and down.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "ui/components/pinch_state.h"
#include "ui/components/swipe_state.h"
#include "ui/tests/test_components.h"

namespace tvk::ui {
namespace {

using std::chrono::nanoseconds;
constexpr uint8_t kAll = SwipeState::TOWARD_PLUS_X | SwipeState::TOWARD_MINUS_X | SwipeState::TOWARD_PLUS_Y |
                         SwipeState::TOWARD_MINUS_Y;

shared_ptr<test::TestLeaf> Swipeable(uint8_t deadZone, uint8_t mask, uint8_t deceleration, uint8_t stopExponent = 8) {
    auto leaf = make_shared<test::TestLeaf>();
    leaf->GetSwipeConfig() = ComponentSwipeConfig(deadZone, deadZone, mask, deceleration, stopExponent);
    return leaf;
}

TEST(SwipeStateTest, MovementInsideTheDeadZoneIsNeverReported) {
    auto leaf = Swipeable(10, kAll, 50, 2);
    SwipeState swipe;
    swipe.InitSwipe(leaf, {100.5f, 50.9f}, 100, 50);
    EXPECT_FLOAT_EQ(swipe.GetStopThreshold(), 0.01f);
    EXPECT_FLOAT_EQ(swipe.GetDeceleration(), 0.5f);
    struct Step {
        int32_t x, y;
        int32_t dx, dy;
    };
    const Step steps[] = {{104, 50, 0, 0}, {108, 50, 0, 0}, {112, 50, 4, 0}, {115, 49, 3, 0}, {115, 38, 0, -11}};
    for (const Step& s : steps) {
        const SwipeState::Movement m = swipe.UpdateSwipe(s.x, s.y, nanoseconds(1000));
        EXPECT_EQ(m.x, s.dx) << s.x << "," << s.y;
        EXPECT_EQ(m.y, s.dy) << s.x << "," << s.y;
    }
    EXPECT_EQ(swipe.GetDeadZoneHorizontal(), 0);  // crossed
    EXPECT_EQ(swipe.GetAppliedMovement().x, 7);
    EXPECT_EQ(swipe.GetAppliedMovement().y, -11);
}

TEST(SwipeStateTest, ADirectionTheComponentDoesNotAllowForgetsThatAxis) {
    auto leaf = Swipeable(5, SwipeState::TOWARD_PLUS_X, 100);
    SwipeState swipe;
    swipe.InitSwipe(leaf, {0, 0}, 0, 0);
    EXPECT_EQ(swipe.UpdateSwipe(4, 0, nanoseconds(1)).x, 0);
    EXPECT_EQ(swipe.UpdateSwipe(2, 0, nanoseconds(1)).x, 0);  // back: forgotten
    EXPECT_EQ(swipe.GetSwipeMovement().x, 0);
    EXPECT_EQ(swipe.UpdateSwipe(7, 0, nanoseconds(1)).x, 0);  // 5 from the reset: not past 5
    EXPECT_EQ(swipe.UpdateSwipe(8, 0, nanoseconds(1)).x, 1);
    EXPECT_EQ(swipe.UpdateSwipe(6, 3, nanoseconds(1)).x, 0);  // and no y at all
    EXPECT_FALSE(swipe.IsHorizontallySwiped());
    EXPECT_EQ(swipe.GetDeadZoneHorizontal(), 0);  // once crossed it stays crossed
    EXPECT_EQ(swipe.UpdateSwipe(7, 3, nanoseconds(1)).x, 1);
    EXPECT_EQ(swipe.GetAppliedMovement().x, 1);  // reset with the axis
    // A destroyed component ends the swipe.
    leaf.reset();
    EXPECT_FALSE(swipe.GetComponent());
    EXPECT_EQ(swipe.UpdateSwipe(20, 3, nanoseconds(1)).x, 0);
}

TEST(SwipeStateTest, DriftStartsFromTheRecentMovementsAndDecaysToAStop) {
    // Deceleration 100 %: no drift, only the history cleared.
    auto stiff = Swipeable(0, kAll, 100);
    SwipeState none;
    none.InitSwipe(stiff, {0, 0}, 0, 0);
    none.UpdateSwipe(10, 0, nanoseconds(100));
    EXPECT_FALSE(none.IsDriftingEnabled());
    none.InitDrift();
    EXPECT_FALSE(none.IsDrifting());
    EXPECT_EQ(none.GetSwipeDeltaHistorySize(), 0u);

    // Two recorded at most: the oldest drops out of the speed.
    auto loose = Swipeable(0, kAll, 50, 3);
    SwipeState swipe(2);
    swipe.InitSwipe(loose, {0, 0}, 0, 0);
    swipe.UpdateSwipe(100, 0, nanoseconds(10));
    swipe.UpdateSwipe(110, 0, nanoseconds(100));
    swipe.UpdateSwipe(130, 0, nanoseconds(100));
    EXPECT_EQ(swipe.GetSwipeDeltaHistorySize(), 2u);
    swipe.InitDrift();
    ASSERT_TRUE(swipe.IsDrifting());
    EXPECT_FLOAT_EQ(swipe.GetDriftSpeed().x, 30.0f / 200.0f);
    EXPECT_EQ(swipe.GetSwipeDeltaHistorySize(), 0u);
    // Halved each call: 0.075 then 0.0375 px/ns over 100 ns, then below 0.001 it stops.
    EXPECT_EQ(swipe.UpdateDrift(nanoseconds(100)).x, 7);
    EXPECT_EQ(swipe.UpdateDrift(nanoseconds(100)).x, 4);  // 3.75 + the 0.5 kept
    int calls = 0;
    while (swipe.IsDrifting() && calls < 100) {
        swipe.UpdateDrift(nanoseconds(100));
        ++calls;
    }
    EXPECT_FALSE(swipe.IsDrifting());
    EXPECT_FALSE(swipe.GetComponent());  // the state cleared itself
    EXPECT_FLOAT_EQ(swipe.GetDeceleration(), 1.0f);

    // No decay: 0.4 pixels a call reports 0, 0, then 1, keeping 0.2; exactly 1.0 waits.
    struct Case {
        float speed;
        std::vector<int32_t> reported;
    };
    for (const Case& c : {Case{0.4f, {0, 0, 1}}, Case{0.5f, {0, 0, 1}}}) {
        SwipeState drift;
        drift.SetDeceleration(0.0f);
        drift.SetStopThreshold(0.001f);
        drift.SetDriftSpeed({c.speed, 0.0f});
        std::vector<int32_t> reported;
        for (size_t i = 0; i < c.reported.size(); ++i) reported.push_back(drift.UpdateDrift(nanoseconds(1)).x);
        EXPECT_EQ(reported, c.reported) << c.speed;
    }
    SwipeState kept;
    kept.SetDeceleration(0.0f);
    kept.SetDriftSpeed({0.4f, 0.0f});
    for (int i = 0; i < 3; ++i) kept.UpdateDrift(nanoseconds(1));
    EXPECT_NEAR(kept.GetDriftDelta().x, 0.2f, 1e-5f);
    kept.SetDeceleration(-3.0f);
    EXPECT_FLOAT_EQ(kept.GetDeceleration(), 0.0f);
}

PinchState::Pair Points(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {PinchPoint{1, x1, y1}, PinchPoint{2, x2, y2}};
}

TEST(PinchStateTest, StepsComeOnlyPastTheThreshold) {
    struct Case {
        PinchState::Pair current;
        uint8_t x, y;
        int32_t lastDisplacementX, lastDisplacementY;
    };
    // From points 20 apart both ways.
    const Case cases[] = {
        {Points(0, 0, 30, 30), PinchState::NO_STEP, PinchState::NO_STEP, 20, 20},  // exactly 10: no step
        {Points(0, 0, 31, 20), PinchState::SPREAD_X, PinchState::NO_STEP, 30, 20},  // 11: a step of 10
        {Points(0, 0, 20, 5), PinchState::NO_STEP, PinchState::SQUEEZE_Y, 20, 10},
        {Points(0, 0, 0, 45), PinchState::SQUEEZE_X, PinchState::SPREAD_Y, 10, 30},
    };
    auto leaf = make_shared<test::TestLeaf>();
    for (const Case& c : cases) {
        PinchState pinch;
        pinch.Init(leaf, Points(0, 0, 20, 20));
        pinch.SetCurrentPinchPair(c.current);
        EXPECT_EQ(pinch.InterpolateX(10), c.x);
        EXPECT_EQ(pinch.InterpolateY(10), c.y);
        EXPECT_EQ(PinchState::GetDisplacementX(pinch.GetLastTriggeredPinchPair()), c.lastDisplacementX);
        EXPECT_EQ(PinchState::GetDisplacementY(pinch.GetLastTriggeredPinchPair()), c.lastDisplacementY);
        EXPECT_EQ(pinch.IsHorizontallyPinched(), c.x != PinchState::NO_STEP);
        EXPECT_EQ(pinch.IsVerticallyPinched(), c.y != PinchState::NO_STEP);
    }
    PinchState pinch;
    pinch.Init(leaf, {PinchPoint{7, 0, 0}, PinchPoint()});
    EXPECT_EQ(pinch.GetPinchPointCount(), 1);
    EXPECT_EQ(pinch.GetComponent(), leaf);
    pinch.Clear();
    EXPECT_EQ(pinch.GetPinchPointCount(), 0);
    EXPECT_FALSE(pinch.GetComponent());
}

}  // namespace
}  // namespace tvk::ui
