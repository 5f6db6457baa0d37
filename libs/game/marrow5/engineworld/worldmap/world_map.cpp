/*
 * Loads one map area step by step and answers questions about it in tiles, zones of 8 tiles and
 * squares of 64 tiles. SetMap picks the area, then HandleLoading is called repeatedly; each call
 * runs the LoadState_ method for m_loadState and moves on when that returns true. Later steps rely
 * on earlier ones: the origin and zone counts from LoadState_MapAreaInit index almost everything
 * filled in afterwards. A step that returns false is run again on the next call, while StopLoad
 * ends the load until Reset.
 */
#include "game/marrow5/engineworld/worldmap/world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/shared/client_keys.h"
#include "graphics/fonts/font.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"
#include "image/png_decoder.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

// Formats into a fixed buffer first, cutting the text at 511 characters, and hands the result on
// as the argument of "%s", so a percent sign inside an area name is not read as a format.
void Log(const char* file, int line, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logger::default_logger().Log(false, LOGGER_WORLDMAP, logger::LOGLEVEL_WARN, file, line, "%s", text);
}
// Has to be a macro so that __FILE__ and __LINE__ name the place that logs and not the helper
// above.
#define WORLDMAP_LOG(...) Log(__FILE__, __LINE__, __VA_ARGS__)

// Groups within CASK_WORLDMAPDATA. In both of them the file number is the map area id.
constexpr uint32_t kCompositeGroup = 2;
constexpr uint32_t kUnderlayGroup = 4;
constexpr uint32_t kActiveWallColour = 0xcc0000ffu;
constexpr uint32_t kInactiveWallColour = 0xccccccffu;


}  // namespace

const WorldMap::MapElementInstance WorldMap::DUMMY_MEL_INSTANCE{};

// Ramps the low byte up and back down over one cycle while the other bytes stay fixed. With
// ticksPerCycle 20, tick 10 gives 10 * 255 / 20 = 127, the peak, and tick 15 gives 5 * 255 / 20 =
// 63. A cycle of zero or less returns the base colour, which also avoids dividing by zero.
uint32_t WorldMap::FlashState::GetFlashColourRGBA(int ticksPerCycle) const {
    if (ticksPerCycle <= 0) return 0xffff0000u;
    const int t = ticks;
    const int v = (t > ticksPerCycle / 2 ? ticksPerCycle - t : t) * 255 / ticksPerCycle;
    return uint32_t(v) | 0xffff0000u;
}

WorldMap::WorldMap(graphics::MW7Core& core, SceneManager& sceneManager, ConfigProvider& config,
                   CaskResourceProvider& resources, graphics::FontManager& fonts, graphics::FontHelpers& fontHelpers)
    : m_core(core),
      m_sceneManager(sceneManager),
      m_config(config),
      m_resources(resources),
      m_fontManager(fonts),
      m_fontHelpers(fontHelpers) {}

WorldMap::~WorldMap() {
    Reset(true);
    m_compositeTexture.reset();
}

// Switches area only if the id is known and differs from the current one, so asking again for the
// same area keeps what is loaded. The override position is stored in either case;
// LoadState_MapAreaInit uses it up when it next runs. Without the world map defaults nothing
// changes, not even the override.
void WorldMap::SetMap(int areaId, int overrideGridX, int overrideGridZ, bool useOverride) {
    const WorldMapDefaults* defaults = m_config.GetWorldMapDefaults();
    if (defaults == nullptr) return;
    MapAreaList& areas = m_sceneManager.GetMapAreaList();
    if (!areas.IsLoaded()) areas.LoadData();
    MapArea* area = areas.GetAreaByID(areaId);
    if (area != nullptr && areaId != m_areaId) {
        // Fonts do not depend on the area, so they are kept, and LoadState_Fonts then finds its
        // slots already filled.
        Reset(false);
        m_area = area;
        m_areaId = areaId;
        m_f2pLayerMap = areaId == defaults->GetF2PLayerMapID();
    }
    m_loadOverrideMapGridX = overrideGridX;
    m_loadOverrideMapGridZ = overrideGridZ;
    m_loadOverride = useOverride;
}

