/*
 * Measures and breaks marked-up UTF-8 text one element at a time. GetNextElementLength cuts the
 * next character or tag off the text, and GetElementWidth gives its width and the code the
 * following element is kerned against; string width, wrapping, truncation and click lookup are
 * loops over that pair. The multi-line predictions first call SplitString and work from its lines,
 * which are views into the caller's text. Embed tags take their size from the static icon list,
 * sprite callback and placement reader, so those must be set before such tags have a width.
 * FontState turns markup tags into colours, lines and shadow.
 */
#include "graphics/fonts/font_helpers.h"

#include <algorithm>
#include <charconv>

#include "core/assert.h"
#include "graphics/fonts/font_metrics.h"
#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::graphics {

namespace {
constexpr uint32_t kQuestionMark = 63;
// The ranges where code page 1252 and Unicode agree. 128-159 is left out because Unicode has
// control characters there and the code page has printable ones; 0 is left out so that it becomes
// "?".
bool IsSelfMapped(uint32_t c) { return (c >= 1 && c <= 127) || (c >= 160 && c <= 255); }
}  // namespace

uint32_t FontHelpers::ToCodeMap(uint32_t codePoint) {
    if (IsSelfMapped(codePoint)) return codePoint;
    if (codePoint < 256) return kQuestionMark;  // 0 and the C1 controls
    // The cast to uint8_t keeps a char above 127 from turning into a huge value where char is
    // signed. The euro sign, U+20AC, comes out as 128 and passes the range check below; a result
    // outside 128-159 counts as no mapping.
    const uint32_t code = static_cast<uint8_t>(stringtools::CodepointToCP1252(codePoint));
    return code >= 128 && code <= 159 ? code : kQuestionMark;
}

uint32_t FontHelpers::FromCodeMap(uint32_t code) {
    if (IsSelfMapped(code)) return code;
    if (code < 128 || code > 159) return kQuestionMark;
    const char16_t wide = stringtools::CP1252ToWide(static_cast<char>(code));
    return wide == 0 ? kQuestionMark : wide;
}

}  // namespace tvk::graphics

// Measuring ---------------------------------------------------------------

