// The terrain entity on one square, no world: the grids a finished build
// hands over (and the storey copy for a level without ground), tile and
// fine heights, water depth, the primary water height, location height
// offsets and the fade-in.
#include "game/marrow5/engineworld/entities/terrain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graphics/marrow7/scenegraph/graph_node.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using graphics::GraphNode;
using Levels = std::array<TerrainLevelGrids*, Terrain::LEVELS>;

// Cell [i][j] belongs to tile (i - 1, j - 1): the grid has SIDE = 66 cells a side, the square's 64
// tiles plus a border ring, so tiles -1 and 64 are readable. T cannot be deduced from a lambda, so
// callers name it, as in Grid<int32_t>(...).
template <class T>
shared_ptr<TerrainGrid<T>> Grid(const std::function<T(int, int)>& at) {
    auto g = tvk::make_shared<TerrainGrid<T>>(size_t(Terrain::SIDE), std::vector<T>(Terrain::SIDE, T(0)));
    for (int i = 0; i < Terrain::SIDE; ++i) {
        for (int j = 0; j < Terrain::SIDE; ++j) (*g)[size_t(i)][size_t(j)] = at(i, j);
    }
    return g;
}

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override { GraphNode::InitPool(); }
    void TearDown() override {
        // The terrain holds a node taken from the GraphNode pool, so it has to be gone before the
        // pool is deleted.
        m_terrain.reset();
        GraphNode::DeletePool();
    }
    // Replaces the fixture's terrain with an unbuilt one that has no world. The previous terrain
    // is destroyed by the assignment, so a reference from an earlier call must not be used
    // afterwards; the tests that loop fetch a new one in every pass.
    Terrain& Make() {
        TerrainInputData input;
        input.m_mapSquareX = 50;
        input.m_mapSquareZ = 51;
        m_terrain = std::make_unique<Terrain>(GraphNode::Create(), shared_ptr<WorldBase>(), input, nullptr);
        m_terrain->GetNode()->SetEntity(m_terrain.get());
        return *m_terrain;
    }
    // Level 0 with ground at grid cell (i, j) = 1000 + 10 i + j and water
    // 200 above it, tile links i + j, roof id 3 on grid row 5.
    static TerrainLevelGrids Ground() {
        // The grids are allocated anew on every call, so a test can repaint cells without touching
        // another test's data. With the ring shift, tile (2, 3) reads cell [3][4]: ground 1034,
        // water 1234, link 7.
        TerrainLevelGrids g;
        g.m_heights = Grid<int32_t>([](int i, int j) { return 1000 + 10 * i + j; });
        g.m_waterHeights = Grid<int32_t>([](int i, int j) { return 1200 + 10 * i + j; });
        g.m_tileLinks = Grid<uint8_t>([](int i, int j) { return uint8_t(i + j); });
        g.m_underworldMap = Grid<uint8_t>([](int, int) { return uint8_t(0); });
        // Grid row 5 is tile x = 4, which is where the roof queries expect the id.
        g.m_roofRegionIDs = Grid<uint8_t>([](int i, int) { return uint8_t(i == 5 ? 3 : 0); });
        return g;
    }
    std::unique_ptr<Terrain> m_terrain;
};

// Reads a tile height and checks the status on the way. DataStatus values are compared by address,
// and out starts at 12345 so that a call which fails to write it shows up. Callers that care about
// the status alone drop the return value.
int Height(const Terrain& t, int level, int x, int z, bool water = false,
           HeightOffsetType type = HEIGHT_OFFSET_NONE, const DataStatus* want = &DataStatus::READY) {
    int out = 12345;
    EXPECT_EQ(t.GetTileHeight(out, level, x, z, water, type), want) << level << " " << x << "," << z;
    return out;
}

