#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "assert_capture.h"
#include "blocked_in.h"
#include "hal/input/key_codes.h"
#include "log_capture.h"
#include "pump_until.h"
#include "wait_for.h"
#include "window_fixture.h"

// After the project's headers: the X headers define macros that would
// rename their words.
#include "native_window.h"

#include <X11/Xutil.h>

namespace tvk::test {
namespace {

using WindowTest = WindowFixture;


TEST_F(WindowTest, OpensAtTheRequestedSizeWithoutSavedPosition) {
    LogCapture log;
    WindowInitParams params = Params(640, 480);
    Window window(&app, systemParams, params);
    ASSERT_NE(window.GetNativeWindow(), nullptr);
    EXPECT_TRUE(log.Contains("Failed to decode saved window position (got 0 bytes), using default"));
    int w = 0, h = 0;
    SDL_GetWindowSize(window.GetNativeWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(window.GetWidth(), 640.0f);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetWindowMode(), 2);
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetNativeWindow()), "window test");
}

TEST_F(WindowTest, DefaultTitle) {
    WindowInitParams params = Params();
    params.title.clear();
    Window window(&app, systemParams, params);
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetNativeWindow()), "VyrApp");
    window.SetWindowTitle("Quellmark");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetNativeWindow()), "Quellmark");
}

TEST_F(WindowTest, SavedPositionComesBackAsSaved) {
    WindowInitParams params = Params();
    params.savedPosition = SavedPosition(120, 200, 500, 400);
    Window window(&app, systemParams, params);
    Settle();
    Packet saved;
    window.GetWindowSavePositionData(saved);
    ASSERT_EQ(saved.GetSize(), 16u);
    EXPECT_EQ(test::SavedValues(saved), (std::array<int32_t, 4>{120, 200, 500, 400}));
}

TEST_F(WindowTest, SavedPositionOnNoDisplayMovesToTheOrigin) {
    WindowInitParams params = Params();
    params.savedPosition = SavedPosition(-20000, 20000, 500, 400);
    Window window(&app, systemParams, params);
    Settle();
    Packet saved;
    window.GetWindowSavePositionData(saved);
    EXPECT_EQ(test::SavedValues(saved), (std::array<int32_t, 4>{0, 0, 500, 400}));
}

TEST_F(WindowTest, ResizesBetweenFramesGiveOneReportAndOneSave) {
    Window window(&app, systemParams, Params());
    Settle();
    window.Update();
    app.saves = 0;
    Push(WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED));
    Push(WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED));
    window_thread::PumpEvents();
    window.Update();
    EXPECT_EQ(app.saves, 1);
    window.Update();
    EXPECT_EQ(app.saves, 1);
    Push(WindowEvent(window, SDL_WINDOWEVENT_MOVED));
    window_thread::PumpEvents();
    window.Update();
    EXPECT_EQ(app.saves, 2);
    EXPECT_EQ(app.lastSaved.GetSize(), 16u);
}

TEST_F(WindowTest, SetSizeResizesTheNativeWindow) {
    Window window(&app, systemParams, Params(640, 480));
    window.SetSize(700.4f, 500.6f);
    EXPECT_EQ(window.GetWindowInitParams().width, 700u);
    EXPECT_EQ(window.GetWindowInitParams().height, 501u);
    EXPECT_TRUE(PumpUntil([&] {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.GetNativeWindow(), &w, &h);
        return w == 700 && h == 501;
    }));
}

TEST_F(WindowTest, LargerMinimumEnlargesTheWindow) {
    Window window(&app, systemParams, Params(640, 480));
    window.SetMinClientSize(-1, -1);
    EXPECT_EQ(window.GetWidth(), 640.0f);
    EXPECT_EQ(window.GetHeight(), 480.0f);
    window.SetMinClientSize(800, 300);
    EXPECT_EQ(window.GetWidth(), 800.0f);
    EXPECT_EQ(window.GetHeight(), 480.0f);
    EXPECT_EQ(window.GetWindowInitParams().minClientWidth, 800);
    // The minimum is the hint the manager reads.
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        XSizeHints hints{};
        long supplied = 0;
        return XGetWMNormalHints(native.display, native.id, &hints, &supplied) != 0 &&
               (hints.flags & PMinSize) != 0 && hints.min_width == 800 && hints.min_height == 300;
    }));
}

TEST_F(WindowTest, CloseWithoutListenersClosesTheWindow) {
    Window window(&app, systemParams, Params());
    Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(PumpUntil([&] { return !window.IsOpen(); }));
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN);
}

