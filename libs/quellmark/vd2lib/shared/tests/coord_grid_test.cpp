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
    const Case cases[] = {{0, 0, 0, 0}, {1, 2, 3, (1 << 28) | (2 << 14) | 3}, {3, 103, 103, (3 << 28) | (103 << 14) | 103},
                          {3, 16383, 16383, static_cast<int32_t>(0x3FFFFFFF)}};
    for (const Case& c : cases) {
        const CoordGrid coord(c.level, c.x, c.z);
        EXPECT_EQ(coord.GetPacked(), c.packed);
        EXPECT_EQ(coord.Level(), c.level);
        EXPECT_EQ(coord.X(), c.x);
        EXPECT_EQ(coord.Z(), c.z);
    }
    EXPECT_EQ(CoordGrid(0, 130, 65).GetMapSquareX(), 2);
    EXPECT_EQ(CoordGrid(0, 130, 65).GetMapSquareZ(), 1);
}

TEST(CoordGrid, DefaultIsTheNullCoordinate) {
    EXPECT_TRUE(CoordGrid().IsNull());
    EXPECT_EQ(CoordGridNull.GetPacked(), -1);
    EXPECT_FALSE(CoordGrid(0, 0, 0).IsNull());
}

TEST(CoordGrid, BuildAreaIsFourLevelsOf104By104Tiles) {
    struct Case {
        CoordGrid coord;
        bool inside;
    };
    const Case cases[] = {{CoordGrid(0, 0, 0), true},    {CoordGrid(3, 103, 103), true}, {CoordGrid(0, 104, 0), false},
                          {CoordGrid(0, 0, 104), false}, {CoordGrid(), false}};
    for (const Case& c : cases) EXPECT_EQ(ClientConstants::IsCoordInBuildArea(c.coord), c.inside) << c.coord.GetPacked();
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
