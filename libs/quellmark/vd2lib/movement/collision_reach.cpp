// The reach tests, ranges and lines of the collision map.
#include <algorithm>
#include <cstdlib>

#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::movement {

namespace {

using CM = CollisionMap;

// The side of a tile a mover approaches from, numbered as wall rotations:
// 0 west, 1 north, 2 east, 3 south; -1 none.
enum Side { NONE = -1, WEST = 0, NORTH = 1, EAST = 2, SOUTH = 3 };

// The mover's wall bit facing the tile it approaches, bare and with the
// solid bits.
constexpr int32_t kFacingWall[4] = {CM::WALL_EAST, CM::WALL_SOUTH, CM::WALL_WEST, CM::WALL_NORTH};
// Indexed by Side and tested on the mover's own tile, not the destination. A mover on the west
// side looks east, and BLOCK_MOVE_WEST is the mask that holds WALL_EAST, so the names line up with
// the side approached from. The solid bits in the mask therefore also refer to the tile the mover
// stands on.
constexpr int32_t kFacingMask[4] = {CM::BLOCK_MOVE_WEST, CM::BLOCK_MOVE_NORTH, CM::BLOCK_MOVE_EAST,
                                    CM::BLOCK_MOVE_SOUTH};

// Which side of the destination tile a mover of size s stands on (touching
// that side across its whole edge), and the mover's tile next to it.
Side Approach(int32_t x, int32_t z, int32_t s, int32_t destX, int32_t destZ, int32_t& tileX, int32_t& tileZ) {
    // The destination is a single tile that must lie within the mover's span on the other axis, so
    // touching only at a corner gives NONE. For size 2 at (4, 7) and destination (6, 8), x + s is
    // 6 and row 8 is within 7 to 8: the side is WEST and the adjoining tile is (5, 8).
    const bool rows = z <= destZ && destZ < z + s, columns = x <= destX && destX < x + s;
    if (x + s == destX && rows) {
        tileX = x + s - 1, tileZ = destZ;
        return WEST;
    }
    if (x == destX + 1 && rows) {
        tileX = x, tileZ = destZ;
        return EAST;
    }
    if (z + s == destZ && columns) {
        tileX = destX, tileZ = z + s - 1;
        return SOUTH;
    }
    if (z == destZ + 1 && columns) {
        tileX = destX, tileZ = z;
        return NORTH;
    }
    // tileX and tileZ are left unwritten here, so callers check for NONE before using them.
    return NONE;
}

bool Covers(int32_t x, int32_t z, int32_t s, int32_t destX, int32_t destZ) {
    return destX >= x && destX < x + s && destZ >= z && destZ < z + s;
}

}  // namespace

bool CollisionMap::TestSquare(int32_t x, int32_t z, int32_t destX, int32_t destZ) const {
    if (x == destX && z == destZ) return true;
    // The mover's own tile decides, since a wall's bits are stored on both sides of the edge.
    // Diagonal neighbours match no case below and fail.
    const int32_t f = GetFlags(x, z);
    if (destX == x + 1 && destZ == z) return (f & WALL_EAST) == 0;
    if (destX == x - 1 && destZ == z) return (f & WALL_WEST) == 0;
    if (destX == x && destZ == z + 1) return (f & WALL_NORTH) == 0;
    if (destX == x && destZ == z - 1) return (f & WALL_SOUTH) == 0;
    return false;
}

bool CollisionMap::TestLarge(int32_t x, int32_t z, int32_t destX, int32_t destZ, int32_t width, int32_t length) const {
    return TestLoc(x, z, 1, destX, destZ, width, length, 0);
}

