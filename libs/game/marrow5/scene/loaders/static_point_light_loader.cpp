/*
 * Reads the point lights of each source square, puts them in place on this square and raises those
 * that ask for it by the height of the ground below. Load runs this as two resumable stages.
 * LoadSources and the placing run until m_placed is set, after which StandOnTerrain works through
 * m_awaitingHeight until it is empty. The lists share their light records, so raising a light
 * through m_awaitingHeight also changes it in m_lights.
 */
#include "game/marrow5/scene/loaders/static_point_light_loader.h"

#include <algorithm>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/worldmap/region_rotate.h"

namespace tvk::game {
namespace {

constexpr int32_t LIGHT_ZONE_FINE = 1024;  // fine units of one 8 x 8-tile zone
constexpr int LIGHT_LEVELS = 4;
constexpr int LIGHT_ZONES_A_SQUARE = 8;

// Rounds to the nearest multiple of 128 fine units, the width of a tile: 63 gives 0, 64 to 191
// give 1. It serves the log messages only.
int TileOf(float fine) { return (int(fine) + 64) >> 7; }

}  // namespace

// A null compositeData means a plain square, whose single source is the square itself.
StaticPointLightLoader::StaticPointLightLoader(uint32_t mapSquareX, uint32_t mapSquareZ,
                                               shared_ptr<ClientCompositeData> compositeData)
    : m_mapSquareX(mapSquareX), m_mapSquareZ(mapSquareZ), m_compositeData(std::move(compositeData)) {}

bool StaticPointLightLoader::ParsePointLightList(LightList& list, Packet& packet, uint32_t mapSquareX,
                                                 uint32_t mapSquareZ) {
    // Read whole before anything is kept, so a cut file leaves no trace.
    LightList parsed;
    // The count is one byte, so a file holds at most 255 lights. That also bounds the comparison
    // of each light with all those kept before it.
    const uint32_t count = packet.g1();
    if (!packet.Ok()) return false;
    parsed.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        shared_ptr<StaticPointLight> light = StaticPointLight::Pool::MakeShared();
        light->Initialise(packet);
        // Tested before the light is judged, so a record cut short ends the parse and is not just
        // skipped as invalid.
        if (!packet.Ok()) return false;
        // Set before the comparison below, so both lights compared carry their source square.
        light->SetSourceMapSquare(int32_t(mapSquareX), int32_t(mapSquareZ));
        const math::Vector3T<float>& p = light->GetPosition();
        if (!light->IsValid()) {
            SCENE_WARN("Invalid pointlight data (index %d) found at tile %d,%u,%u,%d,%d (height %d) - skipping", int(i),
                       light->GetLevel(), mapSquareX, mapSquareZ, TileOf(p.x), TileOf(p.z), int(p.y));
            continue;
        }
        // Compares with the lights kept from this file only; what `list` held before the call is
        // not looked at.
        const bool repeated =
            std::any_of(parsed.begin(), parsed.end(), [&](const shared_ptr<StaticPointLight>& o) { return *o == *light; });
        if (repeated) {
            SCENE_WARN("Duplicate light found at tile %d,%u,%u,%d,%d (height %d) - skipping", light->GetLevel(),
                       mapSquareX, mapSquareZ, TileOf(p.x), TileOf(p.z), int(p.y));
            continue;
        }
        parsed.push_back(std::move(light));
    }
    list.insert(list.end(), parsed.begin(), parsed.end());
    return true;
}

const DataStatus* StaticPointLightLoader::LoadMapSquarePointLightList(LightList& list, CaskResourceProvider* provider,
                                                                      uint32_t mapSquareX, uint32_t mapSquareZ) {
    const uint32_t group = MapSquareGroup(int32_t(mapSquareX), int32_t(mapSquareZ));
    shared_ptr<Packet> data;
    const DataStatus* status =
        provider->GetFile(data, *CaskArchive::CASK_MAPS, group, MAP_FILE_POINT_LIGHTS, &Priority::HIGH, true, false, false);
    // The list is cleared only past this point, so a caller that has to wait keeps what it had.
    if (status == &DataStatus::NOTLOADED) return status;
    list.clear();
    if (status != &DataStatus::READY || !data) return &DataStatus::MISSING;
    Packet packet(data->GetDataPtr(), data->GetSize());
    if (!ParsePointLightList(list, packet, mapSquareX, mapSquareZ)) {
        SCENE_WARN("Map square %u light file is cut (%s): read as missing", group, packet.ErrorText());
        return &DataStatus::MISSING;
    }
    return &DataStatus::READY;
}

// Asks for every unfinished source in each call and does not stop at the first that is still
// loading.
bool StaticPointLightLoader::LoadSources(CaskResourceProvider* provider) {
    const size_t sources = m_compositeData ? m_compositeData->m_sources.size() : 1;
    if (m_sourceLights.empty()) {
        m_sourceLights.resize(sources);
        // A separate flag for each source is needed because an empty list is also the final result
        // of a missing file or one without lights.
        m_sourceDone.assign(sources, false);
    }
    bool finished = true;
    for (size_t i = 0; i < sources; ++i) {
        if (m_sourceDone[i]) continue;
        uint32_t x = m_mapSquareX, z = m_mapSquareZ;
        if (m_compositeData) std::tie(x, z) = m_compositeData->m_sources[i];
        m_sourceDone[i] = LoadMapSquarePointLightList(m_sourceLights[i], provider, x, z) != &DataStatus::NOTLOADED;
        finished = finished && m_sourceDone[i];
    }
    return finished;
}

// Walks the zones of the target square and copies in the lights that stand in each one's source
// zone. A light is copied once for every zone that takes its source zone, and not at all if none
// does.
void StaticPointLightLoader::PlaceCompositeLights() {
    m_lights.clear();
    for (int level = 0; level < LIGHT_LEVELS; ++level) {
        for (int c = 0; c < LIGHT_ZONES_A_SQUARE; ++c) {
            for (int r = 0; r < LIGHT_ZONES_A_SQUARE; ++r) {
                const ClientCompositeZone& zone = m_compositeData->GetZone(level, c + 1, r + 1);
                if (!zone.IsValid() || zone.sourceMapSquare < 0 ||
                    size_t(zone.sourceMapSquare) >= m_sourceLights.size()) {
                    continue;
                }
                // The low three bits give the zone's place within its source square: zoneX 13 is
                // column 5, covering fine x 5120 to 6143.
                const uint32_t x0 = uint32_t(zone.zoneX & 7) * LIGHT_ZONE_FINE;
                const uint32_t z0 = uint32_t(zone.zoneZ & 7) * LIGHT_ZONE_FINE;
                const Rotation90 rotation = Rotation90(zone.rotation & 3);
                for (const shared_ptr<StaticPointLight>& light : m_sourceLights[size_t(zone.sourceMapSquare)]) {
                    const math::Vector3T<float>& p = light->GetPosition();
                    const uint32_t x = uint32_t(p.x), z = uint32_t(p.z);
                    if (light->GetLevel() != zone.level || x < x0 || x >= x0 + LIGHT_ZONE_FINE || z < z0 ||
                        z >= z0 + LIGHT_ZONE_FINE) {
                        continue;
                    }
                    // The position within the zone is turned and then moved to the target zone.
                    // With no turn, source x 5220 has offset 100 and lands at 2 * 1024 + 100 =
                    // 2148 in column 2. Fractions of a fine unit are lost in the conversion to
                    // integers; the height is kept as it is.
                    const int32_t fx = int32_t(x & 1023), fz = int32_t(z & 1023);
                    const int32_t rx = RegionRotate::RegionRotateFineX(fx, fz, rotation);
                    const int32_t rz = RegionRotate::RegionRotateFineZ(fx, fz, rotation);
                    const math::Vector3T<float> at(float(c * LIGHT_ZONE_FINE + rx), p.y, float(r * LIGHT_ZONE_FINE + rz));
                    // A new light is made, as raising one copy to its ground must not move the
                    // others.
                    m_lights.push_back(StaticPointLight::Pool::MakeShared(light.get(), at, level));
                }
            }
        }
    }
}

bool StaticPointLightLoader::StandOnTerrain(const HeightMap& heightMap) {
    // The height is taken only once the ground is known: a square still
    // loading answers -1, which would leave the light a fine unit off for
    // ever, so the load waits for it; a square that will never come leaves
    // the light at its own height.
    auto pending = m_awaitingHeight.begin();
    for (auto it = m_awaitingHeight.begin(); it != m_awaitingHeight.end(); ++it) {
        StaticPointLight& light = **it;
        const math::Vector3T<float>& p = light.GetPosition();
        // Position in world tiles: square 50 with fine x 1000 gives 50 * 64 + 7 = 3207.
        const int tileX = int(m_mapSquareX) * 64 + (int32_t(p.x) >> 7);
        const int tileZ = int(m_mapSquareZ) * 64 + (int32_t(p.z) >> 7);
        int height = 0;
        const DataStatus* status = heightMap.GetTileHeight(height, std::clamp(light.GetLevel(), 0, 3), tileX, tileZ, true);
        if (status == &DataStatus::READY) {
            // The height is added to the light's own, so this must happen once only. Not being
            // written back to the pending part takes the light off the list.
            light.AddTerrainHeight(height);
        } else if (status == &DataStatus::MISSING) {
            SCENE_WARN("Static point light at tile %d,%d,%d has no ground height: left at height %d", light.GetLevel(),
                       tileX, tileZ, int(p.y));
        } else {
            *pending++ = *it;
        }
    }
    // Lights still waiting were moved to the front in their old order, and the settled rest is cut
    // off here.
    m_awaitingHeight.erase(pending, m_awaitingHeight.end());
    return m_awaitingHeight.empty();
}

bool StaticPointLightLoader::Load(CaskResourceProvider* provider, const HeightMap& heightMap) {
    TVK_ASSERT_MSG(provider, "resourceProvider");
    // Guards against placing twice, which would bring back lights without their ground height and
    // queue them again.
    if (!m_placed) {
        if (!LoadSources(provider)) return false;
        if (m_compositeData) {
            PlaceCompositeLights();
        } else {
            // Copies pointers, not lights: m_lights and m_sourceLights[0] share the same records.
            m_lights = m_sourceLights[0];
        }
        m_placed = true;
        for (const shared_ptr<StaticPointLight>& light : m_lights) {
            if (light->GetUseTerrainHeight()) m_awaitingHeight.push_back(light);
        }
    }
    return StandOnTerrain(heightMap);
}

// Drops the square and composite along with the lights, so a Load after this would start afresh
// for square (0, 0).
void StaticPointLightLoader::Destroy() {
    m_mapSquareX = 0;
    m_mapSquareZ = 0;
    m_compositeData.reset();
    m_lights.clear();
    m_sourceLights.clear();
    m_sourceDone.clear();
    m_awaitingHeight.clear();
    m_placed = false;
}

}  // namespace tvk::game
