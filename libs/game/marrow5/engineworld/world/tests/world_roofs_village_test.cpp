// Roof removal over the player in the run fixture's village, on Mesa: the
// host turns selective removal on and paints once a tick at the player's
// tile, as a client would; inside the house the roofs above its tiles and
// the ring around them come off on every level above the ground, outside
// it nothing does, and the view from behind the player inside shows the
// house's walls where its roof was, matched with its picture.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/testsupport/village_host_fixture.h"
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
    // The picture's colour at a pixel (top row first).
    static std::array<int, 3> At(const std::vector<uint8_t>& picture, int x, int y) {
        const size_t i = (size_t(y) * VIEW_W + size_t(x)) * 4;
        return {picture[i], picture[i + 1], picture[i + 2]};
    }
};

// The house's roof is red and its stone walls, lit, blue-grey: enough to
// tell which of the two a pixel shows.
bool Roof(const std::array<int, 3>& rgb) { return rgb[0] > rgb[2] + 30; }
bool Wall(const std::array<int, 3>& rgb) { return rgb[2] > rgb[0] + 20; }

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

// The view from behind the player standing inside the house, looking south
// over it. With selective removal off the roof covers the house; with it on
// the roof comes off and the inner faces of the far walls show where the
// roof was, the near wall staying as it is.
TEST_F(WorldRoofsVillageTest, FromInsideTheHouseTheWallsShowWhereItsRoofWas) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    PlacePlayer(INSIDE_X, INSIDE_Z, 0);
    const std::vector<uint8_t> roofed = SettledPicture();
    ASSERT_FALSE(roofed.empty());
    ActiveWorld().SetRemoveRoofSelective(true);
    for (int frame = 0; frame < 3; ++frame) PaintedFrame();
    ASSERT_TRUE(ActiveWorld().GetRemoveRoof().AnyRoofRemoved());
    // The painting stays in force until another is made; the settling
    // frames draw under it.
    const std::vector<uint8_t> open = SettledPicture();
    ASSERT_FALSE(open.empty());

    const float ground = Player().y;
    const struct {
        const char* what;
        V3 at;
        bool underRoof;  // hidden by the roof while it is on
    } points[] = {
        {"the south wall's inner face", V3(Player().x, ground + 160.0f, HOUSE_MIN_Z * TILE + 22.0f), true},
        {"the west wall's inner face", V3(HOUSE_MIN_X * TILE + 30.0f, ground + 160.0f, Player().z), true},
        {"the north wall's outer face", V3((HOUSE_MIN_X + 1.5f) * TILE, ground + 160.0f, (HOUSE_MAX_Z + 1) * TILE), false},
    };
    for (const auto& point : points) {
        int x = 0, y = 0;
        ASSERT_TRUE(Project(point.at, x, y)) << point.what;
        ASSERT_TRUE(x >= 0 && x < VIEW_W && y >= 0 && y < VIEW_H) << point.what;
        EXPECT_TRUE(Wall(At(open, x, y))) << point.what << " with the roof off";
        EXPECT_EQ(Roof(At(roofed, x, y)), point.underRoof) << point.what << " with the roof on";
        EXPECT_EQ(Wall(At(roofed, x, y)), !point.underRoof) << point.what << " with the roof on";
    }
    EXPECT_EQ(CompareWithGolden(open, "village_inside_house.png"), "");
}

}  // namespace
}  // namespace tvk::game
