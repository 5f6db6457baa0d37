// The terrain job's owner-thread side on the real render asset builder over
// Mesa: terrain data records from our encoder and floor configs served by
// the test world's store on loopback (every file first not loaded), a real
// config provider, the core's materials loaded on a pool render context.
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_constants.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_fixture.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/terrain.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using namespace test;

// Materials of the older layout added to the core's: a legacy one and a
// plain one (the terrain takes no newer-layout materials).
constexpr uint16_t kPlain = 3;
constexpr uint16_t kTextured = 2;

// Engine floor records: opcode 2 a 16-bit material.
std::vector<uint8_t> UnderlayRecord(uint16_t material) { return {2, uint8_t(material >> 8), uint8_t(material), 0}; }
std::vector<uint8_t> OverlayRecord(uint16_t material) {
    return {1, 0x30, 0x60, 0x90, 3, uint8_t(material >> 8), uint8_t(material), 0};
}

class BuildTerrainMainTest : public tvk::test::EngineBuilderFixture {
protected:
    void SetUp() override {
        cachegen::OlderMaterialRecord legacy;
        legacy.legacy = true;
        legacy.legacyWhiteness = 0x80;
        legacy.legacyBrightness = 0x10;
        m_moreMaterials = {{kTextured, cachegen::EncodeOlderMaterialRecord(legacy)},
                           {kPlain, cachegen::EncodeOlderMaterialRecord({})}};
        tvk::test::EngineBuilderFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    }

    void AddSquare(int x, int z, const std::vector<uint8_t>& record) { m_squares[Terrain::GetTerrainDataGroup(x, z)] = record; }

    // Every archive the config provider reads has an index; the config
    // archive holds underlays 3 (plain) and 4 (none) and overlays 8
    // (textured) and 9 (plain); the maps archive the squares added.
    void Start() {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        cachegen::CaskFixtureGroup underlays{.id = 1, .fileIds = {3, 4}, .files = {UnderlayRecord(kPlain), UnderlayRecord(0xFFFF)}};
        cachegen::CaskFixtureGroup overlays{.id = 4, .fileIds = {8, 9}, .files = {OverlayRecord(kTextured), OverlayRecord(kPlain)}};
        config.groups = {config.groups[0], underlays, overlays};
        cachegen::CaskFixtureArchive& maps = archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())];
        maps.groups.clear();
        for (const auto& [group, record] : m_squares) {
            maps.groups.push_back({.id = group, .fileIds = {cachegen::TERRAIN_DATA_FILE}, .files = {record}});
        }
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::FLUTYPE->GetGroupID()] = m_floorStrategy;
        strategies[CaskConfigGroup::FLOTYPE->GetGroupID()] = m_floorStrategy;
        StartStore(archives, strategies);
    }
    shared_ptr<BuildTerrainMain> Job(int x, int z, shared_ptr<ClientCompositeData> composite = nullptr) {
        TerrainInputData input;
        input.m_mapSquareX = x;
        input.m_mapSquareZ = z;
        input.m_compositeData = std::move(composite);
        return bucket_make_shared<BuildTerrainMain>(m_core.get(), 100, input);
    }
    bool Run(const shared_ptr<BuildTerrainMain>& job) {
        m_builder->SubmitJob(job);
        return Serve([&] { return job->IsFinished(); });
    }

    std::map<uint32_t, std::vector<uint8_t>> m_squares;
    // How the provider keeps the floor configs: decoded on demand, a
    // missing file then decoding as a default record, unless a test asks
    // for the packed preload, which reports a missing record as missing.
    configtype::ConfigTypeListContainerStrategy m_floorStrategy = configtype::NO_PRELOAD;
};

std::vector<uint8_t> Floors() {
    TerrainBlock ground = GroundBlock(0, 3);
    ground.At(10, 10).overlay = 8;
    TerrainBlock upper = FlatBlock(2);
    upper.At(20, 20) = {.flags = 1, .heightCode = 2, .overlay = 8};
    return cachegen::EncodeTerrainData({ground, upper});
}

