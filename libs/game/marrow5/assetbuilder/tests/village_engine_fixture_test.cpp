// The run fixture's village as the newer engine reads it, served by the test
// world's newer store: the terrain job on the real builder builds each of
// the four squares from their terrain data, its heights those of the classic
// ground (read by the classic map builder) four times over and the other way
// up, the ring shared with the neighbours; the nine location types load
// with their models, and the single-location job builds each shape of each.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/engine_map_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildlocation/build_single_location.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {
namespace {

using CB = quellmark::ClientBuild;

// The classic ground's generated heights, as its map builder makes them.
int32_t ClassicGeneratedHeight(int32_t worldX, int32_t worldZ) {
    // Takes world tile coordinates rather than square-local ones, so the noise runs on without a
    // break from one square to the next.
    return CB::PerlinNoise(worldX + 932731, worldZ + 556238);
}

// Tiles along one edge of a map square. The built grids have SIDE + 2 = 66 entries a side, a ring
// of one around the square, so local tile (x, z) sits at [x + 1][z + 1] there, while the classic
// heights use [x][z].
constexpr int SIDE = 64;
struct Square {
    int x, z;
};
// A two by two block: south-west, south-east, north-west, north-east. 49_49 therefore has both an
// east and a north neighbour to compare edges with.
constexpr Square kSquares[] = {{49, 49}, {50, 49}, {49, 50}, {50, 50}};
constexpr int kLocTypes = 9;

class VillageEngineFixtureTest : public tvk::test::EngineBuilderFixture {
protected:
    void SetUp() override {
        tvk::test::EngineBuilderFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be looked at
        // again here before the fixture members are used.
        if (IsSkipped()) return;
        cachegen::AddWorldmapFixtureFileKinds();
        cachegen::SetGeneratedGroundHeight(ClassicGeneratedHeight);
        std::string error;
        const bool read = cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, m_source, error);
        // The hook is global to the encoder and needed only during the read. It is cleared before
        // the assertion, since a failed ASSERT leaves SetUp at once and would leave the hook set
        // for later tests.
        cachegen::SetGeneratedGroundHeight(nullptr);
        ASSERT_TRUE(read) << error;
        // The base store with the description's floors, locations, models
        // and maps in place of their placeholders.
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_MAPS,
                                             CaskArchive::CASK_CONFIG_LOC, CaskArchive::CASK_MODELSMW7}) {
            const cachegen::SourceArchive* source = Archive(int32_t(a->GetArchiveID()));
            ASSERT_NE(source, nullptr) << a->GetArchiveID();
            cachegen::CaskFixtureArchive& served = archives[uint8_t(a->GetArchiveID())];
            // Only these four archives lose their base groups; the others are served as the base
            // store has them.
            served.groups.clear();
            for (const cachegen::SourceGroup& g : source->groups) {
                cachegen::CaskFixtureGroup group{.id = uint32_t(g.id), .fileIds = {}, .files = {}};
                for (const cachegen::SourceFile& f : g.files) {
                    // fileIds and files run in parallel: entry i of one names entry i of the
                    // other, so both grow together.
                    group.fileIds.push_back(uint32_t(f.id));
                    group.files.push_back(f.data);
                }
                served.groups.push_back(group);
            }
        }
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        // Every list is off except the two floor lists and the location list, which load their
        // records on demand.
        strategies.fill(configtype::NOT_LOADED);
        for (const CaskConfigGroup* g : {CaskConfigGroup::FLUTYPE, CaskConfigGroup::FLOTYPE, CaskConfigGroup::LOCTYPE})
            strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies));
        // Materials have to be ready before a test submits its first job, so the wait is part of
        // the set-up.
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    }

    // The pointer leads into m_source and lives as long as the fixture; null means that no archive
    // has the id.
    const cachegen::SourceArchive* Archive(int32_t id) const {
        for (const cachegen::SourceArchive& a : m_source.archives)
            if (a.id == id) return &a;
        return nullptr;
    }
    const cachegen::Bytes* File(int32_t archive, const std::string& groupName) const {
        for (const cachegen::SourceGroup& g : Archive(archive)->groups)
            if (g.name == groupName) return &g.files.at(0).data;
        return nullptr;
    }

    // The classic map builder's level-0 heights of a square, [x][z].
    std::vector<std::vector<int>> ClassicHeights(const Square& s) {
        const cachegen::Bytes* ground = File(5, "m" + std::to_string(s.x) + "_" + std::to_string(s.z));
        // A function that returns a value cannot use ASSERT, so a missing ground file is recorded
        // here and an all-zero grid is returned below.
        EXPECT_NE(ground, nullptr);
        std::vector<std::vector<int>> heights(SIDE, std::vector<int>(SIDE, 0));
        if (ground == nullptr) return heights;
        CB::Init();
        quellmark::GamePacket packet(*ground);
        // The last two coordinates are the square's origin in world tiles, for square 49 that is
        // 49 * 64 = 3136. The heights themselves land at local 0, 0.
        EXPECT_TRUE(CB::LoadGround(packet, 0, 0, s.x * SIDE, s.z * SIDE, nullptr));
        for (int x = 0; x < SIDE; ++x)
            for (int z = 0; z < SIDE; ++z)
                heights[size_t(x)][size_t(z)] = CB::Read3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 0, x, z);
        // The classic builder keeps its heights in static storage, so they are copied out before
        // this second Init, and each call starts and ends with one.
        CB::Init();
        return heights;
    }

    // Submits the job and serves until it finishes. The job comes back even when the wait or the
    // build failed, so callers check IsSuccessful before they read the result.
    shared_ptr<BuildTerrainMain> Terrain(const Square& s) {
        TerrainInputData input;
        input.m_mapSquareX = s.x;
        input.m_mapSquareZ = s.z;
        auto job = bucket_make_shared<BuildTerrainMain>(m_core.get(), 100, input);
        m_builder->SubmitJob(job);
        EXPECT_TRUE(Serve([&] { return job->IsFinished(); }));
        return job;
    }

    cachegen::FixtureSource m_source;
};