// Returns the loader to state 0 and drops what was built for the area, including the stopped flag,
// so a failed load can start again. The area pointer and id, the zoom and a waiting override are
// left alone. Pass true to let go of the fonts as well.
void WorldMap::Reset(bool fonts) {
    m_loadState = 0;
    m_loadStopped = false;
    m_flashByType.clear();
    m_flashByCategory.clear();
    m_f2pZones.clear();
    m_membersSquares.clear();
    m_msiByMapZone.clear();
    m_linesByMapZone.clear();
    m_visibleZones.clear();
    m_pendingLocations.clear();
    m_pendingProcessed = 0;
    m_validZones.clear();
    m_viewWidthTiles = m_viewHeightTiles = 0;
    if (fonts) {
        for (auto& row : m_fonts)
            for (shared_ptr<graphics::Font>& f : row) f.reset();
    }
    m_elements.clear();
    m_listCursor = -1;
    m_terrainTextures.clear();
    m_overlayTiles.clear();
    m_underlay = RGBAImage();
    m_underlayWidth = m_underlayHeight = 0;
    m_underlaySquaresAcross = m_underlaySquaresDown = 0;
    m_compositeTexture.reset();
    m_compositeImage = RGBAImage();
    m_renderCache.clear();
    ClearRenderCacheTime();
}

MapArea* WorldMap::GetMapArea(const CoordGrid& coord) const {
    return m_sceneManager.GetMapAreaList().GetAreaByCoordinate(coord);
}

MapArea* WorldMap::GetMapArea(int id) const { return m_sceneManager.GetMapAreaList().GetAreaByID(id); }

void WorldMap::GetMapAreas(std::vector<MapArea*>& out, const CoordGrid& coord) const {
    m_sceneManager.GetMapAreaList().GetAreasByCoordinate(out, coord);
}

// The table is indexed by load state and needs one entry for each step plus one for the loaded
// state, so a new step in HandleLoading needs a new entry here. State 3, for example, reports 50.
int WorldMap::LoadPercentageOf(int state) {
    static constexpr int kPercent[] = {0, 10, 20, 50, 60, 70, 80, 90, 100};
    TVK_FATAL_IF(state < 0 || state > LOAD_STATE_LOADED, "WorldMap: unknown load state %d", state);
    return kPercent[state];
}

int WorldMap::GetLoadPercentage() const { return LoadPercentageOf(m_loadState); }

// Lets go of the textures but keeps m_compositeImage, so MakeCompositeTexture can build the
// composite texture again without reading the file.
void WorldMap::DestroyRenderingResources() {
    m_terrainTextures.clear();
    m_compositeTexture.reset();
}

// Ends the load for good until Reset: HandleLoading returns early while the flag is set. Only the
// first reason is logged. It returns false so that a load step can write "return StopLoad(...)"
// and stay in its state.
bool WorldMap::StopLoad(const char* why) {
    if (!m_loadStopped) {
        WORLDMAP_LOG("WorldMap: the load of map area %s stops in state %d: %s",
                     m_area != nullptr ? m_area->GetUniqueName().c_str() : "?", m_loadState, why);
    }
    m_loadStopped = true;
    return false;
}

// Runs at most one step per call and returns true once everything is loaded, so the caller polls
// it. A false result means either "not yet" or "stopped"; m_loadStopped tells the two apart.
bool WorldMap::HandleLoading(const CoordGrid& playerSource, const PlayerVarDomain* domain, bool a, bool b) {
    if (m_loadState == LOAD_STATE_LOADED) return true;
    if (m_area == nullptr || m_loadStopped) return false;
    bool done = false;
    switch (m_loadState) {
        case 0: done = LoadState_DataRequest(); break;
        case 1: done = LoadState_MapAreaInit(playerSource); break;
        case 2: done = LoadState_MapAreaLoad(domain); break;
        case 3: done = LoadState_F2POverlay(); break;
        case 4: done = LoadState_StaticElements(b, a); break;
        case 5: done = LoadState_Fonts(); break;
        case 6: done = LoadState_CompositeMap(); break;
        case 7: done = LoadState_Underlay(); break;
        default: TVK_FATAL("WorldMap: unknown load state %d", m_loadState);
    }
    if (done) ++m_loadState;
    return m_loadState == LOAD_STATE_LOADED;
}

