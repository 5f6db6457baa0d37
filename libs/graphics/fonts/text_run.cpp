/*
 * Keeps a text as a row of characters, each with its code, x and y, and breaks it into lines by
 * the widths the font metrics give. An insertion or removal first changes the characters, then
 * UpdatePositioning picks the line to start from and Layout writes the positions again, so the
 * metrics must be set before text goes in. Lines are not stored: a line is a stretch of neighbours
 * with the same y, which the searches by point and by caret rely on. Slices point straight into
 * the run's characters and hold only until these are next changed.
 */
#include "graphics/fonts/text_run.h"

#include <algorithm>
#include <cstdlib>

#include "core/assert.h"
#include "graphics/fonts/font_helpers.h"
#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::graphics {

// The two ends may come in either order: Slice(5, 2) gives characters 2, 3 and 4. Equal or
// out-of-range ends give an empty slice. The show-last flag is passed on only when the slice
// reaches the end of the run, so a hidden text never shows a character from its middle.
TextRunSlice TextRun::Slice(size_t a, size_t b) const {
    const size_t n = m_contents.size();
    if (a == b || a > n || b > n) return TextRunSlice(this, nullptr, nullptr, false);
    const size_t lo = std::min(a, b), hi = std::max(a, b);
    return TextRunSlice(this, m_contents.data() + lo, m_contents.data() + hi, m_showLastChar && hi == n);
}

// The newline is tested first, so it has no width even in a hidden text. Hidden characters all
// measure as '*' unless the caller ignores visibility. A glyph without an advance falls back on
// the space: with a space of 4 pixels, a tab takes 12 and another character 4.
int TextRun::GetCharacterAdvance(const TextRunCharacter& character, bool ignoreVisibility) const {
    TVK_ASSERT_MSG(m_textFontMetrics, "the text run has no font metrics");
    if (!m_textFontMetrics) return 0;
    if (character.code == 10) return 0;
    const FontMetrics& m = *m_textFontMetrics;
    if (m_contentVisibility != TextContentVisibility::VISIBLE && !ignoreVisibility) return m.GetGlyphAdvance('*');
    const int advance = m.GetGlyphAdvance(character.code);
    if (advance != 0) return advance;
    return character.code == 9 ? 3 * m.GetGlyphAdvance(' ') : m.GetGlyphAdvance(' ');
}

const TextRunCharacter& TextRunSlice::back() const {
    TVK_ASSERT_MSG(!IsEmpty(), "back() of an empty slice");
    return *(m_end - 1);
}

// The indices count from the start of this slice, not of the run, and the show-last flag survives
// only if the new slice keeps this one's end.
TextRunSlice TextRunSlice::Slice(size_t a, size_t b) const {
    const size_t n = GetCodepointCount();
    if (IsEmpty() || a == b || a > n || b > n) return TextRunSlice(m_run, nullptr, nullptr, false);
    const size_t lo = std::min(a, b), hi = std::max(a, b);
    return TextRunSlice(m_run, m_first + lo, m_first + hi, m_showLastChar && hi == n);
}

bool TextRunSlice::ShouldHide(const TextRunCharacter& character) const {
    if (m_run == nullptr) return false;
    switch (m_run->GetContentVisibility()) {
        case TextContentVisibility::HIDDEN:
            return true;
        case TextContentVisibility::HIDDEN_EXCEPT_LAST:
            // Compares addresses, not codes, so the caller must pass the element of the slice
            // itself; a copy would count as hidden.
            return !(m_showLastChar && !IsEmpty() && &character == m_end - 1);
        default:
            return false;
    }
}

int TextRunSlice::GetLastCharAdvance() const {
    if (IsEmpty() || m_run == nullptr) return 0;
    const TextRunCharacter& last = back();
    if (last.code == 10) return 0;
    // Only the code matters for an advance, so the position is left at 0. Visibility is ignored
    // because ShouldHide has just settled it.
    if (ShouldHide(last)) return m_run->GetCharacterAdvance(TextRunCharacter{'*', 0, 0}, true);
    return m_run->GetCharacterAdvance(last, true);
}

