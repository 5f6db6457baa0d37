// The sprite atlas manager's tick with 5,000 live sprites (runtime sprites of
// 16 x 16 held by their users, so every tick looks at every sprite and
// evicts none) against the floor of that work in the same run: reading the
// use count of 5,000 shared references in a vector. Needs a display
// (xvfb-run): the atlases are device textures.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "render/bench_device.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;

constexpr int kSprites = 5000;

struct SpriteScene {
    SpriteScene() : device("sprite bench", false, true) {
        // Runtime sprites need no archive: the manager is given none.
        sprites.Initialise(&textures, nullptr, nullptr);
        const std::vector<uint8_t> pixels(16 * 16 * 4, 0x80);
        const int32_t margins[4] = {0, 0, 0, 0};
        for (int i = 0; i < kSprites; ++i) {
            held.push_back(
                sprites.AddRuntimeSprite(pixels.data(), 16, 16, 1, margins, SpriteAtlasManager::NullSpriteAtlas));
        }
    }

    ~SpriteScene() {
        held.clear();
        sprites.Destroy();
        bench::BenchDevice::EndWithManagers();
    }

    bench::BenchDevice device;
    TextureManager textures;
    SpriteAtlasManager sprites;
    std::vector<shared_ptr<SpriteAtlasReference>> held;
};

void BM_TickWith5kLiveSpritesAgainstUseCountScan(benchmark::State& state) {
    SpriteScene& scene = bench::SceneSlot::Acquire<SpriteScene>();
    const auto now = CountdownTimerT::Clock::now();
    bench::CompareWithBaseline(
        state, [&] { scene.sprites.MainLogic(now); },
        [&] {
            long total = 0;
            for (const auto& reference : scene.held) total += reference.use_count();
            benchmark::DoNotOptimize(total);
        });
    state.counters["atlases"] = double(scene.sprites.GetAtlases().size());
}
BENCHMARK(BM_TickWith5kLiveSpritesAgainstUseCountScan)->UseManualTime();

}  // namespace
