/*
 * Holds one map square's ground: its drawable patches, water and the grids that answer height,
 * link and roof queries. Build is called repeatedly; it submits an asset job, polls it, and on
 * success hands the result to TakeJobResult, which makes patches and passes the grids to
 * TakeGrids. Queries then read those grids, adding location offsets on request. Each frame
 * MainLogic advances the fade that a new result starts, and GatherDrawableElements picks which
 * roof chunks each level draws. Grids are indexed one past the tile coordinate, leaving a border
 * row and column before tile 0.
 */
#include "game/marrow5/engineworld/entities/terrain.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "constants/map_constants.h"
#include "core/assert.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "logger/logger.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

// The core may be null: TakeJobResult then still takes the grids but makes no ground or water
// patches.
Terrain::Terrain(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, const TerrainInputData& input,
                 graphics::MW7Core* core)
    : Entity(node, world, ENTITY_TYPE_TERRAIN, -1),
      m_input(input),
      m_mapSquareX(input.m_mapSquareX),
      m_mapSquareZ(input.m_mapSquareZ),
      m_core(core) {}

Terrain::~Terrain() {
    // The light probe's rendering resources go back to the core's renderer, so the core has to
    // outlive this terrain.
    if (m_core != nullptr) m_core->GetLightProbeRenderer().RecycleRenderingResources(m_lightProbe);
}

// Call again until the current LOD reaches the target: the first call only submits the job and
// later ones poll it. The current LOD moves only when BuildTerrain returns true, so a failed job
// is retried by the next call.
void Terrain::Build(AssetBuilder* builder, int priority, ConfigProvider* configs) {
    SetTargetLOD(BUILD_LOD);
    if (GetCurrentLOD() == GetTargetLOD()) return;
    if (BuildTerrain(builder, priority, configs)) {
        SetCurrentLOD(BUILD_LOD);
        RecalculateCombinedBox();
    }
}

// Example: a square in the last frustum with priority 1 and a target LOD above the current one
// gets the base plus 8, plus 4, minus 2, so base plus 10. A square whose node has no box yet
// cannot earn the visibility bonus.
AssetJobPriority Terrain::CalculateJobPriority(int priority) const {
    AssetJobPriority jobPriority = BASE_JOB_PRIORITY;
    const WorldBase* world = GetWorld().get();
    const math::Frustum* frustum = world != nullptr ? world->GetLastFrustum() : nullptr;
    graphics::GraphNode* node = GetNode();
    if (frustum != nullptr && node != nullptr && node->HasAABB() && frustum->TestIntersection(node->GetWorldAABB())) {
        jobPriority += 8;
    }
    if (priority <= 1) {
        jobPriority += 4;
    } else if (priority <= 3) {
        jobPriority += 2;
    }
    if (GetTargetLOD() > GetCurrentLOD()) jobPriority -= 2;
    return jobPriority;
}

// A small state machine around m_pendingJob: null means submit, non-null means poll. True means
// the target LOD needs no more work, which includes a square with no data.
bool Terrain::BuildTerrain(AssetBuilder* builder, int priority, ConfigProvider* configs) {
    if (m_pendingJob == nullptr) {
        TVK_ASSERT(builder != nullptr);
        if (builder == nullptr) return false;
        m_pendingJob = bucket_make_shared<BuildTerrainMain>(m_core, CalculateJobPriority(priority), m_input);
        // Remembered because the target may change while the job runs; the comparison at the end
        // uses it to tell whether the finished result is still the wanted one.
        m_lodBeingBuilt = GetTargetLOD();
        builder->SubmitJob(m_pendingJob);
        return false;
    }
    if (!m_pendingJob->IsFinished()) return false;
    if (m_pendingJob->IsMissingData()) {
        // No terrain file for this square: built, with no ground.
        m_pendingJob.reset();
        // The old grids go too, so height queries now answer MISSING unless the zero-height flag
        // is set.
        Destruct();
        RecalculateCombinedBox();
        return true;
    }
    if (!m_pendingJob->IsSuccessful()) {
        // The next Build submits a new job.
        m_pendingJob.reset();
        return false;
    }
    const shared_ptr<BuildTerrainResultData> result =
        static_pointer_cast<BuildTerrainResultData>(m_pendingJob->GetFinalResult());
    if (result == nullptr) {
        SetHeightZero();
    } else {
        TakeJobResult(*result, configs);
    }
    m_pendingJob.reset();
    // Restarts the fade at -1 here as well, since the branch without a result does not go through
    // TakeGrids.
    m_buildFinishTime = m_frameTime;
    m_fade = -1.0f;
    m_fadeInProgress = true;
    // A result for an outdated LOD is still taken, but false keeps Build from recording it, and
    // the next call submits another job.
    const bool done = m_lodBeingBuilt == GetTargetLOD();
    if (done) RecalculateCombinedBox();
    return done;
}

