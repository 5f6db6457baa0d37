// The title fire: one frame as the title screen runs it (a step of the fire
// with its sparks, blur and, when due, a new cooling map, then both flames
// drawn) against the 16 ms of a 60 Hz frame; and the blur at a wide radius
// against a narrow one, whose costs should match since the sums slide.
#include <benchmark/benchmark.h>

#include <memory>

#include "math/random/random.h"
#include "quellclient/titlescreen/title_flames.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::TitleFlames;

constexpr int WIDTH = 765;
constexpr int HEIGHT = 503;
constexpr double FRAME_BUDGET_NS = 16e6;

void BM_FlamesFrame(benchmark::State& state) {
    tvk::math::g_Rand.SetSeed(1234);
    auto flames = std::make_unique<TitleFlames>(tvk::Array<tvk::quellmark::graphics::Pix8>{});
    tvk::SharedArray<uint32_t> pixels(size_t(WIDTH) * HEIGHT);
    tvk::quellmark::graphics::VYRPix2D canvas(pixels, WIDTH, HEIGHT);
    int time = 1;
    flames->RenderFlames(0, time, canvas);
    double frameNs = 0;
    for (auto _ : state) {
        ++time;
        const double t0 = tvk::bench::NowNs(tvk::bench::RoundClock::ThreadCpu);
        flames->RenderFlames(0, time, canvas);
        flames->RenderFlames(WIDTH - 128, time, canvas);
        frameNs += tvk::bench::NowNs(tvk::bench::RoundClock::ThreadCpu) - t0;
        benchmark::DoNotOptimize(pixels.data());
    }
    const double perFrame = frameNs / double(state.iterations());
    state.counters["frame_ns"] = perFrame;
    // Above 1: the frame fits the budget that many times over.
    state.counters["budget_ratio"] = perFrame > 0 ? FRAME_BUDGET_NS / perFrame : 0;
}
BENCHMARK(BM_FlamesFrame);

void BM_BlurWideAgainstNarrow(benchmark::State& state) {
    tvk::math::g_Rand.SetSeed(99);
    auto flames = std::make_unique<TitleFlames>(tvk::Array<tvk::quellmark::graphics::Pix8>{});
    TitleFlames::Grid grid;
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = tvk::math::g_Rand.Rand(256);
    const int wide = int(state.range(0));
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            flames->SetFlameBufferForTesting(grid);
            flames->Blur(wide);
            benchmark::DoNotOptimize(flames->GetFlameBuffer().data());
        },
        [&] {
            flames->SetFlameBufferForTesting(grid);
            flames->Blur(1);
            benchmark::DoNotOptimize(flames->GetFlameBuffer().data());
        });
}
BENCHMARK(BM_BlurWideAgainstNarrow)->Arg(8)->Arg(64);

}  // namespace
