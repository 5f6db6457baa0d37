// The highlight registry's tiles and channels, and the route highlighter
// walking routes over real collision maps into it.
#include "quellclient/debug/route_highlighter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "quellclient/highlighting/highlight_manager.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {
namespace {

using highlight::HighlightManager;
using vd2lib::CoordGrid;

// What the scene was told, in order, as world tiles; its build area starts
// at (3168, 3168).
class RecordingTiles : public highlight::HighlightScene {
public:
    // A build area of 104 tiles from this origin covers world tiles 3168 to 3271 on both axes; the
    // tiles used below are picked to lie inside or outside that range.
    static constexpr int32_t ORIGIN = 3168;
    int32_t GetOriginX() const override { return ORIGIN; }
    int32_t GetOriginZ() const override { return ORIGIN; }
    // Receives build tiles and stores world tiles, so that tests can compare with the coordinates
    // they added: build x 32 becomes 3200.
    void SetTileHighlight(int32_t level, int32_t x, int32_t z, const dash3d::EntityHighlight& look) override {
        looks.emplace_back(CoordGrid(level, ORIGIN + x, ORIGIN + z), look);
    }
    std::vector<std::pair<CoordGrid, dash3d::EntityHighlight>> looks;
};

// The flags expected of the route's channel: outline and fill together.
constexpr uint16_t TILE_LOOK = dash3d::EntityHighlight::TILE_OUTLINE | dash3d::EntityHighlight::TILE_FILL;

// Tile and object channels keep their own number as priority, type channels add 32 (5 becomes 37),
// and the operation group's is 255 here. Channels run from 0 to 31; a number outside gives null.
TEST(HighlightManager, ChannelsRankUniqueBeforeTypeBeforeOpGroup) {
    HighlightManager manager;
    EXPECT_EQ(manager.GetHighlightProperties(5, highlight::TILE)->m_priority, 5);
    EXPECT_EQ(manager.GetHighlightProperties(5, highlight::OBJ)->m_priority, 5);
    EXPECT_EQ(manager.GetHighlightProperties(5, highlight::OBJTYPE)->m_priority, 37);
    EXPECT_EQ(manager.GetHighlightProperties(5, highlight::OPGROUP)->m_priority, 255);
    EXPECT_EQ(manager.GetHighlightProperties(32, highlight::TILE), nullptr);
    EXPECT_EQ(manager.GetHighlightProperties(-1, highlight::TILE), nullptr);
    // Only what draws: a flag with no width or alpha shows nothing.
    manager.ConfigureChannel(highlight::TILE, 5, 1, 0, 0, dash3d::EntityHighlight::TILE_OUTLINE);
    manager.ConfigureChannel(highlight::TILE, 7, 1, 0, 1, dash3d::EntityHighlight::TILE_FILL);
    // Bits 5 and 7 are set. Channel 5 has the outline flag but width 0, so it is passed over, and
    // channel 7 with its alpha of 1 is the answer. With bit 5 alone the result is -1.
    EXPECT_EQ(manager.GetActiveChannelFromBitmask(0b1010'0000, highlight::TILE), 7);
    EXPECT_EQ(manager.GetActiveChannelFromBitmask(0b0010'0000, highlight::TILE), -1);
    EXPECT_EQ(manager.GetActiveChannelFromBitmask(0, highlight::TILE), -1);
}

TEST(HighlightManager, TilesTellTheSceneOnlyWhenTheirLookChanges) {
    HighlightManager manager;
    RecordingTiles scene;
    manager.SetScene(&scene);
    // Gives the manager the area's origin and size; tile (3200, 3201) used below lies inside it.
    manager.OnMapRebuild(RecordingTiles::ORIGIN, RecordingTiles::ORIGIN, 104, 104);
    manager.ConfigureChannel(highlight::TILE, 3, 0x1234, 2, 0, dash3d::EntityHighlight::TILE_OUTLINE);
    const CoordGrid tile(1, 3200, 3201);

    manager.AddTileHighlight(tile, 3, false, false);
    ASSERT_EQ(scene.looks.size(), 1u);
    EXPECT_EQ(scene.looks[0].first, tile);
    EXPECT_EQ(scene.looks[0].second.m_colour, 0x1234);
    manager.AddTileHighlight(tile, 3, false, false);
    manager.AddTileHighlight(tile, 10, false, false);  // a channel without a look, above the shown one
    EXPECT_EQ(scene.looks.size(), 1u);
    EXPECT_TRUE(manager.IsTileHighlighted(tile.ToBitPacked(), 10, false)) << "membership, look or not";

    // The tile is still on channel 10, which has no look yet, so the scene is told an empty look
    // while the tile stays in the registry.
    manager.RemoveTileHighlight(tile, 3, false);
    ASSERT_EQ(scene.looks.size(), 2u);
    EXPECT_EQ(scene.looks[1].second, dash3d::EntityHighlight()) << "channel 10 draws nothing";
    // Giving a channel a look reaches the tiles already on it: the scene is told at once, without
    // another add.
    manager.ConfigureChannel(highlight::TILE, 10, 0x55, 0, 9, dash3d::EntityHighlight::TILE_FILL);
    ASSERT_EQ(scene.looks.size(), 3u);
    EXPECT_EQ(scene.looks[2].second.m_colour, 0x55);
    manager.RemoveTileHighlight(tile, 10, false);
    ASSERT_EQ(scene.looks.size(), 4u);
    EXPECT_EQ(manager.GetTileHighlightCount(), 0u) << "the last channel takes the tile out";
    // Removing a tile that is no longer held changes nothing and tells the scene nothing.
    manager.RemoveTileHighlight(tile, 10, false);
    EXPECT_EQ(scene.looks.size(), 4u);
}

TEST(HighlightManager, ABuildMarksTheBuildTileOfAStoredTileOnly) {
    HighlightManager manager;
    RecordingTiles scene;
    manager.SetScene(&scene);
    manager.ConfigureChannel(highlight::TILE, 0, 0x0777, 1, 0, dash3d::EntityHighlight::TILE_OUTLINE);
    manager.AddTileHighlight(CoordGrid(0, 3200, 3200), 0, false, true);
    manager.AddTileHighlight(CoordGrid(0, 3100, 3200), 0, false, true);  // west of the area
    scene.looks.clear();  // the new build's scene knows nothing yet
    // Offers all four levels in full, so that a highlight on a wrong level or at a wrong offset
    // would add a second entry or change the first.
    for (int32_t level = 0; level < 4; ++level)
        for (int32_t x = 0; x < 104; ++x)
            for (int32_t z = 0; z < 104; ++z) manager.OnTileAdded(level, x, z);
    ASSERT_EQ(scene.looks.size(), 1u);
    EXPECT_EQ(scene.looks[0].first, CoordGrid(0, 3200, 3200)) << "build tile (0, 32, 32) of origin 3168";
    EXPECT_EQ(scene.looks[0].second.m_colour, 0x0777);
}

// A level's collision map with every inner tile loaded and open.
movement::CollisionMap OpenMap() {
    // A new map's tiles count as not loaded, and clearing that flag opens them. Tiles 1 to 98 are
    // opened; the edge stays closed, so routes in these tests must keep inside it.
    movement::CollisionMap map(104, 104);
    for (int32_t x = 1; x < 99; ++x)
        for (int32_t z = 1; z < 99; ++z) map.RemCMap(x, z, movement::CollisionMap::NOT_LOADED);
    return map;
}

// Returns those of the given tiles that are on channel 31, the route's channel, in the order
// given. It cannot notice extra tiles, which is why the tests also check a count.
std::vector<std::pair<int32_t, int32_t>> Highlighted(HighlightManager& manager, int32_t level,
                                                     const std::vector<std::pair<int32_t, int32_t>>& tiles) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& [x, z] : tiles)
        if (manager.IsTileHighlighted(CoordGrid(level, x, z).ToBitPacked(), 31, false)) out.emplace_back(x, z);
    return out;
}

TEST(RouteHighlighter, AStraightRouteMarksEachTileWalkedButNotTheStart) {
    HighlightManager manager;
    RouteHighlighter route(manager);
    // Read before any route is made: constructing the highlighter is enough to give channel 31 its
    // look.
    const HighlightChannelProperties* channel = manager.GetHighlightProperties(31, highlight::TILE);
    EXPECT_EQ(channel->m_properties.m_colour, 0xFFFF);
    EXPECT_EQ(channel->m_properties.m_outlineWidth, 3);
    EXPECT_EQ(channel->m_properties.m_tintAlpha, 128);
    EXPECT_EQ(channel->m_properties.m_flags, TILE_LOOK);

    const movement::CollisionMap map = OpenMap();
    // The destination (15, 10) comes before the start (10, 10), followed by the origin that turns
    // build tiles into world tiles: 3200 + 15 is 3215.
    ASSERT_TRUE(route.HighlightRoute(2, 15, 10, 10, 10, 3200, 3300, map));
    EXPECT_EQ(route.GetCount(), 5);
    EXPECT_EQ(manager.GetTileHighlightCount(), 5u);
    EXPECT_EQ(Highlighted(manager, 2, {{3210, 3310}, {3211, 3310}, {3215, 3310}}),
              (std::vector<std::pair<int32_t, int32_t>> {{3211, 3310}, {3215, 3310}}));
    EXPECT_TRUE(route.FoundDestination(3211, 3310)) << "the first point is the first step";
    EXPECT_FALSE(route.FoundDestination(3215, 3310));

    // A second route replaces the first; the start itself gives nothing.
    ASSERT_TRUE(route.HighlightRoute(2, 10, 12, 10, 10, 3200, 3300, map));
    // The five tiles of the first route are gone and the two new ones, z 11 and 12, remain.
    // Without the clearing, the count would be 7.
    EXPECT_EQ(manager.GetTileHighlightCount(), 2u);
    EXPECT_FALSE(route.HighlightRoute(2, 10, 10, 10, 10, 3200, 3300, map));
    EXPECT_TRUE(route.Empty());
    EXPECT_EQ(manager.GetTileHighlightCount(), 0u);
}

TEST(RouteHighlighter, LegsStepDiagonallyUnlessTheCornerIsBlocked) {
    struct Case {
        const char* what;
        bool cornerBlocked;
        std::vector<std::pair<int32_t, int32_t>> points;
    };
    // Both rows go from (10, 10) to (12, 12). With (11, 11) blocked, the leg moves along x first
    // and then along z, taking four steps instead of two diagonals.
    const Case cases[] = {
        {"open", false, {{11, 11}, {12, 12}}},
        {"corner blocked", true, {{11, 10}, {12, 10}, {12, 11}, {12, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighlightManager manager;
        RouteHighlighter route(manager);
        movement::CollisionMap map = OpenMap();
        if (c.cornerBlocked) map.AddCMap(11, 11, movement::CollisionMap::LOC);
        route.HighlightRoute(12, 12, 10, 10, 0, 0, map);
        // Checked beside the tile list because a route with extra points would still contain all
        // the expected ones.
        EXPECT_EQ(route.GetCount(), int32_t(c.points.size()));
        EXPECT_EQ(Highlighted(manager, 0, c.points), c.points);
    }
}

TEST(RouteHighlighter, ATileOnlyBit0x80000BlocksIsNotWalkedOnto) {
    struct Case {
        const char* what;
        int32_t flag;
        int32_t points;
    };
    // East into (11, 10); north round it is blocked too, so the leg stops.
    const Case cases[] = {{"open", 0, 2}, {"bit 0x80000", 0x80000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighlightManager manager;
        RouteHighlighter route(manager);
        movement::CollisionMap map = OpenMap();
        if (c.flag != 0) map.AddCMap(11, 10, c.flag);
        route.HighlightRoute(12, 10, 10, 10, 0, 0, map);
        EXPECT_EQ(route.GetCount(), c.points);
    }
}

TEST(RouteHighlighter, ABlockedLegClearsTheRouteAndTheWalkStopsAtFiftyTiles) {
    HighlightManager manager;
    RouteHighlighter route(manager);
    movement::CollisionMap map = OpenMap();
    route.HighlightRoute(20, 10, 10, 10, 0, 0, map);
    EXPECT_EQ(route.GetCount(), 10);
    // From z 10 the tiles at 11 and 12 are open and 13 is not. The two tiles already walked are
    // dropped along with the earlier route; no partial route is kept.
    map.AddCMap(20, 13, movement::CollisionMap::LOC);
    route.HighlightRoute(20, 15, 20, 10, 0, 0, map);  // north into the blocked tile
    EXPECT_TRUE(route.Empty());
    EXPECT_EQ(manager.GetTileHighlightCount(), 0u);

    // The destination is 80 tiles away. Reaching the limit ends the walk but keeps the 50 tiles
    // found, unlike a blocked leg, which clears them.
    route.HighlightRoute(90, 10, 10, 10, 0, 0, map);
    EXPECT_EQ(route.GetCount(), RouteHighlighter::MAX_POINTS);
    EXPECT_EQ(manager.GetTileHighlightCount(), 50u);
    route.ClearRoute();
    EXPECT_EQ(manager.GetTileHighlightCount(), 0u) << "every tile walked can be taken back";
}

}  // namespace
}  // namespace tvk::quellmark
