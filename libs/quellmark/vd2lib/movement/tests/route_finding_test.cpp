#include "quellmark/vd2lib/movement/route_finding.h"

#include <gtest/gtest.h>

#include <vector>

#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::movement {
namespace {

// A loaded 104 x 104 map: open from 1 to 98, blocked around.
CollisionMap Loaded() {
    CollisionMap map(104, 104);
    for (int x = 1; x < 99; ++x)
        for (int z = 1; z < 99; ++z) map.RemCMap(x, z, CollisionMap::NOT_LOADED);
    return map;
}

// Everything solid except the listed tiles.
CollisionMap Corridor(const std::vector<std::pair<int, int>>& open) {
    CollisionMap map(104, 104);
    map.BlockAll();
    for (const auto& [x, z] : open) map.RemCMap(x, z, -1);
    return map;
}

struct Route {
    int count;
    std::vector<std::pair<int, int>> points;
};

Route Find(int x, int z, int size, int destX, int destZ, const CollisionMap& map, bool alternative = false) {
    int32_t rx[RouteFinding::MAX_POINTS] = {}, rz[RouteFinding::MAX_POINTS] = {};
    const ExactTileDestination dest(destX, destZ, 1, 1);
    Route r;
    r.count = RouteFinding::FindRoute(x, z, size, dest, map, alternative, rx, rz);
    for (int i = 0; i < std::max(r.count, 0); ++i) r.points.emplace_back(rx[i], rz[i]);
    if (r.count == 0) r.points.emplace_back(rx[0], rz[0]);
    return r;
}

using Points = std::vector<std::pair<int, int>>;

TEST(RouteFinding, StandingOnTheDestinationGivesNoPoints) {
    const Route r = Find(20, 20, 1, 20, 20, Loaded());
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.points, (Points{{20, 20}}));
}

TEST(RouteFinding, AStraightWalkHasOnlyTheEndTile) {
    const Route r = Find(20, 20, 1, 30, 20, Loaded());
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.points, (Points{{30, 20}}));
}

TEST(RouteFinding, AnLCorridorTurnsOnceAtTheCorner) {
    Points open;
    for (int x = 10; x <= 15; ++x) open.emplace_back(x, 10);
    for (int z = 11; z <= 15; ++z) open.emplace_back(15, z);
    const Route r = Find(10, 10, 1, 15, 15, Corridor(open));
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.points, (Points{{15, 10}, {15, 15}}));
}

TEST(RouteFinding, DiagonalsNeedBothSidesOfTheCornerOpen) {
    CollisionMap map = Loaded();
    // A wall on the east side of (20, 20) stops the north-east step to (21, 21).
    map.AddWall(20, 20, 0, 2, false);
    const Route r = Find(20, 20, 1, 21, 21, map);
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.points, (Points{{20, 21}, {21, 21}}));
    const Route open = Find(20, 20, 1, 21, 21, Loaded());
    EXPECT_EQ(open.points, (Points{{21, 21}}));
}

// A closed room of 3 x 3 tiles at (40..42, 40..42) walled all round.
CollisionMap ClosedRoom() {
    CollisionMap map = Loaded();
    for (int x = 39; x <= 43; ++x) {
        map.AddLoc(x, 39, 1, 1, false);
        map.AddLoc(x, 43, 1, 1, false);
    }
    for (int z = 40; z <= 42; ++z) {
        map.AddLoc(39, z, 1, 1, false);
        map.AddLoc(43, z, 1, 1, false);
    }
    return map;
}

TEST(RouteFinding, AnUnreachableDestinationFallsBackToTheNearestReachableTile) {
    const CollisionMap map = ClosedRoom();
    EXPECT_EQ(Find(30, 41, 1, 41, 41, map).count, -1);
    const Route r = Find(30, 41, 1, 41, 41, map, true);
    ASSERT_GE(r.count, 1);
    // (38, 41) has gap 3, as have (41, 38) and (41, 44); it is the nearest walk.
    EXPECT_EQ(r.points.back(), std::make_pair(38, 41));
}

// A one-tile-wide serpentine from (10, 10): rows of 20 tiles two apart,
// joined at alternate ends, so that the walk to its n-th tile is n steps.
Points Serpentine(int tiles) {
    Points path;
    for (int row = 0; int(path.size()) < tiles; ++row) {
        const int z = 10 + 2 * row;
        for (int i = 0; i < 20 && int(path.size()) < tiles; ++i) path.emplace_back(row % 2 == 0 ? 10 + i : 29 - i, z);
        if (int(path.size()) < tiles) path.emplace_back(row % 2 == 0 ? 29 : 10, z + 1);
    }
    return path;
}

TEST(RouteFinding, TheFallbackTakesTilesUpTo99StepsAway) {
    // The corridor ends at its n-th tile; the destination is the next tile
    // of the serpentine, which stays solid.
    for (const int steps : {99, 100}) {
        const Points full = Serpentine(steps + 2);
        const Points open(full.begin(), full.begin() + steps + 1);
        const auto [endX, endZ] = open.back();
        const auto [destX, destZ] = full.back();
        const Route r = Find(10, 10, 1, destX, destZ, Corridor(open), true);
        ASSERT_GE(r.count, 1) << steps;
        if (steps == 99)
            EXPECT_EQ(r.points.back(), std::make_pair(endX, endZ));
        else
            EXPECT_NE(r.points.back(), std::make_pair(endX, endZ));
    }
}

TEST(RouteFinding, LongWindingRoutesKeepTheFiftyPointsNearestTheStart) {
    // A zig-zag staircase: alternate east and north steps, one turn per tile.
    Points open;
    int x = 20, z = 20;
    open.emplace_back(x, z);
    for (int i = 0; i < 60; ++i) {
        if (i % 2 == 0)
            ++x;
        else
            ++z;
        open.emplace_back(x, z);
    }
    CollisionMap map = Corridor(open);
    const Route r = Find(20, 20, 1, x, z, map);
    ASSERT_EQ(r.count, RouteFinding::MAX_POINTS);
    EXPECT_EQ(r.points.front(), std::make_pair(21, 20));
}

TEST(RouteFinding, LargerMoversNeedRoomForTheirWholeFootprint) {
    CollisionMap map = Loaded();
    // A gap of two tiles at z 30-31 in a wall line x = 50.
    for (int z = 1; z < 99; ++z)
        if (z != 30 && z != 31) map.AddLoc(50, z, 1, 1, false);
    const Route two = Find(45, 30, 2, 55, 30, map);
    EXPECT_GE(two.count, 1);
    EXPECT_EQ(two.points.back(), std::make_pair(55, 30));
    EXPECT_EQ(Find(45, 30, 3, 55, 30, map).count, -1);
    map.RemCMap(50, 32, CollisionMap::LOC);
    const Route three = Find(45, 30, 3, 55, 30, map);
    EXPECT_GE(three.count, 1);
    EXPECT_EQ(three.points.back(), std::make_pair(55, 30));
}

}  // namespace
}  // namespace tvk::quellmark::movement