TEST_F(VillageEngineFixtureTest, EverySquaresTerrainBuildsWithTheClassicGroundsHeights) {
    // Holds the height grids beyond their jobs, because the edges can be compared only once all
    // four squares are built.
    std::map<std::pair<int, int>, shared_ptr<TerrainCornerArray<int32_t>>> built;
    for (const Square& s : kSquares) {
        SCOPED_TRACE(std::to_string(s.x) + "_" + std::to_string(s.z));
        auto job = Terrain(s);
        ASSERT_TRUE(job->IsFinished());
        ASSERT_TRUE(job->IsSuccessful());
        const auto& result = *static_pointer_cast<BuildTerrainResultData>(job->GetFinalResult());
        ASSERT_NE(result.m_levels[0], nullptr);
        for (int level = 1; level < 4; ++level) EXPECT_EQ(result.m_levels[size_t(level)], nullptr) << level;
        const TerrainCornerArray<int32_t>& heights = *result.m_levels[0]->m_heights;
        ASSERT_EQ(heights.size(), size_t(SIDE + 2));
        const std::vector<std::vector<int>> classic = ClassicHeights(s);
        int mismatches = 0;
        for (int x = 0; x < SIDE; ++x)
            for (int z = 0; z < SIDE; ++z)
                if (heights[size_t(x + 1)][size_t(z + 1)] != -4 * classic[size_t(x)][size_t(z)] && ++mismatches <= 3)
                    ADD_FAILURE() << "tile " << x << ", " << z << ": " << heights[size_t(x + 1)][size_t(z + 1)]
                                  << " against classic " << classic[size_t(x)][size_t(z)];
        EXPECT_EQ(mismatches, 0);
        built[{s.x, s.z}] = result.m_levels[0]->m_heights;
    }
    // The ring is the neighbour's edge: the east column of 49_49 is the
    // west column of 50_49, the north row of 49_49 the south row of 49_50.
    const auto& sw = *built[{49, 49}];
    const auto& se = *built[{50, 49}];
    const auto& nw = *built[{49, 50}];
    for (int i = 1; i <= SIDE; ++i) {
        // Index 65 is the ring and index 1 the first tile inside: 49_49's entry beyond its last
        // column must equal 50_49's column 0. The ring's corners are left out.
        EXPECT_EQ(sw[SIDE + 1][size_t(i)], se[1][size_t(i)]) << i;
        EXPECT_EQ(sw[size_t(i)][SIDE + 1], nw[size_t(i)][1]) << i;
    }
    // The generated patch of 50_50 is not flat: the noise reached it.
    const auto& ne = *built[{50, 50}];
    EXPECT_NE(ne[31][31], ne[31][37]);
}