namespace {

// Checks every column, not just the outer size, because GetRemoveRoofID indexes both dimensions
// directly.
bool IsFullRoofMap(const TerrainRoofMap& roofs) {
    if (roofs.size() != size_t(Terrain::SIDE)) return false;
    for (const std::vector<uint8_t>& column : roofs) {
        if (column.size() != size_t(Terrain::SIDE)) return false;
    }
    return true;
}

}  // namespace

void Terrain::TakeJobResult(BuildTerrainResultData& result, ConfigProvider* configs) {
    // Old patches have to go before new ones are made. This is also why the end of this method
    // calls TakeGrids and not TakeBuildResult, whose own Destruct would drop the patches just
    // created.
    Destruct();
    std::array<TerrainLevelGrids, LEVELS> grids;
    // Starts as all null; a level left null tells TakeGrids that the job produced nothing for it.
    std::array<TerrainLevelGrids*, LEVELS> levels{};
    for (int level = 0; level < LEVELS; ++level) {
        BuildTerrainResultLevelData* data = result.m_levels[size_t(level)].get();
        if (data == nullptr) continue;
        if (!data->m_vertices.empty() && m_core != nullptr) {
            // The patch receives the addresses of m_worldTransform and m_fade, members that later
            // frames rewrite, so this object must stay at one address while its patches live. The
            // vertex data is moved out, leaving the job result unfit for a second use.
            m_terrainPatches[size_t(level)] = std::make_unique<graphics::TerrainPatch>(
                level, data->m_bounds, std::move(data->m_vertices), std::move(data->m_vertexPositions),
                data->m_gridResolution, data->m_gridSize, data->m_viewportMapID, data->m_atlasReference,
                std::move(data->m_renderChunks), &m_worldTransform, &m_fade);
        }
        TerrainLevelGrids& g = grids[size_t(level)];
        g.m_heights = data->m_heights;
        g.m_tileLinks = data->m_tileLinks;
        if (level == 0) {
            g.m_waterHeights = data->m_waterHeights;
            g.m_underworldMap = data->m_waterFlags;
        }
        // The roof grid is read per tile like the others; a build at another
        // grid size has one the tile queries cannot index, so none is taken.
        if (data->m_roofMap != nullptr && IsFullRoofMap(*data->m_roofMap)) {
            // A swap hands the roof grid over without copying it; TakeGrids swaps it once more
            // into its final place.
            g.m_roofRegionIDs.swap(data->m_roofMap);
        } else if (data->m_roofMap != nullptr) {
            SCENE_WARN("Terrain [%ix%i]: level %d roof map is %zu wide, not %d: no roof regions", m_mapSquareX,
                       m_mapSquareZ, level, data->m_roofMap->size(), SIDE);
        }
        levels[size_t(level)] = &g;
    }
    int made = 0;
    for (const shared_ptr<BuildTerrainResultWaterData>& water : result.m_water) {
        if (water == nullptr || water->m_indices.empty() || m_core == nullptr) continue;
        shared_ptr<WaterType> type = configs != nullptr ? configs->GetConfig<WaterType>(water->m_waterTypeID) : nullptr;
        // The type named by the water body wins only if it overrides the default; otherwise the
        // square's own water type applies. If that is null too, the patch keeps a
        // default-constructed config.
        if (type == nullptr || !type->OverrideDefaultWaterType()) type = m_input.m_waterType;
        graphics::WaterPatchConfig config;
        if (type != nullptr) graphics::ApplyToWaterPatchConfig(*type, config);
        shared_ptr<graphics::WaterPatch> patch =
            graphics::WaterPatch::Pool::MakeShared(m_core, water->m_bounds, true, config, std::move(water->m_indices),
                                                   std::move(water->m_vertices), &m_worldTransform);
        if (patch == nullptr) continue;
        m_waterPatches.push_back(patch);
        ++made;
    }
    TakeGrids(levels, made, m_frameTime);
}

