// The window on a desktop of the test's own, under a window manager that
// nobody here wrote (openbox sets the EWMH hints and reparents, twm
// reparents and sets none, and the others of desktop_under_test.h) or under
// none, the one CTest names (--desktop=<name>). Shown, the window is
// viewable when its constructor returns and has the keyboard focus as the
// video system alone gives it, with no refusal said; hidden, shown again
// and destroyed, nothing waits for ever; destroyed by another client of the
// display at its making, its show or its hide, it closes once and quietly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "hal/window/display_connection.h"
#include "log_capture.h"
#include "window_fixture.h"

// After the project's headers: the X headers define macros that would
// rename their words.
#include "native_window.h"
#include "window_manager.h"
#include "desktop_under_test.h"
#include "x_window_destroyer.h"

namespace tvk::test {
namespace {

using namespace std::chrono_literals;

TestDesktop& Desktop() { return DesktopOfTheProcess(); }

// Pumps until cond holds or about ten seconds have passed.
template <class Cond>
bool PumpUntil(Cond cond) {
    for (int i = 0; i < 1000 && !cond(); ++i) window_thread::PumpEvents(10);
    return cond();
}

class WindowOnDesktop : public WindowFixture {
protected:
    void SetUp() override {
        if (!window_thread::IsInitialised()) {
            ASSERT_TRUE(Desktop().Ok()) << "no " << WindowManagerName(DesktopUnderTest()) << " desktop";
            setenv("DISPLAY", Desktop().Name().c_str(), 1);
        }
        ASSERT_EQ(std::getenv("DISPLAY"), Desktop().Name());
        WindowFixture::SetUp();
        m_other = std::make_unique<OtherClient>(Desktop().Name());
        ASSERT_TRUE(m_other->Ok());
        // The pointer away from where the window opens: the focus is the
        // window's by its show, not by a manager that follows the pointer.
        XWarpPointer(m_other->Get(), None, DefaultRootWindow(m_other->Get()), 0, 0, 0, 0, 1023, 767);
        XSync(m_other->Get(), False);
    }

    void TearDown() override {
        EXPECT_TRUE(Desktop().ManagerRuns());
        m_other.reset();
        WindowFixture::TearDown();
    }

    // Shown and given the focus: viewable as the constructor returns (or
    // the show returns), the focus the window's once the manager has
    // handled it, and no refusal said.
    void ExpectShownWithTheFocus(const NativeWindow& native, const LogCapture& log) {
        EXPECT_EQ(m_other->MapState(native.id), IsViewable);
        EXPECT_TRUE(PumpUntil([&] { return m_other->Focus() == native.id; }))
            << "the focus is " << m_other->Focus() << ", not the window's " << native.id;
        XSync(native.display, False);
        Settle();
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
        EXPECT_EQ(log.Count("[ERROR]"), 0u);
    }

    // After a window destroyed from outside has gone: its one close line,
    // no refusal (the teardown's requests on it included), no loss; then
    // the marks are reset for the next case.
    void ExpectOneQuietClose(Display* display, const LogCapture& log) {
        XSync(display, False);
        Settle();
        EXPECT_EQ(log.Count("The window was destroyed by another client of the display; closing"), 1u);
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
        EXPECT_EQ(log.Count("[ERROR]"), 0u);
        EXPECT_FALSE(display_connection::IsDisplayLost());
        display_connection::ResetForTesting();
    }

    std::unique_ptr<OtherClient> m_other;
};

TEST_F(WindowOnDesktop, ShownAtItsStartItIsViewableAndHasTheFocus) {
    LogCapture log;
    Window window(&app, systemParams, Params(320, 240));
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(window.IsOpen());
    ExpectShownWithTheFocus(native, log);
}

// Closed (hidden) it is withdrawn; brought to the foreground it is shown
// again with the focus; then destroyed. No step waits for ever.
TEST_F(WindowOnDesktop, HiddenShownAgainAndDestroyedNothingWaits) {
    LogCapture log;
    Display* display = nullptr;
    ::Window id = 0;
    {
        Window window(&app, systemParams, Params(320, 240));
        const NativeWindow native = NativeOf(window);
        ASSERT_NE(native.display, nullptr);
        display = native.display;
        id = native.id;
        Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
        ASSERT_TRUE(PumpUntil([&] { return !window.IsOpen(); }));
        EXPECT_FALSE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN);
        EXPECT_EQ(m_other->MapState(id), IsUnmapped);
        window.SetForeground();
        EXPECT_TRUE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN);
        ExpectShownWithTheFocus(native, log);
        // Brought forward while shown, it stays as it is.
        window.SetForeground();
        EXPECT_EQ(m_other->MapState(id), IsViewable);
    }
    XSync(display, False);
    EXPECT_EQ(m_other->MapState(id), -1) << "the window is gone";
    Settle();
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
}

