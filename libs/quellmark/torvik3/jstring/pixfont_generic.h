#pragma once
// A classic bitmap font: 256 glyph masks (one per code page 1252 code; a
// non-zero byte is ink, coloured when drawn) with per-glyph advances, boxes
// and offsets from the top of the character cell, and an optional kerning
// table (entry a * 256 + b is added to the pen when code b follows code a).
//
// Text is UTF-8 with inline markup between "<" and ">": "col=", "/col",
// "str", "str=", "/str", "u", "u=", "/u", "shad", "shad=", "/shad", "br",
// "lt", "gt" and "img=" (an inline image from the installed list). The
// drawing state the tags change is static and shared by every font:
// measuring, splitting and drawing happen on one thread (the logic thread).
//
// Metrics files come in two forms: form A, exactly 257 bytes (advances and
// the baseline, no kerning), and form B (advances, per-glyph row counts and
// first rows, delta-coded left and right gaps per row, from which the
// kerning table is built).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/fonts/text_run.h"
#include "math/random/random.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "quellmark/torvik3/jstring/grid_rect.h"
#include "tvl/containers/array.h"
#include "tvl/containers/shared_array.h"
#include "tvl/memory/shared_ptr.h"
#include "tvl/string/string_view.h"

namespace tvk::quellmark::jstring {

class PixfontGeneric {
public:
    // The translucent colour of one draw call, computed once.
    struct TransparentFontColour {
        uint32_t alpha = 0;  // 1..255; 0 plots nothing
        uint32_t inverseAlpha = 0;
        uint32_t colourWithAlpha = 0;
        uint32_t premultipliedColour = 0;
    };

    using Glyphs = SharedArray<Array<uint8_t>>;

    // Takes the metrics bytes, the four per-glyph arrays and the glyph masks;
    // the palette of the sprite group is not kept. Arrays shorter than 256
    // are padded (codes without an image plot nothing). Metrics that do not
    // decode (see IsValidMetrics) leave the font without advances.
    PixfontGeneric(Array<uint8_t>&& metrics, Array<int32_t>&& offsetsX, Array<int32_t>&& offsetsY,
                   Array<int32_t>&& widths, Array<int32_t>&& heights, const SharedArray<uint32_t>& palette,
                   Glyphs&& glyphs);

    // Form A is exactly 257 bytes; form B must hold its 768 header bytes and
    // both gap tables.
    static bool IsValidMetrics(const uint8_t* metrics, size_t size);
    bool UnpackMetrics(const Array<uint8_t>& metrics);
    static int8_t KernPair(const Array<Array<int8_t>>& leftGaps, const Array<Array<int8_t>>& rightGaps,
                           const uint8_t* firstRows, const uint8_t* advances, const uint8_t* rowCounts, int a, int b);
    // Every pair's kerning into the 65,536-entry table (spaces left at 0).
    static void FillKerning(int8_t* kerning, const Array<Array<int8_t>>& leftGaps,
                            const Array<Array<int8_t>>& rightGaps, const uint8_t* firstRows, const uint8_t* advances,
                            const uint8_t* rowCounts);

    int CharWid(char16_t c) const;
    int CharHei(char16_t c) const;
    int CharBearingX(char16_t c) const;
    int CharBearingY(char16_t c) const;

    // ---- Glyph plotting ----
    void PlotLetter(int code, int x, int y, uint32_t colour, graphics::Pix2D& canvas) const;
    static void PlotLetter(const Array<uint8_t>& glyph, int x, int y, int width, int height, uint32_t colour,
                           graphics::Pix2D& canvas);
    static void PlotLetterTrans(const Array<uint8_t>& glyph, int x, int y, int width, int height,
                                const TransparentFontColour& record, graphics::Pix2D& canvas);
    // Turned a quarter turn counter-clockwise: the glyph covers screenWidth
    // (its height) columns and screenHeight (its width) rows.
    static void PlotLetterUpwards(const Array<uint8_t>& glyph, int x, int y, int screenWidth, int screenHeight,
                                  uint32_t colour, graphics::Pix2D& canvas);
    static void PlotLetterUpwardsTrans(const Array<uint8_t>& glyph, int x, int y, int screenWidth, int screenHeight,
                                       const TransparentFontColour& record, graphics::Pix2D& canvas);
    // Limited to a per-row span mask offset by (originX, originY); the clip
    // rectangle is not consulted.
    static void PlotLetterScanline(const Array<uint8_t>& glyph, int x, int y, int width, int height, uint32_t colour,
                                   int originX, int originY, int maskHeight, const Array<int32_t>& maskStarts,
                                   const Array<int32_t>& maskLengths, graphics::Pix2D& canvas);

    // ---- Markup, measuring, splitting ----
    static void ResetState(int colour, int shadow);
    static void UpdateState(StringView tag);
    static bool SupportedTag(StringView tag);
    static std::string Escape(const char* text, size_t length);
    static std::string Escape(StringView text) { return Escape(text.data(), text.size()); }
    int StringWid(StringView text) const;
    int SplitString(StringView text, const std::vector<int>& widths, Array<std::string>& lines) const;
    int PredictLinesMultiline(StringView text, int width) const;
    int PredictWidthMultiline(StringView text, int width) const;
    void CalculateSpaceWidth(StringView text, int targetWidth) const;
    dash3d::GridRect GetCentreStringSubStringRect(int start, int length, StringView text, int x, int y) const;