// Checks that the area's files exist and asks for them early at the highest priority. Only MISSING
// stops the load; a file that is still on its way lets the step pass, because the later steps
// fetch it themselves and wait for it there.
bool WorldMap::LoadState_DataRequest() {
    const WorldMapDefaults* defaults = m_config.GetWorldMapDefaults();
    if (defaults == nullptr) return false;
    // The returned fonts are dropped here; LoadState_Fonts asks again and stores them.
    for (int size = 0; size < FONT_SIZES; ++size)
        for (int band = 0; band < FONT_BANDS; ++band) m_fontManager.GetFont(defaults->GetFontID(size, band));
    const CaskIndex* index = nullptr;
    if (m_resources.GetIndex(&index, *CaskArchive::CASK_WORLDMAPAREADATA) != &DataStatus::READY || index == nullptr)
        return false;
    // Area data is found by a hash of the area's unique name, unlike the underlay and composite
    // files, which go by area id. m_dataGroupId is kept because LoadState_MapAreaLoad reads from
    // the same group.
    if (index->GetGroupIDFromHash(m_dataGroupId, CaskIndex::NameHash(m_area->GetUniqueName().c_str())) !=
        &DataStatus::READY)
        return StopLoad("no area data");
    if (m_resources.GroupReady(*CaskArchive::CASK_WORLDMAPAREADATA, m_dataGroupId, &Priority::HIGHEST, true) ==
        &DataStatus::MISSING)
        return StopLoad("no area data");
    if (m_resources.FileReady(*CaskArchive::CASK_WORLDMAPDATA, kUnderlayGroup, uint32_t(m_areaId), &Priority::HIGHEST,
                              true) == &DataStatus::MISSING)
        return StopLoad("no underlay");
    // Both per-element tables are indexed by map element type, so they need the config count
    // before they can be sized. Until that is known the whole step is repeated, which does no harm
    // since nothing has been built yet.
    uint32_t count = 0;
    if (m_config.GetConfigSize<MapElementType>(count) != &DataStatus::READY) return false;
    m_renderCache.assign(count, nullptr);
    m_disabledMapElements.assign(count, false);
    if (m_resources.FileReady(*CaskArchive::CASK_WORLDMAPDATA, kCompositeGroup, uint32_t(m_areaId), &Priority::HIGHEST,
                              true) == &DataStatus::MISSING)
        return StopLoad("no composite map");
    return true;
}

// Fixes the coordinate frame for the rest of the load. Positions kept after this step are relative
// to m_origin, and zone tables are laid out row by row as z * m_zonesAcross + x.
bool WorldMap::LoadState_MapAreaInit(const CoordGrid& playerSource) {
    const MapArea::Rect& bounds = m_area->GetTargetBounds();
    // Clearing the low six bits rounds down to a 64-tile square, and adding 64 takes in the whole
    // last square. Bounds of 3210 to 3330 give an origin of 3200 and a width of 3328 - 3200 + 64 =
    // 192 tiles, which is 3 squares or 24 zones. The size is therefore always a multiple of 64,
    // which the divisions by 8 and 64 elsewhere rely on.
    m_origin = MapArea::Tile(0, bounds.minX & ~63, bounds.minZ & ~63);
    m_mapWidth = (bounds.maxX & ~63) - int(m_origin.x) + 64;
    m_mapHeight = (bounds.maxZ & ~63) - int(m_origin.z) + 64;
    m_zonesAcross = m_mapWidth / 8;
    m_zonesDown = m_mapHeight / 8;
    const size_t zones = size_t(m_zonesAcross) * size_t(m_zonesDown);
    m_msiByMapZone.assign(zones, {});
    m_linesByMapZone.assign(zones, {});
    CoordGrid target;
    const bool playerInArea = playerSource.level >= 0 && m_area->GetTargetCoord(target, playerSource);
    // A value of -1 marks a player outside this area, and it also makes the range test below fail,
    // so the view falls back to the area's origin.
    m_playerX = playerInArea ? int(target.x) - int(m_origin.x) : -1;
    m_playerZ = playerInArea ? int(target.z) - int(m_origin.z) : -1;
    // The starting position is chosen in this order: an explicit override, then the player if on
    // the map, then the area's own origin. The override is cleared once used, so it affects a
    // single load.
    if (m_loadOverride) {
        TVK_FATAL_IF(m_loadOverrideMapGridX == -1 || m_loadOverrideMapGridZ == -1,
                     "m_loadOverrideMapGridX != -1 && m_loadOverrideMapGridZ != -1");
        // The target starts out as the untranslated tile, so it holds a usable position even where
        // GetTargetCoord has no translation to write. The area origin below is handled the same
        // way.
        CoordGrid overrideTarget = MapArea::Tile(0, m_loadOverrideMapGridX, m_loadOverrideMapGridZ);
        m_area->GetTargetCoord(overrideTarget, MapArea::Tile(0, m_loadOverrideMapGridX, m_loadOverrideMapGridZ));
        m_currentX = int(overrideTarget.x) - int(m_origin.x);
        m_currentZ = int(overrideTarget.z) - int(m_origin.z);
        m_loadOverrideMapGridX = m_loadOverrideMapGridZ = -1;
        m_loadOverride = false;
    } else if (m_playerX >= 0 && m_playerZ >= 0 && m_playerX < m_mapWidth && m_playerZ < m_mapHeight) {
        m_currentX = m_playerX;
        m_currentZ = m_playerZ;
    } else {
        CoordGrid originTarget = m_area->GetOrigin();
        m_area->GetTargetCoord(originTarget, m_area->GetOrigin());
        m_currentX = int(originTarget.x) - int(m_origin.x);
        m_currentZ = int(originTarget.z) - int(m_origin.z);
    }
    // Target and current values start equal, for the position here and for the zoom below, so the
    // view opens at rest.
    m_targetX = m_currentX;
    m_targetZ = m_currentZ;
    const int advised = m_area->GetAdvisedZoom();
    // An advised zoom outside the content range counts as none and gives the engine default
    // instead of being clamped to the nearest end.
    m_targetZoom = advised >= ZOOMLEVEL_CONTENT_MIN && advised <= ZOOMLEVEL_CONTENT_MAX
                       ? ContentZoomToEngineZoom(advised)
                       : ZOOMLEVEL_ENGINE_DEFAULT;
    m_currentZoom = m_targetZoom;
    CheckGridPosition();
    m_area->GetValidZones(m_validZones, int(m_origin.x) / 8, int(m_origin.z) / 8, m_zonesAcross, m_zonesDown);
    m_visibleZones.reserve(size_t(std::count(m_validZones.begin(), m_validZones.end(), true)));
    m_f2pZones.assign(zones, false);
    return true;
}

