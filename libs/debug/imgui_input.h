#pragma once
// Input for the Debian build of Dear ImGui (1.86), which has no input-event
// queue and names only 22 keys: the input service's key codes map to slots
// of the io's KeysDown array (one slot a named key of the newer versions),
// the io's KeyMap points its 22 keys at theirs, and events wait in a queue
// of our own, filled on the input thread under a lock and applied on the
// logic thread before each frame. As the newer versions do, a key or button
// that goes down and up between two frames is seen down in one frame and up
// in the next. No modifier flags are set: Ctrl, Shift, Alt and Super arrive
// only as their keys.
#include <cstdint>
#include <mutex>
#include <vector>

struct ImGuiIO;

namespace tvk::debug {

// KeysDown slots; 0 is no key, which the io ignores.
enum class DebugUIKey : int32_t {
    None = 0,
    Tab, LeftArrow, RightArrow, UpArrow, DownArrow, PageUp, PageDown, Home, End, Insert, Delete, Backspace,
    Space, Enter, Escape, LeftCtrl, LeftShift, LeftAlt, LeftSuper, RightCtrl, RightShift, RightAlt, RightSuper,
    Menu,
    Key0, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Apostrophe, Comma, Minus, Period, Slash, Semicolon, Equal, LeftBracket, Backslash, RightBracket, GraveAccent,
    CapsLock, ScrollLock, NumLock, PrintScreen, Pause,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadDecimal, KeypadDivide, KeypadMultiply, KeypadSubtract, KeypadAdd, KeypadEnter,
    Count
};

// The input service's key code (its keys by keyboard position, arrows,
// function and navigation keys by their function-key characters) as a slot;
// None for every code without one.
DebugUIKey KeyToImGuiKey(int code);
// Points the io's named keys at their slots.
void InstallKeyMap(ImGuiIO& io);

class ImGuiInputQueue {
public:
    // Any thread.
    void AddMousePos(float x, float y);
    void AddMouseButton(int button, bool down);
    void AddMouseWheel(float horizontal, float vertical);
    void AddKey(DebugUIKey key, bool down);
    void AddCharacter(unsigned int c);

    // Logic thread, before the frame opens: applies the events in order up
    // to the first that would change a key or button a second time (or move
    // the pointer after a button changed); the rest wait for the next frame.
    void Apply(ImGuiIO& io);
    size_t GetPendingCount() const;

private:
    enum class Type : uint8_t { MousePos, MouseButton, MouseWheel, Key, Character };
    struct Event {
        Type type;
        bool down;
        int32_t code;  // button, key slot or character
        float x;
        float y;
    };
    void Push(const Event& event);

    mutable std::mutex m_mutex;  // guards m_events
    std::vector<Event> m_events;
};

}  // namespace tvk::debug
