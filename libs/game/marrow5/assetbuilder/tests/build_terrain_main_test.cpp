// The terrain job's owner-thread side on the real render asset builder over
// Mesa: terrain data records from our encoder and floor configs served by
// the test world's store on loopback (every file first not loaded), a real
// config provider, the core's materials loaded on a pool render context.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_constants.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_fixture.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/terrain/terrain_patch_de.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "math/matrix/projection.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using namespace test;

// Materials of the older layout added to the core's: a legacy one and a
// plain one (the terrain takes no newer-layout materials).
constexpr uint16_t kPlain = 3;
// Overlay 8 names this material and underlay 3 the plain one, so the tests can tell from a
// material set which floor put it there.
constexpr uint16_t kTextured = 2;

// Engine floor records: opcode 2 a 16-bit material.
std::vector<uint8_t> UnderlayRecord(uint16_t material) { return {2, uint8_t(material >> 8), uint8_t(material), 0}; }
// The material goes in high byte first, after a 3 here where the underlay record has a 2. Material
// 2 becomes the bytes 0, 2, and the closing 0 ends the record.
std::vector<uint8_t> OverlayRecord(uint16_t material) {
    return {1, 0x30, 0x60, 0x90, 3, uint8_t(material >> 8), uint8_t(material), 0};
}

// Shared set-up for the job tests. A test adds its squares, calls Start once to serve them, makes
// a job and then either hands it to the builder with Run or steps it by hand with RunFirst.
// Squares and the floor strategy must be set before Start, because Start reads both just once.
class BuildTerrainMainTest : public tvk::test::EngineBuilderFixture {
protected:
    // The extra materials are filled in before the base SetUp runs, since the core exists once
    // that returns and is expected to know them by then.
    void SetUp() override {
        cachegen::OlderMaterialRecord legacy;
        legacy.legacy = true;
        legacy.legacyWhiteness = 0x80;
        legacy.legacyBrightness = 0x10;
        m_moreMaterials = {{kTextured, cachegen::EncodeOlderMaterialRecord(legacy)},
                           {kPlain, cachegen::EncodeOlderMaterialRecord({})}};
        tvk::test::EngineBuilderFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before m_core is used.
        if (IsSkipped()) return;
        // Jobs look up materials 2 and 3, so no test starts before the material manager has its
        // records. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    }

    // Squares are keyed by their terrain data group, so adding the same square twice keeps the
    // last record. A square added after Start is not served.
    void AddSquare(int x, int z, const std::vector<uint8_t>& record) { m_squares[Terrain::GetTerrainDataGroup(x, z)] = record; }

    // Every archive the config provider reads has an index; the config
    // archive holds underlays 3 (plain) and 4 (none) and overlays 8
    // (textured) and 9 (plain); the maps archive the squares added.
    void Start() {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        // File ids and files run in parallel: the first record belongs to underlay 3, the second
        // to underlay 4.
        cachegen::CaskFixtureGroup underlays{.id = 1, .fileIds = {3, 4}, .files = {UnderlayRecord(kPlain), UnderlayRecord(0xFFFF)}};
        cachegen::CaskFixtureGroup overlays{.id = 4, .fileIds = {8, 9}, .files = {OverlayRecord(kTextured), OverlayRecord(kPlain)}};
        // The first group of the base config archive is kept and the two floor groups follow it.
        // The braces copy that group before the assignment replaces the list it came from.
        config.groups = {config.groups[0], underlays, overlays};
        cachegen::CaskFixtureArchive& maps = archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())];
        // Without any added square this leaves the archive with an index but no groups, which the
        // empty archive test depends on.
        maps.groups.clear();
        for (const auto& [group, record] : m_squares) {
            maps.groups.push_back({.id = group, .fileIds = {cachegen::TERRAIN_DATA_FILE}, .files = {record}});
        }
        // Everything starts as not loaded and just the three groups named below are switched on,
        // so a test that needs another kind of config must enable it here.
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::FLUTYPE->GetGroupID()] = m_floorStrategy;
        strategies[CaskConfigGroup::FLOTYPE->GetGroupID()] = m_floorStrategy;
        // Water types are asked for by the terrain's water patches.
        strategies[CaskConfigGroup::WATERTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        StartStore(archives, strategies);
    }
    // The job is made but not submitted. That lets a test call RunFirst itself and look at the
    // request between two calls; Run is the way through the builder.
    shared_ptr<BuildTerrainMain> Job(int x, int z, shared_ptr<ClientCompositeData> composite = nullptr) {
        TerrainInputData input;
        input.m_mapSquareX = x;
        input.m_mapSquareZ = z;
        input.m_compositeData = std::move(composite);
        return bucket_make_shared<BuildTerrainMain>(m_core.get(), 100, input);
    }
    // True means only that the job came to an end. Whether it succeeded or found data missing has
    // to be asked of the job afterwards.
    bool Run(const shared_ptr<BuildTerrainMain>& job) {
        m_builder->SubmitJob(job);
        return Serve([&] { return job->IsFinished(); });
    }

    // Encoded terrain records by data group, copied into the maps archive by Start.
    std::map<uint32_t, std::vector<uint8_t>> m_squares;
    // How the provider keeps the floor configs: decoded on demand, a
    // missing file then decoding as a default record, unless a test asks
    // for the packed preload, which reports a missing record as missing.
    configtype::ConfigTypeListContainerStrategy m_floorStrategy = configtype::NO_PRELOAD;
};

// Two levels with a gap between them: level 0 has underlay 3 all over and overlay 8 on tile (10,
// 10), level 2 has overlay 8 on tile (20, 20), and level 1 is absent. So level 0 uses materials 3
// and 2, level 2 only material 2, and level 1 none.
std::vector<uint8_t> Floors() {
    TerrainBlock ground = GroundBlock(0, 3);
    ground.At(10, 10).overlay = 8;
    TerrainBlock upper = FlatBlock(2);
    // The whole tile is replaced, so the fields not named here fall back to their defaults instead
    // of keeping what the flat block had.
    upper.At(20, 20) = {.flags = 1, .heightCode = 2, .overlay = 8};
    return cachegen::EncodeTerrainData({ground, upper});
}

