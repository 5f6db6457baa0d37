#pragma once
// Test helpers for the window layer: a small application object, and a
// fixture that starts the window thread on the test thread (x11 video
// driver, so tests run under Xvfb) and skips when there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/base_app.h"
#include "framework/system_init_params.h"
#include "hal/input/input.h"
#include "hal/input/input_state.h"
#include "hal/thread/this_thread.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"
#include "hal/input/tests/input_recorder.h"
#include "saved_position.h"
#include "video_teardown.h"

namespace tvk::test {

class WindowTestApp : public BaseApp {
public:
    void MainLogic() override {}
    input::Input* GetInputHAL() override { return input; }
    void SaveWindowPosition(const Window* window) {
        ++saves;
        window->GetWindowSavePositionData(lastSaved);
    }

    input::Input* input = nullptr;
    int saves = 0;
    Packet lastSaved;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !window_thread::Init()) {
            GTEST_SKIP() << "no display for the window tests: " << SDL_GetError();
        }
        input::InputState::OnKillFocus(nullptr);
        app.input = &input;
    }

    void TearDown() override { input::InputState::OnKillFocus(nullptr); }

    WindowInitParams Params(uint32_t w = 640, uint32_t h = 480) const {
        WindowInitParams p;
        p.width = w;
        p.height = h;
        p.title = "window test";
        return p;
    }

    static Packet SavedPosition(int32_t x, int32_t y, int32_t w, int32_t h) { return test::SavedPosition(x, y, w, h); }

    // Lets the display server answer: a few pumps with short waits.
    static void Settle(int rounds = 5) {
        for (int i = 0; i < rounds; ++i) window_thread::PumpEvents(10);
    }

    static void Push(SDL_Event e) { SDL_PushEvent(&e); }

    static SDL_Event WindowEvent(const Window& w, uint8_t kind) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(w.GetNativeWindow());
        e.window.event = kind;
        return e;
    }

    SystemInitParams systemParams;
    input::Input input;
    WindowTestApp app;
};

}  // namespace tvk::test
