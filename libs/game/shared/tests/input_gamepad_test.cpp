#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "game/shared/input/gamepad.h"
#include "hal/input/input_handler.h"

namespace tvk::game {
namespace {

using namespace tvk::input;

// The input system has no gamepad dispatch of its own, so the pad's
// operations are called as a platform gamepad source would call them. The
// handler outlives each test's pad, so its destructor checks the pad let go.
class GamepadTest : public ::testing::Test {
protected:
    InputHandler handler;
};

TEST_F(GamepadTest, ButtonsCountStateAndRecordChanges) {
    Gamepad pad(handler);
    pad.OnGamepadButton(0, GAMEPAD_BUTTON_A, true);
    pad.OnGamepadButton(3, GAMEPAD_BUTTON_START, true);  // any pad drives the same state
    EXPECT_EQ(pad.GetButtonsHeld(), 2);
    EXPECT_TRUE(pad.IsButtonDown(GAMEPAD_BUTTON_START));
    pad.OnGamepadButton(0, GAMEPAD_BUTTON_A, false);
    EXPECT_EQ(pad.GetButtonsHeld(), 1);
    EXPECT_FALSE(pad.IsButtonDown(GAMEPAD_BUTTON_A));

    std::vector<std::pair<int, bool>> events;
    while (const GamepadEvent* e = pad.GetOldestButtonEvent()) {
        events.emplace_back(e->button, e->pressed);
        pad.RemoveOldestButtonEvent();
    }
    const std::vector<std::pair<int, bool>> expected = {
        {GAMEPAD_BUTTON_A, true}, {GAMEPAD_BUTTON_START, true}, {GAMEPAD_BUTTON_A, false}};
    EXPECT_EQ(events, expected);
    pad.RemoveOldestButtonEvent();
    EXPECT_EQ(pad.GetOldestButtonEvent(), nullptr);
}

TEST_F(GamepadTest, RingHoldsFifteenUnreadEvents) {
    Gamepad pad(handler);
    for (int i = 0; i < 16; ++i) {
        pad.OnGamepadButton(0, GamepadButton(i), true);
    }
    std::vector<int> buttons;
    for (; pad.GetOldestButtonEvent(); pad.RemoveOldestButtonEvent()) {
        buttons.push_back(pad.GetOldestButtonEvent()->button);
    }
    ASSERT_EQ(buttons.size(), 15u);
    EXPECT_EQ(buttons.front(), 1);
    EXPECT_EQ(buttons.back(), 15);
}

TEST_F(GamepadTest, AxesAndTriggersKeepTheLatestValue) {
    Gamepad pad(handler);
    pad.OnGamepadAxis(0, GAMEPAD_AXIS_RIGHT_Y, -32768);
    pad.OnGamepadAxis(1, GAMEPAD_AXIS_LEFT_X, 1200);
    pad.OnGamepadTrigger(0, GAMEPAD_TRIGGER_RIGHT, 255);
    EXPECT_EQ(pad.GetAxis(GAMEPAD_AXIS_RIGHT_Y), -32768);
    EXPECT_EQ(pad.GetAxis(GAMEPAD_AXIS_LEFT_X), 1200);
    EXPECT_EQ(pad.GetAxis(GAMEPAD_AXIS_LEFT_Y), 0);
    EXPECT_EQ(pad.GetTrigger(GAMEPAD_TRIGGER_RIGHT), 255);
    EXPECT_EQ(pad.GetTrigger(GAMEPAD_TRIGGER_LEFT), 0);
}

TEST_F(GamepadTest, ControlsOutsideTheTablesAreRefused) {
    test::AssertCapture capture;
    Gamepad pad(handler);
    pad.OnGamepadButton(0, GamepadButton(16), true);
    pad.OnGamepadAxis(0, GamepadAxis(-1), 5);
    pad.OnGamepadTrigger(0, GamepadTrigger(2), 5);
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_EQ(pad.GetButtonsHeld(), 0);
    EXPECT_EQ(pad.GetOldestButtonEvent(), nullptr);
}

TEST(GamepadLifetimeTest, DestructionTakesBackEveryCallable) {
    test::AssertCapture capture;
    test::LogCapture log;
    {
        InputHandler handler;
        std::optional<Gamepad> pad;
        pad.emplace(handler);
        pad.reset();
        // Made again in the same place: its callables have the old addresses,
        // so a leftover registration would show as a duplicate.
        pad.emplace(handler);
        {
            Gamepad other(handler);
        }
        pad->OnGamepadButton(0, GAMEPAD_BUTTON_B, true);
        EXPECT_TRUE(pad->IsButtonDown(GAMEPAD_BUTTON_B));
    }
    // The handler's destructor found every gamepad list empty.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(log.Contains("Attempting to register the same event listener multiple times"));
}

}  // namespace
}  // namespace tvk::game
