#pragma once
// Routes keyboard events to the one input field that has the focus: each
// key and typed character is filtered through the field's key consumption
// map ("use": the field acts on it; "consume": no later handler sees it),
// keys become editing operations, and focus changes and return run the
// field's hooks through the client's hook queue. Only this handler gives
// and takes a field's focus. Logic thread only.
#include <cstdint>
#include <memory>

#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/clientlib/input/input_handler.h"

namespace tvk::quellmark {

class Client;
namespace vd2lib {
class IfType;
}

class InputFieldKeyboardHandler : public input::InputHandler {
public:
    // Before the title screen's and the game's handlers, so a focused field sees the keys first.
    static constexpr uint8_t INPUT_SLOT = 1;
    static constexpr int32_t KEY_ESCAPE = input::clientkey::ESCAPE;
    static constexpr int32_t KEY_A = input::clientkey::A;
    static constexpr int32_t KEY_X = input::clientkey::X;
    static constexpr int32_t KEY_C = input::clientkey::C;
    static constexpr int32_t KEY_V = input::clientkey::V;
    static constexpr int32_t KEY_SHIFT = input::clientkey::SHIFT;
    static constexpr int32_t KEY_RETURN = input::clientkey::RETURN;
    static constexpr int32_t KEY_BACKSPACE = input::clientkey::BACKSPACE;
    static constexpr int32_t KEY_ALT = input::clientkey::ALT;
    static constexpr int32_t KEY_LEFT = input::clientkey::LEFT;
    static constexpr int32_t KEY_RIGHT = input::clientkey::RIGHT;
    static constexpr int32_t KEY_UP = input::clientkey::UP;
    static constexpr int32_t KEY_DOWN = input::clientkey::DOWN;
    static constexpr int32_t KEY_DELETE = input::clientkey::DEL;
    static constexpr int32_t KEY_HOME = input::clientkey::HOME;
    static constexpr int32_t KEY_END = input::clientkey::END;
    static constexpr int32_t KEY_PAGE_UP = input::clientkey::PAGE_UP;
    static constexpr int32_t KEY_PAGE_DOWN = input::clientkey::PAGE_DOWN;
    static constexpr int32_t KEY_COMMAND = input::clientkey::COMMAND;
    // Text commands of the platform's edit menu.
    static constexpr int COMMAND_COPY = 0, COMMAND_CUT = 1, COMMAND_PASTE = 2, COMMAND_SELECT_WORD = 3,
                         COMMAND_SELECT_ALL = 4;

    explicit InputFieldKeyboardHandler(Client& client) : m_client(client) {}

    // Clears the old focus first (its focus hook runs first), then gives the
    // component's field the focus and queues its focus hook.
    void SetFocusedComponent(const std::shared_ptr<vd2lib::IfType>& component);
    void ClearFocusedComponent();
    std::shared_ptr<vd2lib::IfType> GetFocusedComponent() const { return m_focused.lock(); }
    bool KeysModified() const { return m_commandHeld; }
    bool IsShiftHeld() const { return m_shiftHeld; }

    bool KeyPressed(int key, uint64_t time) override;
    bool KeyRepeat(int key, uint64_t time) override { return KeyPressed(key, time); }
    bool KeyReleased(int key, uint64_t time) override;
    bool KeyTyped(char16_t character, uint64_t time) override;
    bool PointerPress(int, int, int, int, uint64_t) override { return false; }
    bool PointerRelease(int, int, int, int, uint64_t) override { return false; }
    bool PointerDrag(int, int, int, uint64_t) override { return false; }
    bool MouseMove(int, int, uint64_t) override { return false; }
    bool PointerCancel(int, int, uint64_t) override { return false; }
    bool WheelScroll(int, uint64_t) override { return false; }
    bool KeyboardInputFocusChange(int, uint64_t) override { return false; }
    bool TextCommandReceived(int command, uint64_t time) override;
    void ResetState() override {}
    bool OnLowLevelMouseDown(int, int, int, int) override { return false; }

private:
    // The focused component while its field still has the focus; a field
    // that lost it behind this handler's back is forgotten.
    std::shared_ptr<vd2lib::IfType> LiveFocus();
    bool HandleKeyDown(vd2lib::IfType& component, int key);
    void HandleArrowKeyDown(vd2lib::IfType& component, int key);
    void QueueHook(const std::shared_ptr<vd2lib::IfType>& component, bool enterHook);

    Client& m_client;
    std::weak_ptr<vd2lib::IfType> m_focused;
    bool m_shiftHeld = false;
    bool m_commandHeld = false;
    bool m_altHeld = false;
};

}  // namespace tvk::quellmark
