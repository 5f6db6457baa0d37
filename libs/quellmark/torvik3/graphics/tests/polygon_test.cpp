/*
 * Checks polygon filling on small canvases: which edges are covered, clipping, blending, argument
 * checks and a stored reference picture. Points are passed as a flat list of x, y pairs.
 */
#include "quellmark/torvik3/graphics/canvas/polygon.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "canvas_fixture.h"

namespace tvk::quellmark::graphics {
namespace {

using test::TestCanvas;

TEST(Polygon, ARectangleCoversItsHalfOpenBox) {
    TestCanvas c(8, 6);
    polygon::SimpleFill(Array<int32_t>{1, 1, 5, 1, 5, 4, 1, 4}, 0xFF0000, c.pix);
    // Right and bottom edges are left out: columns 1 to 4 and rows 1 to 3 give 12 pixels.
    EXPECT_EQ(c.CountNot(), 4 * 3);
    EXPECT_EQ(c.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(c.At(4, 3), 0xFFFF0000u);
    EXPECT_EQ(c.At(5, 3), 0u);
    EXPECT_EQ(c.At(1, 4), 0u);
}

TEST(Polygon, ClippedAndTranslucent) {
    TestCanvas c(8, 6);
    c.pix.SetClipping(0, 2, 8, 6);
    polygon::TransFill(Array<int32_t>{0, 0, 6, 0, 6, 6, 0, 6}, 0xFFFFFF, 128, c.pix);
    EXPECT_EQ(c.At(0, 1), 0u);
    // Over an empty pixel the colour is scaled by the alpha: 255 * 128 / 256 rounds down to 0x7F,
    // with 0x80 as the alpha.
    EXPECT_EQ(c.At(0, 2), 0x807F7F7Fu);
    EXPECT_EQ(c.CountNot(), 6 * 4);
}

TEST(Polygon, AssertsItsArguments) {
    tvk::test::AssertCapture capture;
    TestCanvas c(4, 4);
    polygon::SimpleFill(Array<int32_t>{0, 0, 3, 0, 3}, 0xFF, c.pix);
    EXPECT_EQ(capture.LastMessage(), "len argument must be even");
    polygon::SimpleFill(Array<int32_t>{0, 0, 3, 0, 3, 3}, -1, c.pix);
    EXPECT_EQ(capture.LastMessage(), "c must be a valid colour");
    polygon::SimpleFill(Array<int32_t>{0, 1, 3, 1, 2, 1}, 0xFF, c.pix);  // no edge that is not flat
    // Covers all three calls: the two with bad arguments must not have drawn anything either.
    EXPECT_EQ(c.CountNot(), 0);
}

TEST(Polygon, GoldenShapes) {
    TestCanvas c(48, 32, 0xFF101010);
    polygon::SimpleFill(Array<int32_t>{2, 2, 22, 6, 10, 28}, 0x40A0FF, c.pix);
    // A concave star, part of it through a range of the points.
    const Array<int32_t> star = {0, 0, 36, 2, 46, 12, 40, 14, 46, 28, 36, 20, 26, 28, 30, 14, 24, 6};
    // The range counts single values, not points, and starting at 2 skips the leading 0, 0 pair.
    polygon::SimpleFill(star, 2, 16, 0xFFC040, c.pix);
    polygon::TransFill(Array<int32_t>{14, 10, 34, 16, 18, 30}, 0xFF4040, 140, c.pix);
    EXPECT_EQ(c.Golden("polygons"), "");
}

}  // namespace
}  // namespace tvk::quellmark::graphics
