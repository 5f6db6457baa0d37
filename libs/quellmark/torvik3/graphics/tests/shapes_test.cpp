/*
 * Checks the shape drawing of the 2D canvas: rectangles, lines, circles, rings, sectors, gradients
 * and patterns. Most tests draw on a fresh canvas, then count the changed pixels or compare single
 * ones, or compare two canvases that must come out the same. The golden tests at the end compare
 * whole pictures with stored ones, so they also pin down the order of drawing where shapes
 * overlap.
 */
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"

namespace tvk::quellmark::graphics {
namespace {

using test::TestCanvas;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kOpaqueRed = 0xFFFF0000;

TEST(Shapes, FillRectClipsAndSkipsEmptySizes) {
    TestCanvas c(12, 12);
    c.pix.FillRect(1, 1, 0, 5, kRed);
    c.pix.FillRect(1, 1, 5, 0, kRed);
    EXPECT_EQ(c.CountNot(), 0);
    c.pix.FillRect(-5, -5, 10, 10, kRed);
    // Of the 10 x 10 square only columns and rows 0 to 4 are on the canvas, which makes 25 pixels.
    EXPECT_EQ(c.CountNot(), 25);
    EXPECT_EQ(c.At(4, 4), kOpaqueRed);
    EXPECT_EQ(c.At(5, 0), 0u);
}

TEST(Shapes, FillRectTransWritesTheTranslucentRule) {
    TestCanvas opaque(4, 1), trans(4, 1);
    opaque.pix.FillRect(0, 0, 4, 1, 0x12345678);
    // Alpha 255 must match the solid fill exactly, including how the top byte 0x12 of the colour
    // is treated.
    trans.pix.FillRectTrans(0, 0, 4, 1, 0x12345678, 255);
    EXPECT_EQ(opaque.Copy(), trans.Copy());

    TestCanvas c(2, 1);
    c.pix.SetPixel(1, 0, 0xFF000000);
    // The alpha comes from the last argument; the 0xAA in the colour is dropped. Over an empty
    // pixel the colour is stored unscaled, unlike the translucent lines tested next, while over
    // black 255 * 128 / 256 gives 0x7F.
    c.pix.FillRectTrans(0, 0, 2, 1, 0xAAFFFFFF, 128);
    EXPECT_EQ(c.At(0, 0), 0x80FFFFFFu);  // (c & 0xFFFFFF) | alpha << 24 over empty
    EXPECT_EQ(c.At(1, 0), 0xFF7F7F7Fu);  // blended over opaque black
    // Alpha 0 must leave the earlier result as it was.
    c.pix.FillRectTrans(0, 0, 2, 1, kRed, 0);
    EXPECT_EQ(c.At(0, 0), 0x80FFFFFFu);
}

TEST(Shapes, TranslucentLinesWritePremultipliedColourOverEmpty) {
    TestCanvas c(3, 3);
    c.pix.HLineTrans(0, 0, 3, 0xFFFFFF, 128);
    c.pix.VLineTrans(0, 1, 2, 0xFF0000, 128);
    EXPECT_EQ(c.At(2, 0), 0x807F7F7Fu);
    EXPECT_EQ(c.At(0, 2), 0x807F0000u);
}

TEST(Shapes, LinesDrawBothEndsAndTheSamePixelsEitherWay) {
    TestCanvas c(8, 8);
    c.pix.Line(0, 0, 3, 0, kRed);
    EXPECT_EQ(c.CountNot(), 4);

    struct Case {
        int x0, y0, x1, y1;
    };
    // The cases cover shallow and steep lines, rising and falling. Drawing each from both ends
    // catches rounding that depends on the direction.
    const Case cases[] = {{0, 0, 3, 2}, {1, 6, 6, 1}, {2, 0, 3, 7}, {7, 7, 0, 5}};
    for (const Case& k : cases) {
        TestCanvas a(8, 8), b(8, 8);
        a.pix.Line(k.x0, k.y0, k.x1, k.y1, kRed);
        b.pix.Line(k.x1, k.y1, k.x0, k.y0, kRed);
        EXPECT_EQ(a.Copy(), b.Copy()) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
        EXPECT_EQ(a.At(k.x0, k.y0), kOpaqueRed);
        EXPECT_EQ(a.At(k.x1, k.y1), kOpaqueRed);
    }
    TestCanvas a(8, 8);
    a.pix.Line(0, 0, 3, 2, kRed);
    EXPECT_EQ(a.CountNot(), 4);
    EXPECT_EQ(a.At(1, 1), kOpaqueRed);  // (2 << 16) / 3 rounds up: row 1 at x = 1
    EXPECT_EQ(a.At(2, 1), kOpaqueRed);
}

// Half-width of each row of a filled circle, top to bottom.
std::vector<int> RowWidths(const TestCanvas& c) {
    std::vector<int> widths;
    for (int y = 0; y < c.pix.GetHeight(); ++y) {
        int n = 0;
        // Counts the painted pixels of the row. A row of 7 has 3 on each side of the centre, (7 -
        // 1) / 2. Empty rows are skipped, so entry 0 is the top row of the circle wherever it
        // lies.
        for (int x = 0; x < c.pix.GetWidth(); ++x) n += c.At(x, y) != 0;
        if (n) widths.push_back((n - 1) / 2);
    }
    return widths;
}

TEST(Shapes, CircleRowsFollowTheClassicRule) {
    TestCanvas c(25, 25);
    c.pix.FillCircle(12, 12, 10, kRed);
    const std::vector<int> expected = {3, 5, 6, 7, 8, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, 9, 9, 8, 7, 6, 5, 3};
    std::vector<int> top(expected.begin(), expected.begin() + 11);
    std::vector<int> got = RowWidths(c);
    ASSERT_EQ(got.size(), 21u);
    // Radius 10 covers 21 rows, with the centre row at index 10. The first 11 are compared with
    // the list, and the loop below matches the rest to them as a mirror image, row 20 - i to row
    // i.
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 11), top);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[20 - i], got[i]);  // the lower half mirrors

    TestCanvas zero(5, 5), one(5, 5);
    // Radius 0 is still a single pixel, and radius 1 is a full 3 x 3 square with its corners.
    zero.pix.FillCircle(2, 2, 0, kRed);
    EXPECT_EQ(zero.CountNot(), 1);
    one.pix.FillCircle(2, 2, 1, kRed);
    EXPECT_EQ(one.CountNot(), 9);
    EXPECT_EQ(one.At(1, 1), kOpaqueRed);
    EXPECT_EQ(one.At(3, 3), kOpaqueRed);
}

