// The markup state and its tags, measuring, escaping, line splitting and
// justification widths.
#include <algorithm>
#include <string>

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/torvik3/jstring/char_mapping.h"
#include "quellmark/torvik3/jstring/markup_scanner.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::jstring {

using core::stringtools::general::StringTools;
using detail::Equals;
using detail::MarkupToken;
using detail::StartsWith;

int32_t PixfontGeneric::m_currentCol = 0;
int32_t PixfontGeneric::m_defaultCol = 0;
int32_t PixfontGeneric::m_currentShadow = -1;
int32_t PixfontGeneric::m_defaultShadow = -1;
int32_t PixfontGeneric::m_strikeout = -1;
int32_t PixfontGeneric::m_underline = -1;
int32_t PixfontGeneric::m_alpha = 255;
// In 1/256 pixel per space, as CalculateSpaceWidth computes it.
int32_t PixfontGeneric::m_extraSpaceWidth = 0;
int32_t PixfontGeneric::m_extraSpacePos = 0;
shared_ptr<Array<graphics::Pix8>> PixfontGeneric::m_inlineImages;
// Scratch output of the two Predict methods, overwritten by each call; its size caps their line
// count at 100.
Array<std::string> PixfontGeneric::m_lines(100);
const std::vector<int> PixfontGeneric::m_empty;
math::Random PixfontGeneric::m_rand(123456789, 31415821);

namespace {

std::string TagText(StringView tag) {
    return std::string(tag.data(), tag.size());
}

// A hexadecimal tag value after `prefix`; logs and keeps `target` when it
// does not parse.
void ParseHexTag(StringView tag, size_t prefix, int32_t& target) {
    int value = 0;
    if (StringTools::CheckedParseInt(value, StringView(tag.data() + prefix, tag.size() - prefix), 16, true))
        target = value;
    else
        LOG_DEBUG("Error parsing tag: %s", TagText(tag).c_str());
}

}  // namespace

// Only the current values turn 0 into 1. The defaults keep what the caller passed, so a "br" can
// hand them back in here and get the same result.
void PixfontGeneric::ResetState(int colour, int shadow) {
    m_strikeout = -1;
    m_underline = -1;
    m_defaultShadow = shadow;
    m_currentShadow = shadow == 0 ? 1 : shadow;
    m_defaultCol = colour;
    m_currentCol = colour == 0 ? 1 : colour;
    m_alpha = 255;
    m_extraSpaceWidth = 0;
    m_extraSpacePos = 0;
}

void PixfontGeneric::UpdateState(StringView tag) {
    // Each style tag: "name=rrggbb" sets the style's colour, the bare name
    // (where there is one) a colour of its own, "/name" ends the style.
    struct Style {
        const char* name;
        // A reference to the static itself, so assigning through a const Style still changes the
        // shared state.
        int32_t& value;
        bool hasBare;
        int32_t bare;
        int32_t ended;
    };
    const Style styles[] = {
        {"col", m_currentCol, false, 0, m_defaultCol},
        {"str", m_strikeout, true, 0x800000, -1},
        {"u", m_underline, true, 0, -1},
        {"shad", m_currentShadow, true, 0, m_defaultShadow},
    };
    for (const Style& style : styles) {
        const size_t n = StringView(style.name).size();
        // Testing for '=' right after the name keeps names apart: for "u=ff0000" n is 1, tag[1] is
        // '=' and the digits start at 2.
        if (tag.size() > n && tag[n] == '=' && StartsWith(tag, style.name)) {
            ParseHexTag(tag, n + 1, style.value);
            return;
        }
        if (style.hasBare && Equals(tag, style.name)) {
            style.value = style.bare;
            return;
        }
        if (tag.size() == n + 1 && tag[0] == '/' && Equals(StringView(tag.data() + 1, n), style.name)) {
            style.value = style.ended;
            return;
        }
    }
    // A line break ends every open style and also clears the justification spacing, so that
    // spacing holds for one line only.
    if (Equals(tag, "br")) ResetState(m_defaultCol, m_defaultShadow);
}

