// The run fixture's village: its four squares carry light and water files
// the loaders read, with a light at the house door and the streams.
#include <gtest/gtest.h>

#include <map>

#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/assetbuilder/loaders/water_loader.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"

namespace tvk::game {
namespace {

// The fixture's description is read into memory, the groups of archive 5 are indexed by id, and
// each square's two files go through the loaders' own parsers. A change to the fixture or to
// either file format therefore fails here.
TEST(VillageFixture, TheFourSquaresHaveLightsAndWaterWithALightAtTheHouseDoor) {
    cachegen::FixtureSource source;
    std::string error;
    cachegen::AddWorldmapFixtureFileKinds();
    ASSERT_TRUE(cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) << error;
    // These pointers lead into source, which must stay alive and unchanged while the map is used.
    std::map<int32_t, const cachegen::SourceGroup*> maps;
    for (const cachegen::SourceArchive& a : source.archives) {
        if (a.id != 5) continue;
        for (const cachegen::SourceGroup& g : a.groups) maps[g.id] = &g;
    }
    struct Case {
        int x, z;
        size_t lights, patches;
    };
    // The columns are x, z, lights and patches: one light and three water patches over the four
    // squares.
    const Case cases[] = {{49, 49, 0, 0}, {50, 49, 1, 2}, {49, 50, 0, 0}, {50, 50, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "_" + std::to_string(c.z));
        const auto group = maps.find(int32_t(MapSquareGroup(c.x, c.z)));
        ASSERT_NE(group, maps.end());
        std::map<int32_t, const cachegen::Bytes*> files;
        for (const cachegen::SourceFile& f : group->second->files) files[f.id] = &f.data;
        // Both files must exist even where a count is zero, so a bare square still has to parse to
        // an empty list. The check also keeps the lookups below from inserting a null pointer for
        // an absent file.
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
        // Of the cases only square 50_49 expects a light, so the door is checked once.
        if (c.lights == 1) {
            // Before the front wall's gap at tiles 8-9 of row 57: a torch
            // 200 above the ground, its flicker a slow sine.
            const StaticPointLight& door = *lights[0];
            EXPECT_EQ(door.GetPosition(), math::Vector3T<float>(1152, 200, 7456));
            EXPECT_EQ(door.GetLevel(), 0);
            EXPECT_EQ(door.GetWaveType(), 1);
            EXPECT_TRUE(door.GetShadowsEnabled());
        }
    }
}

}  // namespace
}  // namespace tvk::game