void Terrain::RecalculateCombinedBox() {
    // Starts from an empty box so that bounds of replaced patches do not linger.
    m_combinedBox.Reset();
    for (const std::unique_ptr<graphics::TerrainPatch>& patch : m_terrainPatches) {
        if (patch != nullptr) m_combinedBox.Union(patch->GetAABB());
    }
    for (const shared_ptr<graphics::WaterPatch>& patch : m_waterPatches) m_combinedBox.Union(patch->GetAABB());
    graphics::GraphNode* node = GetNode();
    if (node == nullptr) return;
    if (m_combinedBox.IsValid()) {
        node->SetAABB(m_combinedBox);
    } else {
        // With nothing to bound, the node loses its box, and CalculateJobPriority then skips its
        // frustum test.
        node->RemoveAABB();
    }
}

// Needs at least one ground patch. GatherDrawableElements returns early on false, so water and the
// light probe are not gathered for a square without ground.
bool Terrain::CanRender() const {
    if (m_hideTerrain) return false;
    for (const std::unique_ptr<graphics::TerrainPatch>& patch : m_terrainPatches) {
        if (patch != nullptr) return true;
    }
    return false;
}

// Vacuously true when there are no patches; CanRender is the test for having something to draw.
// Water patches are not consulted.
bool Terrain::IsReadyToRender() {
    for (std::unique_ptr<graphics::TerrainPatch>& patch : m_terrainPatches) {
        if (patch != nullptr && !patch->IsReadyToRender()) return false;
    }
    return true;
}

// Highest level to show. Upper levels are kept for the centre square and its eight neighbours:
// with the centre at 50, 50, square 51, 49 gets the maximum and 52, 50 gets 0. A LOD value above
// LOD_LEVEL_MED also gives 0.
int Terrain::CalculateRenderLevel() const {
    const WorldBase* world = GetWorld().get();
    const int maximum = world != nullptr ? world->GetMaxRenderLevel() : LEVELS - 1;
    if (GetCurrentLOD() > LOD_LEVEL_MED) return 0;
    if (world != nullptr) {
        const auto [centreX, centreZ] = world->GetCentreSquarePosition();
        if (std::abs(m_mapSquareX - centreX) > 1 || std::abs(m_mapSquareZ - centreZ) > 1) return 0;
    }
    return maximum;
}

// Decides one chunk in two ways. Without selective removal, the chunk's storey is compared with
// the render level. With it, the chunk is hidden as soon as one of its tiles both has its roof
// removed and carries this chunk's region id.
bool Terrain::IsChunkHidden(const graphics::RenderChunk& chunk, int32_t id, int level, const RoofChunkView& view) const {
    // Chunk bounds are tiles within the square; the view's bounds and its callback use world
    // tiles, hence the square offset.
    const int minX = m_mapSquareX * TILES + chunk.m_minX, maxX = m_mapSquareX * TILES + chunk.m_maxX;
    const int minZ = m_mapSquareZ * TILES + chunk.m_minZ, maxZ = m_mapSquareZ * TILES + chunk.m_maxZ;
    if (view.m_selective) {
        const RoofChunkView::Bounds& b = view.m_bounds[size_t(level)];
        // Cheap overlap test with inclusive edges, made before the per-tile scan. A minimum above
        // the maximum in x marks empty bounds, which meet nothing.
        const bool meets = b.m_minX <= b.m_maxX && minX <= b.m_maxX && b.m_minX <= maxX && minZ <= b.m_maxZ &&
                           b.m_minZ <= maxZ;
        if (!meets) return false;
    }
    // A roof standing on a bridge belongs to the storey below.
    const int link = GetTileLink(1, chunk.m_minX, chunk.m_minZ);
    // The link is tested for being non-negative first because GetTileLink answers -1 for unknown,
    // and -1 has every flag bit set. Example: a level 2 chunk with LINK_BELOW counts as level 1,
    // so a render level of 1 keeps it.
    const int logicalLevel = link >= 0 && (link & LINK_BELOW) != 0 ? level - 1 : level;
    if (!view.m_selective) return logicalLevel > view.m_renderLevel;
    if (!view.m_isRoofRemoved) return false;
    for (int x = chunk.m_minX; x <= chunk.m_maxX; ++x) {
        for (int z = chunk.m_minZ; z <= chunk.m_maxZ; ++z) {
            // The callback is asked about the logical storey, but the region id is read at the
            // physical level, where the grid stores it.
            if (view.m_isRoofRemoved(logicalLevel, m_mapSquareX * TILES + x, m_mapSquareZ * TILES + z) &&
                GetRemoveRoofID(level, x, z) == id) {
                return true;
            }
        }
    }
    return false;
}