bool CollisionMap::TestLoc(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t width,
                           int32_t length, int32_t blockedSides) const {
    // Large movers are judged by the walls on the rectangle's edge tiles, whereas a one-tile mover
    // is judged below by the walls on its own tile. Any size under 2 takes the one-tile path.
    if (size >= 2) {
        if (TestOverlap(x, z, size, size, destX, destZ, width, length)) return true;
        return TestAdjacentEdge(x, z, size, size, destX, destZ, width, length, blockedSides);
    }
    if (x >= destX && x < destX + width && z >= destZ && z < destZ + length) return true;
    const int32_t f = GetFlags(x, z);
    const bool rows = z >= destZ && z < destZ + length, columns = x >= destX && x < destX + width;
    if (x + 1 == destX && rows && (blockedSides & 8) == 0 && (f & WALL_EAST) == 0) return true;
    if (x == destX + width && rows && (blockedSides & 2) == 0 && (f & WALL_WEST) == 0) return true;
    if (z + 1 == destZ && columns && (blockedSides & 4) == 0 && (f & WALL_NORTH) == 0) return true;
    if (z == destZ + length && columns && (blockedSides & 1) == 0 && (f & WALL_SOUTH) == 0) return true;
    return false;
}

bool CollisionMap::TestOverlap(int32_t x1, int32_t z1, int32_t sizeX1, int32_t sizeZ1, int32_t x2, int32_t z2,
                               int32_t sizeX2, int32_t sizeZ2) {
    // The strict comparisons treat the rectangles as half-open, so ones that merely touch do not
    // overlap: x 0 with size 2 against x 2 fails on 2 < 2.
    return x1 < x2 + sizeX2 && x2 < x1 + sizeX1 && z1 < z2 + sizeZ2 && z2 < z1 + sizeZ1;
}

bool CollisionMap::TestAdjacentEdge(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, int32_t destX, int32_t destZ,
                                    int32_t width, int32_t length, int32_t blockedSides) const {
    // Some tile of the rectangle's edge, within what both cover, lacks the
    // wall on that edge.
    auto column = [&](int32_t cx, int32_t wall) {
        // One open tile in the shared span is enough. A 3 by 3 mover at (12, 9) beside a 2 by 3
        // rectangle at (10, 10) checks (11, 10) and (11, 11) for WALL_EAST. With a gap or only
        // corner contact the span is empty and the result is false.
        for (int32_t j = std::max(z, destZ); j < std::min(z + sizeZ, destZ + length); ++j)
            if ((GetFlags(cx, j) & wall) == 0) return true;
        return false;
    };
    auto row = [&](int32_t rz, int32_t wall) {
        for (int32_t i = std::max(x, destX); i < std::min(x + sizeX, destX + width); ++i)
            if ((GetFlags(i, rz) & wall) == 0) return true;
        return false;
    };
    if (x == destX + width) return (blockedSides & 2) == 0 && column(destX + width - 1, WALL_EAST);
    if (x + sizeX == destX) return (blockedSides & 8) == 0 && column(destX, WALL_WEST);
    if (z == destZ + length) return (blockedSides & 1) == 0 && row(destZ + length - 1, WALL_NORTH);
    if (z + sizeZ == destZ) return (blockedSides & 4) == 0 && row(destZ, WALL_SOUTH);
    return false;
}

bool CollisionMap::TestWall(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t shape,
                            int32_t rotation) const {
    const int32_t s = std::max(size, 1);
    if (Covers(x, z, s, destX, destZ)) return true;
    int32_t tx = 0, tz = 0;
    const Side side = Approach(x, z, s, destX, destZ, tx, tz);
    if (side == NONE) return false;
    const int32_t f = GetFlags(tx, tz), r = rotation & 3;
    // Unlike a bare wall test, this also fails when the mover's adjoining tile is solid or not
    // loaded.
    const bool open = (f & kFacingMask[side]) == 0;
    switch (shape) {
        case 0:  // the far side freely, the two sides along it when open
            if (side == r) return true;
            // For rotation 0 the east side is always refused, so a mover there has to step onto
            // the wall's own tile, which Covers accepts.
            return side != ((r + 2) & 3) && open;
        case 2:  // the two sides the corner covers freely, the others when open
            // The wrap matters for rotation 3, whose two sides are south (3) and west (0).
            if (side == r || side == ((r + 1) & 3)) return true;
            return open;
        case 9:  // a diagonal wall from any side
            // A one-tile mover needs only its facing wall bit clear, while a larger one also needs
            // the solid bits clear.
            return s == 1 ? (f & kFacingWall[side]) == 0 : open;
        default:
            return false;
    }
}

