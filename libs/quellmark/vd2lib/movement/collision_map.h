#pragma once
// What blocks movement and projectiles on every tile of one level of the
// build area: one 32-bit flag word per tile with a bit per wall side and
// corner, the same shifted for walls that also stop projectiles, solid
// locations, blocking ground decorations, blocked ground and tiles without
// map data. The client keeps one per level, cleared at the start of every
// map build; the builder fills them, location changes update them and the
// route finder reads them. Logic thread only.
//
// Coordinates are tiles in the map's own space (the origin is subtracted
// before indexing), except AddCMap and RemCMap, which take local indices.
// Writes outside the map are ignored and reads outside it see a fully
// blocked tile, so outside data can neither corrupt a map nor open a way out
// of it.
#include <cstdint>

#include "tvl/containers/array.h"

namespace tvk::quellmark::movement {

class CollisionMap {
public:
    // Wall bits of a tile: a wall on a side, or across a corner.
    static constexpr int32_t WALL_NORTHWEST = 0x1;
    static constexpr int32_t WALL_NORTH = 0x2;
    static constexpr int32_t WALL_NORTHEAST = 0x4;
    static constexpr int32_t WALL_EAST = 0x8;
    static constexpr int32_t WALL_SOUTHEAST = 0x10;
    static constexpr int32_t WALL_SOUTH = 0x20;
    static constexpr int32_t WALL_SOUTHWEST = 0x40;
    static constexpr int32_t WALL_WEST = 0x80;
    static constexpr int32_t LOC = 0x100;
    // The wall bits shifted by this also stop projectiles.
    static constexpr int PROJECTILE_SHIFT = 9;
    static constexpr int32_t LOC_BLOCKS_PROJECTILES = 0x20000;
    static constexpr int32_t GROUND_DECOR = 0x40000;
    static constexpr int32_t BLOCKS_PROJECTILES = 0x80000;  // tested by line of sight only
    static constexpr int32_t ROOF = 0x100000;
    static constexpr int32_t GROUND = 0x200000;
    static constexpr int32_t MULTIWAY = 0x400000;
    static constexpr int32_t FREEMAP = 0x800000;
    static constexpr int32_t NOT_LOADED = 0x1000000;
    // Every bit below the not-loaded bit: a border tile.
    static constexpr int32_t BLOCKED = 0xFFFFFF;

    // Masks of the tile stepped into: the wall bits facing the mover with
    // the solid bits (location, ground decoration, ground, not loaded).
    static constexpr int32_t BLOCK_SOLID = 0x1240100;
    static constexpr int32_t BLOCK_MOVE_WEST = 0x1240108;
    static constexpr int32_t BLOCK_MOVE_EAST = 0x1240180;
    static constexpr int32_t BLOCK_MOVE_SOUTH = 0x1240102;
    static constexpr int32_t BLOCK_MOVE_NORTH = 0x1240120;
    static constexpr int32_t BLOCK_MOVE_SOUTHWEST = 0x124010E;
    static constexpr int32_t BLOCK_MOVE_SOUTHEAST = 0x1240183;
    static constexpr int32_t BLOCK_MOVE_NORTHWEST = 0x1240138;
    static constexpr int32_t BLOCK_MOVE_NORTHEAST = 0x12401E0;
    // The inner tiles of a large mover's leading edge.
    static constexpr int32_t BLOCK_MOVE_WEST_EDGE = 0x124013E;
    static constexpr int32_t BLOCK_MOVE_EAST_EDGE = 0x12401E3;
    static constexpr int32_t BLOCK_MOVE_SOUTH_EDGE = 0x124018F;
    static constexpr int32_t BLOCK_MOVE_NORTH_EDGE = 0x12401F8;

    // Origin (0, 0); reset.
    CollisionMap(int32_t sizeX, int32_t sizeZ);
    // The zones' area with a one-tile border before and five after: origin
    // (minZoneX * 8 - 1, minZoneZ * 8 - 1); reset.
    CollisionMap(int32_t minZoneX, int32_t maxZoneX, int32_t minZoneZ, int32_t maxZoneZ);

    // Border tiles (local x or z 0, or in the last 5 columns or rows)
    // blocked, every other tile marked not loaded.
    void Reset();
    void BlockAll();

    void AddCMap(int32_t localX, int32_t localZ, int32_t bits);
    void RemCMap(int32_t localX, int32_t localZ, int32_t bits);
    // RemCMap over the cells from (localX, localZ) to before (endX, endZ),
    // the part outside the map left out: a build clears whole squares.
    void RemCMapRect(int32_t localX, int32_t localZ, int32_t endX, int32_t endZ, int32_t bits);

    // Shapes 0 (straight), 1 and 3 (corners) and 2 (L-shaped corner);
    // rotation 0 faces west, 1 north, 2 east, 3 south. Other shapes add
    // nothing. DelWall clears exactly the bits AddWall sets.
    void AddWall(int32_t x, int32_t z, int32_t shape, int32_t rotation, bool blocksProjectiles);
    void DelWall(int32_t x, int32_t z, int32_t shape, int32_t rotation, bool blocksProjectiles);

