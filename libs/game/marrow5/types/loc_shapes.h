#pragma once
// The 25 shapes a location takes on its tile (walls, wall decorations,
// centre pieces, roofs, ground decorations and the second halves the scene
// adds for L walls and two-sided diagonal decorations), their classes and
// scene layers, the tile offset and angle of a placed shape, and the quarter
// turns of vectors the placement uses.
#include <cstdint>

#include "constants/rotation90.h"
#include "math/vector/vector3.h"

namespace tvk::game {

enum class LocShape : uint8_t {
    WALL_STRAIGHT,
    WALL_DIAGONALCORNER,
    WALL_L,
    WALL_SQUARECORNER,
    WALLDECOR_STRAIGHT_NOOFFSET,
    WALLDECOR_STRAIGHT_OFFSET,
    WALLDECOR_DIAGONAL_OFFSET,
    WALLDECOR_DIAGONAL_NOOFFSET,
    WALLDECOR_DIAGONAL_BOTH,
    WALL_DIAGONAL,
    CENTREPIECE_STRAIGHT,
    CENTREPIECE_DIAGONAL,
    ROOF_STRAIGHT,
    ROOF_DIAGONAL_WITH_ROOFEDGE,
    ROOF_DIAGONAL,
    ROOF_L_CONCAVE,
    ROOF_L_CONVEX,
    ROOF_FLAT,
    ROOFEDGE_STRAIGHT,
    ROOFEDGE_DIAGONALCORNER,
    ROOFEDGE_L,
    ROOFEDGE_SQUARECORNER,
    GROUNDDECOR,
    WALL_L_ALT,
    WALLDECOR_DIAGONAL_BOTH_ALT,
};

class LocShapes {
public:
    static constexpr int NUM_SHAPES = 25;
    // Scene layers.
    static constexpr int LAYER_WALL = 0;
    static constexpr int LAYER_WALL_DECOR = 1;
    static constexpr int LAYER_CENTRE_PIECE = 2;
    static constexpr int LAYER_GROUND_DECOR = 3;

    // Tile offsets of wall decorations, by quarter turns.
    static const int32_t WALL_DECOR_STRAIGHT_XOFFSET[4];
    static const int32_t WALL_DECOR_STRAIGHT_ZOFFSET[4];
    static const int32_t WALL_DECOR_DIAGONAL_XOFFSET[4];
    static const int32_t WALL_DECOR_DIAGONAL_ZOFFSET[4];

    static bool IsWallShape(LocShape shape);
    static bool IsWallDecorShape(LocShape shape);
    static bool IsWallDecorShapeWithOffset(LocShape shape);
    static bool IsDiagonalWallDecorShape(LocShape shape);
    static bool IsCentrePieceShape(LocShape shape);
    static bool IsRoofShape(LocShape shape);
    static bool IsRoofEdgeShape(LocShape shape);
    static bool IsAlternativePieceShape(LocShape shape);
    // LAYER_*; -1 for a value outside the 25 (outside data).
    static int GetLayer(LocShape shape);
    // The shape's name, "?" for a value outside the 25.
    static const char* GetShapeDescription(LocShape shape);

    // The angle (radians) and tile offset of a placed shape. wallWidth is the
    // width of the wall a decoration stands against, 0 for the default
    // distances; diagonalOffset gives decorations of shapes 4, 7, 8 and 24
    // the diagonal offset too; scale is the location's (x and z are used).
    static void GetShapeOffsetAndRotation(float& angle, int& offsetX, int& offsetZ, LocShape shape,
                                          tvk::Rotation90 rotation, int wallWidth, bool diagonalOffset,
                                          const math::Vector3T<float>& scale);
};

}  // namespace tvk::game

namespace tvk::math {

// v turned about the vertical axis by r quarter turns.
Vector3T<float> operator-(const Vector3T<float>& v, tvk::Rotation90 r);
// A scale permuted for r quarter turns: x and z swap for odd turns.
Vector3T<float> operator*(const Vector3T<float>& v, tvk::Rotation90 r);

}  // namespace tvk::math