namespace tvk::graphics {

namespace {

constexpr std::string_view kBr = "<br>";

// Succeeds only when the digits reach the end of the text, so "12" parses while "12a", "+12" and "
// 12" fail. A leading minus is accepted, so callers check the sign themselves. value may already
// be overwritten when this returns false, as "12a" stores 12.
bool ParseDecimal(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWithBr(std::string_view text) {
    // The size test must come first: on a shorter text the subtraction would wrap around and
    // substr would throw.
    return text.size() >= kBr.size() && text.substr(text.size() - kBr.size()) == kBr;
}

// Kerning belongs to the right-hand character of a pair, so a string's width is a plain sum of
// these. previous is 0 at the start of a text and after a tag that is not a named character.
int CharacterWidth(uint32_t code, uint32_t previous, const FontMetrics& metrics) {
    return metrics.GetGlyphAdvance(int(code)) + metrics.GetKerning(int(code), int(previous));
}

// The bytes of the first count code points.
size_t CodepointPrefixBytes(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < count && pos < text.size(); ++i) stringtools::DecodeUTF8Codepoint(text.data(), text.size(), pos);
    return pos;
}

size_t Codepoints(std::string_view text) { return stringtools::CountUTF8Codepoints(text.data(), text.size()); }

}  // namespace

// Without a comma, find gives npos and the first substr takes the whole text: "12" is sprite 12,
// index 0, and "12,3" is sprite 12, index 3. "12," fails because the part after the comma is
// empty.
bool ParseSpriteData(std::string_view text, int& sprite, int& index) {
    index = 0;
    const size_t comma = text.find(',');
    if (!ParseDecimal(text.substr(0, comma), sprite)) return false;
    return comma == std::string_view::npos || ParseDecimal(text.substr(comma + 1), index);
}

bool FontHelpers::ResolveIconEmbed(std::string_view tag, Embed& out) {
    int n = 0;
    if (!StartsWith(tag, "img=") || !ParseDecimal(tag.substr(4), n)) return false;
    // The sign is tested before the cast, since a negative n would become a very large size_t. An
    // icon number outside the list makes the tag an unresolved one, not an error.
    if (n < 0 || size_t(n) >= m_modIcons.size()) return false;
    const ModIconReference& icon = m_modIcons[size_t(n)];
    // The reference is dereferenced on the next line, so an icon without one has to stop here, as
    // does a reader that has not been installed.
    if (!icon.m_spriteReference || m_readSpritePlacement == nullptr) return false;
    if (!m_readSpritePlacement(*icon.m_spriteReference, out.placement)) return false;
    out.width = icon.m_width;
    out.height = icon.m_height;
    out.referenceHeight = icon.m_height;
    return true;
}

bool FontHelpers::ResolveSpriteEmbed(std::string_view tag, const FontMetrics& metrics, bool log, Embed& out) {
    if (!StartsWith(tag, "sprite=")) return false;
    const std::string_view data = tag.substr(7);
    int sprite = 0, index = 0;
    if (!ParseSpriteData(data, sprite, index)) {
        // The tag is a view into a longer text with no terminator of its own, so the length has to
        // be passed with the pointer.
        if (log) LOG_ERROR("could not parse sprite data from 'sprite=%.*s'", int(data.size()), data.data());
        return false;
    }
    if (!m_callbackGetSpriteReference) {
        LOG_WARN("%.*s in text, but no sprite reference callback has been set", int(tag.size()), tag.data());
        return false;
    }
    ModIconReference reference;
    if (!m_callbackGetSpriteReference(reference, sprite, index) || !reference.m_spriteReference ||
        m_readSpritePlacement == nullptr || !m_readSpritePlacement(*reference.m_spriteReference, out.placement)) {
        return false;
    }
    const int w = out.placement.width;
    const int h = out.placement.height;
    // Rejecting sizes of zero or less here also protects the division by h below.
    if (w <= 0 || h <= 0) return false;
    // As high as the font's ascent and descent at most, in proportion.
    out.height = std::min(h, metrics.GetAscentDescentDelta());
    // Rounded to the nearest pixel. A 30 by 20 sprite with an ascent and descent of 10 gets height
    // 10 and width int(30 * 10 / 20 + 0.5) = 15. A sprite lower than the font keeps its own size,
    // as the height is only ever reduced.
    out.width = w == h ? out.height : int(double(w) * double(out.height) / double(h) + 0.5);
    out.referenceHeight = reference.m_height;
    return true;
}

bool FontHelpers::IsDrawableCodepoint(uint32_t codePoint) {
    if (codePoint == tabCharCode || codePoint == newlineCharCode) return true;
    if ((codePoint >= 32 && codePoint <= 127) || (codePoint >= 160 && codePoint <= 255)) return true;
    // Above 255 a "?" from ToCodeMap can only mean that there is no mapping, because the real
    // question mark was accepted by the ranges above.
    return codePoint > 255 && ToCodeMap(codePoint) != kQuestionMark;
}

std::optional<uint32_t> FontHelpers::ConvertTagCharCodes(std::string_view tag) {
    static constexpr std::pair<std::string_view, uint32_t> kNames[] = {
        {"lt", ltCharCode},     {"gt", gtCharCode},     {"nbsp", nbspCharCode}, {"shy", shyCharCode},
        {"times", timesCharCode}, {"euro", euroCharCode}, {"copy", copyCharCode}, {"reg", regCharCode},
    };
    // Exact and case-sensitive: "lt" matches, while "LT" or "lt " is left to be treated as another
    // tag.
    for (const auto& [name, code] : kNames)
        if (tag == name) return code;
    return std::nullopt;
}

// Reads one code point and returns at once unless it is "<"; then it keeps reading until ">"
// closes the tag. For a two-byte character pos moves by 2 while the returned length is 1, so
// callers that need the bytes take them from pos, not from the length. For "<br>" the result is
// {4, 0}.
std::pair<int, uint32_t> FontHelpers::GetNextElementLength(std::string_view text, size_t& pos, TextFlags flags) {
    size_t tagStart = std::string_view::npos;
    while (true) {
        if (pos >= text.size()) {
            // Either pos was already at the end, giving {0, 0}, or the search for ">" ran out. In
            // "a<b", starting at 1, the scan reaches the end, pos goes back to 2 and the "b" is
            // read next as an ordinary character.
            if (tagStart == std::string_view::npos) return {0, 0};
            pos = tagStart + 1;
            return {1, ltCharCode};
        }
        const size_t at = pos;
        const uint32_t code = ToCodeMap(stringtools::DecodeUTF8Codepoint(text.data(), text.size(), pos));
        if (flags.HasFlag(TextFlags::IGNORE_TAGS)) return {1, code};
        if (tagStart == std::string_view::npos) {
            if (code != ltCharCode) return {1, code};
            // Only the first "<" is remembered. Another one before the ">" is part of the same
            // tag, so "<a<b>" is a single element of 5 bytes.
            tagStart = at;
        } else if (code == gtCharCode) {
            return {int(pos - tagStart), 0};
        }
    }
}

std::pair<int, uint32_t> FontHelpers::GetElementWidth(std::string_view element, uint32_t previous, uint32_t code,
                                                      const FontMetrics& metrics) {
    // One character, whatever its byte count: only a tag starts with "<"
    // and is longer than one element byte.
    const bool tag = element.size() >= 2 && element.front() == '<' && element.back() == '>';
    // An unclosed "<" arrives as a one-byte element and takes this path with code 60. With
    // IGNORE_TAGS each element is a single code point, so tags are not recognised then either.
    if (!tag) return {CharacterWidth(code, previous, metrics), code};
    const std::string_view inner = element.substr(1, element.size() - 2);
    if (inner.empty() || inner == "br") return {0, 0};
    // A named character hands its own code on, so it kerns with its neighbours just as if it had
    // been typed directly.
    if (const std::optional<uint32_t> named = ConvertTagCharCodes(inner))
        return {CharacterWidth(*named, previous, metrics), *named};
    Embed embed;
    // Logging is off because texts may be measured many times. An embed returns 0 as the next
    // previous code, so the character after it is not kerned against what stood before the
    // picture.
    if (ResolveIconEmbed(inner, embed) || ResolveSpriteEmbed(inner, metrics, false, embed)) return {embed.width, 0};
    // Other tags only change the markup state.
    return {0, 0};
}

namespace {

// Unsigned hexadecimal with an optional "0x"; the whole text must be digits
// and fit 32 bits.
bool ParseHex(std::string_view text, uint32_t& value) {
    // from_chars does not accept a "0x" prefix in base 16, so it is removed first. More than 32
    // bits, such as nine significant digits, is reported as out of range and fails.
    if (StartsWith(text, "0x") || StartsWith(text, "0X")) text.remove_prefix(2);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// Sets both the current colours and the base ones that closing tags return to. An empty optional
// means shadow off with colour 0; a given colour, even 0, switches it on.
void FontHelpers::FontState::ResetState(uint32_t colour, std::optional<uint32_t> shadowColour) {
    m_strikethroughColour = NONE;
    m_underlineColour = NONE;
    m_colour = colour;
    m_baseColour = colour;
    m_extraSpaceWidth = 0;
    m_shadowOn = shadowColour.has_value();
    m_shadowColour = shadowColour.value_or(0);
    m_baseShadowColour = m_shadowColour;
}

void FontHelpers::FontState::UpdateState(std::string_view tag) {
    // Taken from the current colour before the tag changes it, so lines, shadows and "/col" keep
    // the text's present transparency.
    const uint32_t alpha = m_colour & 0xFF;
    uint32_t value = 0;
    // Used as "return warn(...)": the caller leaves before assigning, so a malformed value keeps
    // the earlier colour.
    const auto warn = [&](const char* what) {
        LOG_WARN("Failed to parse %s tag value from %.*s", what, int(tag.size()), tag.data());
    };
    if (tag == "/col") {
        m_colour = (m_baseColour & 0xFFFFFF00u) | alpha;
    } else if (StartsWith(tag, "col=")) {
        const std::string_view text = tag.substr(4);
        if (!ParseHex(text, value)) return warn("colour");
        // Short values are RGB and become opaque: "ff8000" gives 0xFF8000FF. Eight plain digits
        // are RGBA and used as they are: "ff800080" has alpha 0x80. The "0x" test tells
        // "0xff8000", also eight characters long, from that second form.
        const bool rgb = text.size() <= 6 || (text.size() == 8 && StartsWith(text, "0x"));
        m_colour = rgb ? (value << 8) | 0xFF : value;
    } else if (StartsWith(tag, "argb=")) {
        if (!ParseHex(tag.substr(5), value)) return warn("argb");
        // Moves alpha from the top byte to the bottom: 0x80FF0000 becomes 0xFF000080. The left
        // shift drops the old top byte.
        m_colour = (value << 8) | (value >> 24);
    } else if (tag == "/argb") {
        // Unlike "/col", this restores the base alpha too, since "argb=" may have changed it.
        m_colour = m_baseColour;
    } else if (StartsWith(tag, "str=")) {
        if (!ParseHex(tag.substr(4), value)) return warn("strikethrough");
        m_strikethroughColour = (value << 8) | alpha;
    } else if (tag == "str") {
        // Without a value, strikethrough is a dark red and underline is black, both with the
        // text's alpha.
        m_strikethroughColour = 0x80000000u | alpha;
    } else if (tag == "/str") {
        m_strikethroughColour = NONE;
    } else if (StartsWith(tag, "u=")) {
        if (!ParseHex(tag.substr(2), value)) return warn("m_underline");
        m_underlineColour = (value << 8) | alpha;
    } else if (tag == "u") {
        m_underlineColour = alpha;
    } else if (tag == "/u") {
        m_underlineColour = NONE;
    } else if (StartsWith(tag, "shad=")) {
        const bool parsed = ParseHex(tag.substr(5), value);
        // A value that does not parse is no warning here but a shadow colour of 0, and 0xFFFFFFFF
        // has the same effect. parsed is tested first because ParseHex may leave a partial number
        // in value.
        m_shadowColour = parsed && value != 0xFFFFFFFFu ? (value << 8) | alpha : 0;
    } else if (tag == "shad") {
        m_shadowColour = alpha;
    } else if (tag == "/shad") {
        m_shadowColour = m_baseShadowColour;
    } else if (tag == "br") {
        // The base shadow colour is passed as a plain value, so the optional is engaged and
        // m_shadowOn becomes true. The reset also clears m_extraSpaceWidth, so justification does
        // not carry past the break.
        ResetState(m_baseColour, m_baseShadowColour);
    }
}

int FontHelpers::GetStringWidth(std::string_view text, const FontMetrics& metrics, bool ignoreTags) {
    const TextFlags flags(ignoreTags ? TextFlags::IGNORE_TAGS : TextFlags::DEFAULT);
    int width = 0;
    uint32_t previous = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const uint32_t code = GetNextElementLength(text, pos, flags).second;
        // next must be carried into the following call: it holds the kerning context, including
        // the 0 that a tag leaves behind.
        const auto [w, next] = GetElementWidth(text.substr(start, pos - start), previous, code, metrics);
        width += w;
        previous = next;
    }
    return width;
}

int FontHelpers::CalculateExtraSpaceWidthForJustify(std::string_view text, int textWidth, int boxWidth,
                                                     bool ignoreTags) {
    int spaces = 0;
    bool inTag = false;
    // Walking bytes is enough, because the bytes of a multi-byte UTF-8 character never equal a
    // space, "<" or ">".
    for (const char c : text) {
        if (!ignoreTags && c == '<') inTag = true;
        else if (!ignoreTags && c == '>') inTag = false;
        else if (c == ' ' && !inTag) ++spaces;
    }
    // Integer division leaves a remainder unfilled: a text of 100 in a box of 110 with 3 spaces
    // gets 3 more pixels per space, 109 in all.
    return spaces == 0 ? 0 : (boxWidth - textWidth) / spaces;
}

int FontHelpers::GetEllipsisWidth(const FontMetrics& metrics) {
    return 3 * metrics.GetGlyphAdvance('.') + 2 * metrics.GetKerning('.', '.');
}

// Walks the text once, remembering the last place where the line may break. With glyphs and spaces
// 10 wide, no kerning and a wrap width of 45, "aa bb cc" reaches 50 at the second "b". The break
// goes back to the first space, "aa" is pushed and the new line starts at "bb" with width 50 - 30
// = 20. The lines end up as "aa", "bb" and "cc".
int FontHelpers::SplitString(FontLines& lines, std::string_view text, const FontMetrics& metrics,
                             const int* wrapWidth, TextFlags flags) {
    lines.clear();
    const bool wrap = wrapWidth && *wrapWidth > 0;
    const bool markup = !flags.HasFlag(TextFlags::IGNORE_TAGS);
    size_t lineStart = 0;
    int lineWidth = 0;
    uint32_t previous = 0;
    size_t candidate = std::string_view::npos;
    int breakWidth = 0;
    bool dropSpace = false;
    for (size_t pos = 0; pos < text.size();) {
        const size_t d = pos;
        const uint32_t code = GetNextElementLength(text, pos, flags).second;
        const std::string_view element = text.substr(d, pos - d);
        const auto [width, next] = GetElementWidth(element, previous, code, metrics);
        previous = next;
        if (markup && element == kBr) {
            lines.push_back(text.substr(lineStart, pos - lineStart));
            lineStart = pos;
            lineWidth = 0;
            // The old candidate lies before the new lineStart; if kept, a later overflow would
            // compute a line length that wraps below zero.
            candidate = std::string_view::npos;
            continue;
        }
        // Elements without width, such as colour tags, stay on the line they stand on and cannot
        // cause a break.
        if (width == 0) continue;
        lineWidth += width;
        if (!wrap) continue;
        // Recorded before the overflow test, so a space that itself overflows can be the break.
        // breakWidth includes the space, which makes the subtraction below leave just the width of
        // what follows it.
        if (code == spaceCharCode) {
            candidate = d;
            breakWidth = lineWidth;
            dropSpace = !flags.HasFlag(TextFlags::KEEP_WRAP_SPACE);
        }
        if (lineWidth > *wrapWidth) {
            if (flags.HasFlag(TextFlags::BREAK_ANYWHERE) || candidate == std::string_view::npos) {
                // With no usable break the line ends just before the overflowing element, which
                // opens the next line and brings its width along.
                lines.push_back(text.substr(lineStart, d - lineStart));
                lineStart = d;
                lineWidth = width;
            } else {
                // A space is left off the line's end; a hyphen stays, because dropSpace is false
                // for it. In both cases the next line starts one byte after the candidate.
                lines.push_back(text.substr(lineStart, candidate + 1 - lineStart - (dropSpace ? 1 : 0)));
                lineStart = candidate + 1;
                lineWidth -= breakWidth;
            }
            previous = 0;
            candidate = std::string_view::npos;
        }
        // Recorded after the overflow test, unlike the space: the hyphen must fit on the line to
        // be a break, since it is drawn there. The width is read after any wrap, so it is relative
        // to the new line.
        if (code == hyphenCharCode) {
            candidate = d;
            breakWidth = lineWidth;
            dropSpace = false;
        }
    }
    // A text ending in "<br>" has nothing left here, so "a<br>" is one line, and an empty text
    // gives none.
    if (lineStart < text.size()) lines.push_back(text.substr(lineStart));
    return int(lines.size());
}

void FontHelpers::TruncateString(std::string& out, std::string_view text, const FontMetrics& metrics, int maxWidth,
                                 TextFlags flags, bool forceEllipsis) {
    const int ellipsis = GetEllipsisWidth(metrics);
    // The width left for text once the dots are placed: 85 for a box of 100 and an ellipsis of 15.
    const int limit = maxWidth < ellipsis ? 0 : maxWidth - ellipsis;
    int width = 0;
    uint32_t previous = 0;
    // Cut after the last element that fits, so a character or a tag is never split.
    size_t fittingEnd = 0;
    size_t pos = 0;
    // Stops as soon as the text is known to overflow; the cut position was settled earlier, so the
    // rest need not be measured.
    while (pos < text.size() && width <= maxWidth) {
        const size_t start = pos;
        const uint32_t code = GetNextElementLength(text, pos, flags).second;
        const auto [w, next] = GetElementWidth(text.substr(start, pos - start), previous, code, metrics);
        previous = next;
        width += w;
        // Elements without width do not move the cut, so a tag right after the last kept character
        // is left out with the rest.
        if (w != 0 && width < limit) fittingEnd = pos;
    }
    size_t kept = !text.empty() && (forceEllipsis || width > maxWidth) ? fittingEnd : 0;
    // The override replaces the measured cut even when the text fits, and is limited to the text's
    // length.
    if (m_overrideTruncatedStringLength >= 0) kept = std::min(size_t(m_overrideTruncatedStringLength), text.size());
    // Built in a separate string because text may point into out; assigning to out first could
    // destroy the characters still to be copied.
    std::string result(kept == 0 ? text : text.substr(0, kept));
    if (kept != 0) result += "...";
    out = std::move(result);
}

int FontHelpers::GetAlignedYOffset(const FontMetrics& metrics, FontAlign align, int& lineSpacing, int height,
                                   int contentRows, int y) {
    TVK_ASSERT(contentRows >= 1);
    // The height left for one row once the distances between rows are taken off. With height 100,
    // 3 rows and spacing 20 it is 60, so bottom alignment puts the first base line at y + 60 -
    // descent and the third at y + 100 - descent.
    const int d = height - (contentRows - 1) * lineSpacing;
    switch (align) {
        case FontAlign::LEFT_TOP: return y + metrics.GetMaxAscent();
        case FontAlign::RIGHT_BOTTOM: return y + d - metrics.GetMaxDescent();
        case FontAlign::CENTRE:
            // Vector fonts are centred on their capitals: with d = 20 and capitals 10 high the
            // base line is y + 15, leaving 5 above and 5 below. Other fonts are centred on full
            // ascent and descent.
            return metrics.IsVectorFont() ? y + (d + metrics.GetUpperCaseAscent()) / 2
                                          : y + (d + metrics.GetMaxAscent() - metrics.GetMaxDescent()) / 2;
        case FontAlign::JUSTIFY_SPREAD: {
            if (contentRows <= 1) return GetAlignedYOffset(metrics, FontAlign::CENTRE, lineSpacing, height, contentRows, y);
            // Equals height - contentRows * lineSpacing, the space no row uses. With height 100, 3
            // rows and spacing 20 it is 40, shared as 10 above, between and below the rows. The
            // caller must then step by the widened spacing of 30.
            const int gap = d - lineSpacing;
            if (gap <= 0) return y + metrics.GetMaxAscent();
            const int extra = gap / (contentRows + 1);
            lineSpacing += extra;
            return y + metrics.GetMaxAscent() + extra;
        }
    }
    TVK_ASSERT_MSG(false, "FontHelpers: Unknown vertical align mode");
    return y;
}

int FontHelpers::PredictLines(std::string_view text, int wrapWidth, const FontMetrics& metrics, TextFlags flags) {
    FontLines lines;
    return SplitString(lines, text, metrics, &wrapWidth, flags);
}

std::string FontHelpers::GetPredictLinesLine(std::string_view text, int wrapWidth, const FontMetrics& metrics,
                                             int lineIndex, TextFlags flags) {
    FontLines lines;
    const int count = SplitString(lines, text, metrics, &wrapWidth, flags);
    if (lineIndex < 0 || lineIndex >= count) return std::string();
    // Copied into a string of its own, so the result does not depend on the caller's text staying
    // alive.
    return std::string(lines[size_t(lineIndex)]);
}

int FontHelpers::PredictWidthMultiLine(std::string_view text, int wrapWidth, const FontMetrics& metrics,
                                       TextFlags flags) {
    FontLines lines;
    SplitString(lines, text, metrics, &wrapWidth, flags);
    int widest = 0;
    for (const std::string_view line : lines)
        widest = std::max(widest, GetStringWidth(line, metrics, flags.HasFlag(TextFlags::IGNORE_TAGS)));
    return widest;
}

int FontHelpers::PredictCharPosAtIndex(std::string_view text, const FontMetrics& metrics, int index,
                                       bool ignoreTags) {
    // The index counts code points of the raw text, tags included: in "<u>ab" index 4 is the
    // position between "a" and "b".
    if (index <= 0) return 0;
    return GetStringWidth(text.substr(0, CodepointPrefixBytes(text, size_t(index))), metrics, ignoreTags);
}

std::pair<int, int> FontHelpers::PredictCharPosAtIndexMultiline(std::string_view text, int wrapWidth, int index,
                                                                const FontMetrics& metrics, TextFlags flags,
                                                                std::optional<int> lineSpacing) {
    const int spacing = lineSpacing ? *lineSpacing : metrics.GetVerticalSpacing();
    const int ascent = metrics.GetMaxAscent();
    if (index <= 0 || text.empty()) return {0, ascent};
    const size_t total = Codepoints(text);
    // Limited to the text's end. In the loop before never exceeds target, so the unsigned target -
    // before cannot wrap.
    const size_t target = std::min(size_t(index), total);
    FontLines lines;
    SplitString(lines, text, metrics, &wrapWidth, flags);
    size_t before = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t count = Codepoints(lines[i]);
        // The last line also takes an index past the end and one that only
        // the wrap's dropped spaces put beyond the lines.
        const bool last = i + 1 == lines.size();
        if (before + count > target || last) {
            std::string_view prefix = lines[i].substr(0, CodepointPrefixBytes(lines[i], target - before));
            size_t line = i;
            // With markup on, this is the caret at the very end of a text that closes with "<br>":
            // for "a<br>" and index 5 it stands at x 0, one line below the last one.
            if (EndsWithBr(prefix)) {
                prefix = std::string_view();
                ++line;
            }
            return {GetStringWidth(prefix, metrics, flags.HasFlag(TextFlags::IGNORE_TAGS)),
                    int(line) * spacing + ascent};
        }
        before += count;
    }
    return {0, ascent};  // not reached: a text that is not empty has a line
}

int FontHelpers::PredictCharAtPosMultiline(std::string_view text, const int* wrapWidth, int x, int y,
                                           const FontMetrics& metrics, TextFlags flags,
                                           std::optional<int> lineSpacing) {
    FontLines lines;
    if (SplitString(lines, text, metrics, wrapWidth, flags) == 0) return 0;
    const int spacing = lineSpacing ? *lineSpacing : metrics.GetVerticalSpacing();
    // Without a line spacing every point is on the first line.
    const size_t line =
        spacing <= 0 ? 0 : std::min(size_t(std::max(y, 0) / spacing), lines.size() - 1);
    int index = 0;
    if (x > 0) {
        const std::string_view walked = lines[line];
        size_t pos = 0;
        int right = 0, lastLeft = 0, lastRight = 0;
        uint32_t previous = 0;
        // Walks until the right edge reaches x. lastLeft and lastRight keep the edges of the last
        // element that has a width, so a tag without width does not disturb the comparison after
        // the loop.
        do {
            const size_t start = pos;
            const auto [length, code] = GetNextElementLength(walked, pos, flags);
            const auto [w, next] = GetElementWidth(walked.substr(start, pos - start), previous, code, metrics);
            previous = next;
            if (w != 0) {
                lastLeft = right;
                lastRight = right + w;
            }
            right += w;
            index += length;
        } while (pos < walked.size() && right < x);
        if (pos >= walked.size()) {
            // Steps back over the tag, so a click right of the text lands before the break and
            // stays on the clicked line.
            if (EndsWithBr(walked)) index -= int(kBr.size());
        } else if (x - lastLeft < lastRight - x) {
            // x is nearer the left edge, so the character just counted is taken back. With glyphs
            // 10 wide in "abc", x = 13 stops at "b" (10 to 20) with index 2; 3 < 7 makes it 1. At
            // x = 17 it stays 2.
            --index;
        }
    }
    // So far index is relative to the clicked line; the code points of the lines above make it an
    // index into the whole wrapped text.
    for (size_t i = 0; i < line; ++i) index += int(Codepoints(lines[i]));
    return index;
}

}  // namespace tvk::graphics
