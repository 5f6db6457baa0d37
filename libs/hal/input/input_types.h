#pragma once
// Small value types shared by the input system: mouse buttons, key modifier
// bits, gamepad controls, text-editing commands and on-screen keyboard kinds.
#include <cstdint>

namespace tvk::input {

enum MouseButton : int {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_MIDDLE = 1,
    MOUSE_BUTTON_RIGHT = 2,
    MOUSE_BUTTON_COUNT = 3,
};

// Modifier bits carried by key events.
enum KeyModifier : int32_t {
    KEY_MODIFIER_SHIFT = 1,
    KEY_MODIFIER_ALT = 2,
    KEY_MODIFIER_CONTROL = 4,
    KEY_MODIFIER_META = 8,  // the Command keys
};

constexpr unsigned kMaxGamepads = 4;

enum GamepadButton : int {
    GAMEPAD_BUTTON_A = 0,
    GAMEPAD_BUTTON_B,
    GAMEPAD_BUTTON_X,
    GAMEPAD_BUTTON_Y,
    GAMEPAD_BUTTON_BACK,
    GAMEPAD_BUTTON_GUIDE,
    GAMEPAD_BUTTON_START,
    GAMEPAD_BUTTON_LEFT_STICK,
    GAMEPAD_BUTTON_RIGHT_STICK,
    GAMEPAD_BUTTON_LEFT_SHOULDER,
    GAMEPAD_BUTTON_RIGHT_SHOULDER,
    GAMEPAD_BUTTON_DPAD_UP,
    GAMEPAD_BUTTON_DPAD_DOWN,
    GAMEPAD_BUTTON_DPAD_LEFT,
    GAMEPAD_BUTTON_DPAD_RIGHT,
    GAMEPAD_BUTTON_MISC,
    GAMEPAD_BUTTON_COUNT,
};

enum GamepadAxis : int {
    GAMEPAD_AXIS_LEFT_X = 0,
    GAMEPAD_AXIS_LEFT_Y,
    GAMEPAD_AXIS_RIGHT_X,
    GAMEPAD_AXIS_RIGHT_Y,
    GAMEPAD_AXIS_COUNT,
};

enum GamepadTrigger : int {
    GAMEPAD_TRIGGER_LEFT = 0,
    GAMEPAD_TRIGGER_RIGHT,
    GAMEPAD_TRIGGER_COUNT,
};

// Editing commands from a platform edit menu.
enum TextCommand : int {
    TEXT_COMMAND_CUT = 0,
    TEXT_COMMAND_COPY,
    TEXT_COMMAND_PASTE,
    TEXT_COMMAND_SELECT_ALL,
};

enum SoftKeyboardType : int {
    SOFT_KEYBOARD_DEFAULT = 0,
    SOFT_KEYBOARD_NUMBER,
    SOFT_KEYBOARD_EMAIL,
    SOFT_KEYBOARD_URL,
};

}  // namespace tvk::input
