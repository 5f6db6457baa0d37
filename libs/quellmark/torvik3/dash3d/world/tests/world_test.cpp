/*
 * Checks the tile store of a four-level, 104 by 104 scene: what a tile accepts, how placed objects
 * are found again and what removal leaves behind. The fixture builds a fresh world for each test;
 * the tests add objects through its setters, then read back the squares, sprites and stacks that
 * result. Packed type codes link the two halves, since lookups answer with the code given on
 * insertion. The last test has no fixture because it works on static click state, which outlives a
 * test and so is reset before and after.
 */
#include "quellmark/torvik3/dash3d/world/world.h"

#include <gtest/gtest.h>

#include "quellmark/torvik3/dash3d/world/tests/payload_model.h"

#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"

namespace tvk::quellmark::dash3d {
namespace {

using MPH = MousePickingHelper;

shared_ptr<ModelSource> Model() { return test::PayloadModel(); }

// The order here is x, z, level, whereas the world's own methods take level, x, z.
long long Loc(int x, int z, int level, int id, int layer) { return MPH::GetPackedTypeCodeLoc(x, z, level, false, id, layer); }

class World : public ::testing::Test {
protected:
    // One height per tile corner, so 105 a side for 104 tiles, on four levels: 4 * 105 * 105 =
    // 44100. It must be declared before m_world, whose initialiser uses it. Later writes to it
    // reach the world, which the average height test depends on.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
};

TEST_F(World, ASixthObjectOnATileIsRefused) {
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(m_world.AddScenery(0, 10, 10, 0, 1, 1, Model(), 0, Loc(10, 10, 0, i, 2), i));
    EXPECT_FALSE(m_world.AddScenery(0, 10, 10, 0, 1, 1, Model(), 0, Loc(10, 10, 0, 9, 2), 9));
    EXPECT_EQ(m_world.GetSquare(0, 10, 10)->m_spriteCount, 5);
    // A large one reaching onto the full tile is refused whole.
    EXPECT_FALSE(m_world.AddScenery(0, 9, 9, 0, 2, 2, Model(), 0, Loc(9, 9, 0, 9, 2), 0));
    // The 2 by 2 object would cover x 9..10 and z 9..10, and (10, 10) is full. Not even a square
    // may appear at (9, 9), so the refusal has to come before anything is created.
    EXPECT_FALSE(m_world.IsValidSquare(0, 9, 9));
    // So is one touching x = sizeX.
    EXPECT_FALSE(m_world.AddScenery(0, 103, 50, 0, 2, 1, Model(), 0, Loc(103, 50, 0, 1, 2), 0));
    EXPECT_FALSE(m_world.IsValidSquare(0, 103, 50));
}

TEST_F(World, MultiTileObjectsRecordWhereTheyContinue) {
    ASSERT_TRUE(m_world.AddScenery(1, 10, 20, -5, 3, 2, Model(), 0, Loc(10, 20, 1, 7, 2), 0));
    // The bits name the sides on which the object continues: 1 lower x, 2 higher z, 4 higher x, 8
    // lower z. Tile (11, 20) has parts of it at x 10, x 12 and z 21, hence 1 | 4 | 2 = 7.
    const std::vector<std::tuple<int, int, int>> spans = {
        {10, 20, 4 | 2}, {11, 20, 1 | 4 | 2}, {12, 20, 1 | 2}, {10, 21, 4 | 8}, {11, 21, 1 | 4 | 8}, {12, 21, 1 | 8}};
    for (const auto& [x, z, span] : spans) {
        const shared_ptr<Square> s = m_world.GetSquare(1, x, z);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->m_spriteSpans[0], span) << x << "," << z;
        EXPECT_EQ(s->m_spanUnion, span);
        EXPECT_TRUE(m_world.IsValidSquare(0, x, z));  // the level below exists too
    }
    const shared_ptr<Sprite> loc = m_world.GetScene(1, 10, 20);
    ASSERT_TRUE(loc);
    // The position is the centre of the footprint: 1280 + 192 = 1472 in x and 2560 + 128 = 2688 in
    // z.
    EXPECT_EQ(loc->m_x, 10 * 128 + 3 * 64);
    EXPECT_EQ(loc->m_z, 20 * 128 + 2 * 64);
    EXPECT_FALSE(m_world.GetScene(1, 11, 20));  // covered, not its south-west tile
    // Deletion works from the anchor tile only. Asked at (11, 20) it leaves the object in place;
    // asked at (10, 20) it clears all six tiles, span bits included.
    m_world.DelLoc(1, 11, 20);
    EXPECT_EQ(m_world.GetSquare(1, 11, 20)->m_spriteCount, 1);
    m_world.DelLoc(1, 10, 20);
    for (const auto& [x, z, span] : spans) {
        EXPECT_EQ(m_world.GetSquare(1, x, z)->m_spriteCount, 0);
        EXPECT_EQ(m_world.GetSquare(1, x, z)->m_spanUnion, 0);
    }
}

TEST_F(World, MovingEntitiesExtendTowardsTheirFacing) {
    ASSERT_TRUE(m_world.AddDynamic(0, 1000, 1000, 0, 64, Model(), 512, MPH::GetPackedTypeCode(0, 0, 0, 1, false, 3), true));
    const shared_ptr<Square> s = m_world.GetSquare(0, 6, 7);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->m_spriteCount, 1);
    // Borrowed from the square's slot, so it is read only before RemoveSprites empties the tile.
    const Sprite& e = *s->m_sprites[0];
    // Position 1000 with radius 64 spans 936..1064, which is tiles 7..8. The angle 512 stretches
    // that towards lower x, so the minimum becomes 6 while z stays at 7..8.
    EXPECT_EQ(e.m_minTileX, 6);
    EXPECT_EQ(e.m_maxTileX, 8);
    EXPECT_EQ(e.m_minTileZ, 7);
    EXPECT_EQ(e.m_maxTileZ, 8);
    EXPECT_EQ(m_world.GetDynamicSpriteCount(), 1);
    m_world.RemoveSprites();
    EXPECT_EQ(m_world.GetDynamicSpriteCount(), 0);
    EXPECT_EQ(s->m_spriteCount, 0);
    // An entity without a model adds nothing and counts as placed.
    EXPECT_TRUE(m_world.AddDynamic(0, 1000, 1000, 0, 64, {}, 0, 0, false));
    EXPECT_EQ(m_world.GetDynamicSpriteCount(), 0);
}

