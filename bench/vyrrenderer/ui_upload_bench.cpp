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

namespace {

using tvk::quellmark::QuellRenderCore_Impl;

class BenchApp : public tvk::GraphicsApp {
public:
    tvk::input::Input* GetInputHAL() override { return &m_input; }
    bool OnMainInit(const tvk::SystemInitParams&) override { return true; }
    // As the client renders: on its own thread's context, not a deferred one.
    void RenderContextInit(tvk::render::RenderContextDesc& desc) const override { desc.m_DeferredContext = false; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {}
    tvk::input::Input m_input;
};

// Rounds of uploads; where `changed` is given, the canvas says that only
// those rows changed each frame.
void UploadRounds(benchmark::State& state, std::optional<QuellRenderCore_Impl::UIRows> changed) {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    tvk::this_thread::SetMainThread(true);
    if (!tvk::window_thread::IsInitialised() && !tvk::window_thread::Init()) {
        state.SkipWithError("no display");
        return;
    }
    BenchApp app;
    tvk::BaseApp::SetAppInstance(&app);
    tvk::SystemInitParams params;
    params.width = 64;
    params.height = 64;
    params.args = tvk::Args("bench", "-server localhost");
    app.SetAppRunning(true);
    if (!app.MainInit(params)) {
        state.SkipWithError("the frame did not start");
        return;
    }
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
    app.MainShutdown();
    app.MainWindowShutdown();
    tvk::BaseApp::SetAppInstance(nullptr);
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
