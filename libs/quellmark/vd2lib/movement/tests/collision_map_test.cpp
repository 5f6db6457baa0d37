/*
 * Tests CollisionMap by changing a map and reading its flags back. Where the exact marks matter, a
 * test starts from Open(), which has even the border cleared, so a tile reads just what the call
 * under test added. Several tests then undo the change with the same arguments. Expected flags are
 * literals, so a changed flag value shows up here.
 */
#include "quellmark/vd2lib/movement/collision_map.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::movement {
namespace {

TEST(CollisionMap, ResetBlocksTheBorderAndMarksTheRestNotLoaded) {
    // On 104 tiles the border is 0 and 99 to 103, so 98 is the last inner column. The flag added
    // before Reset must be gone after it.
    CollisionMap map(104, 104);
    EXPECT_EQ(map.GetFlags(0, 50), 0xFFFFFF);
    EXPECT_EQ(map.GetFlags(99, 50), 0xFFFFFF);
    EXPECT_EQ(map.GetFlags(98, 50), 0x1000000);
    EXPECT_EQ(map.GetFlags(50, 50), 0x1000000);
    EXPECT_EQ(map.GetFlags(50, 103), 0xFFFFFF);
    map.AddCMap(50, 50, 0x100);
    map.Reset();
    EXPECT_EQ(map.GetFlags(50, 50), 0x1000000);
}

// Every cell of maps of several shapes, the narrow ones all border, after
// a reset over earlier changes: column and row 0 and the last five of each
// are blocked, the rest not loaded.
TEST(CollisionMap, ResetGivesEveryCellItsBorderRule) {
    // Sides up to 6 are all border, as size - 5 is then at most 1. 7 x 7 is the smallest square
    // with an inner cell, (1, 1) alone.
    const struct {
        int sizeX, sizeZ;
    } kSizes[] = {{1, 1}, {3, 8}, {6, 6}, {7, 7}, {8, 3}, {30, 22}, {104, 104}};
    for (const auto& size : kSizes) {
        CollisionMap map(size.sizeX, size.sizeZ);
        for (int x = 0; x < size.sizeX; ++x)
            for (int z = 0; z < size.sizeZ; ++z) map.AddCMap(x, z, 0x100);
        map.Reset();
        for (int x = 0; x < size.sizeX; ++x) {
            for (int z = 0; z < size.sizeZ; ++z) {
                const bool border = x == 0 || x >= size.sizeX - 5 || z == 0 || z >= size.sizeZ - 5;
                ASSERT_EQ(map.GetFlags(x, z), border ? 0xFFFFFF : 0x1000000)
                    << size.sizeX << " x " << size.sizeZ << " at " << x << ", " << z;
            }
        }
    }
}

// The rectangle clears the bits of its cells alone, the part of it outside
// the map left out, and an empty or outside rectangle changes nothing.
TEST(CollisionMap, RemCMapRectClearsItsCellsWithinTheMap) {
    // x1 and z1 are exclusive. In turn: inside the map, over the low corner, over the high corner,
    // empty because x0 equals x1, wholly outside, and the entire map.
    const struct {
        int x0, z0, x1, z1;
    } kRects[] = {{2, 3, 5, 7}, {-4, -4, 2, 3}, {8, 8, 20, 20}, {4, 4, 4, 9}, {12, 0, 15, 10}, {0, 0, 10, 10}};
    for (const auto& r : kRects) {
        CollisionMap map(10, 10);
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) map.AddCMap(x, z, 0x300);
        map.RemCMapRect(r.x0, r.z0, r.x1, r.z1, 0x100);
        for (int x = 0; x < 10; ++x) {
            for (int z = 0; z < 10; ++z) {
                const bool inside = x >= r.x0 && x < r.x1 && z >= r.z0 && z < r.z1;
                // The mask hides the other flags of a fresh map; 0x200 must survive the removal of
                // 0x100.
                ASSERT_EQ(map.GetFlags(x, z) & 0x300, inside ? 0x200 : 0x300) << r.x0 << "," << r.z0 << " at " << x
                                                                               << "," << z;
            }
        }
    }
}

TEST(CollisionMap, ZoneAreaHasABorderBeforeAndAfter) {
    // Zones 10 to 12 in x and 20 to 21 in z, 8 tiles each, with one border tile before and five
    // after: the origin is 10 * 8 - 1 = 79 and the size 3 * 8 + 6 = 30.
    const CollisionMap map(10, 12, 20, 21);
    EXPECT_EQ(map.GetOriginX(), 79);
    EXPECT_EQ(map.GetOriginZ(), 159);
    EXPECT_EQ(map.GetSizeX(), 30);
    EXPECT_EQ(map.GetSizeZ(), 22);
    EXPECT_EQ(map.GetFlags(79, 170), 0xFFFFFF);
    EXPECT_EQ(map.GetFlags(80, 170), 0x1000000);
}

// An empty, loaded 104 x 104 map.
CollisionMap Open() {
    // -1 has every bit set, so this clears the border as well as the not-loaded flag.
    CollisionMap map(104, 104);
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z) map.RemCMap(x, z, -1);
    return map;
}

struct WallCase {
    int shape, rotation;
    bool projectiles;
    std::vector<std::tuple<int, int, int32_t>> flags;  // tiles around (10, 10)
};

