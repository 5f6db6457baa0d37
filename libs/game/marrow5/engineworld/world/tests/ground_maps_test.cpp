// The world's link and height maps over squares whose ground is the engine's
// terrain entity: heights across square edges (a height-zero square's edge
// answered by its neighbour's border ring), water depth, the raw grids,
// location offsets over borders, links and roof ids, and the hill tilt.
#include <gtest/gtest.h>

#include <cmath>

#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/scene/world_base.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {
namespace {

using tvk::test::TerrainSquare;
using tvk::test::TerrainSquareOf;

// A square is 64 tiles or 8192 fine units a side, so a tile is 128 fine units. World coordinates
// below are SX * 64 plus a tile, or SX * 8192 plus a fine offset.
constexpr int SX = 10, SZ = 20;  // the world: squares 10..11 x 20..21

class GroundMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_world.GetMapSquares().Resize(SX, SX + 1, SZ, SZ + 1);
        // Each square gets its own flat height, so a value read back names the square that
        // answered: (10, 20) is 500, (11, 20) 600, (10, 21) 510 and (11, 21) 610.
        for (int x = SX; x <= SX + 1; ++x) {
            for (int z = SZ; z <= SZ + 1; ++z) Make(x, z, 100 * (x - SX) + 10 * (z - SZ) + 500);
        }
    }
    // Puts a fresh square into the cell in place of the one there and marks it READY. SetUp must
    // size the grid first. The reference is to the square the cell holds, so don't keep it past a
    // reset or another Make there.
    TerrainSquare& Make(int x, int z, int32_t height, bool heightZero = false) {
        MapSquareStatus& s = m_world.GetMapSquares().At(x, z);
        s.mapSquare = make_shared<TerrainSquare>(x, z, height, heightZero);
        s.status = &DataStatus::READY;
        return TerrainSquareOf(s.mapSquare);
    }
    Terrain& TerrainAt(int x, int z) { return TerrainSquareOf(m_world.GetMapSquares().At(x, z).mapSquare).GetTerrain(); }
    const HeightMap& Heights() const { return m_world.GetHeightMap(); }
    WorldBase m_world;
};

TEST_F(GroundMapsTest, HeightsComeFromEachSquaresTerrain) {
    int h = 0;
    EXPECT_EQ(Heights().GetFineHeight(h, 0, SX * 8192 + 100, SZ * 8192 + 100, false), &DataStatus::READY);
    EXPECT_EQ(h, 500);
    EXPECT_EQ(Heights().GetTileHeight(h, 2, (SX + 1) * 64 + 3, (SZ + 1) * 64 + 3, false), &DataStatus::READY);
    EXPECT_EQ(h, 610);
    // Outside the world: 0, MISSING; a square not wanted: -1, MISSING.
    EXPECT_EQ(Heights().GetTileHeight(h, 0, (SX + 2) * 64, SZ * 64, false), &DataStatus::MISSING);
    EXPECT_EQ(h, 0);
    // The square of height 510 is still in the cell; clearing this flag is enough to hide it.
    m_world.GetMapSquares().At(SX, SZ + 1).targeted = false;
    EXPECT_EQ(Heights().GetTileHeight(h, 0, SX * 64 + 5, (SZ + 1) * 64 + 5, false), &DataStatus::MISSING);
    EXPECT_EQ(h, -1);
    // A wanted square not made yet: NOTLOADED.
    m_world.GetMapSquares().At(SX + 1, SZ + 1).mapSquare.reset();
    // The height is -1 here as for the unwanted square, so the status is what tells the two apart.
    EXPECT_EQ(Heights().GetTileHeight(h, 0, (SX + 1) * 64 + 5, (SZ + 1) * 64 + 5, false), &DataStatus::NOTLOADED);
    EXPECT_EQ(h, -1);
}

TEST_F(GroundMapsTest, TheEdgeOfAHeightZeroSquareIsAnsweredByItsNeighboursBorderRing) {
    Make(SX, SZ, 0, true);
    int h = 0;
    // Fine x 8191: the next square's grid at local -1 (its ring, flat 600).
    EXPECT_EQ(Heights().GetFineHeight(h, 0, SX * 8192 + 8191, SZ * 8192 + 640, false), &DataStatus::READY);
    EXPECT_EQ(h, 600);
    // Fine x 8190 stays on the height-zero square.
    EXPECT_EQ(Heights().GetFineHeight(h, 0, SX * 8192 + 8190, SZ * 8192 + 640, false), &DataStatus::MISSING);
    // One fine unit back from the edge, the height is the same 0 that a place outside the world
    // gives, so read the status before using it.
    EXPECT_EQ(h, 0);
}

