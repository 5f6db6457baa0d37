#pragma once
// Process-wide record of what is held down: keys, mouse buttons, touches and
// gamepads, with the last mouse position. Written by the input system on the
// thread that dispatches input and read, unlocked, from any thread. A key a
// handler takes is not recorded as down. Every press at the platform is also
// kept, whoever takes it, with the keys then down at the platform, until the
// one reader that looks once a frame (the application's shortcuts) takes
// them: a tap whose press and release both fall between two looks (a slow
// frame) is not lost to it, nor one a focused window swallowed.
#include <cstdint>
#include <utility>

#include "hal/input/input_types.h"
#include "tvl/fixed_vector.h"

namespace tvk::input {

class Input;

// One key press as it came: the key and the keys then held.
struct KeyPress {
    static constexpr unsigned kMaxHeld = 8;
    int code = 0;
    fixed_vector<int, kMaxHeld> held;
    bool WasHeld(int heldCode) const;
};

struct TouchState {
    bool down = false;
    float x = 0.0f;
    float y = 0.0f;
};

class InputState {
public:
    InputState() = delete;

    static constexpr unsigned kMaxTouches = 10;
    // The newest presses are kept when more come between two takes.
    static constexpr unsigned kMaxKeyPresses = 32;
    using KeyPressList = fixed_vector<KeyPress, kMaxKeyPresses>;

    static void OnMouseDown(MouseButton button, float x, float y);
    static void OnMouseUp(MouseButton button, float x, float y);
    static void OnMouseMove(float x, float y);
    static void OnKeyDown(int code);
    static void OnKeyUp(int code);
    // A key went down at the platform, before anyone hears of it.
    static void OnKeyPressed(int code);
    static void UpdateTouch(uint64_t id, bool down, float x, float y);

    static bool IsKeyDown(int code);
    // The presses since the last take, oldest first (a key's repeats while
    // held are none), and forgets them. On the thread that dispatches input.
    static KeyPressList TakeKeyPresses();
    static bool IsAnyKeyDown();
    static bool IsMouseDown(MouseButton button);
    static void GetMousePosition(float& x, float& y);
    static TouchState GetTouch(uint64_t id);

    static void OnAxis(unsigned pad, GamepadAxis axis, int16_t value);
    static void OnTrigger(unsigned pad, GamepadTrigger trigger, uint8_t value);
    static void OnGamepadButton(unsigned pad, GamepadButton button, bool down);
    static bool IsButtonDown(unsigned pad, GamepadButton button);
    static bool GetAxis(unsigned pad, GamepadAxis axis, int16_t& value);
    static bool GetTrigger(unsigned pad, GamepadTrigger trigger, uint8_t& value);
    static bool GetGamepadConnectState(unsigned pad);
    static void SetGamepadConnectState(unsigned pad, bool connected);

    // The window lost key status: every held key and button is released
    // through `input` (when given) so handlers hear the releases, then the
    // state is cleared.
    static void OnKillFocus(Input* input);

private:
    // Zero-initialised with the rest of the static state.
    struct GamepadState {
        int16_t axes[GAMEPAD_AXIS_COUNT];
        uint8_t triggers[GAMEPAD_TRIGGER_COUNT];
        bool buttons[GAMEPAD_BUTTON_COUNT];
        bool connected;
    };
    // Key code to down flag, sorted by code; room for 512 codes in place.
    // Entries stay after release and are dropped only by focus loss.
    using KeyMap = fixed_vector<std::pair<int, bool>, 512>;

    static void SetKey(int code, bool down);

    static inline KeyMap m_keyStates;
    static inline KeyPressList m_keyPresses;
    // Down at the platform, in press order; a key up takes its code out.
    static inline fixed_vector<int, 16> m_keysAtPlatform;
    static inline bool m_mouseStates[MOUSE_BUTTON_COUNT] = {};
    static inline TouchState m_touchStates[kMaxTouches] = {};
    static inline float m_mousePositionX = 0.0f;
    static inline float m_mousePositionY = 0.0f;
    static inline GamepadState m_gamepads[kMaxGamepads] = {};
};

}  // namespace tvk::input
