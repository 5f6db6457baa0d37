// The frame hand-over between a logic thread and a render thread through
// the renderer and a render core without a window:
//
// BM_PresentToDraw: from the logic thread's present to the moment the render
// thread holds that canvas, with the average waits of both threads at the
// barrier (wall clock; the two threads pace each other).
//
// BM_BytesCopiedPerFlip: what a flip copies of the colour table, a texture
// and the UI image; the hand-over moves them, so the counter must stay 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "support/scene_slot.h"

namespace {

using tvk::quellmark::QuellRenderCore_Impl;
using tvk::quellmark::QuellRenderCore_LogicThread_Common;
using tvk::quellmark::QuellRenderCore_RenderThread_Common;
using tvk::quellmark::dash3d::VYRRenderCanvas;
using tvk::quellmark::dash3d::VYRRenderer;

class WindowlessApp : private tvk::bench::EndsCurrentScene, public tvk::GraphicsApp {
public:
    tvk::input::Input* GetInputHAL() override { return &m_input; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {}
    tvk::input::Input m_input;
};

double NowNs() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void BM_PresentToDraw(benchmark::State& state) {
    WindowlessApp app;
    QuellRenderCore_Impl core(app);
    VYRRenderer renderer;
    static_cast<QuellRenderCore_RenderThread_Common&>(core).SetThreadID();
    renderer.RenderThread_Init();
    std::atomic<double> presentedAt{0.0};
    std::atomic<bool> stop{false};
    std::thread logic([&] {
        static_cast<QuellRenderCore_LogicThread_Common&>(core).SetThreadID();
        renderer.LogicThread_Init();
        VYRRenderCanvas* canvas = renderer.LogicThread_GetRenderCanvas();
        while (!stop.load()) {
            presentedAt.store(NowNs());
            canvas = renderer.PresentFrontBuffer(canvas);
        }
    });
    double latency = 0;
    for (auto _ : state) {
        renderer.RenderThead_Service(true);
        const double taken = NowNs() - presentedAt.load();
        latency += taken;
        state.SetIterationTime(taken * 1e-9);
    }
    stop = true;
    renderer.Shutdown();
    logic.join();
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["present_to_draw_ns"] = latency / rounds;
    state.counters["logic_wait_ns"] = double(renderer.GetAverageLogicBarrierWait());
    state.counters["render_wait_ns"] = double(renderer.GetAverageRenderBarrierWait());
}
BENCHMARK(BM_PresentToDraw)->UseManualTime();

void BM_BytesCopiedPerFlip(benchmark::State& state) {
    VYRRenderer renderer;
    renderer.LogicThread_GetRenderCanvas()->SetUIRect(0, 0, 1920, 1080);
    renderer.RenderThread_GetRenderCanvas()->SetUIRect(0, 0, 1920, 1080);
    double copied = 0;
    for (auto _ : state) {
        VYRRenderer::LogicToRenderData& uploads = renderer.LogicThread_GetUploads();
        uploads.m_colourTable = tvk::Array<uint32_t>(65536, 1u);
        uploads.m_textures[0] = tvk::Array<uint32_t>(128 * 128, 2u);
        const uint32_t* table = uploads.m_colourTable.data();
        const uint32_t* texture = uploads.m_textures[0].data();
        const uint32_t* ui = renderer.LogicThread_GetRenderCanvas()->GetPixelBuffer().data();
        renderer.OnThreadsReadyForFlip();
        VYRRenderer::LogicToRenderData& taken = renderer.RenderThread_GetUploads();
        copied += taken.m_colourTable.data() == table ? 0.0 : 65536.0 * 4;
        copied += taken.m_textures[0].data() == texture ? 0.0 : 128.0 * 128 * 4;
        copied += renderer.RenderThread_GetRenderCanvas()->GetPixelBuffer().data() == ui ? 0.0 : 1920.0 * 1080 * 4;
        taken.m_colourTable.clear();
        taken.m_textures.clear();
    }
    const double rounds = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["bytes_copied_per_flip"] = copied / rounds;
}
BENCHMARK(BM_BytesCopiedPerFlip);

}  // namespace
