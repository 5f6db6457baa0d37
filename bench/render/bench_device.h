#pragma once
// The window, device and locked primary context that the render benchmarks
// draw with, made once for the whole run. Needs a display (xvfb-run).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "hal/render/buffers/pooled_buffer.h"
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
#include "support/scene_slot.h"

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
    // the owner then destroys them after shutting the context down. The
    // window is 64 x 64 unless a size is given.
    explicit BenchDevice(const char* title, bool deferred = false, bool managers = false, uint32_t width = 64,
                         uint32_t height = 64) {
        m_deferred = deferred;
        m_managers = managers;
        m_width = width;
        m_height = height;
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !window_thread::Init()) {
            std::fprintf(stderr, "no display: %s\n", SDL_GetError());
            std::exit(1);
        }
        WindowInitParams params;
        params.width = width;
        params.height = height;
        params.title = title;
        window = std::make_unique<Window>(&app, systemParams, params);
        view = make_shared<OpenGLView>(0.0f, 0.0f, float(width), float(height), window.get(), &input);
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
    // The device that the benchmarks of one subject share, made on first use
    // and kept while the program runs that subject's benchmarks. It is the
    // subject's scene (support/scene_slot.h): another subject's scene ends it
    // first, and the program's main ends it after the run, while the main
    // thread's context is still current. The first caller's kind and window
    // size are the subject's.
    static BenchDevice& Shared(const char* title, bool deferred = false, bool managers = false, uint32_t width = 64,
                               uint32_t height = 64) {
        SharedScene& scene = SceneSlot::Acquire<SharedScene>();
        if (scene.device == nullptr) {
            scene.device = std::make_unique<BenchDevice>(title, deferred, managers, width, height);
        }
        if (scene.device->m_deferred != deferred || scene.device->m_managers != managers ||
            scene.device->m_width != width || scene.device->m_height != height) {
            std::fprintf(stderr, "%s: the shared device is of another kind\n", title);
            std::exit(1);
        }
        return *scene.device;
    }
    // Ends the shared device now, so that the next benchmark starts on a new
    // one: state that one run leaves on the context (a blend write mask, a
    // bound program) then never reaches another run, in any interleaving.
    static void EndShared() {
        if (SceneSlot::Current<SharedScene>() != nullptr) SceneSlot::End();
    }
    static render::RenderContext& Context() { return *render::RenderDevice::Instance().GetPrimaryRenderContext(); }
    static render::ImmediateRenderContext& Immediate() { return Context().GetImmediateContext(); }
    // Ends a device made with `managers` and not deferred: the begun primary
    // context, its programs, the render managers and the device, in that
    // order. The owner has destroyed its own resources first.
    static void EndWithManagers() {
        Context().End();
        Context().Shutdown();
        // The pools keep permanent buffers (a scene manager's) through the
        // device's end; the next run's device would be handed their dead
        // names. After the shutdown they may go.
        render::internal::BufferPool<render::VertexBuffer>::Destroy();
        render::internal::BufferPool<render::IndexBuffer>::Destroy();
        render::internal::BufferPool<render::ShaderConstBuffer>::Destroy();
        render::internal::BufferPool<render::PixelUnpackBuffer>::Destroy();
        render::DestroyGlobalResources();
        render::RenderDevice::Destroy();
    }

    // Ends a device not made with `managers` whose owner made the global
    // resources itself: those, the begun primary context and the device, in
    // that order. The owner has destroyed its own resources first.
    static void EndWithGlobalResources() {
        render::DestroyGlobalResources();
        Context().End();
        Context().Shutdown();
        render::internal::BufferPool<render::VertexBuffer>::Destroy();
        Context().UnlockContext();
        render::RenderDevice::Destroy();
    }

    SystemInitParams systemParams;
    input::Input input;
    BenchApp app;
    std::unique_ptr<Window> window;
    shared_ptr<OpenGLView> view;
    bool m_deferred = false;
    bool m_managers = false;
    uint32_t m_width = 0;
    uint32_t m_height = 0;

private:
    struct SharedScene {
        ~SharedScene() {
            if (device != nullptr && device->m_managers && !device->m_deferred) EndWithManagers();
        }
        std::unique_ptr<BenchDevice> device;
    };
};

// The first member of a run's scene on the shared device: destroyed last,
// it ends the device once everything the run made on it is gone.
struct SharedDeviceRun {
    ~SharedDeviceRun() { BenchDevice::EndShared(); }
};

}  // namespace tvk::bench
