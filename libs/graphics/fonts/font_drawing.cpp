// The drawing half of FontHelpers: text walked code point by code point as
// the measuring half lays it out, tags applied to the markup state, one
// quad per glyph (two with a shadow) into the draw target; moderator icons
// ("img=") and sprites ("sprite=") drawn untinted from their atlases; and
// the laid-out characters of a text-run slice.
#include <algorithm>
#include <string>

#include "core/assert.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_draw_target.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/fonts/text_run.h"
#include "math/vector/vector4.h"
#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::graphics {

namespace {

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of failing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The public drawing methods go through this once per text, before any glyph, so that colours set
// by tags in one text do not reach the next.
void FontHelpers::FontState::ResetState(const TextProperties& properties) {
    ResetState(properties.GetColour(), properties.GetShadowColour());
}

// Places the glyph by its bearings from (x, y), which is a point on the base line for a vector
// font and the top of the line cell for a sprite font. The code must be below 256, the size of the
// font's UV table. The highlight colour replaces whatever colour is passed, the shadow's included.
void FontHelpers::DrawLetter(uint32_t code, int x, int y, uint32_t colour, Font& font,
                             const render::Texture* texture) {
    const FontMetrics& metrics = font.GetFontMetrics();
    const FontGlyphInfo glyph = metrics.GetGlyphInfo(int(code));
    if (m_highlightNonVectorFonts && !metrics.IsVectorFont()) colour = HIGHLIGHT_COLOUR;
    m_target->AddTextQuad(x + glyph.bearingX, y + glyph.bearingY, glyph.width, glyph.height, colour,
                          font.GetUV(code), texture);
}

void FontHelpers::DrawEmbed(const Embed& embed, int x, int top) {
    m_target->AddTextQuad(x, top, embed.width, embed.height, 0xFFFFFFFFu, embed.placement.uv, embed.placement.texture);
}

void FontHelpers::DrawLines(int x, int baseLine, int advance, const FontMetrics& metrics) {
    if (m_state.m_strikethroughColour != FontState::NONE) {
        // With the base line at 100, a max descent of 4 and a delta of 21, the line lies at 100 +
        // 4 - 10 = 94, as the half is cut to a whole number.
        const int y = baseLine + metrics.GetMaxDescent() - int(0.5f * float(metrics.GetAscentDescentDelta()));
        m_target->AddTextLine(x, y, advance, 1, m_state.m_strikethroughColour);
    }
    if (m_state.m_underlineColour != FontState::NONE) {
        m_target->AddTextLine(x, baseLine + 1, advance, 1, m_state.m_underlineColour);
    }
}

// Draws one line with its base line at y and returns how far the pen moved, custom offsets not
// counted. The markup state is used as it stands and is not reset here: callers reset it first,
// and a multiline text relies on it carrying over from one line to the next.
int FontHelpers::DrawStringInner(std::string_view text, int x, int y, const Offsets* offsets,
                                 const TextProperties& properties) {
    TVK_ASSERT_MSG(m_target != nullptr, "FontHelpers used before Initialise");
    Font& font = properties.GetFont();
    // This call has to come before any DrawLetter, since it also fills the UV table when the sheet
    // has been placed only lately.
    const render::Texture* texture = font.GetCharactersTexture();
    if (texture == nullptr) {
        LOG_WARN("%s called with string '%.*s', while fontTexture was null", "DrawStringInner", int(text.size()),
                 text.data());
        return 0;
    }
    const FontMetrics& metrics = font.GetFontMetrics();
    // Kept apart from y, which moves up a line cell for sprite fonts, because underline and
    // strikethrough are placed from the base line for both kinds.
    const int baseLine = y;
    // Sprite bearings are measured from the top of the line cell.
    if (!metrics.IsVectorFont()) y -= metrics.GetVerticalSpacing();
    const bool markup = !properties.HasFlag(TextFlags::IGNORE_TAGS);
    const int tabAdvance = metrics.GetGlyphAdvance(tabCharCode);
    int pen = x;
    uint32_t previous = 0;
    size_t tagStart = std::string_view::npos;
    const int vs = metrics.GetVerticalSpacing();
    bool warnedOffsets = false;
    // Where the code point at index moves from the pen; warned once when the
    // offsets run out.
    auto offsetAt = [&](size_t index) -> std::pair<int, int> {
        if (offsets == nullptr) return {0, 0};
        if (index < offsets->size()) return (*offsets)[index];
        if (!warnedOffsets) {
            warnedOffsets = true;
            LOG_WARN("Custom Offsets supplied for string '%.*s' is shorter than the string", int(text.size()),
                     text.data());
        }
        return {0, 0};
    };
    size_t pos = 0;
    // The index advances on each continue as well, which keeps it in step with the offsets. pos is
    // a byte position that the decoder moves past each code point.
    for (size_t index = 0; pos < text.size(); ++index) {
        const size_t at = pos;
        uint32_t code = ToCodeMap(stringtools::DecodeUTF8Codepoint(text.data(), text.size(), pos));
        if (markup) {
            if (code == ltCharCode) {
                // A second '<' before any '>' starts the tag afresh, so "<a<b>" gives the tag "b"
                // and the "a" is not drawn. If no '>' follows, the rest of the line draws nothing.
                tagStart = at;
                continue;
            }
            if (tagStart != std::string_view::npos) {
                if (code != gtCharCode) continue;
                // Both positions are bytes: in "x<b>" the tag starts at 1 and '>' is at 3, so one
                // byte is taken from position 2.
                const std::string_view tag = text.substr(tagStart + 1, at - tagStart - 1);
                tagStart = std::string_view::npos;
                if (const std::optional<uint32_t> named = ConvertTagCharCodes(tag)) {
                    // Falls through to the drawing below like a typed character. The test for '<'
                    // is already behind it, so a '<' named this way would be drawn and would not
                    // open a tag.
                    code = *named;
                } else {
                    Embed embed;
                    if (ResolveIconEmbed(tag, embed)) {
                        // Centres the icon on the line. For a base line of 100, spacing 20, ascent
                        // 15, descent 4 and an icon 16 high, a vector font gives 100 + 2 - 15 =
                        // 87. For a sprite font y is already 80, which gives 80 + (4 + 40 - 15 -
                        // 16) / 2 = 86.
                        const int top = metrics.IsVectorFont()
                                            ? y + (vs - embed.height) / 2 - metrics.GetMaxAscent()
                                            : y + (metrics.GetMaxDescent() + 2 * vs - metrics.GetMaxAscent() -
                                                   embed.height) / 2;
                        const auto [dx, dy] = offsetAt(index);
                        DrawEmbed(embed, pen + dx, top + dy);
                        pen += embed.width;
                    } else if (ResolveSpriteEmbed(tag, metrics, true, embed)) {
                        const int top = metrics.IsVectorFont()
                                            ? y + (vs - embed.referenceHeight) / 2 - metrics.GetMaxAscent()
                                            : y + vs - embed.height + metrics.GetMaxDescent();
                        const auto [dx, dy] = offsetAt(index);
                        // The left margin shifts only the picture; the pen moves on by the embed's
                        // width alone.
                        DrawEmbed(embed, pen + embed.placement.leftMargin + dx, top + dy);
                        // An icon or sprite tag that could not be resolved is dropped here and
                        // draws nothing, so the markup state never sees it.
                        pen += embed.width;
                    } else if (!StartsWith(tag, "img=") && !StartsWith(tag, "sprite=")) {
                        m_state.UpdateState(tag);
                    }
                    continue;
                }
            }
        }
        if (code == tabCharCode) {
            // A font without a tab advance has no tab stops.
            if (tabAdvance > 0) pen = x + tabAdvance * ((pen - x) / tabAdvance + 1);
            continue;
        }
        // Kerning is added before the glyph is placed, as it belongs to the gap between this
        // character and the previous one.
        pen += metrics.GetKerning(int(code), int(previous));
        const auto [dx, dy] = offsetAt(index);
        const int advance = metrics.GetGlyphAdvance(int(code));
        if (code == spaceCharCode) {
            // The justification width is added to the space's own advance below; a negative value
            // counts as 0, so spaces are never narrowed.
            pen += std::max(0, m_state.m_extraSpaceWidth);
        } else {
            if (m_state.m_shadowOn) DrawLetter(code, pen + dx + 1, y + dy + 1, m_state.m_shadowColour, font, texture);
            DrawLetter(code, pen + dx, y + dy, m_state.m_colour, font, texture);
        }
        DrawLines(pen + dx, baseLine + dy, advance, metrics);
        pen += advance;
        previous = code;
    }
    return pen - x;
}

// Here x is an anchor and not the left edge of a box: the text starts at it, is centred on it or
// ends at it. Centred on 200, a text 61 wide starts at 200 - 30 = 170. The width matters only for
// justified text. Callers have already reset the markup state and turned away empty text.
int FontHelpers::DrawAlignedString(std::string_view text, int x, int y, int width, const Offsets* offsets,
                                   const TextProperties& properties) {
    TVK_ASSERT_MSG(!text.empty(), "!string.empty()");
    const FontMetrics& metrics = properties.GetFontMetrics();
    const bool ignoreTags = properties.HasFlag(TextFlags::IGNORE_TAGS);
    switch (properties.GetHorizontalAlignment()) {
        case FontAlign::LEFT_TOP: return DrawStringInner(text, x, y, offsets, properties);
        case FontAlign::CENTRE: {
            const int w = GetStringWidth(text, metrics, ignoreTags);
            DrawStringInner(text, x - w / 2, y, offsets, properties);
            return w;
        }
        case FontAlign::RIGHT_BOTTOM: {
            const int w = GetStringWidth(text, metrics, ignoreTags);
            DrawStringInner(text, x - w, y, offsets, properties);
            return w;
        }
        case FontAlign::JUSTIFY_SPREAD: {
            const int w = GetStringWidth(text, metrics, ignoreTags);
            m_state.m_extraSpaceWidth = CalculateExtraSpaceWidthForJustify(text, w, width, ignoreTags);
            DrawStringInner(text, x - w, y, offsets, properties);
            return w;
        }
    }
    TVK_ASSERT_ALWAYS("FontHelpers: alignment %d", int(properties.GetHorizontalAlignment()));
    return 0;
}

// Takes y as the top of the text and turns it into the base line that DrawStringInner expects. For
// a sprite font with spacing 20 the base line is y + 20, and DrawStringInner goes back up by the
// same 20, so the cells start at y.
int FontHelpers::DrawString(std::string_view text, int x, int y, unsigned int width,
                            const TextProperties& properties) {
    if (text.empty()) return 0;
    m_state.ResetState(properties);
    const FontMetrics& metrics = properties.GetFontMetrics();
    const int d = metrics.IsVectorFont() ? metrics.GetMaxAscent() - metrics.GetMaxDescent()
                                         : metrics.GetVerticalSpacing();
    return DrawAlignedString(text, x, y + d, int(width), nullptr, properties);
}

void FontHelpers::DrawStringIn3DSpace(const math::Vector3T<float>& position, const math::Matrix44T<float>& a,
                                      const math::Matrix44T<float>& b, const char* text, size_t length,
                                      const TextProperties& properties) {
    TVK_ASSERT_MSG(m_target != nullptr, "FontHelpers used before Initialise");
    const math::Vector4T<float> clip = math::Vector4T<float>(position, 1.0f) * (b * a);
    // A point with w at or below 0 is not in front of the view; dividing by it would mirror the
    // position or divide by zero.
    if (clip.w <= 0.0f) return;
    // Maps -1..1 to the viewport: 0.5 after the division becomes 0.75, which is pixel 1440 of
    // 1920. The y axis is not flipped, so -1 is row 0.
    const int x = int((clip.x / clip.w * 0.5f + 0.5f) * float(m_target->GetTextViewportWidth()));
    const int y = int((clip.y / clip.w * 0.5f + 0.5f) * float(m_target->GetTextViewportHeight()));
    DrawString(std::string_view(text, length), x, y, 0, properties);
}

// Unlike DrawString, y goes on unchanged and so is the base line itself.
int FontHelpers::DrawStringCustomOffsets(std::string_view text, int x, int y, int width, const Offsets& offsets,
                                         const TextProperties& properties) {
    if (text.empty()) return 0;
    m_state.ResetState(properties);
    // A copy, so that the flag is cleared for this call only and the caller's properties stay as
    // they were. Tags are thus always read here, and the offsets need entries for their characters
    // too.
    TextProperties withMarkup(properties);
    withMarkup.ClearFlag(TextFlags::IGNORE_TAGS);
    return DrawAlignedString(text, x, y, width, &offsets, withMarkup);
}

void FontHelpers::DrawStringMultiline(std::string_view text, int x, int y, int width, int height,
                                      const int* maxLines, const TextProperties& properties) {
    if (text.empty()) return;
    m_state.ResetState(properties);
    const FontMetrics& metrics = properties.GetFontMetrics();
    int lineSpacing = properties.GetLineSpacing();
    const int ascentDescent = metrics.GetMaxAscent() + metrics.GetMaxDescent();
    // A box that cannot hold two lines is not wrapped.
    int wrapWidth = width;
    const int* wrap = &wrapWidth;
    if (m_overrideDrawAutoWrapWidth >= 0) {
        wrapWidth = m_overrideDrawAutoWrapWidth;
    } else if (height < lineSpacing + ascentDescent && height < 2 * lineSpacing) {
        wrap = nullptr;
    }
    const TextFlags flags = properties.GetFlags();
    FontLines lines;
    SplitString(lines, text, metrics, wrap, flags);
    int limit = 0;
    if (maxLines != nullptr) {
        // A limit of 0 or less from the caller means no limit, while one worked out from the
        // height is at least 1: a height of 70 with spacing 20 gives 3 lines.
        limit = *maxLines;
    } else {
        limit = std::max(1, lineSpacing > 0 ? height / lineSpacing : 1);
    }
    // Declared outside the block so that the shortened text still exists when the loop below draws
    // the last line.
    std::string truncated;
    // Equality counts too: when the lines just fit, the last one is still held to the width, which
    // matters when wrapping is off. The dropped flag tells TruncateString that further lines were
    // left out.
    if (limit > 0 && int(lines.size()) >= limit) {
        const bool dropped = int(lines.size()) > limit;
        lines.resize(size_t(limit));
        TruncateString(truncated, lines.back(), metrics, width, flags, dropped);
        lines.back() = truncated;
    }
    if (lines.empty()) return;
    int lineY = GetAlignedYOffset(metrics, properties.GetVerticalAlignment(), lineSpacing, height,
                                  int(lines.size()), y);
    const bool ignoreTags = properties.HasFlag(TextFlags::IGNORE_TAGS);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        int lineX = x;
        switch (properties.GetHorizontalAlignment()) {
            case FontAlign::LEFT_TOP: break;
            case FontAlign::CENTRE: lineX = x + (width - GetStringWidth(line, metrics, ignoreTags)) / 2; break;
            case FontAlign::RIGHT_BOTTOM: lineX = x + width - GetStringWidth(line, metrics, ignoreTags); break;
            case FontAlign::JUSTIFY_SPREAD:
                if (i + 1 == lines.size()) {
                    m_state.m_extraSpaceWidth = CalculateExtraSpaceWidthForJustify(
                        text, GetStringWidth(line, metrics, ignoreTags), width, ignoreTags);
                }
                break;
        }
        if (!line.empty()) DrawStringInner(line, lineX, lineY, nullptr, properties);
        // Empty lines draw nothing but still take up their height.
        lineY += lineSpacing;
    }
}

