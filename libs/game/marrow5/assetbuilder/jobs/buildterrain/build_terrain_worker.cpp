// The terrain worker's decoding of terrain data records and its building of
// each level's tile grid.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/worldmap/region_rotate.h"
#include "game/marrow5/types/floor_types.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"
#include "logger/logger.h"
#include "math/colour/marrow_colour.h"
#include "math/colour/packed_colour.h"

namespace tvk::game {

using graphics::GridGroup;
using graphics::GridGroups;
using graphics::GridTile;

namespace {

// Tested against an entry's raw flags byte, whereas REMOVE_ROOF_SETTING is tested against the
// repacked m_settings, where flag bit 3 (0x08) has become 4.
constexpr uint8_t SECOND_LAYER_FLAG = 0x10;
constexpr uint8_t REMOVE_ROOF_SETTING = 4;
// In stored height units, where one step of a height code is 32, so this equals a code of 30. It
// is both the meaning of code 0 and what DecodeHeightCode adds for each level that was not built.
constexpr int32_t ABSENT_LEVEL_HEIGHT = 960;
// Every entry is at least its flags and its height code.
constexpr size_t MIN_LEVEL_BLOCK_BYTES = 1 + size_t(TERRAIN_SIDE) * TERRAIN_SIDE * 2;

template <class T>
shared_ptr<TerrainCornerArray<T>> NewCornerArray() {
    // A square of TERRAIN_SIDE by TERRAIN_SIDE zeroes, indexed [x][z].
    return tvk::make_shared<TerrainCornerArray<T>>(size_t(TERRAIN_SIDE), std::vector<T>(TERRAIN_SIDE, T(0)));
}

// False when the entry is malformed.
bool DecodeTile(PacketView& view, int level, DecodedTerrainTile& tile) {
    // The caller's table may hold an earlier block's entry, so it is reset before the optional
    // fields, which are written only when their flag or id is there.
    tile = DecodedTerrainTile();
    const uint8_t flags = view.g1();
    tile.m_heightCode = view.g1();
    // Zero flags end the entry after two bytes: only the height code is set and the rest keeps its
    // defaults. This is the shortest entry, on which MIN_LEVEL_BLOCK_BYTES counts.
    if (flags == 0) return view.Ok();
    // Flag bits 1 to 3 move to settings bits 0 to 2 and flag bits 5 and 6 to settings bits 3 and
    // 4, closing the gap left by the second layer flag. Flags 0x28 give 0x08 | 4 = 0x0C.
    tile.m_settings = uint8_t(((flags >> 2) & 0x18) | ((flags >> 1) & 7));
    const bool second = (flags & SECOND_LAYER_FLAG) != 0;
    // The byte is read on every level that flags it, or each later field would be taken from the
    // wrong position.
    const uint8_t secondHeight = second ? view.g1() : 0;
    // Only the ground level has water arrays: a second layer above it is
    // read past and ignored.
    if (second && level == 0) {
        tile.m_hasSecondLayer = 1;
        tile.m_secondHeightCode = secondHeight;
    }
    // Ids are stored plus one, so 0 means none and becomes -1, the value BuildLevel skips. The
    // colour follows only a nonzero underlay.
    const uint16_t underlay = view.gSmart1or2();
    if (underlay != 0) tile.m_underlayColour = view.g2();
    tile.m_underlayID = int32_t(underlay) - 1;
    const uint16_t overlay = view.gSmart1or2();
    tile.m_overlayID = int32_t(overlay) - 1;
    // Field order matters here: the second overlay id comes before the shape byte, while the
    // second underlay id comes after it and only when there is a first overlay.
    if (second) tile.m_overlayID2 = int32_t(view.gSmart1or2()) - 1;
    if (overlay != 0) {
        // The low two bits are quarter turns and the rest the shape: 46 gives shape 11 turned by
        // 2. The shape is checked before GetShape is called with it, since the byte can name up to
        // 63.
        const uint8_t shape = view.g1();
        const int32_t type = shape >> 2;
        if (type >= graphics::TERRAIN_OVERLAY_SHAPE_COUNT) return false;
        tile.m_overlayRotation = shape & 3;
        tile.m_overlayShape = graphics::TerrainOverlayShape::GetShape(type);
        if (second) tile.m_underlayID2 = int32_t(view.gSmart1or2()) - 1;
    }
    // The reads above are not checked one by one; a view that ran out at some point is reported
    // here, once for the whole entry.
    return view.Ok();
}

}  // namespace

// Reads level blocks until the record ends, each a level number followed by TERRAIN_SIDE columns
// of entries with z running fastest. Blocks may come in any order, a later block for the same
// level overwrites the earlier one, and levels without a block stay empty, which Inside later
// reads as absent.
bool DecodeTerrainRecord(const Packet* packet, DecodedTerrainRecord& out) {
    if (packet == nullptr) return true;
    PacketView view(*packet);
    while (view.GetPos() < view.GetSize()) {
        // With a side of 66 a block takes at least 1 + 66 * 66 * 2 = 8,713 bytes. Checking this
        // first refuses a short tail before any table is sized for it.
        if (view.GetSize() - view.GetPos() < MIN_LEVEL_BLOCK_BYTES) return false;
        const uint8_t level = view.g1();
        if (level >= TERRAIN_LEVELS) return false;
        DecodedTerrainLevel& tiles = out[level];
        // Every entry is written whole by DecodeTile: the level's table is
        // only sized (a blank level copied into each of its 66 columns cost
        // more than reading a record that is refused a few bytes in).
        tiles.resize(TERRAIN_SIDE);
        for (std::vector<DecodedTerrainTile>& column : tiles) column.resize(TERRAIN_SIDE);
        for (int x = 0; x < TERRAIN_SIDE; ++x) {
            for (int z = 0; z < TERRAIN_SIDE; ++z) {
                if (!DecodeTile(view, level, tiles[size_t(x)][size_t(z)])) return false;
            }
        }
    }
    return true;
}

namespace {

// Bounds are taken from the vectors themselves, so a level that had no block, and so has no
// columns, holds no position at all.
bool Inside(const DecodedTerrainLevel& level, int x, int z) {
    return x >= 0 && size_t(x) < level.size() && z >= 0 && size_t(z) < level[size_t(x)].size();
}

// Gives a group a plain, unturned main tile without material and clears its two part tiles. The
// m_isSet it raises is also what tells BuildLevel that the group has been visited.
void ResetMainTile(GridGroup& group) {
    GridTile& tile = group.m_gridTile;
    tile.m_isSet = true;
    tile.m_source.m_materialID = -1;
    tile.m_source.m_textureScale = -1.0f;
    tile.m_source.m_colour = 0;
    tile.m_source.m_vertexColour = 0;
    tile.m_height = 0;
    tile.m_hasSecondaryHeight = false;
    tile.m_shape = graphics::TerrainOverlayShape::GetShape(graphics::PLAIN_SHAPE);
    tile.m_rotation = 0;
    group.m_gridTileOverlay.m_isSet = false;
    group.m_gridTileUnderlay.m_isSet = false;
}

GridGroup& Group(GridGroups& grid, int x, int z) { return grid[size_t(x)][size_t(z)]; }

}  // namespace

// The cast is unchecked and its result dereferenced at once, so request data must be present;
// Service tests for null before anything else here runs.
const BuildTerrainRequestData& BuildTerrainWorker::Request() const {
    return *static_pointer_cast<BuildTerrainRequestData>(GetRequestData());
}

// Decoding, building and chunk splitting run once and are remembered in members, so a repeated
// call goes straight to AssembleResult. The order is fixed: building reads the decoded records,
// and splitting follows the built levels.
const DataStatus* BuildTerrainWorker::Service(int) {
    if (GetRequestData() == nullptr) return EndWithoutResult();
    const BuildTerrainRequestData& request = Request();
    if (m_gridSize == 0) {
        m_gridSize = TERRAIN_GRID_SIZE;
        m_gridStep = 1;
    }
    // Equal sizes stand for "already decoded", as DecodeTerrain gives the table one slot per
    // requested record. A failure empties the table again, so m_decodeFailed is needed to keep
    // later calls from decoding the same malformed data anew. A request without records needs no
    // decoding.
    if (!m_decodeFailed && m_decodedTerrain.size() != request.m_terrainData.size()) {
        m_decodeFailed = !DecodeTerrain();
    }
    if (m_decodeFailed) {
        ClearResult();
        return &DataStatus::MISSING;
    }
    if (!m_built) {
        BuildTerrain();
        SplitRenderChunks();
        m_built = true;
    }
    AssembleResult();
    return &DataStatus::READY;
}

bool BuildTerrainWorker::DecodeTerrain() {
    const BuildTerrainRequestData& request = Request();
    m_decodedTerrain.clear();
    // Slots keep the order of the request, null records included, because a composite zone names
    // its source square by this index.
    m_decodedTerrain.resize(request.m_terrainData.size());
    for (size_t i = 0; i < request.m_terrainData.size(); ++i) {
        if (!DecodeTerrainRecord(request.m_terrainData[i].get(), m_decodedTerrain[i])) {
            LOG_WARN("BuildTerrainWorker: terrain data [%ix%i] record %u is malformed", request.m_mapSquareX,
                     request.m_mapSquareZ, unsigned(i));
            m_decodedTerrain.clear();
            return false;
        }
    }
    return true;
}

// Turns a height code into an absolute height by stacking it on the nearest built level beneath.
// Code 1 means no rise, 0 means ABSENT_LEVEL_HEIGHT and any other code 32 units a step; a raw code
// is a plain multiple of 32 with no base, as used for water depth. On level 2, code 3 over a
// missing level 1 and a level 0 surface of 100 gives 96 + 960 + 100 = 1156.
int32_t BuildTerrainWorker::DecodeHeightCode(int level, unsigned x, unsigned z, uint8_t code, bool raw) const {
    if (raw) return int32_t(code) * 32;
    int32_t base = code == 1 ? 0 : code == 0 ? ABSENT_LEVEL_HEIGHT : int32_t(code) * 32;
    for (int l = level - 1; l >= 0; --l) {
        // Levels beneath must be finished before this is called, since a null entry is taken to
        // mean that the level has no data.
        const shared_ptr<BuiltTerrainLevel>& below = m_levels[size_t(l)];
        if (below == nullptr) {
            base += ABSENT_LEVEL_HEIGHT;
            continue;
        }
        // Upper levels rest on the water surface, not on the ground under it. Where there is no
        // water, BuildLevel stores the same height in both arrays.
        const TerrainCornerArray<int32_t>& heights = l == 0 ? *below->m_waterHeights : *below->m_heights;
        // The first built level ends the walk: its heights already include everything beneath it.
        return base + heights[x][z];
    }
    return base;
}

// Maps a grid index to a tile index in the source record. The border at either end maps to itself
// and to the last two source tiles whatever the step; between them the step spreads the indices,
// so a step of 2 would take index 3 to 5. With a step of 1 the mapping changes nothing.
int32_t BuildTerrainWorker::GetSourceLookup(unsigned index) const {
    if (index == 0 || index == 1) return int32_t(index);
    if (index == m_gridSize) return TERRAIN_GRID_SIZE;
    if (index == m_gridSize + 1) return TERRAIN_GRID_SIZE + 1;
    return int32_t((index - 1) * m_gridStep + 1);
}

// For a square assembled from zones, replaces positions in the square with those in the record the
// zone was taken from, undoing the zone's turn. The position, level, source and rotation arguments
// are written only on success; on false they are as passed in, and BuildLevel leaves that corner
// at height zero.
bool BuildTerrainWorker::ReselectSourceUsingCompositeData(int& tileX, int& vertexX, int& tileZ, int& vertexZ,
                                                          int& level, const DecodedTerrainRecord*& source,
                                                          int& heightX, int& heightZ, uint8_t& rotation,
                                                          const BuildTerrainRequestData& request) const {
    const ClientCompositeData& composite = *request.m_compositeData;
    int* positions[4] = {&tileX, &vertexX, &tileZ, &vertexZ};
    // Same order as positions: tile x, corner x, tile z, corner z. The indices into p and offsets
    // below depend on it.
    int offsets[4] = {0, 0, 0, 0};
    int low = 7;
    int high = 72;
    if (!composite.m_fromRegionData) {
        // Without the ring the border corners read the square's own edge
        // zones, one corner further out.
        low = 8;
        high = 71;
        for (int i = 0; i < 4; ++i) offsets[i] = *positions[i] == 0 ? -1 : *positions[i] == 65 ? 1 : 0;
    }
    int p[4];
    // Adding 7 places the square's corners 1 to 64 at 8 to 71, zones 1 to 8, which leaves zones 0
    // and 9 for the ring. Corner 0 lands on 7 in the ring, or is clamped to 8 without it; its
    // offset of -1 then moves it back out after the lookup.
    for (int i = 0; i < 4; ++i) p[i] = std::clamp(*positions[i] + 7, low, high);
    // The zone is chosen by the corner's position; the tile's position supplies only its place
    // within a zone.
    const ClientCompositeZone& zone = composite.GetZone(level, p[1] / 8, p[3] / 8);
    // The source index comes from the composite data, so it is checked against the decoded records
    // before it is used.
    if (!zone.IsValid() || zone.sourceMapSquare < 0 || size_t(zone.sourceMapSquare) >= m_decodedTerrain.size()) {
        return false;
    }
    const int r = zone.rotation & 3;
    // The zone was turned by r quarters, so going from the square back to the source takes the
    // remaining 4 - r: a turn of 1 is undone by 3.
    const auto turned = Rotation90(r == 0 ? 0 : 4 - r);
    // Steps in x and z to the height's corner, by quarter turns. A half turn steps by one in both.
    // The step is dropped where rx or rz is 7, since it would leave the zone's eight columns or
    // rows.
    static constexpr int SHIFT[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int ltx = p[0] % 8;
    const int ltz = p[2] % 8;
    const int lvx = p[1] % 8;
    const int lvz = p[3] % 8;
    const int rx = RegionRotate::RegionRotateX(lvx, lvz, turned);
    const int rz = RegionRotate::RegionRotateZ(lvx, lvz, turned);
    // Zone numbers may run beyond one square, so the mask keeps the place within 64 tiles, and the
    // 1 skips the record's border column. Zone 11 with a turned place of 3 gives 91 & 63 = 27, so
    // tile 28.
    tileX = ((RegionRotate::RegionRotateX(ltx, ltz, turned) + zone.zoneX * 8) & 63) + offsets[0] + 1;
    tileZ = ((RegionRotate::RegionRotateZ(ltx, ltz, turned) + zone.zoneZ * 8) & 63) + offsets[2] + 1;
    vertexX = ((rx + zone.zoneX * 8) & 63) + offsets[1] + 1;
    vertexZ = ((rz + zone.zoneZ * 8) & 63) + offsets[3] + 1;
    // Once the zone is turned, a corner's height lies at another corner of
    // its source tile.
    heightX = vertexX + (rx <= 6 ? SHIFT[r][0] : 0);
    heightZ = vertexZ + (rz <= 6 ? SHIFT[r][1] : 0);
    // The zone may come from another level of its source. Only the record lookup uses this level;
    // BuildLevel still stacks the height on the levels beneath the one being built.
    level = zone.level;
    source = &m_decodedTerrain[size_t(zone.sourceMapSquare)];
    rotation = zone.rotation;
    return true;
}

// A linear search that skips null entries. The result is a reference, either into the request's
// list or to the shared null entry, so nothing is copied; BuildLevel tests it against nullptr
// before use.
const shared_ptr<FloorUnderlayType>& BuildTerrainWorker::GetUnderlay(int id) const {
    for (const shared_ptr<FloorUnderlayType>& u : Request().m_underlays) {
        if (u != nullptr && u->GetMyID() == id) return u;
    }
    LOG_DEBUG("BuildTerrainWorker: Failed to find underlay in provided config: %i", id);
    return FloorUnderlayType::NullFloorUnderlayType;
}

const shared_ptr<FloorOverlayType>& BuildTerrainWorker::GetOverlay(int id) const {
    for (const shared_ptr<FloorOverlayType>& o : Request().m_overlays) {
        if (o != nullptr && o->GetMyID() == id) return o;
    }
    LOG_DEBUG("BuildTerrainWorker: Failed to find overlay in provided config: %i", id);
    return FloorOverlayType::NullFloorOverlayType;
}

// Null when the id is not in the request's table. The two Assign methods then treat the surface as
// one without a legacy material and keep its plain colour.
const graphics::Material* BuildTerrainWorker::GetMaterial(int id) const {
    const auto& materials = Request().m_materials;
    const auto it = materials.find(id);
    return it != materials.end() ? it->second : nullptr;
}

namespace {

// The legacy material's whiteness and brightness, stored on the tile; the
// colour is then the RGB blended towards grey and brightened.
uint32_t ApplyLegacyMaterial(const graphics::Material& material, uint32_t rgb, GridTile& tile) {
    const uint32_t whiteness =
        material.IsMW7() ? uint32_t(material.GetVertexColourStrengthAsWhiteness()) : material.GetLegacyWhiteness();
    const uint32_t brightness = material.IsMW7() ? 0u : material.GetLegacyBrightness();
    tile.m_source.m_hasEmissiveMap = material.HasEmissiveMap();
    // The tile keeps one byte of each, while the colour below is computed from the full values.
    tile.m_source.m_whiteness = uint8_t(whiteness);
    tile.m_source.m_brightness = uint8_t(brightness);
    return math::ApplyOffsetToFaceColour(rgb, 74, whiteness, brightness);
}

}  // namespace

// Writes an underlay's surface to one tile; the underlay must not be null. The colour is the
// record's own packed HSL value, not one from the floor type. The result tells whether the floor
// names a material, even if the request does not supply it.
bool BuildTerrainWorker::AssignUnderlay(const shared_ptr<FloorUnderlayType>& underlay, GridTile& tile,
                                        uint16_t colour) {
    const int32_t materialID = underlay->GetMaterialID();
    const graphics::Material* material = GetMaterial(materialID);
    tile.m_source.m_materialID = materialID;
    // The low seven bits are lightness and are scaled from 0..127 to 0..74, while the bits above
    // them stay as they are. A lightness of 127 becomes 74, and 64 becomes 37.
    const uint16_t lightness = uint16_t((colour & 0x7F) * 74 / 127);
    const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t((colour & ~0x7F) | lightness));
    const uint32_t base = rgb << 8 | 0xFF;
    // The vertex colour keeps the unadjusted colour; only m_colour takes the legacy material's
    // whiteness and brightness.
    tile.m_source.m_vertexColour = base;
    uint32_t packed = base;
    if (material != nullptr && material->IsLegacyMaterial()) {
        packed = ApplyLegacyMaterial(*material, rgb, tile) << 8 | 0xFF;
    }
    tile.m_source.m_colour = packed;
    tile.m_source.m_textureScale = underlay->GetTextureScale();
    tile.m_source.m_priority = 0;
    tile.m_source.m_blend = underlay->GetBlendingEnabled();
    return materialID != -1;
}

// Like AssignUnderlay, but the colour and priority come from the floor type, and blending also
// needs smooth edges. The overlay must not be null.
bool BuildTerrainWorker::AssignOverlay(const shared_ptr<FloorOverlayType>& overlay, GridTile& tile) {
    const int32_t materialID = overlay->GetMaterialID();
    const graphics::Material* material = GetMaterial(materialID);
    tile.m_source.m_materialID = materialID;
    const uint32_t rgba = overlay->GetRGBA();
    tile.m_source.m_vertexColour = rgba;
    uint32_t packed = rgba;
    if (material != nullptr && material->IsLegacyMaterial()) {
        // The adjustment works on RGB alone, so alpha is shifted out first and put back unchanged.
        packed = ApplyLegacyMaterial(*material, rgba >> 8, tile) << 8 | (rgba & 0xFF);
    }
    tile.m_source.m_colour = packed;
    tile.m_source.m_textureScale = overlay->GetTextureScale();
    tile.m_source.m_priority = overlay->GetPriority();
    tile.m_source.m_blend = overlay->GetBlendingEnabled() && overlay->HasSmoothEdges();
    return materialID != -1;
}

// Splits a tile's surface between the main tile and its two part tiles. A plain shape needs only
// the main tile, filled by the overlay, which must not be null there; the parts then stay unset.
// Other shapes leave the main tile's surface as reset and fill the parts.
void BuildTerrainWorker::BuildTile(const DecodedTerrainTile& t, GridTile& main, GridTile& overlayTile,
                                   GridTile& underlayTile, const shared_ptr<FloorOverlayType>& overlay,
                                   const shared_ptr<FloorUnderlayType>& underlay,
                                   const shared_ptr<FloorUnderlayType>& underlay2, uint8_t rotation) {
    main.m_shape = t.m_overlayShape;
    if (main.m_shape == nullptr || main.m_shape->GetID() == graphics::PLAIN_SHAPE) {
        AssignOverlay(overlay, main);
        return;
    }
    overlayTile = GridTile();
    underlayTile = GridTile();
    // With two underlays, the second takes the overlay's part of the shape and the overlay itself
    // is not assigned. Both use the same record colour.
    if (underlay != nullptr && underlay2 != nullptr) {
        overlayTile.m_isSet = true;
        AssignUnderlay(underlay2, overlayTile, t.m_underlayColour);
        underlayTile.m_isSet = true;
        AssignUnderlay(underlay, underlayTile, t.m_underlayColour);
    } else {
        if (overlay != nullptr) {
            overlayTile.m_isSet = true;
            AssignOverlay(overlay, overlayTile);
        }
        if (underlay != nullptr) {
            underlayTile.m_isSet = true;
            AssignUnderlay(underlay, underlayTile, t.m_underlayColour);
        }
    }
    // The tile's own turn adds to that of its zone and wraps after four: 3 + 2 gives 1. A plain
    // tile returns earlier and gets its rotation from CalculatePreferredRotation instead.
    main.m_rotation = (rotation + t.m_overlayRotation) & 3;
}

// Chooses how a plain tile is split, 0 or 1, first by which neighbours share its underlay, then by
// height. It reads one tile out on each side, so x and z must lie inside the grid's border.
int32_t BuildTerrainWorker::CalculatePreferredRotation(int underlayID, int x, int z, const GridGroups& grid) const {
    auto main = [&](int dx, int dz) -> const GridTile* { return grid[size_t(x + dx)][size_t(z + dz)].GetGridTile(); };
    auto s = [&](int dx, int dz) {
        const GridTile* tile = main(dx, dz);
        return tile != nullptr && tile->m_underlayID == underlayID ? 1 : 0;
    };
    auto height = [&](int dx, int dz) {
        const GridTile* tile = main(dx, dz);
        return tile != nullptr ? tile->m_height : 0;
    };
    // Each sum sets the three neighbours around one corner against the three around the opposite
    // corner, a for one diagonal and b for the other. If only (0,-1), (-1,-1) and (-1,0) match, a
    // is 3 and b is 1 - 1 = 0, so the result is 0.
    const int a = s(0, -1) + s(-1, -1) + s(-1, 0) - s(1, 0) - s(1, 1) - s(0, 1);
    const int b = s(0, -1) + s(1, -1) + s(1, 0) - s(0, 1) - s(-1, 1) - s(-1, 0);
    if (std::abs(a) != std::abs(b)) return std::abs(a) < std::abs(b) ? 1 : 0;
    // On a tie, the pair of opposite corners closer in height decides. Differences of 0 between
    // (0,0) and (1,1) and 40 between the other two give 1; equal differences give 0.
    return std::abs(height(0, 0) - height(1, 1)) < std::abs(height(1, 0) - height(0, 1)) ? 1 : 0;
}

void BuildTerrainWorker::BuildTerrain() {
    // Upwards, because each level's heights and roof marks are read from the finished levels
    // beneath it.
    for (int level = 0; level < TERRAIN_LEVELS; ++level) BuildLevel(level);
    const BuildTerrainRequestData& request = Request();
    // Only composites built from region data have their edges repaired. The repair also runs
    // upwards, so an upper level is compared with a lower one already repaired.
    if (request.m_compositeData == nullptr || !request.m_compositeData->m_fromRegionData) return;
    const ClientCompositeData& composite = *request.m_compositeData;
    for (int l = 0; l < std::min(composite.GetLevelCount(), TERRAIN_LEVELS); ++l) {
        if (m_levels[size_t(l)] == nullptr) continue;
        for (int zx = 0; zx < 8; ++zx) {
            for (int zz = 0; zz < 8; ++zz) {
                // The added 1 skips the ring of zones around the square. An invalid zone got no
                // heights of its own, so the edge it shares with its neighbours is filled from
                // them.
                if (!composite.GetZone(l, zx + 1, zz + 1).IsValid()) SetZonePerimeterHeight(l, zx, zz);
            }
        }
        SetMapsquarePerimeterHeight(l);
    }
}

// Walks every corner of one level, storing its height and settings, and fills each grid group from
// the first corner that falls in it. Plain tiles get their rotation in a second pass. The level is
// entered in m_levels at the start and taken out again if no corner found data.
void BuildTerrainWorker::BuildLevel(int L) {
    const BuildTerrainRequestData& request = Request();
    shared_ptr<BuiltTerrainLevel> built = BuiltTerrainLevel::Pool::MakeShared();
    m_levels[size_t(L)] = built;
    built->m_gridMap = tvk::make_shared<GridGroups>(size_t(m_gridSize + 2));
    built->m_heights = NewCornerArray<int32_t>();
    built->m_tileLinks = NewCornerArray<uint8_t>();
    if (L == 0) {
        built->m_waterHeights = NewCornerArray<int32_t>();
        built->m_waterFlags = NewCornerArray<uint8_t>();
    }
    GridGroups& grid = *built->m_gridMap;
    TerrainCornerArray<int32_t>& heights = *built->m_heights;
    TerrainCornerArray<uint8_t>& links = *built->m_tileLinks;
    bool hasData = false;
    const int perTile = int(TERRAIN_GRID_SIZE / m_gridSize);
    // A config missing from the request is reported once a level for each
    // kind and id, not for each of the up to 4,356 tiles that name it.
    std::set<std::pair<int, int32_t>> reported;

    for (int x = 0; x < TERRAIN_SIDE; ++x) {
        for (int z = 0; z < TERRAIN_SIDE; ++z) {
            // Several corners can share a group when the grid is coarser than the terrain, but the
            // last corner always goes to the outer border group.
            const int gx = x == TERRAIN_SIDE - 1 ? int(m_gridSize) + 1 : x / perTile;
            const int gz = z == TERRAIN_SIDE - 1 ? int(m_gridSize) + 1 : z / perTile;
            int tileX = GetSourceLookup(unsigned(gx));
            int tileZ = GetSourceLookup(unsigned(gz));
            int vertexX = x;
            int vertexZ = z;
            int heightX = x;
            int heightZ = z;
            int sourceLevel = L;
            uint8_t rotation = 0;

            std::vector<GridGroup>& row = grid[size_t(gx)];
            if (row.empty()) row.resize(m_gridSize + 2);
            GridGroup& group = row[size_t(gz)];
            // Later corners of a group already visited still store heights and settings, but leave
            // its surface alone.
            const bool fill = !group.m_gridTile.m_isSet;
            if (fill) ResetMainTile(group);

            // Zeroed before any of the skips below, as the level 0 perimeter repair takes a height
            // of zero to mean that nothing is there.
            heights[x][z] = 0;
            links[x][z] = 0;
            if (L == 0) {
                (*built->m_waterHeights)[x][z] = 0;
                (*built->m_waterFlags)[x][z] = 0;
            }

            // Without composite data the first record is the whole square; with it, the zone
            // lookup replaces this choice.
            const DecodedTerrainRecord* source = m_decodedTerrain.empty() ? nullptr : &m_decodedTerrain[0];
            if (request.m_compositeData != nullptr &&
                !ReselectSourceUsingCompositeData(tileX, vertexX, tileZ, vertexZ, sourceLevel, source, heightX,
                                                  heightZ, rotation, request)) {
                continue;
            }
            if (source == nullptr || sourceLevel < 0 || sourceLevel >= TERRAIN_LEVELS) continue;
            const DecodedTerrainLevel& tiles = (*source)[size_t(sourceLevel)];
            if (!Inside(tiles, vertexX, vertexZ) || !Inside(tiles, heightX, heightZ)) continue;

            const DecodedTerrainTile& h = tiles[size_t(heightX)][size_t(heightZ)];
            const bool second = h.m_hasSecondLayer != 0 && L == 0;
            int32_t height = DecodeHeightCode(L, unsigned(x), unsigned(z), h.m_heightCode, second);
            int32_t surface = 0;
            if (second) {
                surface = DecodeHeightCode(L, unsigned(x), unsigned(z), h.m_secondHeightCode, false);
                height = surface - height;  // the first code is the depth below the surface
            }
            heights[x][z] = height;
            // Settings come from the corner's own tile, not from the one its height was taken
            // from, which may differ in a turned zone.
            links[x][z] = tiles[size_t(vertexX)][size_t(vertexZ)].m_settings;
            if (L == 0) {
                (*built->m_waterHeights)[x][z] = second ? surface : height;
                if (second) (*built->m_waterFlags)[x][z] = 1;
            }

            if (!Inside(tiles, tileX, tileZ)) continue;
            hasData = true;
            if (!fill) continue;
            const DecodedTerrainTile& t = tiles[size_t(tileX)][size_t(tileZ)];
            GridTile& main = group.m_gridTile;
            // 1 when some built level beneath carries the remove-roof setting at this position,
            // otherwise 0.
            main.m_renderChunkID = 0;
            for (int below = 0; below < L; ++below) {
                const shared_ptr<BuiltTerrainLevel>& b = m_levels[size_t(below)];
                if (b != nullptr && ((*b->m_tileLinks)[x][z] & REMOVE_ROOF_SETTING) != 0) main.m_renderChunkID = 1;
            }
            main.m_height = height;
            if (second) {
                main.m_hasSecondaryHeight = true;
                main.m_secondaryHeight = surface;
            }

            shared_ptr<FloorUnderlayType> underlay;
            shared_ptr<FloorUnderlayType> underlay2;
            shared_ptr<FloorOverlayType> overlay;
            struct Lookup {
                int32_t id;
                const char* what;
            };
            const Lookup lookups[4] = {{t.m_underlayID, "underlay for ID"},
                                       {t.m_underlayID2, "underlay for ID2"},
                                       {t.m_overlayID, "overlay for ID"},
                                       {t.m_overlayID2, "overworld overlay for ID2"}};
            // Lookup i's floor type takes the square's blending; one the list
            // lacks is reported once and leaves the tile incomplete.
            const auto take = [&](int i, const auto& found) {
                if (found == nullptr) {
                    // The set's emplace succeeds only the first time a pair is seen, so it both
                    // records the miss and decides whether to log it.
                    if (reported.emplace(i, lookups[i].id).second)
                        LOG_ERROR("%s: Could not find %s %d", "BuildTerrain", lookups[i].what, lookups[i].id);
                    return false;
                }
                // This changes the floor type in the request's list, and must come before the
                // Assign methods read GetBlendingEnabled from it.
                found->SetBlending(request.m_blending);
                return true;
            };
            bool complete = true;
            // Stops at the first missing floor type, so later ids of that tile are neither looked
            // up nor reported.
            for (int i = 0; i < 4 && complete; ++i) {
                const int32_t id = lookups[i].id;
                if (id == -1) continue;
                if (i < 2) {
                    const shared_ptr<FloorUnderlayType>& found = GetUnderlay(id);
                    complete = take(i, found);
                    if (!complete) break;
                    (i == 0 ? underlay : underlay2) = found;
                    if (i == 0) main.m_underlayID = found->GetMyID();
                } else {
                    const shared_ptr<FloorOverlayType>& found = GetOverlay(id);
                    complete = take(i, found);
                    if (!complete) break;
                    if (i == 2) {
                        overlay = found;
                    } else {
                        // The second overlay does not pass through BuildTile: it only colours the
                        // group's water tile and marks it set.
                        GridTile& water = group.m_gridTileWater;
                        water.m_source.m_colour = found->GetRGBA();
                        water.m_source.m_vertexColour = found->GetRGBA();
                        water.m_isSet = true;
                    }
                }
            }
            // An incomplete tile keeps its height and the blank surface from ResetMainTile.
            if (!complete) continue;
            if (overlay != nullptr) {
                // An overlay decides the layout even when there is an underlay, which then fills
                // at most its own part. A tile with neither stays blank.
                BuildTile(t, main, group.m_gridTileOverlay, group.m_gridTileUnderlay, overlay, underlay, underlay2,
                          rotation);
            } else if (underlay != nullptr) {
                AssignUnderlay(underlay, main, t.m_underlayColour);
            }
        }
    }

    // A separate pass, since the choice of rotation needs the neighbours' underlays and heights,
    // which are not known while the grid is being filled. It writes only rotations, so the order
    // of tiles does not matter. The border is left out for want of outer neighbours.
    if (grid.size() > 2) {
        for (size_t gx = 1; gx + 1 < grid.size(); ++gx) {
            if (grid[gx].size() <= 2) continue;
            for (size_t gz = 1; gz + 1 < grid[gx].size(); ++gz) {
                GridTile* tile = grid[gx][gz].GetGridTile();
                if (tile == nullptr || tile->m_shape == nullptr || tile->m_shape->GetID() != graphics::PLAIN_SHAPE) {
                    continue;
                }
                tile->m_rotation = CalculatePreferredRotation(tile->m_underlayID, int(gx), int(gz), grid);
            }
        }
    }
    // Null marks the level as absent, which DecodeHeightCode counts as ABSENT_LEVEL_HEIGHT for the
    // levels above.
    if (!hasData) m_levels[size_t(L)].reset();
}

void BuildTerrainWorker::SetMapsquarePerimeterHeightGridGroup(int level, int srcX, int srcZ, int dstX, int dstZ,
                                                              int height, int srcLevel) {
    // -999 stands for "the same level as the destination".
    if (srcLevel == -999) srcLevel = level;
    const shared_ptr<BuiltTerrainLevel>& to = m_levels[size_t(level)];
    const shared_ptr<BuiltTerrainLevel>& from = m_levels[size_t(srcLevel)];
    // Corner positions are used directly as grid indices, which holds only when the grid has one
    // group per corner.
    if (to == nullptr || from == nullptr || from->m_gridMap->size() != from->m_heights->size()) return;
    GridGroups& grid = *to->m_gridMap;
    GridGroups& sourceGrid = *from->m_gridMap;
    if (grid[size_t(dstX)].empty() || sourceGrid[size_t(srcX)].empty()) return;
    GridGroup& dst = Group(grid, dstX, dstZ);
    if (dst.m_gridTile.m_isSet) {
        // The patch draws its corners at the tiles' own heights, not the
        // height array's: a set tile keeps its surface but takes the
        // repaired height, so the drawn ground meets its neighbour's edge.
        for (GridTile* tile : {&dst.m_gridTile, &dst.m_gridTileOverlay, &dst.m_gridTileUnderlay}) {
            tile->m_height = height;
        }
        return;
    }
    // An unset tile takes over the source's three surfaces at the new height, with the main tile's
    // texture scale on each part.
    const GridGroup& src = Group(sourceGrid, srcX, srcZ);
    const float scale = src.m_gridTile.m_source.m_textureScale;
    dst.m_gridTile = src.m_gridTile;
    dst.m_gridTileOverlay = src.m_gridTileOverlay;
    dst.m_gridTileUnderlay = src.m_gridTileUnderlay;
    for (GridTile* tile : {&dst.m_gridTile, &dst.m_gridTileOverlay, &dst.m_gridTileUnderlay}) {
        tile->m_height = height;
        tile->m_source.m_textureScale = scale;
    }
}

// Copies heights from the neighbouring zones' last column and row onto this zone's first ones, so
// their ground does not drop to an unfilled height at the seam. For zoneX 2, column 16 is copied
// to 17. The level must be built.
void BuildTerrainWorker::SetZonePerimeterHeight(int level, int zoneX, int zoneZ) {
    BuiltTerrainLevel& built = *m_levels[size_t(level)];
    TerrainCornerArray<int32_t>& heights = *built.m_heights;
    TerrainCornerArray<int32_t>* water = level == 0 ? built.m_waterHeights.get() : nullptr;
    const int x0 = 8 * zoneX;
    const int x1 = x0 + 1;
    const int z0 = 8 * zoneZ;
    const int z1 = z0 + 1;
    auto copy = [&](int sx, int sz, int dx, int dz) {
        heights[dx][dz] = heights[sx][sz];
        SetMapsquarePerimeterHeightGridGroup(level, sx, sz, dx, dz, heights[dx][dz]);
        if (water != nullptr) (*water)[dx][dz] = (*water)[sx][sz];
    };
    // Starts at the zone's second row, as the corner at (x1, z1) touches three neighbours and is
    // settled separately below. Zones at the square's low edge have no neighbour there to copy
    // from.
    if (zoneX > 0) {
        for (int z = z0 + 2; z <= z0 + 8; ++z) copy(x0, z, x1, z);
    }
    if (zoneZ > 0) {
        for (int x = x0 + 2; x <= x0 + 8; ++x) copy(x, z0, x, z1);
    }
    const BuiltTerrainLevel* below = level > 0 ? m_levels[size_t(level - 1)].get() : nullptr;
    // Tells whether a corner has ground of its own: a nonzero height on level 0, or on upper
    // levels one that differs from the level directly beneath.
    auto applies = [&](int x, int z) {
        if (level == 0) return heights[x][z] != 0;
        return below == nullptr || heights[x][z] != (*below->m_heights)[x][z];
    };
    // The shared corner tries the neighbour at lower x, then the one at lower z, then the diagonal
    // one. If none applies it is left as it is.
    if (zoneX > 0 && applies(x0, z1)) {
        copy(x0, z1, x1, z1);
    } else if (zoneZ > 0 && applies(x1, z0)) {
        copy(x1, z0, x1, z1);
    } else if (zoneX > 0 && zoneZ > 0 && applies(x0, z0)) {
        copy(x0, z0, x1, z1);
    }
}

void BuildTerrainWorker::SetMapsquarePerimeterHeight(int level) {
    BuiltTerrainLevel& built = *m_levels[size_t(level)];
    TerrainCornerArray<int32_t>& heights = *built.m_heights;
    TerrainCornerArray<int32_t>* water = level == 0 ? built.m_waterHeights.get() : nullptr;
    int lower = level - 1;
    while (lower >= 0 && m_levels[size_t(lower)] == nullptr) --lower;
    if (level > 0 && lower < 0) {
        // Composite data can name an upper level alone; its edge is then
        // left as built.
        LOG_WARN("Unable to set map square perimeter height, cannot find a suitable level beneath to copy from.");
        return;
    }
    const int edge = TERRAIN_GRID_SIZE;
    const int outside = TERRAIN_GRID_SIZE + 1;
    // Draws the outermost column and row level with the last inner ones. The far corner is not
    // reached by this loop, and is settled afterwards because two of its candidates are written
    // here.
    for (int i = 1; i <= edge; ++i) {
        heights[i][outside] = heights[i][edge];
        SetMapsquarePerimeterHeightGridGroup(level, i, edge, i, outside, heights[i][outside]);
        heights[outside][i] = heights[edge][i];
        SetMapsquarePerimeterHeightGridGroup(level, edge, i, outside, i, heights[outside][i]);
        if (water != nullptr) {
            (*water)[i][outside] = (*water)[i][edge];
            (*water)[outside][i] = (*water)[edge][i];
        }
    }
    const int candidates[3][2] = {{edge, outside}, {outside, edge}, {edge, edge}};
    // The first candidate with ground of its own supplies the far corner: nonzero on level 0, or
    // different from the nearest built level beneath on upper ones. With no such candidate the
    // corner keeps its height.
    for (const auto& c : candidates) {
        const int cx = c[0];
        const int cz = c[1];
        if (level == 0) {
            if (heights[cx][cz] == 0) continue;
            heights[outside][outside] = heights[cx][cz];
            SetMapsquarePerimeterHeightGridGroup(level, cx, cz, outside, outside, heights[cx][cz]);
            (*water)[outside][outside] = (*water)[cx][cz];
            return;
        }
        const TerrainCornerArray<int32_t>& belowHeights = *m_levels[size_t(lower)]->m_heights;
        if (heights[cx][cz] == belowHeights[cx][cz]) continue;
        heights[outside][outside] = heights[cx][cz];
        SetMapsquarePerimeterHeightGridGroup(level, cx, cz, outside, outside, heights[cx][cz], lower);
        return;
    }
}

}  // namespace tvk::game
