// Footprints and placement of location records over the world's link and
// height maps, over squares whose ground is a test ground.
#include <gtest/gtest.h>

#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/tests/test_ground.h"
#include "game/marrow5/types/loc_type.h"

namespace tvk::game {
namespace {

shared_ptr<LocType> Decode(std::vector<uint8_t> bytes) {
    return DecodeRecord<LocType>(std::move(bytes), 3);
}

const tvk::Rotation90 R0 = tvk::Rotation90::NONE, R1 = tvk::Rotation90::QUARTER;

// A 2 x 2 world of squares with flat built terrain at height 0.
struct World {
    MapSquareStatusGrid grid;
    World() {
        grid.Resize(0, 1, 0, 1);
        for (int x = 0; x < 2; ++x) {
            for (int z = 0; z < 2; ++z) Build(x, z, false);
        }
    }
    MapSquareGround& Build(int x, int z, bool heightZero) {
        MapSquareStatus& record = grid.At(x, z);
        record.mapSquare = make_shared<tvk::test::TestSquare>(heightZero);
        record.status = &DataStatus::READY;
        return *record.mapSquare;
    }
    // Absolute tile corner.
    void SetHeight(int level, int x, int z, int h) {
        tvk::test::GroundOf(grid.At(x / 64, z / 64).mapSquare).SetCornerHeight(level, x % 64, z % 64, h);
    }
    void SetLink(int level, int x, int z, int8_t link) {
        tvk::test::GroundOf(grid.At(x / 64, z / 64).mapSquare).SetTileLink(level, x % 64, z % 64, link);
    }
};

TEST(LocPlacementTest, FootprintTurnsWithOddRotations) {
    const shared_ptr<LocType> loc = Decode({14, 2, 15, 3, 0});
    for (unsigned r = 0; r < 4; ++r) {
        EXPECT_EQ(loc->GetGridWidth(tvk::Rotation90(r)), r % 2 ? 3 : 2) << r;
        EXPECT_EQ(loc->GetGridLength(tvk::Rotation90(r)), r % 2 ? 2 : 3) << r;
    }
}

TEST(LocPlacementTest, HeightStatusesAcrossSquares) {
    World world;
    world.SetHeight(0, 10, 10, 40);
    HeightMap heights(world.grid);
    struct Case {
        int x, z;
        const DataStatus* status;
        int height;
    };
    int h = 0;
    EXPECT_EQ(heights.GetTileHeight(h, 0, 10, 10, false), &DataStatus::READY);
    EXPECT_EQ(h, 40);
    // Half-way to the next corner.
    EXPECT_EQ(heights.GetFineHeight(h, 0, 10 * 128 + 64, 10 * 128, false), &DataStatus::READY);
    EXPECT_EQ(h, 20);
    // Outside the world: 0 and MISSING.
    EXPECT_EQ(heights.GetTileHeight(h, 0, 200, 10, false), &DataStatus::MISSING);
    EXPECT_EQ(h, 0);
    // A square that does not exist, or that the world does not want.
    world.grid.At(1, 0).status = &DataStatus::MISSING;
    EXPECT_EQ(heights.GetTileHeight(h, 0, 70, 10, false), &DataStatus::MISSING);
    EXPECT_EQ(h, -1);
    world.grid.At(1, 0).status = &DataStatus::READY;
    world.grid.At(1, 0).targeted = false;
    EXPECT_EQ(heights.GetTileHeight(h, 0, 70, 10, false), &DataStatus::MISSING);
    // A wanted square not made yet, then made without terrain.
    world.grid.At(1, 0).targeted = true;
    world.grid.At(1, 0).mapSquare.reset();
    world.grid.At(1, 0).status = &DataStatus::NOTLOADED;
    EXPECT_EQ(heights.GetTileHeight(h, 0, 70, 10, false), &DataStatus::NOTLOADED);
    EXPECT_EQ(h, -1);
    world.grid.At(1, 0).mapSquare = make_shared<MapSquareGround>();
    EXPECT_EQ(heights.GetTileHeight(h, 0, 70, 10, false), &DataStatus::NOTLOADED);
}

TEST(LocPlacementTest, EdgeOfAHeightZeroSquareIsAnsweredByItsNeighbour) {
    World world;
    world.Build(0, 0, true);
    // The neighbour's border ring, one tile before its edge.
    tvk::test::GroundOf(world.grid.At(1, 0).mapSquare).SetCornerHeight(0, -1, 5, 128);
    tvk::test::GroundOf(world.grid.At(1, 0).mapSquare).SetCornerHeight(0, 0, 5, 128);
    HeightMap heights(world.grid);
    int h = 0;
    EXPECT_EQ(heights.GetFineHeight(h, 0, 8191, 5 * 128, false), &DataStatus::READY);
    EXPECT_EQ(h, 128);
    EXPECT_EQ(heights.GetFineHeight(h, 0, 8190, 5 * 128, false), &DataStatus::MISSING);
    EXPECT_EQ(h, 0);
}

TEST(LocPlacementTest, LocationHeightAveragesTheReadyCornersOfItsCentre) {
    World world;
    // A 1 x 1 location at (63, 63): its centre's corners lie in four squares.
    world.SetHeight(0, 63, 63, 10);
    world.SetHeight(0, 64, 63, 20);
    world.SetHeight(0, 63, 64, 30);
    world.grid.At(1, 1).status = &DataStatus::MISSING;
    HeightMap heights(world.grid);
    const shared_ptr<LocType> loc = Decode({0});
    EXPECT_EQ(loc->GetLocationHeight(*loc, heights, 0, 63, 63, R0, false), 20);  // (10 + 20 + 30) / 3
    // A square on the samples' edge that is still coming is answered by
    // its neighbour's border ring (height 0 there)...
    world.grid.At(1, 1).status = &DataStatus::READY;
    world.grid.At(1, 1).mapSquare.reset();
    EXPECT_EQ(loc->GetLocationHeight(*loc, heights, 0, 63, 63, R0, false), 15);
    // ...one inside it is not loaded.
    world.grid.At(0, 0).mapSquare.reset();
    EXPECT_EQ(loc->GetLocationHeight(*loc, heights, 0, 10, 10, R0, false), -1);
    // Every sample outside the world: none ready.
    EXPECT_EQ(loc->GetLocationHeight(*loc, heights, 0, 500, 500, R0, false), 0);
}

TEST(LocPlacementTest, FlatGroundIgnoresGroundAtOrBelowZero) {
    World world;
    HeightMap heights(world.grid);
    const shared_ptr<LocType> loc = Decode({14, 2, 0});  // 2 x 1
    EXPECT_TRUE(loc->GetLocationOnFlatGround(*loc, 50, heights, 0, 10, 10, R0, false));
    // The scan reaches x + width + 1 = 13 and z + length + 1 = 12.
    world.SetHeight(0, 13, 12, 50);
    EXPECT_TRUE(loc->GetLocationOnFlatGround(*loc, 50, heights, 0, 10, 10, R0, false));
    world.SetHeight(0, 13, 12, 51);
    EXPECT_FALSE(loc->GetLocationOnFlatGround(*loc, 50, heights, 0, 10, 10, R0, false));
    // Turned, the footprint is 1 x 2 and no longer reaches x 13.
    EXPECT_TRUE(loc->GetLocationOnFlatGround(*loc, 50, heights, 0, 10, 10, R1, false));
}

TEST(LocPlacementTest, HillDataFollowsTheHillRule) {
    World world;
    world.SetHeight(0, 9, 9, 7);
    world.SetHeight(1, 11, 11, 9);
    HeightMap heights(world.grid);
    Array<Array<int>> below, above;
    // Rule 1: heights around the footprint only.
    const shared_ptr<LocType> hill = Decode({21, 0});
    ASSERT_TRUE(hill->GetHillData(below, above, *hill, heights, 0, 10, 10, R0, false));
    ASSERT_EQ(below.size(), 4u);
    ASSERT_EQ(below[0].size(), 4u);
    EXPECT_EQ(below[0][0], 7);
    EXPECT_TRUE(above.empty());
    // Rule 5: the level above too when the flag is set.
    const shared_ptr<LocType> both = Decode({95, 0, 3, 0});
    ASSERT_TRUE(both->GetHillData(below, above, *both, heights, 0, 10, 10, R0, true));
    ASSERT_EQ(above.size(), 4u);
    EXPECT_EQ(above[2][2], 9);
    // High levels never read above.
    ASSERT_TRUE(both->GetHillData(below, above, *both, heights, 3, 10, 10, R0, false));
    // A square still loading empties the grid being filled.
    world.grid.At(0, 0).mapSquare.reset();
    EXPECT_FALSE(both->GetHillData(below, above, *both, heights, 0, 10, 10, R0, true));
    EXPECT_TRUE(below.empty());
    // Rule 4 reads the level above alone; loading, it empties both.
    const shared_ptr<LocType> ceiling = Decode({94, 0});
    EXPECT_FALSE(ceiling->GetHillData(below, above, *ceiling, heights, 0, 10, 10, R0, false));
    EXPECT_TRUE(above.empty());
    world.Build(0, 0, false);
    Array<Array<int>> none;
    ASSERT_TRUE(ceiling->GetHillData(none, above, *ceiling, heights, 0, 10, 10, R0, false));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(above.size(), 4u);
}

TEST(LocPlacementTest, RoofLevelToRemoveAbove) {
    World world;
    LinkMap links;
    const shared_ptr<LocType> loc = Decode({0});
    // No grid: nothing answers.
    EXPECT_EQ(links.GetTileLink(0, 5, 5), -1);
    links.Setup(&world.grid);
    EXPECT_EQ(links.GetTileLink(0, 500, 5), -1);
    EXPECT_EQ(links.GetTileLinkZero(0, 500, 5), 0);
    EXPECT_EQ(loc->GetMaxRemoveRoofLevel(links, 2, 20, 20, R0), -1);
    EXPECT_EQ(loc->GetMaxRemoveRoofLevel(links, 0, 20, 20, R0), -1);
    // A roof tile on level 0 just past the footprint's corner.
    world.SetLink(0, 21, 21, LinkMap::REMOVE_ROOF);
    EXPECT_EQ(loc->GetMaxRemoveRoofLevel(links, 2, 20, 20, R0), 0);
    // On level 1 it is found first.
    world.SetLink(1, 19, 19, LinkMap::REMOVE_ROOF);
    EXPECT_EQ(loc->GetMaxRemoveRoofLevel(links, 2, 20, 20, R0), 1);
    // A bridge tile: the roof is on the level below, and the location's own
    // level is removed.
    world.SetLink(1, 19, 19, LinkMap::LINK_BELOW);
    world.SetLink(0, 19, 19, LinkMap::REMOVE_ROOF);
    EXPECT_TRUE(links.IsLinkBelow(19, 19));
    EXPECT_TRUE(links.IsRemoveRoof(1, 19, 19));
    EXPECT_EQ(loc->GetMaxRemoveRoofLevel(links, 2, 20, 20, R0), 2);
    // At x 0 the unsigned scan is empty.
    world.SetLink(0, 0, 5, LinkMap::REMOVE_ROOF);
    EXPECT_EQ(loc->GetMaxRemoveRoofLevel(links, 1, 0, 5, R0), -1);
    // A square without a map square links nothing.
    world.grid.At(0, 0).mapSquare.reset();
    EXPECT_EQ(links.GetTileLink(0, 5, 5), 0);
}

TEST(LocPlacementTest, LinksDecideVisibilityFromAViewLevel) {
    World world;
    LinkMap links;
    links.Setup(&world.grid);
    world.SetLink(2, 3, 3, LinkMap::VISIBLE_FROM_LEVEL_0);
    EXPECT_TRUE(links.IsVisibleFromLevel(0, 2, 3, 3));
    EXPECT_FALSE(links.IsVisibleFromLevel(2, 2, 3, 3));
    world.SetLink(2, 3, 3, LinkMap::VISIBLE_FROM_LEVEL_0 | LinkMap::LINK_BELOW);
    EXPECT_TRUE(links.IsVisibleFromLevel(0, 2, 3, 3));
    world.SetLink(2, 3, 3, LinkMap::LINK_BELOW);
    EXPECT_TRUE(links.IsVisibleFromLevel(1, 2, 3, 3));
    EXPECT_TRUE(links.IsVisibleFromLevel(3, 2, 500, 3));  // no answer: visible
    // -1 has every bit set but is no link.
    world.SetLink(1, 4, 4, -1);
    EXPECT_FALSE(links.IsLinkBelow(4, 4));
}

TEST(LocPlacementTest, WorldMatrixScalesAndOffsetsByTheTurn) {
    // Resize x 2 (256), offset x 2 stored units = 8.
    const shared_ptr<LocType> loc = Decode({65, 1, 0, 70, 0, 2, 0});
    math::Matrix44T<float> placement;
    placement.SetPos({100, 0, 200});
    const math::Matrix44T<float> turned = loc->GetLocationWorldMatrix(placement, R1);
    // Turned a quarter: the x scale lands on z and the x offset on z.
    EXPECT_EQ(turned.m[0].x, 1.0f);
    EXPECT_EQ(turned.m[2].z, 2.0f);
    EXPECT_EQ(turned.GetPos().x, 100.0f);
    EXPECT_EQ(turned.GetPos().z, 208.0f);
    const math::Matrix44T<float> straight = loc->GetLocationWorldMatrix(placement, R0);
    EXPECT_EQ(straight.m[0].x, 2.0f);
    EXPECT_EQ(straight.GetPos().x, 108.0f);
}

TEST(LocPlacementTest, ModelHashAndShapesUsedForModels) {
    // Shapes 10 (ids 1, 2, 3), 4 (id -1), 2 (id 70).
    const shared_ptr<LocType> loc = Decode({1, 3, 10, 3, 0, 1, 0, 2, 0, 3, 4, 1, 0x7F, 0xFF, 2, 1, 0, 70, 0});
    const uint64_t hash123 = 1 + (uint64_t(2) << 20) + (uint64_t(3) << 40);
    struct Case {
        LocShape asked;
        uint64_t hash;
    };
    const Case kCases[] = {
        {LocShape::CENTREPIECE_STRAIGHT, hash123},
        {LocShape::CENTREPIECE_DIAGONAL, hash123},  // uses shape 10's models
        {LocShape::WALLDECOR_DIAGONAL_NOOFFSET, ~uint64_t(0)},  // shape 4's single -1
        {LocShape::WALLDECOR_DIAGONAL_BOTH_ALT, ~uint64_t(0)},
        {LocShape::WALL_L_ALT, 70},
        {LocShape::ROOF_FLAT, ~uint64_t(0)},  // no such shape
    };
    for (const Case& c : kCases) EXPECT_EQ(loc->GetModelHash(c.asked), c.hash) << int(c.asked);
    EXPECT_EQ(LocType::ModelShape(LocShape::WALLDECOR_STRAIGHT_OFFSET), LocShape::WALLDECOR_STRAIGHT_NOOFFSET);
    EXPECT_EQ(LocType::ModelShape(LocShape::GROUNDDECOR), LocShape::GROUNDDECOR);
    // Without model lists nothing needs checking.
    EXPECT_TRUE(Decode({0})->CheckModel(LocShape::CENTREPIECE_STRAIGHT));
}

TEST(LocPlacementTest, SoundGettersKeepTheirDefaultsWithoutSoundData) {
    const shared_ptr<LocType> silent = Decode({0});
    EXPECT_EQ(silent->GetRandomSounds(), nullptr);
    EXPECT_EQ(silent->GetBackgroundSoundDistanceFilterFrequencyHzHigh(), 3000.0f);
    EXPECT_EQ(silent->GetRandomSoundDistanceFilterQ(), 1.0f);
    EXPECT_FALSE(silent->GetRandomSoundDistanceFiltered());
    // Random sounds 5 and 6 every 10 to 20, shape 2, filtered at 4000 / 100 Hz, Q 0.5.
    const shared_ptr<LocType> loud = Decode({79, 0, 10, 0, 20, 3, 2, 0, 5, 0, 6, 253, 2, 254, 1,
                                             255, 0x0F, 0xA0, 0, 100, 0x01, 0xF4, 250, 1, 0});
    ASSERT_NE(loud->GetRandomSounds(), nullptr);
    EXPECT_EQ(*loud->GetRandomSounds(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(loud->GetRandomSoundMin(), 10);
    EXPECT_EQ(loud->GetRandomSoundMax(), 20);
    EXPECT_EQ(loud->GetBackgroundSoundRange(), 3);
    EXPECT_EQ(loud->GetRandomSoundShape(), 2);
    EXPECT_TRUE(loud->GetRandomSoundDistanceFiltered());
    EXPECT_EQ(loud->GetRandomSoundDistanceFilterFrequencyHzHigh(), 4000.0f);
    EXPECT_EQ(loud->GetRandomSoundDistanceFilterFrequencyHzLow(), 100.0f);
    EXPECT_FLOAT_EQ(loud->GetRandomSoundDistanceFilterQ(), 0.5f);
    EXPECT_EQ(loud->GetBackgroundSoundShape(), 1);
    EXPECT_FALSE(loud->GetBackgroundSoundDistanceFiltered());
}

}  // namespace
}  // namespace tvk::game
