// The stamps of a selective roof removal: a window of three squares a side
// around the world's centre square, a new tick that makes old stamps stale,
// the roof levels seen from the ground, and the highest removable level over
// a footprint.
#include <gtest/gtest.h>

#include "game/marrow5/scene/tests/test_ground.h"

#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/remove_roof_painting_progress.h"
#include "game/marrow5/scene/world_base.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {
namespace {

constexpr int CX = 50, CZ = 50;           // the centre square
constexpr uint32_t X0 = (CX - 1) * 64;    // first tile of the window
constexpr uint32_t Z0 = (CZ - 1) * 64;
constexpr uint32_t XEND = CX * 64 + 128;  // one past its last tile

class RemoveRoofTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_world.SetCentreSquarePosition(CX, CZ);
        m_world.GetMapSquares().Resize(CX - 1, CX + 1, CZ - 1, CZ + 1);
        for (int x = CX - 1; x <= CX + 1; ++x) {
            for (int z = CZ - 1; z <= CZ + 1; ++z) {
                MapSquareStatus& s = m_world.GetMapSquares().At(x, z);
                s.mapSquare = make_shared<tvk::test::TestSquare>(false);
                s.status = &DataStatus::READY;
            }
        }
    }
    void Link(int level, uint32_t x, uint32_t z, int8_t link) {
        tvk::test::GroundOf(m_world.GetMapSquares().At(int(x / 64), int(z / 64)).mapSquare).SetTileLink(level, int(x % 64), int(z % 64), link);
    }
    const LinkMap& Links() const { return m_world.GetLinkMap(); }

    WorldBase m_world;
    RemoveRoof m_roof;
};

TEST_F(RemoveRoofTest, OffUntilATickIsSetAndTheSameTickTwiceKeepsThePainting) {
    m_roof.SetRoofRemoved(1, X0 + 5, Z0 + 5, RemoveRoof::TYPE_ROOF);
    EXPECT_FALSE(m_roof.IsRoofRemoved(1, X0 + 5, Z0 + 5));
    EXPECT_FALSE(m_roof.AnyRoofRemoved());

    EXPECT_TRUE(m_roof.SetCurrentTick(Links(), 7, &m_world));
    m_roof.SetRoofRemoved(1, X0 + 5, Z0 + 5, RemoveRoof::TYPE_ROOF);
    EXPECT_FALSE(m_roof.SetCurrentTick(Links(), 7, &m_world));
    EXPECT_TRUE(m_roof.IsRoofRemoved(1, X0 + 5, Z0 + 5));
    EXPECT_TRUE(m_roof.IsRoofRemoved(CoordGrid(1, CX - 1, CZ - 1, 5, 5)));
    EXPECT_FALSE(m_roof.IsRoofRemoved(2, X0 + 5, Z0 + 5));
    EXPECT_FALSE(m_roof.IsRoofRemoved(1, X0 + 6, Z0 + 5));

    // A new painting: the old stamp is stale without being cleared.
    EXPECT_TRUE(m_roof.SetCurrentTick(Links(), 8, &m_world));
    EXPECT_FALSE(m_roof.AnyRoofRemoved());
    EXPECT_FALSE(m_roof.IsRoofRemoved(1, X0 + 5, Z0 + 5));
    m_roof.SetRoofRemoved(1, X0 + 9, Z0 + 9, RemoveRoof::TYPE_EDGE);
    EXPECT_FALSE(m_roof.IsRoofRemoved(1, X0 + 5, Z0 + 5));
    EXPECT_TRUE(m_roof.IsRoofRemoved(1, X0 + 9, Z0 + 9));
}

TEST_F(RemoveRoofTest, TheWindowCoversTheSquaresAroundTheCentreOnly) {
    ASSERT_TRUE(m_roof.SetCurrentTick(Links(), 3, &m_world));
    EXPECT_EQ(m_roof.GetFirstTileX(), int(X0));
    EXPECT_EQ(m_roof.GetEndTileX(), int(XEND));
    const struct {
        uint32_t x, z;
        bool inside;
    } cases[] = {
        {X0, Z0, true},           {XEND - 1, Z0 + 191, true}, {XEND, Z0, false},
        {X0 - 1, Z0, false},      {X0, Z0 + 192, false},      {X0, Z0 - 1, false},
    };
    for (const auto& c : cases) {
        m_roof.SetRoofRemoved(2, c.x, c.z, RemoveRoof::TYPE_EDGE);
        EXPECT_EQ(m_roof.IsRoofRemoved(2, c.x, c.z), c.inside) << c.x << "," << c.z;
    }
    // The window moves with the centre at the next painting.
    m_world.SetCentreSquarePosition(CX + 1, CZ);
    ASSERT_TRUE(m_roof.SetCurrentTick(Links(), 4, &m_world));
    m_roof.SetRoofRemoved(2, XEND, Z0, RemoveRoof::TYPE_EDGE);
    EXPECT_TRUE(m_roof.IsRoofRemoved(2, XEND, Z0));
}

