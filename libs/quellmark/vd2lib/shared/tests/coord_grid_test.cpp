/*
 * Checks the tile coordinate in its packed, split and text forms, and the map squares and build
 * area that rest on it. A tile number splits into a map square of 64 tiles and a zone of 8, so
 * most expected values are sums over those two sizes. The tests share no state and can run in any
 * order.
 */
#include "quellmark/vd2lib/shared/coord_grid.h"

#include "quellmark/vd2lib/shared/client_constants.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::vd2lib {
namespace {

TEST(CoordGrid, PacksLevelXAndZAndReadsThemBack) {
    struct Case {
        int level, x, z;
        int32_t packed;
    };
    // The level sits from bit 28, x from bit 14 and z in the low 14 bits, so 16383 is the largest
    // x or z that fits.
    const Case cases[] = {{0, 0, 0, 0},
                          {1, 3200, 3200, (1 << 28) | (3200 << 14) | 3200},
                          {3, 103, 103, (3 << 28) | (103 << 14) | 103},
                          {3, 16383, 16383, static_cast<int32_t>(0x3FFFFFFF)}};
    for (const Case& c : cases) {
        EXPECT_EQ(CoordGrid::BitPack(c.level, c.x, c.z), c.packed);
        EXPECT_EQ(CoordGrid(c.level, c.x, c.z).ToBitPacked(), c.packed);
        const CoordGrid back(c.packed);
        EXPECT_EQ(back, CoordGrid(c.level, c.x, c.z)) << c.packed;
        EXPECT_TRUE(back.IsSet());
    }
    // 3200 is 0xC80; moved up 14 bits it is 0x3200000, and level 1 adds 0x10000000.
    EXPECT_EQ(CoordGrid::BitPack(1, 3200, 3200), 0x13200C80);
    // Bits 30 and 31 of a packed value other than -1 are ignored.
    EXPECT_EQ(CoordGrid(static_cast<int32_t>(0xC0000000u | (2u << 28) | 5u)), CoordGrid(2, 0, 5));
    // 130 is 2 * 64 + 2 and 65 is 1 * 64 + 1.
    EXPECT_EQ(CoordGrid(0, 130, 65).GetMapSquareX(), 2);
    EXPECT_EQ(CoordGrid(0, 130, 65).GetMapSquareZ(), 1);
    EXPECT_EQ(CoordGrid(0, 130, 65).GetMapSquareTileX(), 2);
    EXPECT_EQ(CoordGrid(0, 130, 65).GetMapSquareTileZ(), 1);
}

TEST(CoordGrid, DefaultIsTheNullCoordinate) {
    EXPECT_FALSE(CoordGrid().IsSet());
    // Only -1 stands for no coordinate; 0 is a real tile, level 0 at x 0, z 0.
    EXPECT_FALSE(CoordGrid(-1).IsSet());
    EXPECT_EQ(CoordGrid::CoordGridNull, CoordGrid(-1, -1, -1));
    EXPECT_EQ(CoordGrid::CoordGridNull.ToBitPacked(), -1);
    EXPECT_TRUE(CoordGrid(0).IsSet());
    EXPECT_EQ(CoordGrid(0), CoordGrid(0, 0, 0));
    CoordGrid c(1, 2, 3);
    c.Unset();
    EXPECT_FALSE(c.IsSet());
}

TEST(CoordGrid, SettersMaskAndZonesKeepTheirTile) {
    CoordGrid c(0, 3205, 3200);
    // 3205 is zone 400, tile 5. Setting the zone replaces the upper part alone, so the 5 stays.
    c.SetZoneX(400);
    EXPECT_EQ(c.GetX(), 3205);
    EXPECT_EQ(c.GetZoneX(), 400);
    EXPECT_EQ(c.GetZoneTileX(), 5);
    c.SetX(3200);
    // A zone tile keeps its low three bits: 9 becomes 1, giving 3200 + 1.
    c.SetZoneTileX(9);
    EXPECT_EQ(c.GetX(), 3201);
    c.SetZoneZ(401);
    EXPECT_EQ(c.GetZ(), 3208);
    c.SetZoneTileZ(3);
    EXPECT_EQ(c.GetZ(), 3211);
    // Values too wide are masked, not refused: level 5 keeps two bits and becomes 1, and x 0x4001
    // keeps 14 bits and becomes 1.
    c.SetLevel(5);
    EXPECT_EQ(c.GetLevel(), 1);
    c.SetX(0x4001);
    EXPECT_EQ(c.GetX(), 1);
    // 6400 is 100 * 64, the first tile of map square 100, where the region range starts.
    EXPECT_FALSE(CoordGrid(0, 6399, 0).InRegion());
    EXPECT_TRUE(CoordGrid(0, 6400, 0).InRegion());
}

TEST(CoordGrid, TextFormsPrintAndParse) {
    EXPECT_EQ(CoordGrid(0, 3222, 3218).ToString(), "0,50,50,22,18");
    EXPECT_EQ(CoordGrid(0, 3222, 3218).ToString("_"), "0_50_50_22_18");
    // The arithmetic shift of -1 gives square -1, while its low six bits give tile 63.
    EXPECT_EQ(CoordGrid::CoordGridNull.ToString(), "-1,-1,-1,63,63");
    struct Case {
        const char* text;
        CoordGrid expected;
    };
    // Three parts name a square and take its middle tile, 50 * 64 + 32 = 3232; five name the tile
    // too. Four parts, or a level or square that is no number, give the null coordinate.
    const Case cases[] = {
        {"0,50,50,22,18", CoordGrid(0, 3222, 3218)},
        {"0,50,50", CoordGrid(0, 3232, 3232)},
        {"+1,-1,2", CoordGrid(1, -32, 160)},
        {"0,50,50,x,3", CoordGrid(0, 3200, 3203)},  // tile parts unchecked
        {"a,50,50", CoordGrid::CoordGridNull},
        {"0,50", CoordGrid::CoordGridNull},
        {"0,50,50,1", CoordGrid::CoordGridNull},
        {"0,,50", CoordGrid::CoordGridNull},
        {"", CoordGrid::CoordGridNull},
    };
    for (const Case& c : cases) EXPECT_EQ(CoordGrid(c.text), c.expected) << c.text;
    EXPECT_EQ(CoordGrid("0 50 50 22 18", " "), CoordGrid(0, 3222, 3218));
}

TEST(CoordMapSquare, SquaresOfTilesAndSourceRange) {
    EXPECT_EQ(CoordMapSquare(), CoordMapSquare(-1, -1));
    EXPECT_EQ(CoordMapSquare(CoordGrid(0, 3222, 3218)), CoordMapSquare(50, 50));
    EXPECT_EQ(CoordGrid(2, CoordMapSquare(7, 9)), CoordGrid(2, 7, 9));
    EXPECT_TRUE(CoordMapSquare(99, 255).IsSource());
    EXPECT_FALSE(CoordMapSquare(100, 0).IsSource());
    EXPECT_FALSE(CoordMapSquare(0, 256).IsSource());
    EXPECT_FALSE(CoordMapSquare(-1, 0).IsSource());
}

TEST(CoordGrid, BuildAreaIsFourLevelsOf104By104Tiles) {
    struct Case {
        CoordGrid coord;
        bool inside;
    };
    // 103 is the last tile inside on either axis, and the unset coordinate counts as outside.
    const Case cases[] = {{CoordGrid(0, 0, 0), true},    {CoordGrid(3, 103, 103), true}, {CoordGrid(0, 104, 0), false},
                          {CoordGrid(0, 0, 104), false}, {CoordGrid(), false}};
    for (const Case& c : cases) EXPECT_EQ(ClientConstants::IsCoordInBuildArea(c.coord), c.inside) << c.coord.ToString();
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
