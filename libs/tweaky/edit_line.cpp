/*
 * Edits one line of text around two indices, the cursor and a selection anchor that is -1 when
 * there is none. Keys reach the edit methods through HandleEditKey, and held Shift sets
 * m_selecting, which makes moves keep the anchor instead of dropping it. The edits index the
 * string directly, so both positions must stay within 0 and the text length; SetText and SetPos
 * restore that by clamping. Draw first adjusts the horizontal scroll to the cursor, then paints
 * the text, highlight and cursor.
 */
#include "tweaky/edit_line.h"

#include <algorithm>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "hal/clipboard/clipboard.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "tvl/string/string_tools.h"
#include "tvl/string/text_conversion.h"
#include "tweaky/edit_keys.h"
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

namespace {
bool ControlHeld() { return input::InputState::IsKeyDown(input::KEY_CONTROL_LEFT); }
}  // namespace

// The cursor stays where it was unless the new text is shorter: a cursor at 5 becomes 3 when the
// text is set to "abc".
void EditLine::SetText(std::string_view text) {
    m_text.assign(text.data(), text.size());
    ValidatePosition();
}

void EditLine::Insert(std::string_view text) {
    // Must come first, as it moves the cursor to the selection's start. With "hello", anchor 1 and
    // cursor 4, inserting "X" leaves "ho" and then "hXo" with the cursor at 2.
    DeleteSelection();
    m_text.insert(size_t(m_cursorPos), text.data(), text.size());
    m_cursorPos += int(text.size());
}

bool EditLine::HandleChar(int c) {
    if (c >= 32 && c < 192 && c != 128) {
        const char byte = stringtools::WideToCP1252(char16_t(c));
        Insert(std::string_view(&byte, 1));
    }
    return true;
}

bool EditLine::HandleKeyDown(int key) {
    if (key != input::KEY_SHIFT_LEFT) return HandleEditKey(*this, key, ControlHeld());
    m_selecting = true;
    // An existing anchor is kept, so pressing Shift again extends the same selection. The false
    // result leaves the Shift key itself untaken.
    if (m_selectionStart == -1) m_selectionStart = m_cursorPos;
    return false;
}

bool EditLine::HandleKeyUp(int key) {
    if (key == input::KEY_SPACE) return true;
    // Releasing Shift keeps the anchor, so the selection stays until a move or an edit drops it.
    if (key == input::KEY_SHIFT_LEFT) m_selecting = false;
    return false;
}

void EditLine::SetPos(int pos) {
    m_cursorPos = pos;
    ValidatePosition();
}

void EditLine::ValidatePosition() {
    const int length = int(m_text.size());
    m_cursorPos = std::clamp(m_cursorPos, 0, length);
    // The -1 marker has to bypass the clamp, which would turn it into 0 and select everything
    // before the cursor.
    if (m_selectionStart != -1) m_selectionStart = std::clamp(m_selectionStart, 0, length);
}

void EditLine::SelectAll() {
    m_selecting = true;
    m_selectionStart = 0;
    SetPos(int(m_text.size()));
    m_selecting = false;
}

void EditLine::SelectNone() {
    m_selecting = true;
    m_selectionStart = 0;
    SetPos(0);
    m_selecting = false;
}

// Gives the half-open range lo to hi in text order, whichever way the selection was made. An
// anchor equal to the cursor counts as no selection, and lo and hi are then left untouched.
bool EditLine::GetSelection(int& lo, int& hi) const {
    if (m_selectionStart == -1 || m_selectionStart == m_cursorPos) return false;
    lo = std::min(m_selectionStart, m_cursorPos);
    hi = std::max(m_selectionStart, m_cursorPos);
    return true;
}

bool EditLine::GetSelection(int& lo, int& hi, std::string& out) const {
    if (!GetSelection(lo, hi)) return false;
    out = m_text.substr(size_t(lo), size_t(hi - lo));
    return true;
}

void EditLine::Erase(int from, int to) { m_text.erase(size_t(from), size_t(to - from)); }

// True only when text was removed. Backspace and Delete rely on this: on false they go on to erase
// a single character.
bool EditLine::DeleteSelection() {
    if (m_selectionStart == -1) return false;
    m_selecting = false;
    if (m_selectionStart == m_cursorPos) {
        m_selectionStart = -1;
        return false;
    }
    int lo = 0;
    int hi = 0;
    GetSelection(lo, hi);
    Erase(lo, hi);
    m_selectionStart = -1;
    m_cursorPos = lo;
    return true;
}

// Without Shift, a selection collapses to its left edge instead of the cursor stepping: anchor 2
// and cursor 6 give 2, where Right gives 6. The anchor is cleared last because the branch above
// still reads it.
void EditLine::Left() {
    if (m_selecting || m_selectionStart == -1) {
        if (m_cursorPos > 0) --m_cursorPos;
    } else {
        m_cursorPos = std::min(m_selectionStart, m_cursorPos);
    }
    if (!m_selecting) m_selectionStart = -1;
}

void EditLine::Right() {
    if (m_selecting || m_selectionStart == -1) {
        if (m_cursorPos < int(m_text.size())) ++m_cursorPos;
    } else {
        m_cursorPos = std::max(m_selectionStart, m_cursorPos);
    }
    if (!m_selecting) m_selectionStart = -1;
}

