// BM_UIUpload1920x1080: one frame's UI image of 1920 x 1080 uploaded into
// the UI texture on Mesa (finished on the GPU before the round ends),
// against a memcpy of the same bytes in the same rounds (wall clock: the
// driver may work on its own threads). Needs a display (xvfb-run).
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "support/baseline.h"
#include "vyrrenderer/bench_window.h"

namespace {

using tvk::quellmark::QuellRenderCore_Impl;


// Rounds of uploads; where `changed` is given, the canvas says that only
// those rows changed each frame.
void UploadRounds(benchmark::State& state, std::optional<QuellRenderCore_Impl::UIRows> changed) {
    tvk::bench::BenchWindow app;
    if (!app.Start(state)) return;
    {
        QuellRenderCore_Impl core(app);
        core.CreateRenderingResources();
        constexpr unsigned W = 1920, H = 1080;
        core.SetUISize(W, H);
        std::vector<uint32_t> pixels(size_t(W) * H);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u);
        std::vector<uint32_t> copy(pixels.size());
        tvk::bench::CompareWithBaseline(
            state,
            [&] {
                core.UploadUI(pixels.data(), pixels.size(), changed);
                glFinish();
                core.EndFrame2D();  // as every frame does: the next round writes the other slot
            },
            [&] {
                std::memcpy(copy.data(), pixels.data(), pixels.size() * sizeof(uint32_t));
                benchmark::ClobberMemory();
            },
            tvk::bench::RoundClock::Wall);
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size() * sizeof(uint32_t)));
        core.DestroyRenderingResources();
    }
    app.Stop();
}
void BM_UIUpload1920x1080(benchmark::State& state) {
    UploadRounds(state, std::nullopt);
}
BENCHMARK(BM_UIUpload1920x1080)->Unit(benchmark::kMicrosecond);

// A frame in which 108 of the 1080 rows changed (a chat box, a counter):
// against the memcpy of the whole image, as above.
void BM_UIUploadTenthOfTheRows1920x1080(benchmark::State& state) {
    UploadRounds(state, QuellRenderCore_Impl::UIRows{540, 648});
}
BENCHMARK(BM_UIUploadTenthOfTheRows1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace
