// What an entity asks of its world: the level whose ground it stands on,
// floor and ceiling heights, how much the world wants it loaded, and
// whether the debug cursor of its scene is over it.
#include <gtest/gtest.h>

#include "game/marrow5/scene/tests/test_ground.h"

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {
namespace {

// Tile coordinates count 64 tiles to a map square: x is 11 * 64 + 3 = 707, tile 3 of square 11,
// and z is 21 * 64 + 4 = 1348, tile 4 of square 21. SetUp marks that very tile as a bridge, so the
// two have to change together.
constexpr int kBridgeX = 11 * 64 + 3;
constexpr int kBridgeZ = 21 * 64 + 4;

// A world of two by two loaded map squares with a single bridge tile. Each test gets a new one, so
// height offsets and switches set in one test do not reach the next.
class EntityWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_world = make_shared<WorldBase>();
        // The bounds are inclusive, lowest and highest x and then z, matching the loops below.
        m_world->GetMapSquares().Resize(10, 11, 20, 21);
        for (int x = 10; x <= 11; ++x) {
            for (int z = 20; z <= 21; ++z) {
                MapSquareStatus& s = m_world->GetMapSquares().At(x, z);
                s.mapSquare = make_shared<tvk::test::TestSquare>(false);
                // A status is a pointer to a shared object and is compared by address, as the
                // check on GetTileHeight does.
                s.status = &DataStatus::READY;
            }
        }
        // The link sits on level 1 at the local tile 3, 4. It raises the height map level of
        // everything standing on that tile by one, whatever level it stands on, as the bridge
        // test's table shows.
        tvk::test::GroundOf(m_world->GetMapSquares().At(11, 21).mapSquare).SetTileLink(1, 3, 4, LinkMap::LINK_BELOW);
    }
    shared_ptr<WorldBase> m_world;
};

TEST(EntityType, TextsEndAtEighteen) {
    EXPECT_STREQ(GetEntityTypeString(ENTITY_TYPE_HINTARROWPOINTER), "HINTARROWPOINTER");
    EXPECT_STREQ(GetEntityTypeString(EntityType(19)), "UNKNOWN");
    EXPECT_STREQ(GetEntityTypeString(ENTITY_TYPE_NONE), "UNKNOWN");
}

TEST(EntityWithoutWorld, AnswersItsOwnLevelAndNoHeights) {
    // Level 2, not 0, so that an entity answering its own level can be told from one answering a
    // default.
    Entity e(new graphics::GraphNode(8), {}, ENTITY_TYPE_NPC, 2);
    e.SetTranslation(math::Vector3T<float>(kBridgeX * 128.0f, 50.0f, kBridgeZ * 128.0f));
    EXPECT_EQ(e.GetHeightMapLevel(), 2);
    EXPECT_EQ(e.GetFloorHeight(e.GetTranslation()), -1.0f);
    EXPECT_EQ(e.GetAbsoluteFloorHeight(128, 0), -1.0f);
    EXPECT_EQ(e.GetCeilingHeight(e.GetTranslation()), -1.0f);
    // -1 stands for no height and is returned as it is, in the relative forms too: with the entity
    // at y 50, subtracting its height would have given -51.
    EXPECT_EQ(e.GetRelativeCeilingHeight(0, 0), -1.0f);
    EXPECT_EQ(e.GetLoadImportance(), 0.0f);
    // With no world to load from, an entity counts as fully loaded, so nothing waiting on its
    // progress is held up.
    EXPECT_EQ(e.GetLoadProgress(), 1.0f);
    EXPECT_EQ(e.GetTrackableType(), CAMERA_TRACKABLE_NONE);
    EXPECT_EQ(e.GetTrackableID(), 0);
}

TEST_F(EntityWorldTest, ABridgeTileRaisesTheHeightMapLevel) {
    struct Case {
        int level;
        int tileX;
        int entityLevel;  // GetHeightMapLevel
        int coordLevel;   // GetHeightMapLevelAtCoord
    };
    // The two forms part at level 3: the member adds the bridge's one without a limit and answers
    // 4, the static one leaves 3 alone. The last row, one tile further east, shows that the link
    // covers a single tile.
    const Case cases[] = {
        {3, kBridgeX, 4, 3},  // the coordinate form stops at level 2
        {2, kBridgeX, 3, 3},
        {0, kBridgeX, 1, 1},
        {0, kBridgeX + 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " at " << c.tileX);
        Entity e(new graphics::GraphNode(8), m_world, ENTITY_TYPE_NPC, c.level);
        // Inside the tile: fine positions round toward zero to it.
        e.SetTranslation(math::Vector3T<float>(c.tileX * 128.0f + 127.0f, 0.0f, kBridgeZ * 128.0f + 5.0f));
        EXPECT_EQ(e.GetHeightMapLevel(), c.entityLevel);
        const CoordFine coord(c.level, e.GetTranslation());
        EXPECT_EQ(Entity::GetHeightMapLevelAtCoord(coord, &m_world->GetLinkMap()), c.coordLevel);
        // Without a link map there is nothing to correct by, so the coordinate's own level comes
        // back.
        EXPECT_EQ(Entity::GetHeightMapLevelAtCoord(coord, nullptr), c.level);
    }
}