TEST_F(VillageEngineFixtureTest, TheBlockedPondKeepsItsSettingsAsTileLinks) {
    // 49_50's pond: tiles (52..57, 6..10) with settings 1.
    auto job = Terrain({49, 50});
    ASSERT_TRUE(job->IsSuccessful());
    const auto& result = *static_pointer_cast<BuildTerrainResultData>(job->GetFinalResult());
    const TerrainCornerArray<uint8_t>& links = *result.m_levels[0]->m_tileLinks;
    // Two opposite corners of the pond, then a tile well outside it, each moved by one for the
    // ring.
    EXPECT_EQ(links[52 + 1][6 + 1], 1);
    EXPECT_EQ(links[57 + 1][10 + 1], 1);
    EXPECT_EQ(links[40 + 1][40 + 1], 0);
}

TEST_F(VillageEngineFixtureTest, TheNineLocationTypesLoadWithTheirModelsAndEachShapeBuildsAlone) {
    auto& list = *static_cast<LocTypeList*>(m_config->GetList(CaskConfigGroup::LOCTYPE));
    const char* names[kLocTypes] = {"Wall", "Tree", "Flowers", "Fence", "Stone wall", "Oak", "Rocks", "Barrel", "Crate"};
    for (int id = 0; id < kLocTypes; ++id) {
        SCOPED_TRACE(names[id]);
        shared_ptr<LocType> type;
        // List gives null until the record has arrived, so each turn asks again and keeps the
        // answer in type.
        ASSERT_TRUE(Serve([&] { return (type = list.List(id)) != nullptr; }));
        EXPECT_EQ(type->GetName(), names[id]);
        ASSERT_FALSE(type->GetShapes().empty());
        for (LocShape shape : type->GetShapes()) {
            // Declared outside the polling lambda so that repeated GetModels calls work on the
            // same request.
            ModelBuildRequest request;
            const DataStatus* status = nullptr;
            ASSERT_TRUE(Serve([&] {
                status = type->GetModels(m_core.get(), *m_builder, request, shape, Rotation90::NONE, false, nullptr, 10);
                // Any answer but NOTLOADED ends the wait, a failure included; the next assertion
                // tells READY from the rest.
                return status != &DataStatus::NOTLOADED;
            }));
            ASSERT_EQ(status, &DataStatus::READY) << int(shape);
            ASSERT_NE(request.GetObj(), nullptr) << int(shape);
            EXPECT_FALSE(request.GetObj()->GetBatchList().empty());
            auto job = bucket_make_shared<BuildSingleLocationMain>(SINGLE_LOCATION_PRIORITY, type, type,
                                                                   request.GetObj(), Rotation90::QUARTER, 0,
                                                                   Array<Array<int>>(), Array<Array<int>>());
            m_builder->SubmitJob(job);
            ASSERT_TRUE(Serve([&] { return job->IsFinished(); }));
            ASSERT_TRUE(job->IsSuccessful()) << int(shape);
            const auto& result = *static_pointer_cast<BuildSingleLocationResultData>(job->GetFinalResult());
            ASSERT_NE(result.m_model, nullptr);
            // The job must deliver a model of its own, not hand back the source model it was
            // given.
            EXPECT_NE(result.m_model, request.GetObj());
            result.m_model->WaitForUpload();
        }
    }
}

}  // namespace
}  // namespace tvk::game
