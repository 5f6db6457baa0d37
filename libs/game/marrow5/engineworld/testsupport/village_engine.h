#pragma once
// The run fixture's village in the test world's newer store, without a test
// framework, for the engine world's tests and benchmarks alike: its config,
// maps, location and model archives from the fixture description, with the
// village's own location lists or lists for its four squares (by default a
// wall, a barrel and a crate of the village's types in (50, 50) and none in
// its neighbours), water
// type 5 as the map's default water, the list strategies the squares'
// building reads, and a world over those squares on an engine core and the
// store's services.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cachegen/engine_map_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "game/marrow5/assetbuilder/tests/engine_store_stack.h"
#include "game/marrow5/config/tests/engine_store_serving.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/loaders/location_loader.h"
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

// The locations of one of the village's squares (49 or 50 each way).
using VillageLocs = std::function<std::vector<cachegen::EngineMapLoc>(int squareX, int squareZ)>;

inline std::vector<cachegen::EngineMapLoc> DefaultVillageLocs(int squareX, int squareZ) {
    if (squareX != VILLAGE_SQUARE_X || squareZ != VILLAGE_SQUARE_Z) return {};
    return {VillageLoc(0, 2, 2, 0), VillageLoc(7, 20, 5), VillageLoc(8, 40, 40)};
}

// The description's config, maps, location config and models, served in
// place of the base archives' own; false with `error` set when the
// description cannot be read or lacks one of them. The village's squares
// come without their own location lists (fence, house, oaks: the ground,
// water, lights and environment alone) unless `ownLocations`.
inline bool AddVillageDescriptionArchives(EngineArchives& archives, std::string& error, bool ownLocations = false) {
    cachegen::AddWorldmapFixtureFileKinds();
    cachegen::SetGeneratedGroundHeight(
        [](int32_t x, int32_t z) { return quellmark::ClientBuild::PerlinNoise(x + 932731, z + 556238); });
    cachegen::FixtureSource source;
    const bool read = cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error);
    cachegen::SetGeneratedGroundHeight(nullptr);
    if (!read) return false;
    for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_MAPS, CaskArchive::CASK_CONFIG_LOC,
                                         CaskArchive::CASK_MODELSMW7}) {
        const auto found =
            std::find_if(source.archives.begin(), source.archives.end(),
                         [&](const cachegen::SourceArchive& s) { return s.id == int32_t(a->GetArchiveID()); });
        if (found == source.archives.end()) {
            error = "the description has no archive " + std::to_string(a->GetArchiveID());
            return false;
        }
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
    if (ownLocations) return true;
    for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
        for (int x = VILLAGE_SQUARE_X - 1; x <= VILLAGE_SQUARE_X; ++x) {
            for (int z = VILLAGE_SQUARE_Z - 1; z <= VILLAGE_SQUARE_Z; ++z) {
                if (g.id != game::Terrain::GetTerrainDataGroup(x, z)) continue;
                const auto list = std::find(g.fileIds.begin(), g.fileIds.end(), game::LocationLoader::FIRST_FILE);
                if (list == g.fileIds.end()) continue;
                g.files.erase(g.files.begin() + (list - g.fileIds.begin()));
                g.fileIds.erase(list);
            }
        }
    }
    return true;
}

// Water type 5 as the map's default water.
inline void AddVillageDefaultWater(EngineArchives& archives) {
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
// squares' locations and the default water; false with `error` set as
// AddVillageDescriptionArchives.
inline bool AddVillageArchives(EngineArchives& archives, std::string& error,
                               const VillageLocs& locs = DefaultVillageLocs) {
    if (!AddVillageDescriptionArchives(archives, error)) return false;
    // In place of the description's own lists, the village's four squares
    // (what a world around their shared corner builds) get theirs here.
    for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
        for (int x = VILLAGE_SQUARE_X - 1; x <= VILLAGE_SQUARE_X; ++x) {
            for (int z = VILLAGE_SQUARE_Z - 1; z <= VILLAGE_SQUARE_Z; ++z) {
                if (g.id != game::Terrain::GetTerrainDataGroup(x, z)) continue;
                g.fileIds.insert(g.fileIds.begin(), game::LocationLoader::FIRST_FILE);
                g.files.insert(g.files.begin(), cachegen::EncodeEngineMapLocs(locs(x, z)));
            }
        }
    }
    AddVillageDefaultWater(archives);
    return true;
}

