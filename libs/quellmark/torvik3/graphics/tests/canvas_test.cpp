/*
 * Checks the canvas drawer's clipping, its buffer checks for unclipped spans, and the blend
 * arithmetic. The canvas tests draw into a small in-memory TestCanvas, then read back the clip
 * rectangle or pixels, while the blend tests compare exact results of direct calls. Where a call
 * must be refused, an AssertCapture made beforehand records the failed assert for inspection.
 */
#include <gtest/gtest.h>

#include <array>

#include "assert_capture.h"
#include "canvas_fixture.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"

namespace tvk::quellmark::graphics {
namespace {

using test::TestCanvas;

// The clip rectangle: left, top, right, bottom.
using Clip = std::array<int, 4>;
Clip ClipOf(const TestCanvas& c) {
    return {c.pix.GetClipLeft(), c.pix.GetClipTop(), c.pix.GetClipRight(), c.pix.GetClipBottom()};
}

TEST(Pix2DClipping, SetClippingClampsToTheCanvas) {
    TestCanvas c(20, 10);
    c.pix.SetClipping(-5, -5, 20 + 10, 10 + 10);
    EXPECT_EQ(ClipOf(c), (Clip{0, 0, 20, 10}));
}

TEST(Pix2DClipping, SubClippingOnlyNarrowsAndAnEmptyRectangleDrawsNothing) {
    TestCanvas c(20, 10);
    c.pix.SetClipping(2, 2, 10, 8);
    c.pix.SetSubClipping(0, 4, 30, 6);
    // Each edge takes the tighter value: left max(2, 0) = 2, top max(2, 4) = 4, right min(10, 30)
    // = 10, bottom min(8, 6) = 6.
    EXPECT_EQ(ClipOf(c), (Clip{2, 4, 10, 6}));
    c.pix.SetSubClipping(12, 0, 15, 10);  // outside: left > right
    EXPECT_GT(c.pix.GetClipLeft(), c.pix.GetClipRight());
    c.pix.FillRect(0, 0, 20, 10, 0xFF0000);
    c.pix.FillCircle(10, 5, 4, 0xFF0000);
    c.pix.Line(0, 0, 19, 9, 0xFF0000);
    // Column 12 meets the left bound and row 5 lies between top and bottom, so only the right
    // bound of 10 keeps this pixel out.
    c.pix.SetPixel(12, 5, 0xFF0000);
    EXPECT_EQ(c.CountNot(), 0);
}

TEST(Pix2DClipping, SaveAndRestoreClipping) {
    TestCanvas c(20, 10);
    c.pix.SetClipping(1, 2, 3, 4);
    ClipRecord saved;
    c.pix.SaveClipping(saved);
    // Puts a different rectangle in place, so the last check passes only if the restore really
    // brings the saved one back.
    c.pix.ResetClipping();
    EXPECT_EQ(c.pix.GetClipRight(), 20);
    c.pix.RestoreClipping(saved);
    EXPECT_EQ(ClipOf(c), (Clip{1, 2, 3, 4}));
}

TEST(Pix2DClipping, SetPixelWritesOnlyInsideTheClipRectangle) {
    TestCanvas c(8, 8);
    c.pix.SetClipping(2, 3, 6, 7);
    c.pix.SetPixel(6, 4, 1);  // right edge is exclusive
    c.pix.SetPixel(3, 7, 1);  // bottom edge is exclusive
    EXPECT_EQ(c.CountNot(), 0);
    c.pix.SetPixel(2, 3, 0x123);  // written unchanged
    EXPECT_EQ(c.At(2, 3), 0x123u);
}

TEST(Pix2DCanvas, UnclippedSpansAreCheckedAgainstTheBuffer) {
    TestCanvas c(8, 4);
    c.pix.FillScanLine(2, 1, 0xFF00FF00, Array<int32_t>{0, 1}, Array<int32_t>{3, 2});
    EXPECT_EQ(c.CountNot(), 5);
    EXPECT_EQ(c.At(3, 2), 0xFF00FF00u);
    tvk::test::AssertCapture capture;
    TestCanvas d(8, 4);
    d.pix.FillScanLine(-10, 0, 1, Array<int32_t>{0}, Array<int32_t>{3});  // before the buffer
    // Row 3, column 6 is index 30 of 32, so a span of 3 would reach index 32.
    d.pix.FillScanLine(6, 3, 1, Array<int32_t>{0}, Array<int32_t>{3});    // past its end
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(d.CountNot(), 0);
}

TEST(Blend, ComputeCompositeRGBScalesChannelsAndDropsAlpha) {
    // The scale is out of 256 and rounds down: 255 * 128 >> 8 = 127, or 0x7F.
    EXPECT_EQ(ComputeCompositeRGB(0xFFFFFFFF, 128), 0x7F7F7Fu);
    EXPECT_EQ(ComputeCompositeRGB(0xFF0000, 128), 0x7F0000u);
    EXPECT_EQ(ComputeCompositeRGB(0x123456, 256), 0x123456u);
    EXPECT_EQ(ComputeCompositeRGB(0x123456, 0), 0u);
}

TEST(Blend, BlendPixelIsSourceOverWithStraightAlpha) {
    struct Case {
        uint32_t premultiplied, srcA, dst, expected;
    };
    const Case cases[] = {
        {ComputeCompositeRGB(0xFFFFFF, 128), 128, 0xFF000000, 0xFF7F7F7F},
        {0x7F0000, 128, 0xFF0000FF, 0xFF7F007D},  // half red over opaque blue
        {0x7F0000, 128, 0x800000FF, 0xC0A80052},  // over half-transparent blue
    };
    // In the last case the destination keeps 127 * 128 >> 8 = 63, so alpha is 128 + 63 + 1 = 192
    // (0xC0). Blue is 255 * 63 >> 8 = 62, then scaled by 65280 / 192 = 340 to 82 (0x52).
    for (const Case& c : cases) EXPECT_EQ(BlendPixel(c.premultiplied, c.srcA, 255 - c.srcA, c.dst), c.expected);
}

TEST(Blend, BlendPixelRefusesOpaqueAndInvisibleSourcesAndWrongInverse) {
    tvk::test::AssertCapture capture;
    // The complement 0 is right for alpha 255, so the alpha check alone fires.
    BlendPixel(0xFFFFFF, 255, 0, 0xFF000000);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "srcA > 0 && srcA < 255");
    EXPECT_EQ(capture.LastMessage(),
              "BlendPixel is only valid for sources that are not fully transparent or fully opaque");
    // Alpha 128 is allowed, but its complement is 127, so only the second check fires.
    BlendPixel(0x7F0000, 128, 100, 0xFF000000);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[1].expression, "complementSrcA == (255 - srcA)");
    EXPECT_EQ(capture.LastMessage(), "Precalculated inverse alpha is incorrect");
}

}  // namespace
}  // namespace tvk::quellmark::graphics
