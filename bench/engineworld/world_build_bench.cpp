// A steady build pass of the world: the camera stays in its zone, so each
// Build walks its 25 targets, sets each square's level of detail and asks it
// to build, then works out the progress. Against the bare part of that
// work: asking the same 25 squares, all complete, to build, straight from a
// list.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/marrow5/engineworld/world.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

void BM_SteadyWorldBuildOf25TargetsAgainstSquaresCompleteAtOnce(benchmark::State& state) {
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
                    sink += squares[i]->Build(nullptr, nullptr, nullptr, nullptr, nullptr, camera, target.edgeFlags,
                                              target.priority, ++tick, false, true);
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
BENCHMARK(BM_SteadyWorldBuildOf25TargetsAgainstSquaresCompleteAtOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