// Steps the job by hand, because the builder would hide the states between the first request and
// the finished download.
TEST_F(BuildTerrainMainTest, ASquareStillDownloadingIsAskedAgainThenGoesOnToItsConfigs) {
    AddSquare(40, 50, Floors());
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(40, 50);
    // Nothing has been served yet, so the first call can only ask for the square. Statuses are
    // shared objects and are compared by address.
    EXPECT_EQ(job->RunFirst(m_net.get(), m_config.get()), &DataStatus::NOTLOADED);
    EXPECT_TRUE(job->GetRequest()->m_terrainData.empty());
    const DataStatus* status = nullptr;
    ASSERT_TRUE(Serve([&] {
        // The loop ends on the data having arrived, not on the status, so this keeps what that
        // same call returned for the check further down.
        status = job->RunFirst(m_net.get(), m_config.get());
        return !job->GetRequest()->m_terrainData.empty();
    }));
    ASSERT_EQ(job->GetRequest()->m_terrainData.size(), 1u);
    EXPECT_EQ(job->GetRequest()->m_terrainData[0]->GetSize(), Floors().size());
    // The call that had the data went straight on to the configs.
    EXPECT_FALSE(job->GetUsedOverlays()[0].empty());
    // The configs may or may not have arrived by now, so either NOTLOADED or READY is acceptable;
    // only MISSING would be wrong.
    EXPECT_NE(status, &DataStatus::MISSING);
    // Repeating the call is how the job moves on: each pass picks up what has arrived since, until
    // configs and materials are all there.
    ASSERT_TRUE(Serve([&] { return job->RunFirst(m_net.get(), m_config.get()) == &DataStatus::READY; }));
}

TEST_F(BuildTerrainMainTest, AnOverlayOfTwoLevelsIsStoredOnceAndItsMaterialUsedOnBoth) {
    AddSquare(40, 50, Floors());
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(40, 50);
    ASSERT_TRUE(Run(job));
    ASSERT_TRUE(job->IsSuccessful());
    const BuildTerrainRequestData& request = *job->GetRequest();
    // Overlay 8 is used on levels 0 and 2, yet the request holds a single entry for it, shared by
    // both.
    ASSERT_EQ(request.m_overlays.size(), 1u);
    EXPECT_EQ(request.m_overlays[0]->GetMyID(), 8);
    ASSERT_EQ(request.m_underlays.size(), 1u);
    // On level 0 underlay 3 brings material 3 and overlay 8 brings material 2. Level 2 has no
    // underlay, so only the overlay's material shows up there.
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
    // The unused level still has a metadata map, it is just empty, so it can be read without a
    // null check.
    EXPECT_TRUE(request.m_textureMeta[1]->empty());
    // Materials are counted across all levels without repeats: {3, 2} from level 0 and {2} from
    // level 2 make two, not three.
    EXPECT_EQ(request.m_materials.size(), 2u);
}

// The level is still built and returned. Only its atlas reference stays null, so users of a level
// result have to allow for that.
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

// Three different routes to the same end: the square itself is absent, one source of a composite
// is absent, or the record is there but cannot be read to its end.
TEST_F(BuildTerrainMainTest, MissingDataEndsTheJobMissing) {
    AddSquare(10, 10, cachegen::EncodeTerrainData({FlatBlock(0)}));
    AddSquare(11, 10, cachegen::EncodeTerrainData({FlatBlock(0)}));
    std::vector<uint8_t> cut = cachegen::EncodeTerrainData({FlatBlock(0)});
    // Keeps only the first 100 bytes, so the download succeeds and it is the decoding that runs
    // out of data.
    cut.resize(100);
    AddSquare(12, 10, cut);
    ASSERT_NO_FATAL_FAILURE(Start());
    // The one zone copies from source 0 alone, yet every listed source is needed: with (30, 30)
    // absent the job ends missing although no zone refers to it.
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
    // One capture spans all three jobs, so the two messages can be checked together after the
    // loop.
    tvk::test::LogCapture log;
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.job)) << c.name;
        EXPECT_TRUE(c.job->IsMissingData()) << c.name;
    }
    EXPECT_TRUE(log.Contains("TerrainData [20x20] missing"));
    EXPECT_TRUE(log.Contains("TerrainData [30x30] missing"));
}

// The three squares (6, 7), (6, 8) and (6, 9) differ only in their floor ids. The first is the
// control: it shows that the preload itself does not make a job fail.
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
    // All squares have to be added before Start, hence a loop of its own ahead of the one that
    // runs the jobs.
    for (const auto& c : cases) {
        TerrainBlock ground = GroundBlock(0, c.underlay);
        ground.At(10, 10).overlay = c.overlay;
        AddSquare(6, c.z, cachegen::EncodeTerrainData({ground}));
    }
    // Has to be set before Start, which copies it into the provider's strategies. With the default
    // strategy the absent ids 77 and 6 would decode as default records and nothing would be
    // reported missing.
    m_floorStrategy = configtype::PRELOAD_PACKED;
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count below covers this job alone. Expecting exactly
        // one line also catches a message repeated on every pass or for every tile.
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