TEST_F(World, PushDownMovesTheUpperLevelsUnderABridge) {
    m_world.GetOrCreateSquare(0, 30, 30);
    ASSERT_TRUE(m_world.AddScenery(1, 30, 30, 0, 1, 1, Model(), 0, Loc(30, 30, 1, 5, 2), 0));
    // Covers (30, 30) as well but is anchored at (29, 29), so the pushed column holds one location
    // of each kind.
    ASSERT_TRUE(m_world.AddScenery(1, 29, 29, 0, 2, 2, Model(), 0, Loc(29, 29, 1, 6, 2), 0));
    const shared_ptr<Square> ground = m_world.GetSquare(0, 30, 30);
    const shared_ptr<Square> upper = m_world.GetSquare(1, 30, 30);
    m_world.GetOrCreateSquare(3, 30, 30);
    m_world.PushDown(30, 30);
    // The level 1 square takes over slot 0 and keeps its old level in m_groundLevel. The former
    // ground square stays reachable through m_bridge.
    EXPECT_EQ(m_world.GetSquare(0, 30, 30), upper);
    EXPECT_EQ(upper->m_level, 0);
    EXPECT_EQ(upper->m_groundLevel, 1);
    EXPECT_EQ(upper->m_bridge, ground);
    EXPECT_EQ(ground->m_level, 0);
    EXPECT_FALSE(m_world.GetSquare(3, 30, 30));
    // The location anchored here moves down; the one anchored elsewhere keeps its level.
    EXPECT_EQ(m_world.GetScene(0, 30, 30)->m_level, 0);
    EXPECT_EQ(m_world.GetScene(1, 29, 29)->m_level, 1);
}