// An empty pending list means the file has not been read yet, so the file is parsed once and later
// calls only carry on with the list. ProcessingPendingLocations empties the list when it finishes,
// and that is what ends this step. If it stops or has to wait, the list stays filled and the state
// does not advance.
bool WorldMap::LoadState_MapAreaLoad(const PlayerVarDomain* domain) {
    if (m_pendingLocations.empty()) {
        shared_ptr<Packet> file;
        const DataStatus* status = m_resources.GetFile(file, *CaskArchive::CASK_WORLDMAPAREADATA, m_dataGroupId, 0,
                                                       &Priority::HIGH, true, true, false);
        if (status == &DataStatus::MISSING) return StopLoad("no area data file");
        if (status != &DataStatus::READY || !file) return false;
        PacketView view(file->GetDataPtr(), file->GetSize());
        LoadAreaData(view);
        m_pendingProcessed = 0;
        // Without this an area with no locations would be taken for one not yet read.
        if (m_pendingLocations.empty()) return true;
    }
    ProcessingPendingLocations(domain);
    return m_pendingLocations.empty();
}

// Turns the packet into free-zone flags and a list of pending locations, both relative to the
// origin. With an origin x of 3200 the first zone is 400, so zone 401 in the file becomes column
// 1. Entries outside the map are dropped, and a malformed packet keeps whatever was read before
// the break.
void WorldMap::LoadAreaData(PacketView& packet) {
    const int zoneX0 = int(m_origin.x) / 8;
    const int zoneZ0 = int(m_origin.z) / 8;
    AreaDataReader reader;
    reader.onZone = [&](int32_t zx, int32_t zz, bool free) {
        const int x = zx - zoneX0, z = zz - zoneZ0;
        if (x < 0 || z < 0 || x >= m_zonesAcross || z >= m_zonesDown) return;
        m_f2pZones[size_t(z) * size_t(m_zonesAcross) + size_t(x)] = free;
    };
    reader.onLocation = [&](const AreaDataLocation& loc) {
        const int x = loc.tileX - int(m_origin.x), z = loc.tileZ - int(m_origin.z);
        // Tiles outside the map (bad data) have no zone to hold their lines.
        if (x < 0 || z < 0 || x >= m_mapWidth || z >= m_mapHeight) return;
        m_pendingLocations.push_back({MapArea::Tile(loc.level, x, z), loc.typeId, loc.shapeAndRotation});
    };
    if (!reader.Read(packet)) {
        WORLDMAP_LOG("WorldMap: area data of map area %s is cut short or malformed; what was read is kept",
                     m_area->GetUniqueName().c_str());
    }
}

