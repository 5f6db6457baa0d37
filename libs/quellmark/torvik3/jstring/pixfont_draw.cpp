// Drawing marked-up text: the core left-to-right loop and the operations
// built on it (alignment, justification, rotation, boxes, per-character
// colours and offsets, waves, jitter), and text-run slices.
#include <algorithm>
#include <cmath>

#include "logger/logger.h"
#include "quellmark/torvik3/jstring/char_mapping.h"
#include "quellmark/torvik3/jstring/markup_scanner.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::jstring {

using detail::Equals;
using detail::MarkupToken;
using detail::StartsWith;
using graphics::Pix2D;

namespace {

// Empty lengths make PlotGlyph take its unmasked path.
const Array<int32_t> kNoMask;

// The tags "lt" and "gt" let a text show brackets that would otherwise open or close a tag. Any
// other tag gives 0, which the caller reads as "not a bracket".
char16_t BracketOf(StringView tag) {
    if (Equals(tag, "lt")) return u'<';
    if (Equals(tag, "gt")) return u'>';
    return 0;
}

// Reads past the end as 0, so an empty or short offset list means that the remaining characters
// are not shifted.
int At(const std::vector<int>& values, size_t i) {
    return i < values.size() ? values[i] : 0;
}

// Walks the markup of a string being drawn: characters, and the tags that
// stand for one, go to character; "img=" tags to image; every other tag
// changes the drawing state.
template <class Character, class Image>
void ScanDrawnText(StringView text, Character&& character, Image&& image) {
    // A zero byte does not end the text here; it reaches the character callback, where the draw
    // loops drop code 0.
    detail::ScanMarkup(text, false, [&](const MarkupToken& t) {
        if (t.kind == MarkupToken::CHARACTER)
            character(t.character);
        else if (const char16_t bracket = BracketOf(t.tag))
            character(bracket);
        else if (StartsWith(t.tag, "img="))
            image(t.tag);
        else
            PixfontGeneric::UpdateState(t.tag);
        return true;
    });
}

}  // namespace

// Justified text widens each space by m_extraSpaceWidth, counted in 1/256 pixel. Whole pixels move
// the pen and the fraction waits in m_extraSpacePos for the next space, so rounding errors do not
// add up along the line. With a width of 640 (2.5 pixels) the first space adds 2 and keeps 128;
// the next has 768, adds 3 and keeps 0.
void PixfontGeneric::AdvanceExtraSpace(int& pen) const {
    if (m_extraSpaceWidth <= 0) return;
    const int s = m_extraSpaceWidth + m_extraSpacePos;
    pen += s >> 8;
    m_extraSpacePos = s & 255;
}

// Finishes a character, spaces included: the lines are drawn over its full advance before the pen
// moves, so that they join up with the next character's. Since top is the baseline less
// m_baseline, the underline falls one pixel below the baseline; with m_baseline 12 the strikeout
// lies at top + 8. A colour of -1 means no line.
void PixfontGeneric::EndGlyph(int code, int top, int& pen, Pix2D& canvas) const {
    const int advance = m_advances[code];
    if (m_strikeout != -1) canvas.HLine(pen, top + int(m_baseline * 0.7), advance, uint32_t(m_strikeout));
    if (m_underline != -1) canvas.HLine(pen, top + m_baseline + 1, advance, uint32_t(m_underline));
    pen += advance;
}

// Chooses one of three ways to plot. A record wins over everything, so a translucent glyph takes
// its colour from the record and ignores both colour and mask. Without a record, non-empty
// maskLengths select the scanline-masked plot, and otherwise the glyph is plotted plainly.
void PixfontGeneric::PlotGlyph(int code, int x, int y, uint32_t colour, const TransparentFontColour* record,
                               Pix2D& canvas, int originX, int originY, int maskHeight,
                               const Array<int32_t>& maskStarts, const Array<int32_t>& maskLengths) const {
    // The cast turns a negative code into a huge number, so this one comparison rejects codes off
    // either end.
    if (uint64_t(code) >= m_glyphs.size()) return;
    const Array<uint8_t>& glyph = m_glyphs[uint64_t(code)];
    const int w = m_glyphWidths[code], h = m_glyphHeights[code];
    if (record != nullptr)
        PlotLetterTrans(glyph, x, y, w, h, *record, canvas);
    else if (!maskLengths.empty())
        PlotLetterScanline(glyph, x, y, w, h, colour, originX, originY, maskHeight, maskStarts, maskLengths, canvas);
    else
        PlotLetter(glyph, x, y, w, h, colour, canvas);
}