TEST_F(World, SlotsHoldOneObjectEachAndAnswerTheirTypeCodes) {
    // The last argument is the layer: 0 wall, 1 wall decoration, 2 scenery, 3 ground decoration.
    // GetLocLayer has to give these numbers back from the id alone.
    const long long wall = Loc(5, 5, 0, 100, 0), decor = Loc(5, 5, 0, 101, 1), gd = Loc(5, 5, 0, 102, 3);
    const long long scene = Loc(5, 5, 0, 103, 2), other = Loc(5, 5, 0, 104, 2);
    EXPECT_FALSE(m_world.SetWall(0, 5, 5, 0, {}, {}, 1, 0, wall, 0));
    ASSERT_TRUE(m_world.SetWall(0, 5, 5, -8, Model(), {}, 1, 0, wall, 2 * 64 + 0));
    // A second model alone is not enough for a decoration; the first must be present.
    EXPECT_FALSE(m_world.SetDecor(0, 5, 5, 0, {}, Model(), 1, 0, 0, 0, decor, 0));
    ASSERT_TRUE(m_world.SetDecor(0, 5, 5, 0, Model(), {}, 1, 0, 16, 0, decor, 1 * 64 + 5));
    ASSERT_TRUE(m_world.SetGroundDecor(0, 5, 5, 0, Model(), gd, 3 * 64 + 22 + 256));
    // The order of these two calls matters: `other` becomes the first location, the one SceneType
    // and GetLocLayer look at, while TypeCode2 also finds `scene` behind it.
    ASSERT_TRUE(m_world.AddScenery(0, 5, 5, 0, 1, 1, Model(), 0, other, 10));
    ASSERT_TRUE(m_world.AddScenery(0, 5, 5, 0, 1, 1, Model(), 0, scene, 64 + 11));
    EXPECT_EQ(m_world.WallType(0, 5, 5), wall);
    EXPECT_EQ(m_world.DecorType(0, 5, 5), decor);
    EXPECT_EQ(m_world.GdType(0, 5, 5), gd);
    EXPECT_EQ(m_world.SceneType(0, 5, 5), other);  // the first location of the tile
    EXPECT_EQ(m_world.GetGd(0, 5, 5), m_world.GetGroundDecor(0, 5, 5));
    EXPECT_EQ(m_world.GetWall(0, 5, 5)->m_x, 5 * 128 + 64);
    EXPECT_EQ(m_world.GetWall(0, 5, 5)->m_y, -8);
    EXPECT_EQ(m_world.TypeCode2(0, 5, 5, wall), 128);
    // Stored as 192 + 22 + 256 = 470 but read back as 214, its low eight bits.
    EXPECT_EQ(m_world.TypeCode2(0, 5, 5, gd), 3 * 64 + 22);
    EXPECT_EQ(m_world.TypeCode2(0, 5, 5, scene), 64 + 11);
    // No object here has this code. The answer is -1 because 0 could be a real value.
    EXPECT_EQ(m_world.TypeCode2(0, 5, 5, Loc(5, 5, 0, 999, 2)), -1);
    EXPECT_EQ(m_world.GetLocLayer(0, 5, 5, 101), std::optional<int32_t>(1));
    EXPECT_EQ(m_world.GetLocLayer(0, 5, 5, 100), std::optional<int32_t>(0));
    EXPECT_EQ(m_world.GetLocLayer(0, 5, 5, 102), std::optional<int32_t>(3));
    EXPECT_EQ(m_world.GetLocLayer(0, 5, 5, 104), std::optional<int32_t>(2));
    EXPECT_EQ(m_world.GetLocLayer(0, 5, 5, 103), std::nullopt);  // not the first location
    EXPECT_EQ(m_world.GetLocLayer(0, 6, 6, 100), std::nullopt);

    m_world.MoveDecor(0, 5, 5, 24);
    EXPECT_EQ(m_world.GetDecor(0, 5, 5)->m_xOffset, 24);

    m_world.DelWall(0, 5, 5);
    m_world.DelDecor(0, 5, 5);
    m_world.DelGroundDecor(0, 5, 5);
    m_world.DelLoc(0, 5, 5);
    EXPECT_EQ(m_world.WallType(0, 5, 5), 0);
    EXPECT_EQ(m_world.DecorType(0, 5, 5), 0);
    EXPECT_EQ(m_world.GdType(0, 5, 5), 0);
    // DelLoc took away only the first location, so the second has moved up.
    EXPECT_EQ(m_world.SceneType(0, 5, 5), scene);
    // Deleting from missing tiles or outside the world does nothing.
    m_world.DelWall(0, 60, 60);
    m_world.DelObj(2, -1, 200);
    EXPECT_EQ(m_world.WallType(3, 200, 0), 0);
}