// Turns pending locations into wall lines, scene icons and map elements. When a config is not
// loaded it returns false and m_pendingProcessed still points at the same location, so the next
// call retries that one. Each of these exits comes before the location has added anything; keep
// new waits above the push_back calls, or a retry will add lines or icons twice.
bool WorldMap::ProcessingPendingLocations(const PlayerVarDomain* domain) {
    if (!m_config.Ready()) return false;
    for (; m_pendingProcessed < m_pendingLocations.size(); ++m_pendingProcessed) {
        const PendingLocationType& pending = m_pendingLocations[m_pendingProcessed];
        const DataStatus* status = nullptr;
        const shared_ptr<LocType>& loc = m_config.GetConfig<LocType>(pending.locTypeId, &status);
        if (status == &DataStatus::NOTLOADED) return false;
        if (!loc) return StopLoad("missing location type");
        int elementId = loc->GetMapElement();
        // For a multi location the variant chosen by the player's variables decides the map
        // element, and no variant means no element. The icon and the wall lines still come from
        // the base type.
        if (loc->IsMultiLoc() && domain != nullptr) {
            shared_ptr<LocType> variant;
            const DataStatus* variantStatus = loc->GetMultiLoc(variant, domain, &m_config);
            if (variantStatus == &DataStatus::NOTLOADED) return false;
            elementId = variant ? variant->GetMapElement() : -1;
        }
        shared_ptr<MapElementType> element;
        if (elementId != -1) {
            const DataStatus* elementStatus = nullptr;
            element = m_config.GetConfig<MapElementType>(elementId, &elementStatus);
            if (elementStatus == &DataStatus::NOTLOADED) return false;
        }
        const int x = int(pending.coord.x), z = int(pending.coord.z);
        // With 24 zones across, tile (70, 10) is in zone 1 * 24 + 8 = 32, at local position (6,
        // 2).
        const size_t zone = size_t(z / 8) * size_t(m_zonesAcross) + size_t(x / 8);
        const int lx = x % 8, lz = z % 8;
        // One byte holds both values: the low six bits are the shape and the top two the rotation.
        // 0x42 is shape 2 with rotation 1.
        const int shape = pending.shapeAndRotation & 0x3f;
        const int rotation = (uint8_t(pending.shapeAndRotation) >> 6) & 3;
        const int iconId = loc->GetMapSceneIcon();
        if (iconId == -1) {
            if (shape != 3) {
                if (zone >= m_linesByMapZone.size()) return StopLoad("a location outside the zones");
                std::vector<ZoneLine>& lines = m_linesByMapZone[zone];
                const uint32_t colour = loc->IsActive() ? kActiveWallColour : kInactiveWallColour;
                // Line ends are fractions of a zone, so local tile 3 starts at 3 / 8 = 0.375.
                const float xL = float(lx) / 8.0f, xR = xL + INV_MAPZONE_TEXEL_SIZE;
                const float zB = float(lz) / 8.0f, zT = zB + INV_MAPZONE_TEXEL_SIZE;
                // Lines are (x0, x1, z0, z1).
                const ZoneLine west(xL, xL, zB, zT, colour), north(xL, xR, zT, zT, colour);
                const ZoneLine east(xR, xR, zB, zT, colour), south(xL, xR, zB, zB, colour);
                const ZoneLine rising(xL, xR, zB, zT, colour), falling(xR, xL, zB, zT, colour);
                // Ordered by rotation, each side followed by the next one round. A corner relies
                // on this order, and rotation 3 wraps from south back to west.
                const ZoneLine* straight[4] = {&west, &north, &east, &south};
                if (shape == 0) {
                    lines.push_back(*straight[rotation]);
                } else if (shape == 2) {
                    // A corner: its side and the next one round.
                    lines.push_back(*straight[rotation]);
                    // The same east side as in the table, but with its ends swapped, so it starts
                    // at the top right, where the north line ends.
                    if (rotation == 1) lines.push_back(ZoneLine(xR, xR, zT, zB, colour));
                    else lines.push_back(*straight[(rotation + 1) % 4]);
                } else if (shape == 9) {
                    lines.push_back(rotation % 2 == 0 ? rising : falling);
                }
            }
        } else {
            MSIInstance icon;
            icon.x = lx;
            icon.z = lz;
            icon.coord = pending.coord;
            icon.msiTypeId = iconId;
            icon.locTypeId = pending.locTypeId;
            icon.mirrored = loc->ShouldMapSceneIconMirror() ? 1 : 0;
            // The sum wraps within four quarter turns: rotation 3 with an offset of 2 gives 5 & 3
            // = 1.
            if (loc->ShouldMapSceneIconRotate())
                icon.rotation = uint8_t((rotation + loc->GetMapSceneIconRotate90Offset()) & 3);
            const DataStatus* iconStatus = nullptr;
            const shared_ptr<MSIType>& msi = m_config.GetConfig<MSIType>(iconId, &iconStatus);
            if (iconStatus == &DataStatus::NOTLOADED) return false;
            if (!msi) return StopLoad("missing scene icon");
            if (zone >= m_msiByMapZone.size()) return StopLoad("a location outside the zones");
            m_msiByMapZone[zone].push_back(icon);
        }
        // Elements may be absent, either because the location names none or because the type does
        // not exist. The coordinate is already relative to the origin, hence false for isStatic.
        if (element && element->GetShowOnWorldMap()) AddMapElement(elementId, pending.coord, false);
    }
    m_pendingLocations.clear();
    m_pendingProcessed = 0;
    return true;
}

