#pragma once
// A graphics frame on a real window (Xvfb and Mesa in the runs) for the
// benchmarks that need the render core: started on the calling thread as
// the client starts it, with an immediate context, and shut down again.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace tvk::bench {

class BenchWindow : private EndsCurrentScene, public GraphicsApp {
public:
    input::Input* GetInputHAL() override { return &m_input; }
    bool OnMainInit(const SystemInitParams&) override { return true; }
    // As the client renders: on its own thread's context, not a deferred one.
    void RenderContextInit(render::RenderContextDesc& desc) const override { desc.m_DeferredContext = false; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {}

    // False, with the benchmark skipped, without a display or a frame.
    bool Start(benchmark::State& state, unsigned width = 64, unsigned height = 64) {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !window_thread::Init()) {
            tvk::bench::SkipRun(state, "no display");
            return false;
        }
        BaseApp::SetAppInstance(this);
        SystemInitParams params;
        params.width = width;
        params.height = height;
        params.args = Args("bench", "-server localhost");
        SetAppRunning(true);
        if (!MainInit(params)) {
            tvk::bench::SkipRun(state, "the frame did not start");
            return false;
        }
        return true;
    }
    void Stop() {
        MainShutdown();
        MainWindowShutdown();
        BaseApp::SetAppInstance(nullptr);
    }

private:
    input::Input m_input;
};

}  // namespace tvk::bench
