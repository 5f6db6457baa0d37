// The terrain worker's last passes: the roof areas that vanish when the
// player stands beneath them, each built level turned into a terrain patch,
// and the water geometry cut out of the ground level's triangles.
#include <algorithm>
#include <cmath>
#include <deque>

#include "core/assert.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/scene/remove_roof_painting_progress.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "math/colour/packed_colour.h"
#include "math/random/value_noise.h"

namespace tvk::game {

using graphics::GridTile;
using graphics::TerrainPatchVertex;
using graphics::WaterPatchVertex;
using Vector2 = math::Vector2T<float>;

namespace {

// A mask for one bit, tested with a bitwise and: a tile setting of 5 passes as well, since 5 & 4
// is 4.
constexpr uint8_t REMOVE_ROOF_SETTING = 4;
// Stored terrain positions are fine positions less this.
constexpr int32_t POSITION_BIAS = 16383;

// Checks the column's own length and not a fixed side, because columns of a grid can differ in
// size or be empty. The x test has to come first, as it guards the lookup of the column.
bool HoldsPosition(const graphics::GridGroups& grid, int x, int z) {
    return x >= 0 && size_t(x) < grid.size() && z >= 0 && size_t(z) < grid[size_t(x)].size();
}

}  // namespace

// Scans for start tiles and lets PaintRemoveRoofArea flood each area from there. Area numbers
// restart at 2 on each level, so equal numbers on two levels are unrelated. The progress record is
// shared by the whole run and is indexed by the level below the one being painted, hence the level
// - 1 in each call. Level 0 has nothing beneath it and is skipped.
void BuildTerrainWorker::SplitRenderChunks() {
    RemoveRoofPaintingProgress progress(0, 0, TERRAIN_GRID_SIZE + 1, TERRAIN_GRID_SIZE + 1);
    for (int level = 1; level < TERRAIN_LEVELS; ++level) {
        const shared_ptr<BuiltTerrainLevel>& built = m_levels[size_t(level)];
        if (built == nullptr) continue;
        m_nextRenderChunk = 2;
        const graphics::GridGroups& grid = *built->m_gridMap;
        for (size_t x = 0; x < grid.size(); ++x) {
            for (size_t z = 0; z < grid[x].size(); ++z) {
                const GridTile* tile = grid[x][z].GetGridTile();
                if (tile == nullptr || tile->m_renderChunkID != 1 || tile->m_renderChunkIDRemoveRoof != -1) continue;
                if (progress.IsSet(level - 1, int(x), int(z))) continue;
                // The number moves on only when something was painted, so a start tile that paints
                // nothing leaves no gap. That matters because the numbers must later fit in a
                // byte.
                if (PaintRemoveRoofArea(level - 1, int(x), int(z), progress) > 0) ++m_nextRenderChunk;
            }
        }
    }
}

// Breadth-first flood over the four side neighbours. The level passed in is the one beneath: roof
// settings and progress are read there, while the tiles painted are on level + 1. The start tile
// gets no special treatment: if it is drawn but not removable, it is painted alone and the count
// is 1. Returns the number of tiles painted, possibly 0.
int32_t BuildTerrainWorker::PaintRemoveRoofArea(int level, int x, int z, RemoveRoofPaintingProgress& progress) {
    struct Position {
        int x;
        int z;
    };
    std::deque<Position> queue;
    queue.push_back({x, z});
    int32_t count = 0;
    // The highest index, ring included: a grid size of 64 gives 65, which matches the 66 corners a
    // side and the limits of the progress record.
    const int last = int(m_gridSize) + 1;
    while (!queue.empty()) {
        const Position p = queue.front();
        queue.pop_front();
        const bool removable = IsRemoveRoof(level, p.x, p.z);
        GridTile* tile = GetGridTile(level + 1, p.x, p.z);
        if (tile == nullptr) continue;
        const bool shaped = tile->m_shape != nullptr && tile->m_shape->GetID() != graphics::PLAIN_SHAPE;
        // A tile with no material and no shape beyond the plain one stops the flood: it is neither
        // painted nor grown from.
        if (tile->m_source.m_materialID == -1 && !shaped) continue;
        SetRoofRemovable(level + 1, p.x, p.z);
        progress.Set(level, p.x, p.z);
        ++count;
        if (!removable) continue;  // a ring tile: painted, not grown from
        const Position next[4] = {{p.x - 1, p.z}, {p.x, p.z + 1}, {p.x + 1, p.z}, {p.x, p.z - 1}};
        const bool allowed[4] = {p.x > 0, p.z < last, p.x < last, p.z > 0};
        for (int i = 0; i < 4; ++i) {
            if (!allowed[i] || progress.IsSet(level, next[i].x, next[i].z)) continue;
            queue.push_back(next[i]);
            // Marked when queued, not when painted. Otherwise (6,6) could be queued from both
            // (5,6) and (6,5), and the second painting would trip the assertion in
            // SetRoofRemovable.
            progress.Set(level, next[i].x, next[i].z);
        }
    }
    return count;
}

// Returns null for a level out of range, a level not built and a group without a tile, so callers
// must test the result. An x or z outside the grid is a caller's error and asserts. The pointer
// refers into the built level's grid, so writing through it changes the tile that AssembleResult
// reads.
GridTile* BuildTerrainWorker::GetGridTile(int level, int x, int z) {
    if (level < 0 || level >= TERRAIN_LEVELS || m_levels[size_t(level)] == nullptr) return nullptr;
    graphics::GridGroups& grid = *m_levels[size_t(level)]->m_gridMap;
    TVK_ASSERT_MSG(x >= 0 && x < int(grid.size()), "tileX >= 0 && tileX < (int)gridMap.size()");
    std::vector<graphics::GridGroup>& row = grid[size_t(x)];
    // A row never reached by the build is empty: no tile there.
    if (row.empty()) return nullptr;
    TVK_ASSERT_MSG(z >= 0 && z < int(row.size()), "tileZ >= 0 && tileZ < (int)gridMapRow.size()");
    return row[size_t(z)].GetGridTile();
}

// Accepts positions and levels outside the data, unlike GetGridTile, and answers 0, which
// IsRemoveRoof reads as no setting present.
uint8_t BuildTerrainWorker::GetTileLink(int level, int x, int z) const {
    if (level < 0 || level >= TERRAIN_LEVELS || m_levels[size_t(level)] == nullptr) return 0;
    const TerrainCornerArray<uint8_t>& links = *m_levels[size_t(level)]->m_tileLinks;
    if (x < 0 || size_t(x) >= links.size() || z < 0 || size_t(z) >= links[size_t(x)].size()) return 0;
    return links[size_t(x)][size_t(z)];
}

// Walks down from the given level, so a setting on a lower level also counts for those above it.
// The first level that has the setting decides alone: asked about level 2 with the setting only on
// level 1, the answer is whether a tile lies above level 1.
bool BuildTerrainWorker::IsRemoveRoof(int level, int x, int z) const {
    for (int l = level; l >= 0; --l) {
        if ((GetTileLink(l, x, z) & REMOVE_ROOF_SETTING) != 0) return IsGridTileUsed(l, x, z);
    }
    return false;
}

// Looks only above the given level. Levels that were not built or whose grid lacks the position
// are passed over, and the first one that holds it gives the answer. The top level therefore
// yields false.
bool BuildTerrainWorker::IsGridTileUsed(int level, int x, int z) const {
    for (int l = level + 1; l < TERRAIN_LEVELS; ++l) {
        const shared_ptr<BuiltTerrainLevel>& built = m_levels[size_t(l)];
        if (built == nullptr || !HoldsPosition(*built->m_gridMap, x, z)) continue;
        return (*built->m_gridMap)[size_t(x)][size_t(z)].GetGridTile() != nullptr;
    }
    return false;
}

// Writes the current m_nextRenderChunk, so SplitRenderChunks must have set it for this level. The
// assertion keeps a tile in one area at most: -1 means not yet painted.
void BuildTerrainWorker::SetRoofRemovable(int level, int x, int z) {
    TVK_ASSERT_MSG(level >= 0 && level < TERRAIN_LEVELS, "level >= 0 && level < tvk::constants::MapConstants::LEVELS");
    GridTile* tile = GetGridTile(level, x, z);
    if (tile == nullptr) return;
    TVK_ASSERT_MSG(tile->m_renderChunkIDRemoveRoof == -1, "gridGroup.m_gridTile.m_renderChunkIDRemoveRoof == -1");
    tile->m_renderChunkIDRemoveRoof = m_nextRenderChunk;
}

// Greater than 1 because area numbers start at 2. The const_cast only reaches the non-const
// GetGridTile; nothing is written through it.
bool BuildTerrainWorker::IsRoofRemovableSet(int level, int x, int z) const {
    TVK_ASSERT_MSG(level >= 0 && level < TERRAIN_LEVELS, "level >= 0 && level < tvk::constants::MapConstants::LEVELS");
    const GridTile* tile = const_cast<BuildTerrainWorker*>(this)->GetGridTile(level, x, z);
    return tile != nullptr && tile->m_renderChunkIDRemoveRoof > 1;
}

// Needs the levels built and the roof areas already numbered, as both are read here. A level that
// was not built stays null in the result. Height and link arrays are shared with the built level,
// not copied, so a later change to them would show in the result too.
void BuildTerrainWorker::AssembleResult() {
    const BuildTerrainRequestData& request = Request();
    shared_ptr<BuildTerrainResultData> result = BuildTerrainResultData::Pool::MakeShared();
    for (int level = 0; level < TERRAIN_LEVELS; ++level) {
        const shared_ptr<BuiltTerrainLevel>& built = m_levels[size_t(level)];
        if (built == nullptr) continue;
        shared_ptr<BuildTerrainResultLevelData> data = BuildTerrainResultLevelData::Pool::MakeShared();
        result->m_levels[size_t(level)] = data;
        graphics::TerrainPatch patch(level, request.m_textureMeta[size_t(level)], built->m_gridMap, int(m_gridSize),
                                     TileUnits());
        data->m_heights = built->m_heights;
        data->m_tileLinks = built->m_tileLinks;
        if (level == 0) {
            data->m_waterHeights = built->m_waterHeights;
            data->m_waterFlags = built->m_waterFlags;
        }
        data->m_bounds = patch.GetAABB();
        patch.SwapVertexDataBuffer(data->m_vertices);
        patch.SwapVertexDataBufferPos(data->m_vertexPositions);
        data->m_gridResolution = patch.GetGridResolution();
        data->m_gridSize = patch.GetGridSize();
        data->m_viewportMapID = patch.GetViewportMapID();
        data->m_renderChunks = patch.GetRenderChunks();

        const graphics::GridGroups& grid = *built->m_gridMap;
        // Sized column by column like the grid, so the same x and z index both. A 0 means no roof
        // area, which is why tiles still at -1 are skipped.
        shared_ptr<TerrainRoofMap> roofs = make_shared<TerrainRoofMap>(grid.size());
        bool any = false;
        for (size_t x = 0; x < grid.size(); ++x) {
            (*roofs)[x].assign(grid[x].size(), 0);
            for (size_t z = 0; z < grid[x].size(); ++z) {
                const GridTile* tile = grid[x][z].GetGridTile();
                if (tile == nullptr || tile->m_renderChunkIDRemoveRoof <= 0) continue;
                // The map stores bytes. With numbers starting at 2, a level can hold 254 areas, 2
                // to 255, before this fails.
                TVK_ASSERT_MSG(tile->m_renderChunkIDRemoveRoof <= 255, "tile->m_renderChunkIDRemoveRoof <= 255");
                (*roofs)[x][z] = uint8_t(tile->m_renderChunkIDRemoveRoof);
                any = true;
            }
        }
        if (any) data->m_roofMap = roofs;
    }
    // Runs after the vertices were swapped into the result, because it reads them there and also
    // changes their colour and fog. It must come before SetResult so that the result is handed
    // over complete.
    if (result->m_levels[0] != nullptr) BuildWater(result->m_levels[0]->m_vertices, *result);
    SetResult(result);
}

// Decides whether a triangle carries water and returns the water tile of the first corner lying
// strictly below the surface, or null. One submerged corner is enough, so shore triangles are
// included; a triangle merely touching the surface is not.
const GridTile* BuildTerrainWorker::GetTriangleGridTile(const TerrainPatchVertex* triangle) const {
    const BuiltTerrainLevel& ground = *m_levels[0];
    const int32_t t = TileUnits();
    for (int corner = 0; corner < 3; ++corner) {
        const int x = triangle[corner].position[0] + POSITION_BIAS;
        const int z = triangle[corner].position[2] + POSITION_BIAS;
        // The 1 added steps over the ring column. With tiles of 128 units, a stored -16255 becomes
        // 128 after the bias, and 128 / 128 + 1 gives column 2.
        const int gx = x / t + 1;
        const int gz = z / t + 1;
        if (!HoldsPosition(*ground.m_gridMap, gx, gz)) continue;
        const GridTile* water = (*ground.m_gridMap)[size_t(gx)][size_t(gz)].GetGridTileWater();
        if (water != nullptr && triangle[corner].position[1] < GetInterpolatedValue(*ground.m_waterHeights, x, z)) {
            return water;
        }
    }
    return nullptr;
}

void BuildTerrainWorker::GetTriangleWaterOverlapTypes(WaterOverlaps& overlaps,
                                                      const TerrainPatchVertex* triangle) const {
    for (int corner = 0; corner < 3; ++corner) {
        GetVertexWaterOverlapTypes(unsigned(triangle[corner].position[0] + POSITION_BIAS),
                                   unsigned(triangle[corner].position[2] + POSITION_BIAS), corner, overlaps);
    }
}

// Adds this corner's bit to each water type covering the point. A type over corners 0 and 2 ends
// with mask 1 | 4 = 5. Without a config list nothing is added, not even the default type, and
// BuildWater then emits no water for the triangle; an empty list does give the default.
void BuildTerrainWorker::GetVertexWaterOverlapTypes(unsigned x, unsigned z, int corner,
                                                    WaterOverlaps& overlaps) const {
    const BuildTerrainRequestData& request = Request();
    if (request.m_waterPatchConfigs == nullptr) return;
    const uint8_t bit = uint8_t(1u << corner);
    auto add = [&](int32_t type) {
        // Keeps each type in the list once, even when several patches of it overlap. BuildWater
        // emits one vertex per entry, so a duplicate would draw the triangle twice.
        for (WaterOverlapData& o : overlaps) {
            if (o.m_waterTypeID == type) {
                o.m_cornerMask |= bit;
                return;
            }
        }
        overlaps.push_back({type, bit});
    };
    bool inside = false;
    for (const graphics::WaterPatchConfig& config : *request.m_waterPatchConfigs) {
        if (!config.IsPointInside(x, z, 0.0f)) continue;
        add(config.m_waterTypeID);
        inside = true;
    }
    // The default type fills in only for corners that no patch covers; -1 stands for having none.
    if (!inside) add(request.m_waterType != nullptr ? request.m_waterType->GetMyID() : -1);
}

// Creates the buffers for types not seen before. The size is the ground's vertex count, an upper
// bound since a type receives at most one water vertex for each ground vertex, so the buffers
// never regrow. BuildWater relies on an entry existing for every overlap.
void BuildTerrainWorker::AllocWaterGeometry(const WaterOverlaps& overlaps, WaterMap& water, size_t size) const {
    for (const WaterOverlapData& o : overlaps) {
        if (water.count(o.m_waterTypeID) != 0) continue;
        shared_ptr<BuildTerrainResultWaterData> data = BuildTerrainResultWaterData::Pool::MakeShared();
        data->m_indices.reserve(size);
        data->m_vertices.reserve(size);
        water[o.m_waterTypeID] = data;
    }
}

void BuildTerrainWorker::GatherTriangleFlow(Flows& flows, Flows& noises, const TerrainPatchVertex* triangle) const {
    for (int corner = 0; corner < 3; ++corner) {
        const unsigned x = unsigned(triangle[corner].position[0] + POSITION_BIAS);
        const unsigned z = unsigned(triangle[corner].position[2] + POSITION_BIAS);
        flows[size_t(corner)] = GetWaterFlowDirection(x, z);
        // The flow must be worked out first, since its strength scales down the noise of the same
        // corner.
        noises[size_t(corner)] = GetWaterFlowNoise(x, z, flows[size_t(corner)]);
    }
}

// Averages the flow of the patches covering the point, leaving out those without flow so that they
// don't weaken the mean: (1,0) and (0,1) give (0.5,0.5). Where no patch contributes, the sum is
// still zero and the division is avoided.
Vector2 BuildTerrainWorker::GetWaterFlowDirection(unsigned x, unsigned z) const {
    const BuildTerrainRequestData& request = Request();
    if (IsTileEdge(x, z) || request.m_waterPatchConfigs == nullptr) return {0.0f, 0.0f};
    Vector2 sum(0.0f, 0.0f);
    int count = 0;
    for (const graphics::WaterPatchConfig& config : *request.m_waterPatchConfigs) {
        if (!config.IsPointInside(x, z, 0.0f) || (config.m_flow.x == 0.0f && config.m_flow.y == 0.0f)) continue;
        sum += config.m_flow;
        ++count;
    }
    return count > 1 ? sum / float(count) : sum;
}

Vector2 BuildTerrainWorker::GetWaterFlowNoise(unsigned x, unsigned z, const Vector2& flow) const {
    if (IsTileEdge(x, z)) return {0.0f, 0.0f};
    const float magnitude = float(math::Noise2d(int(z), int(x))) * 0.75f + 0.25f;
    // Swapping the coordinates draws a second value from the same noise function, so strength and
    // direction vary separately while both stay repeatable for a position.
    const float angle = float(math::Noise2d(int(x), int(z))) * 6.2831855f;
    const Vector2 v = Vector2(std::cos(angle), std::sin(angle)) * magnitude;
    const float length = std::sqrt(flow.x * flow.x + flow.y * flow.y);
    // Noise fades as the flow grows: a length of 0.8 leaves 1 - 0.6 = 0.4 of it, and from 4/3
    // upwards none. The clamp stops strong flow from reversing the noise.
    return v * (1.0f - std::clamp(length * 0.75f, 0.0f, 1.0f));
}

// Every vertex carries the values of all three corners, plus the number of its own corner. The
// noise pairs fill the four bytes of flowNoise01 and the first two of flowNoise2IndexSpare, so the
// corner number goes in byte 2.
void BuildTerrainWorker::SetWaterVertexFlowData(WaterPatchVertex& w, int corner, const Flows& flows,
                                                const Flows& noises) {
    int16_t* flowOut[3] = {w.patchFlow0, w.patchFlow1, w.patchFlow2};
    int8_t* noiseOut[3] = {&w.flowNoise01[0], &w.flowNoise01[2], &w.flowNoise2IndexSpare[0]};
    for (size_t i = 0; i < 3; ++i) {
        // Fixed point, truncated towards zero: 0.5 becomes 1023. A flow component of 16 still
        // fits, as 32752; the noise below must stay within -1 to 1.
        flowOut[i][0] = int16_t(flows[i].x * 2047.0f);
        flowOut[i][1] = int16_t(flows[i].y * 2047.0f);
        noiseOut[i][0] = int8_t(noises[i].x * 127.0f);
        noiseOut[i][1] = int8_t(noises[i].y * 127.0f);
    }
    w.flowNoise2IndexSpare[2] = int8_t(corner);
}

// Blends the four surrounding corner heights, first along x, then along z. Corner arrays start
// with the ring, so position 0 reads index 1. With 128-unit tiles, x = 300 lies between indices 3
// and 4 at offset 44, weighted 84 to 44.
int32_t BuildTerrainWorker::GetInterpolatedValue(const TerrainCornerArray<int32_t>& h, int x, int z) const {
    const int32_t t = TileUnits();
    auto cells = [&](int p, size_t count, size_t& first, size_t& second) {
        const int i = p < 0 ? -1 : p / t;
        first = size_t(i + 1);
        second = size_t(i + 2);
        // Past the last corner both indices fall on the final one, so the edge height is held.
        // With 66 corners, 8192 would want 65 and 66 and gets 65 twice.
        if (second >= count) {
            first = std::min(first, count - 1);
            second = count - 1;
        }
    };
    size_t i0, i1, j0, j1;
    cells(x, h.size(), i0, i1);
    cells(z, h[0].size(), j0, j1);
    // The mask works as a remainder only while the tile size is a power of two. It also gives a
    // forward offset for negative positions: -28 & 127 is 100.
    const int32_t fx = x & (t - 1);
    const int32_t fz = z & (t - 1);
    const int32_t a = h[i1][j0] * fx + h[i0][j0] * (t - fx);
    const int32_t b = (h[i1][j1] * fx + h[i0][j1] * (t - fx)) / t;
    return (b * fz + (a / t) * (t - fz)) / t;
}

// With 128-unit tiles this is true for 0 to 127 and from 8192 to 8319, but not for 128 or 8191.
// Flow and noise are zero there, so the borders at 0 and 8192 agree without knowing the
// neighbouring square.
bool BuildTerrainWorker::IsTileEdge(unsigned x, unsigned z) const {
    const unsigned t = unsigned(TileUnits());
    return x < t || x / t == unsigned(TERRAIN_GRID_SIZE) || z < t || z / t == unsigned(TERRAIN_GRID_SIZE);
}

// Averages the base colours of all patches over the point, so their order has no effect. White is
// returned when none covers it, which also avoids dividing by zero.
math::Vector3T<float> BuildTerrainWorker::GetWaterColour(unsigned x, unsigned z) const {
    const BuildTerrainRequestData& request = Request();
    const math::Vector3T<float> white(1.0f, 1.0f, 1.0f);
    if (IsTileEdge(x, z) || request.m_waterPatchConfigs == nullptr) return white;
    math::Vector3T<float> sum(0.0f, 0.0f, 0.0f);
    int count = 0;
    for (const graphics::WaterPatchConfig& config : *request.m_waterPatchConfigs) {
        if (!config.IsPointInside(x, z, 0.0f)) continue;
        sum += math::Colour3FromR8G8B8A8(config.m_baseColour);
        ++count;
    }
    return count > 0 ? sum / float(count) : white;
}

// Takes the vertices as unindexed triples and emits a whole triangle for each water type touching
// a submerged one. The ground vertices are altered on the way. Level 0 must be built, as its water
// heights are read throughout.
void BuildTerrainWorker::BuildWater(std::vector<TerrainPatchVertex>& vertices, BuildTerrainResultData& result) {
    const size_t n = vertices.size();
    if (n <= 2) return;
    const BuiltTerrainLevel& ground = *m_levels[0];
    WaterMap water;
    WaterOverlaps overlaps;
    for (size_t first = 0; first + 2 < n; first += 3) {
        TerrainPatchVertex* triangle = &vertices[first];
        const GridTile* waterTile = GetTriangleGridTile(triangle);
        if (waterTile == nullptr) continue;
        overlaps.clear();
        GetTriangleWaterOverlapTypes(overlaps, triangle);
        AllocWaterGeometry(overlaps, water, n);
        Flows flows;
        Flows noises;
        GatherTriangleFlow(flows, noises, triangle);
        const math::Vector3T<float> c = math::SRGBToLinear(math::Colour3FromR8G8B8A8(waterTile->m_source.m_colour));
        const uint8_t alpha = uint8_t(waterTile->m_source.m_colour & 0xFF);
        const float channels[3] = {c.x, c.y, c.z};
        for (int i = 0; i < 3; ++i) {
            TerrainPatchVertex& v = triangle[i];
            WaterPatchVertex w;
            const int fineX = v.position[0] + POSITION_BIAS;
            const int fineZ = v.position[2] + POSITION_BIAS;
            const int32_t surface = GetInterpolatedValue(*ground.m_waterHeights, fineX, fineZ);
            const int32_t depth = surface - v.position[1];
            w.positionDepth[0] = v.position[0];
            w.positionDepth[1] = int16_t(surface);
            w.positionDepth[2] = v.position[2];
            w.positionDepth[3] = int16_t(depth);
            // Half the depth, limited to a signed byte: 100 is stored as 50, while 300 would be
            // 150 and becomes 127. Corners above the surface give negative values.
            v.normalFog[3] = int8_t(std::clamp(depth / 2, -128, 127));
            SetWaterVertexFlowData(w, i, flows, noises);
            for (const WaterOverlapData& o : overlaps) {
                if (depth > 0) {
                    for (int k = 0; k < 3; ++k) {
                        // Darkens the ground by depth, channel by channel. A water channel of 0.5
                        // gives a factor of 0.5 at depth 4096, but 2 at depth 1024, which is
                        // capped at 1 so that shallow ground is not brightened. The test for
                        // positive depth prevents a division by zero.
                        const float f = std::min(channels[k] * 4096.0f / float(depth), 1.0f);
                        v.colour[k] = uint8_t(float(v.colour[k]) * f);
                    }
                }
                w.colour[0] = uint8_t(c.x * 255.0f);
                w.colour[1] = uint8_t(c.y * 255.0f);
                w.colour[2] = uint8_t(c.z * 255.0f);
                // Corners outside this type's area get alpha 0, so the type fades out across the
                // triangle instead of ending at a hard edge.
                w.colour[3] = (o.m_cornerMask & (1u << i)) != 0 ? alpha : 0;
                BuildTerrainResultWaterData& data = *water[o.m_waterTypeID];
                // Taken before the push, so it is the slot the new vertex is about to fill.
                data.m_indices.push_back(uint16_t(data.m_vertices.size()));
                data.m_vertices.push_back(w);
                data.m_waterTypeID = o.m_waterTypeID;
                // Bounds use fine positions with the bias added back, whereas the vertex itself
                // keeps the stored, biased ones.
                data.m_bounds.AddPoint(math::Vector3T<float>(float(fineX), float(surface), float(fineZ)));
            }
        }
    }
    // The ascending order promised by the result record rests on the key order in which the map is
    // walked.
    for (auto& [type, data] : water) result.m_water.push_back(data);
}

}  // namespace tvk::game
