#pragma once
// The title screen's receiver of key, character and pointer events. It keeps
// a small snapshot of flags (a click and where, the keys pressed, the last
// digit typed) that the title screen's loop reads and resets once per tick,
// and hands typed characters and Backspace straight to the focused text
// field. Logic thread only.
#include <cstdint>

#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/clientlib/input/input_handler.h"

namespace tvk::quellmark {

namespace graphics {
class VYRPixScreen;
}

class TitlescreenInputHandler : public input::InputHandler {
public:
    static constexpr int KEY_ESCAPE = input::clientkey::ESCAPE;
    static constexpr int KEY_TAB = input::clientkey::TAB;
    static constexpr int KEY_SHIFT = input::clientkey::SHIFT;
    static constexpr int KEY_RETURN = input::clientkey::RETURN;
    static constexpr int KEY_BACKSPACE = input::clientkey::BACKSPACE;
    static constexpr int KEY_ALT = input::clientkey::ALT;
    static constexpr int KEY_LEFT = input::clientkey::LEFT;
    static constexpr int KEY_RIGHT = input::clientkey::RIGHT;
    static constexpr int KEY_CONSOLE = input::clientkey::CONSOLE;
    // The middle button, which the script-set camera switch takes for itself.
    static constexpr int BUTTON_MIDDLE = 4;
    static constexpr char NO_DIGIT = static_cast<char>(0xFF);

    // Positions arrive in window coordinates and are turned into interface
    // coordinates through this screen; without one they are taken as they are.
    void SetPixScreen(const graphics::VYRPixScreen* screen) { m_pixScreen = screen; }
    const graphics::VYRPixScreen* GetPixScreen() const { return m_pixScreen; }

    bool KeyPressed(int key, uint64_t time) override;
    bool KeyRepeat(int key, uint64_t time) override;
    bool KeyReleased(int key, uint64_t time) override;
    bool KeyTyped(char16_t character, uint64_t time) override;
    bool PointerPress(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerRelease(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerDrag(int, int, int, uint64_t) override { return true; }
    bool MouseMove(int x, int y, uint64_t time) override;
    bool PointerCancel(int, int, uint64_t) override { return true; }
    bool WheelScroll(int, uint64_t) override { return true; }
    bool KeyboardInputFocusChange(int field, uint64_t time) override;
    bool TextCommandReceived(int, uint64_t) override { return false; }
    // Clicks register on release from here on, of the pointer pressed last.
    void ResetState() override;
    bool OnLowLevelMouseDown(int, int, int, int) override { return false; }

    // A click is kept until the snapshot is reset; later ones are ignored.
    void RegisterPointerClick(int button, int x, int y);
    // The per-tick snapshot back to nothing; held keys stay held.
    void ResetInteractionState();

    bool GetClicked() const { return m_clicked; }
    int32_t GetPointerX() const { return m_pointerX; }
    int32_t GetPointerY() const { return m_pointerY; }
    bool GetReturn() const { return m_return; }
    bool GetBackspace() const { return m_backspace; }
    bool GetEscape() const { return m_escape; }
    bool GetTab() const { return m_tab; }
    bool GetLeft() const { return m_left; }
    bool GetRight() const { return m_right; }
    char GetTypedDigit() const { return m_typedDigit; }
    bool GetAlt() const { return m_alt; }
    bool GetShift() const { return m_shift; }
    bool GetConsole() const { return m_console; }
    bool GetPressMode() const { return m_pressMode; }

private:
    void ToUI(int x, int y, int32_t& uiX, int32_t& uiY) const;
    // The flag a key code sets while pressed, or null.
    bool* KeyFlag(int key);

    const graphics::VYRPixScreen* m_pixScreen = nullptr;
    bool m_pressMode = true;
    int32_t m_pressedPointer = 0;
    int32_t m_pointerX = 0;
    int32_t m_pointerY = 0;
    bool m_clicked = false;
    bool m_return = false;
    bool m_backspace = false;
    bool m_escape = false;
    bool m_tab = false;
    bool m_left = false;
    bool m_right = false;
    char m_typedDigit = NO_DIGIT;
    bool m_alt = false;
    bool m_shift = false;
    bool m_console = false;
};

}  // namespace tvk::quellmark
