/*
 * Pins how a shape number maps to a layer and to exactly one of six class predicates. Two tests
 * cover the valid shapes, 0 to 22, with sampled rows and a full count of layer 3. The last goes
 * outside that range and expects -1 and false throughout.
 */
#include "quellmark/vd2lib/constants/loc_shape.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::constants {
namespace {

TEST(LocShape, EachShapeHasOneClassAndItsLayer) {
    // Expected class of every shape, by the predicate that must hold.
    struct Case {
        int shape;
        int layer;
        int kind;
    };
    // The rows pair shapes of equal layer and class, such as 12 and 17 for roofs. Shape 9 counts
    // as a wall yet sits on layer 2, so the layer alone can't give the class.
    const Case cases[] = {{0, 0, 0},  {3, 0, 0},  {4, 1, 1},  {8, 1, 1},  {9, 2, 0},  {10, 2, 4},
                          {11, 2, 4}, {12, 2, 2}, {17, 2, 2}, {18, 2, 3}, {21, 2, 3}, {22, 3, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(LocShape::ToLayer(c.shape), c.layer) << c.shape;
        // The kind numbers index this array, so its order must match them: for shape 22, kind 5,
        // only the last flag may be true.
        const bool is[] = {LocShape::IsWallShape(c.shape),       LocShape::IsWallDecorShape(c.shape),
                           LocShape::IsRoofShape(c.shape),       LocShape::IsRoofEdgeShape(c.shape),
                           LocShape::IsCentrePieceShape(c.shape), LocShape::IsGroundDecorShape(c.shape)};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(is[k], k == c.kind) << "shape " << c.shape << " kind " << k;
    }
}

TEST(LocShape, GroundDecorationIsTheOnlyShapeOnLayerThree) {
    int onLayer3 = 0;
    for (int s = 0; s < static_cast<int>(LocShapeID::NUM_SHAPES); ++s) onLayer3 += LocShape::ToLayer(s) == 3;
    EXPECT_EQ(onLayer3, 1);
    EXPECT_EQ(LocShape::ToLayer(static_cast<int>(LocShapeID::GROUNDDECOR)), 3);
    EXPECT_EQ(static_cast<int>(LocShapeID::NUM_SHAPES), 23);
}

TEST(LocShape, ShapeOutsideTableHasNoLayerAndNoClass) {
    // Zone messages carry six bits, so 23 to 63 arrive from the server.
    for (int shape : {-1, 23, 63, INT32_MIN}) {
        EXPECT_EQ(LocShape::ToLayer(shape), -1) << shape;
        EXPECT_FALSE(LocShape::IsWallShape(shape));
        EXPECT_FALSE(LocShape::IsWallDecorShape(shape));
        EXPECT_FALSE(LocShape::IsRoofShape(shape));
        EXPECT_FALSE(LocShape::IsRoofEdgeShape(shape));
        EXPECT_FALSE(LocShape::IsCentrePieceShape(shape));
        EXPECT_FALSE(LocShape::IsGroundDecorShape(shape));
    }
}

}  // namespace
}  // namespace tvk::quellmark::constants