TEST_F(EntityWorldTest, FloorHeightIsTheHeightMapsAtTheBridgeCorrectedLevel) {
    Entity e(new graphics::GraphNode(8), m_world, ENTITY_TYPE_NPC, 0);
    e.SetTranslation(math::Vector3T<float>(kBridgeX * 128.0f, 40.0f, kBridgeZ * 128.0f));
    int expected = 0;
    // The expected height is read at level 1 directly, while the entity is on level 0; the two
    // agree only if the entity applies the bridge link first.
    m_world->GetHeightMap().GetFineHeight(expected, 1, kBridgeX * 128, kBridgeZ * 128, true);
    EXPECT_EQ(e.GetFloorHeight(e.GetTranslation()), float(expected));
    EXPECT_EQ(e.GetRelativeFloorHeight(0, 0), float(expected) - 40.0f);
    const CoordFine coord(0, e.GetTranslation());
    EXPECT_EQ(Entity::GetFloorHeightAtCoord(coord, m_world->GetHeightMap(), &m_world->GetLinkMap(), true), expected);

    // Above level 2 there is no ceiling.
    Entity high(new graphics::GraphNode(8), m_world, ENTITY_TYPE_NPC, 2);
    EXPECT_EQ(high.GetCeilingHeight(e.GetTranslation()), -1.0f);
    // This form takes offsets from the entity, not a position. The entity was never moved, so the
    // bridge's full fine position is passed as the offset.
    EXPECT_EQ(high.GetRelativeCeilingHeight(kBridgeX * 128, kBridgeZ * 128), -1.0f);
}

