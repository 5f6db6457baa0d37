/*
 * Checks the shape helpers with tables of expected results: the class and layer of each shape, the
 * angle and offset of a placed shape, and quarter turns of vectors. The shape's numeric value
 * selects its row in the first table, while the other tables state their inputs in each case. The
 * helpers are called directly with no fixture or shared state, so the tests can run in any order.
 */
#include "game/marrow5/types/loc_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvk::game {
namespace {

constexpr float kPi = 3.1415927f;

TEST(LocShapesTest, PredicatesAndLayersOfEveryShape) {
    // One row per shape: wall, wall decoration, with offset, diagonal
    // decoration, centre piece, roof, roof edge, second half, layer.
    struct Row {
        bool wall, decor, offset, diagonal, centre, roof, edge, alt;
        int layer;
    };
    // Row v describes the shape whose value is v, so the order matters. A row left out at the end
    // would be filled with zeros, expecting no class and layer 0. Layers do not simply follow the
    // classes: shape 9 is a wall but lies on layer 2, unlike the walls 0 to 3 and 23 on layer 0.
    const Row kRows[LocShapes::NUM_SHAPES] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 1, 0, 0, 0, 0, 0, 1},
        {0, 1, 1, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 1, 0, 0, 0, 2}, {0, 0, 0, 0, 1, 0, 0, 0, 2},
        {0, 0, 0, 0, 0, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 1, 0, 0, 2},
        {0, 0, 0, 0, 0, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 1, 0, 0, 2}, {0, 0, 0, 0, 0, 1, 0, 0, 2},
        {0, 0, 0, 0, 0, 1, 1, 0, 2}, {0, 0, 0, 0, 0, 1, 1, 0, 2}, {0, 0, 0, 0, 0, 1, 1, 0, 2},
        {0, 0, 0, 0, 0, 1, 1, 0, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 3}, {1, 0, 0, 0, 0, 0, 0, 1, 0},
        {0, 1, 0, 1, 0, 0, 0, 1, 1},
    };
    for (int v = 0; v < LocShapes::NUM_SHAPES; ++v) {
        const LocShape s = LocShape(v);
        const Row& r = kRows[v];
        EXPECT_EQ(LocShapes::IsWallShape(s), r.wall) << v;
        EXPECT_EQ(LocShapes::IsWallDecorShape(s), r.decor) << v;
        EXPECT_EQ(LocShapes::IsWallDecorShapeWithOffset(s), r.offset) << v;
        EXPECT_EQ(LocShapes::IsDiagonalWallDecorShape(s), r.diagonal) << v;
        EXPECT_EQ(LocShapes::IsCentrePieceShape(s), r.centre) << v;
        EXPECT_EQ(LocShapes::IsRoofShape(s), r.roof) << v;
        EXPECT_EQ(LocShapes::IsRoofEdgeShape(s), r.edge) << v;
        EXPECT_EQ(LocShapes::IsAlternativePieceShape(s), r.alt) << v;
        EXPECT_EQ(LocShapes::GetLayer(s), r.layer) << v;
    }
    EXPECT_STREQ(LocShapes::GetShapeDescription(LocShape::WALL_STRAIGHT), "WALL_STRAIGHT");
    EXPECT_STREQ(LocShapes::GetShapeDescription(LocShape::WALLDECOR_DIAGONAL_BOTH_ALT), "WALLDECOR_DIAGONAL_BOTH_ALT");
    // Shapes come from outside data in a byte.
    EXPECT_STREQ(LocShapes::GetShapeDescription(LocShape(25)), "?");
    // Values past the last shape still get a printable name, layer -1 and no wall class.
    EXPECT_STREQ(LocShapes::GetShapeDescription(LocShape(200)), "?");
    EXPECT_EQ(LocShapes::GetLayer(LocShape(25)), -1);
    EXPECT_FALSE(LocShapes::IsWallShape(LocShape(255)));
}

