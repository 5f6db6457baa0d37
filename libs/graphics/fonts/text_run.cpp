#include "graphics/fonts/text_run.h"

#include <algorithm>

#include "core/assert.h"

namespace tvk::graphics {

TextRunSlice TextRun::Slice(size_t a, size_t b) const {
    const size_t n = m_contents.size();
    if (a == b || a > n || b > n) return TextRunSlice(this, nullptr, nullptr, false);
    const size_t lo = std::min(a, b), hi = std::max(a, b);
    return TextRunSlice(this, m_contents.data() + lo, m_contents.data() + hi, m_showLastChar && hi == n);
}

int TextRun::GetCharacterAdvance(const TextRunCharacter& character, bool ignoreVisibility) const {
    TVK_ASSERT_MSG(m_textFontMetrics, "m_textFontMetrics");
    if (!m_textFontMetrics) return 0;
    if (character.code == 10) return 0;
    const FontMetrics& m = *m_textFontMetrics;
    if (m_contentVisibility != TextContentVisibility::VISIBLE && !ignoreVisibility) return m.GetGlyphAdvance('*');
    const int advance = m.GetGlyphAdvance(character.code);
    if (advance != 0) return advance;
    return character.code == 9 ? 3 * m.GetGlyphAdvance(' ') : m.GetGlyphAdvance(' ');
}

const TextRunCharacter& TextRunSlice::back() const {
    TVK_ASSERT_MSG(!IsEmpty(), "!IsEmpty()");
    return *(m_end - 1);
}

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
            return !(m_showLastChar && !IsEmpty() && &character == m_end - 1);
        default:
            return false;
    }
}

int TextRunSlice::GetLastCharAdvance() const {
    if (IsEmpty() || m_run == nullptr) return 0;
    const TextRunCharacter& last = back();
    if (last.code == 10) return 0;
    if (ShouldHide(last)) return m_run->GetCharacterAdvance(TextRunCharacter{'*', 0, 0}, true);
    return m_run->GetCharacterAdvance(last, true);
}

std::pair<int, int> TextRunSlice::GetLastCursorPosition() const {
    if (IsEmpty()) return {0, 0};
    const TextRunCharacter& last = back();
    return {last.x + GetLastCharAdvance(), last.y};
}

}  // namespace tvk::graphics