// Draws characters at the positions the run has already worked out, so there is no pen, kerning or
// tag handling here, and a '<' is drawn like any other character. The result is the slice's last
// cursor position, or the position of the first character below maxY if drawing stopped there. An
// empty slice or a font without a texture gives {0, 0}.
std::pair<int, int> FontHelpers::DrawTextRunSlice(const TextRunSlice& slice, int x, int y,
                                                  const TextProperties& properties, int maxY) {
    TVK_ASSERT_MSG(m_target != nullptr, "FontHelpers used before Initialise");
    Font& font = properties.GetFont();
    if (slice.IsEmpty()) return {0, 0};
    const render::Texture* texture = font.GetCharactersTexture();
    if (texture == nullptr) return {0, 0};
    m_state.ResetState(properties);
    // With ascent 15 and spacing 20 a sprite font's origin is y - 5: the cell starts 5 above y,
    // and its base line lands at y + 15.
    const FontMetrics& metrics = font.GetFontMetrics();
    // y is the top of the run's first line, as for every position the run
    // reports. Both kinds of font put that line's base line max ascent below
    // it, as a top-aligned block does; a sprite font's glyphs are placed from
    // their cell's top, one vertical spacing above its base line.
    const int origin = y + (metrics.IsVectorFont() ? slice.GetVerticalOrigin()
                                                   : metrics.GetMaxAscent() - metrics.GetVerticalSpacing());
    for (const TextRunCharacter& character : slice) {
        // -1 means no limit. A character exactly at maxY is still drawn; the first one beyond it
        // ends the whole slice, not just its line.
        if (maxY != -1 && character.y > maxY) return {character.x, character.y};
        uint32_t code = uint32_t(character.code);
        // The order of these tests matters: a newline never shows, even in hidden text, while a
        // hidden tab becomes a visible '*' and only a plain tab is skipped.
        if (code == newlineCharCode) continue;
        if (slice.ShouldHide(character)) {
            code = '*';
        } else if (code == tabCharCode) {
            continue;
        }
        const int gx = x + character.x;
        const int gy = origin + character.y;
        if (m_state.m_shadowOn) DrawLetter(code, gx + 1, gy + 1, m_state.m_shadowColour, font, texture);
        DrawLetter(code, gx, gy, properties.GetColour(), font, texture);
    }
    return slice.GetLastCursorPosition();
}

std::pair<int, int> FontHelpers::PredictHeightAndLines(std::string_view text, int width,
                                                       const TextProperties& properties) {
    const FontMetrics& metrics = properties.GetFontMetrics();
    const int lines = text.empty() ? 0 : PredictLines(text, width, metrics, properties.GetFlags());
    // The spacing counts only between lines, and the last line adds its ascent and descent: 3
    // lines with spacing 20, ascent 15 and descent 4 give 40 + 19 = 59.
    const int height = properties.GetLineSpacing() * (lines - 1) + metrics.GetMaxAscent() + metrics.GetMaxDescent();
    return {height, lines};
}

}  // namespace tvk::graphics
