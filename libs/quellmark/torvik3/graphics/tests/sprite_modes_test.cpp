/*
 * Draws tiny sprites into small in-memory canvases, one plot method or more per case, and compares
 * single pixels, whole copies or counts of changed pixels with values worked out by hand or by the
 * blend helpers. Each case builds its own canvases, so no drawing state passes from one to the
 * next. The sprites carry mostly distinct pixels, which lets a comparison tell where a destination
 * pixel came from. The closing case puts many modes on one canvas and compares it with a stored
 * golden image.
 */
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "canvas_fixture.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/graphics/canvas/blend_rows.h"

namespace tvk::quellmark::graphics {
namespace {

using test::MakeSprite;
using test::TestCanvas;

// A w x h sprite whose pixel (x, y) is opaque with red x * 16, green y * 16.
Pix32 Gradient(int w, int h) {
    // Pixels go in row by row. Both sides must stay at 16 or less: x = 16 would make red 0x100,
    // which is lost in the alpha bits, and y = 16 would carry green into red.
    std::vector<uint32_t> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x40);
    return MakeSprite(w, h, v);
}

TEST(SpriteModes, QuickPlotCopiesZeroesAndPlotSpriteSkipsThem) {
    // A source pixel of 0 tells the two plots apart: the quick one overwrites white with it, the
    // plain one leaves the white standing.
    const Pix32 s = MakeSprite(2, 1, {0, 0xFF112233});
    TestCanvas quick(2, 1, 0xFFFFFFFF), plain(2, 1, 0xFFFFFFFF);
    quick.pix.QuickPlotSprite(s, 0, 0);
    plain.pix.PlotSprite(s, 0, 0);
    EXPECT_EQ(quick.At(0, 0), 0u);
    EXPECT_EQ(plain.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(plain.At(1, 0), 0xFF112233u);
}

TEST(SpriteModes, TrimmedSpritesLandAtTheirOffsets) {
    Pix32 s = Gradient(10, 10);
    // The 10 x 10 stored pixels sit at (3, 4) of a 16 x 16 full box, so a plot at (0, 0) covers
    // columns 3 to 12 and rows 4 to 13.
    s.m_offsetX = 3;
    s.m_offsetY = 4;
    s.m_fullWidth = 16;
    s.m_fullHeight = 16;
    TestCanvas c(20, 20);
    c.pix.PlotSprite(s, 0, 0);
    EXPECT_EQ(c.At(2, 4), 0u);
    EXPECT_EQ(c.At(3, 3), 0u);
    EXPECT_EQ(c.At(3, 4), s.GetPixel(0, 0));
    EXPECT_EQ(c.At(12, 13), s.GetPixel(9, 9));
    // Clipped on the left: the source start moves with it.
    TestCanvas k(20, 20);
    // The clip starts at column 5 and the pixels at column 3, so 5 - 3 = 2 source columns are
    // skipped and column 5 shows source column 2.
    k.pix.SetClipping(5, 0, 20, 20);
    k.pix.PlotSprite(s, 0, 0);
    EXPECT_EQ(k.At(5, 4), s.GetPixel(2, 0));
    EXPECT_EQ(k.At(4, 4), 0u);
}

TEST(SpriteModes, PaletteSpritesSkipIndexZero) {
    Pix8 s(2, 2, 3);
    s.m_palette[1] = 0xFFFF0000;
    s.m_palette[2] = 0xFF00FF00;
    s.m_pixels = Array<uint8_t>{0, 1, 2, 1};
    // The background differs from every palette entry set above, so a written index 0 would show.
    TestCanvas c(2, 2, 0xFF000001);
    c.pix.PlotSprite(s, 0, 0);
    EXPECT_EQ(c.Copy(), (std::vector<uint32_t>{0xFF000001, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000}));
}

TEST(SpriteModes, AddPlotSaturatesAndBlendsBelowFullAlpha) {
    const Pix32 s = MakeSprite(1, 1, {0xFF808080});
    TestCanvas c(1, 1, 0xFF808080);
    c.pix.AddPlotSprite(s, 0, 0, 255);
    // Each colour channel stops at 0xFF for 0x80 + 0x80 and carries nothing into its neighbour;
    // alpha ends at 0xFE.
    EXPECT_EQ(c.At(0, 0), 0xFEFFFFFFu);
    TestCanvas empty(1, 1);
    empty.pix.AddPlotSprite(s, 0, 0, 128);  // blended even over an empty pixel
    EXPECT_EQ(empty.At(0, 0), BlendPixel(ComputeCompositeRGB(0xFF808080, 128), 128, 127, 0));
    // Alpha 0 and negative alpha draw nothing, so the pixel keeps the result of the plot before.
    empty.pix.AddPlotSprite(s, 0, 0, 0);
    empty.pix.AddPlotSprite(s, 0, 0, -4);
    EXPECT_EQ(empty.At(0, 0), BlendPixel(ComputeCompositeRGB(0xFF808080, 128), 128, 127, 0));
}

TEST(SpriteModes, LitRecolourAndTrans) {
    const Pix32 s = MakeSprite(2, 1, {0xFFFFFFFF, 0xFF102030});
    TestCanvas lit(2, 1);
    lit.pix.LitPlotSprite(s, 0, 0, 0, 0xFFFFFF);
    EXPECT_EQ(lit.At(0, 0), 0xFFFEFEFEu);  // the colour scaled by 255/256
    TestCanvas full(2, 1), plain(2, 1);
    // A level of 300 shows none of the green light: the result equals a plain plot.
    full.pix.LitPlotSprite(s, 0, 0, 300, 0x00FF00);
    plain.pix.PlotSprite(s, 0, 0);
    EXPECT_EQ(full.Copy(), plain.Copy());

    TestCanvas rec(2, 1);
    // Only the grey pixel, with equal channels, takes the new colour: (0xFF * 0xFF) >> 8 = 0xFE.
    // The second has unequal channels and is copied as it is.
    rec.pix.RecolourPlotSprite(s, 0, 0, 0xFF0000);
    EXPECT_EQ(rec.At(0, 0), 0xFFFE0000u);
    EXPECT_EQ(rec.At(1, 0), 0xFF102030u);

    TestCanvas trans(2, 1, 0xFF000000);
    // One opaque and one empty destination pixel cover both branches. Over black, white gives
    // (0xFF * 128) >> 8 = 0x7F; over the empty pixel the source colour is stored unblended with
    // 128 as its alpha.
    trans.pix.SetPixel(1, 0, 0);
    trans.pix.TransPlotSprite(s, 0, 0, 128);
    EXPECT_EQ(trans.At(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(trans.At(1, 0), 0x80102030u);
}

// The translucent plot draws all its clipped rows in one pass: wherever the
// sprite lies (inside, over each edge, outside, under a clip rectangle) each
// pixel follows the per-pixel rule, and nothing outside the sprite changes.
TEST(SpriteModes, TranslucentPlotFollowsThePixelRuleWhereverTheSpriteLies) {
    std::vector<uint32_t> values;
    // From i = 254 on the product passes 24 bits, but the carry falls into alpha bits that are
    // already set, so those pixels stay opaque. Every fifth pixel is 0 and must be skipped.
    for (int i = 0; i < 21 * 13; ++i) values.push_back(i % 5 == 0 ? 0 : 0xFF000000u | uint32_t(i) * 0x010305u);
    const Pix32 s = MakeSprite(21, 13, values);
    struct Case {
        int x, y;
        bool clip;
    };
    // In order: fully inside, over the left edge, over the top right corner, over the bottom right
    // corner, wholly left, wholly below, then cut by the clip rectangle at its top left and at its
    // bottom right.
    const Case cases[] = {{5, 5, false},   {-7, 3, false}, {30, -4, false}, {40, 22, false},
                          {-30, 0, false}, {0, 40, false}, {3, 2, true},    {20, 15, true}};
    for (const Case& k : cases) {
        TestCanvas c(48, 32);
        // The steps 11 and 13 share no factor with the sprite's 5, so empty and translucent
        // destinations meet both drawn and skipped source pixels.
        for (uint64_t i = 0; i < c.pixels.size(); ++i)  // opaque mostly, some empty and translucent
            c.pixels[i] = i % 11 == 0 ? 0 : i % 13 == 0 ? 0x40506070u : 0xFF000000u | uint32_t(i * 0x0A0B0Cu);
        int left = 0, top = 0, right = 48, bottom = 32;
        if (k.clip) {
            left = 6, top = 4, right = 30, bottom = 20;
            c.pix.SetClipping(left, top, right, bottom);
        }
        // The plot changes the canvas in place, so the expected values must start from a copy
        // taken before it.
        const std::vector<uint32_t> before = c.Copy();
        c.pix.TransPlotSprite(s, k.x, k.y, 100);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                uint32_t expected = before[size_t(y * 48 + x)];
                const int sx = x - k.x, sy = y - k.y;
                const bool inside =
                    sx >= 0 && sx < 21 && sy >= 0 && sy < 13 && x >= left && x < right && y >= top && y < bottom;
                // TransPixel updates the expected value in place. Pixels off the sprite, outside
                // the clip or with source 0 keep their old value.
                if (inside && values[size_t(sy * 21 + sx)] != 0)
                    TransPixel(expected, values[size_t(sy * 21 + sx)], 100);
                ASSERT_EQ(c.At(x, y), expected) << k.x << "," << k.y << " clip " << k.clip << " at " << x << "," << y;
            }
    }
}

TEST(SpriteModes, ScaledPlots) {
    const Pix32 s = Gradient(16, 16);
    TestCanvas up(32, 32);
    // Doubling repeats each source pixel in a 2 x 2 block; halving below takes every second pixel
    // and averages nothing.
    up.pix.ScalePlotSprite(s, 0, 0, 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(up.At(x, y), s.GetPixel(x / 2, y / 2));
    TestCanvas down(8, 8);
    down.pix.ScalePlotSprite(s, 0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(down.At(x, y), s.GetPixel(x * 2, y * 2));

    Pix32 trimmed = Gradient(10, 16);
    trimmed.m_offsetX = 3;
    trimmed.m_fullWidth = 16;
    TestCanvas t(40, 40);
    // The scale comes from the full width, 32 / 16 = 2, not from the 10 stored columns. The offset
    // scales too: 3 * 2 = 6, so the first stored column lands at 4 + 6.
    t.pix.ScalePlotSprite(trimmed, 4, 0, 32, 32);
    EXPECT_EQ(t.At(4 + 5, 0), 0u);
    EXPECT_EQ(t.At(4 + 6, 0), trimmed.GetPixel(0, 0));
    TestCanvas none(4, 4);
    // A zero target width and a zero alpha both leave the canvas untouched.
    none.pix.ScalePlotSprite(s, 0, 0, 0, 4);
    none.pix.TransScalePlotSprite(s, 0, 0, 4, 4, 0);
    EXPECT_EQ(none.CountNot(), 0);
}

TEST(SpriteModes, PartialArgbPlotFlipsAndScalesAlpha) {
    const Pix32 s = MakeSprite(3, 1, {0xFF0000FF, 0xFF00FF00, 0x01FF0000});
    TestCanvas mirrored(3, 1);
    // The flip works within the 2 x 1 part, not the whole sprite: blue and green swap, and column
    // 2 is never written.
    mirrored.pix.XPlotSpriteARGB(s, 0, 0, 0, 0, 2, 1, 255, SPRITE_FLIP_HORIZONTAL);
    EXPECT_EQ(mirrored.At(0, 0), 0xFF00FF00u);
    EXPECT_EQ(mirrored.At(1, 0), 0xFF0000FFu);
    EXPECT_EQ(mirrored.At(2, 0), 0u);
    TestCanvas half(3, 1, 0xFF000000);
    half.pix.XPlotSpriteARGB(s, 0, 0, 0, 0, -1, -1, 128, SPRITE_FLIP_NONE);
    EXPECT_EQ(half.At(2, 0), 0xFF000000u);  // (1 * 128) >> 8 = 0: skipped
    // (0xFF * 128) >> 8 = 127 is the source weight, which leaves 255 - 127 = 128 for the
    // destination.
    EXPECT_EQ(half.At(0, 0), BlendPixel(ComputeCompositeRGB(0xFF0000FF, 127), 127, 128, 0xFF000000));
}

TEST(SpriteModes, PixelExactRotationAtAngleZeroCopiesTheSprite) {
    const Pix32 s = MakeSprite(3, 2, {0xFF000000, 0, 0x80FFFFFF, 0xFF123456, 0xFF654321, 0xFFABCDEF});
    TestCanvas c(8, 6, 0xFF202020);
    // The position is in sixteenths of a pixel, and 4096 is a scale of one.
    c.pix.PixelPerfectRotateScalePlotSprite(s, 0, 0, 2 * 16, 3 * 16, 0, 4096);
    EXPECT_EQ(c.At(2, 3), 0xFF000000u);  // opaque black is copied like any opaque pixel
    EXPECT_EQ(c.At(3, 3), 0xFF202020u);  // alpha 0 skipped
    EXPECT_EQ(c.At(4, 3), BlendPixel(ComputeCompositeRGB(0x80FFFFFF, 0x80), 0x80, 0x7F, 0xFF202020));
    EXPECT_EQ(c.At(4, 4), 0xFFABCDEFu);
    // Six source pixels less the one with alpha 0.
    EXPECT_EQ(c.CountNot(0xFF202020), 5);
    TestCanvas zero(8, 6);
    zero.pix.PixelPerfectRotateScalePlotSprite(s, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(zero.CountNot(), 0);
}

TEST(SpriteModes, AntialiasedShrinkNeedsHalfCoverage) {
    const Pix32 three = MakeSprite(2, 2, {0, 0xFF300000, 0xFF003000, 0xFF000030});
    TestCanvas c(1, 1);
    c.pix.AntialiasedShrinkPlotSprite(three, 0, 0, 1, 1);
    // Three of four source pixels are visible, enough to draw. The mean is over those three, 0x30
    // / 3 = 0x10 per channel; one visible pixel of four, below, draws nothing.
    EXPECT_EQ(c.At(0, 0), 0xFF101010u);
    const Pix32 one = MakeSprite(2, 2, {0, 0, 0, 0xFFFFFFFF});
    TestCanvas d(1, 1);
    d.pix.AntialiasedShrinkPlotSprite(one, 0, 0, 1, 1);
    EXPECT_EQ(d.At(0, 0), 0u);

    // The target 3 x 3 is larger than the 2 x 2 source, so the plot asserts and must draw nothing.
    // The capture has to exist before that call.
    tvk::test::AssertCapture capture;
    TestCanvas e(4, 4);
    e.pix.AntialiasedShrinkPlotSprite(one, 0, 0, 3, 3);
    EXPECT_EQ(capture.LastMessage(), "This is only suitable for scaling down, not up");
    EXPECT_EQ(e.CountNot(), 0);
}

TEST(SpriteModes, ScanlineMasksLimitTheWrites) {
    const Pix32 s = Gradient(4, 3);
    // One offset and length per row: row 0 writes columns 1 and 2, row 1 all four, row 2 none,
    // hence 2 + 4 + 0 = 6 pixels.
    const Array<int32_t> offsets = {1, 0, 2};
    const Array<int32_t> lengths = {2, 4, 0};
    TestCanvas c(10, 10);
    c.pix.ScanlinePlotSprite(s, 0, 0, 5, 5, 4, 3, offsets, lengths);
    EXPECT_EQ(c.CountNot(), 6);
    EXPECT_EQ(c.At(6, 5), s.GetPixel(1, 0));
    EXPECT_EQ(c.At(5, 5), 0u);
    EXPECT_EQ(c.At(8, 6), s.GetPixel(3, 1));
}

TEST(SpriteModes, ScanlineRotateAtAngleZeroLeavesRowsAboveTheSprite) {
    const Pix32 s = Gradient(4, 4);
    // The masks need an entry for each of the 6 rectangle rows, not the 4 sprite rows. Source row
    // = row - 3 + 1, so row 2 reads sprite row 0 and row 5 reads row 3.
    const Array<int32_t> offsets = {0, 0, 0, 0, 0, 0};
    const Array<int32_t> lengths = {4, 4, 4, 4, 4, 4};
    TestCanvas c(8, 8, 0xFF0000FF);
    // Anchor (2, 1) on the centre (2, 3) of a 4 x 6 rectangle: rows 0 and 1
    // read above the sprite.
    c.pix.ScanlineRotatePlotSprite(s, 0, 0, 4, 6, 2, 1, 0, 256, offsets, lengths);
    EXPECT_EQ(c.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(c.At(3, 1), 0xFF0000FFu);
    EXPECT_EQ(c.At(0, 2), s.GetPixel(0, 0));
    EXPECT_EQ(c.At(3, 5), s.GetPixel(3, 3));
}

TEST(SpriteModes, GoldenModes) {
    const Pix32 g = Gradient(16, 16);
    TestCanvas c(128, 64, 0xFF303030);
    c.pix.PlotSprite(g, 2, 2);
    c.pix.ScalePlotSprite(g, 20, 2, 24, 12);
    // This overlaps the two sprites drawn before it, so the order of these calls is part of the
    // golden image.
    c.pix.TransPlotSprite(g, 10, 10, 100);
    c.pix.TransScalePlotSprite(g, 46, 2, 12, 20, 160);
    c.pix.LitPlotSprite(g, 60, 2, 128, 0xFFFFFF);
    c.pix.AddPlotSprite(g, 78, 2, 255);
    c.pix.RecolourPlotSprite(MakeSprite(2, 2, {0xFF808080, 0xFFFFFFFF, 0xFF404040, 0xFF00FF00}), 96, 2, 0x00C0FF);
    c.pix.XPlotSpriteARGB(g, 100, 8, 4, 4, 8, 8, 255, SPRITE_FLIP_BOTH);
    c.pix.RotateTransPlotSprite(g, 2, 30, 24, 24, 8, 8, 0.6, 256);
    c.pix.RotateTransPlotSprite(g, 28, 30, 24, 24, 8, 8, -1.2, 180);
    c.pix.PixelPerfectRotateScalePlotSprite(g, 66, 44, 9000, 4096);
    c.pix.PixelPerfectRotateScalePlotSprite(g, 90, 44, 40000, 6000);
    c.pix.AntialiasedShrinkPlotSprite(g, 110, 34, 11, 7);
    EXPECT_EQ(c.Golden("sprite_modes"), "");
}

}  // namespace
}  // namespace tvk::quellmark::graphics