// Fills the list of chunk ids to draw. False means skip the whole patch; true with an empty list
// is also the answer for views that do no roof filtering, so the two outcomes must not be merged.
bool Terrain::CalculateRemoveRoofChunks(graphics::RenderChunkIDList& out, int level, const RoofChunkView& view) const {
    out.clear();
    if (view.m_kind == RoofChunkView::Kind::MINIMAP) {
        if (level != 0 && level > view.m_minimapStartLevel) out.push_back(0);
        return true;
    }
    if (view.m_kind != RoofChunkView::Kind::LIT_OR_REFLECTION) return true;
    if (level == 0) {
        out.push_back(0);
        return true;
    }
    // Nothing is removed in this view, so the chunk scan can be skipped and the list stays empty.
    if (view.m_selective && !view.m_anyRoofRemoved) return true;
    const graphics::TerrainPatch* patch = m_terrainPatches[size_t(level)].get();
    if (patch == nullptr) return true;
    bool anyHidden = false;
    for (const auto& [id, chunk] : patch->GetRenderChunks()) {
        // Chunk 0 is kept without a visibility test.
        if (id == 0) {
            out.push_back(0);
            continue;
        }
        if (id < 0 || chunk.m_triangleCount <= 0) continue;
        if (IsChunkHidden(chunk, id, level, view)) {
            anyHidden = true;
            continue;
        }
        // Ids are stored as one byte, so a larger id would be truncated to that of another chunk.
        TVK_ASSERT(id <= 255);
        if (out.size() < out.capacity()) out.push_back(uint8_t(id));
    }
    // Every candidate was hidden. Returning true here would give the same empty list as an
    // unfiltered view.
    if (anyHidden && out.empty()) return false;
    // Adds chunk 0 to a list of roof chunks that neither starts nor ends with it, if there is
    // room.
    if (!out.empty() && out.front() != 0 && out.back() != 0 && out.size() < out.capacity()) out.push_back(0);
    return true;
}

RoofChunkView Terrain::MakeRoofChunkView(const graphics::SceneViewData& view, int renderLevel) const {
    using graphics::RenderPassType;
    RoofChunkView roofs;
    roofs.m_renderLevel = renderLevel;
    const WorldBase* world = GetWorld().get();
    roofs.m_selective = world != nullptr && world->IsRemoveRoofSelective();
    // The minimap test comes first, so a view with that pass is treated as a minimap whatever
    // other passes it has. A shadow pass rules out the lit kind, leaving the default one.
    if (view.HasRenderPass(RenderPassType::MINIMAP)) {
        roofs.m_kind = RoofChunkView::Kind::MINIMAP;
    } else if (!view.HasShadowPass() && (view.HasRenderPass(RenderPassType::FORWARD_LIGHTING) ||
                                         view.HasRenderPass(RenderPassType::WATER_REFLECTION))) {
        roofs.m_kind = RoofChunkView::Kind::LIT_OR_REFLECTION;
    }
    return roofs;
}

void Terrain::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                     const math::Matrix44T<float>& matrix, const graphics::SceneViewData& view,
                                     const graphics::EffectManager& effects) {
    if (!CanRender()) return;
    // Stored before any patch is gathered, because the patches were given this member's address
    // when they were made.
    m_worldTransform = matrix;
    const RoofChunkView roofs = MakeRoofChunkView(view, CalculateRenderLevel());
    // One list serves all levels; CalculateRemoveRoofChunks clears it on entry.
    graphics::RenderChunkIDList chunks;
    for (int level = 0; level < LEVELS; ++level) {
        graphics::TerrainPatch* patch = m_terrainPatches[size_t(level)].get();
        if (patch == nullptr) continue;
        if (!CalculateRemoveRoofChunks(chunks, level, roofs)) continue;
        patch->GatherDrawableElements(queue, core, view, effects, chunks);
    }
    for (const shared_ptr<graphics::WaterPatch>& patch : m_waterPatches) {
        patch->GatherDrawableElements(queue, core, view, effects);
    }
    m_lightProbe.GatherDrawableElements(queue, core, view, effects);
}

