#pragma once
// The editable line a console user types a command into: cursor, optional
// selection, character and word moves, deletions, and copy, cut and paste
// through the system clipboard. Knows nothing of commands. Used on the
// keyboard thread of the console only.
#include <cstdint>

#include "tvl/fixed_string.h"
#include "tvl/string/string_view.h"

namespace tvk::game::console {

class CommandLine {
public:
    using Text = fixed_string<256>;

    CommandLine() = default;
    virtual ~CommandLine() = default;

    const char* GetText() const { return m_text.c_str(); }
    // The cursor is only pulled back inside the new text.
    void SetText(StringView text);
    bool IsEmpty() const { return m_text.empty(); }
    void Reset();

    int32_t GetPos() const { return m_pos; }
    void SetPos(int32_t pos);
    // Clamps the cursor, and the anchor when there is one, into the text.
    void ValidatePosition();

    // The selection runs between the anchor and the cursor; -1 = no anchor.
    int32_t GetSelectionStart() const { return m_selectionAnchor; }
    void SetSelectionStart(int32_t anchor) { m_selectionAnchor = anchor; }
    // While on, cursor moves extend the selection instead of clearing it.
    void SetSelecting(bool selecting) { m_selecting = selecting; }
    bool IsSelecting() const { return m_selecting; }
    // False when there is no selection or it is empty.
    bool GetSelection(int32_t& start, int32_t& end) const;
    bool GetSelection(int32_t& start, int32_t& end, Text& out) const;
    void SelectAll();
    void SelectNone();

    void Home();
    void End();
    void Left();
    void Right();
    // To the start of the word before the cursor / of the next word.
    void WordLeft();
    void WordRight();

    void Insert(char c);
    void Insert(StringView text);
    // True when characters were removed.
    bool DeleteSelection();
    void Backspace();
    void Delete();
    void DelWordLeft();
    void DelWordRight();
    void DelToStartOfLine();
    void DelToEndOfLine();

    void ClipboardCopy();
    void ClipboardCut();
    void ClipboardPaste();

    // Exchanges text, cursor, selecting and anchor (not the blink state).
    void swap(CommandLine& other);

    bool GetCursorShown() const { return m_cursorShown; }
    void SetCursorShown(bool shown) { m_cursorShown = shown; }

private:
    int32_t Length() const { return static_cast<int32_t>(m_text.size()); }
    bool IsSeparator(int32_t index) const;
    void DropAnchorUnlessSelecting();
    // Removes count characters at start; the cursor and anchor stay inside the text.
    void Erase(int32_t start, int32_t count);

    int32_t m_pos = 0;
    Text m_text;
    int32_t m_selectionAnchor = -1;
    bool m_selecting = false;
    bool m_cursorShown = true;
};

}  // namespace tvk::game::console