TEST(CollisionMap, WallsMarkTheirTileAndTheNeighbourAcrossTheWall) {
    // Rotations 0 to 3 of shape 0 put the wall on the west, north, east and south side; the tile
    // across gets the opposite side's bit. Blocking projectiles adds the same bits shifted left by
    // nine: 0x82 becomes 0x82 | 0x10400 = 0x10482.
    const std::vector<WallCase> cases = {
        {0, 0, true, {{10, 10, 0x10080}, {9, 10, 0x1008}}},
        {0, 0, false, {{10, 10, 0x80}, {9, 10, 0x8}}},
        {0, 1, false, {{10, 10, 0x2}, {10, 11, 0x20}}},
        {0, 2, false, {{10, 10, 0x8}, {11, 10, 0x80}}},
        {0, 3, false, {{10, 10, 0x20}, {10, 9, 0x2}}},
        {1, 0, false, {{10, 10, 0x1}, {9, 11, 0x10}}},
        {3, 1, false, {{10, 10, 0x4}, {11, 11, 0x40}}},
        {1, 2, false, {{10, 10, 0x10}, {11, 9, 0x1}}},
        {3, 3, true, {{10, 10, 0x40 | 0x8000}, {9, 9, 0x4 | 0x800}}},
        {2, 0, false, {{10, 10, 0x82}, {9, 10, 0x8}, {10, 11, 0x20}}},
        {2, 0, true, {{10, 10, 0x10482}, {9, 10, 0x1008}, {10, 11, 0x4020}}},
        {2, 1, false, {{10, 10, 0xA}, {10, 11, 0x20}, {11, 10, 0x80}}},
        {2, 2, false, {{10, 10, 0x28}, {11, 10, 0x80}, {10, 9, 0x2}}},
        {2, 3, false, {{10, 10, 0xA0}, {10, 9, 0x2}, {9, 10, 0x8}}},
        {9, 0, true, {}},
    };
    for (const WallCase& c : cases) {
        CollisionMap map = Open();
        map.AddWall(10, 10, c.shape, c.rotation, c.projectiles);
        int32_t total = 0;
        for (const auto& [x, z, f] : c.flags) {
            EXPECT_EQ(map.GetFlags(x, z), f) << "shape " << c.shape << " rotation " << c.rotation << " at " << x << "," << z;
            total += 1;
        }
        // Counting over the whole map catches a mark on a tile the case does not list.
        int marked = 0;
        for (int x = 0; x < 104; ++x)
            for (int z = 0; z < 104; ++z) marked += map.GetFlags(x, z) != 0;
        EXPECT_EQ(marked, total) << "shape " << c.shape << " rotation " << c.rotation;
        map.DelWall(10, 10, c.shape, c.rotation, c.projectiles);
        for (const auto& [x, z, f] : c.flags) EXPECT_EQ(map.GetFlags(x, z), 0);
    }
}

TEST(CollisionMap, RemovingOneOfTwoWallsSharingBitsClearsTheShared) {
    CollisionMap map = Open();
    map.AddWall(10, 10, 0, 0, false);  // west wall of (10, 10): east bit of (9, 10)
    map.AddWall(9, 10, 0, 2, false);   // east wall of (9, 10): the same two bits
    // Flags are bits, not counts: both walls set 0x80 on (10, 10) and 0x8 on (9, 10), so one
    // removal clears them for both.
    map.DelWall(10, 10, 0, 0, false);
    EXPECT_EQ(map.GetFlags(9, 10), 0);
    EXPECT_EQ(map.GetFlags(10, 10), 0);
    map.AddWall(10, 10, 0, 0, false);
    map.AddWall(10, 10, 0, 1, false);
    map.DelWall(10, 10, 0, 1, false);
    EXPECT_EQ(map.GetFlags(10, 10), 0x80);
}

TEST(CollisionMap, LocationsMarkTheirFootprintInsideTheMapOnly) {
    CollisionMap map = Open();
    map.AddLoc(101, 101, 5, 5, false);
    int marked = 0;
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z)
            if (map.GetFlags(x, z) != 0) {
                ++marked;
                EXPECT_TRUE(x >= 101 && z >= 101) << x << "," << z;
                EXPECT_EQ(map.GetFlags(x, z), 0x100);
            }
    // Of the 5 x 5 footprint only 101 to 103 on each axis is on the map, 3 x 3 tiles.
    EXPECT_EQ(marked, 9);

    CollisionMap turned = Open();
    turned.AddLoc(10, 10, 3, 1, 1, true);  // 3 x 1 turned: 1 wide, 3 long
    EXPECT_EQ(turned.GetFlags(10, 12), 0x20100);
    EXPECT_EQ(turned.GetFlags(11, 10), 0);
    turned.DelLoc(10, 10, 3, 1, 1, true);
    EXPECT_EQ(turned.GetFlags(10, 12), 0);
}

TEST(CollisionMap, GroundDecorationsBlockAndUnblock) {
    CollisionMap map = Open();
    map.BlockGroundDecor(5, 5);
    map.BlockGround(5, 5);
    // Two separate bits, 0x40000 from the decoration and 0x200000 from the ground, so removing one
    // keeps the other.
    EXPECT_EQ(map.GetFlags(5, 5), 0x240000);
    map.UnblockGroundDecor(5, 5);
    EXPECT_EQ(map.GetFlags(5, 5), 0x200000);
}

TEST(CollisionMap, OutsideTheMapReadsBlockedAndWritesNothing) {
    CollisionMap map(104, 104);
    EXPECT_EQ(map.GetFlags(-1, 5), 0x1FFFFFF);
    EXPECT_EQ(map.GetFlags(5, 104), 0x1FFFFFF);
    map.AddWall(0, 0, 0, 3, true);  // its neighbour lies at z -1
    map.AddLoc(-3, -3, 2, 2, true);
    map.AddCMap(200, 5, 1);
    // The wall's own bits, 0x20 and 0x4000, are already part of 0xFFFFFF, so the tile reads the
    // same.
    EXPECT_EQ(map.GetFlags(0, 0), 0xFFFFFF);
}

}  // namespace
}  // namespace tvk::quellmark::movement