bool CollisionMap::TestWDecor(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t shape,
                              int32_t rotation) const {
    const int32_t s = std::max(size, 1);
    if (Covers(x, z, s, destX, destZ)) return true;
    if (shape < 6 || shape > 8) return false;
    int32_t tx = 0, tz = 0;
    const Side side = Approach(x, z, s, destX, destZ, tx, tz);
    if (side == NONE) return false;
    if (shape != 8) {
        // The two open sides of a diagonal decoration by its rotation.
        static constexpr Side kOpen[4][2] = {{EAST, SOUTH}, {WEST, SOUTH}, {WEST, NORTH}, {EAST, NORTH}};
        // Shape 7 is shape 6 turned by half a circle: rotation 3 gives (3 + 2) & 3 = 1, so it
        // opens to the west and south. Shape 8 skips this filter and accepts all four sides.
        const int32_t r = (shape == 7 ? rotation + 2 : rotation) & 3;
        if (side != kOpen[r][0] && side != kOpen[r][1]) return false;
    }
    return (GetFlags(tx, tz) & kFacingWall[side]) == 0;
}

bool CollisionMap::TestRange(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, int32_t destX, int32_t destZ,
                             int32_t width, int32_t length, int32_t range) {
    // Because both rectangles grow, the distance allowed is twice range as GetRange measures it.
    // With range 2, single tiles at x 0 and 4 become -2 to 2 and 2 to 6 and overlap; at x 5 they
    // no longer do.
    return TestOverlap(x - range, z - range, sizeX + 2 * range, sizeZ + 2 * range, destX - range, destZ - range,
                       width + 2 * range, length + 2 * range);
}

int32_t CollisionMap::GetRange1D(int32_t pos, int32_t size, int32_t destPos, int32_t destSize) {
    // The added 1 makes touching count as 1 and keeps 0 for overlap: position 0 with size 2
    // against 5 gives 5 - 2 + 1 = 4.
    if (destPos >= pos + size) return destPos - (pos + size) + 1;
    if (pos >= destPos + destSize) return pos - (destPos + destSize) + 1;
    return 0;
}

int32_t CollisionMap::GetRange(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, int32_t destX, int32_t destZ,
                               int32_t width, int32_t length) {
    return std::max(GetRange1D(x, sizeX, destX, width), GetRange1D(z, sizeZ, destZ, length));
}