// Static elements arrive in world tiles and have the origin taken off here; the others must
// already be relative. The same type on the same tile is added only once, so a repeated call has
// no effect. New instances start hidden.
void WorldMap::AddMapElement(int typeId, const CoordGrid& coord, bool isStatic) {
    CoordGrid at = coord;
    if (isStatic) at = MapArea::Tile(coord.level, int(coord.x) - int(m_origin.x), int(coord.z) - int(m_origin.z));
    for (const MapElementInstance& e : m_elements)
        if (e.typeId == typeId && e.coord == at) return;
    MapElementInstance instance;
    instance.coord = at;
    instance.typeId = typeId;
    instance.hovered = 0;
    instance.hidden = 1;
    m_elements.push_back(instance);
}

// Marks a square only if no free zone lies in it or in the ring of zones around it, so squares
// touching free land stay unmarked. Square 1 looks at zones 7 to 16: its own 8 to 15 and one more
// on each side, cut off at the map's edge.
bool WorldMap::LoadState_F2POverlay() {
    const int across = m_mapWidth / 64, down = m_mapHeight / 64;
    m_membersSquares.assign(size_t(across) * size_t(down), false);
    for (int sz = 0; sz < down; ++sz) {
        for (int sx = 0; sx < across; ++sx) {
            bool anyFree = false;
            for (int zx = std::max(0, 8 * sx - 1); zx <= std::min(m_zonesAcross - 1, 8 * sx + 8) && !anyFree; ++zx)
                for (int zz = std::max(0, 8 * sz - 1); zz <= std::min(m_zonesDown - 1, 8 * sz + 8) && !anyFree; ++zz)
                    anyFree = IsF2PZone(zx, zz);
            m_membersSquares[size_t(sz) * size_t(across) + size_t(sx)] = !anyFree;
        }
    }
    return true;
}

// Returns false until both the element list and the types it names are loaded. Elements with the
// flag set are left out unless all is true, and this test must be the same in both passes so that
// the second uses only types the first has waited for.
bool WorldMap::LoadStaticMapElements(bool all) {
    if (!m_area->AreStaticMapElementsLoaded()) {
        m_area->LoadStaticMapElements();
        return false;
    }
    const std::vector<MapArea::StaticMapElement>& elements = m_area->GetStaticMapElements();
    // Goes through the whole list even after a type proves not loaded, so that every needed type
    // is asked for in one call and not one per call.
    bool ready = true;
    for (const MapArea::StaticMapElement& e : elements) {
        if (e.flag && !all) continue;
        const DataStatus* status = nullptr;
        m_config.GetConfig<MapElementType>(e.typeId, &status);
        if (status == &DataStatus::NOTLOADED) ready = false;
    }
    if (!ready) return false;
    for (const MapArea::StaticMapElement& e : elements) {
        if (e.flag && !all) continue;
        const shared_ptr<MapElementType>& type = m_config.GetConfig<MapElementType>(e.typeId);
        if (!type) {
            WORLDMAP_LOG("Invalid (STATIC) map element in map area %s at coord %d,%u,%u,%u,%u - unknown type %d",
                         m_area->GetUniqueName().c_str(), e.coord.level, e.coord.GetMapSquareX(),
                         e.coord.GetMapSquareZ(), e.coord.GetLocalX(), e.coord.GetLocalZ(), e.typeId);
            continue;
        }
        if (!type->GetShowOnWorldMap()) continue;
        CoordGrid target;
        // The element's source position has to be translated into the area's target space before
        // AddMapElement can take off the origin. One that has no target position is logged and
        // skipped, without stopping the load.
        if (m_area->GetTargetCoord(target, e.coord)) {
            AddMapElement(e.typeId, target, true);
        } else {
            WORLDMAP_LOG("Invalid map element in map area %s at coord %d,%u,%u,%u,%u - not within target area",
                         m_area->GetUniqueName().c_str(), e.coord.level, e.coord.GetMapSquareX(),
                         e.coord.GetMapSquareZ(), e.coord.GetLocalX(), e.coord.GetLocalZ());
        }
    }
    return true;
}

