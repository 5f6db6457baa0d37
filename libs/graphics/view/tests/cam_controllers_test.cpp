// The camera controllers on the real input state: keys and buttons are
// pressed through the input layer's own event entry points.
#include "graphics/view/cam_controllers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "hal/input/input_state.h"

namespace tvk::graphics {
namespace {

using input::InputState;

// Holds keys for its lifetime.
class Held {
public:
    // The list is copied because the destructor needs the keys after the caller's braced list is
    // gone.
    Held(std::initializer_list<int> keys) : m_keys(keys) {
        for (int k : m_keys) InputState::OnKeyDown(k);
    }
    // The input state is static and outlives the test, so a key left down here would leak into the
    // next controller or test.
    ~Held() {
        for (int k : m_keys) InputState::OnKeyUp(k);
    }

private:
    std::vector<int> m_keys;
};

// With no modifier the move is 8 times the speed; one modifier scales that by 0.625 to 5, and both
// scale it twice to 3.125. At speed 10 the four cases give 80, 50, 50 and 31.25.
TEST(EulerCamController, KeyboardSpeedFollowsTheModifiers) {
    struct Case {
        std::initializer_list<int> modifiers;
        float factor;
    };
    const Case cases[] = {
        {{}, 8.0f},
        {{input::KEY_CONTROL_LEFT}, 5.0f},
        {{input::KEY_ALT_LEFT}, 5.0f},
        {{input::KEY_CONTROL_LEFT, input::KEY_ALT_LEFT}, 3.125f},
    };
    for (const Case& c : cases) {
        // A new controller for each case, since the translation adds up until a camera takes it.
        EulerCamController controller(10.0f, 50.0f);
        // Both holders end with the loop body, which releases the keys before the next case.
        Held modifiers(c.modifiers);
        Held forward({input::KEY_W});
        controller.UpdateFromInputState();
        EXPECT_FLOAT_EQ(controller.GetTranslation().z, 10.0f * c.factor) << c.factor;
    }
}

// All five keys are held in a single update, so each axis must respond without disturbing the
// others.
TEST(EulerCamController, KeysMoveAndTurnAlongTheirAxes) {
    EulerCamController controller(1.0f, 50.0f);
    {
        Held keys({input::KEY_D, input::KEY_SPACE, input::KEY_S, input::KEY_UP, input::KEY_LEFT});
        controller.UpdateFromInputState();
    }
    // Moves carry the factor 8 on speed 1, with S running against z.
    EXPECT_FLOAT_EQ(controller.GetTranslation().x, 8.0f);
    EXPECT_FLOAT_EQ(controller.GetTranslation().y, 8.0f);
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, -8.0f);
    // Turns add the constructor's second argument as it is, without the factor 8; left is negative
    // on x.
    EXPECT_FLOAT_EQ(controller.GetRotation().y, 50.0f);
    EXPECT_FLOAT_EQ(controller.GetRotation().x, -50.0f);
}

// The client's debug camera moves on the same four keys at its own speed,
// boosted by any of its three modifiers, and never flies up or down.
TEST(ClientDebugCamController, FourKeysMoveItOnTheGroundAndModifiersBoost) {
    ClientDebugCamController controller;
    controller.SetSpeed(2.0f);
    {
        Held keys({input::KEY_W, input::KEY_A});
        controller.UpdateFromInputState();
    }
    // The speed is used directly, 2 for one update, with no factor 8 as in the Euler controller.
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, 2.0f);
    EXPECT_FLOAT_EQ(controller.GetTranslation().x, -2.0f);
    // A second controller, because the first still holds its sums.
    ClientDebugCamController boosted;
    boosted.SetSpeed(2.0f);
    {
        Held keys({input::KEY_S, input::KEY_D, input::KEY_SPACE, input::KEY_SHIFT_LEFT});
        boosted.UpdateFromInputState();
    }
    // Speed 2 times the boost of 5, backwards for S.
    EXPECT_FLOAT_EQ(boosted.GetTranslation().z, -10.0f);
    EXPECT_FLOAT_EQ(boosted.GetTranslation().x, 10.0f);
    EXPECT_FLOAT_EQ(boosted.GetTranslation().y, 0.0f);
}

