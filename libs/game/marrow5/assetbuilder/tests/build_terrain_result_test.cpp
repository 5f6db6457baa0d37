// The terrain worker's last passes on records from our encoder: roof areas
// numbered per level with their ring, the result's levels and roof maps,
// and water cut out of the ground where a second layer lies above it.
#include <gtest/gtest.h>

#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/assetbuilder/tests/terrain_fixture.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/water/config/water_patch_config.h"

namespace tvk::game {
namespace {

using namespace test;

// Settings bit 2 (a corner under a removable roof) is flags bit 3.
constexpr uint8_t kRoofFlags = 0x08;

void Square(TerrainBlock& block, int x0, int z0, int side, const TerrainEntry& entry) {
    for (int x = x0; x < x0 + side; ++x) {
        for (int z = z0; z < z0 + side; ++z) block.At(x, z) = entry;
    }
}

class BuildTerrainRoofsTest : public ::testing::Test {
protected:
    // Level 0 has two separate 2 x 2 roof corners at (10, 10) and (30, 30);
    // level 1 is ground of a textured underlay with a roof corner at
    // (50, 50); level 2 has textured ground only around (50, 50).
    void SetUp() override {
        TerrainBlock ground = FlatBlock(0);
        Square(ground, 10, 10, 2, {.flags = kRoofFlags, .heightCode = 1});
        Square(ground, 30, 30, 2, {.flags = kRoofFlags, .heightCode = 1});
        TerrainBlock first = GroundBlock(1, 3);
        first.At(50, 50).flags |= kRoofFlags;
        TerrainBlock second = FlatBlock(2);
        Square(second, 48, 48, 5, {.flags = 1, .heightCode = 1, .underlay = 3});
        shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({ground, first, second})});
        request->m_underlays = {Underlay(3, 40)};
        m_run = std::make_unique<RunWorker>(request);
        ASSERT_EQ(m_run->status, &DataStatus::READY);
    }
    uint8_t Roof(int level, int x, int z) const {
        const shared_ptr<TerrainRoofMap>& map = m_run->Result()->m_levels[size_t(level)]->m_roofMap;
        return map != nullptr ? (*map)[size_t(x)][size_t(z)] : 0;
    }
    std::unique_ptr<RunWorker> m_run;
};

TEST_F(BuildTerrainRoofsTest, SeparateAreasAreNumberedFromTwoAndEachLevelStartsAgain) {
    EXPECT_EQ(Roof(1, 10, 10), 2);
    EXPECT_EQ(Roof(1, 11, 11), 2);
    EXPECT_EQ(Roof(1, 30, 30), 3);
    EXPECT_EQ(Roof(1, 31, 30), 3);
    EXPECT_EQ(Roof(2, 50, 50), 2);
    EXPECT_TRUE(m_run->worker.IsRoofRemovableSet(1, 10, 10));
    EXPECT_FALSE(m_run->worker.IsRoofRemovableSet(1, 20, 20));
    // The tiles above a roof corner form their own render chunk.
    EXPECT_EQ(m_run->Main(1, 10, 10).m_renderChunkID, 2);
    EXPECT_EQ(m_run->Result()->m_levels[1]->m_renderChunks.count(3), 1u);
}

TEST_F(BuildTerrainRoofsTest, AnAreaCarriesARingOfTheTilesBesideIt) {
    for (auto [x, z] : {std::pair{9, 10}, {9, 11}, {12, 10}, {10, 12}, {11, 9}}) {
        EXPECT_EQ(Roof(1, x, z), 2) << x << "," << z;
        EXPECT_FALSE(m_run->worker.IsRemoveRoof(0, x, z)) << x << "," << z;
    }
    // Not grown from the ring: diagonal and second-ring tiles stay out.
    for (auto [x, z] : {std::pair{9, 9}, {8, 10}, {13, 11}, {12, 12}}) EXPECT_EQ(Roof(1, x, z), 0) << x << "," << z;
    // On level 2 only textured tiles are painted.
    EXPECT_EQ(Roof(2, 49, 50), 2);
    EXPECT_EQ(Roof(2, 10, 10), 0);
}