// Each source square is flat at its own height, so a height in the result tells which source it
// was copied from.
TEST_F(BuildTerrainMainTest, ACompositeBuildsFromItsSourcesInOrder) {
    AddSquare(10, 10, cachegen::EncodeTerrainData({FlatBlock(0, 5)}));
    AddSquare(11, 10, cachegen::EncodeTerrainData({FlatBlock(0, 7)}));
    ASSERT_NO_FATAL_FAILURE(Start());
    shared_ptr<ClientCompositeData> data = make_shared<ClientCompositeData>();
    data->m_zones.resize(1);
    // AddSource returns the index that the zone stores. The first call gives the index of (10, 10)
    // and the next that of (11, 10), and the two zones lie side by side along x.
    data->m_zones[0][1][1] = {.level = 0, .zoneX = 0, .zoneZ = 0, .rotation = 0, .sourceMapSquare = data->AddSource(10, 10)};
    data->m_zones[0][2][1] = {.level = 0, .zoneX = 0, .zoneZ = 0, .rotation = 0, .sourceMapSquare = data->AddSource(11, 10)};
    auto job = Job(5, 5, data);
    ASSERT_TRUE(Run(job));
    ASSERT_TRUE(job->IsSuccessful());
    const auto& result = *static_pointer_cast<BuildTerrainResultData>(job->GetFinalResult());
    ASSERT_NE(result.m_levels[0], nullptr);
    // Corner (4, 4) falls in the zone taken from (10, 10): code 5 times 32 is 160. Corner (12, 4),
    // eight tiles further along x, falls in the zone from (11, 10): 7 times 32 is 224.
    EXPECT_EQ((*result.m_levels[0]->m_heights)[4][4], 5 * 32);
    EXPECT_EQ((*result.m_levels[0]->m_heights)[12][4], 7 * 32);
}