TEST(Shapes, ACircleClippedAtTheTopWritesTheVisiblePartOfTheWhole) {
    TestCanvas whole(25, 25), clipped(25, 25);
    whole.pix.FillCircle(12, 6, 9, kRed);
    // The circle spans rows -3 to 15, so the clip cuts it one row above its centre. The visible
    // rows must keep the widths they have in the whole circle, which fails if the row steps start
    // afresh at the clip.
    clipped.pix.SetClipping(0, 5, 25, 25);
    clipped.pix.FillCircle(12, 6, 9, kRed);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) EXPECT_EQ(clipped.At(x, y), y < 5 ? 0u : whole.At(x, y)) << x << "," << y;
}

TEST(Shapes, RingsByThickness) {
    TestCanvas filled(13, 13), ring(13, 13), thick(13, 13), none(13, 13);
    filled.pix.FillCircle(6, 6, 5, kRed);
    // A thickness above the radius fills the circle. With thickness 5 at radius 5, just the centre
    // pixel stays open, and a radius or thickness of 0 draws nothing.
    thick.pix.DrawCircle(6, 6, 5, 6, kRed);
    EXPECT_EQ(filled.Copy(), thick.Copy());
    ring.pix.DrawCircle(6, 6, 5, 5, kRed);
    EXPECT_EQ(ring.At(6, 6), 0u);
    EXPECT_EQ(ring.CountNot(), filled.CountNot() - 1);
    none.pix.DrawCircle(6, 6, 0, 1, kRed);
    none.pix.DrawCircle(6, 6, 5, 0, kRed);
    EXPECT_EQ(none.CountNot(), 0);
}

