/*
 * Checks the static InputState both through direct calls and behind an Input object whose events
 * reach it as well as a recording client handler. The state outlives each test, so the base
 * fixture clears it with OnKillFocus before and after. FocusLossTest adds the Input and the
 * recorder; most of its tests hold something down, empty the trace, call OnKillFocus and compare
 * the releases sent with the state left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/input/input.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "input_recorder.h"

namespace tvk::input {
namespace {

using Trace = std::vector<std::string>;

class InputStateTest : public ::testing::Test {
protected:
    // A null argument clears keys, buttons and touches without sending releases, so no test sees
    // what an earlier one left held.
    void SetUp() override { InputState::OnKillFocus(nullptr); }
    void TearDown() override { InputState::OnKillFocus(nullptr); }
};

TEST_F(InputStateTest, NeverPressedKeyIsUp) {
    EXPECT_FALSE(InputState::IsKeyDown(KEY_F12));
    EXPECT_FALSE(InputState::IsKeyDown(KEY_CLEAR));
    EXPECT_FALSE(InputState::IsAnyKeyDown());
}

TEST_F(InputStateTest, ReleasedKeysStayKnownButUp) {
    InputState::OnKeyDown(KEY_CONSOLE);
    InputState::OnKeyDown(KEY_A);
    EXPECT_TRUE(InputState::IsKeyDown(KEY_CONSOLE));
    EXPECT_TRUE(InputState::IsAnyKeyDown());
    InputState::OnKeyUp(KEY_CONSOLE);
    InputState::OnKeyUp(KEY_A);
    EXPECT_FALSE(InputState::IsKeyDown(KEY_CONSOLE));
    EXPECT_FALSE(InputState::IsAnyKeyDown());
}

TEST_F(InputStateTest, KeyMapGrowsPastItsInPlaceRoom) {
    // 700 distinct codes, pressed in a scattered order.
    for (int i = 0; i < 700; ++i) {
        // 337 shares no factor with 700, so (i * 337) % 700 meets each of 0..699 once: i = 0, 1, 2
        // give the codes -100, 237, 574. Negative codes must work as well.
        InputState::OnKeyDown((i * 337) % 700 - 100);
    }
    // Lets go of every third code from -100 on: -97 gives (3 % 3) = 0 below and is up, -96 gives 1
    // and stays down.
    for (int code = -100; code < 600; code += 3) {
        InputState::OnKeyUp(code);
    }
    for (int code = -100; code < 600; ++code) {
        EXPECT_EQ(InputState::IsKeyDown(code), (code + 100) % 3 != 0) << code;
    }
}

// A tap pressed and released before anyone looked is still taken, with the
// keys down at the platform as it came; repeats of a key still down add
// nothing. A press the handlers took counts as much as one they let by.
TEST_F(InputStateTest, PressesAreKeptWithTheKeysThenDownUntilTaken) {
    InputState::OnKeyPressed(NOWARN_KEY_WIN_LEFT);
    InputState::OnKeyPressed(KEY_Q);
    InputState::OnKeyPressed(KEY_Q);  // a repeat
    InputState::OnKeyUp(KEY_Q);
    InputState::OnKeyUp(NOWARN_KEY_WIN_LEFT);
    InputState::OnKeyPressed(KEY_A);
    // OnKeyPressed only files the press; IsKeyDown follows OnKeyDown, which was not called here.
    EXPECT_FALSE(InputState::IsKeyDown(KEY_A)) << "no handler let it by";
    // Four calls leave three presses, as the second Q came with Q still down. Q lists the other
    // key as held but not itself, and A, pressed after both releases, no longer lists that key.
    const InputState::KeyPressList presses = InputState::TakeKeyPresses();
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].code, NOWARN_KEY_WIN_LEFT);
    EXPECT_TRUE(presses[0].held.empty());
    EXPECT_EQ(presses[1].code, KEY_Q);
    EXPECT_TRUE(presses[1].WasHeld(NOWARN_KEY_WIN_LEFT));
    EXPECT_FALSE(presses[1].WasHeld(KEY_Q));
    EXPECT_EQ(presses[2].code, KEY_A);
    EXPECT_FALSE(presses[2].WasHeld(NOWARN_KEY_WIN_LEFT));
    EXPECT_TRUE(InputState::TakeKeyPresses().empty());
}

TEST_F(InputStateTest, TheNewestPressesAreKeptAndFocusLossForgetsThem) {
    // Five more than the list holds: codes 0 to 4 fall out at the old end, so the front is 5 and
    // the back is count - 1.
    const int count = int(InputState::kMaxKeyPresses) + 5;
    for (int code = 0; code < count; ++code) {
        InputState::OnKeyPressed(code);
        InputState::OnKeyUp(code);
    }
    const InputState::KeyPressList presses = InputState::TakeKeyPresses();
    ASSERT_EQ(presses.size(), size_t(InputState::kMaxKeyPresses));
    EXPECT_EQ(presses.front().code, 5);
    EXPECT_EQ(presses.back().code, count - 1);
    InputState::OnKeyPressed(KEY_A);
    // A is still down here. Had the focus loss left it so, the next press of A would pass for a
    // repeat and not be listed.
    InputState::OnKillFocus(nullptr);
    EXPECT_TRUE(InputState::TakeKeyPresses().empty());
    InputState::OnKeyPressed(KEY_A);
    EXPECT_EQ(InputState::TakeKeyPresses().size(), 1u) << "after focus loss nothing counts as still down";
}

TEST_F(InputStateTest, TouchesAboveNineAreNotRecorded) {
    InputState::UpdateTouch(9, true, 1, 2);
    InputState::UpdateTouch(10, true, 3, 4);
    EXPECT_TRUE(InputState::GetTouch(9).down);
    EXPECT_EQ(InputState::GetTouch(9).x, 1.0f);
    EXPECT_FALSE(InputState::GetTouch(10).down);
}

TEST_F(InputStateTest, GamepadStoresAndReads) {
    InputState::SetGamepadConnectState(3, true);
    InputState::OnAxis(3, GAMEPAD_AXIS_RIGHT_Y, -32768);
    InputState::OnTrigger(3, GAMEPAD_TRIGGER_LEFT, 200);
    InputState::OnGamepadButton(3, GAMEPAD_BUTTON_MISC, true);
    int16_t axis = 0;
    uint8_t trigger = 0;
    EXPECT_TRUE(InputState::GetGamepadConnectState(3));
    EXPECT_FALSE(InputState::GetGamepadConnectState(0));
    EXPECT_TRUE(InputState::GetAxis(3, GAMEPAD_AXIS_RIGHT_Y, axis));
    EXPECT_EQ(axis, -32768);
    EXPECT_TRUE(InputState::GetTrigger(3, GAMEPAD_TRIGGER_LEFT, trigger));
    EXPECT_EQ(trigger, 200);
    EXPECT_TRUE(InputState::IsButtonDown(3, GAMEPAD_BUTTON_MISC));
    EXPECT_FALSE(InputState::IsButtonDown(2, GAMEPAD_BUTTON_MISC));
    InputState::SetGamepadConnectState(3, false);
    InputState::OnGamepadButton(3, GAMEPAD_BUTTON_MISC, false);
}

TEST_F(InputStateTest, GamepadOutsideTheFourPadsIsAContractFailure) {
    tvk::test::AssertCapture capture;
    int16_t axis = 7;
    // Pads run from 0 to 3. A refused read leaves the output at its 7, and each of the two calls
    // raises one assertion, which the capture counts.
    EXPECT_FALSE(InputState::GetAxis(4, GAMEPAD_AXIS_LEFT_X, axis));
    EXPECT_EQ(axis, 7);
    InputState::OnGamepadButton(9, GAMEPAD_BUTTON_A, true);
    EXPECT_EQ(capture.Count(), 2u);
}

class FocusLossTest : public InputStateTest {
protected:
    void SetUp() override {
        InputStateTest::SetUp();
        input.SetDefaultInputHandler(&client.handler);
    }
    Trace trace;
    Input input;
    test::Recorder client{trace, "client"};
};

TEST_F(FocusLossTest, HeldKeysAreReleasedInCodeOrderThroughTheInputSystem) {
    input.OnKeyDown(KEY_SHIFT_LEFT);
    input.OnKeyDown(KEY_A);
    input.OnKeyDown(KEY_B);
    input.OnKeyUp(KEY_B);
    trace.clear();
    InputState::OnKillFocus(&input);
    EXPECT_EQ(trace, (Trace{"client keyup 0", "client keyup 56"}));
    EXPECT_FALSE(InputState::IsAnyKeyDown());
}

TEST_F(FocusLossTest, HeldButtonsAreReleasedAtTheLastMovePosition) {
    input.OnLMouseDown(1, 1);
    input.OnRMouseDown(2, 2);
    input.OnMMouseDown(3, 3);
    input.OnMouseMove(40, 50);
    trace.clear();
    InputState::OnKillFocus(&input);
    // The presses were at three other points and in the order left, right, middle; the releases
    // all use the last move and run left, middle, right.
    EXPECT_EQ(trace, (Trace{"client lup 40,50", "client mup 40,50", "client rup 40,50"}));
    for (MouseButton button : {MOUSE_BUTTON_LEFT, MOUSE_BUTTON_MIDDLE, MOUSE_BUTTON_RIGHT}) {
        EXPECT_FALSE(InputState::IsMouseDown(button));
    }
}

TEST_F(FocusLossTest, HeldTouchesAreLiftedWhereTheyWere) {
    input.OnTouchDown(2, 5, 6);
    input.OnTouchDown(0, 1, 2);
    // Only touch 2 moves, so it lifts at 7,8 while touch 0 lifts where it went down. The order is
    // by index, not by time of press.
    input.OnTouchMove(2, 7, 8);
    trace.clear();
    InputState::OnKillFocus(&input);
    EXPECT_EQ(trace, (Trace{"client touchup 0 1,2", "client touchup 2 7,8"}));
    EXPECT_FALSE(InputState::GetTouch(2).down);
    EXPECT_EQ(input.GetNumTouches(), 0);
}

TEST_F(FocusLossTest, WithoutAnInputSystemTheStateIsSimplyCleared) {
    input.OnKeyDown(KEY_Z);
    input.OnLMouseDown(1, 1);
    input.OnTouchDown(1, 1, 1);
    trace.clear();
    InputState::OnKillFocus(nullptr);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(InputState::IsAnyKeyDown());
    EXPECT_FALSE(InputState::IsMouseDown(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(InputState::GetTouch(1).down);
}

TEST_F(FocusLossTest, AKeyPressedByAReleaseListenerIsStillCleared) {
    // Runs in the middle of the release pass and puts a new key down, so clearing only the keys
    // found held at the start would leave S down.
    InputHandler::KeyFn pressAnother = [&](int code) {
        if (code == KEY_A) {
            input.OnKeyDown(KEY_S);
        }
        return false;
    };
    client.handler.RegisterKeyUp(&pressAnother);
    input.OnKeyDown(KEY_A);
    InputState::OnKillFocus(&input);
    EXPECT_FALSE(InputState::IsAnyKeyDown());
    // Registered by address, so it must come off before the local function object goes out of
    // scope.
    client.handler.UnregisterKeyUp(&pressAnother);
}

}  // namespace
}  // namespace tvk::input