TEST_F(TerrainTest, ALevelWithoutGroundIsTheLevelBelowOneStoreyUpInsideItsBorderRing) {
    Terrain& t = Make();
    TerrainLevelGrids ground = Ground();
    TerrainLevelGrids top;
    top.m_heights = Grid<int32_t>([](int, int) { return 7; });
    // Level 3 brings its own heights while 1 and 2 are absent, so the copy must fill the gap and
    // leave the given grid alone.
    t.TakeBuildResult(Levels{&ground, nullptr, nullptr, &top}, 0, 0);

    // Level 1 copies level 0 as read with the water flag: the water surface.
    for (int x : {0, 17, 63}) {
        for (int z : {0, 40, 63}) {
            // One storey is 960. Tile (17, 40) reads water cell [18][41] = 1200 + 180 + 41 = 1421,
            // giving 2381 on level 1. Level 2 is copied from level 1, not from the ground, and so
            // adds a second 960: 3341.
            EXPECT_EQ(Height(t, 1, x, z), 1200 + 10 * (x + 1) + (z + 1) + 960);
            EXPECT_EQ(Height(t, 2, x, z), 1200 + 10 * (x + 1) + (z + 1) + 1920);
        }
    }
    // The ring is not copied: it keeps what the grid held (a new grid's 0).
    for (int level : {1, 2}) {
        // With -1 and 64 among the values the four ring corners are covered too. Had the ring been
        // copied, tile (-1, 20) on level 1 would read 1200 + 21 + 960 = 2181.
        for (int c : {-1, 20, 64}) {
            EXPECT_EQ(Height(t, level, -1, c), 0);
            EXPECT_EQ(Height(t, level, 64, c), 0);
            EXPECT_EQ(Height(t, level, c, -1), 0);
            EXPECT_EQ(Height(t, level, c, 64), 0);
        }
    }
    EXPECT_EQ(Height(t, 3, 10, 10), 7);
    // Absent levels have no links of their own.
    EXPECT_EQ(t.GetTileLink(1, 3, 4), -1);
    EXPECT_EQ(t.GetTileLink(0, 3, 4), 9);
}

TEST_F(TerrainTest, WithoutGroundOnLevelZeroNoLevelAboveHasHeights) {
    Terrain& t = Make();
    TerrainLevelGrids top;
    top.m_heights = Grid<int32_t>([](int, int) { return 7; });
    t.TakeBuildResult(Levels{nullptr, nullptr, nullptr, &top}, 0, 0);
    // Level 0 is absent, so level 1 has nothing to copy, and level 2 in turn has nothing to copy
    // from level 1.
    for (int level : {0, 1, 2}) Height(t, level, 5, 5, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING);
    Height(t, 0, 5, 5, true, HEIGHT_OFFSET_NONE, &DataStatus::MISSING);
    EXPECT_EQ(Height(t, 3, 5, 5), 7);
}

TEST_F(TerrainTest, TileHeightsAndTheirFailures) {
    Terrain& t = Make();
    // Not built: nothing to read.
    EXPECT_EQ(Height(t, 0, 1, 1, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING), -1);
    TerrainLevelGrids ground = Ground();
    t.TakeBuildResult(Levels{&ground, nullptr, nullptr, nullptr}, 0, 0);
    EXPECT_EQ(Height(t, 0, 2, 3), 1000 + 30 + 4);
    EXPECT_EQ(Height(t, 0, 2, 3, true), 1200 + 30 + 4);
    // Opposite sides of the ring in one read: cell [0][65].
    EXPECT_EQ(Height(t, 0, -1, 64), 1000 + 65);
    // Invalid levels and positions past the ring.
    for (int level : {-1, 4}) EXPECT_EQ(Height(t, level, 1, 1, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING), -1);
    // 65 and -2 are the first positions outside the ring on either side; 64 and -1 would still be
    // READY.
    EXPECT_EQ(Height(t, 0, 65, 1, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING), -1);
    EXPECT_EQ(Height(t, 0, 1, -2, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING), -1);
    // Offsets are added when asked for.
    t.AddLocationHeightOffset(0, 2, 3, 1, 1, 0, 40);
    // The last two arguments of the add are the ground decoration's offset, here 0, and the
    // model's height, here 40. HIGHEST picks the 40, GROUND_DECOR the 0.
    EXPECT_EQ(Height(t, 0, 2, 3, false, HEIGHT_OFFSET_HIGHEST), 1034 + 40);
    EXPECT_EQ(Height(t, 0, 2, 3, false, HEIGHT_OFFSET_GROUND_DECOR), 1034);
    // Height-zero ground answers 0, MISSING, even where a grid exists.
    t.SetHeightZero();
    EXPECT_EQ(Height(t, 0, 2, 3, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING), 0);
    // Level 9 does not exist, yet the answer is 0 and not -1: the height-zero test comes before
    // the level is checked.
    EXPECT_EQ(Height(t, 9, 2, 3, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING), 0);
}

