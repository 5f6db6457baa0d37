/*
 * Holds editable text with a caret, a selection and a scroll position, and turns keys, mouse and
 * clipboard actions into changes to them. Edits that add text change the run, place the caret
 * through SetSelection, cut what exceeds the limits and then notify the listener. The selection
 * runs between m_selectionStart and m_caret, and the caret may lie on either side. Until SetFont
 * is called, scroll and selection are stored as given and no limit is applied; SetFont then brings
 * them into range. MainLogic has to run regularly, as it drives the caret blink and the
 * multi-click timing.
 */
#include "quellmark/vd2lib/configdecoder/input_field.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base_app.h"
#include "hal/clipboard/clipboard.h"
#include "hal/input/input.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellmark/torvik3/jstring/quellmark_font_metric_converter.h"
#include "tvl/string/ascii.h"

namespace tvk::quellmark::vd2lib {

using ::tvk::graphics::TextContentVisibility;
using ::tvk::graphics::TextHorizontalAlignment;
using ::tvk::graphics::TextRun;
using ::tvk::graphics::TextVerticalAlignment;

namespace {

constexpr int32_t kLineFeed = 10;
constexpr int64_t kEditMenuHoldMs = 332;

bool IsWordBreak(int32_t code) { return code == 9 || code == kLineFeed || code == 32; }

// Until a font arrives the runs lay text out with empty metrics (every
// advance and the line height 0), so that text can be held before then.
shared_ptr<::tvk::graphics::FontMetrics> EmptyMetrics() { return make_shared<::tvk::graphics::FontMetrics>(); }

}  // namespace

InputField::InputField() : m_contents(EmptyMetrics()), m_placeholder(EmptyMetrics()) {
    m_contents.SetWrapMode(::tvk::graphics::TextWrapMode::WORD);
    m_placeholder.SetWrapMode(::tvk::graphics::TextWrapMode::WORD);
}

bool InputField::Accepts(uint32_t c) const {
    switch (m_inputFilter) {
        case FILTER_ALL:
            return true;
        case FILTER_ALPHA_NUMERIC:
            return is_ascii_alpha_numeric(c);
        case FILTER_ALPHA:
            return is_ascii_alpha(c);
        case FILTER_NUMERIC:
            return is_ascii_numeric(c);
        // Only single characters are checked, not their order, so both 10k and k10 pass.
        case FILTER_AMOUNT:
            return is_ascii_numeric(c) || c == 'k' || c == 'K' || c == 'm' || c == 'M';
    }
    return true;
}

// Works byte by byte. The cast keeps bytes above 127 from turning negative; the ASCII filters drop
// them, so a multi-byte UTF-8 character goes as a whole.
std::string InputField::Filtered(const std::string& text) const {
    std::string out;
    out.reserve(text.size());
    for (const char b : text)
        if (Accepts(static_cast<uint8_t>(b))) out.push_back(b);
    return out;
}

void InputField::TextChanged() const {
    if (m_textChanged) m_textChanged();
}

std::string InputField::GetText() const {
    std::string text;
    m_contents.ConvertToUTF8(text);
    return text;
}

bool InputField::SetFont(const jstring::PixfontGeneric& font) {
    const shared_ptr<::tvk::graphics::FontMetrics> metrics = QuellmarkFontMetricConverter::Convert(0, font);
    const bool hadFont = m_hasFont;
    m_contents.SetFontMetrics(metrics);
    m_placeholder.SetFontMetrics(metrics);
    // Set before the calls below, because SetScroll, SetSelection and CropToLimits do their
    // clamping and cutting only when a font is present.
    m_hasFont = true;
    const bool scrolled = SetScroll(m_scrollX, m_scrollY);
    const bool selected = SetSelection(m_selectionStart, m_caret);
    if (CropToLimits()) {
        TextChanged();
        return true;
    }
    return !hadFont || scrolled || selected;
}

bool InputField::SetSize(int width, int height) {
    const bool changed = width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    // Kept in its own variable so that the scroll is clamped to the new size even when changed is
    // already true.
    const bool scrolled = SetScroll(m_scrollX, m_scrollY);
    return changed || scrolled;
}

bool InputField::SetMaxLineWidth(int width) {
    // Seen as unsigned, a negative width is above the limit too, so -1 becomes 0x7FFFFFFF, the
    // widest line possible.
    if (static_cast<uint32_t>(width) >= 0x7FFFFFFFu) width = 0x7FFFFFFF;
    const int previous = m_contents.GetMaxLineWidth();
    m_contents.SetMaxLineWidth(width);
    m_placeholder.SetMaxLineWidth(width);
    if (CropToLimits()) {
        TextChanged();
        return true;
    }
    return m_contents.GetMaxLineWidth() != previous;
}

// True means that text was cut, not merely that the limit differs. A count of 0 means no line
// limit.
bool InputField::SetMaxLineCount(uint8_t count) {
    m_contents.SetMaxLineCount(count);
    if (!CropToLimits()) return false;
    TextChanged();
    return true;
}

bool InputField::SetCharacterLimit(size_t limit) {
    m_characterLimit = limit;
    if (!CropToLimits()) return false;
    TextChanged();
    return true;
}

// Applies to typed characters only: text already present is not cut, and pasting does not use it.
bool InputField::SetTypingLengthLimit(uint32_t limit) {
    const bool changed = limit != m_typingLengthLimit;
    m_typingLengthLimit = limit;
    return changed;
}

bool InputField::SetAlignment(int horizontal, int vertical) {
    bool valid = true;
    if (horizontal < 0 || horizontal > 2) {
        LOG_ERROR("InputField::SetAlignment: Invalid horizontal alignment. Given value: '%d'", horizontal);
        valid = false;
    }
    if (vertical < 0 || vertical > 2) {
        LOG_ERROR("InputField::SetAlignment: Invalid vertical alignment. Given value: '%d'", vertical);
        valid = false;
    }
    // Returns only after both values are checked, so two bad values give two messages and a single
    // bad one leaves both alignments as they were.
    if (!valid) return false;
    const bool changed = m_contents.SetAlignment(static_cast<TextHorizontalAlignment>(horizontal),
                                                 static_cast<TextVerticalAlignment>(vertical));
    // The run counts its lines from the top, so a centred or bottom-aligned
    // run that turns top-aligned may show more lines than the limit.
    if (changed && CropToLimits()) TextChanged();
    return changed;
}

bool InputField::SetInputFilter(InputFieldFilter filter) {
    m_inputFilter = filter;
    const std::string text = GetText();
    const std::string kept = Filtered(text);
    // Filtering can only remove bytes, so equal sizes mean equal texts.
    if (kept.size() == text.size()) return false;
    ReplaceContents(kept);
    return true;
}

bool InputField::SetPlaceholderText(const std::string& text) {
    m_placeholder.Set(text.data(), text.size());
    return true;
}

void InputField::SetWrapMode(int mode) {
    if (mode != 0 && mode != 1) {
        LOG_ERROR("InputField::SetWrapMode: Invalid wrap mode. Given value: '%d'", mode);
        return;
    }
    m_contents.SetWrapMode(static_cast<::tvk::graphics::TextWrapMode>(mode));
}

void InputField::SetContentVisibility(TextContentVisibility visibility) {
    m_contents.SetContentVisibility(visibility);
}

void InputField::SetFocusAllowed(bool allowed) {
    m_focusAllowed = allowed;
    if (!allowed) SetFocus(false);
}

// Focus is refused when not allowed, and the result tells whether the state changed. The keyboard
// event is queued even without a change, so asking for focus again brings back a keyboard that was
// hidden.
bool InputField::SetFocus(bool focus) {
    const bool hasFocus = focus && m_focusAllowed;
    const bool changed = hasFocus != m_hasFocus;
    m_hasFocus = hasFocus;
    if (BaseApp* app = BaseApp::GetAppInstance()) {
        // The event runs later on the main thread, when this field may be
        // changed or gone: it takes copies of what it needs.
        const auto kind = static_cast<tvk::input::SoftKeyboardType>(GetKeyboardType());
        // The character limit is a size_t and may exceed an int, so it is capped before the
        // conversion.
        const int limit = static_cast<int>(std::min<size_t>(m_characterLimit, 0x7FFFFFFF));
        app->QueueMainThreadEvent(MainThreadEvent([hasFocus, kind, limit](BaseApp* a) {
            tvk::input::Input* input = a->GetInputHAL();
            if (input == nullptr) return;
            const bool visible = input->IsOnScreenKeyboardVisible();
            if (!hasFocus && visible) input->HideOnScreenKeyboard();
            if (hasFocus && !visible) input->ShowOnScreenKeyboard(kind, std::string(), limit, false, true);
        }));
    }
    // Losing focus drops the selection but leaves the caret where it was.
    if (!hasFocus) SetSelection(m_caret, m_caret);
    return changed;
}

// The order of the tests decides: hidden content wins over a numeric filter, and that wins over a
// multiline field.
int InputField::GetKeyboardType() const {
    const TextContentVisibility v = m_contents.GetContentVisibility();
    if (v == TextContentVisibility::HIDDEN_EXCEPT_LAST || v == TextContentVisibility::HIDDEN) return 2;
    if (m_inputFilter == FILTER_NUMERIC) return 1;
    if (IsMultiline()) return 7;
    return 0;
}

// The comparison uses the text before filtering. With a numeric filter "a1" is stored as "1", so
// setting "a1" again counts as a change.
bool InputField::SetText(const std::string& text) {
    if (text == GetText()) return false;
    ReplaceContents(Filtered(text));
    return true;
}

// The listener is told last, so it sees the text after the cut. The result of CropToLimits can be
// ignored here because the notification follows in either case.
void InputField::ReplaceContents(const std::string& text) {
    m_contents.Set(text.data(), text.size());
    SetScroll(m_scrollX, m_scrollY);
    // A caret past the new end would point outside the text.
    SetSelection(m_selectionStart, m_caret);
    CropToLimits();
    TextChanged();
}

// A refused character also returns true. Typing over a selection notifies the listener twice, once
// from RemoveSelection and once at the end.
bool InputField::TypeCharacter(uint32_t codePoint) {
    if (!Accepts(codePoint)) return true;
    RemoveSelection();
    // Before a font arrives the caret is not clamped and may lie past the text, hence the min.
    const ::tvk::graphics::TextRunInsertResult r =
        m_contents.InsertCodepoints(&codePoint, 1, std::min(m_caret, m_contents.GetCodepointCount()),
                                    m_typingLengthLimit);
    SetSelection(r.index, r.index);
    CropToLimits();
    TextChanged();
    return true;
}

// Remove returns the index where the text closes up. The click anchor moves there too, since its
// old place may now be past the end.
bool InputField::RemoveSelection() {
    if (!HasSelection()) return false;
    const size_t count = m_contents.GetCodepointCount();
    const size_t at =
        m_contents.Remove(std::min(m_selectionStart, count), std::min(m_caret, count));
    TextChanged();
    SetSelection(at, at);
    m_clickAnchor = at;
    return true;
}

bool InputField::Backspace() {
    if (RemoveSelection()) return true;
    // Without a font the caret can be beyond the text, where there is no character before it to
    // remove.
    if (m_caret == 0 || m_caret > m_contents.GetCodepointCount()) return false;
    const size_t at = m_contents.Remove(m_caret - 1);
    TextChanged();
    SetSelection(at, at);
    return true;
}

bool InputField::Delete() {
    if (RemoveSelection()) return true;
    if (m_caret >= m_contents.GetCodepointCount()) return false;
    m_contents.Remove(m_caret);
    TextChanged();
    SetSelection(m_caret, m_caret);
    return true;
}

// Looks up the word from the character before the caret, so a space there goes together with its
// word. In "hello world" with the caret at 11, "world" goes; at 6, "hello " goes with its space.
bool InputField::BackspaceWord() {
    if (m_caret == 0 || m_caret > m_contents.GetCodepointCount()) return false;
    const size_t start = WordAt(m_caret - 1).start;
    if (start == m_caret) return false;
    m_contents.Remove(start, m_caret);
    TextChanged();
    SetSelection(start, start);
    return true;
}

// Removes from the caret to the end of the word and keeps the break after it: in "hello world" at
// 2 it leaves "he world".
bool InputField::DeleteWord() {
    if (m_caret >= m_contents.GetCodepointCount()) return false;
    const size_t end = WordAt(m_caret).end;
    if (end <= m_caret) return false;
    m_contents.Remove(m_caret, end);
    TextChanged();
    SetSelection(m_caret, m_caret);
    return true;
}

bool InputField::CopySelection() const {
    if (!HasSelection()) return false;
    std::string text;
    m_contents.Slice(m_selectionStart, m_caret).ConvertToUTF8(text);
    if (text.empty()) return false;
    return Clipboard::SetText(text.c_str(), static_cast<int>(text.size()));
}

bool InputField::CutSelection() {
    if (!HasSelection()) return false;
    CopySelection();
    return RemoveSelection();
}

bool InputField::PasteFromClipboard() {
    std::string text;
    Clipboard::GetText(text);
    if (text.empty()) return false;
    const std::string kept = Filtered(text);
    // The selection goes even when the filter leaves nothing to insert. The typing limit is not
    // used here; CropToLimits trims the result below.
    RemoveSelection();
    const ::tvk::graphics::TextRunInsertResult r =
        m_contents.Insert(kept.data(), kept.size(), std::min(m_caret, m_contents.GetCodepointCount()), 0);
    SetSelection(r.index, r.index);
    CropToLimits();
    TextChanged();
    return true;
}

// Returns the half-open range between the nearest breaks, or the whole text if there are none. An
// index on a break belongs to the word before it: in "ab cd", index 2 gives 0 to 2 and index 3
// gives 3 to 5. In line mode only line feeds count, so a wrapped line is not a line of its own.
InputField::Span InputField::SpanAt(size_t index, bool lines) const {
    const std::vector<::tvk::graphics::TextRunCharacter>& chars = m_contents.GetContents();
    const size_t n = chars.size();
    index = std::min(index, n);
    const auto isBreak = [&](size_t i) { return lines ? chars[i].code == kLineFeed : IsWordBreak(chars[i].code); };
    Span span{0, n};
    for (size_t i = index; i > 0; --i) {
        if (isBreak(i - 1)) {
            span.start = i;
            break;
        }
    }
    for (size_t i = index; i < n; ++i) {
        if (isBreak(i)) {
            span.end = i;
            break;
        }
    }
    return span;
}

InputField::Span InputField::WordAt(size_t index) const { return SpanAt(index, false); }
InputField::Span InputField::LineAt(size_t index) const { return SpanAt(index, true); }

// Keeps the anchor's span selected in whichever direction the pointer goes. In "one two three"
// with "two" (4 to 7) as anchor, a pointer in "three" selects 4 to 13, and one in "one" puts the
// start at 7 and the caret at 0.
void InputField::CombineSpans(const Span& anchor, const Span& pointer) {
    if (pointer.start >= anchor.start)
        SetSelection(anchor.start, pointer.end);
    else
        SetSelection(anchor.end, pointer.start);
}

// When extending, the start stays fixed and only the caret moves; otherwise both land on the same
// index.
void InputField::DoCursorKey(size_t index, bool extend) { SetSelection(extend ? m_selectionStart : index, index); }

// With a selection and no extending, the caret goes to the selection's left edge instead of moving
// one character. Right does the same with the right edge.
void InputField::Left(bool extend) {
    if (HasSelection() && !extend)
        DoCursorKey(std::min(m_selectionStart, m_caret), false);
    else if (m_caret > 0)
        DoCursorKey(m_caret - 1, extend);
}

void InputField::Right(bool extend) {
    if (HasSelection() && !extend)
        DoCursorKey(std::max(m_selectionStart, m_caret), false);
    else if (m_caret < m_contents.GetCodepointCount())
        DoCursorKey(m_caret + 1, extend);
}

void InputField::WordLeft(bool extend) {
    if (m_caret > 0) DoCursorKey(WordAt(m_caret - 1).start, extend);
}

void InputField::WordRight(bool extend) {
    // The + 1 steps over a break at the caret. In "one two" at 3, looking up 3 would end at 3 and
    // go nowhere; looking up 4 ends at 7.
    if (m_caret < m_contents.GetCodepointCount()) DoCursorKey(WordAt(m_caret + 1).end, extend);
}

void InputField::Up(bool extend) {
    if (m_caret > 0) DoCursorKey(m_contents.GetIndexAtLineOffset(m_caret, -1), extend);
}

void InputField::Down(bool extend) {
    if (m_caret < m_contents.GetCodepointCount()) DoCursorKey(m_contents.GetIndexAtLineOffset(m_caret, 1), extend);
}

void InputField::PageUp(bool extend) {
    const int lineHeight = m_contents.GetLineHeight();
    // Before a font arrives the line height is 0, so the division is guarded. The move is at least
    // one line, even in a field lower than a line: height 100 with lines of 15 gives 6.
    const int lines = std::max(1, lineHeight > 0 ? m_height / lineHeight : 1);
    if (m_caret > 0) DoCursorKey(m_contents.GetIndexAtLineOffset(m_caret, -lines), extend);
}

void InputField::PageDown(bool extend) {
    const int lineHeight = m_contents.GetLineHeight();
    const int lines = std::max(1, lineHeight > 0 ? m_height / lineHeight : 1);
    if (m_caret < m_contents.GetCodepointCount())
        DoCursorKey(m_contents.GetIndexAtLineOffset(m_caret, lines), extend);
}

void InputField::PageUpNoScroll(bool extend) {
    DoCursorKey(m_contents.GetIndexAtPos(CaretPosition().first, m_scrollY), extend);
}

void InputField::PageDownNoScroll(bool extend) {
    DoCursorKey(m_contents.GetIndexAtPos(CaretPosition().first, m_scrollY + m_height), extend);
}

void InputField::LineHome(bool extend) { DoCursorKey(LineAt(m_caret).start, extend); }
void InputField::LineEnd(bool extend) { DoCursorKey(LineAt(m_caret).end, extend); }
void InputField::FullHome(bool extend) { DoCursorKey(0, extend); }
void InputField::FullEnd(bool extend) { DoCursorKey(m_contents.GetCodepointCount(), extend); }

// Without a font the values are kept unclamped and the listener is not called, as the text they
// refer to may still come. With one, a moved caret restarts its blink and is scrolled into view,
// while a change of the start alone does not scroll.
bool InputField::SetSelection(size_t start, size_t caret) {
    if (!m_hasFont) {
        m_selectionStart = start;
        m_caret = caret;
        return false;
    }
    const size_t n = m_contents.GetCodepointCount();
    start = std::min(start, n);
    caret = std::min(caret, n);
    const bool changed = start != m_selectionStart || caret != m_caret;
    m_selectionStart = start;
    if (caret != m_caret) {
        m_caret = caret;
        m_caretBlinkCounter = 0;
        KeepCaretVisible();
    }
    if (changed && m_selectionChanged) m_selectionChanged();
    return changed;
}

bool InputField::SelectAll() { return SetSelection(0, m_contents.GetCodepointCount()); }

bool InputField::SelectWord(size_t index) {
    const Span word = WordAt(index);
    return SetSelection(word.start, word.end);
}

std::pair<int, int> InputField::CaretPosition() const {
    return m_contents.Slice(0, std::min(m_caret, m_contents.GetCodepointCount())).GetLastCursorPosition();
}

// Keeps a box around the caret in view, 10 pixels to each side and 3 above and below the line.
// With the caret at x 200, a width of 150 and scroll 0, the box ends at 210 and the scroll becomes
// 60.
void InputField::KeepCaretVisible() {
    const std::pair<int, int> p = CaretPosition();
    const int left = p.first - 10, top = p.second - 3, width = 20, height = m_contents.GetLineHeight() + 6;
    int x = m_scrollX, y = m_scrollY;
    if (left < x)
        x = left;
    else if (left + width > x + m_width)
        x = left + width - m_width;
    if (top < y)
        y = top;
    else if (top + height > y + m_height)
        y = top + height - m_height;
    SetScroll(x, y);
}

// The range leaves 2 spare pixels at the right and 1 at the bottom: text 300 wide in a field of
// 200 scrolls up to 102. The inner max keeps the upper bound from falling below 0, which clamp
// does not allow.
bool InputField::SetScroll(int x, int y) {
    if (m_hasFont) {
        x = std::clamp(x, 0, std::max(0, m_contents.GetWidth() - m_width + 2));
        y = std::clamp(y, 0, std::max(0, m_contents.GetHeight() - m_height + 1));
    }
    const bool changed = x != m_scrollX || y != m_scrollY;
    m_scrollX = x;
    m_scrollY = y;
    return changed;
}

bool InputField::ScrollUpOneLine() { return SetScroll(m_scrollX, std::max(0, m_scrollY - m_contents.GetLineHeight())); }

bool InputField::ScrollDownOneLine() {
    const int bottom = std::max(0, m_contents.GetHeight() - m_height);
    return SetScroll(m_scrollX, std::min(bottom, m_scrollY + m_contents.GetLineHeight()));
}

// Does not notify the listener itself; callers do that, so one edit need not report its cut
// separately.
bool InputField::CropToLimits() {
    if (!m_hasFont) return false;
    bool removed = false;
    const size_t n = m_contents.GetCodepointCount();
    if (n > m_characterLimit) {
        m_contents.Remove(m_characterLimit, n);
        removed = true;
    }
    const uint8_t lineLimit = m_contents.GetMaxLineCount();
    // Cut before the first character of the first line over the limit. Lines
    // are found by their y, not by a caret search, which lands inside the
    // line when the lines are centred or right-aligned. A top-aligned run
    // counts its lines from y 0 (a leading newline leaves line 0 empty);
    // the others move every line when lines go, so they may take more cuts.
    const int lineHeight = std::max(1, m_contents.GetLineHeight());
    while (lineLimit != 0 && m_contents.GetNumLines() > int(lineLimit)) {
        const std::vector<::tvk::graphics::TextRunCharacter>& chars = m_contents.GetContents();
        if (chars.empty()) break;
        const int top = m_contents.GetVerticalAlignment() == TextVerticalAlignment::TOP ? 0 : chars[0].y;
        // If no character lies over the limit, as when the extra line is empty, the last character
        // is cut, so each pass shortens the text and the loop ends.
        size_t cut = chars.size() - 1;
        for (size_t i = 0; i < chars.size(); ++i) {
            // With lines of 15, top 0 and a limit of 2, a character at y 30 gives 2 and is the
            // first to go.
            if ((chars[i].y - top) / lineHeight >= int(lineLimit)) {
                cut = i;
                break;
            }
        }
        m_contents.Remove(cut, chars.size());
        removed = true;
    }
    // The cut may have left the caret or the start past the new end.
    if (removed) SetSelection(m_selectionStart, m_caret);
    return removed;
}

// Turns a position in the field into one in the text by adding the scroll and taking off the
// alignment offset. Without a font every position gives index 0.
size_t InputField::IndexAtPointer(int x, int y) const {
    if (!m_hasFont) return 0;
    return m_contents.GetIndexAtPos(x + m_scrollX - m_contents.GetLeftOffsetForHorizontalAlignment(m_width),
                                    y + m_scrollY - m_contents.GetTopOffsetForVerticalAlignment(m_height));
}

// The selection mode set here tells MouseHeld what a drag extends by: 0 characters, 1 words, 2
// lines.
void InputField::MouseDown(int x, int y, bool wordSelect, bool extend) {
    const size_t index = IndexAtPointer(x, y);
    if (wordSelect && extend) {
        m_selectionMode = 1;
        CombineSpans(WordAt(m_clickAnchor), WordAt(index));
    } else if (wordSelect) {
        m_selectionMode = 1;
        SelectWord(index);
        m_clickAnchor = WordAt(index).start;
    } else if (extend) {
        SetSelection(m_clickAnchor, index);
    } else if (m_multiClickCountdown > 0 && index == m_clickAnchor) {
        if (!HasSelection()) {
            m_selectionMode = 1;
            SelectWord(index);
        } else {
            m_selectionMode = 2;
            const Span line = LineAt(index);
            SetSelection(line.start, line.end);
        }
        m_multiClickCountdown = MULTI_CLICK_LOOPS;
    } else {
        m_selectionMode = 0;
        SetSelection(index, index);
        m_clickAnchor = index;
        m_multiClickCountdown = MULTI_CLICK_LOOPS;
    }
}

void InputField::MouseHeld(int x, int y) {
    // The start time is taken before the font and focus test, so a press on an unfocused field is
    // timed as well.
    if (!m_mouseHeld) m_mouseDownTime = static_cast<int64_t>(SystemTimer::GetTimeMS());
    m_mouseHeld = true;
    if (!m_hasFont || !m_hasFocus) return;
    const size_t index = IndexAtPointer(x, y);
    switch (m_selectionMode) {
        case 0:
            SetSelection(m_selectionStart, index);
            break;
        case 1:
            // Starts again from the anchor on each call, so dragging back shrinks the selection by
            // whole words.
            CombineSpans(WordAt(m_clickAnchor), WordAt(index));
            break;
        default:
            CombineSpans(LineAt(m_clickAnchor), LineAt(index));
            break;
    }
}

void InputField::MouseHoldRelease() {
    if (static_cast<int64_t>(SystemTimer::GetTimeMS()) - m_mouseDownTime > kEditMenuHoldMs) ShowEditMenu();
}

void InputField::ShowEditMenu() {
    BaseApp* app = BaseApp::GetAppInstance();
    tvk::input::Input* input = app != nullptr ? app->GetInputHAL() : nullptr;
    // The menu is shown only while the on-screen keyboard is visible; a missing app or input
    // leaves nothing to do.
    if (input != nullptr && input->IsOnScreenKeyboardVisible()) input->ShowEditMenu();
}

void InputField::MainLogic() {
    if (m_mouseHeld) {
        if (m_holdCheckPending) {
            m_mouseHeld = false;
            m_holdCheckPending = false;
            MouseHoldRelease();
        } else {
            m_holdCheckPending = true;
        }
    }
    // Runs from 0 to 59 and starts over; SetSelection sets it to 0 whenever the caret moves.
    m_caretBlinkCounter = (m_caretBlinkCounter + 1) % 60;
    if (m_multiClickCountdown > 0) --m_multiClickCountdown;
}

}  // namespace tvk::quellmark::vd2lib
