#pragma once
// The physical keys of the native keyboard events as the input system's key
// codes: macOS virtual key codes, with arrows, function and navigation keys
// as their Cocoa function-key character values (0xF700 and up).
namespace tvk::window {

// The key code of the key with that native scan code, or -1 for a key the
// input system has no code for.
int KeyCodeFromScancode(int scancode);
// The key code of a modifier-flags key (shift, control, option, command,
// caps lock), or -1 when the scan code is not one of them.
int ModifierKeyCode(int scancode);
// The control character that a key's event text carries (return 13, tab 9,
// escape 27, keypad enter 3), or 0: native text events never carry these.
int ControlCharacterOfKey(int keyCode);
// Whether a UTF-16 unit is a function-key character (U+F700 to U+F8FF),
// which is never delivered as typed text.
constexpr bool IsFunctionKeyCharacter(int c) { return c >= 0xF700 && c <= 0xF8FF; }

}  // namespace tvk::window