// A tile is 128 fine units wide. The height is blended along x on the tile's two z rows and then
// along z between the results, dividing by 128 in integers at each step.
TEST_F(TerrainTest, FineHeightsInterpolateBetweenCornersInWholeUnits) {
    Terrain& t = Make();
    TerrainLevelGrids ground = Ground();
    // A rougher cell at tile (3, 3) so truncation shows.
    (*ground.m_heights)[4][4] = 0;
    (*ground.m_heights)[5][4] = 101;
    (*ground.m_heights)[4][5] = 7;
    (*ground.m_heights)[5][5] = 300;
    t.TakeBuildResult(Levels{&ground, nullptr, nullptr, nullptr}, 0, 0);
    struct Case {
        int fineX, fineZ;
        const DataStatus* status;
        int height;
    };
    // Traced for (384 + 32, 384 + 96), which is 32 and 96 units into tile (3, 3): the near row
    // gives 101 * 32 / 128 = 25, the far row (7 * 96 + 300 * 32) / 128 = 80, and the two give (25
    // * 32 + 80 * 96) / 128 = 66. Exactly at 128 * 64 the last corner is read alone; one unit
    // further a corner beyond the grid would be needed, hence MISSING.
    const Case cases[] = {
        {-256, 0, &DataStatus::MISSING, -1},
        {0, -256, &DataStatus::MISSING, -1},
        {0, 0, &DataStatus::READY, 1011},           // grid [1][1]
        {128 * 10, 128 * 20, &DataStatus::READY, 1000 + 110 + 21},
        {128 * 64, 128 * 64, &DataStatus::READY, 1000 + 650 + 65},  // the far ring corner
        {-128, 0, &DataStatus::READY, 1000 + 0 + 1},   // the near ring
        {384 + 64, 384, &DataStatus::READY, 50},       // 101 / 2, truncated
        {384, 384 + 64, &DataStatus::READY, 3},        // 7 / 2
        {384 + 32, 384 + 96, &DataStatus::READY, (25 * 32 + 80 * 96) / 128},  // along x on both rows, then z
        // Past the far ring there is no corner to read.
        {128 * 64 + 1, 0, &DataStatus::MISSING, -1},
        {128 * 65, 0, &DataStatus::MISSING, -1},
    };
    for (const Case& c : cases) {
        int out = 12345;
        EXPECT_EQ(t.GetFineHeight(out, 0, c.fineX, c.fineZ, false, HEIGHT_OFFSET_NONE), c.status)
            << c.fineX << "," << c.fineZ;
        EXPECT_EQ(out, c.height) << c.fineX << "," << c.fineZ;
    }
    // The offset is the one of the tile the position is in.
    t.AddLocationHeightOffset(0, 3, 3, 1, 1, 12, 0);
    int out = 0;
    // Halfway between two tiles' corners the offset is still the full 12: it is added after the
    // blend and is not itself interpolated.
    EXPECT_EQ(t.GetFineHeight(out, 0, 384 + 64, 384, false, HEIGHT_OFFSET_GROUND_DECOR), &DataStatus::READY);
    EXPECT_EQ(out, 50 + 12);
    // The water grid was not roughened, so corners [4][4] = 1244 and [5][4] = 1254 give 1249.
    EXPECT_EQ(t.GetFineHeight(out, 0, 384 + 64, 384, true, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    EXPECT_EQ(out, (1244 * 64 + 1254 * 64) / 128);
    t.SetHeightZero();
    EXPECT_EQ(t.GetFineHeight(out, 0, 0, 0, false, HEIGHT_OFFSET_NONE), &DataStatus::MISSING);
    EXPECT_EQ(out, 0);
}

// The depth is water minus ground, blended between the tile corners. The level argument picks the
// ground, while the water comes from level 0's result.
TEST_F(TerrainTest, WaterDepthIsInterpolatedLikeTheGround) {
    Terrain& t = Make();
    EXPECT_EQ(t.GetFineWaterDepth(0, 0, 0), 0);  // nothing built
    TerrainLevelGrids ground = Ground();
    (*ground.m_waterHeights)[2][1] = (*ground.m_heights)[2][1] + 300;  // tile (1, 0)'s corner
    TerrainLevelGrids upper;
    upper.m_heights = Grid<int32_t>([](int, int) { return 5000; });
    t.TakeBuildResult(Levels{&ground, &upper, nullptr, nullptr}, 1, 0);
    // Corner depths are 200 except 300 at cell [2][1]. Half a tile along x gives 250; going half a
    // tile along z as well blends that with the next row's 200 to 225.
    EXPECT_EQ(t.GetFineWaterDepth(0, 0, 0), 200);
    EXPECT_EQ(t.GetFineWaterDepth(0, 64, 0), 250);
    EXPECT_EQ(t.GetFineWaterDepth(0, 64, 64), 225);
    // Ground above the water gives a negative depth, -3789 here, which is not clamped to 0. A
    // result of -1 can therefore be a real depth as well as the answer for an invalid level.
    EXPECT_EQ(t.GetFineWaterDepth(1, 0, 0), 1211 - 5000);
    EXPECT_EQ(t.GetFineWaterDepth(4, 0, 0), -1);
    EXPECT_EQ(t.GetFineWaterDepth(-1, 0, 0), -1);
    t.SetHeightZero();
    // As with tile heights, height-zero ground is answered before the level is validated.
    EXPECT_EQ(t.GetFineWaterDepth(4, 0, 0), 0);
}

// A candidate is a 2x2 block of cells that are all marked in the underworld map and all have the
// same water height. The nearest one supplies the height; without one the answer is
// NO_PRIMARY_WATER.
TEST_F(TerrainTest, PrimaryWaterIsTheNearestLevelTwoByTwoBlock) {
    struct Case {
        const char* name;
        std::function<void(TerrainGrid<int32_t>&, TerrainGrid<uint8_t>&)> paint;
        int x, z;
        int32_t want;
    };
    // Paints the four cells whose upper corner is (i, j), so i and j must be at least 1. Elsewhere
    // Ground() leaves the map dry and the water sloping, so no other block can qualify by
    // accident.
    auto block = [](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u, int i, int j, int32_t h) {
        for (int a : {i - 1, i}) {
            for (int b : {j - 1, j}) {
                u[size_t(a)][size_t(b)] = 1;
                w[size_t(a)][size_t(b)] = h;
            }
        }
    };
    const Case cases[] = {
        {"checkerboard of wet cells",
         [](TerrainGrid<int32_t>&, TerrainGrid<uint8_t>& u) {
             for (size_t i = 0; i < 66; ++i) {
                 // Every 2x2 block of a checkerboard has two dry cells, so plenty of wet cells
                 // still give no candidate.
                 for (size_t j = 0; j < 66; ++j) u[i][j] = uint8_t((i + j) % 2);
             }
         },
         10, 10, Terrain::NO_PRIMARY_WATER},
        {"a wet 2x2 whose heights differ",
         [&](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u) {
             block(w, u, 10, 10, 500);
             // One unit of difference in a single cell is enough to disqualify the block.
             w[9][9] = 501;
         },
         10, 10, Terrain::NO_PRIMARY_WATER},
        {"a level 2x2 with one corner dry",
         [&](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u) {
             block(w, u, 10, 10, 500);
             u[10][9] = 0;
         },
         10, 10, Terrain::NO_PRIMARY_WATER},
        {"one block",
         [&](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u) { block(w, u, 30, 30, 640); }, 0, 0, 640},
        {"the nearer of two",
         [&](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u) {
             // From (35, 35) this block is 30 away on both axes and the next one 5, so scan order
             // alone would give the wrong answer of 100.
             block(w, u, 5, 5, 100);
             block(w, u, 40, 40, 200);
         },
         35, 35, 200},
        {"equal distance keeps the first in scan order",
         [&](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u) {
             // Both blocks are 10 away along i, with the grid index set directly against the tile
             // number. A later block has to be strictly nearer to replace the one already found.
             block(w, u, 10, 20, 300);  // i = 10 is scanned first
             block(w, u, 30, 20, 400);
         },
         20, 20, 300},
        {"the ring counts as a lower neighbour",
         [&](TerrainGrid<int32_t>& w, TerrainGrid<uint8_t>& u) { block(w, u, 1, 1, 77); }, 63, 63, 77},
    };
    for (const Case& c : cases) {
        Terrain& t = Make();
        TerrainLevelGrids ground = Ground();
        // Painting comes before the hand-over, so the terrain receives finished grids.
        c.paint(*ground.m_waterHeights, *ground.m_underworldMap);
        t.TakeBuildResult(Levels{&ground, nullptr, nullptr, nullptr}, 1, 0);
        ASSERT_TRUE(t.HasWater());
        EXPECT_EQ(t.CalculatePrimaryWaterHeightNearTile(c.x, c.z), c.want) << c.name;
    }
}

// Offsets are kept per level and tile as two values, ground decoration and highest. A positive
// decoration offset also serves as the highest; otherwise the model's height does.
TEST_F(TerrainTest, LocationHeightOffsets) {
    Terrain& t = Make();
    test::LogCapture log;
    // Before any offset nothing is kept and no type is checked.
    EXPECT_EQ(t.GetLocationHeightOffset(0, 1, 1, HeightOffsetType(3)), 0);
    EXPECT_EQ(log.Count("Invalid option"), 0u);

    t.AddLocationHeightOffset(0, 1, 1, 1, 1, 5, 7);  // a raised ground decoration: the model does not count
    t.AddLocationHeightOffset(0, 2, 1, 1, 1, 0, 7);  // no ground decoration: the model's top counts
    // A lowered decoration is not positive, so HIGHEST is the model's 7, not 7 - 4 = 3.
    t.AddLocationHeightOffset(0, 3, 1, 1, 1, -4, 7);
    struct Case {
        int x, z;
        HeightOffsetType type;
        int want;
    };
    const Case cases[] = {
        {1, 1, HEIGHT_OFFSET_GROUND_DECOR, 5}, {1, 1, HEIGHT_OFFSET_HIGHEST, 5},
        {2, 1, HEIGHT_OFFSET_GROUND_DECOR, 0}, {2, 1, HEIGHT_OFFSET_HIGHEST, 7},
        {3, 1, HEIGHT_OFFSET_GROUND_DECOR, -4}, {3, 1, HEIGHT_OFFSET_HIGHEST, 7},
        {4, 1, HEIGHT_OFFSET_HIGHEST, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(t.GetLocationHeightOffset(0, c.x, c.z, c.type), c.want) << c.x;
    EXPECT_EQ(t.GetLocationHeightOffset(1, 1, 1, HEIGHT_OFFSET_HIGHEST), 0);

    EXPECT_EQ(t.GetLocationHeightOffset(0, 1, 1, HeightOffsetType(3)), 0);
    EXPECT_TRUE(log.Contains("GetLocationHeightOffset: Invalid option 3"));
    // HEIGHT_OFFSET_NONE is accepted by the height queries but is an invalid option here, logged
    // like any unknown type.
    EXPECT_EQ(t.GetLocationHeightOffset(0, 1, 1, HEIGHT_OFFSET_NONE), 0);
    EXPECT_TRUE(log.Contains("GetLocationHeightOffset: Invalid option 0"));

    // A footprint over the edge is clipped; reads past it are clamped.
    t.AddLocationHeightOffset(2, 62, -1, 4, 3, 9, 0);
    EXPECT_EQ(t.GetLocationHeightOffset(2, 62, 0, HEIGHT_OFFSET_GROUND_DECOR), 9);
    EXPECT_EQ(t.GetLocationHeightOffset(2, 63, 1, HEIGHT_OFFSET_GROUND_DECOR), 9);
    // (70, -5) is clamped to tile (63, 0), which the clipped footprint covers.
    EXPECT_EQ(t.GetLocationHeightOffset(2, 70, -5, HEIGHT_OFFSET_GROUND_DECOR), 9);
    EXPECT_EQ(t.GetLocationHeightOffset(2, 63, 2, HEIGHT_OFFSET_GROUND_DECOR), 0);
    EXPECT_EQ(t.GetLocationHeightOffset(2, 61, 0, HEIGHT_OFFSET_GROUND_DECOR), 0);
    // Invalid levels and empty offsets change nothing.
    t.AddLocationHeightOffset(4, 0, 0, 1, 1, 9, 9);
    t.AddLocationHeightOffset(-1, 0, 0, 1, 1, 9, 9);
    EXPECT_EQ(t.GetLocationHeightOffset(4, 0, 0, HEIGHT_OFFSET_HIGHEST), 0);

    // Removing under the same rule takes exactly what was added.
    t.RemoveLocationHeightOffset(0, 1, 1, 1, 1, 5, 7);
    t.RemoveLocationHeightOffset(0, 2, 1, 1, 1, 0, 7);
    EXPECT_EQ(t.GetLocationHeightOffset(0, 1, 1, HEIGHT_OFFSET_HIGHEST), 0);
    EXPECT_EQ(t.GetLocationHeightOffset(0, 2, 1, HEIGHT_OFFSET_HIGHEST), 0);
    EXPECT_EQ(t.GetLocationHeightOffset(0, 3, 1, HEIGHT_OFFSET_HIGHEST), 7);

    // A rebuilt square's new terrain keeps them.
    Terrain rebuilt(GraphNode::Create(), shared_ptr<WorldBase>(), m_terrain->GetInputData(), nullptr);
    rebuilt.GetNode()->SetEntity(&rebuilt);
    rebuilt.ImportHeightAdjustments(t);
    EXPECT_EQ(rebuilt.GetLocationHeightOffset(0, 3, 1, HEIGHT_OFFSET_HIGHEST), 7);
    EXPECT_EQ(rebuilt.GetLocationHeightOffset(2, 63, 0, HEIGHT_OFFSET_GROUND_DECOR), 9);
}

TEST_F(TerrainTest, LinksRoofRegionsAndWhatDestructKeeps) {
    Terrain& t = Make();
    EXPECT_EQ(t.GetRemoveRoofID(0, 4, 0), -1);
    TerrainLevelGrids ground = Ground();
    t.TakeBuildResult(Levels{&ground, nullptr, nullptr, nullptr}, 0, 0);
    // The roof grid is moved out of the result, the rest shared.
    EXPECT_FALSE(ground.m_roofRegionIDs);
    // Comparing the pointers shows that the terrain shares the grid and has not copied it.
    EXPECT_EQ(t.GetHeightMap(0), ground.m_heights);
    EXPECT_EQ(t.GetWaterHeights(), ground.m_waterHeights);
    EXPECT_EQ(t.GetRemoveRoofID(0, 4, 10), 3);
    EXPECT_EQ(t.GetRemoveRoofID(0, 5, 10), 0);
    // The largest link in the grid, 65 + 65 = 130. It comes back positive, so it cannot be
    // confused with the -1 for a failed read.
    EXPECT_EQ(t.GetTileLink(0, 64, 64), 130);
    // Two invalid levels, two positions outside the ring, and level 1, which has copied heights
    // but neither links nor roof ids.
    for (auto [level, x, z] : {std::array<int, 3>{4, 1, 1}, {-1, 1, 1}, {0, 65, 1}, {0, 1, -2}, {1, 1, 1}}) {
        EXPECT_EQ(t.GetTileLink(level, x, z), -1) << level << " " << x << "," << z;
        EXPECT_EQ(t.GetRemoveRoofID(level, x, z), -1) << level << " " << x << "," << z;
    }
    (*ground.m_underworldMap)[3][4] = 9;
    EXPECT_EQ(t.GetUnderworldData(2, 3), 9);

    // Destruct drops heights, water heights and tile links. Roof ids and the underworld map stay
    // readable.
    t.Destruct();
    Height(t, 0, 1, 1, false, HEIGHT_OFFSET_NONE, &DataStatus::MISSING);
    Height(t, 0, 1, 1, true, HEIGHT_OFFSET_NONE, &DataStatus::MISSING);
    EXPECT_EQ(t.GetTileLink(0, 3, 4), -1);
    EXPECT_EQ(t.GetRemoveRoofID(0, 4, 10), 3);
    EXPECT_EQ(t.GetUnderworldData(2, 3), 9);
}

// The fade value runs from -1 at the take-over to 0, fully shown, as (now - start) / 300 - 1.
TEST_F(TerrainTest, AFreshGroundFadesInOverThreeHundredMilliseconds) {
    Terrain& t = Make();
    EXPECT_FALSE(t.IsFadingIn());
    EXPECT_EQ(t.GetFade(), 0.0f);
    TerrainLevelGrids ground = Ground();
    // The last argument is the take-over time in milliseconds, from which the fade is counted.
    t.TakeBuildResult(Levels{&ground, nullptr, nullptr, nullptr}, 0, 10000);
    EXPECT_TRUE(t.IsFadingIn());
    EXPECT_EQ(t.GetFade(), -1.0f);
    // Without a lower limit this earlier stamp would give about -1.03.
    t.UpdateFade(9990);  // a frame stamped before the take-over changes nothing
    EXPECT_EQ(t.GetFade(), -1.0f);
    // 150 of 300 milliseconds have passed: 0.5 - 1 = -0.5.
    t.UpdateFade(10150);
    EXPECT_NEAR(t.GetFade(), -0.5f, 1e-5f);
    EXPECT_TRUE(t.IsFadingIn());
    t.UpdateFade(10301);
    EXPECT_EQ(t.GetFade(), 0.0f);
    EXPECT_FALSE(t.IsFadingIn());
    // A fade that has ended is not computed again; this stamp would otherwise bring it back to
    // about -0.67.
    t.UpdateFade(10100);  // over: stays shown
    EXPECT_EQ(t.GetFade(), 0.0f);

    // A terrain that replaces an older one shows at once.
    TerrainLevelGrids again = Ground();
    t.TakeBuildResult(Levels{&again, nullptr, nullptr, nullptr}, 0, 20000);
    // Has to follow the hand-over, because that is what starts the fade.
    t.PreventFadeIn();
    EXPECT_EQ(t.GetFade(), 0.0f);
    // A fade still running would be at about -0.97 here.
    t.UpdateFade(20010);
    EXPECT_EQ(t.GetFade(), 0.0f);
}

// The job's roof map is taken by swap only when it has the tile grids'
// 66 x 66 shape the roof queries index; any other is refused, logged.
TEST_F(TerrainTest, AJobResultsRoofMapIsTakenOnlyInTheTileGridsShape) {
    const struct {
        const char* name;
        size_t side;
        bool taken;
    } cases[] = {{"66 x 66", size_t(Terrain::SIDE), true}, {"64 x 64", 64, false}, {"130 x 130", 130, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terrain& t = Make();
        BuildTerrainResultData result;
        // The test keeps its own pointer to the level data so that it can see afterwards whether
        // the roof map was taken out of it.
        shared_ptr<BuildTerrainResultLevelData> ground = tvk::make_shared<BuildTerrainResultLevelData>();
        ground->m_heights = Grid<int32_t>([](int, int) { return 100; });
        ground->m_roofMap = tvk::make_shared<TerrainRoofMap>(c.side, std::vector<uint8_t>(c.side, 4));
        result.m_levels[0] = ground;
        // Created anew for each case, so a refusal logged for one shape cannot satisfy or spoil
        // the check for the next.
        test::LogCapture log;
        t.TakeJobResult(result, nullptr);
        EXPECT_EQ(t.GetRemoveRoofID(0, 10, 10), c.taken ? 4 : -1);
        // The terrain had no roof map to give back, so a swap leaves null in the result; a refused
        // map stays where it was.
        EXPECT_EQ(ground->m_roofMap == nullptr, c.taken);
        EXPECT_EQ(log.Contains("roof map is"), !c.taken);
        int h = 0;
        // Refusing the roof map does not reject the rest of the level: its heights are taken in
        // all three cases.
        EXPECT_EQ(t.GetTileHeight(h, 0, 3, 3, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
        EXPECT_EQ(h, 100);
        // No core: grids only, nothing drawn.
        EXPECT_EQ(t.GetTerrainPatch(0), nullptr);
        EXPECT_FALSE(t.CanRender());
    }
}

}  // namespace
}  // namespace tvk::game