// Looks at the form only: "col=" passes whatever follows it, while a bare "col" does not.
bool PixfontGeneric::SupportedTag(StringView tag) {
    for (const char* prefix : {"col=", "u=", "shad=", "str=", "img="})
        if (StartsWith(tag, prefix)) return true;
    for (const char* word : {"/col", "u", "/u", "shad", "/shad", "str", "/str", "br", "lt", "gt"})
        if (Equals(tag, word)) return true;
    return false;
}

// The tag must already be known to start with "img=", as four bytes are skipped unchecked. The
// pointer refers into the shared image list and must not outlive it.
const graphics::Pix8* PixfontGeneric::InlineImage(StringView tag) {
    int index = 0;
    const bool parsed = StringTools::CheckedParseInt(index, StringView(tag.data() + 4, tag.size() - 4));
    if (!parsed || index < 0 || !m_inlineImages || uint64_t(index) >= m_inlineImages->size()) {
        LOG_DEBUG("Invalid img tag: %s", TagText(tag).c_str());
        return nullptr;
    }
    return &(*m_inlineImages)[uint64_t(index)];
}

// Working byte by byte is fine for UTF-8, whose multi-byte sequences never contain '<' or '>'. For
// example "a<b" becomes "a<lt>b".
std::string PixfontGeneric::Escape(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '<')
            out += "<lt>";
        else if (text[i] == '>')
            out += "<gt>";
        else
            out += text[i];
    }
    return out;
}

// Tags that stand for a character: "lt" and "gt".
static char16_t BracketTag(StringView tag) {
    if (Equals(tag, "lt")) return u'<';
    if (Equals(tag, "gt")) return u'>';
    return 0;
}

int PixfontGeneric::StringWid(StringView text) const {
    int width = 0;
    // -1 means no left neighbour, at the start and after an image, so no kerning is added.
    // Otherwise code 65 followed by 86 reads entry 65 * 256 + 86 = 16726.
    int previous = -1;
    auto addCharacter = [&](char16_t c) {
        const int code = SanitiseAndConvertWideChar(c);
        width += m_advances[code];
        if (!m_kerning.empty() && previous != -1) width += m_kerning[uint64_t(previous * 256 + code)];
        previous = code;
    };
    detail::ScanMarkup(text, true, [&](const MarkupToken& t) {
        if (t.kind == MarkupToken::CHARACTER) {
            addCharacter(t.character);
        } else if (const char16_t bracket = BracketTag(t.tag)) {
            addCharacter(bracket);
        } else if (StartsWith(t.tag, "img=")) {
            if (const graphics::Pix8* image = InlineImage(t.tag)) {
                width += image->m_fullWidth;
                previous = -1;
            }
        }
        return true;
    });
    return width;
}

