#pragma once
// The editable text of an input-field component: a text run with a caret
// and a selection, word and line selection by clicking, keyboard
// navigation, the clipboard, a character filter and limits on characters,
// lines and line width. Positions are code-point indices. Until a font is
// set, positions and scroll values are stored unchecked; the first SetFont
// applies them to the real text. Lives on the logic thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/fonts/text_run.h"

namespace tvk::quellmark::jstring {
class PixfontGeneric;
}

namespace tvk::quellmark::vd2lib {

// Which characters a field accepts, tested byte by byte.
enum InputFieldFilter : int32_t {
    FILTER_ALL = 0,
    FILTER_ALPHA_NUMERIC = 1,
    FILTER_ALPHA = 2,
    FILTER_NUMERIC = 3,
    FILTER_AMOUNT = 4,  // digits and k, K, m, M, as in 10k
};

class InputField {
public:
    static constexpr uint32_t NO_TYPING_LIMIT = 0xFFFFFFFFu;
    static constexpr size_t NO_CHARACTER_LIMIT = 0xFFFFFFFFu;
    static constexpr int MULTI_CLICK_LOOPS = 25;

    InputField();

    // Each returns true when something visible changed.
    bool SetFont(const jstring::PixfontGeneric& font);
    bool SetSize(int width, int height);
    bool SetMaxLineWidth(int width);
    bool SetMaxLineCount(uint8_t count);
    bool SetCharacterLimit(size_t limit);
    bool SetTypingLengthLimit(uint32_t limit);
    // 0, 1 or 2 each; anything else is logged and ignored.
    bool SetAlignment(int horizontal, int vertical);
    bool SetInputFilter(InputFieldFilter filter);
    void SetLineSpacing(int spacing) { m_contents.SetLineSpacing(spacing); }
    // 0 breaks at the character, 1 at the word; anything else is logged and ignored.
    void SetWrapMode(int mode);
    bool SetPlaceholderText(const std::string& text);
    void SetContentVisibility(::tvk::graphics::TextContentVisibility visibility);
    void SetFocusAllowed(bool allowed);
    bool SetFocus(bool focus);
    bool HasFocus() const { return m_hasFocus; }
    bool HasFont() const { return m_hasFont; }
    // The component's font changed: the next service sets it again, keeping
    // the text, scroll and selection.
    void ClearFont() { m_hasFont = false; }
    uint8_t GetMaxLineCount() const { return m_contents.GetMaxLineCount(); }
    int32_t GetMaxLineWidth() const { return m_contents.GetMaxLineWidth(); }
    int32_t GetWrapMode() const { return static_cast<int32_t>(m_contents.GetWrapMode()); }
    int32_t GetContentVisibility() const { return static_cast<int32_t>(m_contents.GetContentVisibility()); }
    size_t GetCharacterLimit() const { return m_characterLimit; }
    InputFieldFilter GetInputFilter() const { return m_inputFilter; }
    bool IsFocusAllowed() const { return m_focusAllowed; }
    bool IsMultiline() const { return GetMaxLineCount() >= 2; }

    bool SetText(const std::string& text);
    std::string GetText() const;
    // Always true: the key is consumed even when the character is refused.
    bool TypeCharacter(uint32_t codePoint);
    bool Backspace();
    bool Delete();
    bool BackspaceWord();
    bool DeleteWord();
    bool RemoveSelection();
    bool CopySelection() const;
    bool CutSelection();
    bool PasteFromClipboard();

    // extend keeps the selection start where it is.
    void Left(bool extend);
    void Right(bool extend);
    void WordLeft(bool extend);
    void WordRight(bool extend);
    void Up(bool extend);
    void Down(bool extend);
    void LineHome(bool extend);
    void LineEnd(bool extend);
    void FullHome(bool extend);
    void FullEnd(bool extend);
    void PageUp(bool extend);
    void PageDown(bool extend);
    void PageUpNoScroll(bool extend);
    void PageDownNoScroll(bool extend);

    bool SetSelection(size_t start, size_t caret);
    bool SelectAll();
    bool SelectWord() { return SelectWord(m_caret); }
    bool SelectWord(size_t index);
    bool HasSelection() const { return m_selectionStart != m_caret; }
    size_t GetCaret() const { return m_caret; }
    size_t GetSelectionStart() const { return m_selectionStart; }

    bool ScrollUpOneLine();
    bool ScrollDownOneLine();
    bool SetScroll(int x, int y);
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }

    void MouseDown(int x, int y, bool wordSelect, bool extend);
    void MouseHeld(int x, int y);
    void MouseHoldRelease();
    void ShowEditMenu();
    void MainLogic();

    // The on-screen keyboard kind: 2 masked, 1 digits, 7 multi-line, else 0.
    int GetKeyboardType() const;

    const ::tvk::graphics::TextRun& GetContents() const { return m_contents; }
    const ::tvk::graphics::TextRun& GetPlaceholder() const { return m_placeholder; }
    int GetCaretBlinkCounter() const { return m_caretBlinkCounter; }
    int GetSelectionMode() const { return m_selectionMode; }

    std::function<void()> m_textChanged;
    std::function<void()> m_selectionChanged;

private:
    struct Span {
        size_t start = 0;
        size_t end = 0;
    };
    bool Accepts(uint32_t c) const;
    std::string Filtered(const std::string& text) const;
    // Takes text (already filtered) as the contents; the scroll, a caret
    // past the new end and the limits follow, and the change is reported.
    void ReplaceContents(const std::string& text);
    Span WordAt(size_t index) const;
    Span LineAt(size_t index) const;
    Span SpanAt(size_t index, bool lines) const;
    void CombineSpans(const Span& anchor, const Span& pointer);
    void DoCursorKey(size_t index, bool extend);
    void KeepCaretVisible();
    bool CropToLimits();
    size_t IndexAtPointer(int x, int y) const;
    std::pair<int, int> CaretPosition() const;
    void TextChanged() const;

    ::tvk::graphics::TextRun m_contents;
    ::tvk::graphics::TextRun m_placeholder;
    bool m_hasFocus = false;
    bool m_focusAllowed = true;
    bool m_mouseHeld = false;
    bool m_holdCheckPending = false;
    int64_t m_mouseDownTime = 0;
    int32_t m_caretBlinkCounter = 0;
    bool m_hasFont = false;
    int32_t m_selectionMode = 0;
    InputFieldFilter m_inputFilter = FILTER_ALL;
    size_t m_caret = 0;
    size_t m_selectionStart = 0;
    size_t m_clickAnchor = 0;
    int32_t m_multiClickCountdown = 0;
    uint32_t m_typingLengthLimit = NO_TYPING_LIMIT;
    size_t m_characterLimit = NO_CHARACTER_LIMIT;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
};

// Applies a component's pending text and placeholder (markup removed) to its
// field and empties them. True when a placeholder was set, else whether the
// text changed the field.
bool InputFieldApplyText(InputField& field, std::string& text, std::string& placeholder);

}  // namespace tvk::quellmark::vd2lib
