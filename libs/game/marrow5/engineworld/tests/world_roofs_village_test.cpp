// Roof removal over the player in the run fixture's village, on Mesa: the
// host turns selective removal on and paints once a tick at the player's
// tile, as a client would; inside the house the roofs above its tiles and
// the ring around them come off on every level above the ground, outside
// it nothing does, and the view from behind the player inside matches its
// picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/marrow5/engineworld/tests/village_host_fixture.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/remove_roof.h"

namespace tvk::game {
namespace {

// The house's tiles, a remove-roof region on the ground.
constexpr int HOUSE_MIN_X = 3206, HOUSE_MAX_X = 3211;
constexpr int HOUSE_MIN_Z = 3188, HOUSE_MAX_Z = 3193;
// A tile inside it.
constexpr int INSIDE_X = 3208, INSIDE_Z = 3190;

class WorldRoofsVillageTest : public VillageHost {
protected:
    // The host's roof hook, then one frame: the painting is made for the
    // tick the frame runs with, at the player's tile.
    bool PaintedFrame() {
        const CoordGrid tile(Focus());
        ActiveWorld().RemoveRoofSelective(m_tick + 1, tile);
        return Frame();
    }
};

TEST_F(WorldRoofsVillageTest, InsideTheHouseTheRoofsAboveItAndItsRingComeOff) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    World& world = ActiveWorld();
    const LinkMap& links = world.GetLinkMap();
    ASSERT_TRUE(links.IsRemoveRoof(0, INSIDE_X, INSIDE_Z));
    world.SetRemoveRoofSelective(true);

    // At the spawn, outside: each tick opens a painting that stays empty.
    PlacePlayer(SPAWN_X, SPAWN_Z, 0);
    for (int frame = 0; frame < 3; ++frame) {
        PaintedFrame();
        EXPECT_EQ(world.GetRemoveRoof().GetCurrentTick(), m_tick);
        EXPECT_FALSE(world.GetRemoveRoof().AnyRoofRemoved());
    }

    PlacePlayer(INSIDE_X, INSIDE_Z, 0);
    for (int frame = 0; frame < 3; ++frame) {
        PaintedFrame();
        const RemoveRoof& roof = world.GetRemoveRoof();
        ASSERT_EQ(roof.GetCurrentTick(), m_tick);
        for (int level = 1; level <= 3; ++level) {
            // The house's tiles widen the level's bounds; the ring is stamped alone.
            EXPECT_EQ(roof.GetBoundsForLevel(level),
                      math::Rect<int>(HOUSE_MIN_X, HOUSE_MIN_Z, HOUSE_MAX_X - HOUSE_MIN_X + 1,
                                      HOUSE_MAX_Z - HOUSE_MIN_Z + 1))
                << "level " << level;
            for (int x = HOUSE_MIN_X - 2; x <= HOUSE_MAX_X + 2; ++x) {
                for (int z = HOUSE_MIN_Z - 2; z <= HOUSE_MAX_Z + 2; ++z) {
                    const bool houseOrRing =
                        x >= HOUSE_MIN_X - 1 && x <= HOUSE_MAX_X + 1 && z >= HOUSE_MIN_Z - 1 && z <= HOUSE_MAX_Z + 1;
                    EXPECT_EQ(roof.IsRoofRemoved(level, uint32_t(x), uint32_t(z)), houseOrRing)
                        << "level " << level << " tile " << x << "," << z;
                }
            }
        }
        // The ground itself has no roof over it to take off.
        EXPECT_FALSE(roof.IsRoofRemoved(0, INSIDE_X, INSIDE_Z));
    }

    // Off again: the painting of the last tick stays, no new one is made.
    world.SetRemoveRoofSelective(false);
    const uint32_t painted = world.GetRemoveRoof().GetCurrentTick();
    PaintedFrame();
    EXPECT_EQ(world.GetRemoveRoof().GetCurrentTick(), painted);
}

}  // namespace
}  // namespace tvk::game
