// The run fixture's village: its four squares carry environment, light and
// water files the loaders read, with a light at the house door, the streams
// and a slightly warmer sun over the house.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/engineworld/water/water_loader.h"
#include "game/marrow5/scene/loaders/environment_loader.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

// Parses each square's light and water bytes straight from the run description with the loaders'
// static parsers; no store, world or task runner takes part, so a failure here points to the data
// or the parsing and not to serving.
TEST(VillageFixture, TheFourSquaresHaveLightsAndWaterWithALightAtTheHouseDoor) {
    cachegen::FixtureSource source;
    std::string error;
    cachegen::AddWorldmapFixtureFileKinds();
    ASSERT_TRUE(cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) << error;
    // Holds pointers into `source`, which must therefore outlive the map and stay unchanged while
    // it is used.
    std::map<int32_t, const cachegen::SourceGroup*> maps;
    for (const cachegen::SourceArchive& a : source.archives) {
        // CaskArchive is not initialised in this test, so the archive is picked by a literal id;
        // its groups are the ones keyed by MapSquareGroup.
        if (a.id != 5) continue;
        for (const cachegen::SourceGroup& g : a.groups) maps[g.id] = &g;
    }
    struct Case {
        int x, z;
        size_t lights, patches;
    };
    // Zero is an expected count, not a missing file: (49, 49) must still have both files, and both
    // must parse to empty lists.
    const Case cases[] = {{49, 49, 0, 0}, {50, 49, 1, 2}, {49, 50, 0, 0}, {50, 50, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "_" + std::to_string(c.z));
        const auto group = maps.find(int32_t(MapSquareGroup(c.x, c.z)));
        ASSERT_NE(group, maps.end());
        std::map<int32_t, const cachegen::Bytes*> files;
        for (const cachegen::SourceFile& f : group->second->files) files[f.id] = &f.data;
        // Checked before the lookups below, because operator[] on an absent id would insert a null
        // pointer that is then dereferenced.
        ASSERT_TRUE(files.count(MAP_FILE_POINT_LIGHTS) && files.count(MAP_FILE_WATER));
        const cachegen::Bytes& lightBytes = *files[MAP_FILE_POINT_LIGHTS];
        StaticPointLightLoader::LightList lights;
        Packet lightPacket(lightBytes.data(), lightBytes.size());
        ASSERT_TRUE(StaticPointLightLoader::ParsePointLightList(lights, lightPacket, uint32_t(c.x), uint32_t(c.z)));
        EXPECT_EQ(lights.size(), c.lights);
        const cachegen::Bytes& waterBytes = *files[MAP_FILE_WATER];
        WaterLoader::Patches patches;
        std::vector<uint16_t> ids;
        Packet waterPacket(waterBytes.data(), waterBytes.size());
        ASSERT_TRUE(WaterLoader::ParseWaterPatches(patches, ids, waterPacket, {0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(patches.size(), c.patches);
        if (c.lights == 1) {
            // Before the front wall's gap at tiles 8-9 of row 57: a torch
            // 200 above the ground, its flicker a slow sine.
            const StaticPointLight& door = *lights[0];
            // The position is relative to the square's own corner. At 128 units a tile, x 1152 is
            // the edge between tiles 8 and 9, the middle of the gap, and z 7456 is 32 units beyond
            // row 57, which ends at 58 * 128 = 7424.
            EXPECT_EQ(door.GetPosition(), math::Vector3T<float>(1152, 200, 7456));
            EXPECT_EQ(door.GetLevel(), 0);
            EXPECT_EQ(door.GetWaveType(), 1);
            EXPECT_TRUE(door.GetShadowsEnabled());
        }
    }
}

// The village's groups as the run description builds them, served by the
// test world's newer store and read by the real environment loader.
class VillageEnvironmentTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, which has to
    // cope with a world and provider that were never made.
    void SetUp() override {
        CaskArchive::Initialise(nullptr);
        cachegen::FixtureSource source;
        std::string error;
        cachegen::AddWorldmapFixtureFileKinds();
        ASSERT_TRUE(cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) << error;
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        // Group 0 of the base store, then the village's four.
        std::vector<cachegen::CaskFixtureGroup>& groups = archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups;
        for (const cachegen::SourceArchive& a : source.archives) {
            if (a.id != int32_t(CaskArchive::CASK_MAPS->GetArchiveID())) continue;
            for (const cachegen::SourceGroup& g : a.groups) {
                // Compares packed ids, not x and z separately, so an id between the two corners
                // may belong to another square; the group count asserted below would show such an
                // extra.
                if (g.id < int32_t(MapSquareGroup(49, 49)) || g.id > int32_t(MapSquareGroup(50, 50))) continue;
                cachegen::CaskFixtureGroup group{.id = uint32_t(g.id), .fileIds = {}, .files = {}};
                for (const cachegen::SourceFile& f : g.files) {
                    // The two lists are parallel: the id and the data of a file must be pushed
                    // together to keep the same index.
                    group.fileIds.push_back(uint32_t(f.id));
                    group.files.push_back(f.data);
                }
                groups.push_back(group);
            }
        }
        ASSERT_EQ(groups.size(), 5u);
        m_world = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        m_net = tvk::test::ServeEngineStore(*m_world, archives, m_settings);
    }
    // Undoes SetUp in reverse: the provider goes before the world that serves it, the worker
    // factory is cleared while that world still exists, and the archive table goes last.
    void TearDown() override {
        m_net.reset();
        CaskWorkerThread::SetFactory({});
        m_world.reset();
        CaskArchive::Destroy();
    }

    std::unique_ptr<testworld::World> m_world;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_net;
};

TEST_F(VillageEnvironmentTest, EverySquareHasItsOwnRecordWithAWarmerSunOverTheHouse) {
    struct Case {
        uint32_t x, z;
        uint32_t sunRGBA;
    };
    // Only (50, 49), the square with the door light, differs: its green drops from F4 to E8 and
    // its blue from E0 to C8 while red stays FF, which makes the sun warmer.
    const Case cases[] = {{49, 49, 0xFFF4E0FF}, {50, 49, 0xFFE8C8FF}, {49, 50, 0xFFF4E0FF}, {50, 50, 0xFFF4E0FF}};
    const MapEnvironmentSettings& defaults = *EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "_" + std::to_string(c.z));
        EnvironmentLoader loader(c.x, c.z, nullptr);
        // Load reports a status instead of blocking, so each turn services the tasks and the store
        // before asking again. Statuses are compared by address.
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            getTaskRunner().Service();
            m_net->Service();
            return loader.Load(*m_net) == &DataStatus::READY;
        }));
        EnvironmentLoader::SettingsPtr s;
        constexpr uint32_t FINE = EnvironmentLoader::FINE_A_SQUARE;
        // The lookup takes world coordinates. A square is 64 tiles of 128 units, 8192 in all, so
        // adding 4096 samples its centre, well away from the neighbours' records.
        ASSERT_EQ(loader.GetEnvironmentSettings(s, c.x * FINE + 4096, c.z * FINE + 4096, 0), &DataStatus::READY);
        ASSERT_NE(s, nullptr);
        // Without this, a fallback to the shared default record would still pass the comparisons
        // with `defaults` below.
        ASSERT_NE(s, EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS());
        const EnvLightingSettings& lighting = s->GetLightingSettings();
        EXPECT_EQ(lighting.sunRGBA, c.sunRGBA);
        // A high sun from the north-west, its y turned on reading.
        EXPECT_EQ(lighting.sunPosition, math::Vector3T<float>(-40, 70, -50));
        // Parts expected to equal the defaults are compared with the defaults object rather than
        // literals, so they follow a change of the defaults; the sun and fog values are the
        // record's own.
        EXPECT_EQ(lighting.ambientLight, defaults.GetLightingSettings().ambientLight);
        const EnvFogSettings& fog = s->GetFogSettings();
        EXPECT_TRUE(fog.enabled);
        EXPECT_EQ(fog.fogRGBA, 0x96B4DCFFu);
        EXPECT_EQ(fog.fogDepth, 1200);
        EXPECT_EQ(fog.constantAngleFalloff, defaults.GetFogSettings().constantAngleFalloff);
        EXPECT_EQ(s->GetSkySettings().skyBoxID, -1);
        EXPECT_TRUE(s->GetScatteringSettings() == defaults.GetScatteringSettings());
        EXPECT_TRUE(s->GetToneMapSettings() == defaults.GetToneMapSettings());
    }
}

}  // namespace
}  // namespace tvk::game
