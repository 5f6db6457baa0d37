// A program on the graphics frame and nothing else: it becomes the window
// thread, opens the main window with its render device, draws three frames
// cleared to one colour, prints "Drew 3 frames" and ends with exit code 0.
// Without a display to open its window on it prints "No display" and ends
// with exit code 1. The frame's start tests start it as a user would, one
// process a start, on display servers of their own.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"
#include "math/vector/vector4.h"

namespace {

class FirstWindowApp : public tvk::GraphicsApp {
public:
    tvk::input::Input* GetInputHAL() override { return &m_input; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {
        const tvk::math::Vector4 colour(0.2f, 0.4f, 0.6f, 1.0f);
        GetDefaultRenderContext()->ClearRenderTargets(&colour, 1);
        ++draws;
    }
    int draws = 0;

private:
    tvk::input::Input m_input;
};

}  // namespace

int main() {
    tvk::this_thread::SetMainThread(true);
    if (!tvk::window_thread::Init()) {
        std::printf("No display\n");
        return 1;
    }
    int exitCode = 1;
    {
        FirstWindowApp app;
        tvk::BaseApp::SetAppInstance(&app);
        tvk::SystemInitParams params;
        params.width = 160;
        params.height = 120;
        params.args = tvk::Args(std::vector<std::string>{"first_window_program"});
        app.SetAppRunning(true);
        if (app.MainInit(params)) {
            // A frame that never comes ends the program too, as a failure.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (app.GetAppRunning() && app.draws < 3 && std::chrono::steady_clock::now() < deadline) {
                app.Update(0.016f);
            }
            if (app.draws == 3) {
                std::printf("Drew 3 frames\n");
                exitCode = 0;
            }
            app.MainShutdown();
        }
        app.MainWindowShutdown();
        tvk::BaseApp::SetAppInstance(nullptr);
    }
    tvk::window_thread::Shutdown();
    std::fflush(stdout);
    return exitCode;
}