// The right edge of the last character. Layout puts a newline at the start of the line it opens,
// so after a trailing newline the cursor already stands on the new line.
std::pair<int, int> TextRunSlice::GetLastCursorPosition() const {
    if (IsEmpty()) return {0, 0};
    const TextRunCharacter& last = back();
    return {last.x + GetLastCharAdvance(), last.y};
}

}  // namespace tvk::graphics

namespace tvk::graphics {

namespace {

bool IsBreakChar(int32_t code) { return code == ' ' || code == 9; }

// The distance to move a line or block back from its anchor: nothing, half or all of its size. The
// half is rounded down, so 51 gives 25.
int AlignOffset(int32_t alignment, int size) {
    switch (alignment) {
        case 0:
            return 0;
        case 1:
            return size / 2;
        case 2:
            return size;
        default:
            TVK_ASSERT(false);
            return 0;
    }
}

// Writes one to three bytes. The euro, 0x20AC, takes the three-byte branch and becomes E2 82 AC.
// From 0x10000 up nothing is written except the log message.
void AppendUTF8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        LOG_ERROR("Could not convert char code %u from a Unicode codepoint to UTF8", cp);
    }
}

// Replaces the content of out. The first pass adds up the bytes so that the string is allocated
// once, the second writes them. Stored codes are the font's, so both passes map them back to
// Unicode first.
void RangeToUTF8(const TextRunCharacter* first, const TextRunCharacter* end, std::string& out) {
    out.clear();
    size_t bytes = 0;
    for (const TextRunCharacter* c = first; c != end; ++c) {
        const uint32_t cp = FontHelpers::FromCodeMap(uint32_t(c->code));
        bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    }
    out.reserve(bytes);
    for (const TextRunCharacter* c = first; c != end; ++c) AppendUTF8(FontHelpers::FromCodeMap(uint32_t(c->code)), out);
}

}  // namespace

int TextRunSlice::GetHeight() const {
    if (IsEmpty() || m_run == nullptr || !m_run->GetFontMetrics()) return 0;
    return m_run->GetFontMetrics()->GetVerticalSpacing() + back().y - m_first->y;
}

int TextRunSlice::GetVerticalOrigin() const {
    TVK_ASSERT_MSG(m_run != nullptr && m_run->GetFontMetrics(), "textFontMetrics");
    if (m_run == nullptr || !m_run->GetFontMetrics()) return 0;
    const FontMetrics& m = *m_run->GetFontMetrics();
    // The base line, measured down from the top of a line: a spacing of 16 and a descent of 3 give
    // 13.
    return m.GetVerticalSpacing() - m.GetMaxDescent();
}

void TextRunSlice::ConvertToUTF8(std::string& out) const { RangeToUTF8(m_first, m_end, out); }

void TextRun::SetFontMetrics(shared_ptr<FontMetrics> metrics) {
    m_textFontMetrics = std::move(metrics);
    // The stored positions came from the old advances, so existing text is laid out again.
    if (!m_contents.empty()) RepositionAll();
}

void TextRun::SetMaxLineWidth(int32_t width) {
    // Widths below two line heights of the font mean no limit: at a spacing of 13, 25 becomes
    // unlimited and 26 is kept. Without metrics the test cannot be made and the width is taken as
    // given.
    if (m_textFontMetrics && width < 2 * m_textFontMetrics->GetVerticalSpacing()) width = UNLIMITED_WIDTH;
    SetLayoutSetting(m_maxLineWidth, width);
}

void TextRun::SetMaxLineCount(uint8_t count) { SetLayoutSetting(m_maxLineCount, count); }

void TextRun::SetContentVisibility(TextContentVisibility v) { SetLayoutSetting(m_contentVisibility, v); }

void TextRun::SetWrapMode(TextWrapMode mode) { SetLayoutSetting(m_wrapMode, mode); }

void TextRun::SetLineSpacing(int32_t spacing) { SetLayoutSetting(m_lineSpacing, spacing); }

// Returns whether anything changed. The values must lie in 0 to 2, because AlignOffset switches on
// the numbers.
bool TextRun::SetAlignment(TextHorizontalAlignment horizontal, TextVerticalAlignment vertical) {
    TVK_ASSERT(int32_t(horizontal) >= 0 && int32_t(horizontal) <= 2);
    TVK_ASSERT(int32_t(vertical) >= 0 && int32_t(vertical) <= 2);
    if (horizontal == m_horizontalAlignment && vertical == m_verticalAlignment) return false;
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
    RepositionAll();
    return true;
}

