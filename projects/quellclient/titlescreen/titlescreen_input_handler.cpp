/*
 * Turns key and pointer events into flags and a position that the title screen polls and then
 * clears with ResetInteractionState, while typed characters, backspace deletions and focus changes
 * go straight to TitleScreen. Pointer positions are converted to UI coordinates before they are
 * stored. Once a click is registered, its position stays fixed until the reset, so the reader sees
 * where the click happened.
 */
#include "quellclient/titlescreen/titlescreen_input_handler.h"

#include "quellclient/client/client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"

namespace tvk::quellmark {

bool* TitlescreenInputHandler::KeyFlag(int key) {
    switch (key) {
        case KEY_TAB: return &m_tab;
        case KEY_SHIFT: return &m_shift;
        case KEY_RETURN: return &m_return;
        case KEY_BACKSPACE: return &m_backspace;
        case KEY_ALT: return &m_alt;
        case KEY_LEFT: return &m_left;
        case KEY_RIGHT: return &m_right;
        case KEY_CONSOLE: return &m_console;
        case KEY_ESCAPE: return &m_escape;
        default: return nullptr;
    }
}

// The first press goes through KeyRepeat too, so backspace deletes at once; later repeats delete
// again without raising the flag.
bool TitlescreenInputHandler::KeyPressed(int key, uint64_t time) {
    if (bool* flag = KeyFlag(key)) *flag = true;
    return KeyRepeat(key, time);
}

bool TitlescreenInputHandler::KeyRepeat(int key, uint64_t) {
    if (key == KEY_BACKSPACE) TitleScreen::DeleteCharacter();
    return true;
}

// KeyFlag returns null for unknown keys, so its result is dereferenced only for three keys it
// maps.
bool TitlescreenInputHandler::KeyReleased(int key, uint64_t) {
    // Only the held modifiers end with the release: a key pressed and
    // released within one tick still counts for that tick.
    if (key == KEY_ALT || key == KEY_SHIFT || key == KEY_CONSOLE) *KeyFlag(key) = false;
    return true;
}

bool TitlescreenInputHandler::KeyTyped(char16_t character, uint64_t) {
    if (character >= u'0' && character <= u'9') m_typedDigit = static_cast<char>(character);
    TitleScreen::TypeCharacter(character);
    return true;
}

void TitlescreenInputHandler::ToUI(int x, int y, int32_t& uiX, int32_t& uiY) const {
    if (m_pixScreen) {
        m_pixScreen->UICoordFromWindowCoord(x, y, uiX, uiY);
    } else {
        uiX = x;
        uiY = y;
    }
}

bool TitlescreenInputHandler::PointerPress(int pointer, int button, int wx, int wy, uint64_t) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    // In press mode pointer 0 clicks on the press; otherwise the press is only noted and
    // PointerRelease makes the click.
    if (m_pressMode) {
        if (pointer == 0) RegisterPointerClick(button, x, y);
    } else {
        // Stored plus one, so 0 can mean no pointer and PointerRelease's test for 1 means pointer
        // 0.
        m_pressedPointer = pointer + 1;
    }
    return true;
}

bool TitlescreenInputHandler::PointerRelease(int, int button, int wx, int wy, uint64_t) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    if (!m_pressMode && m_pressedPointer == 1) RegisterPointerClick(button, x, y);
    return true;
}

bool TitlescreenInputHandler::MouseMove(int wx, int wy, uint64_t) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    if (!m_clicked) {
        m_pointerX = x;
        m_pointerY = y;
    }
    return true;
}

bool TitlescreenInputHandler::KeyboardInputFocusChange(int field, uint64_t) {
    TitleScreen::SetLoginSelect(field);
    return true;
}

void TitlescreenInputHandler::RegisterPointerClick(int button, int x, int y) {
    // The first click wins until it has been handled.
    if (m_clicked) return;
    bool registers = button == 0 || button == 1;
    if (button == BUTTON_MIDDLE) {
        // While scripts give the middle button to the camera it is no click.
        const Client* client = Client::Instance();
        registers = client == nullptr || !client->GetInputState().GetMiddleButtonCamera();
    }
    if (!registers) return;
    m_pointerX = x;
    m_pointerY = y;
    m_clicked = true;
}

// Shift, alt and console are left alone, because they last until KeyReleased.
void TitlescreenInputHandler::ResetInteractionState() {
    m_clicked = false;
    m_return = false;
    m_backspace = false;
    m_escape = false;
    m_tab = false;
    m_left = false;
    m_right = false;
    m_typedDigit = NO_DIGIT;
}

void TitlescreenInputHandler::ResetState() {
    m_pressMode = false;
    m_pressedPointer = 0;
}

}  // namespace tvk::quellmark
