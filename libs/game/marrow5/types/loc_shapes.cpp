/*
 * Sorts location shapes into classes by comparing their numeric values with fixed ranges, and
 * turns a placed shape into an angle and a tile offset. The range checks, the name table and the
 * layer lookup all lean on the order of the LocShape enum, so a shape inserted in the middle
 * shifts them all. The vector operators at the end apply quarter turns to offsets and scales.
 */
#include "game/marrow5/types/loc_shapes.h"

#include <cmath>

namespace tvk::game {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kQuarterPi = 0.7853982f;
// How far a diagonal decoration stands out from the tile's corner, before
// the location's scale.
constexpr float kDiagonalReach = 180.992f;

unsigned Value(LocShape shape) { return unsigned(shape); }
bool InRange(LocShape shape, unsigned first, unsigned last) { return Value(shape) >= first && Value(shape) <= last; }

const char* const kDescriptions[LocShapes::NUM_SHAPES] = {
    "WALL_STRAIGHT",
    "WALL_DIAGONALCORNER",
    "WALL_L",
    "WALL_SQUARECORNER",
    "WALLDECOR_STRAIGHT_NOOFFSET",
    "WALLDECOR_STRAIGHT_OFFSET",
    "WALLDECOR_DIAGONAL_OFFSET",
    "WALLDECOR_DIAGONAL_NOOFFSET",
    "WALLDECOR_DIAGONAL_BOTH",
    "WALL_DIAGONAL",
    "CENTREPIECE_STRAIGHT",
    "CENTREPIECE_DIAGONAL",
    "ROOF_STRAIGHT",
    "ROOF_DIAGONAL_WITH_ROOFEDGE",
    "ROOF_DIAGONAL",
    "ROOF_L_CONCAVE",
    "ROOF_L_CONVEX",
    "ROOF_FLAT",
    "ROOFEDGE_STRAIGHT",
    "ROOFEDGE_DIAGONALCORNER",
    "ROOFEDGE_L",
    "ROOFEDGE_SQUARECORNER",
    "GROUNDDECOR",
    "WALL_L_ALT",
    "WALLDECOR_DIAGONAL_BOTH_ALT",
};
}  // namespace

const int32_t LocShapes::WALL_DECOR_STRAIGHT_XOFFSET[4] = {1, 0, -1, 0};
const int32_t LocShapes::WALL_DECOR_STRAIGHT_ZOFFSET[4] = {0, -1, 0, 1};
const int32_t LocShapes::WALL_DECOR_DIAGONAL_XOFFSET[4] = {1, -1, -1, 1};
const int32_t LocShapes::WALL_DECOR_DIAGONAL_ZOFFSET[4] = {-1, -1, 1, 1};

bool LocShapes::IsWallShape(LocShape shape) {
    return InRange(shape, 0, 3) || shape == LocShape::WALL_DIAGONAL || shape == LocShape::WALL_L_ALT;
}
bool LocShapes::IsWallDecorShape(LocShape shape) {
    return InRange(shape, 4, 8) || shape == LocShape::WALLDECOR_DIAGONAL_BOTH_ALT;
}
// Shapes 7, 8 and 24 are left out: GetShapeOffsetAndRotation gives them the wall offset only when
// diagonalOffset is set.
bool LocShapes::IsWallDecorShapeWithOffset(LocShape shape) { return InRange(shape, 5, 6); }
bool LocShapes::IsDiagonalWallDecorShape(LocShape shape) {
    return InRange(shape, 6, 8) || shape == LocShape::WALLDECOR_DIAGONAL_BOTH_ALT;
}
bool LocShapes::IsCentrePieceShape(LocShape shape) { return InRange(shape, 10, 11); }
// Includes the roof edges, so 18 to 21 answer true here and in IsRoofEdgeShape.
bool LocShapes::IsRoofShape(LocShape shape) { return InRange(shape, 12, 21); }
bool LocShapes::IsRoofEdgeShape(LocShape shape) { return InRange(shape, 18, 21); }
bool LocShapes::IsAlternativePieceShape(LocShape shape) { return InRange(shape, 23, 24); }