void Terrain::UpdateIrradiance(const graphics::IrradianceSHCoefConsts& coefficients) {
    bool any = false;
    for (const std::unique_ptr<graphics::TerrainPatch>& patch : m_terrainPatches) any = any || patch != nullptr;
    if (!any) return;
    // The render level is an inclusive index, so one is added to make a count, capped at the
    // number of patch slots.
    const int levels = std::min(CalculateRenderLevel() + 1, LEVELS);
    for (int level = 0; level < levels; ++level) {
        if (graphics::TerrainPatch* patch = m_terrainPatches[size_t(level)].get()) {
            patch->GetIrradianceEffect().SetCoefficients(coefficients);
        }
    }
}

const DataStatus* Terrain::GetTerrainData(shared_ptr<Packet>& out, CaskResourceProvider* provider, int x, int z) {
    if (provider == nullptr) return &DataStatus::NOTLOADED;
    const DataStatus* status = provider->GetFile(out, *CaskArchive::CASK_MAPS, GetTerrainDataGroup(x, z),
                                                 TERRAIN_DATA_FILE, &Priority::HIGH, true, false, false);
    // Statuses are shared objects compared by address, so callers should test against the
    // DataStatus constants in the same way.
    if (status == &DataStatus::MISSING) SCENE_WARN("TerrainData [%ix%i] missing", x, z);
    return status;
}

// Drops the ground patches and the height and link grids. Location height offsets are left alone,
// so they still apply after a rebuild.
void Terrain::Destruct() {
    for (std::unique_ptr<graphics::TerrainPatch>& patch : m_terrainPatches) patch.reset();
    m_heights.clear();
    m_waterHeights.reset();
    m_tileLinks.clear();
}

void Terrain::TakeBuildResult(const std::array<TerrainLevelGrids*, LEVELS>& levels, int waterBodies, uint64_t now) {
    Destruct();
    TakeGrids(levels, waterBodies, now);
}

// Expects the previous grids to have been dropped by Destruct. Levels are handled from the bottom
// up because a level without data is derived from the one beneath it, which must already be in
// place.
void Terrain::TakeGrids(const std::array<TerrainLevelGrids*, LEVELS>& levels, int waterBodies, uint64_t now) {
    m_heights.resize(LEVELS);
    m_tileLinks.resize(LEVELS);
    m_roofRegionIDs.resize(LEVELS);
    for (int level = 0; level < LEVELS; ++level) {
        const size_t l = size_t(level);
        TerrainLevelGrids* grids = levels[l];
        if (grids != nullptr) {
            m_heights[l] = grids->m_heights;
            if (level == 0) {
                m_waterHeights = grids->m_waterHeights;
                m_underworldMap = grids->m_underworldMap;
            }
            m_tileLinks[l] = grids->m_tileLinks;
            // Swapping leaves the caller's roof grid with whatever this slot held before, so the
            // input is consumed.
            m_roofRegionIDs[l].swap(grids->m_roofRegionIDs);
            continue;
        }
        m_tileLinks[l].reset();
        if (level == 0) {
            m_heights[l].reset();
            m_waterHeights.reset();
            continue;
        }
        // With no heights below there is nothing to raise, so the gap carries on upwards: if level
        // 0 has no data, level 1 without data has none either.
        if (!m_heights[l - 1]) {
            m_heights[l].reset();
            continue;
        }
        // A floor with nothing built on it still answers heights: the ground
        // below, one storey up. The level below is read through its water
        // surface, so an upper floor over water sits above the water.
        shared_ptr<TerrainGrid<int32_t>>& grid = m_heights[l];
        if (!grid) grid = tvk::make_shared<TerrainGrid<int32_t>>();
        grid->resize(SIDE);
        for (std::vector<int32_t>& column : *grid) column.resize(SIDE, 0);
        for (int x = 0; x < TILES; ++x) {
            for (int z = 0; z < TILES; ++z) {
                int below = 0;
                // Read without location offsets, so the derived floor follows the bare terrain and
                // a later query adds its own level's offsets just once. With a ground height of
                // 300, level 1 gets 300 + LEVEL_RAISE and an empty level 2 gets 300 + 2 *
                // LEVEL_RAISE.
                GetTileHeight(below, level - 1, x, z, true, HEIGHT_OFFSET_NONE);
                (*grid)[size_t(x + 1)][size_t(z + 1)] = below + LEVEL_RAISE;
            }
        }
    }
    m_waterBodies += waterBodies;
    m_buildFinishTime = now;
    // A fade of -1 is the start and 0 the end; UpdateFade moves between them from the time stored
    // above.
    m_fade = -1.0f;
    m_fadeInProgress = true;
}

