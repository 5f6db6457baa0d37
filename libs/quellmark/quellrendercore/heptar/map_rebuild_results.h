#pragma once
// The version-7 terrain of one map build: per map square and level, the
// faces the logic thread converted from the classic ground and, once the
// render thread has rebuilt them, the terrain patch's vertex arrays, bounds
// and atlas. The logic thread fills a result completely before the frame
// hand-over; the render thread owns it from then and frees it through
// MapRebuildHandler::DeleteRebuildResults.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/marrow7/terrain/terrain_patch.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class TextureAtlasReference;
}

namespace tvk::quellmark::heptar {

// Positions in fine units (128 a tile) from the map square's south-west
// corner, y the negated classic height.
struct TerrainVertex {
    math::Vector3T<int32_t> m_position{0, 0, 0};
    std::array<int32_t, 3> m_normal{0, 0, 0};  // about 256 long
    uint32_t m_colour = 0;                     // R << 24 | G << 16 | B << 8 | A
};

struct TerrainFace {
    std::array<TerrainVertex, 3> m_vertices;
    int32_t m_texture = -1;  // the material id; -1 untextured
};

// The terrain of one level of one map square.
struct BuildTerrainResultLevel {
    static constexpr size_t RESERVED_VERTICES = 256;
    static constexpr size_t RESERVED_FACES = 128;
    // The whole map square is one render chunk.
    static constexpr int32_t CHUNK_ID = 0;

    BuildTerrainResultLevel() {
        m_vertices.reserve(RESERVED_VERTICES);
        m_positions.reserve(RESERVED_VERTICES);
        m_faces.reserve(RESERVED_FACES);
        ::tvk::graphics::RenderChunk& chunk = m_renderChunks[CHUNK_ID];
        chunk.m_firstVertex = 0;
        chunk.m_tileCount = 0;
        chunk.m_triangleCount = 0;
        chunk.m_minX = 0;
        chunk.m_maxX = 63;
        chunk.m_minZ = 0;
        chunk.m_maxZ = 63;
    }
    ::tvk::graphics::RenderChunk& GetChunk() { return m_renderChunks[CHUNK_ID]; }
    const ::tvk::graphics::RenderChunk& GetChunk() const { return m_renderChunks.at(CHUNK_ID); }

    // Filled by the render thread: three of each per face, in face order.
    std::vector<::tvk::graphics::TerrainPatchVertex> m_vertices;
    std::vector<::tvk::graphics::TerrainPatchVertexPos> m_positions;
    // Chunk 0's tile count is the squares that gave ground, its triangle
    // count the level's faces.
    ::tvk::graphics::RenderChunkMap m_renderChunks;
    // Of every face corner, square-local; filled by the render thread.
    math::AABB m_bounds;
    std::vector<TerrainFace> m_faces;
    // Null while the level has no faces.
    shared_ptr<::tvk::graphics::TextureAtlasReference> m_atlas;
};
using BuildTerrainResultLevelPool = MakeSharedPool<BuildTerrainResultLevel, 64>;

// One map square of the scene: a result per level, by the squares' layers.
struct MapRebuildSquare {
    std::array<shared_ptr<BuildTerrainResultLevel>, 4> m_levels;
    // Left empty by both halves of the rebuild.
    shared_ptr<BuildTerrainResultLevel> m_extra;
    vd2lib::CoordGrid m_root;
    int32_t m_mapSquareX = 0;
    int32_t m_mapSquareZ = 0;
};

struct MapRebuildResults {
    std::vector<MapRebuildSquare> m_squares;
    vd2lib::CoordGrid m_root;
    std::unordered_set<int32_t> m_textureIds;  // may hold -1 (untextured)
    std::unordered_map<int32_t, torvik3::CaskPacketPtr> m_textureImages;
};

class MapRebuildHandler {
public:
    // Null is allowed.
    static void DeleteRebuildResults(MapRebuildResults* results);
};

}  // namespace tvk::quellmark::heptar
