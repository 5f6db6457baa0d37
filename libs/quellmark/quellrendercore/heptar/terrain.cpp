/*
 * Builds a terrain patch for each level of a map square that has vertices and, at each gather,
 * queues those the view may show. A rebuild clears the old patches, makes new ones from the
 * square's arrays and hands the merged bounds to the scene graph node. The patches are given
 * pointers to this object's world matrix and fade, so a gather refreshes the matrix before it
 * calls them.
 */
#include "quellmark/quellrendercore/heptar/terrain.h"

#include <utility>

#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/scene_camera_level.h"

namespace tvk::quellmark::heptar {

namespace {
constexpr int PATCH_GRID_TILES = 64;
constexpr int PATCH_TILE_UNITS = 128;
// The path's terrain has no viewport map of its own.
constexpr int NO_VIEWPORT_MAP = -1;
}  // namespace

Terrain::Terrain(::tvk::graphics::GraphNode* node, int32_t squareX, int32_t squareZ)
    : Entity(node, ENTITY_TYPE_TERRAIN), m_mapSquareX(squareX), m_mapSquareZ(squareZ) {}

// Inside a destructor this call resolves to this class's own Destruct, even for an object of a
// derived class.
Terrain::~Terrain() { Destruct(); }

void Terrain::RenderThread_Build(MapRebuildSquare& square) {
    Destruct();
    // Starts from a fresh box; otherwise the bounds of an earlier build would stay merged in.
    m_boundingBox = ::tvk::math::AABB();
    for (int level = 0; level < LEVELS; ++level) {
        BuildTerrainResultLevel* result = square.m_levels[size_t(level)].get();
        // A skipped level leaves its slot null, which the gather tests for.
        if (result == nullptr || result->m_vertices.empty()) continue;
        m_boundingBox.AddAABB(result->m_bounds);
        m_terrainPatches[size_t(level)] = std::make_unique<::tvk::graphics::TerrainPatch>(
            level, result->m_bounds, std::move(result->m_vertices), std::move(result->m_positions), PATCH_GRID_TILES,
            PATCH_TILE_UNITS, NO_VIEWPORT_MAP, result->m_atlas, std::move(result->m_renderChunks), &m_worldMatrix,
            &m_fade);
    }
    // The visibility test meets a node by its box: without one the square
    // would never be drawn.
    if (::tvk::graphics::GraphNode* node = GetNode(); node != nullptr && m_boundingBox.IsValid()) node->SetAABB(m_boundingBox);
}

int32_t Terrain::HighestLevelDrawn(const ::tvk::graphics::SceneViewData& view, int32_t cameraLevel) {
    return view.HasShadowPass() ? LEVELS - 1 : cameraLevel;
}

void Terrain::GatherDrawableElements(::tvk::graphics::DrawableQueue& queue, ::tvk::graphics::MW7Core& core,
                                     const ::tvk::math::Matrix44T<float>& world, const ::tvk::graphics::SceneViewData& view,
                                     const ::tvk::graphics::EffectManager& effects) {
    m_worldMatrix = world;
    const int32_t highest = HighestLevelDrawn(view, CurrentCameraLevel());
    // No chunk ids: every chunk of the patch.
    const ::tvk::graphics::RenderChunkIDList chunks{};
    // Camera level 1 visits levels 0 and 1, -1 visits none, and a shadow view visits 0 to 3. The
    // second test keeps a camera level above 3 inside the array.
    for (int32_t level = 0; level <= highest && level < LEVELS; ++level) {
        if (::tvk::graphics::TerrainPatch* patch = m_terrainPatches[size_t(level)].get()) {
            patch->GatherDrawableElements(queue, core, view, effects, chunks);
        }
    }
}

void Terrain::Destruct() {
    for (std::unique_ptr<::tvk::graphics::TerrainPatch>& patch : m_terrainPatches) patch.reset();
}

}  // namespace tvk::quellmark::heptar
