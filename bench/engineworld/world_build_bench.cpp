// A steady build pass of the world: the camera stays in its zone, so each
// Build walks its 25 targets, finds each square and its level of detail,
// then works out the progress. The world here has no engine, so its squares
// are placed but answer at once without building. Against the bare part of
// that work: reading the same 25 squares' cells and terrain state straight
// from a list.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

void BM_SteadyWorldBuildOf25TargetsAgainstAGridRead(benchmark::State& state) {
    graphics::GraphNode::InitPool();
    {
        shared_ptr<World> world =
            tvk::make_shared<World>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, shared_ptr<WorldAreaType>(),
                                    BUILD_MODE_WORLD_AREA, 0, 0, 98, 198, shared_ptr<World::RegionData>());
        LODSettings& lod = world->GetLODSettings();
        lod.SetDistance(lod.GetLowestUsableLOD(), 12000);
        const math::Vector3T<float> camera{81920, 0, 81920};
        EntityLoadMetrics metrics;
        metrics.set(2);
        unsigned tick = 1;
        world->Build(tick, camera, metrics, 0);
        std::vector<shared_ptr<MapSquare>> squares;
        for (const TargetMapSquare& target : world->GetTargetMapSquares()) {
            squares.push_back(world->GetMapSquareEntity(target.x, target.z));
        }
        int sink = 0;
        tvk::bench::CompareWithBaseline(
            state, [&] { sink += world->Build(++tick, camera, metrics, 0); },
            [&] {
                for (size_t i = 0; i < squares.size(); ++i) {
                    const TargetMapSquare& target = world->GetTargetMapSquares()[i];
                    sink += world->GetMapSquareStatus(target.x, target.z) == &DataStatus::READY ? 1 : 0;
                    sink += squares[i]->IsTerrainBuilt() ? 1 : 0;
                }
            });
        benchmark::DoNotOptimize(sink);
        state.counters["targets"] = double(squares.size());
        squares.clear();
        world->Clear();
    }
    graphics::GraphNode::DeletePool();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SteadyWorldBuildOf25TargetsAgainstAGridRead)->Unit(benchmark::kMicrosecond);

}  // namespace