const TerrainGrid<int32_t>* Terrain::HeightGrid(int level, bool water) const {
    if (level < 0 || level >= LEVELS) return nullptr;
    // Only level 0 has a separate water surface; for upper levels the flag makes no difference.
    if (water && level == 0) return m_waterHeights.get();
    // The size test covers the time before the first build and after Destruct, when the vector is
    // empty.
    return size_t(level) < m_heights.size() ? m_heights[size_t(level)].get() : nullptr;
}

// Common start of the height queries. A null return means go on with the grid; any status returned
// ends the query. The output is -1 on failure, except that a zero-height square reports 0 along
// with MISSING.
const DataStatus* Terrain::StartHeightQuery(int& out, const TerrainGrid<int32_t>*& grid, int level,
                                            bool water) const {
    out = -1;
    if (m_heightZero) {
        out = 0;
        return &DataStatus::MISSING;
    }
    grid = HeightGrid(level, water);
    return grid == nullptr ? &DataStatus::MISSING : nullptr;
}

const DataStatus* Terrain::GetTileHeight(int& out, int level, int x, int z, bool water,
                                         HeightOffsetType type) const {
    const TerrainGrid<int32_t>* grid = nullptr;
    if (const DataStatus* failed = StartHeightQuery(out, grid, level, water)) return failed;
    if (!OnGrid(x, z)) return &DataStatus::MISSING;
    // Tile x lives at index x + 1, so tile 0 is read from index 1 and index 0 holds the border
    // tile -1.
    out = (*grid)[size_t(x + 1)][size_t(z + 1)];
    if (type != HEIGHT_OFFSET_NONE) out += GetLocationHeightOffset(level, x, z, type);
    return &DataStatus::READY;
}

namespace {

// Fine position (fineX, fineZ) between four corners of a grid indexed
// [i + 1][j + 1], in truncating integer steps so every caller agrees to the
// unit.
int32_t Interpolate(int32_t h00, int32_t h10, int32_t h01, int32_t h11, int fx, int fz) {
    // Products are taken in 64 bits because a height times 128 can overflow 32. Example: corners
    // 100 and 200 with fx 32 and fz 0 give (100 * 96 + 32 * 200) / 128 = 125.
    int64_t a = h00;
    if (fx != 0) a = (a * (128 - fx) + int64_t(fx) * h10) / 128;
    if (fz == 0) return int32_t(a);
    int64_t b = h01;
    if (fx != 0) b = (b * (128 - fx) + int64_t(fx) * h11) / 128;
    return int32_t((a * (128 - fz) + int64_t(fz) * b) / 128);
}

struct FineCell {
    int i, j, fx, fz;
};

// False when a corner the interpolation reads lies off the 66 x 66 grid.
bool SplitFine(FineCell& c, int fineX, int fineZ) {
    if (fineX < -255 || fineZ < -255) return false;
    c.i = fineX / Terrain::FINE_PER_TILE;
    c.j = fineZ / Terrain::FINE_PER_TILE;
    // The mask yields the remainder only because FINE_PER_TILE is a power of two.
    c.fx = fineX & (Terrain::FINE_PER_TILE - 1);
    c.fz = fineZ & (Terrain::FINE_PER_TILE - 1);
    // A zero fraction needs no further corner, which lets the last grid line be read. With 128
    // units per tile and a side of 66, 8192 gives cell 64 with last index 65 and passes, while
    // 8193 needs index 66 and fails.
    const int lastX = c.i + (c.fx != 0 ? 2 : 1), lastZ = c.j + (c.fz != 0 ? 2 : 1);
    return c.i + 1 >= 0 && c.j + 1 >= 0 && lastX < Terrain::SIDE && lastZ < Terrain::SIDE;
}

// Reads a far corner only when its fraction is non-zero, matching the range SplitFine checked;
// reading all four regardless could run off the grid. The zeros used instead are never weighed in
// by Interpolate.
template <class Corner>
int32_t InterpolateCell(const FineCell& c, const Corner& at) {
    const int32_t h00 = at(c.i + 1, c.j + 1);
    const int32_t h10 = c.fx != 0 ? at(c.i + 2, c.j + 1) : 0;
    const int32_t h01 = c.fz != 0 ? at(c.i + 1, c.j + 2) : 0;
    const int32_t h11 = c.fx != 0 && c.fz != 0 ? at(c.i + 2, c.j + 2) : 0;
    return Interpolate(h00, h10, h01, h11, c.fx, c.fz);
}

}  // namespace

