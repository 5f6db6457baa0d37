#pragma once
// Routes keyboard events to the one input field that has the focus: each
// key and typed character is filtered through the field's key consumption
// map ("use": the field acts on it; "consume": no later handler sees it),
// keys become editing operations, and focus changes and return run the
// field's hooks through the client's hook queue. Only this handler gives
// and takes a field's focus. Logic thread only.
#include <cstdint>
#include <memory>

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
    static constexpr int32_t KEY_ESCAPE = 13;
    static constexpr int32_t KEY_A = 48;
    static constexpr int32_t KEY_X = 65;
    static constexpr int32_t KEY_C = 66;
    static constexpr int32_t KEY_V = 67;
    static constexpr int32_t KEY_SHIFT = 81;
    static constexpr int32_t KEY_RETURN = 84;
    static constexpr int32_t KEY_BACKSPACE = 85;
    static constexpr int32_t KEY_ALT = 86;
    static constexpr int32_t KEY_LEFT = 96;
    static constexpr int32_t KEY_RIGHT = 97;
    static constexpr int32_t KEY_UP = 98;
    static constexpr int32_t KEY_DOWN = 99;
    static constexpr int32_t KEY_DELETE = 101;
    static constexpr int32_t KEY_HOME = 102;
    static constexpr int32_t KEY_END = 103;
    static constexpr int32_t KEY_PAGE_UP = 104;
    static constexpr int32_t KEY_PAGE_DOWN = 105;
    static constexpr int32_t KEY_COMMAND = 107;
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
