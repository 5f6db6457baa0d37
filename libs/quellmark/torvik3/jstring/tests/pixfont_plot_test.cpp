/*
 * Plots single glyph masks on small canvases and checks the ARGB pixels that result. A mask byte
 * other than 0 is ink, whatever its value, and a translucent plot takes its colour from a record
 * computed beforehand. Clipping, the upwards turn and per-row spans are each checked by a pixel
 * count or by chosen positions.
 */
#include <gtest/gtest.h>

#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::jstring {
namespace {

// The test and the canvas share one pixel array, so Count sees what the plot calls wrote through
// pix.
struct Canvas {
    Canvas(int w, int h) : pixels(uint64_t(w) * uint64_t(h)) { pix.SetPixels(pixels, w, h); }
    uint32_t At(int x, int y) const { return pix.GetPixel(x, y); }
    int Count() const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] != 0;
        return n;
    }
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D pix;
};

Array<uint8_t> Solid(int n) {
    return Array<uint8_t>(uint64_t(n), uint8_t(1));
}

TEST(GlyphPlot, TranslucentRecords) {
    const PixfontGeneric::TransparentFontColour r = PrecalculateTransparentFontColour(128, 0xFF0000);
    EXPECT_EQ(r.alpha, 128u);
    EXPECT_EQ(r.inverseAlpha, 127u);
    EXPECT_EQ(r.colourWithAlpha, 0x80FF0000u);
    // Red is scaled by alpha and rounded down: 255 * 128 / 256 = 127, or 0x7F.
    EXPECT_EQ(r.premultipliedColour, 0x7F0000u);
    EXPECT_EQ(PrecalculateTransparentFontColour(128, -1).alpha, 0u);
    EXPECT_EQ(PrecalculateTransparentFontColour(0, 0xFF0000).alpha, 0u);
    EXPECT_EQ(PrecalculateTransparentFontColour(255, 0xFF0000).alpha, 255u);

    Canvas c(4, 1);
    c.pix.SetPixel(1, 0, 0xFF0000FF);
    PixfontGeneric::PlotLetterTrans(Solid(2), 0, 0, 2, 1, r, c.pix);
    EXPECT_EQ(c.At(0, 0), 0x80FF0000u);  // over empty: unchanged, no blending
    EXPECT_EQ(c.At(1, 0), 0xFF7F007Du);
    PixfontGeneric::PlotLetterTrans(Solid(2), 2, 0, 2, 1, PrecalculateTransparentFontColour(128, -1), c.pix);
    EXPECT_EQ(c.At(2, 0), 0u);
    PixfontGeneric::PlotLetterTrans(Solid(2), 2, 0, 2, 1, PrecalculateTransparentFontColour(255, 0x00FF00), c.pix);
    EXPECT_EQ(c.At(3, 0), 0xFF00FF00u);
}

TEST(GlyphPlot, OpaqueGlyphsClip) {
    Canvas c(8, 4);
    Array<uint8_t> glyph = {1, 2, 3, 4, 5, 0, 0, 0, 0, 7};
    // At x -2 the first two columns are cut: row 0 leaves three pixels at x 0 to 2, and row 1
    // leaves its last one at x 2.
    PixfontGeneric::PlotLetter(glyph, -2, 0, 5, 2, 0x00FF00, c.pix);
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.At(0, 0), 0xFF00FF00u);
    EXPECT_EQ(c.At(2, 0), 0xFF00FF00u);
    EXPECT_EQ(c.At(2, 1), 0xFF00FF00u);
    Canvas d(8, 4);
    PixfontGeneric::PlotLetter(glyph, 0, 0, 0, 2, 1, d.pix);
    PixfontGeneric::PlotLetter(glyph, 0, 0, 5, 0, 1, d.pix);
    d.pix.SetClipping(0, 0, 4, 4);
    // Column 4 is already outside a clip that ends at 4, so nothing is drawn.
    PixfontGeneric::PlotLetter(glyph, 4, 0, 5, 2, 1, d.pix);
    EXPECT_EQ(d.Count(), 0);
}

TEST(GlyphPlot, UpwardsTurnsCounterClockwise) {
    Canvas c(16, 24);
    // 3 wide, 2 high: mask (2, 0) and (0, 1) only.
    Array<uint8_t> glyph = {0, 0, 1, 1, 0, 0};
    // Width and height are those after the turn, 2 by 3. Mask (column, row) lands at (row, 2 -
    // column), so (2, 0) goes to (0, 0) and (0, 1) to (1, 2), plus the origin (10, 20).
    PixfontGeneric::PlotLetterUpwards(glyph, 10, 20, 2, 3, 0xFF, c.pix);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.At(10, 20), 0xFF0000FFu);
    EXPECT_EQ(c.At(11, 22), 0xFF0000FFu);
    PixfontGeneric::PlotLetterUpwardsTrans(Solid(6), 0, 0, 2, 3, PrecalculateTransparentFontColour(128, 0xFF0000),
                                           c.pix);
    EXPECT_EQ(c.At(1, 2), 0x80FF0000u);
    EXPECT_EQ(c.At(2, 0), 0u);
}

TEST(GlyphPlot, SpanMaskLimitsEachRow) {
    Canvas c(10, 4);
    const Array<int32_t> starts = {0, 2, 0};
    // A span may be longer than the glyph: the 10 for row 0 is cut to its 4 columns, which gives 4
    // + 1 + 0 = 5 pixels.
    const Array<int32_t> lengths = {10, 1, 0};
    PixfontGeneric::PlotLetterScanline(Solid(12), 1, 0, 4, 3, 0xFFFFFF, 3, 1, 3, starts, lengths, c.pix);
    // Row 0: all four columns; row 1: only mask column 2; row 2: nothing.
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.At(4, 1), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(5, 2), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(4, 2), 0u);
}

}  // namespace
}  // namespace tvk::quellmark::jstring
