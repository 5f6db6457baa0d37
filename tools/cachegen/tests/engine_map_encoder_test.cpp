// The engine forms of the map descriptions: location records regrouped by
// shape, heights and settings carried into terrain entries with the ring
// from the neighbours, and the "engine" file kind with the newer store's own
// archives.
#include "cachegen/engine_map_encoder.h"

#include <gtest/gtest.h>

#include "cachegen/fixture_builder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/map_loc_encoder.h"
#include "math/colour/marrow_colour.h"

namespace {

using namespace tvk::cachegen;

TEST(EngineMapEncoder, ALocationListsEachShapeOnceWithItsModelsAndKeepsTheRest) {
    LocRecord r;
    r.shapedModels = {{{4, 0}, {5, 2}, {6, 0}}};
    r.name = "Fence";
    std::vector<uint8_t> expected = {1, 2, 0, 2, 0, 4, 0, 6, 2, 1, 0, 5};
    LocRecord rest;
    rest.name = "Fence";
    const std::vector<uint8_t> tail = EncodeLoc(rest);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(EncodeEngineLoc(r), expected);
    // Without models only the rest is written.
    EXPECT_EQ(EncodeEngineLoc(rest), tail);
}

GroundSquare Flat(int height) {
    GroundSquare s;
    for (GroundTile& t : s.tiles) t.height.reset();
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) s.At(0, x, z).height = height;
    return s;
}

int32_t TestNoise(int32_t worldX, int32_t worldZ) { return 10 + (worldX + worldZ) % 7; }

TEST(EngineMapEncoder, HeightCodesFollowTheClassicBytes) {
    SetGeneratedGroundHeight(TestNoise);
    const struct {
        std::optional<int> height;
        int level;
        uint8_t code;
    } cases[] = {
        {0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {200, 0, 200},  // 0 and 1 both mean no height
        {std::nullopt, 0, uint8_t(TestNoise(3, 4))},       // the classic ground's own noise
        {std::nullopt, 2, 0},                              // a storey over the level below
        {9, 3, 9},
    };
    for (const auto& c : cases) {
        GroundTile t;
        t.height = c.height;
        EXPECT_EQ(EngineHeightCode(t, c.level, 3, 4), c.code) << c.level;
    }
    SetGeneratedGroundHeight(nullptr);
    GroundTile generated;
    generated.height.reset();
    EXPECT_EQ(EngineHeightCode(generated, 0, 3, 4), kFallbackGeneratedHeight);
}

TEST(EngineMapEncoder, TheRingComesFromTheNeighboursOrRepeatsTheEdge) {
    GroundSquare centre = Flat(10), east = Flat(20), north = Flat(30);
    centre.At(0, 0, 0).underlay = 2;
    centre.At(0, 5, 6) = {.height = 12, .underlay = 1, .overlay = 3, .shape = 2, .rotation = 1, .settings = 0x1C};
    GroundNeighbourhood around {};
    around[1][1] = &centre;
    around[2][1] = &east;
    around[1][2] = &north;
    const std::vector<TerrainLevelBlock> blocks = TerrainOfGround(around, 49, 50);
    ASSERT_EQ(blocks.size(), 1u);  // the upper levels have nothing of their own
    const TerrainLevelBlock& b = blocks[0];
    EXPECT_EQ(b.level, 0);
    EXPECT_EQ(b.At(1, 1).heightCode, 10);
    EXPECT_EQ(b.At(65, 10).heightCode, 20);  // the east neighbour's first column
    EXPECT_EQ(b.At(10, 65).heightCode, 30);
    EXPECT_EQ(b.At(0, 10).heightCode, 10);   // no west neighbour: the square's edge
    EXPECT_EQ(b.At(65, 65).heightCode, 10);  // nor a north-east one
    EXPECT_EQ(b.At(0, 0).underlay, 1);       // the edge tile's floor repeated
    const TerrainTileEntry& e = b.At(6, 7);
    EXPECT_EQ(e.heightCode, 12);
    EXPECT_EQ(e.underlay, 0);
    EXPECT_EQ(e.overlay, 2);
    EXPECT_EQ(e.shape, 2 << 2 | 1);
    // Settings 4 (remove roof) and 0x18 around the second-layer bit.
    EXPECT_EQ(e.flags, 1 | 4 << 1 | 0x18 << 2);
    EXPECT_EQ(b.At(2, 2).flags, 0);  // a bare tile: its height code only

    EXPECT_EQ(e.underlayColour, 0);  // no colour of its type given

    // A tile carries its underlay type's colour as packed HSL; a type that
    // is not given stays 0.
    const UnderlayColours colours{{0, 0x408A1Au}};
    const TerrainLevelBlock coloured = TerrainOfGround(around, 49, 50, colours)[0];
    EXPECT_EQ(coloured.At(6, 7).underlayColour, tvk::math::MarrowColour::RGBToHSL(0x408A1Au));
    EXPECT_NE(coloured.At(6, 7).underlayColour, 0);
    EXPECT_EQ(coloured.At(1, 1).underlayColour, 0);  // type 1, not given
    EXPECT_EQ(coloured.At(2, 2).underlayColour, 0);  // no underlay

    centre.At(1, 3, 3).underlay = 1;
    EXPECT_EQ(TerrainOfGround(around, 49, 50).size(), 2u);
    EXPECT_TRUE(TerrainOfGround({}, 1, 1).empty());
}

TEST(EngineMapEncoder, TheEngineFileKindWritesFromEarlierDescriptionsIntoTheNewerStoreOnly) {
    const std::string json = R"({"archives": [
        {"id": 2, "groups": [{"id": 1, "files": [{"id": 0, "map": {"underlay": {"rgb": 4235546}}}]},
                             {"id": 6, "files": [{"id": 3, "map": {"loc": {"name": "Fence", "models": [[4, 0], [4, 2]]}}}]}]},
        {"id": 5, "groups": [
          {"id": 1, "name": "m49_49", "files": [{"id": 0, "map": {"ground": {"default": {"height": 6, "underlay": 1}}}}]},
          {"id": 2, "name": "m50_49", "files": [{"id": 0, "map": {"ground": {"default": {"height": 9}}}}]},
          {"id": 3, "name": "l49_49", "files": [{"id": 0, "map": {"locations": [
            {"id": 3, "x": 7, "z": 1, "count": 2, "shape": 0, "rotation": 1}, {"id": 1, "level": 1, "x": 60, "z": 2, "shape": 10}]}}]},
          {"id": 6321, "files": [{"id": 0, "engine": [5, 3, 0]}, {"id": 5, "engine": [5, 1, 0]}]}]},
        {"id": 7, "groups": [{"id": 4, "files": [{"id": 0, "map": {"box": {"x0": -8, "y0": -16, "z0": -8, "x1": 8, "y1": 0, "z1": 8, "colour": 77}}}]}]},
        {"id": 16, "store": "newer", "groups": [{"id": 0, "files": [{"id": 3, "engine": [2, 6, 3]}]}]},
        {"id": 47, "store": "newer", "groups": [{"id": 4, "files": [{"id": 0, "engine": [7, 4, 0]}]}]}]})";
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(json, ".", source, error)) << error;
    ASSERT_EQ(source.archives.size(), 5u);
    EXPECT_TRUE(source.archives[3].newerStoreOnly);

    LocRecord fence;
    fence.name = "Fence";
    fence.shapedModels = {{{4, 0}, {4, 2}}};
    EXPECT_EQ(source.archives[3].groups[0].files[0].data, EncodeEngineLoc(fence));
    ShapePart box;
    box.x0 = -8, box.y0 = -16, box.z0 = -8, box.x1 = 8, box.y1 = 0, box.z1 = 8;
    EXPECT_EQ(source.archives[4].groups[0].files[0].data, EncodeEngineShapeModel({box}, 77));

    GroundSquare west = Flat(6), east = Flat(9);
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) west.At(0, x, z).underlay = 1;
    GroundNeighbourhood around {};
    around[1][1] = &west;
    around[2][1] = &east;
    const SourceGroup& engineSquare = source.archives[1].groups[3];
    ASSERT_EQ(engineSquare.id, 6321);
    // A location list keeps its placements (a run unrolled, every level)
    // with no fine transform.
    const auto place = [](int id, int level, int x, int z, int shape, int rotation) {
        EngineMapLoc placed;
        placed.loc = MapLoc{.id = id, .level = level, .x = x, .z = z, .shape = shape, .rotation = rotation};
        return placed;
    };
    EXPECT_EQ(engineSquare.files[0].data,
              EncodeEngineMapLocs({place(3, 0, 7, 1, 0, 1), place(3, 0, 7, 2, 0, 1), place(1, 1, 60, 2, 10, 0)}));
    // The underlay described before gives the tiles their colour.
    EXPECT_EQ(engineSquare.files[1].data,
              EncodeTerrainData(TerrainOfGround(around, 49, 49, {{0, 4235546u}})));

    // The classic form has no archives past 7; the newer store has them all.
    const Fixture fixture = BuildFixture(source);
    EXPECT_FALSE(fixture.stored.count({255, 16}));
    EXPECT_FALSE(fixture.stored.count({255, 8}));
    EXPECT_TRUE(fixture.stored.count({255, 7}));
    EXPECT_TRUE(fixture.store.count({16, 0}));
    EXPECT_TRUE(fixture.store.count({47, 4}));
    EXPECT_TRUE(fixture.store.count({255, 47}));
}