TEST_F(BuildTerrainRoofsTest, ALevelWithoutRoofAreasKeepsAnEmptyRoofMap) {
    EXPECT_EQ(m_run->Result()->m_levels[0]->m_roofMap, nullptr);
    EXPECT_NE(m_run->Result()->m_levels[1]->m_roofMap, nullptr);
    EXPECT_EQ(m_run->Result()->m_levels[3], nullptr);
}

TEST(BuildTerrainResult, TheResultSharesTheLevelsArraysAndTakesThePatchBuffers) {
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({GroundBlock(0, 3, 2)})});
    request->m_underlays = {Underlay(3)};
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);
    const BuildTerrainResultLevelData& level = *run.Result()->m_levels[0];
    EXPECT_EQ(level.m_heights, run.worker.GetLevel(0)->m_heights);
    EXPECT_EQ(level.m_waterHeights, run.worker.GetLevel(0)->m_waterHeights);
    EXPECT_EQ(level.m_gridResolution, 64);
    EXPECT_EQ(level.m_gridSize, 128);
    EXPECT_EQ(level.m_vertices.size(), level.m_vertexPositions.size());
    EXPECT_EQ(level.m_vertices.size(), size_t(64 * 64 * 2 * 3));  // two triangles a tile
    EXPECT_TRUE(level.m_bounds.IsValid());
    EXPECT_TRUE(run.Result()->m_water.empty());
}

// Level 0 with water over tiles (20..23)^2: the surface at code 10 (320),
// the ground `depthCode` x 32 below it.
struct WaterRun {
    explicit WaterRun(uint8_t depthCode) {
        TerrainBlock ground = GroundBlock(0, 3);
        Square(ground, 20, 20, 4,
               {.flags = 0x10, .heightCode = depthCode, .secondHeightCode = 10, .underlay = 3, .overlayID2 = 9});
        request = TerrainRequest({TerrainRecord({ground})});
        request->m_underlays = {Underlay(3)};
        request->m_overlays = {Overlay(9, 0x2050A0)};
        request->m_waterPatchConfigs = make_shared<WaterPatchConfigs>();
        request->m_waterType = MakeRecord<WaterType>(nullptr, 3);
        run = std::make_unique<RunWorker>(request);
    }
    // The ground vertices at corner (x, z).
    std::vector<const graphics::TerrainPatchVertex*> At(int x, int z) const {
        std::vector<const graphics::TerrainPatchVertex*> out;
        for (const auto& v : run->Result()->m_levels[0]->m_vertices) {
            if (v.position[0] + 16383 == (x - 1) * 128 && v.position[2] + 16383 == (z - 1) * 128) out.push_back(&v);
        }
        return out;
    }
    shared_ptr<BuildTerrainRequestData> request;
    std::unique_ptr<RunWorker> run;
};

TEST(BuildTerrainWater, TheDepthByteIsHalfTheDepthUpTo127) {
    const struct {
        uint8_t depthCode;
        int8_t depthByte;
    } cases[] = {{3, 48}, {5, 80}, {10, 127}};
    for (const auto& c : cases) {
        WaterRun water(c.depthCode);
        ASSERT_EQ(water.run->status, &DataStatus::READY);
        const auto vertices = water.At(22, 22);
        ASSERT_FALSE(vertices.empty());
        for (const auto* v : vertices) EXPECT_EQ(v->normalFog[3], c.depthByte) << int(c.depthCode);
        EXPECT_EQ(water.run->Result()->m_water.size(), 1u);
    }
}

TEST(BuildTerrainWater, WaterTrianglesTakeTheDefaultTypeTheSurfaceAndTheOverlaysAlpha) {
    WaterRun water(3);
    ASSERT_EQ(water.run->status, &DataStatus::READY);
    ASSERT_EQ(water.run->Result()->m_water.size(), 1u);
    const BuildTerrainResultWaterData& data = *water.run->Result()->m_water[0];
    EXPECT_EQ(data.m_waterTypeID, 3);
    ASSERT_FALSE(data.m_vertices.empty());
    EXPECT_EQ(data.m_vertices.size() % 3, 0u);
    EXPECT_EQ(data.m_indices.size(), data.m_vertices.size());
    for (size_t i = 0; i < data.m_indices.size(); ++i) EXPECT_EQ(data.m_indices[i], i);
    for (const graphics::WaterPatchVertex& w : data.m_vertices) {
        if (w.positionDepth[0] + 16383 == 21 * 128 && w.positionDepth[2] + 16383 == 21 * 128) {
            EXPECT_EQ(w.positionDepth[1], 320);
            EXPECT_EQ(w.positionDepth[3], 96);
        }
        EXPECT_EQ(w.colour[3], 0xFF);  // every corner is in the default water
    }
    EXPECT_TRUE(data.m_bounds.IsValid());
}