const DataStatus* Terrain::GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                         HeightOffsetType type) const {
    const TerrainGrid<int32_t>* grid = nullptr;
    if (const DataStatus* failed = StartHeightQuery(out, grid, level, water)) return failed;
    FineCell c;
    if (!SplitFine(c, fineX, fineZ)) return &DataStatus::MISSING;
    const TerrainGrid<int32_t>& h = *grid;
    out = InterpolateCell(c, [&h](int x, int z) { return h[size_t(x)][size_t(z)]; });
    // The offset is taken from the whole tile and not interpolated, so it can step at tile edges
    // while the ground stays smooth.
    if (type != HEIGHT_OFFSET_NONE) out += GetLocationHeightOffset(level, c.i, c.j, type);
    return &DataStatus::READY;
}

// Water height minus ground height, interpolated between corners. An invalid level gives -1;
// missing ground, missing water or a position off the grid gives 0, so 0 does not prove there is a
// dry tile there.
int32_t Terrain::GetFineWaterDepth(int level, int fineX, int fineZ) const {
    if (m_heightZero) return 0;
    if (level < 0 || level >= LEVELS) return -1;
    const TerrainGrid<int32_t>* ground = HeightGrid(level, false);
    FineCell c;
    if (ground == nullptr || !m_waterHeights || !SplitFine(c, fineX, fineZ)) return 0;
    const TerrainGrid<int32_t>& g = *ground;
    const TerrainGrid<int32_t>& w = *m_waterHeights;
    // The subtraction happens at each corner before interpolating. Truncation means this can
    // differ by a unit or so from subtracting two GetFineHeight results.
    return InterpolateCell(c, [&g, &w](int x, int z) { return w[size_t(x)][size_t(z)] - g[size_t(x)][size_t(z)]; });
}

// Finds the height of the nearest flat patch of water by scanning the whole square. The caller
// must check HasWater first, as both grids are dereferenced. NO_PRIMARY_WATER comes back if no
// cell qualifies.
int32_t Terrain::CalculatePrimaryWaterHeightNearTile(int x, int z) const {
    TVK_ASSERT(HasWater());
    TVK_ASSERT(m_waterHeights);
    TVK_ASSERT(m_underworldMap);
    const TerrainGrid<int32_t>& w = *m_waterHeights;
    const TerrainGrid<uint8_t>& u = *m_underworldMap;
    int32_t best = NO_PRIMARY_WATER;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    // Starting at 1 keeps the i - 1 and j - 1 neighbours inside the grid.
    for (size_t i = 1; i <= size_t(TILES); ++i) {
        for (size_t j = 1; j <= size_t(TILES); ++j) {
            if (u[i][j] == 0) continue;
            // Only a body of at least 2 x 2 level cells counts: a lone wet
            // cell is a puddle or a shore sliver, not the surface to mirror.
            const int32_t h = w[i][j];
            if (u[i - 1][j - 1] == 0 || u[i - 1][j] == 0 || u[i][j - 1] == 0) continue;
            if (w[i - 1][j - 1] != h || w[i - 1][j] != h || w[i][j - 1] != h) continue;
            const int64_t dx = int64_t(x) - int64_t(i), dz = int64_t(z) - int64_t(j);
            const int64_t distance = dx * dx + dz * dz;
            // Squared distances order the same way as real ones. The strict comparison keeps the
            // first cell in scan order on a tie.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = h;
            }
        }
    }
    return best;
}