TEST_F(BuildTerrainMainTest, ASquareStillDownloadingIsAskedAgainThenGoesOnToItsConfigs) {
    AddSquare(40, 50, Floors());
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(40, 50);
    EXPECT_EQ(job->RunFirst(m_net.get(), m_config.get()), &DataStatus::NOTLOADED);
    EXPECT_TRUE(job->GetRequest()->m_terrainData.empty());
    const DataStatus* status = nullptr;
    ASSERT_TRUE(Serve([&] {
        status = job->RunFirst(m_net.get(), m_config.get());
        return !job->GetRequest()->m_terrainData.empty();
    }));
    ASSERT_EQ(job->GetRequest()->m_terrainData.size(), 1u);
    EXPECT_EQ(job->GetRequest()->m_terrainData[0]->GetSize(), Floors().size());
    // The call that had the data went straight on to the configs.
    EXPECT_FALSE(job->GetUsedOverlays()[0].empty());
    EXPECT_NE(status, &DataStatus::MISSING);
    ASSERT_TRUE(Serve([&] { return job->RunFirst(m_net.get(), m_config.get()) == &DataStatus::READY; }));
}

TEST_F(BuildTerrainMainTest, AnOverlayOfTwoLevelsIsStoredOnceAndItsMaterialUsedOnBoth) {
    AddSquare(40, 50, Floors());
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(40, 50);
    ASSERT_TRUE(Run(job));
    ASSERT_TRUE(job->IsSuccessful());
    const BuildTerrainRequestData& request = *job->GetRequest();
    ASSERT_EQ(request.m_overlays.size(), 1u);
    EXPECT_EQ(request.m_overlays[0]->GetMyID(), 8);
    ASSERT_EQ(request.m_underlays.size(), 1u);
    EXPECT_EQ(job->GetUsedMaterials()[0], (std::set<int32_t>{kPlain, kTextured}));
    EXPECT_EQ(job->GetUsedMaterials()[2], (std::set<int32_t>{kTextured}));
    EXPECT_TRUE(job->GetUsedMaterials()[1].empty());
    // Levels with materials get an atlas and texture metadata; the result's
    // levels take the atlas references.
    const auto& result = *static_pointer_cast<BuildTerrainResultData>(job->GetFinalResult());
    ASSERT_NE(result.m_levels[0], nullptr);
    ASSERT_NE(result.m_levels[2], nullptr);
    EXPECT_NE(result.m_levels[0]->m_atlasReference, nullptr);
    EXPECT_NE(result.m_levels[2]->m_atlasReference, nullptr);
    EXPECT_EQ(request.m_textureMeta[0]->count(kTextured), 1u);
    EXPECT_TRUE(request.m_textureMeta[1]->empty());
    EXPECT_EQ(request.m_materials.size(), 2u);
}

TEST_F(BuildTerrainMainTest, AGroundWithoutMaterialsGetsNoAtlas) {
    TerrainBlock ground = GroundBlock(0, 4);  // underlay 4 names no material
    AddSquare(3, 4, cachegen::EncodeTerrainData({ground}));
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(3, 4);
    ASSERT_TRUE(Run(job));
    ASSERT_TRUE(job->IsSuccessful());
    const auto& result = *static_pointer_cast<BuildTerrainResultData>(job->GetFinalResult());
    ASSERT_NE(result.m_levels[0], nullptr);
    EXPECT_EQ(result.m_levels[0]->m_atlasReference, nullptr);
    EXPECT_TRUE(job->GetRequest()->m_textureMeta[0]->empty());
}

TEST_F(BuildTerrainMainTest, MissingDataEndsTheJobMissing) {
    AddSquare(10, 10, cachegen::EncodeTerrainData({FlatBlock(0)}));
    AddSquare(11, 10, cachegen::EncodeTerrainData({FlatBlock(0)}));
    std::vector<uint8_t> cut = cachegen::EncodeTerrainData({FlatBlock(0)});
    cut.resize(100);
    AddSquare(12, 10, cut);
    ASSERT_NO_FATAL_FAILURE(Start());
    auto composite = [](std::vector<std::pair<uint32_t, uint32_t>> sources) {
        shared_ptr<ClientCompositeData> data = make_shared<ClientCompositeData>();
        data->m_zones.resize(1);
        for (const auto& [x, z] : sources) data->AddSource(x, z);
        data->m_zones[0][1][1] = {.level = 0, .zoneX = 0, .zoneZ = 0, .rotation = 0, .sourceMapSquare = 0};
        return data;
    };
    const struct {
        const char* name;
        shared_ptr<BuildTerrainMain> job;
    } cases[] = {
        {"a square without terrain data", Job(20, 20)},
        {"a composite of three sources, the last missing", Job(5, 5, composite({{10, 10}, {11, 10}, {30, 30}}))},
        {"a record cut short", Job(12, 10)},
    };
    tvk::test::LogCapture log;
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.job)) << c.name;
        EXPECT_TRUE(c.job->IsMissingData()) << c.name;
    }
    EXPECT_TRUE(log.Contains("TerrainData [20x20] missing"));
    EXPECT_TRUE(log.Contains("TerrainData [30x30] missing"));
}