TEST(LocShapesTest, OffsetsAndAnglesOfPlacedShapes) {
    struct Case {
        LocShape shape;
        unsigned rotation;
        // Quarter turns; each one adds kPi / 2 to the expected angle.
        int wallWidth;
        // A width of 0 selects a default distance: the straight offset is then 65, while a width
        // of 16 gives 16 + 1 = 17.
        bool diagonalOffset;
        // The scale multiplies the offset: 65 at scale 2 becomes 130. The y scale is fixed at 1 in
        // the call below.
        float scaleX, scaleZ;
        float angle;
        int x, z;
    };
    // Offsets are cut towards zero, not rounded: 180.992 + 9 = 189.992 gives 189, and its negative
    // gives -189. The diagonal offset for width 0 is 33, so the both-sides case reaches 180.992 +
    // 33 = 213.992, which gives 213. A plain wall ignores both the width and the diagonal flag.
    const Case kCases[] = {
        {LocShape::WALLDECOR_STRAIGHT_OFFSET, 1, 0, false, 1, 1, kPi / 2, 0, -65},
        {LocShape::WALLDECOR_STRAIGHT_OFFSET, 0, 16, false, 1, 1, 0, 17, 0},
        {LocShape::WALLDECOR_STRAIGHT_OFFSET, 2, 0, false, 2, 2, kPi, -130, 0},
        // d = 16 / 2 + 1 = 9, then the diagonal reach of 180.992 at t = 0.
        {LocShape::WALLDECOR_DIAGONAL_OFFSET, 0, 16, false, 1, 1, kPi / 4, 189, -189},
        // Turned half a turn first; the reach then points the other way.
        {LocShape::WALLDECOR_DIAGONAL_NOOFFSET, 0, 0, false, 1, 1, 5 * kPi / 4, -180, 180},
        // The both-sides decoration takes the diagonal offset only when asked.
        {LocShape::WALLDECOR_DIAGONAL_BOTH, 0, 0, false, 1, 1, kPi / 4, 180, -180},
        {LocShape::WALLDECOR_DIAGONAL_BOTH, 0, 0, true, 1, 1, kPi / 4, 213, -213},
        {LocShape::WALLDECOR_STRAIGHT_NOOFFSET, 3, 0, true, 1, 1, 3 * kPi / 2, 33, 33},
        {LocShape::WALLDECOR_STRAIGHT_NOOFFSET, 3, 0, false, 1, 1, 3 * kPi / 2, 0, 0},
        {LocShape::CENTREPIECE_DIAGONAL, 2, 0, false, 1, 1, kPi + kPi / 4, 0, 0},
        {LocShape::CENTREPIECE_STRAIGHT, 1, 0, false, 1, 1, kPi / 2, 0, 0},
        {LocShape::WALL_STRAIGHT, 3, 16, true, 1, 1, 3 * kPi / 2, 0, 0},
    };
    for (const Case& c : kCases) {
        // Starting values that no case expects, so an output the function fails to write shows up
        // as a mismatch, even where 0 is expected.
        float angle = -1;
        int x = -99, z = -99;
        LocShapes::GetShapeOffsetAndRotation(angle, x, z, c.shape, tvk::Rotation90(c.rotation), c.wallWidth,
                                             c.diagonalOffset, {c.scaleX, 1.0f, c.scaleZ});
        const std::string what = std::string(LocShapes::GetShapeDescription(c.shape)) + " r" +
                                 std::to_string(c.rotation);
        // The angle is compared with a tolerance because it is a float sum; the offsets are whole
        // numbers and must match exactly.
        EXPECT_NEAR(angle, c.angle, 1e-5f) << what;
        EXPECT_EQ(x, c.x) << what;
        EXPECT_EQ(z, c.z) << what;
    }
}

// With a quarter turn on the right, minus rotates the vector about y and times only swaps x and z
// for odd turns. The second suits scales, which must not change sign: at one turn (1, 2, 3)
// rotates to (-3, 2, 1) but scales as (3, 2, 1).
TEST(LocShapesTest, QuarterTurnsOfVectors) {
    using math::operator-;
    using math::operator*;
    const math::Vector3T<float> v{1, 2, 3};
    struct Case {
        unsigned r;
        math::Vector3T<float> turned, scale;
    };
    const Case kCases[] = {
        {0, {1, 2, 3}, {1, 2, 3}},
        {1, {-3, 2, 1}, {3, 2, 1}},
        {2, {-1, 2, -3}, {1, 2, 3}},
        {3, {3, 2, -1}, {3, 2, 1}},
        {7, {1, 2, 3}, {1, 2, 3}},  // not a quarter turn: unchanged
    };
    for (const Case& c : kCases) {
        // One turn maps (x, z) to (-z, x). Placed offsets above turn the opposite way: there one
        // turn takes an offset along +x to -z, which is three turns here.
        const math::Vector3T<float> turned = v - tvk::Rotation90(c.r);
        const math::Vector3T<float> scale = v * tvk::Rotation90(c.r);
        EXPECT_EQ(turned.x, c.turned.x) << c.r;
        EXPECT_EQ(turned.z, c.turned.z) << c.r;
        EXPECT_EQ(scale.x, c.scale.x) << c.r;
        EXPECT_EQ(scale.z, c.scale.z) << c.r;
        // The turn is about the vertical axis, so y keeps its 2 in every case, including the
        // invalid turn 7.
        EXPECT_EQ(turned.y, 2.0f);
    }
}

}  // namespace
}  // namespace tvk::game