// Fills the slots that are still empty and goes on past a missing font, so each call tries them
// all. The step is done once no slot is empty.
bool WorldMap::LoadState_Fonts() {
    const WorldMapDefaults* defaults = m_config.GetWorldMapDefaults();
    if (defaults == nullptr) return false;
    bool all = true;
    for (int size = 0; size < FONT_SIZES; ++size) {
        for (int band = 0; band < FONT_BANDS; ++band) {
            if (!m_fonts[size][band]) m_fonts[size][band] = m_fontManager.GetFont(defaults->GetFontID(size, band));
            all = all && m_fonts[size][band];
        }
    }
    return all;
}

// A missing file stops the load, but a picture that cannot be decoded does not: the image is
// emptied, no texture is made and loading goes on.
bool WorldMap::LoadState_CompositeMap() {
    shared_ptr<Packet> file;
    const DataStatus* status = m_resources.GetFile(file, *CaskArchive::CASK_WORLDMAPDATA, kCompositeGroup,
                                                   uint32_t(m_areaId), &Priority::HIGH, true, true, false);
    if (status == &DataStatus::MISSING) return StopLoad("no composite map");
    if (status != &DataStatus::READY || !file) return false;
    m_compositeImage = RGBAImage();
    PacketView view(file->GetDataPtr(), file->GetSize());
    const PNGDecoder::Result decoded = PNGDecoder::Decode(m_compositeImage, view, MapArea::CompositeTextureBound());
    // A refused picture has had its one line from the decoder.
    if (decoded == PNGDecoder::Result::BROKEN)
        WORLDMAP_LOG("Failed to decode composite map PNG for map area %s", m_area->GetUniqueName().c_str());
    if (decoded != PNGDecoder::Result::OK) m_compositeImage = RGBAImage();
    MakeCompositeTexture();
    return true;
}

// Builds the texture from m_compositeImage. The old texture is released first and the new one is
// stored only if Create succeeds, so a null m_compositeTexture means there is nothing to draw.
void WorldMap::MakeCompositeTexture() {
    m_compositeTexture.reset();
    if (m_compositeImage.GetWidth() <= 0 || m_compositeImage.GetHeight() <= 0) return;
    render::Texture::Desc desc;
    desc.m_Width = uint32_t(m_compositeImage.GetWidth());
    desc.m_Height = uint32_t(m_compositeImage.GetHeight());
    desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    desc.m_DataMipLevels = 1;
    desc.m_GenerateMips = false;
    render::TextureLevelData level{};
    level.m_pData = m_compositeImage.GetData();
    // Four bytes a pixel, to match the R8G8B8A8 format.
    level.m_RowPitch = desc.m_Width * 4;
    auto texture = make_shared<render::Texture2D>("WorldMapComposite");
    if (texture->Create(desc, &level, uint32_t(m_compositeImage.GetPixels().size()))) m_compositeTexture = texture;
}

// Reads the underlay picture and sorts its overlay tiles into 64-tile squares. A picture length
// that does not match stops the load; a bad picture or a file cut short is only logged, and what
// was read is used.
bool WorldMap::LoadState_Underlay() {
    shared_ptr<Packet> file;
    const DataStatus* status = m_resources.GetFile(file, *CaskArchive::CASK_WORLDMAPDATA, kUnderlayGroup,
                                                   uint32_t(m_areaId), &Priority::HIGH, true, true, false);
    if (status == &DataStatus::MISSING) return StopLoad("no underlay");
    if (status != &DataStatus::READY || !file) return false;
    PacketView view(file->GetDataPtr(), file->GetSize());
    std::vector<UnderlayOverlay> overlays;
    UnderlayReader reader;
    // One pixel a tile of the area: a larger picture has no tile to colour.
    reader.pictureBound = PNGBound::Size(uint32_t(std::max(0, m_mapWidth)), uint32_t(std::max(0, m_mapHeight)));
    // Overlays are collected first and placed later, because a tile index can only be split into x
    // and z once the picture's width is known.
    reader.onOverlay = [&](const UnderlayOverlay& o) { overlays.push_back(o); };
    RGBAImage picture;
    const UnderlayReader::Result result = reader.Read(view, picture);
    if (result == UnderlayReader::Result::LENGTH_MISMATCH) return StopLoad("the underlay's picture length does not match");
    if (result == UnderlayReader::Result::BAD_PICTURE)
        WORLDMAP_LOG("Failed to decode underlay data PNG for map area %s", m_area->GetUniqueName().c_str());
    if (result == UnderlayReader::Result::CUT_SHORT)
        WORLDMAP_LOG("WorldMap: underlay of map area %s is cut short", m_area->GetUniqueName().c_str());
    m_underlay = std::move(picture);
    m_underlayWidth = std::max(0, m_underlay.GetWidth());
    m_underlayHeight = std::max(0, m_underlay.GetHeight());
    m_underlaySquaresAcross = m_underlayWidth / 64;
    m_underlaySquaresDown = m_underlayHeight / 64;
    m_overlayTiles.assign(size_t(m_underlaySquaresAcross) * size_t(m_underlaySquaresDown), {});
    for (const UnderlayOverlay& o : overlays) {
        // An empty picture has no width to divide by.
        if (m_underlayWidth == 0) break;
        // In a picture 192 wide, index 13000 is x 136, z 67. That is square (2, 1), stored at 1 *
        // 3 + 2 = 5, with local tile (8, 3).
        const int x = int(o.tileIndex % uint32_t(m_underlayWidth));
        const int z = int(o.tileIndex / uint32_t(m_underlayWidth));
        const int sx = x / 64, sz = z / 64;
        // An index past the picture names no square of it.
        if (sz >= m_underlaySquaresDown || sx >= m_underlaySquaresAcross) continue;
        OverlayTileData tile;
        tile.x = uint8_t(x % 64);
        tile.z = uint8_t(z % 64);
        tile.colourA = o.colourA;
        tile.colourB = o.colourB;
        tile.blend = o.blend ? 1 : 0;
        tile.shape = o.shape;
        m_overlayTiles[size_t(sz) * size_t(m_underlaySquaresAcross) + size_t(sx)].push_back(tile);
    }
    return true;
}