void EditLine::WordLeft() {
    if (!m_selecting) m_selectionStart = -1;
    m_cursorPos = ScanPreviousWordStart(StringView(m_text), m_cursorPos);
}

void EditLine::WordRight() {
    if (!m_selecting) m_selectionStart = -1;
    m_cursorPos = ScanNextWordStart(StringView(m_text), m_cursorPos);
}

void EditLine::Home() {
    m_cursorPos = 0;
    if (!m_selecting) m_selectionStart = -1;
}

void EditLine::End() {
    m_cursorPos = int(m_text.size());
    if (!m_selecting) m_selectionStart = -1;
}

void EditLine::Backspace() {
    if (DeleteSelection()) return;
    if (m_cursorPos > 0) {
        Erase(m_cursorPos - 1, m_cursorPos);
        --m_cursorPos;
    }
}

void EditLine::Delete() {
    if (DeleteSelection()) return;
    if (m_cursorPos < int(m_text.size())) Erase(m_cursorPos, m_cursorPos + 1);
}

// WordLeft moves the cursor to the start of the span to erase, so the cursor needs no further
// change.
void EditLine::DelWordLeft() {
    const int was = m_cursorPos;
    WordLeft();
    if (m_cursorPos != was) Erase(m_cursorPos, was);
}

void EditLine::DelWordRight() {
    const int was = m_cursorPos;
    WordRight();
    if (m_cursorPos != was) {
        Erase(was, m_cursorPos);
        // The erased span lay right of the old position, so the cursor goes back there.
        m_cursorPos = was;
    }
}

void EditLine::ClipboardCopy() {
    int lo = 0;
    int hi = 0;
    std::string selected;
    if (GetSelection(lo, hi, selected) && !selected.empty()) Clipboard::SetText(selected.c_str(), int(selected.size()));
}

void EditLine::ClipboardCut() {
    ClipboardCopy();
    DeleteSelection();
}

void EditLine::ClipboardPaste() {
    std::string text;
    // The empty check matters because Insert deletes the selection even when it is given no text.
    if (Clipboard::GetText(text) && !text.empty()) Insert(text);
}

void EditLine::Draw(int x1, int y1, int x2, int y2, const shared_ptr<graphics::Font>& font, graphics::MW7Core* core,
                    graphics::FontHelpers* fontHelpers) {
    TweakyHost* host = GetTweakyHost();
    if (!font || core == nullptr || fontHelpers == nullptr || host == nullptr) return;
    const graphics::FontMetrics& metrics = font->GetFontMetrics();
    const std::string_view text(m_text);
    const auto width = [&](int chars) { return graphics::FontHelpers::GetStringWidth(text.substr(0, size_t(chars)), metrics, true); };
    const int W = x2 - x1;
    // The cursor is kept a fifth of the width from the edges; on crossing that margin the view
    // jumps to leave two fifths, so it need not scroll at every character. With W 100, scroll 0
    // and the cursor at 150, the scroll becomes 40 - 100 + 150 = 90 and the cursor shows at 60.
    const int m = W / 5;
    const int c = width(m_cursorPos);
    const int t = width(int(text.size()));
    if (m_scrollX > 0 && c - m_scrollX < m) {
        m_scrollX = t < W ? 0 : std::max(0, c - 2 * m);
    } else if (c - m_scrollX > W - m) {
        m_scrollX = std::max(0, 2 * m - W + c);
    }

    ClippingScope clipping(core);
    host->SetClipping(*core, x1, y1, W, y2 - y1 + 1, false);
    graphics::TextProperties properties(font, graphics::TextFlags(1u));
    properties.SetColours(0xFFFFFFFFu, m_shadowColour);
    const int ty = y1 + (int(metrics.GetMaxAscent()) - metrics.GetBaseLine());
    int lo = 0;
    int hi = 0;
    if (!GetSelection(lo, hi)) {
        fontHelpers->DrawString(text, x1 - m_scrollX, ty, 0, properties);
    } else {
        fontHelpers->DrawString(text.substr(0, size_t(lo)), x1 - m_scrollX, ty, 0, properties);
        // Drawn before the selected text so that the highlight lies behind it.
        host->AddElement(*core, x1 + width(lo) - m_scrollX, ty, x1 + width(hi) - m_scrollX, y2, 0x8080FFA0u, 1);
        graphics::TextProperties selected(properties, 0x000000FFu, m_shadowColour);
        fontHelpers->DrawString(text.substr(size_t(lo), size_t(hi - lo)), x1 + width(lo) - m_scrollX, ty, 0,
                                selected);
        if (hi < int(text.size())) {
            fontHelpers->DrawString(text.substr(size_t(hi)), x1 + width(hi) - m_scrollX, ty, 0, properties);
        }
    }
    // Ticks 16 to 29 of every 30 show the cursor, so it is lit for slightly less than half of the
    // cycle.
    if (m_cursorShown && host->GetLogicTick() % 30 >= 16) {
        const int cx = x1 + c - m_scrollX;
        host->AddElement(*core, cx, y1 + 1, cx + 1, y2 - 1, 0xFFFFFFFFu, 1);
    }
}

}  // namespace tvk::tweak
