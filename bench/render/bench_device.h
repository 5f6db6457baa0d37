#pragma once
// The window, device and locked primary context that the render benchmarks
// draw with, made once for the whole run. Needs a display (xvfb-run).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/base_app.h"
#include "framework/system_init_params.h"
#include "hal/input/input.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/global_resources.h"
#include "hal/thread/this_thread.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"

namespace tvk::bench {

class BenchApp : public BaseApp {
public:
    void MainLogic() override {}
};

struct BenchDevice {
    // `deferred`: a deferring primary context, which the main thread records
    // into frame by frame (nothing is locked or begun here). `managers`: the
    // render managers are made before the contexts, as the application does,
    // so the contexts' own programs (resolver, read-back copies) are made too;
    // the owner then destroys them after shutting the context down.
    explicit BenchDevice(const char* title, bool deferred = false, bool managers = false) {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !window_thread::Init()) {
            std::fprintf(stderr, "no display: %s\n", SDL_GetError());
            std::exit(1);
        }
        WindowInitParams params;
        params.width = 64;
        params.height = 64;
        params.title = title;
        window = std::make_unique<Window>(&app, systemParams, params);
        view = make_shared<OpenGLView>(0.0f, 0.0f, 64.0f, 64.0f, window.get(), &input);
        window->SetView(view);
        new render::RenderDevice();
        if (managers) render::CreateGlobalResources(render::ResourceConfig());
        render::RenderContextDesc desc(view);
        desc.m_DeferredContext = deferred;
        render::RenderDevice::Instance().CreateRenderContexts(desc);
        if (deferred) return;
        Context().LockContext();
        Context().Begin();
    }
    static render::RenderContext& Context() { return *render::RenderDevice::Instance().GetPrimaryRenderContext(); }
    static render::ImmediateRenderContext& Immediate() { return Context().GetImmediateContext(); }
    // Ends a device made with `managers` and not deferred: the begun primary
    // context, its programs, the render managers and the device, in that
    // order. The owner has destroyed its own resources first.
    static void EndWithManagers() {
        Context().End();
        Context().Shutdown();
        render::DestroyGlobalResources();
        render::RenderDevice::Destroy();
    }

    SystemInitParams systemParams;
    input::Input input;
    BenchApp app;
    std::unique_ptr<Window> window;
    shared_ptr<OpenGLView> view;
};

}  // namespace tvk::bench