TEST_F(BuildTerrainMainTest, AFloorConfigTheProviderReportsMissingEndsTheJobMissing) {
    const struct {
        const char* name;
        int z;
        int32_t underlay, overlay;
        bool missing;
        const char* logged;
    } cases[] = {
        {"configs present", 7, 3, 8, false, nullptr},
        {"an overlay without a record", 8, 3, 77, true, "BuildTerrain: terrain data [6x8] uses overlay 77, which is missing"},
        {"an underlay without a record", 9, 6, 8, true, "BuildTerrain: terrain data [6x9] uses underlay 6, which is missing"},
    };
    for (const auto& c : cases) {
        TerrainBlock ground = GroundBlock(0, c.underlay);
        ground.At(10, 10).overlay = c.overlay;
        AddSquare(6, c.z, cachegen::EncodeTerrainData({ground}));
    }
    m_floorStrategy = configtype::PRELOAD_PACKED;
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tvk::test::LogCapture log;
        auto job = Job(6, c.z);
        ASSERT_TRUE(Run(job));
        EXPECT_EQ(job->IsMissingData(), c.missing);
        EXPECT_EQ(job->IsSuccessful(), !c.missing);
        if (c.logged != nullptr) {
            EXPECT_EQ(log.Count(c.logged), 1u);
        }
    }
}

TEST_F(BuildTerrainMainTest, ACompositeBuildsFromItsSourcesInOrder) {
    AddSquare(10, 10, cachegen::EncodeTerrainData({FlatBlock(0, 5)}));
    AddSquare(11, 10, cachegen::EncodeTerrainData({FlatBlock(0, 7)}));
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<ClientCompositeData> data = make_shared<ClientCompositeData>();
    data->m_zones.resize(1);
    data->m_zones[0][1][1] = {.level = 0, .zoneX = 0, .zoneZ = 0, .rotation = 0, .sourceMapSquare = data->AddSource(10, 10)};
    data->m_zones[0][2][1] = {.level = 0, .zoneX = 0, .zoneZ = 0, .rotation = 0, .sourceMapSquare = data->AddSource(11, 10)};
    auto job = Job(5, 5, data);
    ASSERT_TRUE(Run(job));
    ASSERT_TRUE(job->IsSuccessful());
    const auto& result = *static_pointer_cast<BuildTerrainResultData>(job->GetFinalResult());
    ASSERT_NE(result.m_levels[0], nullptr);
    EXPECT_EQ((*result.m_levels[0]->m_heights)[4][4], 5 * 32);
    EXPECT_EQ((*result.m_levels[0]->m_heights)[12][4], 7 * 32);
}

TEST_F(BuildTerrainMainTest, DestroyingTheJobWaitsForItsMaterialLoad) {
    AddSquare(40, 50, Floors());
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(40, 50);
    // The square and its configs downloaded first, without the job, so its
    // first pass runs straight to the material load.
    ASSERT_TRUE(Serve([&] {
        shared_ptr<Packet> data;
        return Terrain::GetTerrainData(data, m_net.get(), 40, 50) == &DataStatus::READY &&
               m_config->GetConfig<FloorOverlayType>(8) != nullptr && m_config->GetConfig<FloorUnderlayType>(3) != nullptr;
    }));
    // Every pool thread busy for a while, so the load starts only after the
    // job is gone unless its destruction waits.
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    auto busy = ThreadPoolSingleton::Instance().RunOnceOnAllThreadsAsync(
        "BusyPool", [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    ASSERT_EQ(job->RunFirst(m_net.get(), m_config.get()), &DataStatus::NOTLOADED);
    ASSERT_TRUE(job->AreMaterialsRequested());
    const shared_ptr<BuildTerrainRequestData> request = job->GetRequest();
    job.reset();
    EXPECT_EQ(request->m_materials.size(), 2u);  // the load ran to its end first
    for (auto& f : busy) f.wait();
}

}  // namespace
}  // namespace tvk::game
