#pragma once
// A single-line text editing model and painter: code page 1252 text with a
// cursor, an optional selection between an anchor and the cursor, word moves,
// the clipboard, horizontal scrolling that keeps the cursor in view, and
// drawing with a selection highlight and a blinking cursor. Controls own one.
#include <cstdint>
#include <string>
#include <string_view>

#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class Font;
class FontHelpers;
class MW7Core;
}  // namespace tvk::graphics

namespace tvk::tweak {

class EditLine {
public:
    static constexpr uint32_t m_shadowColour = 0x000000FFu;

    const char* GetText() const { return m_text.c_str(); }
    const std::string& GetString() const { return m_text; }
    void SetText(std::string_view text);
    // Replaces the selection, if any, and moves the cursor past the text.
    void Insert(std::string_view text);
    // Typed characters 32..191 (not 128) are inserted as their code page
    // 1252 byte; always true.
    bool HandleChar(int c);
    bool HandleKeyDown(int key);
    bool HandleKeyUp(int key);
    void SetPos(int pos);
    int GetPos() const { return m_cursorPos; }
    void ValidatePosition();
    void SetSelecting(bool selecting) { m_selecting = selecting; }
    bool IsSelecting() const { return m_selecting; }
    void SetSelectionStart(int start) { m_selectionStart = start; }
    int GetSelectionStart() const { return m_selectionStart; }
    void SelectAll();
    // Cursor to 0 and no selection.
    void SelectNone();
    bool GetSelection(int& lo, int& hi) const;
    bool GetSelection(int& lo, int& hi, std::string& out) const;
    bool DeleteSelection();
    void Left();
    void Right();
    void WordLeft();
    void WordRight();
    void Home();
    void End();
    void Backspace();
    void Delete();
    void DelWordLeft();
    void DelWordRight();
    void ClipboardCopy();
    void ClipboardCut();
    void ClipboardPaste();
    bool GetCursorShown() const { return m_cursorShown; }
    void SetCursorShown(bool shown) { m_cursorShown = shown; }
    int GetScrollX() const { return m_scrollX; }
    void Draw(int x1, int y1, int x2, int y2, const shared_ptr<graphics::Font>& font, graphics::MW7Core* core,
              graphics::FontHelpers* fontHelpers);

private:
    void Erase(int from, int to);

    int32_t m_scrollX = 0;
    int32_t m_cursorPos = 0;
    std::string m_text;
    int32_t m_selectionStart = -1;
    bool m_selecting = false;
    bool m_cursorShown = true;
};

}  // namespace tvk::tweak