TEST_F(GroundMapsTest, WaterDepthAndTheRawGridsOfTheSquareHoldingATile) {
    EXPECT_EQ(Heights().GetFineWaterDepth(0, SX * 8192 + 100, SZ * 8192 + 100), 0);
    EXPECT_EQ(Heights().GetFineWaterDepth(0, (SX + 5) * 8192, SZ * 8192), 0);  // outside
    // The terrain stays in the cell and just the status changes: -1 means the depth is not known,
    // where 0 is dry ground or outside the world.
    m_world.GetMapSquares().At(SX, SZ).status = &DataStatus::MISSING;
    EXPECT_EQ(Heights().GetFineWaterDepth(0, SX * 8192 + 100, SZ * 8192 + 100), -1);

    const RawHeightMap& grid = Heights().GetHeightMap(1, (SX + 1) * 64 + 2, SZ * 64 + 2);
    // Addresses are compared because the lookup hands out the terrain's own grid by reference, not
    // a copy.
    EXPECT_EQ(&grid, TerrainAt(SX + 1, SZ).GetHeightMap(1).get());
    EXPECT_EQ(grid[3][3], 600);
    // This square's status is still MISSING from above, yet its grid is returned: the raw lookups
    // do not go by the status.
    EXPECT_EQ(&Heights().GetWaterHeights(SX * 64 + 2, SZ * 64 + 2), TerrainAt(SX, SZ).GetWaterHeights().get());
    EXPECT_EQ(&Heights().GetHeightMap(0, (SX + 3) * 64, SZ * 64), &HeightMap::NullRawHeightMap);
    m_world.GetMapSquares().At(SX, SZ).mapSquare.reset();
    EXPECT_EQ(&Heights().GetWaterHeights(SX * 64 + 2, SZ * 64 + 2), &HeightMap::NullRawWaterHeights);
}

TEST_F(GroundMapsTest, ALocationThreeWideAtX62OffsetsTwoTilesHereAndOneNextDoor) {
    const int x = SX * 64 + 62, z = SZ * 64 + 10;
    // Three tiles from x 62 are 62, 63 and 64, and 64 is local tile 0 of the next square. The
    // cases also read 61 and 1, the tiles on either side, which must stay at 0.
    Heights().AddLocationHeightOffset(0, x, z, 3, 1, 0, 40);
    const struct {
        int squareX, localX, offset;
    } cases[] = {{SX, 61, 0}, {SX, 62, 40}, {SX, 63, 40}, {SX + 1, 0, 40}, {SX + 1, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TerrainAt(c.squareX, SZ).GetLocationHeightOffset(0, c.localX, 10, HEIGHT_OFFSET_HIGHEST), c.offset)
            << c.squareX << ":" << c.localX;
    }
    // The height map reads them back through the terrain.
    int h = 0;
    EXPECT_EQ(Heights().GetTileHeight(h, 0, (SX + 1) * 64, z, false, HEIGHT_OFFSET_HIGHEST), &DataStatus::READY);
    // The neighbour's ground of 600 plus the offset of 40.
    EXPECT_EQ(h, 640);
    Heights().RemoveLocationHeightOffset(0, x, z, 3, 1, 0, 40);
    EXPECT_EQ(TerrainAt(SX + 1, SZ).GetLocationHeightOffset(0, 0, 10, HEIGHT_OFFSET_HIGHEST), 0);
}

TEST_F(GroundMapsTest, LinksAndRoofIdsComeFromTheTerrain) {
    TerrainSquare& square = TerrainSquareOf(m_world.GetMapSquares().At(SX, SZ).mapSquare);
    square.SetTileLink(1, 4, 5, LinkMap::LINK_BELOW);
    square.SetTileLink(0, 4, 5, LinkMap::REMOVE_ROOF);
    const LinkMap& links = m_world.GetLinkMap();
    const uint32_t x = SX * 64 + 4, z = SZ * 64 + 5;
    EXPECT_TRUE(links.IsLinkBelow(x, z));
    EXPECT_TRUE(links.IsRemoveRoof(1, x, z));  // the bridge reads level 0
    EXPECT_FALSE(links.IsRemoveRoof(0, x + 1, z));
    // Outside the world the link is -1, which has every flag bit set, so a flag test on it would
    // succeed. GetTileLinkZero answers 0 for the same tile.
    EXPECT_EQ(links.GetTileLink(0, (SX + 4) * 64, z), -1);
    EXPECT_EQ(links.GetTileLinkZero(0, (SX + 4) * 64, z), 0);
    // This tile has the REMOVE_ROOF flag but no roof id: the two are separate.
    EXPECT_EQ(links.GetRemoveRoofID(0, x, z), 0);
    EXPECT_EQ(links.GetRemoveRoofID(0, (SX + 4) * 64, z), 0);
    // A square without terrain links nothing.
    m_world.GetMapSquares().At(SX, SZ).mapSquare = make_shared<MapSquareGround>();
    EXPECT_EQ(links.GetTileLink(1, x, z), 0);
    EXPECT_FALSE(links.IsLinkBelow(x, z));
}

