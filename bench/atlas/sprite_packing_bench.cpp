// Sprites packed per second: 10,000 padded sprites of interface sizes (10 to
// 130 pixels a side, the same sequence every run) into 4096 x 4096 rectangle
// packers, a new one opened whenever the current one is full, as the sprite
// atlases do. There is no baseline: the packer is the only one the engine has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "math/geometry/rectangle_packer.h"

namespace {

constexpr int kSprites = 10000;

std::vector<std::pair<int32_t, int32_t>> Sizes() {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    uint32_t state = 12345;
    for (int i = 0; i < kSprites; ++i) {
        state = state * 1664525u + 1013904223u;
        const int32_t w = 10 + int32_t((state >> 8) % 121);
        const int32_t h = 10 + int32_t((state >> 20) % 121);
        sizes.emplace_back(w + 2, h + 2);  // one pixel of padding a side
    }
    return sizes;
}

void BM_PackSpritesInto4096Atlases(benchmark::State& state) {
    const std::vector<std::pair<int32_t, int32_t>> sizes = Sizes();
    size_t atlases = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<tvk::math::RectanglePacker>> packers;
        packers.push_back(std::make_unique<tvk::math::RectanglePacker>(4096, 4096));
        for (const auto& [w, h] : sizes) {
            uint64_t id = 0;
            tvk::math::Rect<int> rect;
            if (!packers.back()->addRectangle(id, rect, w, h)) {
                packers.push_back(std::make_unique<tvk::math::RectanglePacker>(4096, 4096));
                packers.back()->addRectangle(id, rect, w, h);
            }
        }
        atlases = packers.size();
        benchmark::DoNotOptimize(packers.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
    state.counters["atlases"] = double(atlases);
}
BENCHMARK(BM_PackSpritesInto4096Atlases)->Unit(benchmark::kMillisecond);

}  // namespace