// Replaces the text with no limit on its length, since a maxLength of 0 means unlimited.
void TextRun::Set(const char* utf8, size_t length) {
    Clear();
    Append(utf8, length, 0);
}

TextRunInsertResult TextRun::Append(const char* utf8, size_t length, size_t maxLength) {
    return Insert(utf8, length, m_contents.size(), maxLength);
}

void TextRun::Clear() { m_contents.clear(); }

TextRunInsertResult TextRun::Insert(const char* utf8, size_t length, size_t position, size_t maxLength) {
    static const TextRunFilter kAll = [](int32_t) { return true; };
    return InsertFiltered(utf8, length, position, kAll, false, maxLength);
}

// Inserts decoded characters one by one and lays the text out once at the end. The result starts
// with the index after the last inserted character. Rejected characters are skipped and counted,
// or with stopOnReject end the insertion and keep what went in before them. A run already at
// maxLength is left untouched.
TextRunInsertResult TextRun::InsertFiltered(const char* utf8, size_t length, size_t position,
                                            const TextRunFilter& filter, bool stopOnReject, size_t maxLength) {
    TVK_ASSERT_MSG(position <= m_contents.size(), "positionIndex <= m_contents.size()");
    TVK_ASSERT_MSG(m_textFontMetrics, "the text run has no font metrics");
    if (position > m_contents.size() || !m_textFontMetrics) return {position, true, 0};
    if (maxLength != 0 && m_contents.size() >= maxLength) return {position, true, 0};
    // New characters start where their neighbour is, so that the line search
    // of the repositioning finds the line they went into.
    const TextRunCharacter seed = position > 0 ? m_contents[position - 1] : TextRunCharacter{};
    m_contents.reserve(m_contents.size() + stringtools::CountUTF8Codepoints(utf8, length));
    size_t index = position, pos = 0;
    uint16_t rejected = 0;
    while (pos < length && (maxLength == 0 || m_contents.size() < maxLength)) {
        // The filter sees the font's character code, not the Unicode codepoint.
        const int32_t code = int32_t(FontHelpers::ToCodeMap(stringtools::DecodeUTF8Codepoint(utf8, length, pos)));
        if (filter(code)) {
            m_contents.insert(m_contents.begin() + int64_t(index), TextRunCharacter{code, seed.x, seed.y});
            ++index;
        } else if (stopOnReject) {
            UpdatePositioning(position, index);
            return {index, true, 1};
        } else {
            ++rejected;
        }
    }
    UpdatePositioning(position, index);
    return TrimToLineCount(position, index, false, rejected);
}

TextRunInsertResult TextRun::InsertCodepoints(const uint32_t* codePoints, size_t count, size_t position,
                                              size_t maxLength) {
    static const TextRunFilter kAll = [](int32_t) { return true; };
    return InsertCodepointsFiltered(codePoints, count, position, kAll, maxLength);
}

// Unlike the UTF-8 form, this always stops at the first rejected character.
TextRunInsertResult TextRun::InsertCodepointsFiltered(const uint32_t* codePoints, size_t count, size_t position,
                                                      const TextRunFilter& filter, size_t maxLength) {
    TVK_ASSERT_MSG(position <= m_contents.size(), "positionIndex <= m_contents.size()");
    TVK_ASSERT_MSG(m_textFontMetrics, "the text run has no font metrics");
    if (position > m_contents.size() || !m_textFontMetrics) return {position, true, 0};
    if (maxLength != 0 && m_contents.size() >= maxLength) return {position, true, 0};
    // The early return above guarantees that the size is below maxLength, so the subtraction
    // cannot wrap: with a limit of 10 and 7 characters held, at most 3 are taken.
    if (maxLength != 0) count = std::min(count, maxLength - m_contents.size());
    const TextRunCharacter seed = position > 0 ? m_contents[position - 1] : TextRunCharacter{};
    m_contents.reserve(m_contents.size() + count);
    size_t index = position;
    for (size_t i = 0; i < count; ++i) {
        const int32_t code = int32_t(FontHelpers::ToCodeMap(codePoints[i]));
        if (!filter(code)) {
            UpdatePositioning(position, index);
            return {index, true, 1};
        }
        m_contents.insert(m_contents.begin() + int64_t(index), TextRunCharacter{code, seed.x, seed.y});
        ++index;
    }
    UpdatePositioning(position, index);
    return TrimToLineCount(position, index, false, 0);
}

