#pragma once
// The editable text behind text entry, as far as drawing needs it: code-map
// characters with their laid-out pen positions (relative to the run's
// origin), the font metrics they were laid out with, and whether the content
// is hidden (passwords). Every edit and setting lays the characters out
// again (wrapping, alignment, line limits), touching only the lines the
// alignment lets change. A slice is a view of a range of a run, valid until
// the run changes.
#include <cstdint>
#include <functional>
#include <string>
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

enum class TextHorizontalAlignment : int32_t { LEFT = 0, CENTRE = 1, RIGHT = 2 };
enum class TextVerticalAlignment : int32_t { TOP = 0, CENTRE = 1, BOTTOM = 2 };
// 0 breaks before the character that overflows, 1 at the line's last space
// or tab.
enum class TextWrapMode : int32_t { CHARACTER = 0, WORD = 1 };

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
    // 0 when empty, else the vertical spacing + last y - first y.
    int GetHeight() const;
    int GetVerticalOrigin() const;
    void ConvertToUTF8(std::string& out) const;

private:
    const TextRun* m_run = nullptr;
    const TextRunCharacter* m_first = nullptr;
    const TextRunCharacter* m_end = nullptr;
    bool m_showLastChar = false;
};

// What an insertion did: the index after the last character kept, whether a
// limit (the length, the line count or a stopping rejection) cut it short,
// and how many characters the filter refused.
struct TextRunInsertResult {
    size_t index = 0;
    bool limitReached = false;
    uint16_t rejected = 0;
};

// Takes a code-map code, returns whether to keep it.
using TextRunFilter = std::function<bool(int32_t)>;

class TextRun {
public:
    static constexpr int32_t UNLIMITED_WIDTH = 2147483647;

    TextRun() = default;
    explicit TextRun(shared_ptr<FontMetrics> metrics) : m_textFontMetrics(std::move(metrics)) {}

    // Lays the characters out again when the run is not empty.
    void SetFontMetrics(shared_ptr<FontMetrics> metrics);
    const shared_ptr<FontMetrics>& GetFontMetrics() const { return m_textFontMetrics; }
    // With metrics, a width below twice the vertical spacing is unlimited.
    void SetMaxLineWidth(int32_t width);
    int32_t GetMaxLineWidth() const { return m_maxLineWidth; }
    // 2 or more makes the run multi-line; 0 sets no limit on insertion.
    void SetMaxLineCount(uint8_t count);
    uint8_t GetMaxLineCount() const { return m_maxLineCount; }
    void SetContentVisibility(TextContentVisibility v);
    TextContentVisibility GetContentVisibility() const { return m_contentVisibility; }
    void SetWrapMode(TextWrapMode mode);
    TextWrapMode GetWrapMode() const { return m_wrapMode; }
    void SetLineSpacing(int32_t spacing);
    // True when either value changed.
    bool SetAlignment(TextHorizontalAlignment horizontal, TextVerticalAlignment vertical);
    TextHorizontalAlignment GetHorizontalAlignment() const { return m_horizontalAlignment; }
    TextVerticalAlignment GetVerticalAlignment() const { return m_verticalAlignment; }
    void SetShowLastChar(bool show) { m_showLastChar = show; }
    bool GetShowLastChar() const { return m_showLastChar; }
    // Characters already laid out; they are stored as given.
    void SetContents(std::vector<TextRunCharacter> contents) { m_contents = std::move(contents); }
    const std::vector<TextRunCharacter>& GetContents() const { return m_contents; }
    size_t GetCodepointCount() const { return m_contents.size(); }
    bool IsEmpty() const { return m_contents.empty(); }

    // Editing; maxLength 0 is unlimited. The metrics must be set.
    void Set(const char* utf8, size_t length);
    TextRunInsertResult Append(const char* utf8, size_t length, size_t maxLength);
    void Clear();
    TextRunInsertResult Insert(const char* utf8, size_t length, size_t position, size_t maxLength);
    TextRunInsertResult InsertFiltered(const char* utf8, size_t length, size_t position, const TextRunFilter& filter,
                                       bool stopOnReject, size_t maxLength);
    TextRunInsertResult InsertCodepoints(const uint32_t* codePoints, size_t count, size_t position, size_t maxLength);
    TextRunInsertResult InsertCodepointsFiltered(const uint32_t* codePoints, size_t count, size_t position,
                                                 const TextRunFilter& filter, size_t maxLength);
    size_t Remove(size_t index) { return Remove(index, index + 1); }
    // Returns the lower index.
    size_t Remove(size_t start, size_t end);

    const TextRunCharacter& GetCharacter(size_t index) const;
    TextRunCharacter GetLastChar() const { return m_contents.empty() ? TextRunCharacter{} : m_contents.back(); }
    int GetLineHeight() const;
    int GetHeight() const;
    int GetNumLines() const;
    int GetWidth() const;
    int GetCharacterAdvance(size_t index) const;
    int GetLastCharAdvance() const;
    bool GetPreviousCharacterDetails(size_t position, TextRunCharacter& character, int& advance) const;
    int GetLeftOffsetForHorizontalAlignment(int width) const;
    int GetTopOffsetForVerticalAlignment(int height) const;
    // The character under a point, or the count past the text.
    size_t GetIndexAtPos(int x, int y) const;
    // The caret index lineOffset lines away (negative is up).
    size_t GetIndexAtLineOffset(size_t index, int lineOffset) const;
    void ConvertToUTF8(std::string& out) const;

    // Characters [min(a, b), max(a, b)); empty when a == b or either is past
    // the end.
    TextRunSlice Slice(size_t a, size_t b) const;
    operator TextRunSlice() const { return Slice(0, m_contents.size()); }

    // 0 for a newline; "*" for hidden content (unless ignoreVisibility); else
    // the glyph's advance, or for a glyph without one three spaces for a tab
    // and one space for anything else.
    int GetCharacterAdvance(const TextRunCharacter& character, bool ignoreVisibility) const;

private:
    bool IsMultiline() const { return m_maxLineCount >= 2; }
    int Kerning(size_t index) const;
    size_t LineStart(size_t index) const;
    size_t LineEnd(size_t index) const;
    void RepositionAll() { Layout(0, m_contents.size()); }
    // Stores a layout setting; a change lays the whole run out again.
    template <class T>
    void SetLayoutSetting(T& setting, T value) {
        if (value == setting) return;
        setting = value;
        RepositionAll();
    }
    // Widens [from, to] to the lines the alignment can move, then lays them out.
    void UpdatePositioning(size_t from, size_t to);
    void Layout(size_t start, size_t end);
    TextRunInsertResult TrimToLineCount(size_t position, size_t index, bool limited, uint16_t rejected);

    shared_ptr<FontMetrics> m_textFontMetrics;
    int32_t m_maxLineWidth = UNLIMITED_WIDTH;
    int32_t m_lineSpacing = 0;
    TextHorizontalAlignment m_horizontalAlignment = TextHorizontalAlignment::LEFT;
    TextVerticalAlignment m_verticalAlignment = TextVerticalAlignment::TOP;
    uint8_t m_maxLineCount = 255;
    TextContentVisibility m_contentVisibility = TextContentVisibility::VISIBLE;
    bool m_showLastChar = true;
    std::vector<TextRunCharacter> m_contents;
    TextWrapMode m_wrapMode = TextWrapMode::CHARACTER;
};

}  // namespace tvk::graphics