    // ---- Drawing ----
    void DrawString(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas) const;
    void DrawStringTrans(StringView text, int x, int y, int colour, int shadow, int alpha,
                         graphics::Pix2D& canvas) const;
    void RightString(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas) const;
    void RightStringTrans(StringView text, int x, int y, int colour, int shadow, int alpha,
                          graphics::Pix2D& canvas) const;
    void CentreString(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas) const;
    void CentreStringTrans(StringView text, int x, int y, int colour, int shadow, int alpha,
                           graphics::Pix2D& canvas) const;
    void CentreStringScanline(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas,
                              int originX, int originY, int maskHeight, const Array<int32_t>& maskStarts,
                              const Array<int32_t>& maskLengths) const;
    void JustifyString(StringView text, int x, int y, int colour, int shadow, int width, graphics::Pix2D& canvas) const;
    void DrawStringUpwards(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas) const;
    void RightStringUpwards(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas) const;
    void CentreStringUpwards(StringView text, int x, int y, int colour, int shadow, graphics::Pix2D& canvas) const;
    int DrawStringMultiline(StringView text, int x, int y, int width, int height, int colour, int shadow, int alpha,
                            int horizontalAlignment, int verticalAlignment, int lineHeight,
                            graphics::Pix2D& canvas) const;
    int DrawStringMultiline(StringView text, int x, int y, int width, int height, int colour, int shadow,
                            int horizontalAlignment, int verticalAlignment, int lineHeight,
                            graphics::Pix2D& canvas) const;
    void DrawStringColourPattern(StringView text, int x, int y, int colour, int shadow, const std::vector<int>& pattern,
                                 graphics::Pix2D& canvas) const;
    void CentreStringColourPattern(StringView text, int x, int y, int colour, int shadow,
                                   const std::vector<int>& pattern, graphics::Pix2D& canvas) const;
    void CentreStringWave(StringView text, int x, int y, int colour, int shadow, int time,
                          const std::vector<int>& pattern, graphics::Pix2D& canvas) const;
    void CentreStringWave2(StringView text, int x, int y, int colour, int shadow, int time,
                           const std::vector<int>& pattern, graphics::Pix2D& canvas) const;
    void CentreStringWave3(StringView text, int x, int y, int colour, int shadow, int phase, int time,
                           const std::vector<int>& pattern, graphics::Pix2D& canvas) const;
    void DrawstringAntiMacro(StringView text, int x, int y, int colour, int shadow, int seed,
                             graphics::Pix2D& canvas) const;
    std::pair<int, int> DrawTextRunSlice(const ::tvk::graphics::TextRunSlice& slice, int x, int y, int colour,
                                         int shadow, graphics::Pix2D& canvas, int maxY) const;

    static std::vector<int> ColourPatternToPerCharacterArray(const std::vector<int>& pattern, size_t count);

    // ---- Metrics ----
    int32_t m_baseline = 0;
    int32_t m_maxAscent = 0;
    int32_t m_maxDescent = 0;
    int32_t m_upperCaseAscent = 0;
    int32_t m_lowerCaseAscent = 0;
    Glyphs m_glyphs;
    int32_t m_advances[256] = {};
    Array<int32_t> m_glyphWidths;
    Array<int32_t> m_glyphHeights;
    Array<int32_t> m_glyphOffsetsX;
    Array<int32_t> m_glyphOffsetsY;
    Array<int8_t> m_kerning;

    // ---- Drawing state, shared by every font ----
    static int32_t m_currentCol;
    static int32_t m_defaultCol;
    static int32_t m_currentShadow;
    static int32_t m_defaultShadow;
    static int32_t m_strikeout;
    static int32_t m_underline;
    static int32_t m_alpha;
    static int32_t m_extraSpaceWidth;
    static int32_t m_extraSpacePos;
    static shared_ptr<Array<graphics::Pix8>> m_inlineImages;
    static Array<std::string> m_lines;
    static const std::vector<int> m_empty;
    static math::Random m_rand;

private:
    // The inline image an "img=" tag names, or null (logged) when invalid.
    static const graphics::Pix8* InlineImage(StringView tag);
    void DrawStringInner(StringView text, int x, int y, graphics::Pix2D& canvas, int originX, int originY,
                         int maskHeight, const Array<int32_t>& maskStarts, const Array<int32_t>& maskLengths) const;
    void DrawStringUpwardsInner(StringView text, int x, int y, graphics::Pix2D& canvas) const;
    void DrawStringInnerCustomOffsetsAndColours(StringView text, int x, int y, const std::vector<int>& colours,
                                                const std::vector<int>& offsetsX, const std::vector<int>& offsetsY,
                                                graphics::Pix2D& canvas) const;
    // A space widens the pen by the extra spacing, its fraction carried over.
    void AdvanceExtraSpace(int& pen) const;
    // After a glyph: strikeout and underline across its advance, then the pen moves on.
    void EndGlyph(int code, int top, int& pen, graphics::Pix2D& canvas) const;
    void PlotGlyph(int code, int x, int y, uint32_t colour, const TransparentFontColour* record,
                   graphics::Pix2D& canvas, int originX, int originY, int maskHeight, const Array<int32_t>& maskStarts,
                   const Array<int32_t>& maskLengths) const;
    void ComputeDerivedMetrics();
};

// Alpha 1..255 and a colour other than -1 fill the record; otherwise alpha 0.
PixfontGeneric::TransparentFontColour PrecalculateTransparentFontColour(int alpha, int colour);

}  // namespace tvk::quellmark::jstring