// Takes inserted characters off again from the back until the lines fit. Text that stood before
// position or after the insertion is not removed, even if it alone has too many lines. A limit of
// 0 means none.
TextRunInsertResult TextRun::TrimToLineCount(size_t position, size_t index, bool limited, uint16_t rejected) {
    if (m_maxLineCount == 0 || GetNumLines() <= int(m_maxLineCount)) return {index, limited, rejected};
    while (index > position && GetNumLines() > int(m_maxLineCount)) {
        --index;
        m_contents.erase(m_contents.begin() + int64_t(index));
        // Each removal can join or shift lines, so the positions must be renewed before the lines
        // are counted again.
        UpdatePositioning(std::min(position, m_contents.size()), index);
    }
    return {index, true, rejected};
}

// Accepts the ends in either order, clamps them to the text and returns the lower one, where the
// caret belongs afterwards.
size_t TextRun::Remove(size_t start, size_t end) {
    TVK_ASSERT_MSG(m_contents.size() >= start, "the removal starts past the end of the text");
    TVK_ASSERT_MSG(m_contents.size() >= end, "the removal ends past the end of the text");
    if (start > end) std::swap(start, end);
    end = std::min(end, m_contents.size());
    start = std::min(start, end);
    m_contents.erase(m_contents.begin() + int64_t(start), m_contents.begin() + int64_t(end));
    size_t from = start;
    // A shortened word may now fit on the line above. A wrapped line begins with its space or tab,
    // so starting at the last one before the cut makes UpdatePositioning go back to the line
    // before it.
    if (IsMultiline() && m_wrapMode == TextWrapMode::WORD) {
        from = 0;
        for (size_t i = start; i > 0; --i) {
            if (i - 1 < m_contents.size() && IsBreakChar(m_contents[i - 1].code)) {
                from = i - 1;
                break;
            }
        }
    }
    UpdatePositioning(std::min(from, m_contents.size()), std::min(end, m_contents.size()));
    return start;
}

const TextRunCharacter& TextRun::GetCharacter(size_t index) const {
    TVK_ASSERT_MSG(index < m_contents.size(), "character index past the end of the text");
    return m_contents[index];
}

int TextRun::GetLineHeight() const {
    // Here 0 means unset, and the font's spacing is used.
    if (m_lineSpacing != 0) return m_lineSpacing;
    return m_textFontMetrics ? m_textFontMetrics->GetVerticalSpacing() : 0;
}

int TextRun::GetHeight() const { return m_contents.empty() ? 0 : GetLineHeight() + m_contents.back().y; }

int TextRun::GetNumLines() const {
    const int lineHeight = GetLineHeight();
    // For a top-aligned run with lines of 20, a last character at y = 40 gives a height of 60 and
    // so 3 lines. The test keeps a line height of 0 out of the division.
    return lineHeight <= 0 ? 0 : GetHeight() / lineHeight;
}

int TextRun::GetCharacterAdvance(size_t index) const {
    return index < m_contents.size() ? GetCharacterAdvance(m_contents[index], false) : 0;
}

int TextRun::GetLastCharAdvance() const {
    return m_contents.empty() ? 0 : GetCharacterAdvance(m_contents.size() - 1);
}

int TextRun::GetWidth() const {
    int width = 0;
    for (size_t i = 0; i < m_contents.size(); ++i) {
        const bool lastOfLine = i + 1 == m_contents.size() || m_contents[i + 1].y != m_contents[i].y;
        // Within a line x grows to the right, so only the last character before a change of y
        // needs measuring.
        if (lastOfLine) width = std::max(width, m_contents[i].x + GetCharacterAdvance(i));
    }
    return width;
}

// The position is that of a caret, and one past the end is clamped to it. On false, the two
// outputs are left as they were.
bool TextRun::GetPreviousCharacterDetails(size_t position, TextRunCharacter& character, int& advance) const {
    if (position == 0 || m_contents.empty()) return false;
    const size_t i = std::min(position, m_contents.size()) - 1;
    character = m_contents[i];
    advance = GetCharacterAdvance(i);
    return true;
}