    // A solid rectangle; tiles outside the map are skipped.
    void AddLoc(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, bool blocksProjectiles);
    // The same with width and length swapped for rotations 1 and 3.
    void AddLoc(int32_t x, int32_t z, int32_t width, int32_t length, int32_t rotation, bool blocksProjectiles);
    void DelLoc(int32_t x, int32_t z, int32_t width, int32_t length, int32_t rotation, bool blocksProjectiles);

    void BlockGround(int32_t x, int32_t z) { Or(x, z, GROUND); }
    void BlockGroundDecor(int32_t x, int32_t z) { Or(x, z, GROUND_DECOR); }
    void UnblockGroundDecor(int32_t x, int32_t z) { Clear(x, z, GROUND_DECOR); }
    void RoofGround(int32_t x, int32_t z) { Or(x, z, ROOF); }
    void MultiwayGround(int32_t x, int32_t z) { Or(x, z, MULTIWAY); }
    void FreemapGround(int32_t x, int32_t z) { Or(x, z, FREEMAP); }

    // Reach tests: whether a mover standing with its south-west tile at
    // (x, z) has reached the destination. A step across a shared edge needs
    // the mover's side of it to be free of walls.
    // A one-tile mover on or beside a tile.
    bool TestSquare(int32_t x, int32_t z, int32_t destX, int32_t destZ) const;
    // A one-tile mover inside or beside a rectangle.
    bool TestLarge(int32_t x, int32_t z, int32_t destX, int32_t destZ, int32_t width, int32_t length) const;
    // A mover of any size at a location's rectangle; blockedSides forbids
    // approaching its west (8), east (2), south (4) or north (1) side.
    bool TestLoc(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t width, int32_t length,
                 int32_t blockedSides) const;
    static bool TestOverlap(int32_t x1, int32_t z1, int32_t sizeX1, int32_t sizeZ1, int32_t x2, int32_t z2,
                            int32_t sizeX2, int32_t sizeZ2);
    bool TestAdjacentEdge(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, int32_t destX, int32_t destZ,
                          int32_t width, int32_t length, int32_t blockedSides) const;
    // At a wall (shapes 0, 2 and 9) from its far side, along it, or on it.
    bool TestWall(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t shape,
                  int32_t rotation) const;
    // At a wall decoration: diagonal ones (6 to 8) from their open sides,
    // the others on their tile only.
    bool TestWDecor(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t shape,
                    int32_t rotation) const;
    // Whether the two rectangles, each grown by range, overlap.
    static bool TestRange(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, int32_t destX, int32_t destZ,
                          int32_t width, int32_t length, int32_t range);
    static bool TestRange(int32_t x, int32_t z, int32_t size, int32_t destX, int32_t destZ, int32_t destSize,
                          int32_t range) {
        return TestRange(x, z, size, size, destX, destZ, destSize, destSize, range);
    }
    // The larger of the gaps along x and z: 0 when overlapping, 1 touching.
    static int32_t GetRange(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, int32_t destX, int32_t destZ,
                            int32_t width, int32_t length);
    static int32_t GetRange1D(int32_t pos, int32_t size, int32_t destPos, int32_t destSize);

    // Lines between tiles: whether a projectile (sight) or a walker (walk)
    // passes tile by tile from one to the other.
    bool LineOfSightPoint2Point(int32_t x1, int32_t z1, int32_t x2, int32_t z2) const;
    bool LineOfSightPoint2Square(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t size) const;
    bool LineOfSightPoint2Rect(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t width, int32_t length,
                               int32_t rotation) const;
    bool LineOfWalkPoint2Point(int32_t x1, int32_t z1, int32_t x2, int32_t z2) const;
    bool LineOfWalkPoint2Square(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t size) const;

    // The flags of a tile in map coordinates; BLOCKED | NOT_LOADED outside.
    int32_t GetFlags(int32_t x, int32_t z) const;
    bool Contains(int32_t x, int32_t z) const {
        return x - m_originX >= 0 && x - m_originX < m_sizeX && z - m_originZ >= 0 && z - m_originZ < m_sizeZ;
    }

    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginZ() const { return m_originZ; }
    int32_t GetSizeX() const { return m_sizeX; }
    int32_t GetSizeZ() const { return m_sizeZ; }

private:
    void Or(int32_t x, int32_t z, int32_t bits) { AddCMap(x - m_originX, z - m_originZ, bits); }
    void Clear(int32_t x, int32_t z, int32_t bits) { RemCMap(x - m_originX, z - m_originZ, bits); }
    // Calls apply(x, z, bits) for every tile a wall marks.
    template <class F>
    static void ForWallBits(int32_t x, int32_t z, int32_t shape, int32_t rotation, bool blocksProjectiles, F&& apply);
    void SetLoc(int32_t x, int32_t z, int32_t sizeX, int32_t sizeZ, bool blocksProjectiles, bool add);
    // The walk of a line from tile to tile; sight or walk masks.
    bool Line(int32_t x1, int32_t z1, int32_t x2, int32_t z2, bool walk) const;

    int32_t m_originX = 0;
    int32_t m_originZ = 0;
    int32_t m_sizeX = 0;
    int32_t m_sizeZ = 0;
    // Local (x, z) at x * sizeZ + z.
    Array<int32_t> m_flags;
};

}  // namespace tvk::quellmark::movement