TEST_F(RemoveRoofTest, RoofTilesGrowTheirLevelsBoundsAndEdgeTilesDoNot) {
    ASSERT_TRUE(m_roof.SetCurrentTick(Links(), 5, &m_world));
    EXPECT_EQ(m_roof.GetBoundsForLevel(1), math::Rect<int>(0, 0, 0, 0));
    m_roof.SetRoofRemoved(1, X0 + 10, Z0 + 20, RemoveRoof::TYPE_ROOF);
    EXPECT_EQ(m_roof.GetBoundsForLevel(1), math::Rect<int>(int(X0) + 10, int(Z0) + 20, 1, 1));
    m_roof.SetRoofRemoved(1, X0 + 13, Z0 + 18, RemoveRoof::TYPE_ROOF);
    m_roof.SetRoofRemoved(1, X0 + 40, Z0 + 40, RemoveRoof::TYPE_EDGE);
    EXPECT_EQ(m_roof.GetBoundsForLevel(1), math::Rect<int>(int(X0) + 10, int(Z0) + 18, 4, 3));
    EXPECT_EQ(m_roof.GetBoundsForLevel(2), math::Rect<int>(0, 0, 0, 0));
    // Level -1 (no level) is ignored.
    m_roof.SetRoofRemoved(-1, X0, Z0, RemoveRoof::TYPE_ROOF);
    EXPECT_FALSE(m_roof.IsRoofRemoved(-1, X0, Z0));
    // A new painting resets the bounds.
    ASSERT_TRUE(m_roof.SetCurrentTick(Links(), 6, &m_world));
    EXPECT_EQ(m_roof.GetBoundsForLevel(1), math::Rect<int>(0, 0, 0, 0));
}

TEST_F(RemoveRoofTest, ATileSeenFromTheGroundOnlyReadsTheStampOneLevelDown) {
    ASSERT_TRUE(m_roof.SetCurrentTick(Links(), 9, &m_world));
    Link(2, X0 + 3, Z0 + 3, LinkMap::VISIBLE_FROM_LEVEL_0);
    m_roof.SetRoofRemoved(1, X0 + 3, Z0 + 3, RemoveRoof::TYPE_ROOF);
    EXPECT_TRUE(m_roof.IsRoofRemoved(2, X0 + 3, Z0 + 3));
    // Without the flag the level is its own.
    m_roof.SetRoofRemoved(1, X0 + 4, Z0 + 3, RemoveRoof::TYPE_ROOF);
    EXPECT_FALSE(m_roof.IsRoofRemoved(2, X0 + 4, Z0 + 3));
}

TEST_F(RemoveRoofTest, ARangeIsAskedOnItsLevelClippedToTheWindow) {
    ASSERT_TRUE(m_roof.SetCurrentTick(Links(), 11, &m_world));
    EXPECT_FALSE(m_roof.IsRoofRemovedInRange(CoordGrid(1, 0, 0, 0, 0), CoordGrid(1, 99, 99, 0, 0)));
    m_roof.SetRoofRemoved(1, X0 + 30, Z0 + 30, RemoveRoof::TYPE_ROOF);
    m_roof.SetRoofRemoved(0, X0 + 50, Z0 + 50, RemoveRoof::TYPE_ROOF);
    const auto at = [](int level, uint32_t x, uint32_t z) {
        CoordGrid c;
        c.level = level;
        c.x = x;
        c.z = z;
        return c;
    };
    // Corners in either order; a range reaching far outside the window.
    EXPECT_TRUE(m_roof.IsRoofRemovedInRange(at(1, X0 + 35, Z0 + 35), at(1, X0 + 30, Z0 + 30)));
    EXPECT_TRUE(m_roof.IsRoofRemovedInRange(at(1, 0, 0), at(1, X0 + 30, Z0 + 30)));
    EXPECT_FALSE(m_roof.IsRoofRemovedInRange(at(1, X0 + 31, Z0 + 30), at(1, X0 + 40, Z0 + 40)));
    // Level 0 never has a roof removed by range.
    EXPECT_FALSE(m_roof.IsRoofRemovedInRange(at(0, X0 + 50, Z0 + 50), at(0, X0 + 50, Z0 + 50)));
}

TEST_F(RemoveRoofTest, TheHighestRemovableRoofLevelOverAFootprint) {
    const uint32_t x = X0 + 70, z = Z0 + 70;
    Link(1, x + 1, z + 1, LinkMap::REMOVE_ROOF);
    const struct {
        int level, sizeX, sizeZ, expected;
    } cases[] = {
        {0, 2, 2, RemoveRoof::NO_ROOF_LEVEL},  // nothing below the ground
        {3, 2, 2, 1},                          // the roof on level 1 only
        {3, 1, 1, RemoveRoof::NO_ROOF_LEVEL},  // the footprint misses it
        {1, 2, 2, RemoveRoof::NO_ROOF_LEVEL},  // only levels below are asked
        {2, 2, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveRoof::CalculateMaxRemoveRoofLevel(Links(), c.level, int(x), int(z), c.sizeX, c.sizeZ),
                  c.expected)
            << c.level << " " << c.sizeX;
    }
    Link(2, x, z, LinkMap::REMOVE_ROOF);
    EXPECT_EQ(RemoveRoof::CalculateMaxRemoveRoofLevel(Links(), 3, int(x), int(z), 2, 2), 2);
}

TEST(RemoveRoofPaintingProgressBounds, AWindowWiderThanTheGridAsserts) {
    EXPECT_DEATH(RemoveRoofPaintingProgress(0, 0, 257, 10), "maxX - minX");
    EXPECT_DEATH(RemoveRoofPaintingProgress(0, 0, 10, 257), "maxZ - minZ");
}

}  // namespace
}  // namespace tvk::game
