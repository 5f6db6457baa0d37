// The overlay shape masks: the shapes' defining rows and columns, the size-1
// degenerate tile, the turned shapes 9 to 11, the engine's masks against
// the classic ones, and painting a shaped tile onto a canvas.
#include <gtest/gtest.h>

#include <vector>

#include "game/marrow5/scene/worldmap/overlay_shape_data.h"
#include "game/marrow5/scene/worldmap/region_rotate.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/vd2lib/worldmap/overlay_shapes.h"

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

// Row r of the mask as '#' (overlay) and '.' (beneath).
std::string Row(const Array<uint8_t>& mask, int size, int r) {
    // The mask is stored row by row, so cell (r, c) is at r * size + c: at size 8, row 2 column 3
    // is index 19. A value other than 255 prints as '.'.
    std::string out;
    for (int c = 0; c < size; ++c) out += mask[size_t(r * size + c)] == 255 ? '#' : '.';
    return out;
}

// The constructor takes the tile size and CalcOverlayShapes then works out the masks, so both
// steps run before a test reads RShapes.
OverlayShapes Shapes(int size) {
    OverlayShapes shapes(size);
    shapes.CalcOverlayShapes();
    return shapes;
}

TEST(OverlayShapes, StraightHalfIncludesTheMiddleColumnOrRow) {
    const OverlayShapes shapes = Shapes(8);
    // Shape 6 is base 5.
    for (int r = 0; r < 8; ++r) {
        // RShapes counts shapes from 0. The middle of an 8-wide tile is column 8 / 2 = 4, and
        // opposite rotations both keep it: rotation 0 covers columns 0 to 4 (five wide), rotation
        // 2 columns 4 to 7 (four wide). The two are therefore not complements.
        EXPECT_EQ(Row(shapes.RShapes(5, 0), 8, r), "#####...") << r;
        EXPECT_EQ(Row(shapes.RShapes(5, 2), 8, r), "....####") << r;
        EXPECT_EQ(Row(shapes.RShapes(5, 1), 8, r), r <= 4 ? "########" : "........") << r;
        EXPECT_EQ(Row(shapes.RShapes(5, 3), 8, r), r >= 4 ? "########" : "........") << r;
    }
}

TEST(OverlayShapes, CornerTriangleAndDiagonalHalf) {
    const OverlayShapes shapes = Shapes(8);
    // Cell c of row r is overlay when c <= r - 4, so row 3 is empty, row 4 has one cell and row 7
    // has four.
    const std::vector<std::string> corner = {"........", "........", "........", "........",
                                             "#.......", "##......", "###.....", "####...."};
    // Here the rule is c >= r - 4. In row 5 the corner holds columns 0 and 1 while this shape
    // starts at column 1, so column 1 belongs to both.
    const std::vector<std::string> rest = {"########", "########", "########", "########",
                                           "########", ".#######", "..######", "...#####"};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(Row(shapes.RShapes(6, 0), 8, r), corner[size_t(r)]) << r;  // shape 7
        // Shape 8 is the tile less the corner, sharing its boundary line.
        EXPECT_EQ(Row(shapes.RShapes(7, 0), 8, r), rest[size_t(r)]) << r;
        // Shape 1: 1..8 from the left, 8..1 from the left, 8..1 from the right, 1..8 from the right.
        EXPECT_EQ(Row(shapes.RShapes(0, 0), 8, r), std::string(size_t(r + 1), '#') + std::string(size_t(7 - r), '.'));
        // The row length falls from 8 at r = 0 to 1 at r = 7; the full row of 8 means the diagonal
        // itself counts as overlay.
        EXPECT_EQ(Row(shapes.RShapes(0, 1), 8, r), std::string(size_t(8 - r), '#') + std::string(size_t(r), '.'));
        EXPECT_EQ(Row(shapes.RShapes(0, 2), 8, r), std::string(size_t(r), '.') + std::string(size_t(8 - r), '#'));
        EXPECT_EQ(Row(shapes.RShapes(0, 3), 8, r), std::string(size_t(7 - r), '.') + std::string(size_t(r + 1), '#'));
    }
}

TEST(OverlayShapes, SizeOneTileIsOverlayForCornerAndHalf) {
    const OverlayShapes shapes = Shapes(1);
    EXPECT_EQ(shapes.RShapes(6, 0)[0], 255);  // shape 7, c = 0 <= r - h = 0
    // With one pixel the middle column and row are both 0, so each half covers the whole tile
    // whichever way it is turned.
    for (int q = 0; q < 4; ++q) EXPECT_EQ(shapes.RShapes(5, q)[0], 255) << q;
}

TEST(OverlayShapes, TurnedShapesUseTheirBaseShapes) {
    struct Case { int shape, rotation, base, baseRotation; };
    // Shape numbers count from 1 here. Shape 9 adds one quarter turn and wraps, so rotation 3
    // becomes 0, while shapes 10 and 11 turn 0 into 3. Shapes 1 and 4 pass through unchanged.
    const Case cases[] = {{10, 0, 1, 3}, {11, 0, 8, 3}, {9, 3, 1, 0}, {9, 0, 1, 1}, {4, 2, 4, 2}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayShapes::AdjustShape(c.shape), c.base) << c.shape;
        // The rotation comes first and the shape second. Both are ints, so swapped arguments would
        // still compile.
        EXPECT_EQ(OverlayShapes::AdjustRotation(c.rotation, c.shape), c.baseRotation) << c.shape;
    }
}