// The core loop for left-to-right text: y is the baseline and x the pen's start. It reads the
// colours, alpha, line colours and extra space from the drawing state, so callers must run
// ResetState, and set any alpha or space width, before calling it.
void PixfontGeneric::DrawStringInner(StringView text, int x, int y, Pix2D& canvas, int originX, int originY,
                                     int maskHeight, const Array<int32_t>& maskStarts,
                                     const Array<int32_t>& maskLengths) const {
    const int top = y - m_baseline;
    // Both records are built from the state as it stands on entry, which is why m_alpha has to be
    // set before this call.
    const TransparentFontColour glyphRecord = PrecalculateTransparentFontColour(m_alpha, m_currentCol);
    const TransparentFontColour shadowRecord = PrecalculateTransparentFontColour(m_alpha, m_currentShadow);
    // -1 means there is no left neighbour to kern against, as at the start of the text and after
    // an image.
    int previous = -1;
    int pen = x;
    auto character = [&](char16_t c) {
        const int code = SanitiseChar(SanitiseAndConvertWideChar(c));
        // A dropped character leaves previous alone, so the characters on either side of it are
        // kerned as neighbours.
        if (code == 0) return;
        // The kerning table has a row of 256 entries for each left-hand code: "A" (65) followed by
        // "V" (86) reads entry 65 * 256 + 86 = 16726. The adjustment comes before plotting because
        // it moves this glyph, not the next one.
        if (!m_kerning.empty() && previous != -1) pen += m_kerning[uint64_t(previous * 256 + code)];
        if (code == 32) {
            // This comes on top of the space's normal advance, which EndGlyph adds below.
            AdvanceExtraSpace(pen);
        } else if (m_alpha >= 255) {
            // An alpha of 255 or more plots solid glyphs and 1 to 254 blends them. At 0 or below
            // no glyph is plotted, but the pen still moves, so the layout does not depend on the
            // alpha.
            const int gx = pen + m_glyphOffsetsX[code], gy = top + m_glyphOffsetsY[code];
            // The shadow goes one pixel right and down, and first, so that the glyph covers it
            // where they overlap.
            if (m_currentShadow != -1)
                PlotGlyph(code, gx + 1, gy + 1, uint32_t(m_currentShadow), nullptr, canvas, originX, originY,
                          maskHeight, maskStarts, maskLengths);
            PlotGlyph(code, gx, gy, uint32_t(m_currentCol), nullptr, canvas, originX, originY, maskHeight, maskStarts,
                      maskLengths);
        } else if (m_alpha > 0) {
            const int gx = pen + m_glyphOffsetsX[code], gy = top + m_glyphOffsetsY[code];
            // The colour is passed as 0 because the record carries it, and the mask is left out
            // because a record bypasses it anyway.
            if (m_currentShadow != -1)
                PlotGlyph(code, gx + 1, gy + 1, 0, &shadowRecord, canvas, 0, 0, 0, kNoMask, kNoMask);
            PlotGlyph(code, gx, gy, 0, &glyphRecord, canvas, 0, 0, 0, kNoMask, kNoMask);
        }
        EndGlyph(code, top, pen, canvas);
        previous = code;
    };
    ScanDrawnText(text, character, [&](StringView tag) {
        // A tag that yields no image draws nothing and takes no room.
        if (const graphics::Pix8* image = InlineImage(tag)) {
            // The image stands on the baseline: with y = 40 and a full height of 13 its top is at
            // 27.
            canvas.PlotSprite(*image, pen, y - image->m_fullHeight);
            pen += image->m_fullWidth;
            previous = -1;
        }
    });
}