bool CollisionMap::Line(int32_t x1, int32_t z1, int32_t x2, int32_t z2, bool walk) const {
    // What stops leaving a tile eastward, westward, northward and southward;
    // sight tests the start tile without the general projectile bit.
    static constexpr int32_t kSight[4] = {0x10A1000, 0x10B0000, 0x10A0400, 0x10A4000};
    static constexpr int32_t kSightStart[4] = {0x1021000, 0x1030000, 0x1020400, 0x1024000};
    // Ordered like the enum below. Walking east uses BLOCK_MOVE_WEST because the tile being left
    // is tested, and that mask holds its WALL_EAST.
    static constexpr int32_t kWalk[4] = {BLOCK_MOVE_WEST, BLOCK_MOVE_EAST, BLOCK_MOVE_SOUTH, BLOCK_MOVE_NORTH};
    enum { EASTWARD, WESTWARD, NORTHWARD, SOUTHWARD };
    const int32_t dx = std::abs(x2 - x1), dz = std::abs(z2 - z1);
    // A zero difference yields -1, which has no effect because that axis is then never stepped.
    const int32_t sx = x2 > x1 ? 1 : -1, sz = z2 > z1 ? 1 : -1;
    // On an exact diagonal z leads, so each step passes through the z neighbour before moving
    // along x. A line and its reverse can therefore cross different tiles.
    const bool xMajor = dz < dx;
    const int32_t major = xMajor ? dx : dz, minor = xMajor ? dz : dx;
    // The slope is the minor movement per major step in 1/65536 units, at most 65536. The 64-bit
    // product avoids overflow once minor reaches 32768.
    const int32_t slope = major == 0 ? 0 : int32_t(int64_t(minor) * 65536 / major);
    int32_t x = x1, z = z1;
    auto leave = [&](bool alongX) {
        const int dir = alongX ? (sx > 0 ? EASTWARD : WESTWARD) : (sz > 0 ? NORTHWARD : SOUTHWARD);
        const int32_t mask = walk ? kWalk[dir] : (x == x1 && z == z1 ? kSightStart[dir] : kSight[dir]);
        // The test comes before the move, so (x, z) is still the tile being left. Leaving the map
        // needs no check of its own, as GetFlags reports outside tiles as blocked.
        if ((GetFlags(x, z) & mask) != 0) return false;
        if (alongX)
            x += sx;
        else
            z += sz;
        return true;
    };
    // Starting at half a unit rounds to the nearest tile and absorbs the truncation of slope, so
    // lines of up to 32768 steps end exactly on (x2, z2). For dx 4 and dz 2 the slope is 32768,
    // and z moves after the first and third x steps.
    int32_t acc = 0x8000;
    for (int32_t step = 0; step < major; ++step) {
        if (!leave(xMajor)) return false;
        acc += slope;
        if (acc >= 0x10000) {
            acc -= 0x10000;
            if (!leave(!xMajor)) return false;
        }
    }
    // The last tile is never left, so the loop has not tested it. A walker needs it free of solid
    // bits; sight ignores its flags, so a solid target can still be seen.
    return !walk || (GetFlags(x2, z2) & BLOCK_SOLID) == 0;
}

bool CollisionMap::LineOfSightPoint2Point(int32_t x1, int32_t z1, int32_t x2, int32_t z2) const {
    if (x1 == x2 && z1 == z2) return true;
    // Line never reads the end tile for sight, so an end outside the map has to be refused here.
    if (!Contains(x1, z1) || !Contains(x2, z2)) return false;
    return Line(x1, z1, x2, z2, false);
}

namespace {

// The tile of a rectangle nearest a point, along each axis where the
// rectangle lies below it.
void Nearest(int32_t x1, int32_t z1, int32_t& x2, int32_t& z2, int32_t width, int32_t length) {
    // Stops at x1 or at the rectangle's last tile: from x1 12, a rectangle at 10 with width 2
    // gives 11, and from x1 5 it stays at 10. A point inside the rectangle ends on its own tile.
    for (int32_t i = 1; i < width && x2 < x1; ++i) ++x2;
    for (int32_t i = 1; i < length && z2 < z1; ++i) ++z2;
}

}  // namespace

bool CollisionMap::LineOfSightPoint2Square(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t size) const {
    // x2 and z2 are this method's own copies, so moving them does not affect the caller.
    Nearest(x1, z1, x2, z2, size, size);
    return LineOfSightPoint2Point(x1, z1, x2, z2);
}

bool CollisionMap::LineOfSightPoint2Rect(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t width,
                                         int32_t length, int32_t rotation) const {
    const bool turned = (rotation & 1) != 0;
    Nearest(x1, z1, x2, z2, turned ? length : width, turned ? width : length);
    return LineOfSightPoint2Point(x1, z1, x2, z2);
}

bool CollisionMap::LineOfWalkPoint2Point(int32_t x1, int32_t z1, int32_t x2, int32_t z2) const {
    // Unlike sight, equal start and end tiles get no shortcut: the tile must be inside the map and
    // Line still checks it for solid bits.
    if (!Contains(x1, z1) || !Contains(x2, z2)) return false;
    return Line(x1, z1, x2, z2, true);
}

bool CollisionMap::LineOfWalkPoint2Square(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t size) const {
    // The walk ends on a tile of the square itself, so that tile must be free of solid bits too.
    Nearest(x1, z1, x2, z2, size, size);
    return LineOfWalkPoint2Point(x1, z1, x2, z2);
}

}  // namespace tvk::quellmark::movement
