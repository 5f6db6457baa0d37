/*
 * Sends pointer moves, button presses and wheel turns through Input and checks what a Mouse on the
 * handler records. Moves and clicks go into separate rings, each event holding its screen
 * position, the interface position from the scale manager and the time. Button states, the last
 * click, the current position and the wheel total are kept beside the rings and can be read
 * without draining them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "game/shared/input/mouse.h"
#include "game/shared/tests/input_fixture.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_state.h"
#include "hal/time/system_timer.h"

namespace tvk::game {
namespace {

using namespace tvk::input;

// Halves positions and records the zoom flag it was given.
class HalvingScaleManager final : public ScaleManager {
public:
    void ScreenToInterfacePosition(float& x, float& y, bool zoom) const override {
        x *= 0.5f;
        y *= 0.5f;
        zooms.push_back(zoom);
    }
    // Mutable because the conversion it records is a const method.
    mutable std::vector<bool> zooms;
};

class MouseTest : public InputFixture {
protected:
    MouseTest() : InputFixture(777) {}

    // A fixture member, so it outlives the Mouse objects that the tests build on it.
    HalvingScaleManager scale;
};

TEST_F(MouseTest, MovesRecordScreenAndInterfacePositions) {
    Mouse mouse(handler, scale);
    EXPECT_EQ(mouse.GetScreenX(), -1.0f);
    EXPECT_EQ(mouse.GetScreenY(), -1.0f);
    EXPECT_EQ(mouse.GetAndRemoveOldestMove(), nullptr);

    input.OnMouseMove(10, 20);
    // The clock moves on by 1 ms between the two moves, so the times 777 and 778 show that an
    // event is stamped when it arrives, not when it is taken out.
    g_fakeNowNS = SystemTimer::ConvertMStoNS(778);
    input.OnMouseMove(30, 40);
    EXPECT_EQ(mouse.GetScreenX(), 30.0f);
    EXPECT_EQ(mouse.GetInterfaceY(), 20.0f);

    const MouseEvent* first = mouse.GetAndRemoveOldestMove();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, MOUSE_EVENT_MOVE);
    EXPECT_EQ(first->screenX, 10.0f);
    EXPECT_EQ(first->screenY, 20.0f);
    EXPECT_EQ(first->interfaceX, 5.0f);
    EXPECT_EQ(first->interfaceY, 10.0f);
    EXPECT_EQ(first->time, 777u);
    const MouseEvent* second = mouse.GetAndRemoveOldestMove();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->screenX, 30.0f);
    EXPECT_EQ(second->time, 778u);
    EXPECT_EQ(mouse.GetAndRemoveOldestMove(), nullptr);
    // Two moves make two conversions, both with the zoom flag set. Reading the interface position
    // above added none, so it was stored with the move.
    EXPECT_EQ(scale.zooms, (std::vector<bool>{true, true}));
}

TEST_F(MouseTest, ButtonsRecordClicksAndReleases) {
    Mouse mouse(handler, scale);
    struct Case {
        void (Input::*down)(float, float);
        void (Input::*up)(float, float);
        MouseButton button;
        MouseEventType type;
    };
    const Case kCases[] = {
        {&Input::OnLMouseDown, &Input::OnLMouseUp, MOUSE_BUTTON_LEFT, MOUSE_EVENT_LEFT},
        {&Input::OnMMouseDown, &Input::OnMMouseUp, MOUSE_BUTTON_MIDDLE, MOUSE_EVENT_MIDDLE},
        {&Input::OnRMouseDown, &Input::OnRMouseUp, MOUSE_BUTTON_RIGHT, MOUSE_EVENT_RIGHT},
    };
    // Each button clicks 10 further right than the one before, so a last-click position left over
    // from the previous case would not match.
    float x = 100;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        (input.*c.down)(x, 8);
        EXPECT_TRUE(mouse.IsButtonDown(c.button));
        EXPECT_EQ(mouse.GetLastClickX(), x);
        EXPECT_EQ(mouse.GetLastClickY(), 8.0f);
        const MouseEvent* click = mouse.GetAndRemoveOldestClick();
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->type, c.type);
        EXPECT_EQ(click->screenX, x);
        EXPECT_EQ(click->interfaceX, x / 2);
        EXPECT_EQ(click->interfaceY, 4.0f);
        EXPECT_EQ(click->time, 777u);
        EXPECT_EQ(click->count, 0);
        (input.*c.up)(x, 8);
        EXPECT_FALSE(mouse.IsButtonDown(c.button));
        EXPECT_EQ(mouse.GetAndRemoveOldestClick(), nullptr);  // a release records nothing
        x += 10;
    }
    EXPECT_EQ(mouse.GetAndRemoveOldestMove(), nullptr);  // clicks do not move the pointer
    EXPECT_EQ(mouse.GetScreenX(), -1.0f);
}

TEST_F(MouseTest, WheelAddsVerticalDelta) {
    Mouse mouse(handler, scale);
    input.OnMouseWheel(5, 2);
    input.OnMouseWheel(0, -0.5f);
    // Only the second argument counts: 2 - 0.5 = 1.5, and the horizontal 5 is left out.
    EXPECT_FLOAT_EQ(mouse.GetWheelTotal(), 1.5f);
}

TEST_F(MouseTest, RingsKeepTheNewestEventsWhenNotDrained) {
    Mouse mouse(handler, scale);
    for (int i = 0; i < 250; ++i) {
        input.OnMouseMove(float(i), 0);
        // The button is never released in this loop, and each further press is still recorded as a
        // click.
        input.OnLMouseDown(float(i), 0);
    }
    struct Ring {
        const MouseEvent* (Mouse::*take)();
        size_t unread;
    };
    for (const Ring& r : {Ring{&Mouse::GetAndRemoveOldestMove, 199}, Ring{&Mouse::GetAndRemoveOldestClick, 49}}) {
        std::vector<float> xs;
        while (const MouseEvent* e = (mouse.*r.take)()) {
            xs.push_back(e->screenX);
        }
        ASSERT_EQ(xs.size(), r.unread);
        // Positions run from 0 to 249, so with n unread events the oldest is 250 - n: 51 for the
        // 199 moves and 201 for the 49 clicks.
        EXPECT_EQ(xs.front(), float(250 - r.unread));
        EXPECT_EQ(xs.back(), 249.0f);
    }
}

TEST_F(MouseTest, ResetReleasesButtonsAndDropsUnreadEvents) {
    Mouse mouse(handler, scale);
    input.OnMouseMove(1, 1);
    input.OnLMouseDown(1, 1);
    input.OnRMouseDown(1, 1);
    mouse.Reset();
    EXPECT_FALSE(mouse.IsButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(mouse.IsButtonDown(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(mouse.GetAndRemoveOldestMove(), nullptr);
    EXPECT_EQ(mouse.GetAndRemoveOldestClick(), nullptr);
    EXPECT_EQ(mouse.GetScreenX(), 1.0f);  // the position stays

    // The rings must still work after a reset: the next move is the first one returned, and the
    // dropped move at 1 does not come back.
    input.OnMouseMove(2, 2);
    const MouseEvent* e = mouse.GetAndRemoveOldestMove();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->screenX, 2.0f);
}

TEST_F(MouseTest, LeavesEventsToLaterListenersAndUnregistersOnDestruction) {
    test::AssertCapture capture;
    int later = 0;
    InputHandler::MouseFn counter = [&](float, float) {
        ++later;
        return false;
    };
    {
        InputHandler local;
        // Declared after the handler so that it is destroyed first and has unregistered by the
        // time the handler goes. It also registers ahead of the counter, so a count of 2 means
        // that it passed on both the press and the move.
        Mouse mouse(local, scale);
        local.RegisterLMouseDown(&counter);
        local.RegisterMouseMove(&counter);
        Input own;
        own.SetDefaultInputHandler(&local);
        own.OnLMouseDown(1, 1);
        own.OnMouseMove(2, 2);
        EXPECT_EQ(later, 2);
        local.UnregisterLMouseDown(&counter);
        local.UnregisterMouseMove(&counter);
    }
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace tvk::game
