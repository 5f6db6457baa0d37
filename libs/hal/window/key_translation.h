#pragma once
// The physical keys of the native keyboard events as the input system's key
// codes: macOS virtual key codes, with arrows, function and navigation keys
// as their Cocoa function-key character values (0xF700 and up); and the
// modifiers a native key event's own state names.
union SDL_Event;
struct SDL_Window;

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

// For a window-system event that is an X key press or release on `window`:
// the modifiers (the video library's KMOD_ flags: shift, control, alt, GUI)
// the server held down as the key went (the event's own state, whoever had
// the modifier's own press), and in `known` those the state can tell (alt
// and GUI only where the keyboard map binds them to a modifier). False for
// any other event, and off X.
bool NativeKeyModifiers(const SDL_Event& event, SDL_Window* window, unsigned& modifiers, unsigned& known);
// The modifier flags of the key event with that scan code: the library's
// tracked ones (`tracked`, which miss a modifier press another client took,
// such as a manager's grab of the Super key) with those `known` of the
// native state put in their place. A modifier key's own flag stays the
// tracked one: the native state is the one before the key's own change.
unsigned MergeKeyModifiers(unsigned tracked, unsigned native, unsigned known, int scancode);

}  // namespace tvk::window