// The move is taken before the speed key is applied. Starting from 2.5, the three updates move 20,
// 0 and -20 while the speed goes to 0, -2.5 and on below zero.
TEST(EulerCamController, SpeedKeysActFromTheNextFrameAndMayReverse) {
    EulerCamController controller(2.5f, 50.0f);
    // Held across all three updates: the speed steps on each update the key is down, not only on
    // the first press.
    Held keys({input::KEY_MINUS, input::KEY_W});
    controller.UpdateFromInputState();
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, 20.0f);  // the old speed
    EXPECT_FLOAT_EQ(controller.GetSpeed(), 0.0f);
    controller.UpdateFromInputState();
    EXPECT_FLOAT_EQ(controller.GetSpeed(), -2.5f);
    controller.UpdateFromInputState();
    // The third update moves with speed -2.5, so W now goes backwards and the sum returns to 0.
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, 20.0f + 0.0f - 20.0f);
}

// Input is summed per update without the time step; the step is applied only when a camera takes
// the sums. Two updates give 2 * 8 = 16 of movement and 2 * 90 = 180 degrees of turn.
TEST(EulerCamController, WithoutACameraTheAccumulatorsWaitForOne) {
    EulerCamController controller(1.0f, 90.0f);
    {
        Held keys({input::KEY_W, input::KEY_RIGHT});
        controller.Update(0.5f);
        controller.Update(0.5f);
    }
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, 16.0f);
    EulerCamera camera;
    controller.SetCamera(&camera);
    // No key is down any more, so this update only hands over what was stored.
    controller.Update(0.25f);
    // 180 degrees times 0.25 is 45 degrees, given to the camera in radians.
    EXPECT_NEAR(camera.GetEulerAngles().x, 180.0f * 0.25f * 0.017453292f, 1e-5f);
    // Handing over empties the sum, otherwise the next update would move the camera again.
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, 0.0f);
    // The whole sum, turned by the new yaw only after the move.
    EXPECT_NEAR(camera.GetPos().z, 4.0f, 1e-5f);
}

// Unlike the Euler controller, the speed key counts in the same update's move, and lowering the
// speed cannot turn it negative.
TEST(ClientDebugCamController, SpeedActsAtOnceAndStopsAtZero) {
    ClientDebugCamController controller;
    {
        Held keys({EulerCamController::SPEED_UP_KEY, input::KEY_W, input::KEY_SPACE});
        controller.UpdateFromInputState();
    }
    EXPECT_FLOAT_EQ(controller.GetTranslation().z, 2058.0f * 5.0f);
    EXPECT_FLOAT_EQ(controller.GetTranslation().y, 0.0f);  // no vertical keys
    controller.SetSpeed(5.0f);
    {
        Held keys({input::KEY_MINUS});
        controller.UpdateFromInputState();
    }
    EXPECT_FLOAT_EQ(controller.GetSpeed(), 0.0f);
}

// The start position decides for the whole drag: 400 is still outside, 401 is inside. A motion of
// (-20, 10) turns by 6 per unit, giving (-120, 60).
TEST(ClientDebugCamController, ADragRotatesOnlyWhenItStartsRightOf400) {
    struct Case {
        float startX;
        bool rotates;
    };
    for (const Case& c : {Case{400.0f, false}, Case{401.0f, true}}) {
        ClientDebugCamController controller;
        InputState::OnMouseDown(input::MOUSE_BUTTON_MIDDLE, c.startX, 100.0f);
        // This update sees the button go down at the start position, before any motion.
        controller.UpdateFromInputState();
        InputState::OnMouseMove(c.startX - 20.0f, 110.0f);
        controller.UpdateFromInputState();
        // Released at the last position, so the button is up for the next case and the final
        // update has no motion to add.
        InputState::OnMouseUp(input::MOUSE_BUTTON_MIDDLE, c.startX - 20.0f, 110.0f);
        controller.UpdateFromInputState();
        EXPECT_FLOAT_EQ(controller.GetRotation().x, c.rotates ? -120.0f : 0.0f) << c.startX;
        EXPECT_FLOAT_EQ(controller.GetRotation().y, c.rotates ? 60.0f : 0.0f) << c.startX;
    }
}

// The gamepad path stops at zero, where the minus key on the same controller runs on into reverse.
TEST(EulerCamController, GamepadSpeedDecreaseStopsAtZero) {
    EulerCamController controller(5.0f, 50.0f);
    InputState::OnGamepadButton(0, input::GamepadButton(13), true);
    controller.UpdateGamepadFromInputState();
    // Released before the check so that the shared pad state is clean for other tests.
    InputState::OnGamepadButton(0, input::GamepadButton(13), false);
    EXPECT_FLOAT_EQ(controller.GetSpeed(), 0.0f);
}

}  // namespace
}  // namespace tvk::graphics
