/*
 * Edits one line of text around a cursor and an optional selection anchor, both offsets from the
 * start of the text. Either may be set from outside to a place beyond the text, so editing clamps
 * them through ValidatePosition, and GetSelection works on clamped copies. Moves drop the anchor
 * unless m_selecting is on, which is how a selection grows. Insert, Backspace and Delete remove a
 * selection first, while the word deletions use the word moves to find their range and cut it with
 * Erase.
 */
#include "console/command_line.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "hal/clipboard/clipboard.h"

namespace tvk::game::console {

void CommandLine::SetText(StringView text) {
    m_text.assign(text.data(), text.size());
    ValidatePosition();
}

void CommandLine::Reset() {
    m_pos = 0;
    m_text.clear();
    m_selectionAnchor = -1;
    m_selecting = false;
}

void CommandLine::SetPos(int32_t pos) {
    m_pos = pos;
    ValidatePosition();
}

void CommandLine::ValidatePosition() {
    m_pos = std::clamp(m_pos, 0, Length());
    // -1 has to survive: clamped like a position it would become 0 and select from the start of
    // the text.
    if (m_selectionAnchor != -1) m_selectionAnchor = std::clamp(m_selectionAnchor, 0, Length());
}

bool CommandLine::GetSelection(int32_t& start, int32_t& end) const {
    if (m_selectionAnchor == -1 || m_selectionAnchor == m_pos) return false;
    // An anchor set from outside may lie anywhere: the range never leaves the text.
    const int32_t anchor = std::clamp(m_selectionAnchor, 0, Length());
    const int32_t pos = std::clamp(m_pos, 0, Length());
    // Catches two places that differ only outside the text: with length 5, anchor 9 and cursor 5
    // both end at 5 and nothing is selected.
    if (anchor == pos) return false;
    start = std::min(anchor, pos);
    end = std::max(anchor, pos);
    return true;
}

bool CommandLine::GetSelection(int32_t& start, int32_t& end, Text& out) const {
    if (!GetSelection(start, end)) return false;
    out.assign(m_text.data() + start, static_cast<size_t>(end - start));
    return true;
}

void CommandLine::SelectAll() {
    // On only so that End keeps the anchor set at 0; afterwards it is off, whatever it was before.
    m_selecting = true;
    m_selectionAnchor = 0;
    End();
    m_selecting = false;
}

void CommandLine::SelectNone() {
    m_selecting = true;
    // Anchor and cursor both at 0 make an empty selection, which GetSelection reports as none.
    m_selectionAnchor = 0;
    Home();
    m_selecting = false;
}

// The range must lie inside the text. The cursor is only clamped, not moved with the cut, so a
// caller deleting to its left places it first. With start 4 and count 3, an anchor at 10 goes to 7
// and one at 5 goes to 4.
void CommandLine::Erase(int32_t start, int32_t count) {
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(count));
    // The anchor marks a place in the text: past the cut it moves back with
    // the text, inside the cut it lands on its start.
    if (m_selectionAnchor > start) m_selectionAnchor = std::max(start, m_selectionAnchor - count);
    ValidatePosition();
}

void CommandLine::DropAnchorUnlessSelecting() {
    if (!m_selecting) m_selectionAnchor = -1;
}

void CommandLine::Home() {
    m_pos = 0;
    DropAnchorUnlessSelecting();
}

void CommandLine::End() {
    m_pos = Length();
    DropAnchorUnlessSelecting();
}

void CommandLine::Left() {
    int32_t start = 0;
    int32_t end = 0;
    // A plain or extending move steps by one; otherwise the cursor jumps to the left end of the
    // selection, which has to be read before the anchor is dropped below.
    if (m_selecting || m_selectionAnchor == -1) {
        m_pos = std::max(0, m_pos - 1);
    } else if (GetSelection(start, end)) {
        m_pos = start;
    }
    DropAnchorUnlessSelecting();
}

void CommandLine::Right() {
    int32_t start = 0;
    int32_t end = 0;
    if (m_selecting || m_selectionAnchor == -1) {
        m_pos = std::min(Length(), m_pos + 1);
    } else if (GetSelection(start, end)) {
        m_pos = end;
    }
    DropAnchorUnlessSelecting();
}

bool CommandLine::IsSeparator(int32_t index) const {
    // isspace is undefined for negative values other than EOF, hence the cast. The index must be
    // below Length().
    return std::isspace(static_cast<unsigned char>(m_text.data()[index])) != 0;
}

