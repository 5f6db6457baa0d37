/*
 * Turns polled input into camera motion. Update calls the virtual UpdateFromInputState, which adds
 * keyboard, gamepad and mouse contributions to shared translation and rotation sums, then applies
 * the sums to the camera and clears them. Both controller forms share the ground movement, gamepad
 * and drag helpers and differ in keys, speed steps and drag button. Button and mouse state kept
 * between calls lets the helpers tell a new press from a held one.
 */
#include "graphics/view/cam_controllers.h"

#include <cstdlib>

#include "hal/input/input_state.h"

namespace tvk::graphics {

namespace {

using input::InputState;

constexpr unsigned PAD = 0;
constexpr float DEG_TO_RAD = 0.017453292f;

bool Key(int code) { return InputState::IsKeyDown(code); }

// A trigger counts from 2 up, an axis beyond a tenth of its range.
bool Trigger(input::GamepadTrigger trigger, uint8_t& value) {
    return InputState::GetTrigger(PAD, trigger, value) && value >= 2;
}
bool Axis(input::GamepadAxis axis, int16_t& value) {
    // 6553 is a tenth of the whole span from -32768 to 32767, so about a fifth of the travel to
    // either side is ignored. Widening to int keeps the magnitude of -32768 representable.
    return InputState::GetAxis(PAD, axis, value) && std::abs(int(value)) > 6553;
}

}  // namespace

void EulerCamController::Update(float dt) {
    UpdateFromInputState();
    if (m_camera == nullptr) return;
    // Moves before turning, so the step follows the axes the camera had at the end of the previous
    // frame.
    m_camera->TranslateXYZ(m_translation * dt);
    m_camera->YawPitchRoll(m_rotation * (dt * DEG_TO_RAD));
    m_translation = math::Vector3T<float>(0.0f, 0.0f, 0.0f);
    m_rotation = math::Vector3T<float>(0.0f, 0.0f, 0.0f);
}

void EulerCamController::UpdateFromInputState() {
    // Taken before the speed keys act, so keyboard movement feels a change one call later, while
    // the gamepad code reads the new m_speed at once.
    float s = m_speed;
    if (Key(SPEED_UP_KEY)) m_speed += 2.5f;
    if (Key(input::KEY_MINUS)) m_speed -= 2.5f;
    // At speed 100 the step is 800, or 500 with control held; alt multiplies either by 0.625 at
    // the default boost of 5.
    s *= Key(input::KEY_CONTROL_LEFT) ? m_boost : 8.0f;
    if (Key(input::KEY_ALT_LEFT)) s *= 0.125f * m_boost;

    MoveOnTheGround(s);
    if (Key(input::KEY_SHIFT_LEFT)) m_translation.y -= s;
    if (Key(input::KEY_SPACE)) m_translation.y += s;

    if (Key(input::KEY_UP)) m_rotation.y += m_rotationSpeed;
    if (Key(input::KEY_DOWN)) m_rotation.y -= m_rotationSpeed;
    if (Key(input::KEY_LEFT)) m_rotation.x -= m_rotationSpeed;
    if (Key(input::KEY_RIGHT)) m_rotation.x += m_rotationSpeed;

    UpdateGamepadFromInputState();
    UpdateMouseDrag(input::MOUSE_BUTTON_LEFT, false);
}

void EulerCamController::MoveOnTheGround(float step) {
    if (Key(input::KEY_W)) m_translation.z += step;
    if (Key(input::KEY_S)) m_translation.z -= step;
    if (Key(input::KEY_A)) m_translation.x -= step;
    if (Key(input::KEY_D)) m_translation.x += step;
}

void EulerCamController::UpdateMouseDrag(input::MouseButton button, bool startsRotation) {
    if (!InputState::IsMouseDown(button)) {
        m_mouseHeld = false;
        return;
    }
    float x = 0.0f, y = 0.0f;
    InputState::GetMousePosition(x, y);
    // On the first held frame the last position becomes the current one, so the drag starts with a
    // zero difference instead of a jump. The start-position test also runs only here, so crossing
    // the limit later neither starts nor stops rotation.
    if (!m_mouseHeld) {
        if (startsRotation) m_rotateByMouse = x > ClientDebugCamController::ROTATION_START_MIN_X;
        m_lastMouseX = x;
        m_lastMouseY = y;
    }
    if (m_rotateByMouse) {
        // A rate that Update still scales by the frame time: 10 pixels in a 16 ms frame turn 0.96
        // degrees.
        m_rotation.x += (x - m_lastMouseX) * 6.0f;
        m_rotation.y += (y - m_lastMouseY) * 6.0f;
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_mouseHeld = true;
}

void EulerCamController::UpdateGamepadFromInputState() {
    if (InputState::IsButtonDown(PAD, input::GAMEPAD_BUTTON_DPAD_DOWN)) m_speed += 10.0f;
    if (InputState::IsButtonDown(PAD, input::GAMEPAD_BUTTON_DPAD_LEFT)) {
        m_speed -= 10.0f;
        if (m_speed < 0.0f) m_speed = 0.0f;
    }
    uint8_t slow = 0, fast = 0;
    const bool slowDown = Trigger(input::GAMEPAD_TRIGGER_LEFT, slow);
    const bool speedUp = Trigger(input::GAMEPAD_TRIGGER_RIGHT, fast);
    float g = m_speed * 0.008f;
    if (slowDown) g *= 0.25f;
    if (speedUp) g *= (0.125f / 255.0f) * float(fast) * m_boost;

    int16_t a = 0;
    if (Axis(input::GAMEPAD_AXIS_LEFT_X, a)) m_translation.x += 0.025f * g * float(a);
    if (Axis(input::GAMEPAD_AXIS_LEFT_Y, a)) m_translation.z += 0.025f * g * float(a);
    // 800 is close to a full stick, 0.025 * 32767 = 819, so vertical speed nearly matches
    // horizontal.
    if (InputState::IsButtonDown(PAD, input::GAMEPAD_BUTTON_RIGHT_STICK)) m_translation.y += 800.0f * g;
    if (InputState::IsButtonDown(PAD, input::GAMEPAD_BUTTON_LEFT_SHOULDER)) m_translation.y -= 800.0f * g;

    float k = 1.0f;
    // Full deflection turns at 32767 / 600, about 55 degrees a second; in this mode a rotation
    // speed of 50 brings it to about 14, and the triggers then scale it too.
    if (m_gamepadRotation) {
        k = m_rotationSpeed * 0.005f;
        if (slowDown) k *= 0.25f;
        if (speedUp) k *= (0.125f / 255.0f) * float(fast) * m_boost;
    }
    if (Axis(input::GAMEPAD_AXIS_RIGHT_Y, a)) m_rotation.y -= k * float(a) / 600.0f;
    if (Axis(input::GAMEPAD_AXIS_RIGHT_X, a)) m_rotation.x += k * float(a) / 600.0f;

    const bool rotationButton = InputState::IsButtonDown(PAD, input::GAMEPAD_BUTTON_DPAD_RIGHT);
    // Toggles on the press only; without the stored state a held button would flip the mode every
    // call.
    if (rotationButton && !m_lastRotationButton) m_gamepadRotation = !m_gamepadRotation;
    m_lastRotationButton = rotationButton;
}

void ClientDebugCamController::UpdateFromInputState() {
    if (Key(SPEED_UP_KEY)) m_speed += 10.0f;
    if (Key(input::KEY_MINUS)) m_speed -= 10.0f;
    // A negative speed would fly backwards with no key to recover.
    if (m_speed < 0.0f) m_speed = 0.0f;
    float s = m_speed;
    // The boost applies once, however many of the three keys are held.
    if (Key(input::KEY_CONTROL_LEFT) || Key(input::KEY_ALT_LEFT) || Key(input::KEY_SPACE)) s *= m_boost;

    MoveOnTheGround(s);

    UpdateGamepadFromInputState();
    UpdateMouseDrag(input::MOUSE_BUTTON_MIDDLE, true);
}

}  // namespace tvk::graphics
