/*
 * Checks how a tile's ground is built, stored in the scene and painted on the minimap. The plain
 * tests construct a Ground directly and read its vertex, face and colour arrays. The WorldGround
 * fixture goes through SetGround instead, where shapes 0 and 1 become a quick ground and shapes 2
 * to 12 a full Ground. WorldMinimap builds on that fixture: it sets a tile, lets Render2DGround
 * paint it into a pixel array and compares the result as text. The corner order is SW, SE, NE, NW
 * throughout, and heights grow downward.
 */
#include "quellmark/torvik3/dash3d/world/ground.h"

#include <gtest/gtest.h>

#include <string>

#include "assert_capture.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

// Distinct corner values (SW, SE, NE, NW), odd sums so that a truncating
// mean would differ from the floored one, heights negative (above ground).
constexpr int H[4] = {-10, -20, -31, -40};
// The two layers use separate ranges, hundreds for the underlay and thousands for the overlay, so
// a colour taken from the wrong layer or corner shows in the failing value.
constexpr int U[4] = {100, 200, 301, 400};
constexpr int O[4] = {1000, 2000, 3001, 4000};

// The default tile (3, 4) has different x and z, so swapped axes would show: its south-west corner
// lies at 384, 512 in fine units.
Ground Shaped(int shape, int angle, int texture = -1, int x = 3, int z = 4) {
    return Ground(shape, angle, texture, x, z, H[0], H[1], H[2], H[3], U[0], U[1], U[2], U[3], O[0], O[1], O[2], O[3],
                  0x112233, 0x445566);
}

// Offset in fine units, 128 to a tile side, so 64 is the middle of an edge.
struct Vertex {
    int dx, dz;
};
// Indices into the vertex list of the same case; their order matters, as the test compares the
// three corners one by one.
struct Face {
    int a, b, c;
};
// Expected mesh of one shape at one angle.
struct ShapeCase {
    int shape, angle;
    std::vector<Vertex> vertices;  // offsets from the tile's south-west corner
    std::vector<Face> faces;
    // Bit j is set when face j belongs to the overlay: 0b100 marks face 2 alone, 0b111000 marks
    // faces 3 to 5.
    int overlayFaces;
};

// Turning a shape leaves the four corner vertices in place and in order. What changes is the
// position of the vertices from index 4 up and the corner indices in the faces. For shape 3, face
// {0, 1, 2} at angle 0 becomes {3, 0, 1} at angle 1, each corner index one less modulo 4, while
// index 4 stays 4.
TEST(Ground, ShapesTurnTheirVertexCodesAndFaceCorners) {
    const ShapeCase cases[] = {
        {2, 0, {{0, 0}, {128, 0}, {128, 128}, {0, 128}}, {{1, 2, 3}, {0, 1, 3}}, 0b10},
        // The north middle moves to the east middle; corner indices turn by one.
        {3, 0, {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {64, 128}}, {{0, 1, 2}, {0, 2, 4}, {0, 4, 3}}, 0b100},
        {3, 1, {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {128, 64}}, {{3, 0, 1}, {3, 1, 4}, {3, 4, 2}}, 0b100},
        {7, 2, {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {64, 128}, {64, 0}},
         {{4, 3, 0}, {4, 0, 5}, {2, 4, 5}, {2, 5, 1}}, 0b1100},
        {10, 1, {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {96, 64}, {64, 96}},
         {{3, 0, 5}, {0, 4, 5}, {0, 1, 4}, {3, 5, 2}, {5, 4, 2}, {4, 1, 2}}, 0b111000},
        {12, 3, {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {96, 32}, {96, 96}},
         {{1, 5, 4}, {1, 2, 5}, {1, 4, 0}, {4, 5, 0}, {5, 3, 0}, {2, 3, 5}}, 0b11},
    };
    for (const ShapeCase& c : cases) {
        const std::string at = "shape " + std::to_string(c.shape) + " angle " + std::to_string(c.angle);
        const Ground g = Shaped(c.shape, c.angle);
        // The sizes are asserted, not just expected, because the loops below index the ground's
        // arrays by the length of the expected lists.
        ASSERT_EQ(g.m_vertexX.size(), c.vertices.size()) << at;
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            EXPECT_EQ(g.m_vertexX[i], 3 * 128 + c.vertices[i].dx) << at << " vertex " << i;
            EXPECT_EQ(g.m_vertexZ[i], 4 * 128 + c.vertices[i].dz) << at << " vertex " << i;
        }
        ASSERT_EQ(g.m_point1.size(), c.faces.size()) << at;
        for (size_t j = 0; j < c.faces.size(); ++j) {
            EXPECT_EQ(g.m_point1[j], c.faces[j].a) << at << " face " << j;
            EXPECT_EQ(g.m_point2[j], c.faces[j].b) << at << " face " << j;
            EXPECT_EQ(g.m_point3[j], c.faces[j].c) << at << " face " << j;
            // IsOverlay answers for one face what m_overlayFaces holds for all of them, so both
            // are held against the same mask.
            EXPECT_EQ(g.IsOverlay(int(j)), ((c.overlayFaces >> j) & 1) != 0) << at << " face " << j;
        }
        EXPECT_EQ(g.m_overlayFaces, c.overlayFaces) << at;
        EXPECT_EQ(g.m_shape, c.shape);
        EXPECT_EQ(g.m_angle, c.angle);
        EXPECT_EQ(g.m_minimapRgb, 0x112233);
        EXPECT_EQ(g.m_minimapOverlayRgb, 0x445566);
        // The corner heights in H all differ, so no shape built from them may count as flat.
        EXPECT_FALSE(g.m_flat);
    }
}