// The engine's list can carry placements the older store's square does
// not: the described ones first, then its own, each run unrolled.
TEST(EngineMapEncoder, AnEngineLocationListAddsItsOwnPlacementsAfterTheDescribedOnes) {
    const std::string json = R"({"archives": [
        {"id": 5, "groups": [
          {"id": 3, "name": "l49_49", "files": [{"id": 0, "map": {"locations": [{"id": 3, "x": 7, "z": 1, "shape": 0}]}}]},
          {"id": 6321, "files": [{"id": 0, "engine": {"of": [5, 3, 0], "locations": [
            {"id": 9, "level": 1, "x": 6, "z": 52, "count": 2, "along": "x", "shape": 17}]}}]}]}]})";
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(json, ".", source, error)) << error;
    const auto place = [](int id, int level, int x, int z, int shape) {
        EngineMapLoc placed;
        placed.loc = MapLoc{.id = id, .level = level, .x = x, .z = z, .shape = shape, .rotation = 0};
        return placed;
    };
    const SourceGroup& square = source.archives[0].groups[1];
    ASSERT_EQ(square.id, 6321);
    EXPECT_EQ(square.files[0].data,
              EncodeEngineMapLocs({place(3, 0, 7, 1, 0), place(9, 1, 6, 52, 17), place(9, 1, 7, 52, 17)}));
    // The older store's list keeps its one placement.
    EXPECT_EQ(source.archives[0].groups[0].files[0].data,
              EncodeMapLocs({MapLoc{.id = 3, .level = 0, .x = 7, .z = 1, .shape = 0, .rotation = 0}}));
}

}  // namespace