int Terrain::GetTileLink(int level, int x, int z) const {
    if (level < 0 || size_t(level) >= m_tileLinks.size() || !m_tileLinks[size_t(level)] || !OnGrid(x, z)) return -1;
    return (*m_tileLinks[size_t(level)])[size_t(x + 1)][size_t(z + 1)];
}

// Answers -1 when the level has no roof grid or the tile is off it. IsChunkHidden is asked only
// about positive ids, so -1 cannot match a chunk by accident.
int Terrain::GetRemoveRoofID(int level, int x, int z) const {
    if (level < 0 || size_t(level) >= m_roofRegionIDs.size() || !m_roofRegionIDs[size_t(level)] || !OnGrid(x, z)) {
        return -1;
    }
    return (*m_roofRegionIDs[size_t(level)])[size_t(x + 1)][size_t(z + 1)];
}

const shared_ptr<TerrainGrid<int32_t>>& Terrain::GetHeightMap(int level) const {
    // Gives the reference return something lasting to point at when there is no such level.
    // Otherwise the reference is into m_heights, which Destruct clears, so copy the pointer to
    // keep a map across a rebuild.
    static const shared_ptr<TerrainGrid<int32_t>> none;
    TVK_ASSERT(level >= 0 && level <= tvk::constants::MapConstants::LEVELS);
    if (level < 0 || size_t(level) >= m_heights.size()) return none;
    return m_heights[size_t(level)];
}

void Terrain::AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                      int offsetModel) {
    ChangeLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, 1);
}

// Undoes an AddLocationHeightOffset by applying it with the opposite sign, so it has to be given
// the same tile, size and offsets.
void Terrain::RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                         int offsetModel) {
    ChangeLocationHeightOffset(level, x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel, -1);
}

void Terrain::ChangeLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                                         int offsetModel, int sign) {
    if ((offsetGroundDecor == 0 && offsetModel == 0) || !IsValidLevel(level)) return;
    // Allocated on the first non-zero change, so squares without such locations carry only a null
    // pointer, which readers take as an offset of 0.
    if (!m_locationHeightOffsets) m_locationHeightOffsets = std::make_unique<std::array<HeightOffsetLevel, LEVELS>>();
    ChangeHeightOffsets((*m_locationHeightOffsets)[size_t(level)], x, z, sizeX, sizeZ, offsetGroundDecor, offsetModel,
                        sign);
}

int Terrain::GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const {
    if (!m_locationHeightOffsets || !IsValidLevel(level)) return 0;
    return ReadHeightOffset((*m_locationHeightOffsets)[size_t(level)], x, z, type);
}

void Terrain::ImportHeightAdjustments(const Terrain& old) {
    if (!old.m_locationHeightOffsets) return;
    // Copies into an array of this terrain's own, replacing any offsets it had. If the old terrain
    // has none, the early return leaves the current ones in place.
    m_locationHeightOffsets = std::make_unique<std::array<HeightOffsetLevel, LEVELS>>(*old.m_locationHeightOffsets);
}

// Jumps to the end of the fade. Taking a build result sets the fade back to -1, so this has effect
// only when called after that.
void Terrain::PreventFadeIn() {
    m_fadeInProgress = false;
    m_fade = 0.0f;
}

void Terrain::UpdateFade(uint64_t now) {
    // A time before the build finished is turned away because the unsigned subtraction below would
    // wrap to a huge value and end the fade at once.
    if (!m_fadeInProgress || m_fade >= 0.0f || now < m_buildFinishTime) return;
    // Linear from -1 at the finish time to 0 after 1 / FADE_PER_MS milliseconds; anything beyond
    // is clamped to 0 and stops the fade.
    m_fade = float(now - m_buildFinishTime) * FADE_PER_MS - 1.0f;
    if (m_fade >= 0.0f) {
        m_fade = 0.0f;
        m_fadeInProgress = false;
    }
}

void Terrain::MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) {
    Entity::MainLogic(core, time, world);
    // Kept because BuildTerrain and TakeJobResult have no clock argument and stamp their finish
    // time with it.
    m_frameTime = time;
    UpdateFade(time);
    // Runs after UpdateFade so water gets this frame's value. Ground patches need no such call, as
    // they were given the address of m_fade.
    for (const shared_ptr<graphics::WaterPatch>& patch : m_waterPatches) patch->SetFade(m_fade);
}

}  // namespace tvk::game
