/*
 * Answers polls about what is held from static tables that the event calls fill. Keys are kept
 * twice: OnKeyDown feeds the sorted map behind IsKeyDown, while OnKeyPressed feeds the platform
 * list from which presses are built, and OnKeyUp updates both. TakeKeyPresses empties the press
 * queue but leaves the held keys alone. OnKillFocus ends key, mouse and touch holds, and leaves
 * the gamepad values as they were.
 */
#include "hal/input/input_state.h"

#include <algorithm>
#include <vector>

#include "core/assert.h"
#include "hal/input/input.h"

namespace tvk::input {

namespace {
// Guards the index into m_mouseStates; MOUSE_BUTTON_COUNT itself (3) is refused.
bool ValidButton(MouseButton button) { return TVK_VERIFY(button >= 0 && button < MOUSE_BUTTON_COUNT); }
}  // namespace

void InputState::SetKey(int code, bool down) {
    KeyMap& keys = m_keyStates;
    // Finds the entry for the code, or the place where it belongs. With codes 3 and 7 stored, code
    // 5 yields the entry of 7, and inserting there gives 3, 5, 7, the order that the search in
    // IsKeyDown relies on.
    auto it = std::lower_bound(keys.begin(), keys.end(), code,
                               [](const std::pair<int, bool>& entry, int c) { return entry.first < c; });
    if (it != keys.end() && it->first == code) {
        it->second = down;
    } else {
        // A release of a code not seen before also lands here and stores a false entry, so an
        // entry alone does not mean the key is down.
        keys.insert(it, {code, down});
    }
}

void InputState::OnMouseDown(MouseButton button, float x, float y) {
    if (ValidButton(button)) {
        m_mouseStates[button] = true;
    }
    // The position is taken over even when the button was refused.
    OnMouseMove(x, y);
}

void InputState::OnMouseUp(MouseButton button, float x, float y) {
    if (ValidButton(button)) {
        m_mouseStates[button] = false;
    }
    OnMouseMove(x, y);
}

void InputState::OnMouseMove(float x, float y) {
    m_mousePositionX = x;
    m_mousePositionY = y;
}

bool KeyPress::WasHeld(int heldCode) const { return std::find(held.begin(), held.end(), heldCode) != held.end(); }

void InputState::OnKeyDown(int code) { SetKey(code, true); }

void InputState::OnKeyPressed(int code) {
    // A repeat of a key still down is no new press.
    if (std::find(m_keysAtPlatform.begin(), m_keysAtPlatform.end(), code) != m_keysAtPlatform.end()) {
        return;
    }
    KeyPress press;
    press.code = code;
    // The new code joins m_keysAtPlatform only after this copy, so a press does not list itself as
    // held. With A down, pressing S records code S and held {A}. Beyond kMaxHeld keys, the
    // earliest pressed stay in the list and later ones are left out.
    for (int held : m_keysAtPlatform) {
        if (press.held.size() < KeyPress::kMaxHeld) {
            press.held.push_back(held);
        }
    }
    // Makes room before the push: the 33rd untaken press drops the first.
    if (m_keyPresses.size() == kMaxKeyPresses) {
        m_keyPresses.erase(m_keyPresses.begin());
    }
    m_keyPresses.push_back(press);
    m_keysAtPlatform.push_back(code);
}

InputState::KeyPressList InputState::TakeKeyPresses() {
    KeyPressList presses = m_keyPresses;
    m_keyPresses.clear();
    return presses;
}

void InputState::OnKeyUp(int code) {
    SetKey(code, false);
    // Taking the code out is what lets the next OnKeyPressed for it count as a new press.
    auto it = std::find(m_keysAtPlatform.begin(), m_keysAtPlatform.end(), code);
    if (it != m_keysAtPlatform.end()) {
        m_keysAtPlatform.erase(it);
    }
}

void InputState::UpdateTouch(uint64_t id, bool down, float x, float y) {
    // Touch ids index the array directly, so ids from 10 up are ignored, here without a
    // TVK_VERIFY.
    if (id >= kMaxTouches) {
        return;
    }
    m_touchStates[id] = TouchState{down, x, y};
}

bool InputState::IsKeyDown(int code) {
    const KeyMap& keys = m_keyStates;
    auto it = std::lower_bound(keys.begin(), keys.end(), code,
                               [](const std::pair<int, bool>& entry, int c) { return entry.first < c; });
    return it != keys.end() && it->first == code && it->second;
}

bool InputState::IsAnyKeyDown() {
    const KeyMap& keys = m_keyStates;
    return std::any_of(keys.begin(), keys.end(), [](const std::pair<int, bool>& entry) { return entry.second; });
}

bool InputState::IsMouseDown(MouseButton button) { return ValidButton(button) && m_mouseStates[button]; }

void InputState::GetMousePosition(float& x, float& y) {
    x = m_mousePositionX;
    y = m_mousePositionY;
}

TouchState InputState::GetTouch(uint64_t id) { return id < kMaxTouches ? m_touchStates[id] : TouchState{}; }

void InputState::OnAxis(unsigned pad, GamepadAxis axis, int16_t value) {
    if (TVK_VERIFY(pad < kMaxGamepads) && TVK_VERIFY(axis >= 0 && axis < GAMEPAD_AXIS_COUNT)) {
        m_gamepads[pad].axes[axis] = value;
    }
}

void InputState::OnTrigger(unsigned pad, GamepadTrigger trigger, uint8_t value) {
    if (TVK_VERIFY(pad < kMaxGamepads) && TVK_VERIFY(trigger >= 0 && trigger < GAMEPAD_TRIGGER_COUNT)) {
        m_gamepads[pad].triggers[trigger] = value;
    }
}

void InputState::OnGamepadButton(unsigned pad, GamepadButton button, bool down) {
    if (TVK_VERIFY(pad < kMaxGamepads) && TVK_VERIFY(button >= 0 && button < GAMEPAD_BUTTON_COUNT)) {
        m_gamepads[pad].buttons[button] = down;
    }
}

bool InputState::IsButtonDown(unsigned pad, GamepadButton button) {
    return TVK_VERIFY(pad < kMaxGamepads) && TVK_VERIFY(button >= 0 && button < GAMEPAD_BUTTON_COUNT) &&
           m_gamepads[pad].buttons[button];
}

bool InputState::GetAxis(unsigned pad, GamepadAxis axis, int16_t& value) {
    // On a bad pad or axis the caller's value stays untouched; GetTrigger does the same.
    if (!TVK_VERIFY(pad < kMaxGamepads) || !TVK_VERIFY(axis >= 0 && axis < GAMEPAD_AXIS_COUNT)) {
        return false;
    }
    value = m_gamepads[pad].axes[axis];
    return true;
}

bool InputState::GetTrigger(unsigned pad, GamepadTrigger trigger, uint8_t& value) {
    if (!TVK_VERIFY(pad < kMaxGamepads) || !TVK_VERIFY(trigger >= 0 && trigger < GAMEPAD_TRIGGER_COUNT)) {
        return false;
    }
    value = m_gamepads[pad].triggers[trigger];
    return true;
}

bool InputState::GetGamepadConnectState(unsigned pad) {
    return TVK_VERIFY(pad < kMaxGamepads) && m_gamepads[pad].connected;
}

void InputState::SetGamepadConnectState(unsigned pad, bool connected) {
    if (TVK_VERIFY(pad < kMaxGamepads)) {
        m_gamepads[pad].connected = connected;
    }
}

void InputState::OnKillFocus(Input* input) {
    if (input != nullptr) {
        // Collect first: the releases go through the handlers, which may
        // press or release keys while we walk.
        std::vector<int> held;
        for (const std::pair<int, bool>& entry : m_keyStates) {
            if (entry.second) {
                held.push_back(entry.first);
            }
        }
        for (int code : held) {
            input->OnKeyUp(code);
        }
        // Also drops keys that a handler pressed during the releases above.
        m_keyStates.clear();

        // Uses the input system's own position, since m_mousePositionX and m_mousePositionY stay
        // behind when a named handler consumes a move.
        const float x = input->GetMouseX();
        const float y = input->GetMouseY();
        if (m_mouseStates[MOUSE_BUTTON_LEFT]) {
            input->OnLMouseUp(x, y);
        }
        if (m_mouseStates[MOUSE_BUTTON_MIDDLE]) {
            input->OnMMouseUp(x, y);
        }
        if (m_mouseStates[MOUSE_BUTTON_RIGHT]) {
            input->OnRMouseUp(x, y);
        }
    }
    for (bool& down : m_mouseStates) {
        down = false;
    }
    for (uint64_t id = 0; id < kMaxTouches; ++id) {
        TouchState& touch = m_touchStates[id];
        if (touch.down) {
            // Cleared before the call, so a handler that asks GetTouch already sees the finger
            // lifted, at its last position.
            touch.down = false;
            if (input != nullptr) {
                input->OnTouchUp(id, touch.x, touch.y);
            }
        }
    }
    // Needed again: with a null input the block above was skipped, and the mouse and touch
    // handlers may have pressed keys since.
    m_keyStates.clear();
    m_keyPresses.clear();
    m_keysAtPlatform.clear();
}

}  // namespace tvk::input
