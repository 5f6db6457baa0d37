#pragma once
// A graphics frame on a real window under the x11 video driver (Xvfb in the
// test runs), started and shut down by the fixture, for tests of the render
// core: its primary context is locked between start-up and the first pass,
// as the client's is while it creates its rendering resources.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/input/input_state.h"
#include "hal/thread/this_thread.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window_thread.h"
#include "video_teardown.h"

namespace tvk::test {

class CoreTestApp : public GraphicsApp {
public:
    input::Input* GetInputHAL() override { return &m_input; }
    bool OnMainInit(const SystemInitParams&) override { return true; }
    // Immediate, as the client asks for.
    void RenderContextInit(render::RenderContextDesc& desc) const override { desc.m_DeferredContext = false; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {
        if (m_draw) m_draw();
    }
    std::function<void()> m_draw;
    input::Input m_input;
};

class CoreAppFixture : public ::testing::Test {
public:
    static constexpr unsigned WIDTH = 64;
    static constexpr unsigned HEIGHT = 48;

protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !StartVideo()) {
            GTEST_SKIP() << "no display for the render core tests: " << SDL_GetError();
        }
        input::InputState::OnKillFocus(nullptr);
        m_app = std::make_unique<CoreTestApp>();
        BaseApp::SetAppInstance(m_app.get());
        m_params.width = WIDTH;
        m_params.height = HEIGHT;
        m_params.args = Args("prog", "-server localhost");
        m_app->SetAppRunning(true);
        ASSERT_TRUE(m_app->MainInit(m_params));
        m_started = true;
    }

    void TearDown() override {
        if (m_app) {
            if (m_started) {
                BeforeShutdown();
                m_app->MainShutdown();
                m_app->MainWindowShutdown();
            }
            m_app.reset();
        }
        BaseApp::SetAppInstance(nullptr);
        input::InputState::OnKillFocus(nullptr);
    }

    // Runs before the frame goes: what holds GPU resources lets go of them.
    virtual void BeforeShutdown() {}

    static bool StartVideo() {
        const bool haveDisplay = std::getenv("DISPLAY") != nullptr;
        for (int attempt = 0;; ++attempt) {
            if (window_thread::Init()) return true;
            if (!haveDisplay || attempt >= 20) return false;
            SDL_Delay(250);
        }
    }

    void Pass() {
        m_app->GetView()->SetFocused(true);
        m_app->Update(0.016f);
    }

    std::unique_ptr<CoreTestApp> m_app;
    SystemInitParams m_params;
    bool m_started = false;
};

}  // namespace tvk::test