// Destroyed on the server's CreateNotify for it, this long after: as the
// video system makes it, as it is shown (the manager maps it in its own
// time), and once shown. Closed once, quietly, and nothing waits for ever.
TEST_F(WindowOnDesktop, DestroyedAsItIsMadeAndShownItClosesOnceAndQuietly) {
    const std::chrono::microseconds kDelays[] = {0us, 1000us, 4000us, 20000us};
    for (const std::chrono::microseconds delay : kDelays) {
        SCOPED_TRACE(testing::Message() << delay.count() << " us after its CreateNotify");
        LogCapture log;
        Display* display = nullptr;
        {
            // The size is the window's own: the manager's frame is larger.
            XWindowDestroyer destroyer(Desktop().Name(), delay, 293, 187);
            ASSERT_TRUE(destroyer.Ok());
            Window window(&app, systemParams, Params(293, 187));
            const NativeWindow native = NativeOf(window);
            ASSERT_NE(native.display, nullptr);
            display = native.display;
            CloseCounter closed;
            window.RegisterWindowClosedHandler(&closed.handler);
            EXPECT_TRUE(PumpUntil([&] { return destroyer.Destroyed() != 0 && !window.IsOpen(); }));
            EXPECT_EQ(destroyer.Destroyed(), native.id);
            EXPECT_TRUE(display_connection::IsWindowDestroyed());
            Settle();
            EXPECT_EQ(closed.closes, 1);
            window.UnregisterWindowCloseddHandler(&closed.handler);
        }
        ExpectOneQuietClose(display, log);
    }
}

// A live window destroyed from outside once shown: its close hides a
// window the server no longer knows, and its teardown destroys it again.
// Also destroyed while hidden, and just before its teardown.
TEST_F(WindowOnDesktop, DestroyedWhenShownHiddenOrTornDownItClosesQuietly) {
    enum class When { Shown, Hidden, AtTheTeardown };
    struct Case {
        const char* name;
        When when;
    };
    const Case kCases[] = {{"shown", When::Shown}, {"hidden", When::Hidden}, {"at its teardown", When::AtTheTeardown}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Display* display = nullptr;
        CloseCounter closed;
        {
            Window window(&app, systemParams, Params(320, 240));
            const NativeWindow native = NativeOf(window);
            ASSERT_NE(native.display, nullptr);
            display = native.display;
            window.RegisterWindowClosedHandler(&closed.handler);
            if (c.when == When::Hidden) {
                Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
                ASSERT_TRUE(PumpUntil([&] { return !window.IsOpen(); }));
                EXPECT_EQ(closed.closes, 1);
            }
            ASSERT_TRUE(DestroyFromAnotherClient(native));
            if (c.when != When::AtTheTeardown) {
                EXPECT_TRUE(PumpUntil([&] { return display_connection::IsWindowDestroyed(); }));
                Settle();
                EXPECT_FALSE(window.IsOpen());
                // Brought forward after it has gone, there is nothing to show.
                window.SetForeground();
                EXPECT_FALSE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN);
            }
            window.UnregisterWindowCloseddHandler(&closed.handler);
        }
        if (c.when == When::AtTheTeardown) {
            // Gone before its DestroyNotify was read: the teardown's own.
            XSync(display, False);
            Settle();
            EXPECT_EQ(log.Count("The display refused a request"), 0u);
            EXPECT_EQ(log.Count("[ERROR]"), 0u);
            display_connection::ResetForTesting();
        } else {
            // Closed already, a hidden window's destruction asks again.
            EXPECT_EQ(closed.closes, c.when == When::Hidden ? 2 : 1);
            ExpectOneQuietClose(display, log);
        }
    }
}

// A client that holds the root window's redirection, as a manager does, and
// maps nothing: the show waits for it no longer than its bound and says so;
// the window shows once the map comes after all, and its hide and teardown
// wait for nothing.
TEST_F(WindowOnDesktop, AManagerThatNeverMapsTheWindowHoldsTheStartNoLongerThanTheBound) {
    // The test's own client is the manager: on a server without one.
    if (DesktopUnderTest() != WindowManagerKind::Bare) GTEST_SKIP() << "a test of the bare desktop";
    LogCapture log;
    OtherClient manager(Desktop().Name());
    ASSERT_TRUE(manager.Ok());
    XSelectInput(manager.Get(), DefaultRootWindow(manager.Get()), SubstructureRedirectMask);
    XSync(manager.Get(), False);
    Window window(&app, systemParams, Params(320, 240));
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    EXPECT_EQ(log.Count("The window manager has not shown the window within 3000 ms"), 1u);
    EXPECT_EQ(m_other->MapState(native.id), IsUnmapped);
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN);
    // Its request came to the manager (after those to configure it), which
    // maps it now.
    XEvent request = {};
    while (request.type != MapRequest && XPending(manager.Get()) > 0) XNextEvent(manager.Get(), &request);
    ASSERT_EQ(request.type, MapRequest);
    EXPECT_EQ(request.xmaprequest.window, native.id);
    XMapWindow(manager.Get(), native.id);
    XSync(manager.Get(), False);
    EXPECT_TRUE(PumpUntil([&] { return (SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN) != 0; }));
    EXPECT_EQ(m_other->MapState(native.id), IsViewable);
    Push(WindowEvent(window, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(PumpUntil([&] { return !window.IsOpen(); }));
    EXPECT_EQ(m_other->MapState(native.id), IsUnmapped);
    XSync(native.display, False);
    Settle();
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
}

}  // namespace
}  // namespace tvk::test