TEST(OverlayShapes, EngineMasksEqualTheClassicOnes) {
    const game::OverlayShapeData engine;
    for (const int size : {8, 4, 2, 1}) {
        const OverlayShapes classic = Shapes(size);
        for (unsigned shape = 0; shape < 8; ++shape) {
            for (unsigned q = 0; q < 4; ++q) {
                const Array<bool>& mask = engine.GetShapeData(shape, q, unsigned(size));
                const Array<uint8_t>& expected = classic.RShapes(int(shape), int(q));
                // The sizes must agree before the loop below, which indexes both arrays by the
                // length of the engine's mask.
                ASSERT_EQ(mask.size(), expected.size());
                for (size_t i = 0; i < mask.size(); ++i)
                    EXPECT_EQ(mask[i], expected[i] == 255) << size << " " << shape << " " << q << " " << i;
            }
        }
    }
}

TEST(OverlayShapesDeathTest, EngineRefusesSizesOutsideItsTable) {
    // Each call breaks one limit and keeps the other two arguments in range, so the matched text
    // shows which check stopped it.
    const game::OverlayShapeData engine;
    EXPECT_DEATH(engine.GetShapeData(0, 0, 3), "size == 8");
    EXPECT_DEATH(engine.GetShapeData(8, 0, 8), "shapeID < 8");
    EXPECT_DEATH(engine.GetShapeData(0, 4, 8), "rotate < 4");
}

TEST(OverlayShapes, PaintsOverlayWhereTheMaskIsSet) {
    // The canvas holds two 8 x 8 tiles side by side. The left one is painted, and the right one
    // stays at zero to show that the later calls draw nothing.
    SharedArray<uint32_t> pixels(16 * 8);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 16, 8);
    const OverlayShapes shapes = Shapes(8);
    // The colour beneath comes before the overlay colour, and the shape counts from 1. Shape 6 has
    // the row "#####...", so pixel 4 is overlay and pixel 5 is beneath.
    shapes.DrawOverlayShape(0, 0, 0xFF0000FF, 0xFFFF0000, 8, 8, 6, 0, canvas);
    EXPECT_EQ(canvas.GetPixel(4, 3), 0xFFFF0000u);
    EXPECT_EQ(canvas.GetPixel(5, 3), 0xFF0000FFu);
    // Shape 0, shapes without a mask and an unsized instance paint nothing.
    shapes.DrawOverlayShape(8, 0, 0xFF0000FF, 0xFFFF0000, 8, 8, 0, 0, canvas);
    shapes.DrawOverlayShape(8, 0, 0xFF0000FF, 0xFFFF0000, 8, 8, 12, 0, canvas);
    // Shape 1 has a mask at other sizes, so here it is the size of 0 that stops the painting.
    OverlayShapes(0).DrawOverlayShape(8, 0, 0xFF0000FF, 0xFFFF0000, 8, 8, 1, 0, canvas);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) EXPECT_EQ(canvas.GetPixel(x, y), 0u);
}

TEST(RegionRotate, TurnsTilesFinePositionsAndLocations) {
    using game::RegionRotate;
    using game::Rotation90;
    // Tiles turn within 0 to 7 and fine positions within 0 to 1023. A quarter turn maps (x, z) to
    // (z, max - x), so fine (100, 900) becomes (900, 1023 - 100 = 923).
    struct Case { Rotation90 r; int x, z, fineX, fineZ; };
    // Tile (2, 5), fine (100, 900).
    const Case cases[] = {{Rotation90::ROT_0, 2, 5, 100, 900},
                          {Rotation90::ROT_90, 5, 5, 900, 923},
                          {Rotation90::ROT_180, 5, 2, 923, 123},
                          {Rotation90::ROT_270, 2, 2, 123, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(RegionRotate::RegionRotateX(2, 5, c.r), c.x);
        EXPECT_EQ(RegionRotate::RegionRotateZ(2, 5, c.r), c.z);
        EXPECT_EQ(RegionRotate::RegionRotateFineX(100, 900, c.r), c.fineX);
        EXPECT_EQ(RegionRotate::RegionRotateFineZ(100, 900, c.r), c.fineZ);
    }
    // A 2 x 1 location at (0, 0) of a zone turned by 2.
    EXPECT_EQ(RegionRotate::RegionRotateLocationX(0, 0, 2, 2, 1, 0), 6);
    // The result is the footprint's lowest corner, so the size counts: x is 7 - 0 - (2 - 1) = 6
    // and z is 7 - 0 - (1 - 1) = 7.
    EXPECT_EQ(RegionRotate::RegionRotateLocationZ(0, 0, 2, 2, 1, 0), 7);
    // Turned by the location's own odd rotation the footprint swaps.
    EXPECT_EQ(RegionRotate::RegionRotateLocationX(0, 0, 2, 2, 1, 1), 7);
    EXPECT_EQ(RegionRotate::RegionRotateLocationZ(0, 0, 2, 2, 1, 1), 6);
    // At one quarter turn x takes the old z, 3, and z is 7 - 1 - (2 - 1) = 5.
    EXPECT_EQ(RegionRotate::RegionRotateLocationX(1, 3, 1, 2, 1, 0), 3);
    EXPECT_EQ(RegionRotate::RegionRotateLocationZ(1, 3, 1, 2, 1, 0), 5);
    EXPECT_EQ(RegionRotate::RegionRotateLocationX(1, 3, 7, 2, 1, 0), 4);  // only the low two bits
    EXPECT_EQ(RegionRotate::RegionRotateLocationZ(1, 3, 7, 2, 1, 0), 1);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap
