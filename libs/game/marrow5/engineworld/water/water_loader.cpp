/*
 * Turns the bytes of water files into placed patches with a look, over as many calls of Load as
 * the data needs. Load first wants the default water type, then the files through LoadPatchData,
 * and then asks the config for each patch's type. The patch list and the id list run in parallel:
 * entry i of one belongs to entry i of the other, so a step that adds, drops or moves entries must
 * do it in both. For a composite, each source's patches are appended in source coordinates and
 * rewritten by PlaceSourcePatches before the next source is read.
 */
#include "game/marrow5/engineworld/water/water_loader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/worldmap/region_rotate.h"
#include "game/marrow5/types/water_type.h"
#include "math/vector/quaternion.h"

namespace tvk::game {
namespace {

constexpr int32_t WATER_FINE_PER_TILE = 128;
constexpr int32_t WATER_ZONE_TILES = 8;
constexpr int WATER_LEVELS = 4;
constexpr float TWO_PI = 6.28318530718f;
// Flow comes as a signed byte, so 50 gives 1.0 and the range is -2.56 to 2.54.
constexpr float FLOW_UNIT = 0.02f;

// The turn from the default flow direction onto the patch's flow. A patch
// without flow keeps the default; a flow straight against it turns half
// about the vertical, where the cross product gives no axis.
math::Matrix33T<float> FlowRotation(const math::Vector3T<float>& from, float flowX, float flowZ) {
    math::Vector3T<float> to(flowX, 0.0f, flowZ);
    // Leaves before the normalise, which would divide by a zero length.
    if (to.LengthSq() == 0.0f) return {};
    to = math::Vector3Normalize(to);
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(math::Vector3Dot(from, to), -1.0f, 1.0f));
    math::Vector3T<float> axis = math::Vector3Cross(from, to);
    // The cross product vanishes for a flow along the default as well, but the angle is then zero
    // and the axis does not matter.
    axis = axis.LengthSq() > 1e-12f ? math::Vector3Normalize(axis) : math::Vector3T<float>(0.0f, 1.0f, 0.0f);
    math::QuaternionT<float> q;
    q.FromAxisAngle(axis, -angle);
    return math::Matrix33T<float>(q);
}

// Plain division rounds towards zero and would put -64, the centre of tile -1, into tile 0. Here
// -((64 + 127) / 128) gives -1. The divisor must be positive.
int32_t FloorDiv(int32_t v, int32_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

}  // namespace

WaterLoader::WaterLoader(uint32_t mapSquareX, uint32_t mapSquareZ, shared_ptr<ClientCompositeData> compositeData)
    : m_mapSquareX(mapSquareX),
      m_mapSquareZ(mapSquareZ),
      m_compositeData(std::move(compositeData)),
      m_patches(make_shared<Patches>()) {
    // One flag for each source, sized here once, so the composite must have all its sources before
    // the loader is made.
    if (m_compositeData) m_sourceSquareDone.assign(m_compositeData->m_sources.size(), false);
}

bool WaterLoader::ParseWaterPatches(Patches& patches, std::vector<uint16_t>& typeIds, Packet& packet,
                                    const math::Vector3T<float>& defaultFlowDirection) {
    // A single byte, so the reserves below stay at 255 entries or fewer whatever the file says.
    const uint32_t count = packet.g1();
    if (!packet.Ok()) return false;
    Patches read;
    std::vector<uint16_t> ids;
    read.reserve(count);
    ids.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        graphics::WaterPatchConfig& p = read.emplace_back();
        p.m_position.x = float(packet.g1s() * WATER_FINE_PER_TILE + 64);
        p.m_position.z = float(packet.g1s() * WATER_FINE_PER_TILE + 64);
        p.m_sizeX = packet.g1s() * WATER_FINE_PER_TILE;
        p.m_sizeZ = packet.g1s() * WATER_FINE_PER_TILE;
        p.m_position.y = float(packet.g2s());
        math::Vector3T<float> axis;
        // The axis is read in separate statements because the order in which call arguments are
        // evaluated is not fixed, and the reads must follow the file.
        axis.x = packet.gFloat();
        axis.y = packet.gFloat();
        axis.z = packet.gFloat();
        p.m_rotation.FromAxisAngle(axis, packet.gFloat() * TWO_PI);
        p.m_rotation.Normalise();
        p.m_auxValue = packet.g2();
        p.m_flow.x = float(packet.g1s()) * FLOW_UNIT;
        // The flow's second component is its z part, although the field is called y.
        p.m_flow.y = float(packet.g1s()) * FLOW_UNIT;
        p.m_waterTypeID = packet.g2();
        // One check covers the whole record, and it comes before any of its values are used for
        // the flow turn.
        if (!packet.Ok()) return false;
        ids.push_back(uint16_t(p.m_waterTypeID));
        p.m_flowRotation = FlowRotation(defaultFlowDirection, p.m_flow.x, p.m_flow.y);
    }
    // Only a complete file reaches the caller's lists.
    patches.insert(patches.end(), read.begin(), read.end());
    typeIds.insert(typeIds.end(), ids.begin(), ids.end());
    return true;
}

bool WaterLoader::LoadMapSquare(Patches& patches, std::vector<uint16_t>& typeIds, CaskResourceProvider* provider,
                                int32_t mapSquareX, int32_t mapSquareZ,
                                const math::Vector3T<float>& defaultFlowDirection) {
    const uint32_t group = MapSquareGroup(mapSquareX, mapSquareZ);
    shared_ptr<Packet> data;
    const DataStatus* status =
        provider->GetFile(data, *CaskArchive::CASK_MAPS, group, MAP_FILE_WATER, &Priority::HIGH, true, false, false);
    if (status == &DataStatus::NOTLOADED) return false;
    // Any other answer counts as finished without patches, so a square that has no water file does
    // not hold the load back.
    if (status != &DataStatus::READY || !data) return true;
    Packet packet(data->GetDataPtr(), data->GetSize());
    if (!ParseWaterPatches(patches, typeIds, packet, defaultFlowDirection)) {
        SCENE_WARN("Map square %u water file is cut (%s): read as missing", group, packet.ErrorText());
    }
    return true;
}

// Expects the entries from first to the end to be this source's, still in its own coordinates;
// earlier entries are already placed and stay untouched.
void WaterLoader::PlaceSourcePatches(size_t source, size_t first) {
    // Each target zone that copies the source zone holding a patch gets the
    // patch at its own place, turned with the zone; a zone copied on several
    // levels gives it once. A patch no zone copies is not in this square.
    Patches placed;
    std::vector<uint16_t> placedIds;
    for (size_t i = first; i < m_patches->size(); ++i) {
        const graphics::WaterPatchConfig& patch = (*m_patches)[i];
        const int32_t tileX = FloorDiv(int32_t(patch.m_position.x), WATER_FINE_PER_TILE);
        const int32_t tileZ = FloorDiv(int32_t(patch.m_position.z), WATER_FINE_PER_TILE);
        std::set<std::pair<int, int>> targets;
        for (int level = 0; level < WATER_LEVELS; ++level) {
            for (int c = 0; c < 8; ++c) {
                for (int r = 0; r < 8; ++r) {
                    const ClientCompositeZone& zone = m_compositeData->GetZone(level, c + 1, r + 1);
                    if (!zone.IsValid() || size_t(zone.sourceMapSquare) != source) continue;
                    // The low three bits are the zone's place in its square: zone 97 gives 1, so
                    // its tiles start at 8.
                    const int32_t x0 = (zone.zoneX & 7) * WATER_ZONE_TILES;
                    const int32_t z0 = (zone.zoneZ & 7) * WATER_ZONE_TILES;
                    if (tileX < x0 || tileX >= x0 + WATER_ZONE_TILES || tileZ < z0 || tileZ >= z0 + WATER_ZONE_TILES) {
                        continue;
                    }
                    // The lowest level that copies the zone to this place wins, and its rotation
                    // is the one used.
                    if (!targets.insert({c, r}).second) continue;
                    const int32_t lx = tileX - x0, lz = tileZ - z0;
                    // Turns the patch as a footprint of one tile in the zone: with rotation 1,
                    // tile (1, 1) goes to (1, 6).
                    const int32_t rx = RegionRotate::RegionRotateLocationX(lx, lz, zone.rotation, 1, 1, 0);
                    const int32_t rz = RegionRotate::RegionRotateLocationZ(lx, lz, zone.rotation, 1, 1, 0);
                    // Copies go to a separate list, so the reference to the patch stays valid and
                    // the outer loop does not meet its own results.
                    graphics::WaterPatchConfig& copy = placed.emplace_back(patch);
                    copy.m_position.x = float((c * WATER_ZONE_TILES + rx) * WATER_FINE_PER_TILE + 64);
                    copy.m_position.z = float((r * WATER_ZONE_TILES + rz) * WATER_FINE_PER_TILE + 64);
                    placedIds.push_back(m_typeIds[i]);
                }
            }
        }
    }
    m_patches->resize(first);
    m_typeIds.resize(first);
    m_patches->insert(m_patches->end(), placed.begin(), placed.end());
    m_typeIds.insert(m_typeIds.end(), placedIds.begin(), placedIds.end());
}

bool WaterLoader::LoadPatchData(CaskResourceProvider* provider) {
    if (!m_compositeData) {
        if (LoadMapSquare(*m_patches, m_typeIds, provider, int32_t(m_mapSquareX), int32_t(m_mapSquareZ),
                          m_defaultFlowDirection)) {
            m_status = &DataStatus::READY;
        }
        return IsLoaded();
    }
    bool done = true;
    // A source still on its way does not stop the loop, so all files are asked for in the same
    // call. Sources are placed in the order they arrive.
    for (size_t i = 0; i < m_sourceSquareDone.size(); ++i) {
        if (m_sourceSquareDone[i]) continue;
        const size_t before = m_patches->size();
        const auto& [x, z] = m_compositeData->m_sources[i];
        m_sourceSquareDone[i] =
            LoadMapSquare(*m_patches, m_typeIds, provider, int32_t(x), int32_t(z), m_defaultFlowDirection);
        if (m_sourceSquareDone[i]) {
            PlaceSourcePatches(i, before);
        } else {
            done = false;
        }
    }
    // A composite without sources is ready at once, with no patches.
    m_status = done ? &DataStatus::READY : &DataStatus::NOTLOADED;
    return IsLoaded();
}

// Kept once found. Until then the result is a null pointer, and the next call tries again.
const shared_ptr<WaterType>& WaterLoader::DefaultWaterType(const ConfigProvider* configProvider) {
    if (!m_defaultWaterType && configProvider != nullptr && configProvider->GetMapDefaults() != nullptr) {
        m_defaultWaterType = configProvider->GetConfig<WaterType>(configProvider->GetMapDefaults()->GetDefaultWaterType());
    }
    return m_defaultWaterType;
}

const DataStatus* WaterLoader::Load(CaskResourceProvider* provider, const ConfigProvider* configProvider) {
    // Comes first because the fallback below uses the default type without a check.
    if (!DefaultWaterType(configProvider)) return &DataStatus::NOTLOADED;
    // Once the files are in, later calls skip them and only look for types, so IsLoaded can be
    // true while Load still answers NOTLOADED.
    if (!IsLoaded() && !LoadPatchData(provider)) return m_status;
    bool allTypes = true;
    for (size_t i = 0; i < m_patches->size(); ++i) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        const shared_ptr<WaterType>& type = configProvider->GetConfig<WaterType>(m_typeIds[i], &status);
        if (type) {
            graphics::ApplyToWaterPatchConfig(*type, (*m_patches)[i]);
        } else if (status == &DataStatus::MISSING) {
            // A type the archive does not have would hold the square back
            // for ever: the patch takes the map's default water.
            SCENE_WARN("Water patch %u of map square (%u, %u) has no water type %u: the default is used", unsigned(i),
                       m_mapSquareX, m_mapSquareZ, unsigned(m_typeIds[i]));
            graphics::ApplyToWaterPatchConfig(*m_defaultWaterType, (*m_patches)[i]);
            // With the id replaced, the next call finds the default type for this patch and does
            // not warn again.
            m_typeIds[i] = uint16_t(m_defaultWaterType->GetMyID());
        } else {
            allTypes = false;
        }
    }
    return allTypes ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

bool WaterLoader::SetDefaultWaterPatch(const ConfigProvider* configProvider) {
    const shared_ptr<WaterType>& type = DefaultWaterType(configProvider);
    // Checked before anything is added, so a failure leaves both lists as they were. Each success
    // adds one more patch.
    if (!type) return false;
    graphics::WaterPatchConfig& patch = m_patches->emplace_back();
    graphics::ApplyToWaterPatchConfig(*type, patch);
    m_typeIds.push_back(uint16_t(type->GetMyID()));
    return true;
}

}  // namespace tvk::game
