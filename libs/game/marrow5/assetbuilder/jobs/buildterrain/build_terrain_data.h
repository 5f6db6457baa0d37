#pragma once
// The records of the terrain job (type 30): what a terrain entity passes in,
// the request the owner thread completes for the worker, the worker's decoded
// tiles and built levels, and the result the terrain entity takes over.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/marrow7/terrain/grid_tile.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "graphics/marrow7/water/water_patch.h"
#include "math/volumes/aabb.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class Material;
class TerrainOverlayShape;
struct WaterPatchConfig;
class TextureAtlasReference;
}  // namespace tvk::graphics

namespace tvk::game {

struct ClientCompositeData;
class FloorOverlayType;
class FloorUnderlayType;
class WaterType;

// The levels of a map square, and the side of every per-level corner array:
// the square's 64 tiles inside a ring of one borrowed from each neighbour.
constexpr int TERRAIN_LEVELS = 4;
constexpr int TERRAIN_SIDE = 66;
constexpr int TERRAIN_GRID_SIZE = 64;
constexpr int TERRAIN_TILE_UNITS = 128;

using WaterPatchConfigs = std::vector<graphics::WaterPatchConfig>;

struct TerrainInputData {
    int32_t m_mapSquareX = 0;
    int32_t m_mapSquareZ = 0;
    shared_ptr<ClientCompositeData> m_compositeData;  // empty unless composite
    shared_ptr<WaterPatchConfigs> m_waterPatchConfigs;
    shared_ptr<WaterType> m_waterType;  // the default water type; may be empty
    bool m_blending = true;
};

struct BuildTerrainRequestData {
    void ClearMaterials() { m_materials.clear(); }

    int32_t m_mapSquareX = 0;
    int32_t m_mapSquareZ = 0;
    shared_ptr<ClientCompositeData> m_compositeData;
    shared_ptr<WaterPatchConfigs> m_waterPatchConfigs;
    shared_ptr<WaterType> m_waterType;
    // One record a source map square; a composite zone names its index.
    std::vector<shared_ptr<Packet>> m_terrainData;
    std::vector<shared_ptr<FloorOverlayType>> m_overlays;    // each used one once
    std::vector<shared_ptr<FloorUnderlayType>> m_underlays;  // each used one once
    bool m_blending = true;
    // Not owned: the material manager's.
    std::map<int32_t, const graphics::Material*> m_materials;
    std::array<shared_ptr<graphics::TerrainTextureMetaMap>, TERRAIN_LEVELS> m_textureMeta;
};

// One tile entry of a terrain data record.
struct DecodedTerrainTile {
    uint8_t m_settings = 0;
    uint8_t m_hasSecondLayer = 0;
    uint8_t m_heightCode = 0;
    uint8_t m_secondHeightCode = 0;
    int32_t m_underlayID = -1;
    uint16_t m_underlayColour = 0;
    int32_t m_overlayID = -1;
    uint8_t m_overlayRotation = 0;
    int32_t m_underlayID2 = -1;
    int32_t m_overlayID2 = -1;
    graphics::TerrainOverlayShape* m_overlayShape = nullptr;
};
// [x][z]; empty for a level the record does not hold.
using DecodedTerrainLevel = std::vector<std::vector<DecodedTerrainTile>>;
using DecodedTerrainRecord = std::array<DecodedTerrainLevel, TERRAIN_LEVELS>;

template <class T>
using TerrainCornerArray = std::vector<std::vector<T>>;  // [x][z], 66 x 66

struct BuiltTerrainLevel {
    using Pool = MakeSharedPool<BuiltTerrainLevel, 64>;
    shared_ptr<graphics::GridGroups> m_gridMap;
    shared_ptr<TerrainCornerArray<int32_t>> m_heights;
    shared_ptr<TerrainCornerArray<int32_t>> m_waterHeights;  // level 0 only
    shared_ptr<TerrainCornerArray<uint8_t>> m_tileLinks;     // the tile settings of each corner
    shared_ptr<TerrainCornerArray<uint8_t>> m_waterFlags;    // level 0 only: 1 under a second layer
};

using TerrainRoofMap = std::vector<std::vector<uint8_t>>;

struct BuildTerrainResultLevelData {
    using Pool = MakeSharedPool<BuildTerrainResultLevelData, 16>;
    math::AABB m_bounds;
    shared_ptr<TerrainCornerArray<int32_t>> m_heights;
    shared_ptr<TerrainCornerArray<int32_t>> m_waterHeights;
    shared_ptr<TerrainCornerArray<uint8_t>> m_tileLinks;
    shared_ptr<TerrainCornerArray<uint8_t>> m_waterFlags;
    std::vector<graphics::TerrainPatchVertex> m_vertices;
    std::vector<graphics::TerrainPatchVertexPos> m_vertexPositions;
    int32_t m_gridResolution = 0;
    int32_t m_gridSize = 0;
    graphics::RenderChunkMap m_renderChunks;
    shared_ptr<TerrainRoofMap> m_roofMap;  // per grid group the roof area number; empty when none
    shared_ptr<graphics::TextureAtlasReference> m_atlasReference;
    int32_t m_viewportMapID = -1;
};

struct BuildTerrainResultWaterData {
    using Pool = MakeSharedPool<BuildTerrainResultWaterData, 32>;
    std::vector<uint16_t> m_indices;
    std::vector<graphics::WaterPatchVertex> m_vertices;
    math::AABB m_bounds;
    int32_t m_waterTypeID = -1;
};

struct BuildTerrainResultData {
    using Pool = MakeSharedPool<BuildTerrainResultData, 16>;
    std::array<shared_ptr<BuildTerrainResultLevelData>, TERRAIN_LEVELS> m_levels;
    std::vector<shared_ptr<BuildTerrainResultWaterData>> m_water;  // ascending water type
};

}  // namespace tvk::game