int TextRun::GetLeftOffsetForHorizontalAlignment(int width) const {
    return AlignOffset(int32_t(m_horizontalAlignment), width);
}

int TextRun::GetTopOffsetForVerticalAlignment(int height) const {
    return AlignOffset(int32_t(m_verticalAlignment), height);
}

// Skips the lines above the point, then takes the character before the first one that starts to
// its right: with characters at x = 0, 10 and 20, x = 14 gives index 1. Right of a line's last
// character the index after it is returned. A point above the text, or beyond the maximum width,
// gives the end.
size_t TextRun::GetIndexAtPos(int x, int y) const {
    if (!m_textFontMetrics) return 0;
    const size_t n = m_contents.size();
    if (n == 0 || (IsMultiline() && x > m_maxLineWidth)) return n;
    const int lineHeight = GetLineHeight();
    for (size_t i = 0; i < n; ++i) {
        const TextRunCharacter& c = m_contents[i];
        if (c.y + lineHeight <= y) continue;  // a line above the point
        if (y < c.y) break;
        if (x < c.x) return i == 0 ? 0 : i - 1;
        const bool lastOfLine = i + 1 < n && m_contents[i + 1].y != c.y;
        if (lastOfLine) return x < c.x + GetCharacterAdvance(i) ? i : i + 1;
    }
    const TextRunCharacter& last = m_contents[n - 1];
    const bool inLast = x >= last.x && x < last.x + GetCharacterAdvance(n - 1) && y >= last.y &&
                        y < last.y + lineHeight;
    return inLast ? n - 1 : n;
}

// Moves a caret up or down by whole lines and keeps it as near as it can to its old x. The caret's
// x is the right edge of the character before it, so the candidates on the target line are right
// edges too.
size_t TextRun::GetIndexAtLineOffset(size_t index, int lineOffset) const {
    TVK_ASSERT_MSG(lineOffset != 0, "a line offset of 0 moves nowhere");
    const size_t n = m_contents.size();
    if (!m_textFontMetrics || n == 0 || index > n || lineOffset == 0) return 0;
    const bool up = lineOffset < 0;
    const int target = up ? -lineOffset : lineOffset;
    int caretX = 0, lineY = 0;
    if (index == 0) {
        if (up) return 0;
    } else {
        caretX = m_contents[index - 1].x + GetCharacterAdvance(index - 1);
        lineY = m_contents[index - 1].y;
    }
    int changes = 0, previousY = lineY, bestDistance = 0;
    bool found = false;
    size_t best = 0;
    const auto visit = [&](size_t j) {  // false ends the walk
        const TextRunCharacter& c = m_contents[j];
        if (c.y != previousY) {
            if (changes == target) return false;
            ++changes;
            previousY = c.y;
        }
        if (changes != target) return true;
        const int distance = std::abs(c.x + GetCharacterAdvance(j) - caretX);
        // Right edges move steadily along a line, so once the distance stops shrinking the nearest
        // one has been passed.
        if (found && distance >= bestDistance) return false;
        found = true;
        best = j + 1;
        bestDistance = distance;
        return true;
    };
    if (!up) {
        for (size_t j = index; j < n; ++j)
            if (!visit(j)) return best;
        // Either the text has too few lines, or its last character was the nearest so far; both
        // put the caret at the end.
        return n;
    }
    for (size_t j = index - 1; j-- > 0;)
        if (!visit(j)) return best;
    if (!found) return 0;
    // Right edges leave out the very start of the text. If the target is the first line and starts
    // at y = 0, x = 0 competes as well: a caret at 3 is nearer to 0 than to an edge at 10, so the
    // result is 0. A leading newline puts the first character one line lower, and this does not
    // apply.
    const int counted = changes + (m_contents[0].y != 0 ? 1 : 0);
    return counted == target && caretX < bestDistance ? 0 : best;
}

void TextRun::ConvertToUTF8(std::string& out) const {
    RangeToUTF8(m_contents.data(), m_contents.data() + m_contents.size(), out);
}

int TextRun::Kerning(size_t index) const {
    if (index == 0 || index >= m_contents.size()) return 0;
    // The metrics are used unchecked here; Layout returns early without them.
    return m_textFontMetrics->GetKerning(m_contents[index].code, m_contents[index - 1].code);
}

