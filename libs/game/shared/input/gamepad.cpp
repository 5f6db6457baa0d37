#include "game/shared/input/gamepad.h"

#include "core/assert.h"

namespace tvk::game {

Gamepad::Gamepad(input::InputHandler& handler) : m_handler(handler) {
    // The pad number is ignored: every pad drives the same state.
    m_onAxis = [this](unsigned pad, input::GamepadAxis axis, int16_t value) {
        OnGamepadAxis(pad, axis, value);
        return false;
    };
    m_onButton = [this](unsigned pad, input::GamepadButton button, bool pressed) {
        OnGamepadButton(pad, button, pressed);
        return false;
    };
    m_onTrigger = [this](unsigned pad, input::GamepadTrigger trigger, uint8_t value) {
        OnGamepadTrigger(pad, trigger, value);
        return false;
    };
    m_handler.RegisterGamepadAxis(&m_onAxis);
    m_handler.RegisterGamepadButton(&m_onButton);
    m_handler.RegisterGamepadTrigger(&m_onTrigger);
}

Gamepad::~Gamepad() {
    m_handler.UnregisterGamepadTrigger(&m_onTrigger);
    m_handler.UnregisterGamepadButton(&m_onButton);
    m_handler.UnregisterGamepadAxis(&m_onAxis);
}

void Gamepad::OnGamepadAxis(unsigned, input::GamepadAxis axis, int16_t value) {
    if (TVK_VERIFY(axis >= 0 && axis < input::GAMEPAD_AXIS_COUNT)) {
        m_axes[axis] = value;
    }
}

void Gamepad::OnGamepadTrigger(unsigned, input::GamepadTrigger trigger, uint8_t value) {
    if (TVK_VERIFY(trigger >= 0 && trigger < input::GAMEPAD_TRIGGER_COUNT)) {
        m_triggers[trigger] = value;
    }
}

void Gamepad::OnGamepadButton(unsigned, input::GamepadButton button, bool pressed) {
    if (!TVK_VERIFY(button >= 0 && button < input::GAMEPAD_BUTTON_COUNT)) {
        return;
    }
    m_buttonsHeld += pressed ? 1 : -1;
    m_buttonStates[button] = pressed;
    m_buttonRing.Push(GamepadEvent{button, pressed});
}

}  // namespace tvk::game
