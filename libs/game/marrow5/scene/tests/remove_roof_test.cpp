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

// The world's fill: a 3 x 3 roof on level 0 and the ring around it come off
// on every level above, except a tile seen from the ground only.
TEST_F(RemoveRoofTest, TheWorldPaintsTheRoofAreaOverTheTileAndItsRing) {
    const uint32_t x = X0 + 100, z = Z0 + 100;
    for (uint32_t dx = 0; dx < 3; ++dx) {
        for (uint32_t dz = 0; dz < 3; ++dz) Link(0, x + dx, z + dz, LinkMap::REMOVE_ROOF);
    }
    Link(2, x + 1, z + 1, LinkMap::VISIBLE_FROM_LEVEL_0);
    CoordGrid at;
    at.level = 0;
    at.x = x + 1;
    at.z = z + 1;

    // Off unless the world removes roofs selectively.
    m_world.RemoveRoofSelective(20, at);
    EXPECT_FALSE(m_world.GetRemoveRoof().AnyRoofRemoved());

    m_world.SetRemoveRoofSelective(true);
    m_world.RemoveRoofSelective(21, at);
    const RemoveRoof& roof = m_world.GetRemoveRoof();
    for (int dx = -2; dx <= 4; ++dx) {
        for (int dz = -2; dz <= 4; ++dz) {
            const bool painted = dx >= -1 && dx <= 3 && dz >= -1 && dz <= 3;
            for (int level = 1; level <= 3; ++level) {
                bool expected = painted;
                // Seen from the ground only: level 2 is not stamped, and is
                // asked through level 1, which is.
                if (level == 2 && dx == 1 && dz == 1) expected = true;
                EXPECT_EQ(roof.IsRoofRemoved(level, uint32_t(int(x) + dx), uint32_t(int(z) + dz)), expected)
                    << level << " " << dx << "," << dz;
            }
        }
    }
    EXPECT_FALSE(roof.IsRoofRemoved(0, x, z));
    // Only the roof tiles widen the bounds; the ring is stamped alone.
    EXPECT_EQ(roof.GetBoundsForLevel(1), math::Rect<int>(int(x), int(z), 3, 3));
    EXPECT_EQ(roof.GetBoundsForLevel(2), math::Rect<int>(int(x), int(z), 3, 3));
}

TEST_F(RemoveRoofTest, ADiagonalIsReachedOnlyThroughItsOrthogonalRoofs) {
    // Two roof tiles touching at a corner only: the fill crosses the corner.
    const uint32_t x = X0 + 40, z = Z0 + 40;
    Link(0, x, z, LinkMap::REMOVE_ROOF);
    Link(0, x + 1, z + 1, LinkMap::REMOVE_ROOF);
    m_world.SetRemoveRoofSelective(true);
    CoordGrid at;
    at.level = 0;
    at.x = x;
    at.z = z;
    m_world.RemoveRoofSelective(5, at);
    EXPECT_EQ(m_world.GetRemoveRoof().GetBoundsForLevel(1), math::Rect<int>(int(x), int(z), 2, 2));
    EXPECT_TRUE(m_world.GetRemoveRoof().IsRoofRemoved(1, x + 2, z + 2));  // the far tile's ring
    // A tile that is no roof paints nothing; the same tick keeps the painting.
    at.x = X0 + 150;
    m_world.RemoveRoofSelective(5, at);
    EXPECT_TRUE(m_world.GetRemoveRoof().IsRoofRemoved(1, x + 1, z + 1));
    m_world.RemoveRoofSelective(6, at);
    EXPECT_FALSE(m_world.GetRemoveRoof().AnyRoofRemoved());
}

TEST_F(RemoveRoofTest, TheFillStopsAtTheEdgeOfItsWindow) {
    // A roof strip along x, 180 tiles long, from the window's first tile.
    const uint32_t z = Z0 + 60;
    for (uint32_t x = X0; x < X0 + 180; ++x) Link(0, x, z, LinkMap::REMOVE_ROOF);
    m_world.SetRemoveRoofSelective(true);
    CoordGrid at;
    at.level = 0;
    at.x = X0 + 20;
    at.z = z;
    m_world.RemoveRoofSelective(9, at);
    const RemoveRoof& roof = m_world.GetRemoveRoof();
    EXPECT_TRUE(roof.IsRoofRemoved(1, X0, z));
    // 127 east of the start is outside the fill's window, 126 inside.
    EXPECT_TRUE(roof.IsRoofRemoved(1, X0 + 20 + 126, z));
    EXPECT_FALSE(roof.IsRoofRemoved(1, X0 + 20 + 127, z));
}

// The fill's window runs from 128 tiles before the start to 127 after it
// (exclusive), on both axes: along a roof strip longer than the window the
// painting stops 128 tiles west or south of the start and 126 east or north.
TEST_F(RemoveRoofTest, TheFillWindowReaches128BeforeTheStartAnd126AfterIt) {
    // A strip along x and one along z, 180 tiles each, apart from each other.
    const uint32_t stripZ = Z0 + 60, stripX = X0 + 185;
    for (uint32_t i = 0; i < 180; ++i) {
        Link(0, X0 + i, stripZ, LinkMap::REMOVE_ROOF);
        Link(0, stripX, Z0 + i, LinkMap::REMOVE_ROOF);
    }
    m_world.SetRemoveRoofSelective(true);
    struct Case {
        const char* side;
        uint32_t startX, startZ;
        int dx, dz;      // the way along the strip
        int reached;     // the farthest tile painted that way
    } const cases[] = {
        {"west", X0 + 150, stripZ, -1, 0, 128},
        {"east", X0 + 20, stripZ, 1, 0, 126},
        {"south", stripX, Z0 + 150, 0, -1, 128},
        {"north", stripX, Z0 + 20, 0, 1, 126},
    };
    unsigned tick = 30;
    for (const Case& c : cases) {
        m_world.RemoveRoofSelective(++tick, CoordGrid(0, int(c.startX / 64), int(c.startZ / 64), int(c.startX % 64),
                                                      int(c.startZ % 64)));
        const RemoveRoof& roof = m_world.GetRemoveRoof();
        const auto at = [&](int steps) {
            return std::pair<uint32_t, uint32_t>(uint32_t(int(c.startX) + c.dx * steps),
                                                 uint32_t(int(c.startZ) + c.dz * steps));
        };
        for (int level = 1; level <= 3; ++level) {
            const auto [lastX, lastZ] = at(c.reached);
            const auto [pastX, pastZ] = at(c.reached + 1);
            EXPECT_TRUE(roof.IsRoofRemoved(level, lastX, lastZ)) << c.side << " level " << level;
            EXPECT_FALSE(roof.IsRoofRemoved(level, pastX, pastZ)) << c.side << " level " << level;
            // The strip goes on past the window: the window stopped the fill.
            EXPECT_TRUE(Links().IsRemoveRoof(0, pastX, pastZ)) << c.side;
        }
        EXPECT_TRUE(roof.IsRoofRemoved(1, c.startX, c.startZ)) << c.side;
    }
}

TEST(RemoveRoofPaintingProgressBounds, AWindowWiderThanTheGridAsserts) {
    EXPECT_DEATH(RemoveRoofPaintingProgress(0, 0, 257, 10), "maxX - minX");
    EXPECT_DEATH(RemoveRoofPaintingProgress(0, 0, 10, 257), "maxZ - minZ");
}

}  // namespace
}  // namespace tvk::game
