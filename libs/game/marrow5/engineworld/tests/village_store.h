#pragma once
// Test helper: the run fixture's village in the newer store, as the engine
// world's tests serve it: its config, maps, location and model archives,
// with the village's own location lists, or (VillageArchives) the square
// (50, 50) with only a wall, a barrel and a crate of the village's
// location types (its three neighbours with empty location lists), water
// type 5 as the map's default water, and the list strategies the squares'
// building reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cachegen/engine_map_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/assetbuilder/entities/terrain.h"
#include "game/marrow5/scene/loaders/location_loader.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace tvk::test {

constexpr int VILLAGE_SQUARE_X = 50;
constexpr int VILLAGE_SQUARE_Z = 50;
constexpr int VILLAGE_DEFAULT_WATER_TYPE = 5;

inline cachegen::EngineMapLoc VillageLoc(int id, int x, int z, int shape = 10) {
    cachegen::EngineMapLoc loc;
    loc.loc = cachegen::MapLoc{.id = id, .level = 0, .x = x, .z = z, .shape = shape, .rotation = 0};
    return loc;
}

// The description's config, maps, location config and models, served in
// place of the base archives' own; a failure is reported to the test
// (check with ASSERT_NO_FATAL_FAILURE).
inline void VillageDescriptionArchives(EngineArchives& archives) {
    cachegen::AddWorldmapFixtureFileKinds();
    cachegen::SetGeneratedGroundHeight([](int32_t x, int32_t z) {
        return quellmark::ClientBuild::PerlinNoise(x + 932731, z + 556238);
    });
    cachegen::FixtureSource source;
    std::string error;
    const bool read = cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error);
    cachegen::SetGeneratedGroundHeight(nullptr);
    ASSERT_TRUE(read) << error;
    for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_MAPS,
                                         CaskArchive::CASK_CONFIG_LOC, CaskArchive::CASK_MODELSMW7}) {
        const auto found = std::find_if(source.archives.begin(), source.archives.end(),
                                        [&](const cachegen::SourceArchive& s) { return s.id == int32_t(a->GetArchiveID()); });
        ASSERT_NE(found, source.archives.end()) << a->GetArchiveID();
        cachegen::CaskFixtureArchive& served = archives[uint8_t(a->GetArchiveID())];
        served.groups.clear();
        for (const cachegen::SourceGroup& g : found->groups) {
            cachegen::CaskFixtureGroup group{.id = uint32_t(g.id), .fileIds = {}, .files = {}};
            for (const cachegen::SourceFile& f : g.files) {
                group.fileIds.push_back(uint32_t(f.id));
                group.files.push_back(f.data);
            }
            served.groups.push_back(group);
        }
    }
}

// Water type 5 as the map's default water.
inline void VillageDefaultWater(EngineArchives& archives) {
    cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
    config.groups.push_back({.id = game::CaskConfigGroup::WATERTYPE->GetGroupID(),
                             .fileIds = {uint32_t(VILLAGE_DEFAULT_WATER_TYPE)},
                             .files = {{0}}});
    std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
        if (g.id == uint32_t(game::DefaultsGroup::MAP)) g.files = {{10, 0, uint8_t(VILLAGE_DEFAULT_WATER_TYPE), 0}};
    }
}

// The archives, on top of the base archives: the description's, the
// square's locations and the default water; a failure is reported to the
// test (check with ASSERT_NO_FATAL_FAILURE).
inline void VillageArchives(EngineArchives& archives) {
    ASSERT_NO_FATAL_FAILURE(VillageDescriptionArchives(archives));
    // In place of the description's village, the square gets a wall, a
    // barrel and a crate of the village's types, few and apart, so that a
    // test can tell them.
    for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
        // Its three neighbours in the village (what a world around
        // their shared corner builds) get an empty list.
        for (int x = VILLAGE_SQUARE_X; x <= VILLAGE_SQUARE_X + 1; ++x) {
            for (int z = VILLAGE_SQUARE_Z; z <= VILLAGE_SQUARE_Z + 1; ++z) {
                if (g.id != game::Terrain::GetTerrainDataGroup(x, z)) continue;
                const std::vector<uint8_t> list =
                    x == VILLAGE_SQUARE_X && z == VILLAGE_SQUARE_Z
                        ? cachegen::EncodeEngineMapLocs(
                              {VillageLoc(0, 2, 2, 0), VillageLoc(7, 20, 5), VillageLoc(8, 40, 40)})
                        : cachegen::EncodeEngineMapLocs({});
                const auto first = std::find(g.fileIds.begin(), g.fileIds.end(), game::LocationLoader::FIRST_FILE);
                if (first != g.fileIds.end()) {
                    g.files[size_t(first - g.fileIds.begin())] = list;
                } else {
                    g.fileIds.insert(g.fileIds.begin(), game::LocationLoader::FIRST_FILE);
                    g.files.insert(g.files.begin(), list);
                }
            }
        }
    }
    VillageDefaultWater(archives);
}

inline game::configtype::ConfigTypeListContainerStrategyArray VillageStrategies() {
    game::configtype::ConfigTypeListContainerStrategyArray strategies{};
    strategies.fill(game::configtype::NOT_LOADED);
    for (const game::CaskConfigGroup* g : {game::CaskConfigGroup::FLUTYPE, game::CaskConfigGroup::FLOTYPE, game::CaskConfigGroup::LOCTYPE,
                                     game::CaskConfigGroup::WATERTYPE})
        strategies[g->GetGroupID()] = game::configtype::NO_PRELOAD;
    return strategies;
}

}  // namespace tvk::test
