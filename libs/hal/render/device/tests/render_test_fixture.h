#pragma once
// Test fixture for the render device: a real window and view under the
// x11 video driver (Xvfb in the test runs), the render device singleton and,
// when asked, its primary render context on the view (with the contexts of
// the four-thread shared pool). Skips when there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "framework/base_app.h"
#include "framework/system_init_params.h"
#include "hal/input/input.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"
#include "video_teardown.h"

namespace tvk::test {

class RenderTestApp : public BaseApp {
public:
    void MainLogic() override {}
};

class RenderDeviceFixture : public ::testing::Test {
protected:
    static constexpr uint32_t WINDOW_WIDTH = 96;
    static constexpr uint32_t WINDOW_HEIGHT = 64;
    static constexpr unsigned POOL_THREADS = 4;
    // A test whose pictures must match the back buffer's size sets these
    // in its constructor.
    uint32_t m_windowWidth = WINDOW_WIDTH;
    uint32_t m_windowHeight = WINDOW_HEIGHT;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !StartVideo()) {
            GTEST_SKIP() << "no display for the render tests: " << SDL_GetError();
        }
        WindowInitParams params;
        params.width = m_windowWidth;
        params.height = m_windowHeight;
        params.title = "render test";
        m_window = std::make_unique<Window>(&m_app, m_systemParams, params);
        m_view = make_shared<OpenGLView>(0.0f, 0.0f, float(m_windowWidth), float(m_windowHeight), m_window.get(),
                                         &m_input);
        m_window->SetView(m_view);
        // The client's pool: four threads, each given a render context.
        if (!ThreadPoolSingleton::Exists()) {
            ThreadPoolSingleton::Create(POOL_THREADS);
        }
        new render::RenderDevice();
    }

    void TearDown() override {
        if (render::RenderDevice* device = render::RenderDevice::InstancePtr()) {
            render::RenderContext* primary = device->GetPrimaryRenderContext();
            if (primary != nullptr && primary->GetReadyState() == render::RenderContextReadyState::STATE_READY &&
                !primary->IsInsideBeginEnd()) {
                primary->Shutdown();
            }
            render::RenderDevice::Destroy();
        }
        if (m_window) {
            m_window->SetView(shared_ptr<OpenGLView>());
        }
        m_view.reset();
        m_window.reset();
    }

    // A display that is there can still refuse a connection for a moment
    // while many test processes open theirs at once: only a display that
    // stays unreachable skips the test.
    static bool StartVideo() {
        const bool haveDisplay = std::getenv("DISPLAY") != nullptr;
        for (int attempt = 0;; ++attempt) {
            if (window_thread::Init()) return true;
            if (!haveDisplay || attempt >= 20) return false;
            SDL_Delay(250);
        }
    }

    // Creates the primary context on the view; the caller checks the result.
    bool CreateContexts(render::RenderContextDesc desc) {
        desc.m_View = m_view;
        return render::RenderDevice::Instance().CreateRenderContexts(desc);
    }
    // Immediate, as the client asks for; deferral is asked for explicitly.
    bool CreateContexts() {
        render::RenderContextDesc desc(m_view);
        desc.m_DeferredContext = false;
        return CreateContexts(desc);
    }

    // A one-level texture or target of that size and format.
    static render::Texture::Desc SizedDesc(uint32_t width, uint32_t height,
                                           render::Format format = render::FORMAT_R8G8B8A8_UNORM) {
        render::Texture::Desc desc;
        desc.m_Width = width;
        desc.m_Height = height;
        desc.m_Format = format;
        return desc;
    }
    // A set of `colourTargets` owned RGBA8 colour targets of that size and
    // sample count, without depth; null when the device refuses it.
    static shared_ptr<render::RenderTargets> ColourTargets(const char* name, uint32_t width, uint32_t height,
                                                           int colourTargets = 1, uint32_t samples = 1) {
        render::Texture::Desc colour[render::RenderTargets::MAX_COLOUR_TARGETS];
        for (int i = 0; i < colourTargets; ++i) {
            colour[i] = SizedDesc(width, height);
            colour[i].m_SampleCount = samples;
        }
        shared_ptr<render::RenderTargets> targets = make_shared<render::RenderTargets>();
        if (!targets->Create(name, render::TEXTURE_TYPE_2D, colour, colourTargets, render::Texture::Desc(), 0)) {
            return {};
        }
        return targets;
    }

    // A set of one colour target as `colour` describes it (2-D, cube or
    // layered as `type` says) and, unless `depth` is FORMAT_UNKNOWN, a depth
    // target of its size; made at once, null when the device refuses it.
    static shared_ptr<render::RenderTargets> TargetSet(const char* name, const render::Texture::Desc& colour,
                                                       render::Format depth = render::FORMAT_UNKNOWN,
                                                       render::TextureType type = render::TEXTURE_TYPE_2D) {
        render::Texture::Desc depthDesc = colour;
        depthDesc.m_Format = depth;
        shared_ptr<render::RenderTargets> set = make_shared<render::RenderTargets>();
        if (!set->Create(name, type, &colour, 1, depthDesc,
                         render::RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE)) {
            return {};
        }
        return set;
    }

    render::RenderDevice& Device() { return render::RenderDevice::Instance(); }
    render::RenderContext& Primary() { return *render::RenderDevice::Instance().GetPrimaryRenderContext(); }

    SystemInitParams m_systemParams;
    input::Input m_input;
    RenderTestApp m_app;
    std::unique_ptr<Window> m_window;
    shared_ptr<OpenGLView> m_view;
};

}  // namespace tvk::test