// Rebuilds the text in one growing buffer and cuts lines out of it by offset, tags included.
// Returns the number of lines stored; entries past that keep their old content, and text beyond
// the array's capacity is dropped. Empty widths mean that only "br" breaks a line.
int PixfontGeneric::SplitString(StringView text, const std::vector<int>& widths, Array<std::string>& lines) const {
    if (text.size() == 0) return 0;
    std::string out;
    size_t lineStart = 0;
    int count = 0;
    int width = 0;
    int previous = 0;
    size_t breakAt = std::string::npos;
    size_t breakDrop = 0;
    int breakWidth = 0;
    const int capacity = int(lines.size());
    bool full = capacity == 0;
    auto store = [&](size_t end) {
        lines[uint64_t(count)] = out.substr(lineStart, end - lineStart);
        ++count;
        full = count >= capacity;
    };
    auto addWidth = [&](char16_t c) {
        const int code = SanitiseAndConvertWideChar(c);
        width += CharWid(c);
        if (!m_kerning.empty()) width += m_kerning[uint64_t(previous * 256 + code)];
        previous = code;
    };
    // The overflow test; false once the lines are full.
    auto overflow = [&]() {
        // Without a break point since the line began there is nowhere to cut, so an overlong word
        // runs past the limit whole.
        if (widths.empty() || breakAt == std::string::npos) return true;
        const int limit = widths[std::min(size_t(count), widths.size() - 1)];
        if (width <= limit) return true;
        store(breakAt - breakDrop);
        // What follows the break is already in the buffer and measured, so only the stored part is
        // subtracted. With 5-pixel characters and a limit of 22, "ab cd" overflows at 'd' with
        // width 25; "ab" is stored, breakWidth 15 goes, and "cd" carries on with 10.
        width -= breakWidth;
        previous = 0;
        lineStart = breakAt;
        breakAt = std::string::npos;
        return !full;
    };
    if (full) return 0;
    detail::ScanMarkup(text, false, [&](const MarkupToken& t) {
        if (t.kind == MarkupToken::TAG) {
            out += '<';
            out.append(t.tag.data(), t.tag.size());
            out += '>';
            if (Equals(t.tag, "br")) {
                // The stored line keeps its closing "<br>", since the tag was appended just
                // before.
                store(out.size());
                if (full) return false;
                lineStart = out.size();
                width = 0;
                previous = 0;
                breakAt = std::string::npos;
            } else if (const char16_t bracket = BracketTag(t.tag)) {
                addWidth(bracket);
            } else if (StartsWith(t.tag, "img=")) {
                if (const graphics::Pix8* image = InlineImage(t.tag)) {
                    width += image->m_fullWidth;
                    previous = 0;
                }
            }
            return overflow();
        }
        out.append(text.data() + t.start, t.end - t.start);
        addWidth(t.character);
        // Recorded before the overflow test, so a space that itself crosses the limit can be the
        // break. It is dropped from the stored line, but breakWidth includes it.
        if (t.character == u' ') {
            breakAt = out.size();
            breakDrop = 1;
            breakWidth = width;
        }
        if (!overflow()) return false;
        // Recorded after the test, because a hyphen stays on its line and must fit there; one that
        // does not fit moves on with its word.
        if (t.character == u'-') {
            breakAt = out.size();
            breakDrop = 0;
            breakWidth = width;
        }
        return true;
    });
    // The full check keeps store from writing past the array. Text ending in "br" leaves nothing
    // here, so no empty last line is added.
    if (!full && out.size() > lineStart) store(out.size());
    return count;
}

int PixfontGeneric::PredictLinesMultiline(StringView text, int width) const {
    return SplitString(text, std::vector<int>{width}, m_lines);
}

int PixfontGeneric::PredictWidthMultiline(StringView text, int width) const {
    const int n = SplitString(text, std::vector<int>{width}, m_lines);
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, StringWid(m_lines[uint64_t(i)]));
    return widest;
}

// Run this after ResetState, which zeroes the result. Ten missing pixels over three spaces give
// 2560 / 3 = 853, or 3 pixels and 85/256 each. Text wider than the target gives a negative value,
// and text without spaces leaves the old one in place.
void PixfontGeneric::CalculateSpaceWidth(StringView text, int targetWidth) const {
    int spaces = 0;
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text.data()[i];
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (c == ' ' && !inTag)
            ++spaces;
    }
    if (spaces > 0) m_extraSpaceWidth = ((targetWidth - StringWid(text)) * 256) / spaces;
}

// start and length count bytes of the marked-up text, not visible characters, and are clamped to
// it. x is the centre of the whole text and y its baseline: with text 40 wide, x at 100 and a
// prefix 10 wide, left is 100 - 20 + 10 = 90.
dash3d::GridRect PixfontGeneric::GetCentreStringSubStringRect(int start, int length, StringView text, int x,
                                                              int y) const {
    if (text.size() == 0) return dash3d::GridRect(x, y, 0, 0);
    const size_t n = text.size();
    const size_t s = std::min(size_t(std::max(start, 0)), n);
    const size_t e = std::min(s + size_t(std::max(length, 0)), n);
    const int left = x - StringWid(text) / 2 + StringWid(StringView(text.data(), s));
    const int width = StringWid(StringView(text.data() + s, e - s));
    return dash3d::GridRect(left, y - m_maxAscent, width, m_maxAscent + m_maxDescent);
}

}  // namespace tvk::quellmark::jstring