TEST(Shapes, SectorsIncludeTheStartEdgeOnly) {
    const int r = 6, cx = 7, cy = 7;
    TestCanvas quarter(15, 15), whole(15, 15), half(15, 15), circle(15, 15);
    // Angles start at the upward direction and run clockwise, with 65536 to a full turn, so 16384
    // is a quarter. The quarter paints its start edge but neither its end edge nor the centre.
    quarter.pix.FillSector(cx, cy, r, 0, 16384, kRed);
    EXPECT_EQ(quarter.At(cx, cy - 3), kOpaqueRed);  // upward radius
    EXPECT_EQ(quarter.At(cx + 3, cy), 0u);          // rightward radius
    EXPECT_EQ(quarter.At(cx, cy), 0u);              // centre
    EXPECT_EQ(quarter.At(cx + 2, cy - 2), kOpaqueRed);
    EXPECT_EQ(quarter.At(cx - 2, cy - 2), 0u);
    EXPECT_EQ(quarter.At(cx + 2, cy + 2), 0u);

    circle.pix.FillCircle(cx, cy, r, kRed);
    // Equal start and end angles mean the whole circle, not an empty sector.
    whole.pix.FillSector(cx, cy, r, 5000, 5000, kRed);
    EXPECT_EQ(whole.Copy(), circle.Copy());

    half.pix.FillSector(cx, cy, r, 0, 32768, kRed);
    // In a half turn both straight edges lie on the centre column, and all of it is painted, the
    // centre included.
    for (int y = cy - r; y <= cy + r; ++y) EXPECT_EQ(half.At(cx, y), kOpaqueRed) << y;  // centre column
    EXPECT_EQ(half.At(cx - 1, cy), 0u);
    EXPECT_EQ(half.At(cx + 4, cy + 1), kOpaqueRed);
}

TEST(Shapes, VerticalGradients) {
    // Both alphas 255 give opaque rows where the step divides 65536 evenly.
    TestCanvas c(2, 4, 0xFF00FF00);
    c.pix.FillRectVGradTrans(0, 0, 1, 4, 0xFF0000, 0x0000FF, 255, 255);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(c.At(0, y) >> 24, 0xFFu);
    // Row 2 of 4 is half-way: red and blue are both 127 (0x7F). Had the row been blended, some of
    // the green background would remain.
    EXPECT_EQ(c.At(0, 2), 0xFF7F007Fu);  // written, not blended
    EXPECT_EQ(c.At(0, 0), 0xFFFF0000u);
    // Interpolated alpha 0 leaves the row alone.
    TestCanvas z(1, 2);
    z.pix.FillRectVGradTrans(0, 0, 1, 2, 0xFFFFFF, 0xFFFFFF, 0, 0);
    EXPECT_EQ(z.CountNot(), 0);
    // Two rows: the top colour and the half-way mix.
    TestCanvas two(1, 2);
    two.pix.FillRectVGrad(0, 0, 1, 2, 0xFF0000, 0x0000FF);
    EXPECT_EQ(two.At(0, 0), 0xFF0000u);
    // The second of two rows is half-way down, so the bottom colour itself is not reached. This
    // fill also stores an alpha of 0, unlike the translucent one above.
    EXPECT_EQ(two.At(0, 1), 0x7F007Fu);
}