// The same loop turned a quarter turn: the text starts at y and climbs towards smaller y, and x is
// the baseline, with the tops of the letters to its left.
void PixfontGeneric::DrawStringUpwardsInner(StringView text, int x, int y, Pix2D& canvas) const {
    const int left = x - m_baseline;
    int pen = y;
    const TransparentFontColour glyphRecord = PrecalculateTransparentFontColour(m_alpha, m_currentCol);
    const TransparentFontColour shadowRecord = PrecalculateTransparentFontColour(m_alpha, m_currentShadow);
    int previous = -1;
    auto character = [&](char16_t c) {
        const int code = SanitiseChar(SanitiseAndConvertWideChar(c));
        if (code == 0) return;
        if (!m_kerning.empty() && previous != -1) pen -= m_kerning[uint64_t(previous * 256 + code)];
        const int advance = m_advances[code];
        // The advance is taken off before plotting, unlike in DrawStringInner, because drawing
        // works from the upper end of the character's cell. From pen 100 an advance of 8 gives 92,
        // and the cell covers rows 92 to 99.
        pen -= advance;
        if (code == 32) {
            // The same carry of 1/256 pixels as AdvanceExtraSpace, but with the pen moving up.
            if (m_extraSpaceWidth >= 1) {
                const int s = m_extraSpaceWidth + m_extraSpacePos;
                m_extraSpacePos = s & 255;
                pen -= s >> 8;
            }
        } else if (m_alpha > 0 && uint64_t(code) < m_glyphs.size()) {
            const Array<uint8_t>& glyph = m_glyphs[uint64_t(code)];
            // On screen a turned glyph is as wide as it was high, hence the swap.
            const int sw = m_glyphHeights[code], sh = m_glyphWidths[code];
            const int gx = left + m_glyphOffsetsY[code], gy = pen - m_glyphOffsetsX[code];
            if (m_alpha >= 255) {
                // The shadow still falls to the right and down on the screen; it does not turn
                // with the text.
                if (m_currentShadow != -1)
                    PlotLetterUpwards(glyph, gx + 1, gy + 1, sw, sh, uint32_t(m_currentShadow), canvas);
                PlotLetterUpwards(glyph, gx, gy, sw, sh, uint32_t(m_currentCol), canvas);
            } else {
                if (m_currentShadow != -1) PlotLetterUpwardsTrans(glyph, gx + 1, gy + 1, sw, sh, shadowRecord, canvas);
                PlotLetterUpwardsTrans(glyph, gx, gy, sw, sh, glyphRecord, canvas);
            }
        }
        // The pen already stands at the top of the cell, so a line of length advance runs down to
        // where the previous character's began.
        if (m_strikeout != -1) canvas.VLine(left + int(m_baseline * 0.7), pen, advance, uint32_t(m_strikeout));
        if (m_underline != -1) canvas.VLine(left + m_baseline + 1, pen, advance, uint32_t(m_underline));
        previous = code;
    };
    // Upwards text has no inline images: their tags are taken as any other.
    ScanDrawnText(text, character, [](StringView tag) { UpdateState(tag); });
}