TEST_F(EntityWorldTest, LoadImportanceFollowsTheWorldsSwitches) {
    struct Case {
        EntityType type;
        float off;
        float on;
    };
    const Case cases[] = {
        {ENTITY_TYPE_LOCATIONCONTAINER, 0.0f, 10.0f},
        {ENTITY_TYPE_PLAYER, 0.0f, 1.0f},
        {ENTITY_TYPE_NPC, 0.0f, 1.0f},
        {ENTITY_TYPE_LOCATION, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Entity e(new graphics::GraphNode(8), m_world, c.type, 0);
        // The world is shared by all rows and the previous row left its switches on, so they are
        // turned off again before the first check.
        m_world->SetLocationLoadImportance(false);
        m_world->SetPlayerLoadImportance(false);
        m_world->SetNpcLoadImportance(false);
        EXPECT_EQ(e.GetLoadImportance(), c.off) << c.type;
        m_world->SetLocationLoadImportance(true);
        m_world->SetPlayerLoadImportance(true);
        m_world->SetNpcLoadImportance(true);
        EXPECT_EQ(e.GetLoadImportance(), c.on) << c.type;
        // The switches are still on, so the 0 that follows comes from the lost world alone.
        e.ResetWorld();
        EXPECT_EQ(e.GetLoadImportance(), 0.0f) << c.type;
    }
}

// Two tiles of level 0 carry locations: one under a raised ground
// decoration (40) beside a model (90), whose top then stays out; one under a
// sunken decoration (-5), where the model's top counts.
TEST_F(EntityWorldTest, TheOffsetTypeChoosesWhatTheLocationsOnATileAdd) {
    // Neighbouring tiles, 645 and 646, in square 10, 20, well away from the bridge, so that no
    // level correction mixes with the offsets.
    const int raisedX = 10 * 64 + 5, sunkenX = 10 * 64 + 6, z = 20 * 64 + 7;
    m_world->GetHeightMap().AddLocationHeightOffset(0, raisedX, z, 1, 1, 40, 90);
    m_world->GetHeightMap().AddLocationHeightOffset(0, sunkenX, z, 1, 1, -5, 90);
    Entity e(new graphics::GraphNode(8), m_world, ENTITY_TYPE_OBJECT, 0);
    e.SetTranslation(math::Vector3T<float>(raisedX * 128.0f + 64.0f, 30.0f, z * 128.0f + 64.0f));
    // Taken on the raised tile, yet without its 40, since this form adds no location offset by
    // default. The rows below use the same value for tiles 646 and 647, so they depend on the test
    // ground being level there.
    const float ground = e.GetFloorHeight(e.GetTranslation());
    struct Case {
        int tileX;
        HeightOffsetType type;
        int added;
    };
    const Case cases[] = {
        {raisedX, HEIGHT_OFFSET_NONE, 0}, {raisedX, HEIGHT_OFFSET_GROUND_DECOR, 40}, {raisedX, HEIGHT_OFFSET_HIGHEST, 40},
        {sunkenX, HEIGHT_OFFSET_NONE, 0}, {sunkenX, HEIGHT_OFFSET_GROUND_DECOR, -5}, {sunkenX, HEIGHT_OFFSET_HIGHEST, 90},
        {sunkenX + 1, HEIGHT_OFFSET_HIGHEST, 0},
    };
    for (const Case& c : cases) {
        // The offset from the entity in fine units, 0, 128 or 256, which keeps the probe at the
        // middle of each tile.
        const int dx = (c.tileX - raisedX) * 128;
        SCOPED_TRACE(testing::Message() << "tile " << c.tileX << " type " << int(c.type));
        EXPECT_EQ(e.GetAbsoluteFloorHeight(dx, 0, c.type), ground + float(c.added));
        EXPECT_EQ(e.GetRelativeFloorHeight(dx, 0, c.type), ground + float(c.added) - 30.0f);
        // The static form takes an absolute position where the members take an offset, and must
        // arrive at the same height.
        const CoordFine coord(0, math::Vector3T<double>(c.tileX * 128.0 + 64.0, 0.0, z * 128.0 + 64.0));
        EXPECT_EQ(Entity::GetFloorHeightAtCoord(coord, m_world->GetHeightMap(), &m_world->GetLinkMap(), true, c.type),
                  int(ground) + c.added);
        int corner = 0;
        // The status is asserted first because corner means nothing unless the height was ready.
        // The offset has to show at the tile's corner as well as at its middle.
        ASSERT_EQ(m_world->GetHeightMap().GetTileHeight(corner, 0, c.tileX, z, false, c.type), &DataStatus::READY);
        EXPECT_EQ(corner, int(ground) + c.added);
    }
    // On this test ground the ceiling over level 0 is as high as the floor, and the entity stands
    // on the raised tile, so an added 40 would show.
    EXPECT_EQ(e.GetAbsoluteCeilingHeight(0, 0), ground) << "the ceiling adds nothing";
}

// The camera shrinks the world a thousandfold into the unit screen, so an
// entity 250 east with a box of ±50 shows on the 200 x 100 scene at
// (125, 50), about 9 pixels wide.
TEST(EntityDebugCursor, IsTestedAgainstThePickingCircleOrTheLastCamerasProjection) {
    // The world is given this object's address, so it is declared first and outlives both the
    // world and the entity.
    SceneManagerBase scene;
    // The cursor is measured from the scene's own corner, so the 40 and 30 do not enter: x 250
    // shrinks to 0.25, and 100 + 0.25 * 100 = 125.
    scene.SetGameSceneRect(math::Rect<int>(40, 30, 200, 100));
    auto world = make_shared<WorldBase>();
    math::Matrix44T<float> shrink;
    shrink[0].x = shrink[1].y = shrink[2].z = 0.001f;
    world->SetLastCameraMatrices(math::Matrix44T<float>(), shrink, shrink);
    Entity e(new graphics::GraphNode(8), world, ENTITY_TYPE_NPC, 0);
    e.SetTranslation(math::Vector3T<float>(250.0f, 0.0f, 0.0f));
    e.SetAABB(math::AABB(math::Vector3T<float>(-50.0f), math::Vector3T<float>(50.0f)));
    const auto over = [&](int x, int y) {
        scene.SetDebugCursorPosition({x, y});
        return e.PickTestDebugCursor();
    };
    // The position is one that hits as soon as the scene manager is set, so the miss is due to the
    // missing manager.
    EXPECT_FALSE(over(125, 50)) << "a world without its scene manager";
    world->SetSceneManager(&scene);
    struct Case {
        int x, y;
        bool over;
    };
    // Half the box's diagonal is 50 * 1.732 = 86.6, or about 8.7 pixels after shrinking. A cursor
    // 8 pixels away, sideways or upwards, is over the entity; one 11 pixels away is not.
    const Case projected[] = {{125, 50, true}, {133, 50, true}, {125, 42, true}, {136, 50, false},
                              {100, 50, false}, {0, 0, false}};
    for (const Case& c : projected) EXPECT_EQ(over(c.x, c.y), c.over) << c.x << ", " << c.y;
    // The picking pass's circle, once filled, is used as it is; its rim counts.
    e.GetBoundingSphere().m_centre = math::Point<int>(10, 10);
    e.GetBoundingSphere().m_radius = 4;
    e.GetBoundingSphere().m_valid = 1;
    // Centre 10, 10 and radius 4: a distance of 4 still counts, 5 does not. The last row hit by
    // projection above and now misses, so a filled circle replaces the projection and does not add
    // to it.
    const Case filled[] = {{10, 10, true}, {14, 10, true}, {15, 10, false}, {125, 50, false}};
    for (const Case& c : filled) EXPECT_EQ(over(c.x, c.y), c.over) << c.x << ", " << c.y;
    // Nothing to project: no box, or a box behind the camera it is not around.
    e.GetBoundingSphere().m_valid = 0;
    e.RemoveAABB();
    EXPECT_FALSE(over(125, 50));
    math::Matrix44T<float> behind = shrink;
    behind[3].w = -1.0f;
    // The third matrix alone differs from the earlier call, so it is the one the pick test
    // projects with. The box is put back next, or its absence would explain the miss.
    world->SetLastCameraMatrices(math::Matrix44T<float>(), shrink, behind);
    e.SetAABB(math::AABB(math::Vector3T<float>(-50.0f), math::Vector3T<float>(50.0f)));
    EXPECT_FALSE(over(125, 50));
}

}  // namespace
}  // namespace tvk::game
