// A deferring primary context against its own back end in the same run: a
// frame of state commands recorded on the main thread (Begin, the commands,
// End, which waits for the frame before), beside the same commands issued
// straight to the immediate back end on the render thread; and recording
// alone, in commands per millisecond. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_device.h"
#include "hal/render/state/state_objects.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;

constexpr int COMMANDS_PER_FRAME = 3000;

struct DeferredScene {
    DeferredScene() : device("deferred bench", true) {
        blend.Create(render::BlendStateDesc());
        if (!render::RenderDevice::Instance().IsDeferredRendering()) {
            std::fprintf(stderr, "this device does not render deferred\n");
        }
    }
    // The render thread stops before the statics it uses go.
    ~DeferredScene() {
        blend.Destroy();
        Context().Shutdown();
        render::RenderDevice::Destroy();
    }
    static render::RenderContext& Context() { return bench::BenchDevice::Context(); }

    // A third of each: scissor, viewport and blend state.
    void Record() {
        render::RenderContext& context = Context();
        render::Viewport viewport;
        viewport.m_Width = viewport.m_Height = 64;
        for (int i = 0; i < COMMANDS_PER_FRAME / 3; ++i) {
            context.SetScissorRectangle(true, i & 7, 0, 32, 32);
            viewport.m_X = i & 3;
            context.SetViewports(&viewport, 1);
            context.SetBlendState(&blend);
        }
    }
    void Immediate() {
        render::BlendState* pBlend = &blend;
        Context().RunSynchronouslyOnRenderThread(
            [pBlend](render::RenderContext& context) {
                render::ImmediateRenderContext& backEnd = context.GetImmediateContext();
                render::Viewport viewport;
                viewport.m_Width = viewport.m_Height = 64;
                // A synchronous command may run in the middle of a replayed frame.
                const bool openFrame = !backEnd.IsInsideBeginEnd();
                if (openFrame) backEnd.Begin();
                for (int i = 0; i < COMMANDS_PER_FRAME / 3; ++i) {
                    backEnd.SetScissorRectangle(true, i & 7, 0, 32, 32);
                    viewport.m_X = i & 3;
                    backEnd.SetViewports(&viewport, 1);
                    render::BlendState temporary;
                    temporary.Create(pBlend->GetDesc());
                    backEnd.SetBlendState(&temporary);
                }
                if (openFrame) backEnd.End();
            },
            false);
    }

    bench::BenchDevice device;
    render::BlendState blend;
};

// Made on first use; ended when another subject's scene is acquired or
// after the run, both before the statics the render thread uses go.
DeferredScene& Scene() { return bench::SceneSlot::Acquire<DeferredScene>(); }

// The whole frame as the main thread sees it, waits included.
void BM_DeferredFrameAgainstImmediate(benchmark::State& state) {
    DeferredScene& scene = Scene();
    double waitNs = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            DeferredScene::Context().Begin();
            scene.Record();
            const double t0 = bench::NowNs(bench::RoundClock::Wall);
            DeferredScene::Context().End();
            waitNs += bench::NowNs(bench::RoundClock::Wall) - t0;
        },
        [&] { scene.Immediate(); }, bench::RoundClock::Wall);
    state.counters["end_wait_ns"] = waitNs / double(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_DeferredFrameAgainstImmediate)->UseManualTime();

// Recording only (main-thread CPU time); the frame is closed untimed.
void BM_RecordCommands(benchmark::State& state) {
    DeferredScene& scene = Scene();
    double recordNs = 0;
    for (auto _ : state) {
        DeferredScene::Context().Begin();
        const double t0 = bench::NowNs(bench::RoundClock::ThreadCpu);
        scene.Record();
        const double t1 = bench::NowNs(bench::RoundClock::ThreadCpu);
        recordNs += t1 - t0;
        state.SetIterationTime((t1 - t0) * 1e-9);
        DeferredScene::Context().End();
    }
    state.counters["commands_per_ms"] =
        recordNs > 0 ? double(COMMANDS_PER_FRAME) * double(state.iterations()) / (recordNs * 1e-6) : 0;
}
BENCHMARK(BM_RecordCommands)->UseManualTime();

}  // namespace