// Draws like DrawStringInner, but looks up a colour and a shift for each drawn item. The lists are
// indexed by characters and image tags in order, not by bytes. Since every item takes at least one
// byte, a list of text.size() entries is long enough for any text.
void PixfontGeneric::DrawStringInnerCustomOffsetsAndColours(StringView text, int x, int y,
                                                            const std::vector<int>& colours,
                                                            const std::vector<int>& offsetsX,
                                                            const std::vector<int>& offsetsY, Pix2D& canvas) const {
    const int top = y - m_baseline;
    const TransparentFontColour shadowRecord = PrecalculateTransparentFontColour(m_alpha, m_currentShadow);
    const TransparentFontColour glyphRecord = PrecalculateTransparentFontColour(m_alpha, m_currentCol);
    int previous = -1;
    int pen = x;
    size_t index = 0;
    auto character = [&](char16_t c) {
        const int code = SanitiseChar(SanitiseAndConvertWideChar(c));
        if (code == 0) return;
        // Taken after the test for code 0, so dropped characters use up no entry; spaces do use
        // one.
        const size_t i = index++;
        if (!m_kerning.empty() && previous != -1) pen += m_kerning[uint64_t(previous * 256 + code)];
        const int dx = At(offsetsX, i), dy = At(offsetsY, i);
        if (code == 32) {
            AdvanceExtraSpace(pen);
        } else if (m_alpha > 0) {
            // A colour from the list replaces the current one; past its end, or with an empty
            // list, the current colour applies.
            const int colour = i < colours.size() ? colours[i] : m_currentCol;
            // The shift moves the glyph and its shadow but not the pen, so spacing, strikeout and
            // underline stay where unshifted text would have them.
            const int gx = pen + m_glyphOffsetsX[code] + dx, gy = top + m_glyphOffsetsY[code] + dy;
            if (m_alpha >= 255) {
                if (m_currentShadow != -1)
                    PlotGlyph(code, gx + 1, gy + 1, uint32_t(m_currentShadow), nullptr, canvas, 0, 0, 0, kNoMask,
                              kNoMask);
                PlotGlyph(code, gx, gy, uint32_t(colour), nullptr, canvas, 0, 0, 0, kNoMask, kNoMask);
            } else {
                // Each listed colour needs its own blend record; characters past the end of the
                // list share the one built at the start.
                const TransparentFontColour own =
                    i < colours.size() ? PrecalculateTransparentFontColour(m_alpha, colour) : glyphRecord;
                if (m_currentShadow != -1)
                    PlotGlyph(code, gx + 1, gy + 1, 0, &shadowRecord, canvas, 0, 0, 0, kNoMask, kNoMask);
                PlotGlyph(code, gx, gy, 0, &own, canvas, 0, 0, 0, kNoMask, kNoMask);
            }
        }
        EndGlyph(code, top, pen, canvas);
        previous = code;
    };
    ScanDrawnText(text, character, [&](StringView tag) {
        // An image tag uses up an entry even if no image is found for it.
        const size_t i = index++;
        if (const graphics::Pix8* image = InlineImage(tag)) {
            canvas.PlotSprite(*image, pen + At(offsetsX, i), y - image->m_fullHeight + At(offsetsY, i));
            pen += image->m_fullWidth;
            previous = -1;
        }
    });
}

// ---- Plain, aligned and translucent ----

