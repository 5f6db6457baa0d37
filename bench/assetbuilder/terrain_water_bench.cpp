// The water height a reflection view mirrors: one search of a square for
// the nearest level water body, asked once per reflection view, on a square
// with a lake, a river of falling steps and scattered puddles (so the
// search sees both wet cells that count and ones that do not). Against one
// plain scan of the same square's 64 x 64 heights in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/marrow5/engineworld/entities/terrain.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "support/baseline.h"

namespace {

using tvk::game::Terrain;
using tvk::game::TerrainGrid;
using tvk::game::TerrainLevelGrids;

template <class T>
tvk::shared_ptr<TerrainGrid<T>> FlatGrid(T value) {
    return tvk::make_shared<TerrainGrid<T>>(size_t(Terrain::SIDE), std::vector<T>(Terrain::SIDE, value));
}

class WetSquare {
public:
    WetSquare() {
        tvk::graphics::GraphNode::InitPool();
        tvk::game::TerrainInputData input;
        input.m_mapSquareX = 50;
        input.m_mapSquareZ = 50;
        m_terrain = std::make_unique<Terrain>(tvk::graphics::GraphNode::Create(), tvk::shared_ptr<tvk::game::WorldBase>(),
                                              input, nullptr);
        TerrainLevelGrids ground;
        ground.m_heights = FlatGrid<int32_t>(0);
        ground.m_waterHeights = FlatGrid<int32_t>(0);
        ground.m_underworldMap = FlatGrid<uint8_t>(0);
        auto& heights = *ground.m_heights;
        auto& water = *ground.m_waterHeights;
        auto& wet = *ground.m_underworldMap;
        for (size_t i = 0; i < size_t(Terrain::SIDE); ++i) {
            for (size_t j = 0; j < size_t(Terrain::SIDE); ++j) {
                heights[i][j] = int32_t((i * 37 + j * 11) % 400);
                const bool lake = i >= 40 && i < 56 && j >= 8 && j < 24;
                const bool river = j >= 30 && j < 33;
                const bool puddle = (i * 7 + j * 13) % 29 == 0;
                if (lake || river || puddle) {
                    wet[i][j] = 1;
                    water[i][j] = lake ? 500 : (river ? int32_t(800 - i * 4) : int32_t(600 + i));
                }
            }
        }
        m_heights = ground.m_heights;
        m_terrain->TakeBuildResult({&ground, nullptr, nullptr, nullptr}, 1, 0);
    }
    ~WetSquare() {
        m_terrain.reset();
        tvk::graphics::GraphNode::DeletePool();
    }

    void ReflectionView() {
        // The camera walks the square, so the nearest body changes.
        m_view = (m_view + 17) % (64 * 64);
        benchmark::DoNotOptimize(m_terrain->CalculatePrimaryWaterHeightNearTile(m_view / 64, m_view % 64));
    }
    void ScanHeights() {
        int64_t sum = 0;
        const auto& h = *m_heights;
        for (size_t i = 1; i <= 64; ++i) {
            for (size_t j = 1; j <= 64; ++j) sum += h[i][j];
        }
        benchmark::DoNotOptimize(sum);
    }

private:
    std::unique_ptr<Terrain> m_terrain;
    tvk::shared_ptr<TerrainGrid<int32_t>> m_heights;
    int m_view = 0;
};

void BM_PrimaryWaterHeightPerReflectionView(benchmark::State& state) {
    WetSquare square;
    tvk::bench::CompareWithBaseline(state, [&] { square.ReflectionView(); }, [&] { square.ScanHeights(); });
}
BENCHMARK(BM_PrimaryWaterHeightPerReflectionView)->Unit(benchmark::kMicrosecond);

}  // namespace