TEST_F(World, ObjectStacksAndResets) {
    EntityHighlight h;
    h.m_flags = EntityHighlight::TILE_OUTLINE;
    h.m_outlineWidth = 2;
    const shared_ptr<ModelSource> a = Model(), b = Model();
    m_world.SetObj(2, 40, 41, -30, a, MPH::GetPackedTypeCode(40, 41, 2, 3, false, 0), {}, b, h);
    const shared_ptr<GroundObject> stack = m_world.GetObjStack(2, 40, 41);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->m_model1, a);
    EXPECT_FALSE(stack->m_model2);
    EXPECT_EQ(stack->m_model3, b);
    EXPECT_EQ(stack->m_height, 0);
    // The address of the stack's own member, not a copy, so it is usable only while the stack
    // lives.
    EXPECT_EQ(m_world.GetHighlightOnTile(2, 40, 41), &stack->m_highlight);
    EXPECT_TRUE(m_world.IsValidSquare(2, 40, 41));
    EXPECT_FALSE(m_world.IsValidSquare(1, 40, 41));  // only the tile itself
    m_world.DelObj(2, 40, 41);
    EXPECT_FALSE(m_world.GetObjStack(2, 40, 41));
    EXPECT_EQ(m_world.GetHighlightOnTile(2, 40, 41), nullptr);

    m_world.AddScenery(0, 1, 1, 0, 1, 1, Model(), 0, Loc(1, 1, 0, 1, 2), 0);
    m_world.AddDynamic(0, 500, 500, 0, 64, Model(), 0, 1, false);
    m_world.ResetMap();
    EXPECT_FALSE(m_world.IsValidSquare(0, 1, 1));
    EXPECT_FALSE(m_world.IsValidSquare(2, 40, 41));
    EXPECT_EQ(m_world.GetDynamicSpriteCount(), 0);
}

TEST_F(World, TileAverageHeightAndClamps) {
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z) m_heights[uint64_t(m_world.GetHeightIndex(1, x, z))] = -10 * x - z;
    // The corners sum to -206, and integer division gives -51; a right shift would round down to
    // -52. The neighbour at x 5 averages -61, hence the difference of 10 below.
    EXPECT_EQ(m_world.GetTileAvgY(vd2lib::CoordGrid(1, 4, 6)), (-46 - 56 - 47 - 57) / 4);
    EXPECT_EQ(m_world.GetTileAvgYDif(vd2lib::CoordGrid(1, 4, 6), vd2lib::CoordGrid(1, 5, 6)), 10);
    EXPECT_EQ(world::ClampPitchAngle(0), 128);
    EXPECT_EQ(world::ClampPitchAngle(400), 383);
    EXPECT_EQ(world::ClampPitchAngle(200), 200);
}

TEST(WorldGroundClicks, AQueryLeavesAPendingOperationAlone) {
    world::ResetGroundOp();
    EXPECT_FALSE(world::RequestGroundCoordsForOp(0, 10, 20, true));
    world::m_groundX = 12;  // what the renderer found
    EXPECT_TRUE(world::HasValidGroundOpToExecute());
    // The return value tells that ground was already found, here tile 12. With false as the last
    // argument the stored click stays; with true, as below, it is replaced and m_groundX goes back
    // to -1, meaning nothing found yet.
    EXPECT_TRUE(world::RequestGroundCoordsForOp(1, 30, 40, false));
    EXPECT_EQ(world::m_clickX, 10);
    EXPECT_EQ(world::m_groundX, 12);
    EXPECT_TRUE(world::RequestGroundCoordsForOp(1, 30, 40, true));
    EXPECT_EQ(world::m_clickX, 30);
    EXPECT_EQ(world::m_groundX, -1);
    world::ResetGroundOp();
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
