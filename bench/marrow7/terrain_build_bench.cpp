// The terrain build of one 64 x 64 level against a memcpy of the same
// vertex bytes (36 a vertex and 8 a shadow position) in the same run: the
// tile data (the grid of groups with their layers and overlay shapes) and
// the vertex data (the patch cut and packed from it, 49,152 vertices
// reserved), each reported per level in ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/marrow7/terrain/grid_tile.h"
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "support/baseline.h"

namespace {

using namespace tvk::graphics;

constexpr int R = 64;
constexpr int S = 128;

TerrainBaseData Layer(uint32_t colour, int32_t priority) {
    TerrainBaseData s;
    s.m_colour = colour;
    s.m_vertexColour = colour;
    s.m_priority = priority;
    return s;
}

// Rolling ground; one tile in three carries an overlay cut by one of the
// eleven shaped overlays at one of four rotations.
tvk::shared_ptr<GridGroups> MakeTileData() {
    auto groups = tvk::make_shared<GridGroups>(size_t(R + 2), std::vector<GridGroup>(size_t(R + 2)));
    for (int x = 0; x <= R + 1; ++x) {
        for (int z = 0; z <= R + 1; ++z) {
            GridGroup& g = (*groups)[size_t(x)][size_t(z)];
            GridTile& tile = g.m_gridTile;
            tile.m_isSet = true;
            tile.m_height = int32_t(200.0 * std::sin(x * 0.3) * std::cos(z * 0.2));
            tile.m_source = Layer(0x608040FFu, 0);
            const int n = x * 7 + z * 13;
            if (n % 3 == 0) {
                g.m_gridTileOverlay.m_isSet = true;
                g.m_gridTileOverlay.m_source = Layer(0x404040FFu, 1);
                g.m_gridTileUnderlay.m_isSet = true;
                g.m_gridTileUnderlay.m_source = tile.m_source;
                tile.m_shape = TerrainOverlayShape::GetShape(1 + n % 11);
                tile.m_rotation = n % 4;
            } else {
                tile.m_shape = TerrainOverlayShape::GetShape(PLAIN_SHAPE);
            }
        }
    }
    return groups;
}

struct VertexBytes {
    std::vector<uint8_t> source;
    std::vector<uint8_t> target;
    VertexBytes() {
        TerrainPatch patch(0, nullptr, MakeTileData(), R, S);
        const size_t bytes = patch.GetVertexData().size() * sizeof(TerrainPatchVertex) +
                             patch.GetVertexDataPos().size() * sizeof(TerrainPatchVertexPos);
        source.assign(bytes, 0x5A);
        target.assign(bytes, 0);
    }
    void Copy() {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
};

void ReportLevelMs(benchmark::State& state) {
    state.counters["level_ms"] = benchmark::Counter(state.counters["path_ns"].value / 1e6);
    state.counters["memcpy_ms"] = benchmark::Counter(state.counters["baseline_ns"].value / 1e6);
}

void BM_TerrainTileData(benchmark::State& state) {
    VertexBytes bytes;
    tvk::bench::CompareWithBaseline(
        state, [] { benchmark::DoNotOptimize(MakeTileData()); }, [&] { bytes.Copy(); });
    ReportLevelMs(state);
}
BENCHMARK(BM_TerrainTileData)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TerrainVertexData(benchmark::State& state) {
    VertexBytes bytes;
    const tvk::shared_ptr<GridGroups> tiles = MakeTileData();
    size_t vertices = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            TerrainPatch patch(0, nullptr, tiles, R, S);
            vertices = patch.GetVertexData().size();
            benchmark::DoNotOptimize(patch.GetVertexData().data());
        },
        [&] { bytes.Copy(); });
    ReportLevelMs(state);
    state.counters["vertices"] = benchmark::Counter(double(vertices));
}
BENCHMARK(BM_TerrainVertexData)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
