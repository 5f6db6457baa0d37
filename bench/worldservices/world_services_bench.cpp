// The world's ground and picking services.
// - Fine heights across the squares of a 3 x 3 world of built terrain, a
//   walk that crosses square edges, against reading the same cells straight
//   from one terrain's grid.
// - Picking among 2,048 pickable entities (a tenth under the point, half of
//   those by triangles) on an "ImmediateTP" pool of four workers against a
//   pool of one, by the wall clock; `hits` and `picked` count the last pick's
//   bounds hits and picked entities.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/entity_picking.h"
#include "game/marrow5/scene/world_base.h"
#include "hal/thread/thread_pool.h"
#include "support/baseline.h"

namespace {

using namespace tvk::game;

template <class T>
tvk::shared_ptr<TerrainGrid<T>> Grid(T value) {
    return tvk::make_shared<TerrainGrid<T>>(size_t(Terrain::SIDE), std::vector<T>(Terrain::SIDE, value));
}

// A square owning its terrain, built from sloping grids.
class Square : public MapSquareGround {
public:
    Square(int x, int z) {
        TerrainInputData input;
        input.m_mapSquareX = x;
        input.m_mapSquareZ = z;
        m_terrain = std::make_unique<Terrain>(nullptr, tvk::shared_ptr<WorldBase>(), input, nullptr);
        std::array<TerrainLevelGrids*, Terrain::LEVELS> levels{};
        m_ground.m_heights = Grid<int32_t>(0);
        for (size_t i = 0; i < size_t(Terrain::SIDE); ++i) {
            for (size_t j = 0; j < size_t(Terrain::SIDE); ++j) (*m_ground.m_heights)[i][j] = int32_t(i * 7 + j * 3);
        }
        m_ground.m_waterHeights = Grid<int32_t>(0);
        m_ground.m_tileLinks = Grid<uint8_t>(0);
        m_ground.m_underworldMap = Grid<uint8_t>(0);
        levels[0] = &m_ground;
        m_terrain->TakeBuildResult(levels, 0, 0);
        SetTerrainGround(m_terrain.get());
    }
    const Terrain& GetTerrain() const { return *m_terrain; }

private:
    TerrainLevelGrids m_ground;
    std::unique_ptr<Terrain> m_terrain;
};

void BM_FineHeightAcrossSquares(benchmark::State& state) {
    WorldBase world;
    world.GetMapSquares().Resize(49, 51, 49, 51);
    for (int x = 49; x <= 51; ++x) {
        for (int z = 49; z <= 51; ++z) {
            MapSquareStatus& s = world.GetMapSquares().At(x, z);
            s.mapSquare = tvk::make_shared<Square>(x, z);
            s.status = &tvk::DataStatus::READY;
        }
    }
    const HeightMap& heights = world.GetHeightMap();
    const TerrainGrid<int32_t>& grid = *static_cast<const Square&>(*world.GetMapSquares().At(50, 50).mapSquare)
                                            .GetTerrain()
                                            .GetHeightMap(0);
    // A diagonal walk in 97-unit steps over the middle three squares' span.
    int step = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            step = (step + 1) % 250;
            const int fineX = 49 * 8192 + step * 97, fineZ = 49 * 8192 + step * 89;
            int out = 0;
            benchmark::DoNotOptimize(heights.GetFineHeight(out, 0, fineX, fineZ, false, HEIGHT_OFFSET_NONE));
            benchmark::DoNotOptimize(out);
        },
        [&] {
            step = (step + 1) % 250;
            const int fineX = step * 97 % 8192, fineZ = step * 89 % 8192;
            benchmark::DoNotOptimize(grid[size_t(fineX >> 7) + 1][size_t(fineZ >> 7) + 1]);
        });
}
BENCHMARK(BM_FineHeightAcrossSquares);

class Pickable : public Entity {
public:
    // Every tenth lies under the point, and every other one of those (as of
    // the rest) is tested by triangles: with the few others whose circles
    // reach the point, 107 triangle candidates and 107 bounds-only hits, each
    // within the 128 that even a single worker's lists hold (a client's pool
    // has two workers at least), so no entity is dropped from a full list.
    Pickable(int i)
        : Entity(nullptr, {}, ENTITY_TYPE_LOCATION, 0), m_triangles(i % 10 == 0 ? i % 20 == 0 : i % 2 == 0) {
        const bool under = i % 10 == 0;
        GetBoundingSphere().m_centre = {under ? 400 : 20 + (i * 37) % 700, under ? 300 : 20 + (i * 53) % 500};
        GetBoundingSphere().m_radius = 12;
        GetBoundingSphere().m_valid = 1;
    }
    bool UsesTrianglePicking() const override { return m_triangles; }
    void NotifyPickable(unsigned tick, bool, float distanceSquared) override {
        m_tick = tick;
        m_distanceSquared = distanceSquared;
    }
    bool m_triangles;
    unsigned m_tick = 0;
    float m_distanceSquared = 0.0f;
};

// A triangle test with the cost of a small model's screen triangles.
class SmallModelTest : public PickingTriangleTest {
public:
    void ResetPointTest(const tvk::math::Matrix44T<float>&, const tvk::math::Rect<float>&,
                        const tvk::math::Vector2T<float>& point, bool) override {
        m_point = point;
    }
    void ResetLineTest(const tvk::math::Matrix44T<float>&, const tvk::math::Rect<float>&,
                       const tvk::math::Vector2T<float>& start, const tvk::math::Vector2T<float>&, bool) override {
        m_point = start;
    }
    bool PickTest(Entity& entity) override {
        float sum = 0.0f;
        for (int t = 0; t < 200; ++t) sum += (m_point.x - float(t)) * (m_point.y + float(t));
        benchmark::DoNotOptimize(sum);
        return (reinterpret_cast<uintptr_t>(&entity) >> 4) % 3 == 0;
    }

private:
    tvk::math::Vector2T<float> m_point;
};
std::unique_ptr<PickingTriangleTest> MakeSmallModelTest(bool) { return std::make_unique<SmallModelTest>(); }

void BM_Picking2048FourWorkersAgainstOne(benchmark::State& state) {
    tvk::ThreadPool four(4, "ImmediateTP"), one(1, "ImmediateTP");
    WorldBase world;
    world.SetPickingTriangleTestFactory(&MakeSmallModelTest);
    std::vector<tvk::shared_ptr<Pickable>> entities;
    for (int i = 0; i < 2048; ++i) {
        entities.push_back(tvk::make_shared<Pickable>(i));
        world.AddPickableEntity(entities.back());
    }
    const tvk::render::Viewport viewport{0, 0, 800, 600, 0.0f, 1.0f};
    PickedEntities result;
    unsigned tick = 0;
    const auto pick = [&](tvk::ThreadPool& pool) {
        world.SetImmediateThreadPool(&pool);
        DoEntityPicking(result, ++tick, world, 400, 300, 4, 800, 600, viewport, false);
        benchmark::DoNotOptimize(result.size());
    };
    tvk::bench::CompareWithBaseline(
        state, [&] { pick(four); }, [&] { pick(one); }, tvk::bench::RoundClock::Wall);
    state.counters["hits"] = double(world.GetPickingCounts().first);
    state.counters["picked"] = double(result.size());
}
BENCHMARK(BM_Picking2048FourWorkersAgainstOne)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
