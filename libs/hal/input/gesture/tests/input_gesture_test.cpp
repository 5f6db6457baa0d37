/*
 * Drives the recognisers with made-up touches and a settable clock, so time limits can be checked
 * to the millisecond. GestureTest provides the clock and a manager; the swipe and pinch fixtures
 * add a recogniser whose events collect in raised. The mouse fixture instead sends touches through
 * a whole Input and compares the trace of calls that come back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/input/gesture/gesture_emulate_mouse.h"
#include "hal/input/gesture/gesture_manager.h"
#include "hal/input/gesture/gesture_pinch.h"
#include "hal/input/gesture/gesture_swipe.h"
#include "hal/input/gesture/gesture_tap.h"
#include "hal/input/input.h"
#include "hal/input/input_state.h"
#include "hal/time/system_timer.h"
#include "hal/input/tests/input_recorder.h"

namespace tvk::input::gesture {
namespace {

int64_t g_nowMS = 0;
// The time source counts in nanoseconds, hence the factor of a million; recorded press times then
// equal g_nowMS.
uint64_t FakeClock() { return static_cast<uint64_t>(g_nowMS) * 1000000ull; }

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_nowMS = 1000000;
        SystemTimer::SetTimeSourceForTesting(&FakeClock);
    }
    // The time source is set on SystemTimer itself, so a fake left in place would reach tests
    // outside this fixture.
    void TearDown() override { SystemTimer::SetTimeSourceForTesting(nullptr); }
    static void Advance(int64_t ms) { g_nowMS += ms; }

    // Holds plain pointers to recognisers that some tests declare as locals. Those are destroyed
    // first, so nothing may feed the manager after the test body.
    GestureManager manager;
};

// GestureSwipe builds its start and end points with these operators. Here x is (2 + 4) / 2 = 3 and
// time is 25 / 2, cut to 12.
TEST(TouchPointTest, SumsAndAveragesLeaveTheId) {
    TouchPoint sum;
    TouchPoint a;
    a.id = 4;
    a.x = 2;
    a.y = 4;
    a.time = 10;
    TouchPoint b = a;
    b.x = 4;
    b.time = 15;
    sum += a;
    sum += b;
    sum /= 2;
    EXPECT_EQ(sum.id, kNoTouch);
    EXPECT_EQ(sum.x, 3.0f);
    EXPECT_EQ(sum.y, 4.0f);
    EXPECT_EQ(sum.time, 12);  // integer division
}

// Id 256 is the first one past the table, whose last index is 255; a refused press must leave the
// count alone.
TEST_F(GestureTest, ManagerTracksPressesAndCount) {
    manager.OnTouchDown(3, 1, 2);
    EXPECT_EQ(manager.GetNumTouches(), 1);
    EXPECT_EQ(manager.GetLastTouch(3).id, 3u);
    EXPECT_EQ(manager.GetLastTouch(3).time, g_nowMS);
    manager.OnTouchUp(3, 1, 2);
    EXPECT_FALSE(manager.GetLastTouch(3).IsSet());
    // An up without a down never takes the count below zero.
    manager.OnTouchUp(5, 0, 0);
    EXPECT_EQ(manager.GetNumTouches(), 0);
    // Ids outside the table are ignored.
    manager.OnTouchDown(256, 0, 0);
    EXPECT_EQ(manager.GetNumTouches(), 0);
}

TEST_F(GestureTest, TapNeedsAShortStillSingleTouch) {
    struct Case {
        const char* what;
        int64_t holdMS;
        // Offset of the release from the press at (10, 20). 8 straight across gives 64, which is
        // no longer under the limit; 6 and 6 give 72.
        float dx, dy;
        // Adds two fingers, because with just one left down after the lift IsTap would still
        // accept the tap.
        bool otherFingers;
        bool tap;
    };
    const Case kCases[] = {
        {"quick and still", 100, 0, 0, false, true},
        {"180 ms", 180, 0, 0, false, true},
        {"181 ms", 181, 0, 0, false, false},
        {"moved 8 points", 100, 8, 0, false, false},
        {"moved under 8 points", 100, 5, 6, false, true},  // 25 + 36 = 61
        {"moved diagonally", 100, 6, 6, false, false},
        {"two other fingers still down", 100, 0, 0, true, false},
    };
    GestureTap tap;
    int raised = 0;
    TouchPoint seen;
    GestureTap::Listener listener = [&](const TouchPoint& press) {
        ++raised;
        seen = press;
        return true;
    };
    // Registered by address, so the listener must stay alive and in place until it is
    // unregistered.
    tap.RegisterListener(&listener);
    manager.AddGesture(&tap);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        raised = 0;
        // Taken before the hold, to show that the event carries the time of the press and not of
        // the release.
        const int64_t pressTime = g_nowMS;
        manager.OnTouchDown(1, 10, 20);
        if (c.otherFingers) {
            manager.OnTouchDown(2, 50, 50);
            manager.OnTouchDown(3, 60, 60);
        }
        Advance(c.holdMS);
        manager.OnTouchUp(1, 10 + c.dx, 20 + c.dy);
        EXPECT_EQ(raised, c.tap ? 1 : 0);
        if (c.tap) {
            EXPECT_EQ(seen.id, 1u);
            EXPECT_EQ(seen.x, 10.0f);
            EXPECT_EQ(seen.time, pressTime);
        }
        // The lift of finger 2 leaves one finger down and is itself a tap, 100 ms after its press.
        // It comes after the check, and raised is set back to 0 at the top of the next round.
        if (c.otherFingers) {
            manager.OnTouchUp(2, 50, 50);
            manager.OnTouchUp(3, 60, 60);
        }
        Advance(1000);
    }
    tap.UnregisterListener(&listener);
}

TEST_F(GestureTest, DoubleTapWithinThreeHundredMillisecondsOfTheFirstPress) {
    GestureDoubleTap doubleTap;
    std::vector<TouchPoint> raised;
    GestureDoubleTap::Listener listener = [&](const TouchPoint& first) {
        raised.push_back(first);
        return true;
    };
    doubleTap.RegisterListener(&listener);
    manager.AddGesture(&doubleTap);

    // pressToRelease has to stay within 180 ms, or IsTap refuses the tap before the double-tap
    // timing is reached.
    auto tapAt = [&](uint64_t id, float x, int64_t pressToRelease) {
        manager.OnTouchDown(id, x, 0);
        Advance(pressToRelease);
        manager.OnTouchUp(id, x, 0);
    };

    const int64_t firstPress = g_nowMS;
    tapAt(1, 10, 50);
    Advance(150);
    // 50 + 150 + 99 = 299. The second tap lies 490 points away and still counts, as the places of
    // the two taps are not compared.
    tapAt(2, 500, 99);  // released 299 ms after the first press, far from it
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].id, 1u);
    EXPECT_EQ(raised[0].time, firstPress);

    // After a double tap the next tap starts over.
    raised.clear();
    Advance(1000);
    tapAt(1, 10, 50);
    Advance(150);
    const int64_t secondPress = g_nowMS;
    tapAt(2, 10, 100);  // released 300 ms after the first press: a new first tap
    EXPECT_TRUE(raised.empty());
    Advance(100);
    // Released 100 + 100 + 50 = 250 ms after the second press, so taps 2 and 3 make the pair and
    // the event carries tap 2.
    tapAt(3, 10, 50);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].id, 2u);
    EXPECT_EQ(raised[0].time, secondPress);
    doubleTap.UnregisterListener(&listener);
}

struct Stroke {
    uint64_t id;
    float x0, y0, x1, y1;
};

class SwipeTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        swipe.RegisterListener(&listener);
        manager.AddGesture(&swipe);
    }
    void TearDown() override {
        swipe.UnregisterListener(&listener);
        GestureTest::TearDown();
    }
    // Presses all fingers before moving any and lifts them last, so the strokes overlap and are
    // judged as one swipe. One finger at a time would empty m_running at each lift and be judged
    // alone.
    void Run(const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes) manager.OnTouchDown(s.id, s.x0, s.y0);
        // The fourth step lands on the end point. It has to, since OnTouchUp ignores the release
        // position.
        for (int step = 1; step <= 4; ++step) {
            Advance(10);
            for (const Stroke& s : strokes) {
                manager.OnTouchMove(s.id, s.x0 + (s.x1 - s.x0) * step / 4, s.y0 + (s.y1 - s.y0) * step / 4);
            }
        }
        for (const Stroke& s : strokes) manager.OnTouchUp(s.id, s.x1, s.y1);
    }

    GestureSwipe swipe;
    std::vector<GestureEvent_Swipe> raised;
    GestureSwipe::Listener listener = [this](const GestureEvent_Swipe& e) {
        raised.push_back(e);
        return true;
    };
};

TEST_F(SwipeTest, DirectionAndFingerCount) {
    struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        int direction;  // 0: no swipe
        int touchCount;
    };
    // 100 across and 50 down meets 100 >= 2 * 50, while 50.5 would need 101 and fits neither axis.
    // The finger that stays still passes both axis tests, so the vertical count is 1 and the
    // horizontal swipe beside it is refused.
    const Case kCases[] = {
        {"two fingers right", {{0, 0, 100, 200, 110}, {1, 0, 200, 200, 190}}, SWIPE_RIGHT, 2},
        {"one right, one left", {{0, 0, 100, 200, 100}, {1, 300, 200, 100, 200}}, 0, 0},
        {"exactly twice as far across", {{0, 0, 0, 100, 50}}, SWIPE_RIGHT, 1},
        {"just under twice", {{0, 0, 0, 100, 50.5f}}, 0, 0},
        {"left", {{0, 300, 0, 100, 10}}, SWIPE_LEFT, 1},
        {"up (y decreases)", {{0, 50, 300, 60, 100}}, SWIPE_UP, 1},
        {"three fingers down", {{0, 0, 0, 0, 90}, {1, 50, 0, 55, 90}, {2, 90, 0, 80, 90}}, SWIPE_DOWN, 3},
        {"one finger does not move", {{0, 0, 0, 200, 0}, {1, 50, 50, 50, 50}}, 0, 0},
        {"one horizontal, one vertical", {{0, 0, 0, 200, 0}, {1, 50, 50, 50, 250}}, 0, 0},
    };
    // One recogniser serves all cases, which works because its finished strokes are cleared after
    // the last lift even when nothing was raised.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        raised.clear();
        Run(c.strokes);
        if (c.direction == 0) {
            EXPECT_TRUE(raised.empty());
            continue;
        }
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].direction, c.direction);
        EXPECT_EQ(raised[0].touchCount, c.touchCount);
    }
}

// y averages (100 + 200) / 2 at the start and (110 + 190) / 2 at the end, 150 both times. Each
// stroke drifts 10 over a length of 200, so both count as horizontal.
TEST_F(SwipeTest, StartAndEndAreTheMeansOfTheStrokes) {
    Run({{0, 0, 100, 200, 110}, {1, 0, 200, 200, 190}});
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].start.id, kNoTouch);
    EXPECT_FLOAT_EQ(raised[0].start.x, 0.0f);
    EXPECT_FLOAT_EQ(raised[0].start.y, 150.0f);
    EXPECT_FLOAT_EQ(raised[0].end.x, 200.0f);
    EXPECT_FLOAT_EQ(raised[0].end.y, 150.0f);
    EXPECT_LT(raised[0].start.time, raised[0].end.time);
}

TEST_F(SwipeTest, NothingUntilTheLastFingerLifts) {
    manager.OnTouchDown(0, 0, 0);
    manager.OnTouchDown(1, 0, 50);
    manager.OnTouchMove(0, 100, 0);
    manager.OnTouchMove(1, 100, 50);
    manager.OnTouchUp(0, 100, 0);
    EXPECT_TRUE(raised.empty());
    manager.OnTouchUp(1, 100, 50);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].touchCount, 2);
}

TEST(SwipeStrokeTest, PointForAnotherTouchIsAContractFailure) {
    // Takes the failed check so that the test can go on. AddPoint is called on a bare stroke
    // because OnTouchMove looks strokes up by id and never passes a wrong one.
    tvk::test::AssertCapture capture;
    GestureSwipe::RunningTouch stroke;
    stroke.m_touchID = 1;
    stroke.m_points.emplace_back(1, 0.0f, 0.0f);
    stroke.AddPoint(2, 5, 5);
    ASSERT_EQ(capture.Count(), 1u);
    // The text of the condition is compared, so renaming touchId or m_touchID means changing this
    // line too.
    EXPECT_EQ(capture.Asserts()[0].expression, "touchId == m_touchID");
    EXPECT_EQ(stroke.m_points.size(), 1u);
}

class PinchTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        pinch.RegisterListener(&listener);
        manager.AddGesture(&pinch);
    }
    void TearDown() override {
        pinch.UnregisterListener(&listener);
        GestureTest::TearDown();
    }
    GesturePinch pinch;
    std::vector<GestureEvent_Pinch> raised;
    GesturePinch::Listener listener = [this](const GestureEvent_Pinch& e) {
        raised.push_back(e);
        return true;
    };
};

TEST_F(PinchTest, TwoFingersRaiseTheirPressesThenTheirMovements) {
    manager.OnTouchDown(0, 10, 10);
    EXPECT_TRUE(raised.empty());
    manager.OnTouchDown(1, 100, 100);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].firstPress.id, 0u);
    EXPECT_EQ(raised[0].secondPress.id, 1u);
    EXPECT_FALSE(raised[0].firstMovement.IsSet());
    EXPECT_FALSE(raised[0].secondMovement.IsSet());

    Advance(16);
    // From (100, 100) to (120, 90) is an offset of (20, -10); the event carries that, not the
    // position.
    manager.OnTouchMove(1, 120, 90);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].secondMovement.id, 1u);
    EXPECT_EQ(raised[1].secondMovement.x, 20.0f);
    EXPECT_EQ(raised[1].secondMovement.y, -10.0f);
    EXPECT_EQ(raised[1].secondMovement.time, g_nowMS);
    EXPECT_FALSE(raised[1].firstMovement.IsSet());

    // Finger 0 moves, yet the event still carries finger 1's offset of 20 from before.
    manager.OnTouchMove(0, 5, 5);
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[2].firstMovement.x, -5.0f);
    EXPECT_EQ(raised[2].secondMovement.x, 20.0f);
}

TEST_F(PinchTest, AThirdFingerEndsThePinch) {
    manager.OnTouchDown(0, 10, 10);
    manager.OnTouchDown(1, 100, 100);
    manager.OnTouchDown(2, 50, 50);
    // The two events are the opening one and the end; the reset presses then keep the move below
    // silent.
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_TRUE(raised[1].IsEnd());
    // No more movements while three fingers are down, nor after.
    manager.OnTouchMove(1, 200, 200);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(PinchTest, LiftingEndsThePinch) {
    manager.OnTouchDown(0, 10, 10);
    manager.OnTouchDown(1, 100, 100);
    manager.OnTouchUp(1, 100, 100);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_TRUE(raised[1].IsEnd());
    manager.OnTouchMove(0, 20, 20);  // only one finger down: no movement
    EXPECT_EQ(raised.size(), 2u);
}

// Touches enter through input, reach emulate by way of the client handler's gesture manager, and
// come back into the same input as mouse and key calls that the client records in trace.
class EmulateMouseTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        InputState::OnKillFocus(nullptr);
        input.SetDefaultInputHandler(&client.handler);
        client.handler.GetGestureManager().AddGesture(&emulate);
    }
    void TearDown() override {
        InputState::OnKillFocus(nullptr);
        GestureTest::TearDown();
    }
    // Only what the emulation sends back into the input system.
    std::vector<std::string> MouseTrace() const {
        std::vector<std::string> out;
        for (const std::string& line : trace) {
            // The leading space matters: it drops the plain touch lines but keeps "c firsttouch",
            // which the emulation sends itself.
            if (line.find(" touch") == std::string::npos) out.push_back(line);
        }
        return out;
    }

    // The order of these members matters: client takes a reference to trace and emulate the
    // address of input, so those two come first.
    std::vector<std::string> trace;
    Input input;
    test::Recorder client{trace, "c"};
    GestureEmulateMouse emulate{&input};
};

TEST_F(EmulateMouseTest, ShortTapClicks) {
    input.OnTouchDown(0, 10, 20);
    Advance(100);
    input.OnTouchUp(0, 12, 21);
    // The first two entries come from the press and the other four from the release, because the
    // left press waits until the touch is known to be a tap.
    EXPECT_EQ(MouseTrace(), (std::vector<std::string>{"c move 10,20", "c firsttouch 0 10,20", "c move 10,20",
                                                      "c ldown 10,20", "c move 12,21", "c lup 12,21"}));
    EXPECT_FALSE(InputState::IsMouseDown(MOUSE_BUTTON_LEFT));
}

TEST_F(EmulateMouseTest, DragPressesMovesAndReleases) {
    input.OnTouchDown(0, 0, 0);
    Advance(20);
    input.OnTouchMove(0, 5, 5);  // within 10 points: only a move
    Advance(20);
    input.OnTouchMove(0, 20, 0);
    EXPECT_TRUE(InputState::IsMouseDown(MOUSE_BUTTON_LEFT));
    input.OnTouchMove(0, 40, 0);
    Advance(900);  // a long drag is not a right-click
    input.Update(0.016f);
    input.OnTouchUp(0, 40, 0);
    // The move to 20,0 first sends the press back at 0,0 and then the move itself; the second 40,0
    // comes from the release.
    EXPECT_EQ(MouseTrace(), (std::vector<std::string>{"c move 0,0", "c firsttouch 0 0,0", "c move 5,5", "c move 0,0",
                                                      "c ldown 0,0", "c move 20,0", "c move 40,0", "c move 40,0",
                                                      "c lup 40,0"}));
}

TEST_F(EmulateMouseTest, StillPressPastSixHundredMillisecondsRightClicks) {
    input.OnTouchDown(0, 5, 6);
    trace.clear();
    Advance(600);
    input.Update(0.016f);
    EXPECT_TRUE(MouseTrace().empty());
    Advance(1);
    input.Update(0.016f);
    input.Update(0.016f);  // once only
    Advance(100);
    input.OnTouchUp(0, 5, 6);  // the release adds nothing
    EXPECT_EQ(MouseTrace(), (std::vector<std::string>{"c rdown 5,6", "c rup 5,6"}));
}

TEST_F(EmulateMouseTest, ThreeFingersSendAShiftControlClick) {
    input.OnTouchDown(0, 10, 10);
    input.OnTouchDown(1, 20, 10);
    input.OnTouchDown(2, 30, 10);
    // The wait runs from the first finger's press, and 301 ms is the first value accepted. Finger
    // 2 does the moving below, since a move of the first finger never takes the three-finger
    // branch.
    Advance(300);
    trace.clear();
    input.OnTouchMove(2, 31, 10);  // too early
    EXPECT_TRUE(MouseTrace().empty());
    Advance(1);
    input.OnTouchMove(2, 32, 10);
    EXPECT_EQ(MouseTrace(), (std::vector<std::string>{"c keydown 56", "c keydown 59", "c move 32,10", "c ldown 32,10",
                                                      "c lup 32,10"}));
    EXPECT_TRUE(InputState::IsKeyDown(56));
    trace.clear();
    // Of the three lifts just this one sees three fingers down, so the key-ups come once, in
    // reverse order of the key-downs.
    input.OnTouchUp(2, 32, 10);
    input.OnTouchUp(1, 20, 10);
    input.OnTouchUp(0, 10, 10);
    EXPECT_EQ(MouseTrace(), (std::vector<std::string>{"c keyup 59", "c keyup 56"}));
    EXPECT_FALSE(InputState::IsAnyKeyDown());
}

TEST_F(EmulateMouseTest, TwoFingerTapDoesNotClick) {
    input.OnTouchDown(0, 10, 10);
    input.OnTouchDown(1, 20, 10);
    trace.clear();
    Advance(50);
    // Lifting with two fingers down sets both flags without sending anything, so the last lift
    // stays silent as well.
    input.OnTouchUp(1, 20, 10);
    input.OnTouchUp(0, 10, 10);
    // Well past 600 ms, yet no right-click follows, as the second finger had already cancelled it.
    Advance(700);
    input.Update(0.016f);
    EXPECT_TRUE(MouseTrace().empty());
    // The next single tap clicks again.
    input.OnTouchDown(0, 1, 1);
    Advance(50);
    input.OnTouchUp(0, 1, 1);
    // A press that finds no other touch down clears the flags left by the two-finger tap, so this
    // one runs through to its release.
    EXPECT_EQ(MouseTrace().back(), "c lup 1,1");
}

}  // namespace
}  // namespace tvk::input::gesture