TEST(BuildTerrainWater, ACornerInAnotherWaterAreaSplitsItsTrianglesBetweenTwoTypes) {
    // A water area of type 7 holding only corner (22, 22), flowing along x;
    // every other corner is in the default type 3.
    graphics::WaterPatchConfig area;
    area.m_waterTypeID = 7;
    area.m_position = {21.0f * 128, 0.0f, 21.0f * 128};
    area.m_flow = {0.5f, 0.0f};
    WaterRun water(3);
    water.request->m_waterPatchConfigs->push_back(area);
    water.run = std::make_unique<RunWorker>(water.request);
    ASSERT_EQ(water.run->status, &DataStatus::READY);
    const auto& records = water.run->Result()->m_water;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_waterTypeID, 3);
    EXPECT_EQ(records[1]->m_waterTypeID, 7);
    auto atCorner = [](const graphics::WaterPatchVertex& w) {
        return w.positionDepth[0] + 16383 == 21 * 128 && w.positionDepth[2] + 16383 == 21 * 128;
    };
    ASSERT_FALSE(records[1]->m_vertices.empty());
    EXPECT_EQ(records[1]->m_vertices.size() % 3, 0u);
    EXPECT_GT(records[0]->m_vertices.size(), records[1]->m_vertices.size());
    size_t corners = 0;
    for (const graphics::WaterPatchVertex& w : records[1]->m_vertices) {
        EXPECT_EQ(w.colour[3], atCorner(w) ? 0xFF : 0);
        if (!atCorner(w)) continue;
        ++corners;
        // Its own flow (on the corner's slot) at full scale.
        const int16_t* flows[3] = {w.patchFlow0, w.patchFlow1, w.patchFlow2};
        EXPECT_EQ(flows[w.flowNoise2IndexSpare[2]][0], int16_t(0.5f * 2047));
    }
    EXPECT_EQ(corners * 3, records[1]->m_vertices.size());  // each triangle meets the corner once
    for (const graphics::WaterPatchVertex& w : records[0]->m_vertices) EXPECT_EQ(w.colour[3], atCorner(w) ? 0 : 0xFF);
}

TEST(BuildTerrainWater, GroundAtOrAboveTheSurfaceGivesNoWater) {
    WaterRun water(0);  // depth 0: the ground is the surface
    ASSERT_EQ(water.run->status, &DataStatus::READY);
    EXPECT_TRUE(water.run->Result()->m_water.empty());
}

TEST(BuildTerrainWater, WithoutAWaterAreaListNothingIsRecorded) {
    TerrainBlock ground = GroundBlock(0, 3);
    Square(ground, 20, 20, 4,
           {.flags = 0x10, .heightCode = 3, .secondHeightCode = 10, .underlay = 3, .overlayID2 = 9});
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({ground})});
    request->m_underlays = {Underlay(3)};
    request->m_overlays = {Overlay(9)};
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);
    EXPECT_TRUE(run.Result()->m_water.empty());
}

TEST(BuildTerrainWater, InterpolatedValuesMeetTheCornersAndBlendBetween) {
    RunWorker run(TerrainRequest({TerrainRecord({FlatBlock(0)})}));
    ASSERT_EQ(run.status, &DataStatus::READY);
    TerrainCornerArray<int32_t> h(66, std::vector<int32_t>(66, 0));
    h[21][31] = 256;
    h[22][31] = 512;
    EXPECT_EQ(run.worker.GetInterpolatedValue(h, 20 * 128, 30 * 128), 256);
    EXPECT_EQ(run.worker.GetInterpolatedValue(h, 21 * 128, 30 * 128), 512);
    EXPECT_EQ(run.worker.GetInterpolatedValue(h, 20 * 128 + 64, 30 * 128), 384);
    // Past the last corner the last row is used.
    h[65][65] = 77;
    EXPECT_EQ(run.worker.GetInterpolatedValue(h, 64 * 128 + 10, 64 * 128 + 10), 77);
}

}  // namespace
}  // namespace tvk::game