void CommandLine::WordLeft() {
    DropAnchorUnlessSelecting();
    ValidatePosition();
    if (m_pos > 0) {
        // The first step lets a cursor already at the start of a word go on to the word before. In
        // "ab cd", 5 runs left to the space at 2 and comes back to 3.
        --m_pos;
        while (m_pos > 0 && IsSeparator(m_pos)) --m_pos;
        while (m_pos > 0 && !IsSeparator(m_pos)) --m_pos;
        // Resting on the separator before the word: the word starts after it.
        if (m_pos > 0 && IsSeparator(m_pos)) ++m_pos;
    }
    ValidatePosition();
}

void CommandLine::WordRight() {
    DropAnchorUnlessSelecting();
    ValidatePosition();
    if (m_pos < Length()) {
        // The rest of the current word goes first, then the gap: in "ab  cd", 0 goes to 2 and then
        // to 4.
        if (!IsSeparator(m_pos)) {
            while (m_pos < Length() && !IsSeparator(m_pos)) ++m_pos;
        }
        while (m_pos < Length() && IsSeparator(m_pos)) ++m_pos;
    }
    ValidatePosition();
}

void CommandLine::Insert(char c) {
    // Must come before the position is used, as it moves the cursor to the start of the removed
    // text.
    DeleteSelection();
    ValidatePosition();
    m_text.insert(static_cast<size_t>(m_pos), &c, 1);
    ++m_pos;
}

void CommandLine::Insert(StringView text) {
    DeleteSelection();
    ValidatePosition();
    m_text.insert(static_cast<size_t>(m_pos), text.data(), text.size());
    m_pos += static_cast<int32_t>(text.size());
}

bool CommandLine::DeleteSelection() {
    if (m_selectionAnchor == -1) return false;
    // Once there is an anchor, selecting ends here even when no text lies between anchor and
    // cursor.
    m_selecting = false;
    if (m_selectionAnchor == m_pos) {
        m_selectionAnchor = -1;
        return false;
    }
    ValidatePosition();
    const int32_t start = std::min(m_selectionAnchor, m_pos);
    const int32_t end = std::max(m_selectionAnchor, m_pos);
    m_selectionAnchor = -1;
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_pos = start;
    return true;
}

void CommandLine::Backspace() {
    if (DeleteSelection()) return;
    ValidatePosition();
    if (m_pos == 0) return;
    --m_pos;
    Erase(m_pos, 1);
}

void CommandLine::Delete() {
    if (DeleteSelection()) return;
    ValidatePosition();
    if (m_pos < Length()) Erase(m_pos, 1);
}

void CommandLine::DelWordLeft() {
    const int32_t from = m_pos;
    WordLeft();
    if (m_pos < from) Erase(m_pos, from - m_pos);
}

void CommandLine::DelWordRight() {
    ValidatePosition();
    const int32_t from = m_pos;
    WordRight();
    const int32_t to = m_pos;
    // WordRight only measures. The cut lies to the right of the cursor, so the cursor goes back
    // first: "ab cd" from 0 measures up to 3 and leaves "cd".
    m_pos = from;
    if (to > from) Erase(from, to - from);
}

void CommandLine::DelToStartOfLine() {
    ValidatePosition();
    const int32_t count = m_pos;
    // Set before the cut, since Erase would leave the cursor at its old offset in the shorter
    // text.
    m_pos = 0;
    Erase(0, count);
}

void CommandLine::DelToEndOfLine() {
    ValidatePosition();
    Erase(m_pos, Length() - m_pos);
}

void CommandLine::ClipboardCopy() {
    int32_t start = 0;
    int32_t end = 0;
    Text selected;
    if (GetSelection(start, end, selected)) Clipboard::SetText(selected.c_str(), static_cast<int>(selected.size()));
}

void CommandLine::ClipboardCut() {
    // The copy comes first, because DeleteSelection drops both the text and the anchor.
    ClipboardCopy();
    DeleteSelection();
}

void CommandLine::ClipboardPaste() {
    std::string text;
    Clipboard::GetText(text);
    // An empty clipboard leaves the selection alone, where Insert would delete it.
    if (!text.empty()) Insert(StringView(text));
}

void CommandLine::swap(CommandLine& other) {
    std::swap(m_text, other.m_text);
    std::swap(m_pos, other.m_pos);
    std::swap(m_selecting, other.m_selecting);
    std::swap(m_selectionAnchor, other.m_selectionAnchor);
}

}  // namespace tvk::game::console