int LocShapes::GetLayer(LocShape shape) {
    if (InRange(shape, 0, 3) || shape == LocShape::WALL_L_ALT) return LAYER_WALL;
    if (IsWallDecorShape(shape)) return LAYER_WALL_DECOR;
    // Starts at 9, so WALL_DIAGONAL lands in the centre piece layer even though IsWallShape
    // accepts it.
    if (InRange(shape, 9, 21)) return LAYER_CENTRE_PIECE;
    if (shape == LocShape::GROUNDDECOR) return LAYER_GROUND_DECOR;
    return -1;
}

const char* LocShapes::GetShapeDescription(LocShape shape) {
    return Value(shape) < unsigned(NUM_SHAPES) ? kDescriptions[Value(shape)] : "?";
}

void LocShapes::GetShapeOffsetAndRotation(float& angle, int& offsetX, int& offsetZ, LocShape shape,
                                          tvk::Rotation90 rotation, int wallWidth, bool diagonalOffset,
                                          const math::Vector3T<float>& scale) {
    // Masked to 0..3 because it indexes the four-entry offset tables.
    const unsigned r = unsigned(rotation) & 3u;
    angle = float(unsigned(rotation)) * kHalfPi;
    offsetX = 0;
    offsetZ = 0;
    if (IsWallDecorShape(shape)) {
        if (shape == LocShape::WALLDECOR_STRAIGHT_OFFSET) {
            // A wall 16 wide gives 17 and no width gives 65; at turn 1 with scale 1 the offset is
            // then -17 or -65 along z.
            const int d = wallWidth != 0 ? wallWidth + 1 : 65;
            offsetX = int(float(WALL_DECOR_STRAIGHT_XOFFSET[r] * d) * scale.x);
            offsetZ = int(float(d * WALL_DECOR_STRAIGHT_ZOFFSET[r]) * scale.z);
        } else if (shape == LocShape::WALLDECOR_DIAGONAL_OFFSET || diagonalOffset) {
            // Width 16 gives 9 and no width gives 33.
            const int d = wallWidth != 0 ? wallWidth / 2 + 1 : 33;
            offsetX = int(float(WALL_DECOR_DIAGONAL_XOFFSET[r] * d) * scale.x);
            offsetZ = int(float(d * WALL_DECOR_DIAGONAL_ZOFFSET[r]) * scale.z);
        }
        if (IsDiagonalWallDecorShape(shape)) {
            if (shape == LocShape::WALLDECOR_DIAGONAL_NOOFFSET) angle += kPi;
            const float a = kDiagonalReach * scale.x;
            const float t = -angle;
            // At turn 0 and scale 1 this adds 180 to x and -180 to z after truncation; shape 7,
            // turned by pi first, goes to the opposite corner. The eighth turn is added to the
            // angle only afterwards, because this sum needs the angle without it.
            offsetX += int(a * std::cos(t) + a * std::sin(t));
            offsetZ += int(a * std::sin(t) - a * std::cos(t));
            angle += kQuarterPi;
        }
    }
    if (shape == LocShape::CENTREPIECE_DIAGONAL) angle += kQuarterPi;
}

}  // namespace tvk::game

namespace tvk::math {

// Despite the minus sign this rotates: {1, 0, 0} turned once becomes {0, 0, 1}. Values above 3
// leave v as it is.
Vector3T<float> operator-(const Vector3T<float>& v, tvk::Rotation90 r) {
    switch (unsigned(r)) {
        case 1: return {-v.z, v.y, v.x};
        case 2: return {-v.x, v.y, -v.z};
        case 3: return {v.z, v.y, -v.x};
        default: return v;
    }
}

// Leaves out the sign changes of a rotation, so a positive scale stays positive.
Vector3T<float> operator*(const Vector3T<float>& v, tvk::Rotation90 r) {
    return unsigned(r) == 1 || unsigned(r) == 3 ? Vector3T<float>{v.z, v.y, v.x} : v;
}

}  // namespace tvk::math