// File `file` of group `group` in `archive`, the group made when missing;
// groups and files stay in id order. A file already there is kept as it
// is: false.
inline bool AddArchiveFile(cachegen::CaskFixtureArchive& archive, uint32_t group, uint32_t file,
                           const std::vector<uint8_t>& data) {
    auto g = std::find_if(archive.groups.begin(), archive.groups.end(),
                          [&](const cachegen::CaskFixtureGroup& a) { return a.id == group; });
    if (g == archive.groups.end()) {
        archive.groups.push_back({.id = group, .fileIds = {}, .files = {}});
        std::sort(archive.groups.begin(), archive.groups.end(),
                  [](const auto& a, const auto& b) { return a.id < b.id; });
        g = std::find_if(archive.groups.begin(), archive.groups.end(),
                         [&](const cachegen::CaskFixtureGroup& a) { return a.id == group; });
    }
    const auto at = std::lower_bound(g->fileIds.begin(), g->fileIds.end(), file);
    if (at != g->fileIds.end() && *at == file) return false;
    g->files.insert(g->files.begin() + (at - g->fileIds.begin()), data);
    g->fileIds.insert(at, file);
    return true;
}

// A location type `locType` without models whose scene icon `icon` shows
// sprite `sprite` (8 x 8 opaque white) on the minimap, tinted by `tint`
// (0xRRGGBB; 0 for none). Types, icons and the sprite given by several
// calls share their groups; the icons need the MSITYPE group loaded.
inline void AddVillageSceneIconType(EngineArchives& archives, int locType, int icon, int sprite, uint32_t tint = 0) {
    cachegen::LocRecord record;
    record.raw = {102, uint8_t(icon >> 8), uint8_t(icon)};
    AddArchiveFile(archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())], 0, uint32_t(locType),
                   cachegen::EncodeEngineLoc(record));
    std::vector<uint8_t> msi = {1, uint8_t(sprite >> 8), uint8_t(sprite)};
    if (tint != 0) msi.insert(msi.end(), {2, uint8_t(tint >> 16), uint8_t(tint >> 8), uint8_t(tint)});
    msi.push_back(0);
    AddArchiveFile(archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())],
                   game::CaskConfigGroup::MSITYPE->GetGroupID(), uint32_t(icon), msi);
    AddArchiveFile(
        archives[uint8_t(CaskArchive::CASK_SPRITES->GetArchiveID())], uint32_t(sprite), 0,
        cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(std::vector<uint32_t>(64, 0xffffffffu), 8, 8)));
}

inline game::configtype::ConfigTypeListContainerStrategyArray VillageStrategies() {
    game::configtype::ConfigTypeListContainerStrategyArray strategies{};
    strategies.fill(game::configtype::NOT_LOADED);
    for (const game::CaskConfigGroup* g : {game::CaskConfigGroup::FLUTYPE, game::CaskConfigGroup::FLOTYPE,
                                           game::CaskConfigGroup::LOCTYPE, game::CaskConfigGroup::WATERTYPE})
        strategies[g->GetGroupID()] = game::configtype::NO_PRELOAD;
    return strategies;
}

// The village is the squares (49, 49) to (50, 50); the world's bounds
// clamp the target area to them.
inline shared_ptr<game::World> MakeVillageWorld(graphics::MW7Core& core, EngineStoreStack& stack) {
    return tvk::make_shared<game::World>(nullptr, &core, stack.net.get(), stack.config.get(), nullptr,
                                         stack.builder.get(), shared_ptr<game::WorldAreaType>(),
                                         game::BUILD_MODE_WORLD_AREA, VILLAGE_SQUARE_X - 1, VILLAGE_SQUARE_Z - 1,
                                         VILLAGE_SQUARE_X, VILLAGE_SQUARE_Z, shared_ptr<game::World::RegionData>());
}
// Their shared corner, which a village world builds around.
inline math::Vector3T<float> VillageCorner() {
    return {float(VILLAGE_SQUARE_X) * game::MapSquare::FINE_SIDE, 0.0f,
            float(VILLAGE_SQUARE_Z) * game::MapSquare::FINE_SIDE};
}

}  // namespace tvk::test