TEST(Shapes, TwoColourPatternIsAnchoredAndIgnoresTheClip) {
    TestCanvas c(6, 6);
    c.pix.SetClipping(2, 2, 4, 4);
    const Array<uint8_t> pattern = {1, 0, 0, 1};
    // The pattern repeats from the rectangle's corner at (-1, -1), not from the canvas origin.
    // Pixel (0, 0) therefore takes pattern cell (1, 1), which is 1 and selects the second colour.
    c.pix.FillRect2Colour(-1, -1, 7, 7, 0xFF0000FF, 0xFFFF0000, pattern, 2, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(c.At(x, y), ((x + 1) + (y + 1)) % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
}

TEST(Shapes, DrawRectTransOfHeightTwoHasNoSides) {
    TestCanvas c(5, 4);
    c.pix.DrawRectTrans(0, 0, 5, 2, 0xFFFFFF, 128);
    // Two rows of 5 pixels. Sides drawn as well would blend the end pixels twice and make them
    // denser than 0x807F7F7F.
    EXPECT_EQ(c.CountNot(), 10);
    EXPECT_EQ(c.At(0, 1), 0x807F7F7Fu);  // each row blended once
}

TEST(Shapes, GoldenShapes) {
    TestCanvas c(96, 64, 0xFF202020);
    c.pix.FillRect(2, 2, 20, 12, 0x3060C0);
    c.pix.FillRectTrans(12, 8, 20, 12, 0xFFFF00, 128);
    c.pix.FillRectVGradTrans(36, 2, 16, 24, 0xFF0000, 0x00FF00, 255, 64);
    c.pix.FillRectVGrad(54, 2, 8, 24, 0xFFFFFF, 0x000080);
    c.pix.DrawRect(64, 2, 14, 10, 0x00FFFF);
    c.pix.DrawRectTrans(66, 14, 14, 10, 0xFFFFFF, 100);
    const Array<uint8_t> pattern = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    c.pix.FillRect2Colour(80, 2, 14, 14, 0x80000000, 0xFFFF8000, pattern, 3, true);
    // A fan of eight lines from one point, from vertical to nearly flat. The grey drops by 0x20
    // per channel and ends at 0x1F1F1F, so no channel borrows from its neighbour.
    for (int i = 0; i < 8; ++i) c.pix.Line(2, 30, 2 + i * 4, 60 - i * 4, 0xFFFFFF - uint32_t(i) * 0x202020);
    c.pix.LineTrans(40, 30, 30, 62, 0xFF00FF, 160);
    c.pix.FillCircle(52, 44, 8, 0xC04040);
    c.pix.FillCircleTrans(58, 48, 6, 0x40C040, 120);
    c.pix.DrawCircle(74, 40, 9, 3, 0xFFFF00);
    c.pix.DrawCircleTrans(74, 40, 5, 2, 0x00FFFF, 128);
    c.pix.FillSector(88, 30, 7, 0, 16384, 0xFF8080);
    c.pix.FillSectorTrans(88, 30, 7, 32768, 49152, 0x8080FF, 128);
    c.pix.DrawCircularArc(88, 50, 10, 8192, 40960, 3, 0x80FF80);
    // The end angle is below the start angle, which covers an arc running through 0; the arc
    // before it covers the other half turn.
    c.pix.DrawCircularArcTrans(88, 50, 6, 40960, 8192, 2, 0xFFFFFF, 90);
    EXPECT_EQ(c.Golden("shapes"), "");
}

TEST(Shapes, GoldenSmallCircles) {
    TestCanvas c(72, 26);
    // Centres are 12 apart and the widest circle is 11 across, so neighbours don't touch. The ring
    // row starts at radius 1, because a ring of radius 0 draws nothing.
    for (int r = 0; r <= 5; ++r) c.pix.FillCircle(6 + r * 12, 6, r, 0xFFFFFF);
    for (int r = 1; r <= 5; ++r) c.pix.DrawCircle(6 + r * 12, 19, r, 1, 0xFFFF00);
    EXPECT_EQ(c.Golden("small_circles"), "");
}

}  // namespace
}  // namespace tvk::quellmark::graphics