size_t TextRun::LineStart(size_t index) const {
    while (index > 0 && m_contents[index - 1].y == m_contents[index].y) --index;
    return index;
}

size_t TextRun::LineEnd(size_t index) const {
    while (index + 1 < m_contents.size() && m_contents[index + 1].y == m_contents[index].y) ++index;
    return index;
}

void TextRun::UpdatePositioning(size_t from, size_t to) {
    const size_t n = m_contents.size();
    if (n == 0 || !m_textFontMetrics) return;
    // After a removal at the end of the text the edit lies past the last character, so it is
    // clamped to it.
    const size_t lo = std::min(std::min(from, to), n - 1);
    // Only a top-aligned run keeps the lines before the edit where they are;
    // for the others the whole run is laid out again, which places every
    // character exactly where a partial pass would.
    if (m_verticalAlignment != TextVerticalAlignment::TOP || lo == 0) {
        RepositionAll();
        return;
    }
    // The line is found from the character before lo: the one at lo may have
    // come from a later line by a removal and still carry that line's y.
    size_t start = LineStart(lo - 1);
    // Centred and right-aligned runs go back one more line; start - 1 is the last character of the
    // line before.
    if (m_horizontalAlignment != TextHorizontalAlignment::LEFT && start > 0) start = LineStart(start - 1);
    // Goes on to the end of the text, because a change in one line can move all the lines after
    // it.
    Layout(start, n);
}

// Walks the characters adding up widths, and places a line only once its end is known, because
// alignment needs the full width. The start must be the first character of a line.
void TextRun::Layout(size_t start, size_t end) {
    const size_t n = m_contents.size();
    if (n == 0 || !m_textFontMetrics) return;
    end = std::min(end, n);
    const bool whole = start == 0 && end == n;
    const int lineHeight = GetLineHeight();
    // A partial pass continues from the y its first line already has.
    int y = whole ? 0 : m_contents[start].y;
    int lineWidth = 0, lines = 0;
    size_t lineStart = start;
    // Runs one step past the last character, and that step places the last line.
    for (size_t i = start; i <= end; ++i) {
        const bool past = i >= n;
        const int w = past ? 0 : GetCharacterAdvance(m_contents[i], false) + Kerning(i);
        // A range laid out again starts at the start of a line: the newline or
        // the wide character there already ended the line before it.
        const bool lineBegun = i > lineStart || i == 0;
        const bool overflow = !past && lineBegun && IsMultiline() && lineWidth + w > m_maxLineWidth;
        if (past || (m_contents[i].code == 10 && lineBegun) || overflow) {
            size_t breakPoint = i;
            int carried = 0;
            // Looks back for a space or tab, which moves to the new line with what follows. For
            // "ab cdef" at 10 pixels a character without kerning and a maximum of 60, the f
            // overflows: "ab" stays with 20, and the space and "cde" carry 40 over. If none is
            // found, breakPoint stays at i and the word itself is split.
            if (overflow && m_wrapMode == TextWrapMode::WORD) {
                int sum = 0;
                for (size_t j = i; j > lineStart; --j) {
                    if (j != i) sum += GetCharacterAdvance(m_contents[j], false);
                    sum += Kerning(j);
                    if (IsBreakChar(m_contents[j].code)) {
                        breakPoint = j;
                        carried = sum;
                        lineWidth -= sum;
                        break;
                    }
                }
            }
            int x = -AlignOffset(int32_t(m_horizontalAlignment), lineWidth);
            for (size_t c = lineStart; c < breakPoint; ++c) {
                m_contents[c].x = x;
                m_contents[c].y = y;
                x += GetCharacterAdvance(m_contents[c], false);
            }
            y += lineHeight;
            ++lines;
            lineStart = breakPoint;
            lineWidth = carried;
        }
        lineWidth += w;
    }
    // The block can be shifted only after all its lines are counted: three lines of 20, centred,
    // move up by 30 to y = -30, -10 and 10. A partial pass must not do this, as its earlier lines
    // would be shifted twice.
    if (m_verticalAlignment != TextVerticalAlignment::TOP && whole) {
        const int shift = AlignOffset(int32_t(m_verticalAlignment), lines * lineHeight);
        for (TextRunCharacter& c : m_contents) c.y -= shift;
    }
}

}  // namespace tvk::graphics