TEST_F(WindowTest, ClosedListenerThatAnswersTrueKeepsTheWindowOpen) {
    Window window(&app, systemParams, Params());
    int calls = 0;
    Window::WindowClosedHandler veto = [&] {
        ++calls;
        return true;
    };
    Window::WindowClosedHandler never = [&] {
        ADD_FAILURE() << "a listener after the veto was asked";
        return false;
    };
    window.RegisterWindowClosedHandler(&veto);
    window.RegisterWindowClosedHandler(&never);
    Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
    Settle(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(window.IsOpen());
    window.UnregisterWindowCloseddHandler(&veto);
    window.UnregisterWindowCloseddHandler(&never);
    Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(PumpUntil([&] { return !window.IsOpen(); }));
    EXPECT_EQ(calls, 1);
}

// The window thread handles a close request while the app thread is busy
// waiting for the window thread: neither may wait for the other.
TEST_F(WindowTest, CloseRequestNeverBlocksTheWindowThread) {
    Window window(&app, systemParams, Params());
    std::atomic<int> closedCalls{0};
    Window::WindowClosedHandler closed = [&] {
        ++closedCalls;
        return false;
    };
    window.RegisterWindowClosedHandler(&closed);

    std::atomic<bool> appDone{false};
    std::atomic<bool> titleSet{false};
    std::atomic<bool> pumped{false};
    std::atomic<pid_t> appTid{0};
    std::thread appThread([&] {
        this_thread::SetMainThread(true);
        appTid = gettid();
        window.SetWindowTitle("busy");  // waits for the window thread
        titleSet = true;
        // The app thread looks at its main-thread events only once the
        // window thread has handled the close request.
        while (!pumped.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 200 && closedCalls.load() == 0; ++i) {
            app.ExecuteMainThreadEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        appDone = true;
    });
    // The close comes while the app thread waits for the window thread.
    EXPECT_TRUE(test::WaitFor([&] { return appTid.load() != 0; }));
    EXPECT_TRUE(test::WaitUntilBlockedIn(appTid, test::FutexCalls()));
    Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
    window_thread::PumpEvents();  // hands the close request over and returns
    EXPECT_EQ(closedCalls.load(), 0);
    pumped = true;
    EXPECT_TRUE(PumpUntil([&] { return appDone.load(); }));
    appThread.join();
    this_thread::SetMainThread(true);
    EXPECT_TRUE(titleSet.load());
    EXPECT_EQ(closedCalls.load(), 1);
    EXPECT_TRUE(PumpUntil([&] { return !window.IsOpen(); }));
    window.UnregisterWindowCloseddHandler(&closed);
}

TEST_F(WindowTest, CloseAnswerAfterTheWindowIsGoneIsDropped) {
    std::thread other;
    {
        Window window(&app, systemParams, Params());
        // Queued from a thread other than the main thread, the answer waits.
        other = std::thread([&] { window.OnClose(); });
        other.join();
    }
    app.ExecuteMainThreadEvents();  // must not touch the destroyed window
    window_thread::PumpEvents();
}

TEST_F(WindowTest, FullScreenSwitching) {
    Window window(&app, systemParams, Params());
    window.GetRootMenuItem().AddChild(MenuItem("&Game")).AddChild(MenuItem("Quit"));
    EXPECT_TRUE(window.SetFullScreen(false));  // windowed already: nothing
    EXPECT_FALSE(window.GetRootMenuItem().IsInstalled());

    input.OnKeyDown(input::KEY_A);
    ASSERT_TRUE(input::InputState::IsKeyDown(input::KEY_A));
    EXPECT_TRUE(window.SetFullScreen(true));
    EXPECT_TRUE(window.SetFullScreen(true));
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_EQ(window.GetWindowMode(), 3);
    window_thread::PumpEvents();
    // No manager holds the test's display: the window covers its screen
    // itself, the video library not asked (it would take its ask as done).
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    EXPECT_EQ(window.GetClientWidth(), screen.w);
    EXPECT_EQ(window.GetClientHeight(), screen.h);
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(input::InputState::IsKeyDown(input::KEY_A));  // switching loses input focus

    EXPECT_TRUE(window.SetFullScreen(false));
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_TRUE(window.GetRootMenuItem().IsInstalled());
    window_thread::PumpEvents();
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window.GetWindowMode(), 2);
    EXPECT_EQ(window.GetClientWidth(), int(Params().width));
    EXPECT_EQ(window.GetClientHeight(), int(Params().height));
}

TEST_F(WindowTest, FocusLossReleasesKeysAndButtons) {
    Window window(&app, systemParams, Params());
    std::vector<std::string> trace;
    input::test::Recorder recorder(trace, "app");
    input.SetDefaultInputHandler(&recorder.handler);
    auto view = make_shared<OpenGLView>(0.0f, 0.0f, 640.0f, 480.0f, &window, &input);
    window.SetView(view);
    Settle();  // the display server's own focus events go first
    input.OnKeyDown(input::KEY_W);
    input.OnMouseMove(5, 6);
    input.OnLMouseDown(5, 6);
    trace.clear();
    Push(WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST));
    window_thread::PumpEvents();
    EXPECT_FALSE(view->HasFocus());
    EXPECT_EQ(trace, (std::vector<std::string>{"app keyup 13", "app lup 5,6"}));
    Push(WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED));
    window_thread::PumpEvents();
    EXPECT_TRUE(view->HasFocus());
    window.SetView(shared_ptr<OpenGLView>());
}

TEST_F(WindowTest, SavingOffTheMainThreadIsAFailedAssertion) {
    Window window(&app, systemParams, Params());
    AssertCapture capture;
    std::thread([&] { window.SaveWindowPosition(); }).join();
    EXPECT_EQ(capture.Count(), 1u);
    window.SaveWindowPosition();
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(WindowTest, FramesAndMonitors) {
    Window window(&app, systemParams, Params(400, 300));
    fixed_vector<math::Rect<int>, 12> monitors;
    window.GetMonitors(monitors);
    ASSERT_GE(monitors.size(), 1u);
    unsigned w = 0, h = 0;
    window.GetMonitorResolution(w, h);
    EXPECT_EQ(int(w), monitors[0].width);
    EXPECT_EQ(int(h), monitors[0].height);
    EXPECT_EQ(window.GetScrolledRect(), math::Rect<int>(0, 0, 400, 300));

    window.SetPosition(30, 40);
    EXPECT_TRUE(PumpUntil([&] {
        const math::Rect<int> frame = window.GetWindowFrame();
        return frame.x == 30 && frame.y == 40;
    })) << window.GetWindowFrame().x << "," << window.GetWindowFrame().y;
    const math::Point<int> centre = window.GetCentrePoint();
    EXPECT_EQ(centre.x, 30 + 200);
}

}  // namespace
}  // namespace tvk::test
