#include "game/shared/input/keyboard.h"

#include "hal/input/key_codes.h"
#include "hal/time/system_timer.h"

namespace tvk::game {

namespace {

// The modifier bit a physical key drives, left and right hand alike; 0 for
// every other key.
int32_t ModifierOfKey(int platformCode) {
    switch (platformCode) {
        case input::NOWARN_KEY_SHIFT_LEFT:
        case input::NOWARN_KEY_SHIFT_RIGHT:
            return input::KEY_MODIFIER_SHIFT;
        case input::NOWARN_KEY_ALT_LEFT:
        case input::NOWARN_KEY_ALT_RIGHT:
            return input::KEY_MODIFIER_ALT;
        case input::NOWARN_KEY_CONTROL_LEFT:
        case input::NOWARN_KEY_CONTROL_RIGHT:
            return input::KEY_MODIFIER_CONTROL;
        case input::NOWARN_KEY_WIN_RIGHT:
        case input::NOWARN_KEY_WIN_LEFT:
            return input::KEY_MODIFIER_META;
        default:
            return 0;
    }
}

}  // namespace

Keyboard::Keyboard(input::InputHandler& handler, bool translate) : m_handler(handler), m_translate(translate) {
    if (TORVIKKEYCODE_FROM_KEYCODE.empty()) {
        InitTorvikKeycodes();
    }
    m_onKeyDown = [this](int code) { return OnKeyDown(code); };
    m_onKeyUp = [this](int code) { return OnKeyUp(code); };
    m_onKeyChar = [this](int code) { return OnKeyChar(code); };
    m_handler.RegisterKeyDown(&m_onKeyDown);
    m_handler.RegisterKeyUp(&m_onKeyUp);
    m_handler.RegisterKeyChar(&m_onKeyChar);
}

// The handler keeps pointers to our callables: take them back before they go.
Keyboard::~Keyboard() {
    m_handler.UnregisterKeyChar(&m_onKeyChar);
    m_handler.UnregisterKeyUp(&m_onKeyUp);
    m_handler.UnregisterKeyDown(&m_onKeyDown);
}

int32_t Keyboard::Translate(int platformCode) const {
    int32_t code = platformCode;
    if (m_translate) {
        auto it = TORVIKKEYCODE_FROM_KEYCODE.find(platformCode);
        code = it != TORVIKKEYCODE_FROM_KEYCODE.end() ? it->second : 0;
    }
    // Untranslated codes may lie past the pressed-state tables.
    return InRange(code) ? code : 0;
}

bool Keyboard::OnKeyDown(int platformCode) {
    const int32_t modifiersBefore = m_modifiers;
    m_modifiers |= ModifierOfKey(platformCode);
    m_modifiersLastUpdate |= m_modifiers;

    const int32_t code = Translate(platformCode);
    if (code == 0) {
        return false;
    }

    bool repeat = false;
    if (m_pressed[code]) {
        repeat = code == m_lastKey && m_modifiers == modifiersBefore;
    } else {
        ++m_keysDown;
    }
    if (!m_pressedLastUpdate[code]) {
        m_pressedLastUpdate[code] = true;
        ++m_keysDownLastUpdate;
    }
    m_lastKey = code;
    m_pressed[code] = true;

    m_keyDownRing.Push(KeyEvent{code, 0, platformCode, repeat, m_modifiers, SystemTimer::GetTimeMS()});
    return false;
}

bool Keyboard::OnKeyUp(int platformCode) {
    m_modifiers &= ~ModifierOfKey(platformCode);
    const int32_t code = Translate(platformCode);
    if (code == 0) {
        return false;
    }
    if (m_pressed[code]) {
        --m_keysDown;
    }
    m_pressed[code] = false;
    return false;
}

bool Keyboard::OnKeyChar(int character) {
    // Typed text carries shift, alt and control but never meta.
    m_typedRing.Push(KeyEvent{-1, character, -1, false, m_modifiers & 7, SystemTimer::GetTimeMS()});
    return false;
}

void Keyboard::UpdatePressedState() {
    m_pressedLastUpdate = m_pressed;
    m_keysDownLastUpdate = m_keysDown;
    m_modifiersLastUpdate = m_modifiers;
}

void Keyboard::InitTorvikKeycodes() {
    using namespace input;
    // Assigned in order: a later key with the same platform value wins.
    struct Entry {
        int32_t platform;
        int32_t game;
    };
    static const Entry kEntries[] = {
        {KEY_BACKSPACE, 85}, {KEY_TAB, 80}, {KEY_CLEAR, 91}, {KEY_RETURN, 84}, {KEY_NUMPAD_ENTER, 84},
        {KEY_SHIFT_LEFT, 81}, {KEY_CONTROL_LEFT, 82}, {KEY_ALT_LEFT, 86},
        {KEY_ESCAPE, 13}, {KEY_SPACE, 83},
        {KEY_PAGE_UP, 104}, {KEY_PAGE_DOWN, 105}, {KEY_END, 103}, {KEY_HOME, 102},
        {KEY_LEFT, 96}, {KEY_UP, 98}, {KEY_RIGHT, 97}, {KEY_DOWN, 99}, {KEY_INSERT, 100}, {KEY_DEL, 101},
        {KEY_0, 25}, {KEY_1, 16}, {KEY_2, 17}, {KEY_3, 18}, {KEY_4, 19},
        {KEY_5, 20}, {KEY_6, 21}, {KEY_7, 22}, {KEY_8, 23}, {KEY_9, 24},
        {KEY_A, 48}, {KEY_B, 68}, {KEY_C, 66}, {KEY_D, 50}, {KEY_E, 34}, {KEY_F, 51}, {KEY_G, 52},
        {KEY_H, 53}, {KEY_I, 39}, {KEY_J, 54}, {KEY_K, 55}, {KEY_L, 56}, {KEY_M, 70}, {KEY_N, 69},
        {KEY_O, 40}, {KEY_P, 41}, {KEY_Q, 32}, {KEY_R, 35}, {KEY_S, 49}, {KEY_T, 36}, {KEY_U, 38},
        {KEY_V, 67}, {KEY_W, 33}, {KEY_X, 65}, {KEY_Y, 37}, {KEY_Z, 64},
        {KEY_NUMPAD0, 25}, {KEY_NUMPAD1, 16}, {KEY_NUMPAD2, 17}, {KEY_NUMPAD3, 18}, {KEY_NUMPAD4, 19},
        {KEY_NUMPAD5, 20}, {KEY_NUMPAD6, 21}, {KEY_NUMPAD7, 22}, {KEY_NUMPAD8, 23}, {KEY_NUMPAD9, 24},
        {KEY_NUMPAD_MULTIPLY, 89}, {KEY_NUMPAD_ADD, 87}, {KEY_NUMPAD_SUBTRACT, 88}, {KEY_NUMPAD_DECIMAL, 101},
        {KEY_NUMPAD_DIVIDE, 90},
        {KEY_F1, 1}, {KEY_F2, 2}, {KEY_F3, 3}, {KEY_F4, 4}, {KEY_F5, 5}, {KEY_F6, 6},
        {KEY_F7, 7}, {KEY_F8, 8}, {KEY_F9, 9}, {KEY_F10, 10}, {KEY_F11, 11}, {KEY_F12, 12},
        {KEY_SEMICOLON, 57}, {KEY_EQUALS, 27}, {KEY_COMMA, 71}, {KEY_MINUS, 26}, {KEY_PERIOD, 72}, {KEY_SLASH, 73},
        {KEY_LEFT_BRACKET, 42}, {KEY_BACKSLASH, 74}, {KEY_RIGHT_BRACKET, 43}, {KEY_APOSTROPHE, 58}, {KEY_HASH, 59},
        {KEY_CONSOLE, 28},
    };
    for (const Entry& e : kEntries) {
        TORVIKKEYCODE_FROM_KEYCODE[e.platform] = e.game;
    }
}

}  // namespace tvk::game
