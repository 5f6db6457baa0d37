#pragma once
// A window with the client's own (not deferred) OpenGL context, for the
// benchmarks that draw on Mesa: the calling thread becomes the main thread.
// A program that includes this links tvk_framework (and SDL through it).
#include <cstdlib>
#include <string>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"

namespace tvk::bench {

class FrameApp : public GraphicsApp {
public:
    input::Input* GetInputHAL() override { return &m_input; }
    bool OnMainInit(const SystemInitParams&) override { return true; }
    void RenderContextInit(render::RenderContextDesc& desc) const override { desc.m_DeferredContext = false; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {}

    // Opens the window at width x height: empty when it stands, else why not.
    std::string Start(unsigned width, unsigned height) {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !window_thread::Init()) return "no display";
        BaseApp::SetAppInstance(this);
        SystemInitParams params;
        params.width = width;
        params.height = height;
        params.args = Args("bench", "-server localhost");
        SetAppRunning(true);
        if (!MainInit(params)) return "the frame did not start";
        m_started = true;
        return {};
    }
    ~FrameApp() override {
        if (m_started) {
            MainShutdown();
            MainWindowShutdown();
        }
        if (BaseApp::GetAppInstance() == this) BaseApp::SetAppInstance(nullptr);
    }

private:
    input::Input m_input;
    bool m_started = false;
};

}  // namespace tvk::bench