// Colours are stored per face corner, not per vertex: m_colour1[j] is the colour at the first
// corner of face j. Vertices 1 and 3 of shape 2 are shared by both faces, so they show an underlay
// colour in face 0 and an overlay colour in face 1.
TEST(Ground, FacesTakeTheirLayersColoursAtEachCorner) {
    // Shape 2: underlay SE, NE, NW; overlay SW, SE, NW.
    const Ground g = Shaped(2, 0);
    EXPECT_EQ(std::vector<int>({g.m_colour1[0], g.m_colour2[0], g.m_colour3[0]}), std::vector<int>({U[1], U[2], U[3]}));
    EXPECT_EQ(std::vector<int>({g.m_colour1[1], g.m_colour2[1], g.m_colour3[1]}), std::vector<int>({O[0], O[1], O[3]}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.m_vertexY[size_t(i)], H[i]);
}

TEST(Ground, MidVerticesTakeTheFlooredMeanOfTwoCorners) {
    // Angle 0: north middle, between NE and NW; angle 1: east middle,
    // between SE and NE. Face 2 is the overlay (SW, mid, NW) turned.
    const Ground north = Shaped(3, 0);
    // The shift rounds toward minus infinity: -31 + -40 = -71, and -71 >> 1 is -36, where a
    // division by 2 would give -35.
    EXPECT_EQ(north.m_vertexY[4], (H[2] + H[3]) >> 1);
    EXPECT_EQ(north.m_vertexY[4], -36);  // not -35
    // Vertex 4 is the second corner of overlay face 2 and the third corner of underlay face 1. It
    // has one height but a mean for each layer: (3001 + 4000) >> 1 = 3500 here and (301 + 400) >>
    // 1 = 350 below.
    EXPECT_EQ(north.m_colour2[2], (O[2] + O[3]) >> 1);
    EXPECT_EQ(north.m_colour3[1], (U[2] + U[3]) >> 1);
    const Ground east = Shaped(3, 1);
    EXPECT_EQ(east.m_vertexY[4], -26);  // (-20 + -31) >> 1, not -25
    // At angle 1 the middle lies between SE and NE, so its colour is (2000 + 3001) >> 1 = 2500.
    EXPECT_EQ(east.m_colour2[2], (O[1] + O[2]) >> 1);
    // Inner codes keep the corner they lie by: shape 12 turned three times
    // has its inner vertices by SE and NE.
    const Ground inner = Shaped(12, 3);
    // An inner vertex copies its corner's height and is not interpolated: -20 by SE and -31 by NE.
    EXPECT_EQ(inner.m_vertexY[4], H[1]);
    EXPECT_EQ(inner.m_vertexY[5], H[2]);
}

// The texture list stays empty for an untextured tile. Otherwise it has one entry for each face,
// with -1 for the underlay faces, so it can be indexed by face.
TEST(Ground, TexturesGoToOverlayFacesOnly) {
    EXPECT_TRUE(Shaped(5, 0, -1).m_faceTexture.empty());
    const Ground g = Shaped(5, 0, 7);  // faces: underlay, overlay, overlay
    EXPECT_EQ(g.m_faceTexture, std::vector<int32_t>({-1, 7, 7}));
}

// A single unit at one corner is enough to lose the flat mark, here -9 against -8 at NW.
TEST(Ground, FlatWhenAllFourCornersMeet) {
    const Ground flat(4, 0, -1, 0, 0, -8, -8, -8, -8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(flat.m_flat);
    const Ground slope(4, 0, -1, 0, 0, -8, -8, -8, -9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(slope.m_flat);
}

// Shape 2 has faces 0 and 1, so 2 is the first index past the end. The check casts the index to
// size_t, which turns -1 into a huge number, so one comparison covers both ends.
TEST(Ground, AFacePastTheLastAsserts) {
    const Ground g = Shaped(2, 0);
    // The capture has to be in place before the calls, which then record their failed assertion
    // and return false.
    tvk::test::AssertCapture asserts;
    EXPECT_FALSE(g.IsOverlay(2));
    EXPECT_FALSE(g.IsOverlay(-1));
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "size_t(face) < m_colour1.size()");
    EXPECT_EQ(asserts.Asserts()[0].message, "Face index was out-of-range.");
}

// A small scene of 4 levels and 16 by 16 tiles whose grounds are set through the world, not built
// by hand.
class WorldGround : public ::testing::Test {
protected:
    // Puts a level tile in the scene with a different colour at each corner and for each layer.
    // With the default 500 the underlay gets 500 to 503 and the overlay 510 to 513, so a test can
    // tell from a value which layer and corner it came from.
    void Set(int level, int x, int z, int shape, int angle = 0, int texture = -1, int h = -8, int colour = 500,
             int minimap = 0x00AA00, int minimapOverlay = 0xFF0000) {
        m_world.SetGround(level, x, z, shape, angle, texture, h, h, h, h, colour, colour + 1, colour + 2, colour + 3,
                          colour + 10, colour + 11, colour + 12, colour + 13, minimap, minimapOverlay);
    }

    // Heights belong to tile corners, so each side needs one more than its 16 tiles. The array is
    // declared before m_world because members are built in declaration order and the world's
    // constructor takes it.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 17 * 17));
    world m_world{4, 16, 16, 25, m_heights, nullptr};
};

TEST_F(WorldGround, UnderlaysAndFullOverlaysAreQuickGrounds) {
    // Texture 5 is passed to both shapes in this test, so the -1 below shows that the underlay
    // drops it.
    Set(0, 1, 1, 0, 0, 5);
    const shared_ptr<Square> under = m_world.GetSquare(0, 1, 1);
    ASSERT_TRUE(under && under->m_quickGround);
    EXPECT_FALSE(under->m_ground);
    const QuickGround& u = *under->m_quickGround;
    EXPECT_EQ(std::vector<int>({u.m_colourSW, u.m_colourSE, u.m_colourNE, u.m_colourNW}),
              std::vector<int>({500, 501, 502, 503}));
    EXPECT_EQ(u.m_texture, -1);  // an underlay is never textured
    EXPECT_FALSE(u.m_flat);      // nor flat, even on level corners
    EXPECT_FALSE(u.m_overlay);
    EXPECT_EQ(u.m_minimapRgb, 0x00AA00);

    // Shape 1 covers the whole tile with the overlay: it takes the overlay colours, the texture
    // and the overlay's minimap colour.
    Set(0, 2, 1, 1, 0, 5);
    const QuickGround& o = *m_world.GetSquare(0, 2, 1)->m_quickGround;
    EXPECT_EQ(std::vector<int>({o.m_colourSW, o.m_colourSE, o.m_colourNE, o.m_colourNW}),
              std::vector<int>({510, 511, 512, 513}));
    EXPECT_EQ(o.m_texture, 5);
    EXPECT_TRUE(o.m_flat);
    EXPECT_TRUE(o.m_overlay);
    EXPECT_EQ(o.m_minimapRgb, 0xFF0000);
    EXPECT_TRUE(m_world.GroundExists(0, 2, 1));
}

// The first entry is level; each of the others moves one corner by one unit, so a comparison that
// left out a corner would fail at that index.
TEST_F(WorldGround, AFullOverlayIsFlatOnlyWhenAllFourCornersMeet) {
    const std::array<std::array<int, 4>, 5> corners = {
        {{-8, -8, -8, -8}, {-9, -8, -8, -8}, {-8, -9, -8, -8}, {-8, -8, -9, -8}, {-8, -8, -8, -9}}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& h = corners[i];
        m_world.SetGround(0, 3, 3, 1, 0, -1, h[0], h[1], h[2], h[3], 1, 1, 1, 1, 2, 2, 2, 2, 0, 0);
        EXPECT_EQ(m_world.GetSquare(0, 3, 3)->m_quickGround->m_flat, i == 0) << i;
    }
}

// Setting a ground on level 2 also creates the squares on levels 0 and 1, but gives them no ground
// and leaves level 3 alone.
TEST_F(WorldGround, ShapedGroundsCreateTheTilesBelowAndKeepAQuickOne) {
    Set(2, 4, 5, 5, 1);
    for (int level = 0; level < 3; ++level) EXPECT_TRUE(m_world.IsValidSquare(level, 4, 5)) << level;
    EXPECT_FALSE(m_world.IsValidSquare(3, 4, 5));
    const shared_ptr<Square> s = m_world.GetSquare(2, 4, 5);
    ASSERT_TRUE(s->m_ground);
    EXPECT_EQ(s->m_ground->m_shape, 5);
    EXPECT_EQ(s->m_ground->m_angle, 1);
    EXPECT_EQ(s->m_ground->m_vertexX[0], 4 * 128);
    EXPECT_EQ(s->m_ground->m_vertexZ[0], 5 * 128);
    EXPECT_FALSE(m_world.GetSquare(1, 4, 5)->m_ground);
    // A second set with a quick shape adds the quick ground beside it.
    Set(2, 4, 5, 0);
    // The pointer taken before the second call sees the new quick ground, so SetGround changes the
    // existing square and does not replace it. The shaped ground stays as well.
    EXPECT_TRUE(s->m_ground);
    EXPECT_TRUE(s->m_quickGround);
}

// The value 12345678 must come through unchanged at each corner, even with level corners and
// different underlay colours.
TEST_F(WorldGround, AHiddenOverlayKeepsItsMarkAtEveryCorner) {
    m_world.SetGround(0, 6, 6, 1, 0, -1, 0, 0, 0, 0, 1, 2, 3, 4, 12345678, 12345678, 12345678, 12345678, 0, 0);
    const QuickGround& q = *m_world.GetSquare(0, 6, 6)->m_quickGround;
    for (int c : {q.m_colourSW, q.m_colourSE, q.m_colourNE, q.m_colourNW}) EXPECT_EQ(c, 12345678);
}

TEST_F(WorldGround, AShapeOutsideTheTablesIsRefusedAndLogged) {
    Set(1, 7, 7, 3);
    // Keeping the pointer lets the test check identity: a refused call must not even swap in an
    // equal ground.
    const shared_ptr<Ground> before = m_world.GetSquare(1, 7, 7)->m_ground;
    for (int shape : {-1, 13, 1000}) {
        // A fresh capture for each shape starts its count at zero, so 2 means one message for each
        // of the two calls below.
        tvk::test::LogCapture log;
        Set(1, 7, 7, shape);
        Set(1, 8, 8, shape);
        EXPECT_EQ(log.Count("world::SetGround: shape " + std::to_string(shape)), 2u) << shape;
        EXPECT_EQ(m_world.GetSquare(1, 7, 7)->m_ground, before) << shape;
        EXPECT_FALSE(m_world.GetSquare(1, 7, 7)->m_quickGround) << shape;
        // A set on level 1 would also have created level 0, so a square here would show that the
        // shape was checked too late.
        EXPECT_FALSE(m_world.IsValidSquare(0, 8, 8)) << shape;  // nothing created
    }
}

TEST_F(WorldGround, ColourGroundRecoloursFaceZeroOnly) {
    Set(0, 2, 2, 6);
    m_world.ColourGround(0, 2, 2, 777);
    const Ground& g = *m_world.GetSquare(0, 2, 2)->m_ground;
    EXPECT_EQ(std::vector<int>({g.m_colour1[0], g.m_colour2[0], g.m_colour3[0]}), std::vector<int>({777, 777, 777}));
    // An untouched ground built from the values Set passes on gives the expected colours of the
    // faces after face 0.
    const Ground fresh(6, 0, -1, 2, 2, -8, -8, -8, -8, 500, 501, 502, 503, 510, 511, 512, 513, 0, 0);
    for (size_t j = 1; j < g.m_colour1.size(); ++j) {
        EXPECT_EQ(g.m_colour1[j], fresh.m_colour1[j]);
        EXPECT_EQ(g.m_colour2[j], fresh.m_colour2[j]);
        EXPECT_EQ(g.m_colour3[j], fresh.m_colour3[j]);
    }
    // A tile with only a quick ground, or none, is left alone.
    Set(0, 3, 2, 1);
    m_world.ColourGround(0, 3, 2, 777);
    // 510 is the overlay's SW colour from Set, unchanged by the call.
    EXPECT_EQ(m_world.GetSquare(0, 3, 2)->m_quickGround->m_colourSW, 510);
    m_world.ColourGround(0, 9, 9, 777);
    EXPECT_FALSE(m_world.IsValidSquare(0, 9, 9));
}

// The low 7 bits of the colour are its lightness, and the bits above them up to bit 15 are kept.
// Lightness times light, shifted right by 7, becomes the new lightness: 0x1234 has 0x34 = 52, and
// 52 x 10 = 520 gives 4. Products below 256 would give 0 or 1 and are raised to 2.
TEST(WorldTextureLight, ScalesLightnessWithinTwoTo126) {
    struct Case {
        int hsl, light, expected;
    };
    const Case cases[] = {
        {0x1234, 4, 0x1200 + 2},              // 52 x 4 = 208: the floor
        {0x1255, 3, 0x1200 + 2},              // 85 x 3 = 255, still below 256
        {0x1234, 10, 0x1200 + (520 >> 7)},    // scaled
        {0x127E, 127, 0x1200 + (16002 >> 7)}, // 125, just under the ceiling
        {0x127E, 128, 0x1200 + 126},          // 16128: the ceiling
        {0x1C7F, 127, 0x1C00 + 126},          // 16129
        {0x10C05, 64, 0xC00 + (5 * 64 >> 7)}, // bits above the 16-bit colour go
    };
    for (const Case& c : cases) EXPECT_EQ(world::TextureLightCol(c.hsl, c.light), c.expected) << c.hsl << " " << c.light;
}

// Paints single tiles into a small canvas and turns the result into text that can be compared at a
// glance.
class WorldMinimap : public WorldGround {
protected:
    // The first two match the default minimap colours in Set. The blank value is -1, which no
    // 24-bit colour equals, so untouched pixels stay recognisable.
    static constexpr int kUnder = 0x00AA00, kOver = 0xFF0000, kBlank = -1;

    // Size is the tile's side in pixels, width the length of a canvas row and offset the index of
    // the tile's first pixel. The canvas starts out blank, so earlier drawings leave no trace.
    std::vector<int32_t> Draw(int size, int width, int height, int offset, int x = 1, int z = 1) {
        std::vector<int32_t> pixels(size_t(width * height), kBlank);
        m_world.Render2DGround(pixels, offset, width, size, 0, x, z);
        return pixels;
    }
    // The picture as rows of 'o' (overlay), 'u' (underlay) and '.' (untouched).
    static std::string Picture(const std::vector<int32_t>& pixels, int width) {
        std::string s;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (i && i % size_t(width) == 0) s += ' ';
            // An unexpected colour becomes '?', which matches no expected picture and so fails the
            // comparison.
            s += pixels[i] == kOver ? 'o' : pixels[i] == kUnder ? 'u' : pixels[i] == kBlank ? '.' : '?';
        }
        return s;
    }
};

// Runs over the 11 shaped grounds at 4 angles. MINIMAP_ROTATE maps a pixel to a cell of the
// unturned mask, and a nonzero cell in MINIMAP_SHAPE means overlay.
TEST_F(WorldMinimap, EachShapeAndRotationDrawsItsTurnedMask) {
    for (int shape = 2; shape < 13; ++shape)
        for (int angle = 0; angle < 4; ++angle) {
            Set(0, 1, 1, shape, angle);
            const std::vector<int32_t> pixels = Draw(4, 4, 4, 0);
            for (int k = 0; k < 16; ++k) {
                const int cell = world::MINIMAP_ROTATE[size_t(angle)][size_t(k)];
                EXPECT_EQ(pixels[size_t(k)], world::MINIMAP_SHAPE[size_t(shape)][size_t(cell)] ? kOver : kUnder)
                    << "shape " << shape << " angle " << angle << " pixel " << k;
            }
        }
}

// These pictures are written out by hand, so they do not depend on the tables used above. The
// first row is the north edge: shape 2 has its overlay at SW, SE and NW, which fills the left
// column and the bottom row. Each angle turns the picture clockwise by a quarter.
TEST_F(WorldMinimap, PicturesOfTurnedShapes) {
    struct Case {
        int shape, angle;
        std::string picture;
    };
    const Case cases[] = {
        {2, 0, "ouuu oouu ooou oooo"},
        {2, 1, "oooo ooou oouu ouuu"},
        {2, 2, "oooo uooo uuoo uuuo"},
        {2, 3, "uuuo uuoo uooo oooo"},
        {8, 1, "oouu ouuu uuuu uuuu"},
    };
    for (const Case& c : cases) {
        Set(0, 1, 1, c.shape, c.angle);
        EXPECT_EQ(Picture(Draw(4, 4, 4, 0), 4), c.picture) << c.shape << " " << c.angle;
    }
}

TEST_F(WorldMinimap, SizeEightDrawsEachCellAsATwoByTwoBlock) {
    // Offset 11 in a canvas 10 wide is row 1, column 1, which leaves a blank border above, left
    // and right to show any spill.
    Set(0, 1, 1, 2, 0);
    // A 10 x 9 canvas, the block at (1, 1).
    EXPECT_EQ(Picture(Draw(8, 10, 9, 11), 10),
              ".......... .oouuuuuu. .oouuuuuu. .oooouuuu. .oooouuuu. .oooooouu. .oooooouu. .oooooooo. .oooooooo.");
}

// A minimap colour of 0 means there is nothing to paint for the underlay, while the overlay cells
// are still drawn.
TEST_F(WorldMinimap, AnUnderlayWithoutColourLeavesItsPixels) {
    Set(0, 1, 1, 2, 0, -1, -8, 500, 0, kOver);
    EXPECT_EQ(Picture(Draw(4, 4, 4, 0), 4), "o... oo.. ooo. oooo");
    Set(0, 1, 1, 2, 0, -1, -8, 500, int(0xFF000000), kOver);  // only the low 24 bits count
    EXPECT_EQ(Picture(Draw(4, 4, 4, 0), 4), "o... oo.. ooo. oooo");
}

TEST_F(WorldMinimap, QuickGroundsFillTheBlockUnlessUncoloured) {
    // Offset 5 in a canvas 4 wide is row 1, column 1, so the two-pixel tile covers columns 1 and 2
    // of rows 1 and 2.
    Set(0, 1, 1, 0, 0, -1, -8, 500, kUnder);
    EXPECT_EQ(Picture(Draw(2, 4, 3, 5), 4), ".... .uu. .uu.");
    Set(0, 1, 1, 0, 0, -1, -8, 500, 0);
    EXPECT_EQ(Picture(Draw(2, 4, 3, 5), 4), ".... .... ....");
    // A quick ground is drawn in place of a shaped one on the same tile.
    Set(0, 2, 1, 4, 0);
    Set(0, 2, 1, 1, 0, -1, -8, 500, kUnder, kOver);
    EXPECT_EQ(Picture(Draw(2, 4, 3, 5, 2, 1), 4), ".... .oo. .oo.");
}

TEST_F(WorldMinimap, TilesWithoutGroundAndPixelsPastTheArrayAreSkipped) {
    EXPECT_EQ(Picture(Draw(4, 4, 4, 0, 9, 9), 4), ".... .... .... ....");  // no tile
    // Creates the square alone, so this case passes the check for a missing tile and has to stop
    // at the missing ground.
    m_world.GetOrCreateSquare(0, 9, 9);
    EXPECT_EQ(Picture(Draw(4, 4, 4, 0, 9, 9), 4), ".... .... .... ....");  // a tile, no ground
    Set(0, 1, 1, 1, 0);
    // The canvas holds 8 pixels and drawing starts at index 4, so only the first of the tile's
    // four rows fits.
    EXPECT_EQ(Picture(Draw(4, 4, 2, 4), 4), ".... oooo");  // rows 1 to 3 fall past the end
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
