/*
 * Fetches environment records from the maps archive and answers which one applies at a fine
 * position. Load is called repeatedly until it reports READY; after that GetEnvironmentSettings
 * only reads. A plain square ends with one record in m_settings, a composite one with a grid of
 * pointers in m_zoneSettings, and IsLoaded accepts either. Records are shared: zones copied from
 * the same source point to one object.
 */
#include "game/marrow5/scene/loaders/environment_loader.h"

#include <vector>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/scene_log.h"

namespace tvk::game {

namespace {
constexpr uint32_t FINE_A_TILE = 128;
constexpr uint32_t TILES_A_SQUARE = 64;
constexpr uint32_t ZONE_TILES = 8;
}  // namespace

const EnvironmentLoader::SettingsPtr& EnvironmentLoader::DEFAULT_ENVIRONMENT_SETTINGS() {
    // Built on first use. All users hold this same object, so a change made through one pointer
    // shows everywhere.
    static const SettingsPtr settings = make_shared<MapEnvironmentSettings>();
    return settings;
}

EnvironmentLoader::SettingsPtr EnvironmentLoader::LoadMapSquare(CaskResourceProvider& provider, uint32_t mapSquareX,
                                                                uint32_t mapSquareZ) {
    const uint32_t group = MapSquareGroup(int32_t(mapSquareX), int32_t(mapSquareZ));
    shared_ptr<Packet> data;
    const DataStatus* status =
        provider.GetFile(data, *CaskArchive::CASK_MAPS, group, ENVIRONMENT_FILE, &Priority::HIGH, true, false, false);
    // Null is kept for "ask again later"; every other failure gives the default, so a square
    // without a file cannot hold up loading for good.
    if (status == &DataStatus::NOTLOADED) return SettingsPtr();
    if (status != &DataStatus::READY || !data) return DEFAULT_ENVIRONMENT_SETTINGS();
    Packet packet(data->GetDataPtr(), data->GetSize());
    SettingsPtr settings = MapEnvironmentSettings::Pool::MakeShared(packet);
    // The record is parsed in full before the check, and a failed one is dropped whole, not used
    // in part.
    if (!packet.Ok()) {
        SCENE_WARN("Map square %u environment file is cut (%s): read as missing", group, packet.ErrorText());
        return DEFAULT_ENVIRONMENT_SETTINGS();
    }
    return settings;
}

const DataStatus* EnvironmentLoader::Load(CaskResourceProvider& provider) {
    if (!m_compositeData) {
        m_settings = LoadMapSquare(provider, m_mapSquareX, m_mapSquareZ);
        return m_settings ? &DataStatus::READY : &DataStatus::NOTLOADED;
    }
    std::vector<SettingsPtr> sources(m_compositeData->m_sources.size());
    bool complete = true;
    // No early exit when one is not in yet: each pass asks for every source, so their files can
    // arrive side by side.
    for (size_t i = 0; i < sources.size(); ++i) {
        const auto& [x, z] = m_compositeData->m_sources[i];
        sources[i] = LoadMapSquare(provider, x, z);
        complete = complete && sources[i];
    }
    if (!complete) return &DataStatus::NOTLOADED;
    auto grid = make_shared<ZoneSettings>();
    for (int level = 0; level < LEVELS; ++level) {
        for (int column = 0; column < ZONES_A_SIDE; ++column) {
            for (int row = 0; row < ZONES_A_SIDE; ++row) {
                // The composite's zone indices are shifted by one: this square's zones 0 to 7 are
                // its 1 to 8.
                const ClientCompositeZone& zone = m_compositeData->GetZone(level, column + 1, row + 1);
                const size_t source = size_t(zone.sourceMapSquare);
                // A zone naming a source the list lacks is treated as empty.
                const bool valid = zone.IsValid() && zone.sourceMapSquare >= 0 && source < sources.size();
                (*grid)[size_t(level)][size_t(column)][size_t(row)] =
                    valid ? sources[source] : DEFAULT_ENVIRONMENT_SETTINGS();
            }
        }
    }
    // Stored only once filled, so IsLoaded cannot turn true on a partial grid.
    m_zoneSettings = grid;
    return &DataStatus::READY;
}

const DataStatus* EnvironmentLoader::GetEnvironmentSettings(SettingsPtr& out, uint32_t fineX, uint32_t fineZ,
                                                            uint32_t level) const {
    out.reset();
    // Also guards the dereference of m_zoneSettings below.
    if (!IsLoaded()) return &DataStatus::NOTLOADED;
    const uint32_t baseX = m_mapSquareX * FINE_A_SQUARE;
    const uint32_t baseZ = m_mapSquareZ * FINE_A_SQUARE;
    // Square 50 takes fine positions 409600 to 417791.
    if (fineX < baseX || fineX >= baseX + FINE_A_SQUARE || fineZ < baseZ || fineZ >= baseZ + FINE_A_SQUARE) {
        return &DataStatus::MISSING;
    }
    // A plain square has one record for all levels, so the level is not checked.
    if (!m_compositeData) {
        out = m_settings;
        return &DataStatus::READY;
    }
    if (level >= uint32_t(LEVELS)) return &DataStatus::MISSING;
    // From fine units to tile, to tile in the square, to zone: 412600 is tile 3223, local tile 23,
    // column 2.
    const uint32_t column = (fineX / FINE_A_TILE) % TILES_A_SQUARE / ZONE_TILES;
    const uint32_t row = (fineZ / FINE_A_TILE) % TILES_A_SQUARE / ZONE_TILES;
    out = (*m_zoneSettings)[level][column][row];
    return &DataStatus::READY;
}

}  // namespace tvk::game
