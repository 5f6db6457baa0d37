#pragma once
// The game's view of a gamepad: listens to an input-system handler for axes,
// buttons and triggers (of any pad), keeps their latest values and records
// button changes in a ring that game logic drains once per frame.
#include <cstdint>

#include "game/shared/input/event_ring.h"
#include "hal/input/input_handler.h"

namespace tvk::game {

struct GamepadEvent {
    int32_t button = 0;
    bool pressed = false;
};

class Gamepad {
public:
    static constexpr uint32_t RING_SIZE = 16;

    // Registers with `handler`, which must outlive this gamepad; the
    // destructor takes the callables back.
    explicit Gamepad(input::InputHandler& handler);
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    void OnGamepadAxis(unsigned pad, input::GamepadAxis axis, int16_t value);
    void OnGamepadButton(unsigned pad, input::GamepadButton button, bool pressed);
    void OnGamepadTrigger(unsigned pad, input::GamepadTrigger trigger, uint8_t value);

    const GamepadEvent* GetOldestButtonEvent() const { return m_buttonRing.Oldest(); }
    void RemoveOldestButtonEvent() { m_buttonRing.RemoveOldest(); }

    int32_t GetButtonsHeld() const { return m_buttonsHeld; }
    bool IsButtonDown(input::GamepadButton button) const {
        return button >= 0 && button < input::GAMEPAD_BUTTON_COUNT && m_buttonStates[button];
    }
    int16_t GetAxis(input::GamepadAxis axis) const {
        return axis >= 0 && axis < input::GAMEPAD_AXIS_COUNT ? m_axes[axis] : 0;
    }
    uint8_t GetTrigger(input::GamepadTrigger trigger) const {
        return trigger >= 0 && trigger < input::GAMEPAD_TRIGGER_COUNT ? m_triggers[trigger] : 0;
    }

private:
    input::InputHandler& m_handler;
    input::InputHandler::GamepadAxisFn m_onAxis;
    input::InputHandler::GamepadButtonFn m_onButton;
    input::InputHandler::GamepadTriggerFn m_onTrigger;
    int32_t m_buttonsHeld = 0;
    bool m_buttonStates[input::GAMEPAD_BUTTON_COUNT] = {};
    EventRing<GamepadEvent, RING_SIZE> m_buttonRing;
    int16_t m_axes[input::GAMEPAD_AXIS_COUNT] = {};
    uint8_t m_triggers[input::GAMEPAD_TRIGGER_COUNT] = {};
};

}  // namespace tvk::game
