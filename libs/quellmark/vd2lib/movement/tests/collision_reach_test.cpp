#include <gtest/gtest.h>

#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::movement {
namespace {

CollisionMap Open() {
    CollisionMap map(104, 104);
    for (int x = 1; x < 99; ++x)
        for (int z = 1; z < 99; ++z) map.RemCMap(x, z, CollisionMap::NOT_LOADED);
    return map;
}

TEST(CollisionReach, RangesOfRectangles) {
    EXPECT_EQ(CollisionMap::GetRange(10, 10, 1, 1, 11, 10, 1, 1), 1);  // touching
    EXPECT_EQ(CollisionMap::GetRange(10, 10, 2, 2, 11, 11, 2, 2), 0);  // overlapping
    EXPECT_EQ(CollisionMap::GetRange(10, 10, 1, 1, 14, 12, 1, 1), 4);
    EXPECT_EQ(CollisionMap::GetRange1D(20, 3, 10, 5), 6);
    EXPECT_TRUE(CollisionMap::TestRange(10, 10, 1, 1, 12, 10, 1, 1, 1));
    EXPECT_FALSE(CollisionMap::TestRange(10, 10, 1, 1, 13, 10, 1, 1, 0));
    EXPECT_FALSE(CollisionMap::TestRange(10, 10, 1, 11, 10, 1, 0));  // touching is no overlap
    EXPECT_TRUE(CollisionMap::TestRange(10, 10, 1, 11, 10, 1, 1));
    EXPECT_TRUE(CollisionMap::TestOverlap(10, 10, 2, 2, 11, 11, 1, 1));
    EXPECT_FALSE(CollisionMap::TestOverlap(10, 10, 2, 2, 12, 10, 1, 1));
}

TEST(CollisionReach, SquaresAndRectanglesAcrossFreeEdges) {
    CollisionMap map = Open();
    EXPECT_TRUE(map.TestSquare(10, 10, 10, 10));
    EXPECT_TRUE(map.TestSquare(10, 10, 11, 10));
    EXPECT_FALSE(map.TestSquare(10, 10, 11, 11));  // diagonal neighbours never
    map.AddWall(10, 10, 0, 2, false);               // east wall of (10, 10)
    EXPECT_FALSE(map.TestSquare(10, 10, 11, 10));
    EXPECT_TRUE(map.TestSquare(10, 10, 10, 11));

    // A 2 x 3 rectangle at (20, 20).
    EXPECT_TRUE(map.TestLarge(21, 22, 20, 20, 2, 3));
    EXPECT_TRUE(map.TestLarge(19, 22, 20, 20, 2, 3));
    EXPECT_TRUE(map.TestLarge(22, 20, 20, 20, 2, 3));
    EXPECT_TRUE(map.TestLarge(21, 23, 20, 20, 2, 3));
    EXPECT_FALSE(map.TestLarge(19, 23, 20, 20, 2, 3));
    // Forbidden sides: 8 west, 2 east, 4 south, 1 north.
    EXPECT_FALSE(map.TestLoc(19, 22, 1, 20, 20, 2, 3, 8));
    EXPECT_TRUE(map.TestLoc(19, 22, 1, 20, 20, 2, 3, 2));
    EXPECT_FALSE(map.TestLoc(21, 23, 1, 20, 20, 2, 3, 1));
    EXPECT_FALSE(map.TestLoc(20, 19, 1, 20, 20, 2, 3, 4));
}

TEST(CollisionReach, LargeMoversTouchAnEdgeWithSomeOpenTile) {
    CollisionMap map = Open();
    // A 2 x 2 mover west of a 1 x 3 location at (30, 30).
    EXPECT_TRUE(map.TestLoc(28, 31, 2, 30, 30, 1, 3, 0));
    EXPECT_FALSE(map.TestLoc(28, 31, 2, 30, 30, 1, 3, 8));
    map.AddCMap(30, 31, CollisionMap::WALL_WEST);
    EXPECT_TRUE(map.TestLoc(28, 31, 2, 30, 30, 1, 3, 0));  // (30, 32) is open
    map.AddCMap(30, 32, CollisionMap::WALL_WEST);
    EXPECT_FALSE(map.TestLoc(28, 31, 2, 30, 30, 1, 3, 0));
    EXPECT_TRUE(map.TestLoc(29, 29, 2, 30, 30, 1, 3, 0));  // overlapping
}

struct WallCase {
    int x, z, size, shape, rotation;
    bool reached;
};

TEST(CollisionReach, WallsFromTheirFarSideAndAlongThem) {
    CollisionMap map = Open();
    // The wall stands on (50, 50).
    const std::vector<WallCase> cases = {
        {50, 50, 1, 0, 0, true},   // on it
        {49, 50, 1, 0, 0, true},   // west wall from the west
        {51, 50, 1, 0, 0, false},  // and not from the east
        {50, 51, 1, 0, 0, true},   // along it from the north
        {50, 49, 1, 0, 0, true},   // and the south
        {49, 49, 1, 0, 0, false},  // never diagonally
        {50, 51, 1, 0, 1, true},   // north wall from the north
        {50, 49, 1, 0, 1, false},
        {49, 50, 1, 2, 0, true},   // an L corner of west and north
        {50, 51, 1, 2, 0, true},
        {51, 50, 1, 2, 0, true},   // its open sides, checked
        {51, 50, 1, 1, 0, false},  // corners are not reached
        {51, 50, 1, 9, 0, true},   // a diagonal wall from any side
        {48, 50, 2, 0, 0, true},   // a 2 x 2 mover west of the west wall
        {51, 49, 2, 0, 0, false},  // east of it: the wall's back
        {49, 49, 2, 0, 0, true},   // covering it
    };
    for (const WallCase& c : cases)
        EXPECT_EQ(map.TestWall(c.x, c.z, c.size, 50, 50, c.shape, c.rotation), c.reached)
            << c.x << "," << c.z << " size " << c.size << " shape " << c.shape << " rotation " << c.rotation;
    // The side along the wall is closed by a wall on the mover's own tile.
    map.AddCMap(50, 51, CollisionMap::WALL_SOUTH);
    EXPECT_FALSE(map.TestWall(50, 51, 1, 50, 50, 0, 0));
    EXPECT_FALSE(map.TestWall(50, 51, 1, 50, 50, 9, 0));
    EXPECT_TRUE(map.TestWall(50, 51, 1, 50, 50, 2, 0));  // a covered side is free
}

TEST(CollisionReach, DiagonalDecorationsFromTheirOpenSides) {
    CollisionMap map = Open();
    EXPECT_TRUE(map.TestWDecor(60, 60, 1, 60, 60, 4, 0));
    EXPECT_FALSE(map.TestWDecor(61, 60, 1, 60, 60, 4, 0));  // straight ones: on the tile only
    EXPECT_TRUE(map.TestWDecor(61, 60, 1, 60, 60, 6, 0));   // rotation 0: east or south
    EXPECT_TRUE(map.TestWDecor(60, 59, 1, 60, 60, 6, 0));
    EXPECT_FALSE(map.TestWDecor(59, 60, 1, 60, 60, 6, 0));
    EXPECT_TRUE(map.TestWDecor(59, 60, 1, 60, 60, 7, 0));  // shape 7 turns by two: west or north
    EXPECT_TRUE(map.TestWDecor(60, 61, 1, 60, 60, 8, 3));  // shape 8 from any side
    map.AddCMap(61, 60, CollisionMap::WALL_WEST);
    EXPECT_FALSE(map.TestWDecor(61, 60, 1, 60, 60, 6, 0));
    EXPECT_TRUE(map.TestWDecor(61, 59, 2, 60, 60, 6, 0) == map.TestWDecor(61, 60, 1, 60, 60, 6, 0));
}

TEST(CollisionReach, LinesOfSightAndWalk) {
    CollisionMap map = Open();
    EXPECT_TRUE(map.LineOfSightPoint2Point(10, 10, 10, 10));
    EXPECT_TRUE(map.LineOfSightPoint2Point(10, 10, 20, 14));
    EXPECT_FALSE(map.LineOfSightPoint2Point(10, 10, 200, 14));  // off the map
    EXPECT_TRUE(map.LineOfWalkPoint2Point(10, 10, 20, 14));
    // A solid location in the way stops both; a low one (no projectile bit)
    // stops only the walk.
    map.AddLoc(15, 12, 1, 1, false);
    EXPECT_TRUE(map.LineOfSightPoint2Point(10, 12, 20, 12));
    EXPECT_FALSE(map.LineOfWalkPoint2Point(10, 12, 20, 12));
    map.AddLoc(15, 30, 1, 1, true);
    EXPECT_FALSE(map.LineOfSightPoint2Point(10, 30, 20, 30));
    // A wall that blocks projectiles on the far side of the start tile.
    map.AddWall(40, 40, 0, 2, true);
    EXPECT_FALSE(map.LineOfSightPoint2Point(40, 40, 45, 40));
    EXPECT_TRUE(map.LineOfSightPoint2Point(40, 40, 40, 45));
    // The walk's destination itself must be free.
    EXPECT_FALSE(map.LineOfWalkPoint2Point(10, 30, 15, 30));
    // A square target: the line runs to the nearest of its tiles, and a
    // solid target does not hide itself.
    map.AddLoc(70, 70, 2, 2, true);
    EXPECT_TRUE(map.LineOfSightPoint2Square(75, 71, 70, 70, 2));
    map.AddLoc(73, 71, 1, 1, true);
    EXPECT_FALSE(map.LineOfSightPoint2Square(75, 71, 70, 70, 2));
    EXPECT_TRUE(map.LineOfSightPoint2Square(75, 75, 70, 74, 2));
}

}  // namespace
}  // namespace tvk::quellmark::movement
