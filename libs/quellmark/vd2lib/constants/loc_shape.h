#pragma once
// The 23 shapes of locations, each with the scene layer it is placed on and
// the class of shape it is. Shapes arrive from the map data and from zone
// messages in six bits, so a shape outside 0 to 22 is outside data: it has no
// layer (-1) and belongs to no class.
#include <cstdint>

namespace tvk::quellmark {

enum class LocShapeID : int32_t {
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
    NUM_SHAPES
};

struct LocShapeProperties {
    uint8_t m_layer;  // 0 walls, 1 wall decorations, 2 locations, 3 ground decorations
    uint8_t m_kind;   // one of LocShape's KIND_ values
};

namespace constants {

class LocShape {
public:
    static constexpr uint8_t KIND_WALL = 0;
    static constexpr uint8_t KIND_WALL_DECOR = 1;
    static constexpr uint8_t KIND_ROOF = 2;
    static constexpr uint8_t KIND_ROOF_EDGE = 3;
    static constexpr uint8_t KIND_CENTRE_PIECE = 4;
    static constexpr uint8_t KIND_GROUND_DECOR = 5;

    // 0 to 3; -1 for a shape outside the table.
    static int ToLayer(int32_t shape);
    static bool IsWallShape(int32_t shape) { return IsKind(shape, KIND_WALL); }
    static bool IsWallDecorShape(int32_t shape) { return IsKind(shape, KIND_WALL_DECOR); }
    static bool IsRoofShape(int32_t shape) { return IsKind(shape, KIND_ROOF); }
    static bool IsRoofEdgeShape(int32_t shape) { return IsKind(shape, KIND_ROOF_EDGE); }
    static bool IsCentrePieceShape(int32_t shape) { return IsKind(shape, KIND_CENTRE_PIECE); }
    static bool IsGroundDecorShape(int32_t shape) { return IsKind(shape, KIND_GROUND_DECOR); }

    static const LocShapeProperties m_shapes[static_cast<int>(LocShapeID::NUM_SHAPES)];

private:
    static bool IsKind(int32_t shape, uint8_t kind);
};

}  // namespace constants
}  // namespace tvk::quellmark
