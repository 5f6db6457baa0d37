// A map square's point-light grid rebuilt from 32, 128 and 255 lights of
// one to six tiles' reach, against clearing a grid's 131,080 bytes with
// memset: the floor a rebuild, which starts from a zeroed grid, cannot
// go under.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/lights/map_square_point_lights.h"
#include "graphics/marrow7/lighting/point_light_texture.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

// Places the lights at tile centres, hands them to one map square and times that square's grid
// rebuild. The setup stands outside both timed lambdas, so neither side pays for making lights.
// Lights, square and buffer live in an inner scope, so they are destroyed before the node pool is
// deleted.
void BM_PointLightGridRebuildAgainstMemset(benchmark::State& state) {
    const int count = int(state.range(0));
    graphics::GraphNode::InitPool();
    {
        MapSquarePointLights::LightList lights;
        for (int i = 0; i < count; ++i) {
            shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
            // Light 5 gets x tile 185 % 64 = 57 and z tile 55, so it stands at 7360, 7104. Both
            // factors are odd, so a position comes back only after 64 lights; the larger runs
            // therefore stack lights on shared tiles.
            record->SetPosition(math::Vector3T<float>(float(64 + (i * 37 % 64) * 128), 0.0f,
                                                      float(64 + (i * 11 % 64) * 128)));
            record->SetLevel(i % 4);
            record->SetLightsLevelsAbove(i % 3 == 0);
            record->SetRadiusGrid(uint32_t(1 + i % 6), true);
            graphics::GraphNode* node = graphics::GraphNode::Create();
            shared_ptr<LightSource> light =
                LightSource::Pool::MakeShared(node, shared_ptr<WorldBase>(), nullptr, record, uint32_t(i));
            node->SetEntity(light.get());
            light->SetTranslation(light->GetLocalPosition());
            lights.push_back(light);
        }
        MapSquarePointLights square(nullptr, 50, 50);
        square.SetLocalLightSources(lights);
        std::vector<uint8_t> grid(sizeof(graphics::PointLightGridTextureData));
        uint32_t tick = 0;
        // Each rebuild gets a tick one higher than the last.
        tvk::bench::CompareWithBaseline(
            state, [&] { square.RebuildPointLightGridTexture(++tick); },
            [&] {
                std::memset(grid.data(), 0, grid.size());
                // These two calls keep the compiler from dropping the memset, whose bytes nobody
                // reads.
                benchmark::DoNotOptimize(grid.data());
                benchmark::ClobberMemory();
            });
        state.SetItemsProcessed(state.iterations() * count);
        state.counters["grid_bytes"] = double(grid.size());
    }
    graphics::GraphNode::DeletePool();
}
BENCHMARK(BM_PointLightGridRebuildAgainstMemset)->Arg(32)->Arg(128)->Arg(255)->Unit(benchmark::kMicrosecond);

}  // namespace