TEST_F(GroundMapsTest, HillRotationFollowsTheSlopeAndIsTheIdentityOnFlatGround) {
    const math::AABB box({-64.0f, 0.0f, -64.0f}, {64.0f, 100.0f, 64.0f});
    math::Matrix44T<float> m;
    // Row 3 holds the translation. The box reaches from 936 to 1064 within the square, so its
    // corners all stand on 500.
    m.m[3] = math::Vector4T<float>(SX * 8192 + 1000.0f, 0.0f, SZ * 8192 + 1000.0f, 1.0f);
    ASSERT_TRUE(Heights().ApplyHillRotation(0, box, m, HEIGHT_OFFSET_NONE));
    const math::Matrix44T<float> identity;
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.m[r].x, identity.m[r].x, 1e-6f) << r;
        EXPECT_NEAR(m.m[r].y, identity.m[r].y, 1e-6f) << r;
        EXPECT_NEAR(m.m[r].z, identity.m[r].z, 1e-6f) << r;
    }
    EXPECT_EQ(m.m[3].x, SX * 8192 + 1000.0f);

    // Over the border in x the ground rises by 100 over the box's 128 units.
    math::Matrix44T<float> edge;
    // The box's corners now fall at fine x 8128, on the square of 500, and 8256, on the square of
    // 600.
    edge.m[3] = math::Vector4T<float>(SX * 8192 + 8192.0f, 0.0f, SZ * 8192 + 1000.0f, 1.0f);
    math::Vector3T<float> corner(64.0f, 0.0f, 0.0f);
    // The vertex is changed in place: it goes in relative to the box and comes back with the
    // ground height as its y.
    ASSERT_TRUE(Heights().TransformAABBVertex(corner, edge, 0, HEIGHT_OFFSET_NONE));
    EXPECT_EQ(corner.y, 600.0f);
    ASSERT_TRUE(Heights().ApplyHillRotation(0, box, edge, HEIGHT_OFFSET_NONE));
    const float len = std::sqrt(128.0f * 128.0f + 100.0f * 100.0f);
    EXPECT_NEAR(edge.m[0].x, 128.0f / len, 1e-5f);
    EXPECT_NEAR(edge.m[0].y, 100.0f / len, 1e-5f);
    // The up row stays perpendicular to the x row: 128 * -100 + 100 * 128 = 0.
    EXPECT_NEAR(edge.m[1].x, -100.0f / len, 1e-5f);
    EXPECT_NEAR(edge.m[1].y, 128.0f / len, 1e-5f);

    // A corner over a square still coming leaves the transform alone.
    m_world.GetMapSquares().At(SX + 1, SZ).mapSquare.reset();
    math::Matrix44T<float> waiting = edge;
    EXPECT_FALSE(Heights().ApplyHillRotation(0, box, waiting, HEIGHT_OFFSET_NONE));
    EXPECT_EQ(waiting.m[0].x, edge.m[0].x);
}

TEST(ZoneBuiltAreaTest, ReplacedUnlessGrowingAndInclusive) {
    ZoneBuiltArea area(true);
    EXPECT_EQ(area.GetMode(), ZoneBuiltArea::MODE_REPLACE);
    CoordGrid at(0, 50, 50, 0, 0);
    area.SetBuiltArea(at, 104);
    EXPECT_TRUE(area.WithinBuiltArea(CoordGrid(0, 50, 50, 0, 0)));
    // 51 * 64 + 40 = 3304 is the last tile inside, and 3305 below is out. The area was set on
    // level 0 and asked on level 2, so the level does not count.
    EXPECT_TRUE(area.WithinBuiltArea(CoordGrid(2, 51, 51, 40, 40)));  // 3200 + 104, inclusive
    EXPECT_FALSE(area.WithinBuiltArea(CoordGrid(0, 51, 51, 41, 40)));
    CoordGrid other(0, 60, 60, 0, 0);
    area.SetBuiltArea(other, 10);
    EXPECT_FALSE(area.WithinBuiltArea(CoordGrid(0, 50, 50, 0, 0)));
    area.SetMode(ZoneBuiltArea::MODE_GROW);
    // Growing joins the new area to the one held, as one box from 3200 - 10 to 3840 + 10. That is
    // why square 55, at tile 3520 between the two, counts as built though neither call covered it.
    area.SetBuiltArea(at, 10);
    EXPECT_TRUE(area.WithinBuiltArea(CoordGrid(0, 50, 50, 0, 0)));
    EXPECT_TRUE(area.WithinBuiltArea(CoordGrid(0, 55, 55, 0, 0)));
    EXPECT_TRUE(area.WithinBuiltArea(CoordGrid(0, 60, 60, 10, 10)));
}

}  // namespace
}  // namespace tvk::game