void PixfontGeneric::DrawString(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas) const {
    // Returning before ResetState means that an empty text leaves the drawing state untouched.
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    DrawStringInner(text, x, y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

void PixfontGeneric::DrawStringTrans(StringView text, int x, int y, int colour, int shadow, int alpha,
                                     Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // Set after ResetState, so that this value stands whatever the reset does to the alpha, and
    // before DrawStringInner, which builds its records from it.
    m_alpha = alpha;
    DrawStringInner(text, x, y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

void PixfontGeneric::RightString(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // x is the right edge: a text 60 wide with x = 200 starts at 140.
    DrawStringInner(text, x - StringWid(text), y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

void PixfontGeneric::RightStringTrans(StringView text, int x, int y, int colour, int shadow, int alpha,
                                      Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    m_alpha = alpha;
    DrawStringInner(text, x - StringWid(text), y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

void PixfontGeneric::CentreString(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // The halved width is rounded down, so a text 61 wide centred on 100 starts at 70.
    DrawStringInner(text, x - StringWid(text) / 2, y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

void PixfontGeneric::CentreStringTrans(StringView text, int x, int y, int colour, int shadow, int alpha,
                                       Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    m_alpha = alpha;
    DrawStringInner(text, x - StringWid(text) / 2, y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

void PixfontGeneric::CentreStringScanline(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas,
                                          int originX, int originY, int maskHeight, const Array<int32_t>& maskStarts,
                                          const Array<int32_t>& maskLengths) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // The mask applies to solid glyphs; inline images, strikeout and underline are drawn without
    // it.
    DrawStringInner(text, x - StringWid(text) / 2, y, canvas, originX, originY, maskHeight, maskStarts, maskLengths);
}

void PixfontGeneric::JustifyString(StringView text, int x, int y, int colour, int shadow, int width,
                                   Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // Works out the extra width per space that makes the text fill width; DrawStringInner then
    // spends it through AdvanceExtraSpace, so it has to be set first.
    CalculateSpaceWidth(text, width);
    DrawStringInner(text, x, y, canvas, 0, 0, 0, kNoMask, kNoMask);
}

// ---- Rotated ----

void PixfontGeneric::DrawStringUpwards(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    DrawStringUpwardsInner(text, x, y, canvas);
}

void PixfontGeneric::RightStringUpwards(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // Here the text ends at y: a text 60 wide with y = 50 starts at 110 and climbs to 50.
    DrawStringUpwardsInner(text, x, y + StringWid(text), canvas);
}

void PixfontGeneric::CentreStringUpwards(StringView text, int x, int y, int colour, int shadow, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // Half the width is added, not subtracted, because the text runs towards smaller y.
    DrawStringUpwardsInner(text, x, y + StringWid(text) / 2, canvas);
}

// ---- Boxes ----

int PixfontGeneric::DrawStringMultiline(StringView text, int x, int y, int width, int height, int colour, int shadow,
                                        int alpha, int horizontalAlignment, int verticalAlignment, int lineHeight,
                                        Pix2D& canvas) const {
    // Splits the text into lines, places the first baseline by the vertical alignment, then draws
    // each line by the horizontal one. The result is the number of lines, 0 for an empty text.
    if (text.size() == 0) return 0;
    ResetState(colour, shadow);
    m_alpha = alpha;
    if (lineHeight == 0) lineHeight = m_baseline;
    std::vector<int> widths{width};
    // Drops the wrapping width when the box has no room for a second line by either measure. With
    // ascent 10, descent 4 and line height 12, a height of 20 fails both (26 and 24), while a
    // height of 25 passes the second and keeps the width.
    if (m_maxAscent + lineHeight + m_maxDescent > height && 2 * lineHeight > height) widths.clear();
    const int n = SplitString(text, widths, m_lines);
    // For a single line this gives the same place as spreading, except that a line too tall for
    // the box is centred over it instead of starting at its top.
    if (verticalAlignment == 3 && n == 1) verticalAlignment = 1;
    // The height left once the lines are stacked: 100 high with three lines of 12, ascent 10 and
    // descent 4 leaves 100 - 24 - 14 = 62. It is negative when the text is taller than the box,
    // and centring then lets it overflow at both ends.
    const int free = height + (1 - n) * lineHeight - m_maxAscent - m_maxDescent;
    switch (verticalAlignment) {
        case 0:
            y += m_maxAscent;
            break;
        case 1:
            y += m_maxAscent + free / 2;
            break;
        case 2:
            // Puts the last line's descent on the bottom edge: in the same example the baselines
            // are 72, 84 and 96, and 96 + 4 = 100.
            y += height + (1 - n) * lineHeight - m_maxDescent;
            break;
        default: {
            // Shares the free height among the gaps above, between and below the lines, which are
            // n + 1: 62 / 4 = 15, so the baselines are 25, 52 and 79. Never less than 0, so that
            // lines are not squeezed together in a box that is too small.
            const int gap = std::max(0, free / (n + 1));
            lineHeight += gap;
            y += m_maxAscent + gap;
            break;
        }
    }
    // The state is not reset between lines, so a tag whose effect is still open at the end of one
    // line carries on into the next.
    for (int i = 0; i < n; ++i) {
        const std::string& line = m_lines[uint64_t(i)];
        switch (horizontalAlignment) {
            case 0:
                DrawStringInner(line, x, y, canvas, 0, 0, 0, kNoMask, kNoMask);
                break;
            case 1:
                DrawStringInner(line, x + (width - StringWid(line)) / 2, y, canvas, 0, 0, 0, kNoMask, kNoMask);
                break;
            case 2:
                DrawStringInner(line, x + width - StringWid(line), y, canvas, 0, 0, 0, kNoMask, kNoMask);
                break;
            default:
                // The last line of justified text keeps its natural spacing, as a short line
                // stretched to the full width would look torn apart.
                if (i == n - 1) {
                    DrawStringInner(line, x, y, canvas, 0, 0, 0, kNoMask, kNoMask);
                } else {
                    CalculateSpaceWidth(line, width);
                    DrawStringInner(line, x, y, canvas, 0, 0, 0, kNoMask, kNoMask);
                    // Cleared so that the last line, and text drawn later, does not inherit this
                    // line's spacing.
                    m_extraSpaceWidth = 0;
                }
                break;
        }
        y += lineHeight;
    }
    return n;
}

int PixfontGeneric::DrawStringMultiline(StringView text, int x, int y, int width, int height, int colour, int shadow,
                                        int horizontalAlignment, int verticalAlignment, int lineHeight,
                                        Pix2D& canvas) const {
    // An alpha of 255 selects the solid plotting path.
    return DrawStringMultiline(text, x, y, width, height, colour, shadow, 255, horizontalAlignment, verticalAlignment,
                               lineHeight, canvas);
}

// ---- Per-character colours and offsets ----

std::vector<int> PixfontGeneric::ColourPatternToPerCharacterArray(const std::vector<int>& pattern, size_t count) {
    std::vector<int> colours;
    // An empty pattern gives an empty list, which leaves every character in the current colour.
    if (pattern.empty()) return colours;
    colours.resize(count);
    const float n = float(pattern.size());
    for (size_t i = 0; i < count; ++i) {
        // Stretches the pattern evenly over count entries: 3 colours over 8 entries pick 0, 0, 0,
        // 1, 1, 1, 2, 2. The clamp on the next line guards against float rounding that reaches the
        // pattern's size.
        size_t k = size_t(float(i) * n / float(count));
        colours[i] = pattern[std::min(k, pattern.size() - 1)];
    }
    return colours;
}

void PixfontGeneric::DrawStringColourPattern(StringView text, int x, int y, int colour, int shadow,
                                             const std::vector<int>& pattern, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // The list is sized by the text's bytes, markup included, so the pattern is spread over that
    // length.
    DrawStringInnerCustomOffsetsAndColours(text, x, y, ColourPatternToPerCharacterArray(pattern, text.size()), m_empty,
                                           m_empty, canvas);
}

void PixfontGeneric::CentreStringColourPattern(StringView text, int x, int y, int colour, int shadow,
                                               const std::vector<int>& pattern, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    DrawStringInnerCustomOffsetsAndColours(text, x - StringWid(text) / 2, y,
                                           ColourPatternToPerCharacterArray(pattern, text.size()), m_empty, m_empty,
                                           canvas);
}

void PixfontGeneric::CentreStringWave(StringView text, int x, int y, int colour, int shadow, int time,
                                      const std::vector<int>& pattern, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    std::vector<int> offsetsY(text.size());
    // A vertical sine wave, half a radian further on per character and moving with time. The cast
    // cuts towards zero: at time 0 character 3 gets sin(1.5) * 5 = 4.98, so 4 pixels down.
    for (size_t i = 0; i < offsetsY.size(); ++i) offsetsY[i] = int(std::sin(double(i) * 0.5 + time * 0.2) * 5.0);
    DrawStringInnerCustomOffsetsAndColours(text, x - StringWid(text) / 2, y,
                                           ColourPatternToPerCharacterArray(pattern, text.size()), m_empty, offsetsY,
                                           canvas);
}

void PixfontGeneric::CentreStringWave2(StringView text, int x, int y, int colour, int shadow, int time,
                                       const std::vector<int>& pattern, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    std::vector<int> offsetsX(text.size()), offsetsY(text.size());
    for (size_t i = 0; i < offsetsX.size(); ++i) {
        // The two directions step by different amounts per character, so they drift out of phase
        // along the text: at time 0 character 4 moves 3 right and 4 down.
        offsetsX[i] = int(std::sin(double(i) * 0.2 + time * 0.2) * 5.0);
        offsetsY[i] = int(std::sin(double(i) * 0.3333333333333333 + time * 0.2) * 5.0);
    }
    DrawStringInnerCustomOffsetsAndColours(text, x - StringWid(text) / 2, y,
                                           ColourPatternToPerCharacterArray(pattern, text.size()), offsetsX, offsetsY,
                                           canvas);
}

void PixfontGeneric::CentreStringWave3(StringView text, int x, int y, int colour, int shadow, int phase, int time,
                                       const std::vector<int>& pattern, Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // The wave dies away with time: the height is 7 at 0, 4 at 24 and nothing from 56 on. Without
    // the floor it would grow again, upside down. Only the height depends on time; phase, in
    // radians, sets where the wave starts.
    const double amplitude = std::max(0.0, 7.0 - time * 0.125);
    std::vector<int> offsetsY(text.size());
    for (size_t i = 0; i < offsetsY.size(); ++i)
        offsetsY[i] = int(std::sin(double(i) * 0.6666666666666666 + phase) * amplitude);
    DrawStringInnerCustomOffsetsAndColours(text, x - StringWid(text) / 2, y,
                                           ColourPatternToPerCharacterArray(pattern, text.size()), m_empty, offsetsY,
                                           canvas);
}

void PixfontGeneric::DrawstringAntiMacro(StringView text, int x, int y, int colour, int shadow, int seed,
                                         Pix2D& canvas) const {
    if (text.size() == 0) return;
    ResetState(colour, shadow);
    // The alpha and the offsets all come from this seed, so the same text and seed look the same
    // on every redraw. The number and order of the Rand calls are part of that result.
    m_rand.SetSeed(seed);
    // Gives 192 to 223, as the random low five bits do not overlap 192; low bits of 5 give 197.
    // That is below 255, so the glyphs are blended.
    m_alpha = (m_rand.Rand() & 31) | 192;
    std::vector<int> offsetsX(text.size());
    int k = 0;
    for (size_t i = 0; i < offsetsX.size(); ++i) {
        // The shift accumulates: after about one entry in four everything further along moves one
        // more pixel right. The first entry is 0, so the text still starts at x.
        offsetsX[i] = k;
        if ((m_rand.Rand() & 3) == 0) ++k;
    }
    DrawStringInnerCustomOffsetsAndColours(text, x, y, m_empty, offsetsX, m_empty, canvas);
}

// ---- Text-run slices ----

std::pair<int, int> PixfontGeneric::DrawTextRunSlice(const ::tvk::graphics::TextRunSlice& slice, int x, int y,
                                                     int colour, int shadow, Pix2D& canvas, int maxY) const {
    // The characters of a slice already carry their positions, so there is no pen, kerning or
    // markup here: each glyph goes to x and y plus its own c.x and c.y.
    if (slice.IsEmpty()) return slice.GetLastCursorPosition();
    ResetState(colour, shadow);
    const int top = y - m_baseline;
    for (const ::tvk::graphics::TextRunCharacter& c : slice) {
        // Stops at the first character below maxY and returns its position, in the slice's own
        // coordinates; -1 means no limit.
        if (maxY != -1 && c.y > maxY) return {c.x, c.y};
        // Tested before hiding, so a line feed is not shown as an asterisk; a tab in hidden text
        // is.
        if (c.code == 10) continue;
        int code = c.code;
        if (slice.ShouldHide(c))
            code = '*';
        else if (code == 9)
            continue;
        const int g = SanitiseAndConvertWideChar(char16_t(code));
        const int gx = x + c.x + m_glyphOffsetsX[g], gy = top + c.y + m_glyphOffsetsY[g];
        if (m_currentShadow != -1)
            PlotGlyph(g, gx + 1, gy + 1, uint32_t(m_currentShadow), nullptr, canvas, 0, 0, 0, kNoMask, kNoMask);
        // No record is passed, so slices are drawn solid whatever m_alpha holds.
        PlotGlyph(g, gx, gy, uint32_t(m_currentCol), nullptr, canvas, 0, 0, 0, kNoMask, kNoMask);
    }
    return slice.GetLastCursorPosition();
}

}  // namespace tvk::quellmark::jstring