// Maps the content range linearly onto the engine range, after clamping, so out-of-range input
// gives an end of the range.
float WorldMap::ContentZoomToEngineZoom(int content) {
    const int c = std::clamp(content, ZOOMLEVEL_CONTENT_MIN, ZOOMLEVEL_CONTENT_MAX);
    return ZOOMLEVEL_ENGINE_MIN + (ZOOMLEVEL_ENGINE_MAX - ZOOMLEVEL_ENGINE_MIN) * float(c - ZOOMLEVEL_CONTENT_MIN) /
                                      float(ZOOMLEVEL_CONTENT_MAX - ZOOMLEVEL_CONTENT_MIN);
}

// The constants are 1/14 and 2/14, so engine zoom 2 corresponds to content 25 and 16 to 200; zoom
// 9 gives 112.5, floored to 112. Nothing is clamped. The numbers are written out here and not
// taken from the ZOOMLEVEL_ constants, so a change of range has to be made in both functions.
int WorldMap::EngineZoomToContentZoom(float engine) {
    return int(std::floor(25.0f + 175.0f * (engine * 0.071428575f - 0.14285715f)));
}

// Chooses the band by m_targetZoom, not the current zoom, so the font does not change on the way
// to a new zoom. Zoom 5 uses band 2. The result is null below zoom 2, for a size out of range, or
// while the font is not loaded.
shared_ptr<graphics::Font> WorldMap::GetLabelFont(int size) const {
    if (size < 0 || size >= FONT_SIZES) return {};
    const float z = m_targetZoom;
    int band = -1;
    if (z >= 8.0f) band = 4;
    else if (z >= 6.0f) band = 3;
    else if (z >= 4.0f) band = 2;
    else if (z >= 3.0f) band = 1;
    else if (z >= 2.0f) band = 0;
    return band < 0 ? shared_ptr<graphics::Font>() : m_fonts[size][band];
}

// Takes zone coordinates relative to the map's origin. Anything off the map is not free, and the
// size check covers the time before the table is filled.
bool WorldMap::IsF2PZone(int zx, int zz) const {
    if (zx < 0 || zz < 0 || zx >= m_zonesAcross || zz >= m_zonesDown) return false;
    const size_t i = size_t(zz) * size_t(m_zonesAcross) + size_t(zx);
    return i < m_f2pZones.size() && m_f2pZones[i];
}

// One valid zone is enough to make the square valid. Square 2 covers zones 16 to 23 on each axis;
// zones off the map are skipped, so a square wholly outside is not valid.
bool WorldMap::IsMapSquareValid(int sx, int sz) const {
    for (int zx = sx * 8; zx < sx * 8 + 8; ++zx) {
        for (int zz = sz * 8; zz < sz * 8 + 8; ++zz) {
            if (zx < 0 || zz < 0 || zx >= m_zonesAcross || zz >= m_zonesDown) continue;
            const size_t i = size_t(zz) * size_t(m_zonesAcross) + size_t(zx);
            if (i < m_validZones.size() && m_validZones[i]) return true;
        }
    }
    return false;
}

}  // namespace tvk::game
