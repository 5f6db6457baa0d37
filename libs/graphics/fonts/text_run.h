#pragma once
// The editable text behind text entry, as far as drawing needs it: code-map
// characters with their laid-out pen positions (relative to the run's
// origin), the font metrics they were laid out with, and whether the content
// is hidden (passwords). A slice is a view of a range of a run, valid until
// the run changes. Layout of inserted text (wrapping, alignment, line
// limits) is not part of this slice of the run.
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/fonts/font_metrics.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::graphics {

struct TextRunCharacter {
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
};

enum class TextContentVisibility : int32_t {
    VISIBLE = 0,
    HIDDEN_EXCEPT_LAST = 1,  // in slices that show it, the last character stays visible
    HIDDEN = 2,
};

class TextRun;

class TextRunSlice {
public:
    TextRunSlice() = default;
    TextRunSlice(const TextRun* run, const TextRunCharacter* first, const TextRunCharacter* end, bool showLastChar)
        : m_run(run), m_first(first), m_end(end), m_showLastChar(showLastChar) {}

    bool IsEmpty() const { return m_first == m_end; }
    size_t GetCodepointCount() const { return size_t(m_end - m_first); }
    const TextRunCharacter* begin() const { return m_first; }
    const TextRunCharacter* end() const { return m_end; }
    const TextRunCharacter& back() const;
    TextRunSlice Slice(size_t a, size_t b) const;
    bool ShouldHide(const TextRunCharacter& character) const;
    int GetLastCharAdvance() const;
    // (last x + its advance, last y); (0, 0) when empty.
    std::pair<int, int> GetLastCursorPosition() const;

private:
    const TextRun* m_run = nullptr;
    const TextRunCharacter* m_first = nullptr;
    const TextRunCharacter* m_end = nullptr;
    bool m_showLastChar = false;
};

class TextRun {
public:
    TextRun() = default;
    explicit TextRun(shared_ptr<FontMetrics> metrics) : m_textFontMetrics(std::move(metrics)) {}

    void SetFontMetrics(shared_ptr<FontMetrics> metrics) { m_textFontMetrics = std::move(metrics); }
    const shared_ptr<FontMetrics>& GetFontMetrics() const { return m_textFontMetrics; }
    void SetContentVisibility(TextContentVisibility v) { m_contentVisibility = v; }
    TextContentVisibility GetContentVisibility() const { return m_contentVisibility; }
    void SetShowLastChar(bool show) { m_showLastChar = show; }
    bool GetShowLastChar() const { return m_showLastChar; }
    // The laid-out characters.
    void SetContents(std::vector<TextRunCharacter> contents) { m_contents = std::move(contents); }
    const std::vector<TextRunCharacter>& GetContents() const { return m_contents; }
    size_t GetCodepointCount() const { return m_contents.size(); }

    // Characters [min(a, b), max(a, b)); empty when a == b or either is past
    // the end.
    TextRunSlice Slice(size_t a, size_t b) const;
    operator TextRunSlice() const { return Slice(0, m_contents.size()); }

    // 0 for a newline; "*" for hidden content (unless ignoreVisibility); else
    // the glyph's advance, or for a glyph without one three spaces for a tab
    // and one space for anything else.
    int GetCharacterAdvance(const TextRunCharacter& character, bool ignoreVisibility) const;

private:
    shared_ptr<FontMetrics> m_textFontMetrics;
    TextContentVisibility m_contentVisibility = TextContentVisibility::VISIBLE;
    bool m_showLastChar = true;
    std::vector<TextRunCharacter> m_contents;
};

}  // namespace tvk::graphics