// The material load runs on a pool thread and fills the job's request, so the job must not go away
// while it is pending.
TEST_F(BuildTerrainMainTest, DestroyingTheJobWaitsForItsMaterialLoad) {
    AddSquare(40, 50, Floors());
    ASSERT_NO_FATAL_FAILURE(Start());
    auto job = Job(40, 50);
    // The square and its configs downloaded first, without the job, so its
    // first pass runs straight to the material load.
    ASSERT_TRUE(Serve([&] {
        shared_ptr<Packet> data;
        // The configs are only asked for once the square is ready, as the conditions are tested
        // from left to right. Overlay 8 and underlay 3 are the floors this square uses.
        return Terrain::GetTerrainData(data, m_net.get(), 40, 50) == &DataStatus::READY &&
               m_config->GetConfig<FloorOverlayType>(8) != nullptr && m_config->GetConfig<FloorUnderlayType>(3) != nullptr;
    }));
    // Every pool thread busy for a while, so the load starts only after the
    // job is gone unless its destruction waits.
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    // The 300 ms hold gives the reset below time to happen while the load is still queued. Without
    // it the load could finish first and the test would pass whether or not the destructor waits.
    auto busy = ThreadPoolSingleton::Instance().RunOnceOnAllThreadsAsync(
        "BusyPool", [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    // Square and configs are at hand, so the one thing this status can still be waiting for is the
    // material load, as the next check confirms.
    ASSERT_EQ(job->RunFirst(m_net.get(), m_config.get()), &DataStatus::NOTLOADED);
    ASSERT_TRUE(job->AreMaterialsRequested());
    // Holding the request separately keeps it readable after the job has been destroyed.
    const shared_ptr<BuildTerrainRequestData> request = job->GetRequest();
    // The job was never handed to the builder, so the test's pointer is the one to let go and the
    // destructor runs here, blocking until the load is done.
    job.reset();
    EXPECT_EQ(request->m_materials.size(), 2u);  // the load ran to its end first
    // The sleeping tasks are waited for so that none of them runs on into the tear-down.
    for (auto& f : busy) f.wait();
}


// The terrain entity building itself through the builder: one square, no
// world around it but the one the priority and draw levels read.
class TerrainBuildTest : public BuildTerrainMainTest {
protected:
    void SetUp() override {
        BuildTerrainMainTest::SetUp();
        // As in the base fixture, the skip has to be tested again at this level before going on.
        if (IsSkipped()) return;
        m_gameWorld = make_shared<World>();
    }
    // The world's scene-graph root comes from the node pool the core
    // deletes on tear-down.
    void TearDown() override {
        // The terrain goes first because it was made with both the world and the core; the core
        // goes last, in the base TearDown.
        m_terrain.reset();
        m_gameWorld.reset();
        BuildTerrainMainTest::TearDown();
    }
    // Making a terrain replaces the one in m_terrain and destroys it, so a reference from an
    // earlier call dangles unless the owner was moved out first.
    Terrain& Make(int x, int z) {
        TerrainInputData input;
        input.m_mapSquareX = x;
        input.m_mapSquareZ = z;
        m_terrain = Terrain::Pool::MakeUnique(graphics::GraphNode::Create(), m_gameWorld, input, m_core.get());
        // The node gets a plain pointer back to its terrain, which Make sets because the
        // constructor is given the node from outside.
        m_terrain->GetNode()->SetEntity(m_terrain.get());
        return *m_terrain;
    }
    // Builds until the terrain is at its level of detail, as the map square
    // does on each of its updates.
    bool BuildAll(Terrain& t, int priority = 0) {
        // One Build call does one step: it submits a job, leaves a running one alone or takes over
        // a finished one. Repeated calls therefore carry the terrain through, and resubmit after a
        // failure. A square with missing data also reaches its target, so true does not mean there
        // is ground.
        return Serve([&] {
            t.Build(m_builder.get(), priority, m_config.get());
            return t.IsAtTargetLOD();
        });
    }
    // A roof region on level 1 over the 2 x 2 roof corner at (10, 10) of
    // level 0; level 1 and 2 are ground of the plain underlay.
    static std::vector<uint8_t> Storeys() {
        TerrainBlock ground = GroundBlock(0, 3);
        for (int x = 10; x < 12; ++x) {
            // The flag is added to the four tiles x 10 to 11, z 10 to 11, leaving whatever else
            // the ground block set on them.
            for (int z = 10; z < 12; ++z) ground.At(x, z).flags |= 0x08;
        }
        return cachegen::EncodeTerrainData({ground, GroundBlock(1, 3), GroundBlock(2, 3)});
    }
    // The (tile) position of the first cell of a roof id on a level.
    static std::pair<int, int> FirstRoofTile(const Terrain& t, int level, int id) {
        // Scans x in the outer loop, so the result has the smallest x of the region, then the
        // smallest z. If the id is nowhere on the level the result is (-1, -1), which callers have
        // to check before using it as a tile.
        for (int x = 0; x < Terrain::TILES; ++x) {
            for (int z = 0; z < Terrain::TILES; ++z) {
                if (t.GetRemoveRoofID(level, x, z) == id) return {x, z};
            }
        }
        return {-1, -1};
    }

    shared_ptr<WorldBase> m_gameWorld;
    Terrain::Pool::unique_ptr m_terrain;
};

TEST_F(TerrainBuildTest, ABuiltSquareHasAPatchALevelItsGridsAndABoxOnItsNode) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    EXPECT_FALSE(t.CanRender());
    t.Build(m_builder.get(), 0, m_config.get());
    ASSERT_NE(t.GetPendingJob(), nullptr);
    // The terrain has nothing loaded and the build order is 0, which gives the highest step of the
    // table in the job priority test, without the bonus for being in view.
    EXPECT_EQ(t.GetPendingJob()->GetPriority(), 65536 + 4);
    EXPECT_EQ(t.GetTargetLOD(), LOD_LEVEL_MAX);
    // Sets the terrain's clock to 5000 before the job is taken over, so the fade starts from that
    // time and not from 0.
    t.MainLogic(*m_core, 5000, math::Matrix44T<float>());
    ASSERT_TRUE(BuildAll(t));
    EXPECT_EQ(t.GetCurrentLOD(), LOD_LEVEL_MAX);
    EXPECT_EQ(t.GetPendingJob(), nullptr);
    for (int level = 0; level < 3; ++level) {
        ASSERT_NE(t.GetTerrainPatch(level), nullptr) << level;
        // Faces and roof chunks are added together so that a patch with either counts as having
        // something to draw.
        EXPECT_GT(t.GetTerrainPatch(level)->GetFaceCount() + int(t.GetTerrainPatch(level)->GetRenderChunks().size()), 0);
        EXPECT_NE(t.GetHeightMap(level), nullptr) << level;
        EXPECT_NE(t.GetTileLink(level, 5, 5), -1) << level;
    }
    EXPECT_EQ(t.GetTerrainPatch(3), nullptr);
    // Level 3 has no ground of its own: the storey above level 2.
    int two = 0, three = 0;
    ASSERT_EQ(t.GetTileHeight(two, 2, 20, 20, true, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    ASSERT_EQ(t.GetTileHeight(three, 3, 20, 20, false, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    // A level without ground takes its height from the level below plus one fixed raise, so a
    // caller gets READY even though there is no patch on level 3.
    EXPECT_EQ(three, two + Terrain::LEVEL_RAISE);
    EXPECT_EQ(t.GetTileLink(3, 5, 5), -1);
    // The roof over the corner came over with the grids.
    const auto [rx, rz] = FirstRoofTile(t, 1, 2);
    // The region is the corner with its ring of tiles beside it.
    EXPECT_GE(rx, 8);
    // Together with the lower bound this also rules out the -1 that FirstRoofTile gives when the
    // roof is not found.
    EXPECT_LE(rx, 12);
    EXPECT_EQ(t.GetRemoveRoofID(1, 30, 30), 0);
    // The patches' boxes, united, on the node.
    math::AABB box;
    for (int level = 0; level < 3; ++level) box.Union(t.GetTerrainPatch(level)->GetAABB());
    ASSERT_TRUE(t.GetNode()->HasAABB());
    EXPECT_EQ(t.GetNode()->GetAABB().GetMin(), box.GetMin());
    EXPECT_EQ(t.GetNode()->GetAABB().GetMax(), box.GetMax());
    EXPECT_EQ(t.GetCombinedBox().GetMax(), box.GetMax());
    // It fades in from the frame it was taken over in.
    EXPECT_TRUE(t.IsFadingIn());
    EXPECT_FLOAT_EQ(t.GetFade(), -1.0f);
    t.MainLogic(*m_core, 5150, math::Matrix44T<float>());
    // 150 ms after the takeover at 5000 the fade is half way from -1 to 0.
    EXPECT_NEAR(t.GetFade(), -0.5f, 1e-4f);
    EXPECT_TRUE(t.CanRender());
    // Hiding wins over everything else: the terrain is built and has patches, but does not render
    // until it is shown again.
    t.SetHideTerrain(true);
    EXPECT_FALSE(t.CanRender());
    // Built: a further Build submits nothing.
    t.Build(m_builder.get(), 0, m_config.get());
    EXPECT_EQ(t.GetPendingJob(), nullptr);
}

// Missing data must not be retried for ever, so the terrain takes it as a finished build: full
// level of detail, no patches and no box on its node.
TEST_F(TerrainBuildTest, ASquareWithoutTerrainDataCountsAsBuiltWithNoGround) {
    AddSquare(40, 50, Storeys());  // the maps archive holds some other square
    ASSERT_NO_FATAL_FAILURE(Start());
    tvk::test::LogCapture log;
    Terrain& t = Make(20, 20);
    const bool built = BuildAll(t);
    ASSERT_TRUE(built) << (t.GetPendingJob() ? int(t.GetPendingJob()->GetState()) : -1) << " "
                       << (t.GetPendingJob() ? int(t.GetPendingJob()->IsMissingData()) : -1) << " " << int(t.GetCurrentLOD());
    EXPECT_TRUE(log.Contains("TerrainData [20x20] missing"));
    EXPECT_EQ(t.GetCurrentLOD(), LOD_LEVEL_MAX);
    EXPECT_FALSE(t.CanRender());
    EXPECT_FALSE(t.GetNode()->HasAABB());
    EXPECT_FALSE(t.IsHeightZero());
    int out = 0;
    EXPECT_EQ(t.GetTileHeight(out, 0, 1, 1, false, HEIGHT_OFFSET_NONE), &DataStatus::MISSING);
    // Compare the test with a successful but empty result: there the height is 0 and IsHeightZero
    // is true, while here the height is -1 and IsHeightZero is false. The status is MISSING in
    // both.
    EXPECT_EQ(out, -1);
}

// A maps archive without a single square still answers: the square is
// missing, not forever on its way.
TEST_F(TerrainBuildTest, AnEmptyMapsArchiveEndsTheBuildWithNoGround) {
    // No AddSquare before this, so Start serves the maps archive without any group.
    ASSERT_NO_FATAL_FAILURE(Start());
    tvk::test::LogCapture log;
    Terrain& t = Make(20, 20);
    ASSERT_TRUE(BuildAll(t));
    EXPECT_TRUE(log.Contains("TerrainData [20x20] missing"));
    EXPECT_EQ(t.GetCurrentLOD(), LOD_LEVEL_MAX);
    EXPECT_FALSE(t.CanRender());
}

// Priorities centre on 65536. Going finer adds 4 for build orders 0 and 1, 2 for orders 2 and 3,
// and nothing for order 4; a negative order counts like 0. Going coarser takes 2 off, so order 2
// comes to 65536 + 2 - 2. Being in view adds 8.
TEST_F(TerrainBuildTest, JobPriorityFollowsTheBuildOrderTheViewAndTheLevelOfDetail) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    const struct {
        int priority;
        LODLevel current, target;
        int expected;
    } cases[] = {
        {0, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_MAX, 65536 + 4},
        {1, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_MAX, 65536 + 4},
        {2, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_MAX, 65536 + 2},
        {3, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_MAX, 65536 + 2},
        {4, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_MAX, 65536},
        {-5, LOD_LEVEL_NONE_UNLOADED, LOD_LEVEL_MAX, 65536 + 4},
        // Going coarser waits behind going finer.
        {4, LOD_LEVEL_MAX, LOD_LEVEL_LOW, 65536 - 2},
        {2, LOD_LEVEL_MAX, LOD_LEVEL_LOW, 65536},
    };
    for (const auto& c : cases) {
        // The levels of detail are set by hand, which lets one unbuilt terrain stand for every
        // case in the table.
        t.SetCurrentLOD(c.current);
        t.SetTargetLOD(c.target);
        EXPECT_EQ(t.CalculateJobPriority(c.priority), c.expected) << c.priority << " " << int(c.target);
    }
    // A square inside the last view's frustum goes first.
    t.SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
    t.SetTargetLOD(LOD_LEVEL_MAX);
    // The terrain was never built, so its node has no box yet and is given one around the origin
    // for the view test.
    const math::AABB box(math::Vector3T<float>(-100.0f, -100.0f, -100.0f), math::Vector3T<float>(100.0f, 100.0f, 100.0f));
    t.GetNode()->SetAABB(box);
    math::Matrix44T<float> view, projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.0f, 1.0f, 10000.0f, math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    // The eye is 1000 in front of the origin and looks at it, so the box lies 900 to 1100 away,
    // between the near plane at 1 and the far plane at 10000.
    math::Matrix44LookAtLH(view, math::Vector3T<float>(0.0f, 0.0f, -1000.0f), math::Vector3T<float>(0.0f, 0.0f, 0.0f),
                           math::Vector3T<float>(0.0f, 1.0f, 0.0f), 1.0f);
    m_gameWorld->SetLastFrustum(math::Frustum(view, projection));
    EXPECT_EQ(t.CalculateJobPriority(4), 65536 + 8);
    // Same eye, opposite direction: the box is now behind the view and the bonus of 8 is gone.
    math::Matrix44LookAtLH(view, math::Vector3T<float>(0.0f, 0.0f, -1000.0f),
                           math::Vector3T<float>(0.0f, 0.0f, -2000.0f), math::Vector3T<float>(0.0f, 1.0f, 0.0f), 1.0f);
    m_gameWorld->SetLastFrustum(math::Frustum(view, projection));
    EXPECT_EQ(t.CalculateJobPriority(4), 65536);
}

// Chunk 0 holds the tiles under no roof and chunk 2 those of roof id 2. CalculateRemoveRoofChunks
// lists the chunks to draw; an empty list with a true return means the patch is drawn whole, while
// a false return means it is skipped.
TEST_F(TerrainBuildTest, RoofChunksAreHiddenPerViewLevelAndRemovedRoof) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    ASSERT_TRUE(BuildAll(t));
    ASSERT_NE(t.GetTerrainPatch(1), nullptr);
    const graphics::RenderChunkMap& chunks = t.GetTerrainPatch(1)->GetRenderChunks();
    ASSERT_EQ(chunks.count(0), 1u);
    ASSERT_EQ(chunks.count(2), 1u);
    const auto [rx, rz] = FirstRoofTile(t, 1, 2);
    ASSERT_GE(rx, 0);
    using Kind = RoofChunkView::Kind;
    using List = std::vector<int>;
    // Gives the ids in the order they were listed, which may vary, so callers that compare whole
    // lists sort them first.
    auto listOf = [&](int level, const RoofChunkView& view, bool* drawn = nullptr) {
        graphics::RenderChunkIDList out;
        const bool d = t.CalculateRemoveRoofChunks(out, level, view);
        if (drawn != nullptr) *drawn = d;
        return List(out.begin(), out.end());
    };
    RoofChunkView lit;
    lit.m_kind = Kind::LIT_OR_REFLECTION;
    RoofChunkView removed = lit;
    removed.m_selective = true;
    removed.m_anyRoofRemoved = true;
    // Bounds are in world tiles, 64 to a square: with the square at (40, 50) the tile is (2560 +
    // rx, 3200 + rz). Both corners are the same tile, so the area covers exactly one, and the
    // index is the level.
    removed.m_bounds[1] = {40 * 64 + rx, 50 * 64 + rz, 40 * 64 + rx, 50 * 64 + rz};
    // Copies: a lambda may not capture a structured binding before C++20's
    // last revision, and clang 14 refuses it.
    removed.m_isRoofRemoved = [roofX = 40 * 64 + rx, roofZ = 50 * 64 + rz](int level, int x, int z) {
        // Only this one tile counts as removed, yet the whole roof chunk is expected to go: a roof
        // is hidden as a unit.
        return level == 1 && x == roofX && z == roofZ;
    };
    RoofChunkView elsewhere = removed;
    // The callback still reports the roof as removed, but the bounds no longer touch it, so the
    // chunk stays. The bounds therefore decide first which roofs are considered.
    elsewhere.m_bounds[1] = {0, 0, 5, 5};
    RoofChunkView minimap;
    minimap.m_kind = Kind::MINIMAP;
    // With start level 1, levels 0 and 1 give an empty list and only level 2 above them is reduced
    // to chunk 0.
    minimap.m_minimapStartLevel = 1;
    RoofChunkView shadow;
    // For a lit view the level is compared with the render level: level 1 is above 0, so its roof
    // is dropped, while at render level 1 or 3 it stays.
    const struct {
        const char* name;
        int level;
        RoofChunkView view;
        int renderLevel;
        List expected;
    } cases[] = {
        {"level 0 of a lit view", 0, lit, 3, {0}},
        {"all levels drawn: nothing filtered", 1, lit, 3, {0, 2}},
        {"render level 0 hides the roof", 1, lit, 0, {0}},
        {"render level 1 keeps it", 1, lit, 1, {0, 2}},
        {"selective, the roof removed", 1, removed, 3, {0}},
        {"selective, removal painted elsewhere", 1, elsewhere, 3, {0, 2}},
        {"minimap above its first level", 2, minimap, 3, {0}},
        {"minimap at its first level", 1, minimap, 3, {}},
        {"minimap ground", 0, minimap, 3, {}},
        {"shadow and other views", 1, shadow, 0, {}},
    };
    for (const auto& c : cases) {
        // The render level differs between cases that share a view, so each case changes its own
        // copy.
        RoofChunkView view = c.view;
        view.m_renderLevel = c.renderLevel;
        List got = listOf(c.level, view);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // Selective without any roof removed filters nothing.
    RoofChunkView none = removed;
    // The bounds and the callback still point at the roof, which shows that this flag alone
    // switches the selective filter off.
    none.m_anyRoofRemoved = false;
    EXPECT_TRUE(listOf(1, none).empty());
    // A list that does not begin with chunk 0 ends with it.
    const List full = listOf(1, lit);
    EXPECT_TRUE(full.front() == 0 || full.back() == 0);
}

// Near means at most one square from the centre along either axis: (41, 49) still counts, (42, 50)
// and (40, 48) do not. The low level of detail also forces render level 0, even at the centre,
// while medium does not.
TEST_F(TerrainBuildTest, AFarSquareDrawsAtRenderLevelZeroAndOnlyItsGroundTakesTheLight) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    ASSERT_TRUE(BuildAll(t));
    // The highest render level is set to 3 so that a result of 0 can only come from the distance
    // or the level of detail.
    m_gameWorld->SetMaxRenderLevel(3);
    const struct {
        int centreX, centreZ;
        LODLevel lod;
        int expected;
    } cases[] = {
        {40, 50, LOD_LEVEL_MAX, 3}, {41, 49, LOD_LEVEL_MAX, 3}, {42, 50, LOD_LEVEL_MAX, 0},
        {40, 48, LOD_LEVEL_MAX, 0}, {40, 50, LOD_LEVEL_MED, 3}, {40, 50, LOD_LEVEL_LOW, 0},
    };
    for (const auto& c : cases) {
        m_gameWorld->SetCentreSquarePosition(c.centreX, c.centreZ);
        t.SetCurrentLOD(c.lod);
        EXPECT_EQ(t.CalculateRenderLevel(), c.expected) << c.centreX << "," << c.centreZ << " " << int(c.lod);
    }
    t.SetCurrentLOD(LOD_LEVEL_MAX);
    // Five squares away the render level is 0, so the light reaches the level 0 patch only.
    m_gameWorld->SetCentreSquarePosition(45, 50);
    graphics::IrradianceSHCoefConsts light;
    light.m_rows[0] = math::Vector4T<float>(0.25f, 0.5f, 0.75f, 1.0f);
    t.UpdateIrradiance(light);
    EXPECT_EQ(t.GetTerrainPatch(0)->GetIrradianceEffect().GetCoefficients().m_rows[0].x, 0.25f);
    // 0.25 is just a marker to recognise the light by; patch 1 must still hold its earlier
    // coefficients.
    EXPECT_NE(t.GetTerrainPatch(1)->GetIrradianceEffect().GetCoefficients().m_rows[0].x, 0.25f);
    // Back at the centre the render level is 3 again, so the same call now reaches the upper
    // patches too.
    m_gameWorld->SetCentreSquarePosition(40, 50);
    t.UpdateIrradiance(light);
    EXPECT_EQ(t.GetTerrainPatch(2)->GetIrradianceEffect().GetCoefficients().m_rows[0].x, 0.25f);
}

TEST_F(TerrainBuildTest, ARebuiltTerrainKeepsTheOldOnesHeightOffsets) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& old = Make(40, 50);
    ASSERT_TRUE(BuildAll(old));
    old.AddLocationHeightOffset(0, 7, 7, 1, 1, 30, 0);
    // The old terrain is moved out before Make, whose assignment to m_terrain would otherwise
    // destroy it before its offsets could be read.
    Terrain::Pool::unique_ptr previous = std::move(m_terrain);
    Terrain& t = Make(40, 50);
    t.ImportHeightAdjustments(*previous);
    // Destroying the old terrain before the build shows that the new one keeps the offsets by
    // itself. They also have to survive the takeover of the job result that follows.
    previous.reset();
    ASSERT_TRUE(BuildAll(t));
    t.PreventFadeIn();
    EXPECT_FALSE(t.IsFadingIn());
    EXPECT_EQ(t.GetLocationHeightOffset(0, 7, 7, HEIGHT_OFFSET_GROUND_DECOR), 30);
}

TEST_F(TerrainBuildTest, AFailedJobIsSubmittedAgainAndOneWithoutResultLeavesFlatGround) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    // A builder nothing services: the test ends its jobs the way the
    // builder's owner thread does.
    AssetBuilder idle(0);
    // Goes through the two steps in the builder's order, first the worker's result and then the
    // finish on the owner thread, both without result data. It returns the job so that the caller
    // can keep it alive after the terrain lets go.
    auto end = [&](AssetJobResult result) {
        shared_ptr<BuildTerrainMain> job = t.GetPendingJob();
        job->WorkerDone(result, nullptr);
        job->Finish(nullptr);
        return job;
    };
    t.Build(&idle, 0, m_config.get());
    ASSERT_NE(t.GetPendingJob(), nullptr);
    t.Build(&idle, 0, m_config.get());  // still running: nothing changes
    EXPECT_EQ(idle.GetPendingJobCount(), 1u);
    // Holding on to the failed job also means a new one cannot be given the same address, which
    // would spoil the comparison below.
    const shared_ptr<BuildTerrainMain> failed = end(ASSET_JOB_RESULT_FAILED);
    // This call only clears the failed job away; the level of detail is unchanged, so it is the
    // next call that submits a new one.
    t.Build(&idle, 0, m_config.get());
    EXPECT_EQ(t.GetPendingJob(), nullptr);
    EXPECT_NE(t.GetCurrentLOD(), LOD_LEVEL_MAX);
    t.Build(&idle, 0, m_config.get());
    ASSERT_NE(t.GetPendingJob(), nullptr);
    EXPECT_NE(t.GetPendingJob(), failed);
    // The idle builder never clears its list, so the failed job is still counted beside the new
    // one.
    EXPECT_EQ(idle.GetPendingJobCount(), 2u);
    // Successful but empty: built, every height 0 and MISSING.
    end(ASSET_JOB_RESULT_SUCCESS);
    t.Build(&idle, 0, m_config.get());
    EXPECT_EQ(t.GetCurrentLOD(), LOD_LEVEL_MAX);
    EXPECT_TRUE(t.IsHeightZero());
    EXPECT_FALSE(t.CanRender());
    // Starts at a value no terrain here has, to show that the height is written even when the
    // status is MISSING.
    int out = -5;
    EXPECT_EQ(t.GetTileHeight(out, 0, 3, 3, false, HEIGHT_OFFSET_NONE), &DataStatus::MISSING);
    EXPECT_EQ(out, 0);
}

TEST_F(TerrainBuildTest, TerrainsComeFromAPoolOfThirtyTwo) {
    // Live terrains are compared with this starting count, so the test does not depend on the pool
    // being empty.
    shareduniquedebug::SharedPoolInfo before;
    Terrain::Pool::GetUniquePoolInfo(before);
    EXPECT_EQ(before.m_firstPoolCapacity, 32u);
    std::vector<Terrain::Pool::unique_ptr> terrains;
    TerrainInputData input;
    for (int i = 0; i < 32; ++i) {
        terrains.push_back(Terrain::Pool::MakeUnique(graphics::GraphNode::Create(), m_gameWorld, input, m_core.get()));
        ASSERT_NE(terrains.back(), nullptr);
    }
    shareduniquedebug::SharedPoolInfo full;
    Terrain::Pool::GetUniquePoolInfo(full);
    EXPECT_EQ(full.m_numLive, before.m_numLive + 32);
    // Dropping the owners must hand every slot back, which the count taken next checks.
    terrains.clear();
    shareduniquedebug::SharedPoolInfo after;
    Terrain::Pool::GetUniquePoolInfo(after);
    EXPECT_EQ(after.m_numLive, before.m_numLive);
}

TEST_F(TerrainBuildTest, AWaterBodyBecomesAWaterPatchThatFadesWithTheGround) {
    // Water over tiles (20..27)^2: the surface at code 10, the ground 3
    // codes below it.
    TerrainBlock ground = GroundBlock(0, 3);
    for (int x = 20; x < 28; ++x) {
        for (int z = 20; z < 28; ++z) {
            // Each of the 8 x 8 tiles is replaced whole, so underlay 3 is named again to keep the
            // ground. The second height and second overlay describe the water.
            ground.At(x, z) = {.flags = 0x10, .heightCode = 3, .secondHeightCode = 10, .underlay = 3, .overlayID2 = 9};
        }
    }
    AddSquare(41, 50, cachegen::EncodeTerrainData({ground}));
    ASSERT_NO_FATAL_FAILURE(Start());
    TerrainInputData input;
    input.m_mapSquareX = 41;
    input.m_mapSquareZ = 50;
    // Make fills in only the square's position, so this terrain is made by hand to carry the water
    // configs and the water type.
    input.m_waterPatchConfigs = make_shared<WaterPatchConfigs>();
    input.m_waterType = MakeRecord<WaterType>(nullptr, 3);
    m_terrain = Terrain::Pool::MakeUnique(graphics::GraphNode::Create(), m_gameWorld, input, m_core.get());
    Terrain& t = *m_terrain;
    t.GetNode()->SetEntity(&t);
    ASSERT_TRUE(BuildAll(t));
    ASSERT_FALSE(t.GetWaterPatches().empty());
    EXPECT_TRUE(t.HasWater());
    // The box on the node holds the water's too.
    math::AABB box = t.GetTerrainPatch(0)->GetAABB();
    for (const auto& water : t.GetWaterPatches()) box.Union(water->GetAABB());
    EXPECT_EQ(t.GetNode()->GetAABB().GetMax(), box.GetMax());
    EXPECT_EQ(t.GetNode()->GetAABB().GetMin(), box.GetMin());
    // The lake is the water a reflection mirrors, from anywhere.
    int surface = 0;
    ASSERT_EQ(t.GetTileHeight(surface, 0, 23, 23, true, HEIGHT_OFFSET_NONE), &DataStatus::READY);
    // Tile (2, 60) is far outside the lake, yet the answer is the height found at tile (23, 23) in
    // its middle.
    EXPECT_EQ(t.CalculatePrimaryWaterHeightNearTile(2, 60), surface);
    // Fine positions have 128 units to a tile, so 23 * 128 + 64 = 3008 is the middle of tile 23.
    EXPECT_GT(t.GetFineWaterDepth(0, 23 * 128 + 64, 23 * 128 + 64), 0);
    // The water patches take the fade on each update.
    t.MainLogic(*m_core, 150, math::Matrix44T<float>());
    // No earlier update set the clock, so the fade began at 0 and is half way at 150.
    EXPECT_NEAR(t.GetWaterPatches()[0]->GetMaterial().GetWaterParameters().GetFade(), -0.5f, 1e-4f);
    t.PreventFadeIn();
    // Time 10 would be early in the fade, so a value of 0 can only come from the fade having been
    // cancelled. The update is needed because water patches take the value there and not in
    // PreventFadeIn.
    t.MainLogic(*m_core, 10, math::Matrix44T<float>());
    EXPECT_FLOAT_EQ(t.GetWaterPatches()[0]->GetMaterial().GetWaterParameters().GetFade(), 0.0f);
}

TEST_F(TerrainBuildTest, GatheringQueuesEachLevelsPatchWithTheChunksItsViewDraws) {
    AddSquare(40, 50, Storeys());
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    ASSERT_TRUE(BuildAll(t));
    // Reaching the target level of detail is not enough to draw, so the test goes on serving until
    // the terrain says it can.
    ASSERT_TRUE(Serve([&] { return t.IsReadyToRender(); }));
    t.PreventFadeIn();
    m_gameWorld->SetCentreSquarePosition(40, 50);
    using graphics::DrawableGroupType;
    using graphics::RenderPassType;
    // Level -> the chunk list its element was queued with.
    auto gather = [&](RenderPassType pass) {
        // The view and its queue live only as long as this call, which is why the ids are copied
        // out into the map that is returned.
        graphics::test::GatherView g(*m_core, {pass});
        math::Matrix44T<float> world;
        // Row 3 of the matrix holds the translation, so the terrain's own world transform can be
        // checked against 500.
        world.m[3] = math::Vector4T<float>(500.0f, 0.0f, 700.0f, 1.0f);
        t.GatherDrawableElements(*g.queue, *m_core, world, g.view, m_core->GetEffectManager());
        EXPECT_FLOAT_EQ(t.GetWorldTransform().m[3].x, 500.0f);
        std::map<int, std::vector<int>> drawn;
        for (const auto& info : g.In(pass, DrawableGroupType::GROUP_0)) {
            const auto& element = static_cast<const graphics::TerrainPatch_DE&>(*info.m_drawableElement);
            std::vector<int> ids(element.GetChunkIDs().begin(), element.GetChunkIDs().end());
            std::sort(ids.begin(), ids.end());
            drawn[element.GetPatch()->GetLevel()] = ids;
        }
        return drawn;
    };
    m_gameWorld->SetMaxRenderLevel(0);
    std::map<int, std::vector<int>> lit = gather(RenderPassType::FORWARD_LIGHTING);
    // The render level filters chunks, not patches: at render level 0 all three levels are still
    // queued, each with chunk 0 alone.
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_EQ(lit[0], (std::vector<int>{0}));
    EXPECT_EQ(lit[1], (std::vector<int>{0}));  // the roof over the corner is hidden
    m_gameWorld->SetMaxRenderLevel(3);
    lit = gather(RenderPassType::FORWARD_LIGHTING);
    ASSERT_EQ(lit.size(), 3u);
    // Every level drawn: the roof chunk is listed with chunk 0.
    EXPECT_EQ(lit[1].front(), 0);
    EXPECT_TRUE(std::count(lit[1].begin(), lit[1].end(), 2) == 1);
    // A geometry-only view draws every patch whole.
    const std::map<int, std::vector<int>> geometry = gather(RenderPassType::GEOMETRY);
    // An empty id list stands for the whole patch, not for nothing to draw.
    for (const auto& [level, ids] : geometry) EXPECT_TRUE(ids.empty()) << level;
    // Hidden while the map is only partly built: nothing queued.
    t.SetHideTerrain(true);
    EXPECT_TRUE(gather(RenderPassType::FORWARD_LIGHTING).empty());
}

// The result is made by hand and given straight to TakeJobResult, so the patch can lack chunk 0,
// which ordinary ground would bring along.
TEST_F(TerrainBuildTest, APatchOfRoofChunksOnlyIsSkippedWhenTheyAreAllHidden) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Terrain& t = Make(40, 50);
    // A level-1 result of one roof tile (5, 5) in chunk 2 and nothing else.
    BuildTerrainResultData result;
    shared_ptr<BuildTerrainResultLevelData> level = tvk::make_shared<BuildTerrainResultLevelData>();
    level->m_heights = tvk::make_shared<TerrainCornerArray<int32_t>>(size_t(Terrain::SIDE), std::vector<int32_t>(Terrain::SIDE, 0));
    // One tile is two triangles of three vertices each, hence 6, in agreement with the tile and
    // triangle counts of the chunk below.
    level->m_vertices.resize(6);
    level->m_vertexPositions.resize(6);
    level->m_gridResolution = 64;
    level->m_gridSize = 128;
    level->m_renderChunks[2] = {.m_firstVertex = 0, .m_tileCount = 1, .m_triangleCount = 2,
                                .m_minX = 5, .m_maxX = 5, .m_minZ = 5, .m_maxZ = 5};
    level->m_bounds = math::AABB(math::Vector3T<float>(0.0f, 0.0f, 0.0f), math::Vector3T<float>(128.0f, 10.0f, 128.0f));
    result.m_levels[1] = level;
    t.TakeJobResult(result, m_config.get());
    ASSERT_NE(t.GetTerrainPatch(1), nullptr);
    RoofChunkView lit;
    lit.m_kind = RoofChunkView::Kind::LIT_OR_REFLECTION;
    lit.m_renderLevel = 0;
    graphics::RenderChunkIDList out;
    // Level 1 is above render level 0, so chunk 2 is dropped, and with no chunk 0 in the patch
    // nothing remains. The false return is what sets this apart from an empty list that draws
    // everything.
    EXPECT_FALSE(t.CalculateRemoveRoofChunks(out, 1, lit));
    EXPECT_TRUE(out.empty());
    // Drawn at its own level, the list is the chunk followed by 0.
    lit.m_renderLevel = 1;
    EXPECT_TRUE(t.CalculateRemoveRoofChunks(out, 1, lit));
    // Compared unsorted on purpose, since the order matters here: 0 comes last, although this
    // patch has no chunk 0.
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace tvk::game
