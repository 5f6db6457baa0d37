// The world's ground queries that placed locations use: location height
// offsets spread over square borders, and the roof fill's painted tiles.
#include <gtest/gtest.h>

#include "game/marrow5/scene/tests/test_ground.h"

#include "game/marrow5/scene/remove_roof_painting_progress.h"
#include "game/marrow5/scene/world_base.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {
namespace {

// Squares (10..11, 20..21), each with flat terrain.
class WorldGroundTest : public ::testing::Test {
protected:
    // Offset dereferences mapSquare without a check, so each of the four squares needs a ground
    // before a test reads it. The loops run to 11 and 21 inclusive, the same bounds that Resize is
    // given.
    void SetUp() override {
        m_world.GetMapSquares().Resize(10, 11, 20, 21);
        for (int x = 10; x <= 11; ++x) {
            for (int z = 20; z <= 21; ++z) {
                MapSquareStatus& s = m_world.GetMapSquares().At(x, z);
                s.mapSquare = make_shared<tvk::test::TestSquare>(false);
                s.status = &DataStatus::READY;
            }
        }
    }
    // Splits a world tile into its square and the tile within it: x 703 is square 10, tile 63. It
    // reads the square directly, not through the height map, and takes only tiles of the four
    // squares, x 640 to 767 and z 1280 to 1407.
    int Offset(int tileX, int tileZ, int type = 2, int level = 0) const {
        const MapSquareGround& s = *m_world.GetMapSquares().At(tileX / 64, tileZ / 64).mapSquare;
        return s.GetLocationHeightOffset(level, tileX % 64, tileZ % 64, type);
    }
    WorldBase m_world;
};

TEST_F(WorldGroundTest, AFootprintInsideOneSquareRaisesExactlyItsTiles) {
    m_world.GetHeightMap().AddLocationHeightOffset(1, 10 * 64 + 5, 20 * 64 + 7, 2, 3, 0, 120);
    // The loops go one tile beyond the 2 x 3 footprint on each side, so 20 tiles are read and just
    // 6 of them may be raised.
    for (int dx = -1; dx <= 2; ++dx) {
        for (int dz = -1; dz <= 3; ++dz) {
            const bool inside = dx >= 0 && dx < 2 && dz >= 0 && dz < 3;
            EXPECT_EQ(Offset(10 * 64 + 5 + dx, 20 * 64 + 7 + dz, 2, 1), inside ? 120 : 0) << dx << "," << dz;
        }
    }
    EXPECT_EQ(Offset(10 * 64 + 5, 20 * 64 + 7, 2, 0), 0);  // other levels untouched
}

TEST_F(WorldGroundTest, AFootprintOverTheCornerRaisesAllFourSquares) {
    // Three tiles from x 703 reach 705, and square 11 starts at 704; four tiles from z 1342 reach
    // 1345, and square 21 starts at 1344. The one call therefore has to write to four squares.
    m_world.GetHeightMap().AddLocationHeightOffset(0, 10 * 64 + 63, 20 * 64 + 62, 3, 4, 0, 50);
    const struct {
        int x, z, want;
    } cases[] = {
        {10 * 64 + 63, 20 * 64 + 62, 50}, {10 * 64 + 63, 20 * 64 + 63, 50},  // own square
        {11 * 64 + 0, 20 * 64 + 62, 50},  {11 * 64 + 1, 20 * 64 + 63, 50},   // next in x
        {11 * 64 + 2, 20 * 64 + 62, 0},                                      // past the width
        {10 * 64 + 63, 21 * 64 + 0, 50},  {10 * 64 + 63, 21 * 64 + 1, 50},   // next in z
        {10 * 64 + 63, 21 * 64 + 2, 0},                                      // past the length
        {11 * 64 + 0, 21 * 64 + 0, 50},   {11 * 64 + 1, 21 * 64 + 1, 50},    // diagonal
        {10 * 64 + 62, 20 * 64 + 62, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Offset(c.x, c.z), c.want) << c.x << "," << c.z;
}

TEST_F(WorldGroundTest, OffsetsAddUpAndRemovalTakesThemBack) {
    const HeightMap& h = m_world.GetHeightMap();
    // Adding works through a const HeightMap because the offsets end up in the squares, which is
    // where Offset looks for them.
    h.AddLocationHeightOffset(0, 10 * 64, 20 * 64, 1, 1, 0, 30);
    h.AddLocationHeightOffset(0, 10 * 64, 20 * 64, 1, 1, 0, 12);
    EXPECT_EQ(Offset(10 * 64, 20 * 64), 42);
    // Removal is told the height to take off, so a caller has to pass the same footprint and
    // height it added: 42 less 30 leaves 12.
    h.RemoveLocationHeightOffset(0, 10 * 64, 20 * 64, 1, 1, 0, 30);
    EXPECT_EQ(Offset(10 * 64, 20 * 64), 12);
}

TEST_F(WorldGroundTest, ARaisedGroundDecorationKeepsTheModelTopOut) {
    const HeightMap& h = m_world.GetHeightMap();
    // With a positive first height, 40, both types read 40 and the 90 shows nowhere.
    h.AddLocationHeightOffset(0, 10 * 64 + 1, 20 * 64, 1, 1, 40, 90);
    EXPECT_EQ(Offset(10 * 64 + 1, 20 * 64, 1), 40);
    EXPECT_EQ(Offset(10 * 64 + 1, 20 * 64, 2), 40);
    // With a negative first height the types part: type 1 reads the -5, type 2 the 90.
    h.AddLocationHeightOffset(0, 10 * 64 + 2, 20 * 64, 1, 1, -5, 90);
    EXPECT_EQ(Offset(10 * 64 + 2, 20 * 64, 1), -5);
    EXPECT_EQ(Offset(10 * 64 + 2, 20 * 64, 2), 90);
}

TEST_F(WorldGroundTest, NothingOutsideTheWorldOrWithoutOffsetsOrOnAnInvalidLevel) {
    const HeightMap& h = m_world.GetHeightMap();
    h.AddLocationHeightOffset(0, 12 * 64, 20 * 64, 1, 1, 0, 30);  // square 12 is not in the world
    h.AddLocationHeightOffset(0, 10 * 64, 20 * 64, 2, 2, 0, 0);
    h.AddLocationHeightOffset(4, 10 * 64, 20 * 64, 2, 2, 0, 30);
    // This tile was named by the call with zero heights and by the one on level 4; neither may
    // show on level 0.
    EXPECT_EQ(Offset(10 * 64, 20 * 64), 0);
    // Tile 767 is the last one before the absent square 12, where a write that slipped back over
    // the border would show.
    EXPECT_EQ(Offset(11 * 64 + 63, 20 * 64), 0);
}

TEST(RemoveRoofPaintingProgress, MarksOneBitALevelInsideTheWindowAndReadsPaintedOutside) {
    // The window holds x 100 to 109 and z 200 to 204.
    RemoveRoofPaintingProgress p(100, 200, 110, 205);
    EXPECT_FALSE(p.IsSet(0, 100, 200));
    p.Set(2, 100, 200);
    p.Set(0, 109, 204);
    p.Set(1, 110, 204);  // maximum is exclusive: ignored
    EXPECT_TRUE(p.IsSet(2, 100, 200));
    EXPECT_FALSE(p.IsSet(0, 100, 200));
    EXPECT_FALSE(p.IsSet(1, 100, 200));
    EXPECT_TRUE(p.IsSet(0, 109, 204));
    // Nothing was set on level 3, yet tiles just past each of the four sides read as painted, so a
    // fill that skips painted tiles ends at the window's edge. The first element names the pair
    // type, which the bare braces after it take on.
    for (auto [x, z] : {std::pair{99, 200}, {100, 199}, {110, 204}, {109, 205}}) {
        EXPECT_TRUE(p.IsSet(3, x, z)) << x << "," << z;
    }
}

TEST_F(WorldGroundTest, TheLinkMapReadsTheWorldsSquares) {
    // The link is written to the square after the world was built, so the link map has to read the
    // live grid and not a copy taken at Setup.
    tvk::test::GroundOf(m_world.GetMapSquares().At(11, 21).mapSquare).SetTileLink(1, 3, 4, LinkMap::LINK_BELOW);
    EXPECT_TRUE(m_world.GetLinkMap().IsLinkBelow(11 * 64 + 3, 21 * 64 + 4));
    EXPECT_FALSE(m_world.GetLinkMap().IsLinkBelow(11 * 64 + 4, 21 * 64 + 4));
}

}  // namespace
}  // namespace tvk::game
