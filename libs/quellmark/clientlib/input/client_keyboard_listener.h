#pragma once
// Turns the input system's key events into the client's key codes: keeps the
// pressed state of each of the 108 codes, reports a second key-down of a held
// key as a repeat, forwards typed characters the client's code page can hold,
// and raises the force-crash flag while shift, control, alt and C are held.
#include <cstdint>
#include <unordered_map>

#include "hal/input/input_handler.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/clientlib/input/input_listener.h"

namespace tvk::quellmark::input {

class ClientKeyboardListener : public InputListener {
public:
    static constexpr int KEY_CODE_COUNT = 108;
    static constexpr int CLIENT_KEY_C = clientkey::C;
    static constexpr int CLIENT_KEY_SHIFT = clientkey::SHIFT;
    static constexpr int CLIENT_KEY_CONTROL = clientkey::CONTROL;
    static constexpr int CLIENT_KEY_ALT = clientkey::ALT;

    ClientKeyboardListener() = default;
    ~ClientKeyboardListener();
    ClientKeyboardListener(const ClientKeyboardListener&) = delete;
    ClientKeyboardListener& operator=(const ClientKeyboardListener&) = delete;

    // Registers with `handler`'s key-down, key-up, key-char and text-command
    // lists; `handler` must stay alive until Destroy (the destructor calls it).
    void Init(tvk::input::InputHandler* handler);
    // Unregisters the four callables.
    void Destroy();

    // The client code of a platform key code; -1 when it has none.
    static int GetClientKeyCode(int platformCode);

    void PressKeyCode(int code);
    void ReleaseKeyCode(int code);
    void ReleaseAllKeys();

    bool IsKeyDown(int code) const { return code >= 0 && code < KEY_CODE_COUNT && m_pressed[code]; }
    bool IsShiftDown() const { return m_pressed[CLIENT_KEY_SHIFT]; }
    bool IsCtrlDown() const { return m_pressed[CLIENT_KEY_CONTROL]; }
    bool IsAltDown() const { return m_pressed[CLIENT_KEY_ALT]; }
    bool IsForceCrashDown() const { return m_forceCrash; }

private:
    static void BuildKeycodeMap();

    bool HandleKeyDown(int platformCode);
    bool HandleKeyUp(int platformCode);
    bool HandleKeyChar(int character);
    bool HandleTextCommand(tvk::input::TextCommand command);

    tvk::input::InputHandler::KeyFn m_keyDown;
    tvk::input::InputHandler::KeyFn m_keyUp;
    tvk::input::InputHandler::KeyFn m_keyChar;
    tvk::input::InputHandler::TextCommandFn m_textCommand;
    tvk::input::InputHandler* m_inputHandler = nullptr;
    bool m_pressed[KEY_CODE_COUNT] = {};
    bool m_forceCrash = false;

    static std::unordered_map<int, int> m_keycodeMap;
};

}  // namespace tvk::quellmark::input
