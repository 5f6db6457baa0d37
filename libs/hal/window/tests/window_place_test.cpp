// The window opens where the last one was left, on a desktop of the test's
// own with a real window manager (the one CTest names, --desktop=<name>):
// three starts in a row, each from the record the one before it saved, put
// the content at one place, read on the root window from another client of
// the display, and the record is that place.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "hal/window/display_connection.h"
#include "log_capture.h"
#include "window_fixture.h"

// After the project's headers: the X headers define macros that would
// rename their words.
#include <SDL_syswm.h>

#include "native_window.h"
#include "window_manager.h"
#include "desktop_under_test.h"
#include "x_window_destroyer.h"

namespace tvk::test {
namespace {

TestDesktop& Desktop() { return DesktopOfTheProcess(); }

// The content's rectangle and the frame's outer corner as another client of
// the display sees them on the root window.
struct SeenPlace {
    bool ok = false;
    int x = 0, y = 0, width = 0, height = 0;  // the content, native (y downwards)
    int frameX = 0, frameY = 0;               // the outermost window's outer corner
};

class Observer {
public:
    explicit Observer(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {}
    ~Observer() {
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    bool Ok() const { return m_display != nullptr; }
    int ScreenHeight() const { return DisplayHeight(m_display, DefaultScreen(m_display)); }

    SeenPlace Read(::Window window) const {
        SeenPlace seen;
        const ::Window root = DefaultRootWindow(m_display);
        ::Window child = 0;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, window, &attributes) == 0 ||
            !XTranslateCoordinates(m_display, window, root, 0, 0, &seen.x, &seen.y, &child))
            return seen;
        seen.width = attributes.width;
        seen.height = attributes.height;
        ::Window top = window;
        for (;;) {
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_display, top, &rootReturn, &parent, &children, &count) == 0) return seen;
            if (children != nullptr) XFree(children);
            if (parent == root || parent == 0) break;
            top = parent;
        }
        if (XGetWindowAttributes(m_display, top, &attributes) == 0) return seen;
        seen.frameX = attributes.x;
        seen.frameY = attributes.y;
        seen.ok = true;
        return seen;
    }

private:
    Display* m_display;
};

::Window XWindowOf(const tvk::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window.GetNativeWindow() == nullptr || !SDL_GetWindowWMInfo(window.GetNativeWindow(), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

class WindowPlace : public WindowFixture {
protected:
    void SetUp() override {
        // A tiling layout, not the record, decides where a window stands.
        if (DesktopUnderTest() == WindowManagerKind::I3) GTEST_SKIP() << "i3 tiles";
        // Not held yet under the frames these managers make (issue 181).
        if (DesktopUnderTest() == WindowManagerKind::Mutter || DesktopUnderTest() == WindowManagerKind::Metacity ||
            DesktopUnderTest() == WindowManagerKind::Fluxbox || DesktopUnderTest() == WindowManagerKind::Icewm)
            GTEST_SKIP() << "the place under " << WindowManagerName(DesktopUnderTest()) << "'s frame";
        ASSERT_TRUE(Desktop().Ok()) << "no desktop with " << WindowManagerName(DesktopUnderTest());
        setenv("DISPLAY", Desktop().Name().c_str(), 1);
        WindowFixture::SetUp();
    }

    // What a user's start does with the record: a window made from it, the
    // frames run until the desktop has settled, then closed. The record
    // becomes the last one saved (kept as it was when none was).
    SeenPlace Start(Packet& record, const Observer& observer, Packet& own) {
        WindowTestApp starter;
        starter.input = &input;
        WindowInitParams params = Params(900, 640);
        // A minimum, as the client has one from its start and sets another
        // as it runs: the video library's change of the size hints asks for
        // a move of its own.
        params.minClientWidth = 640;
        params.minClientHeight = 480;
        record.SetPos(0);
        params.savedPosition = record;
        SeenPlace seen;
        {
            tvk::Window window(&starter, systemParams, params);
            // The manager's notices of the frame, and any move that follows,
            // come as events: pumped as a running program pumps them.
            for (int i = 0; i < 60; ++i) {
                if (i == 20) window.SetMinClientSize(700, 500);
                window_thread::PumpEvents(10);
                window.Update();
            }
            seen = observer.Read(XWindowOf(window));
            window.GetWindowSavePositionData(own);
            EXPECT_TRUE(Desktop().ManagerRuns());
        }
        if (starter.saves > 0) record = starter.lastSaved;
        return seen;
    }
};

// The content's rectangle in the record's terms: bottom-left origin, y upwards.
std::array<int32_t, 4> AsRecord(const SeenPlace& seen, int screenHeight) {
    return {seen.x, screenHeight - (seen.y + seen.height), seen.width, seen.height};
}

TEST_F(WindowPlace, EachStartOpensWhereTheLastOneSavedItsPlace) {
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    struct Case {
        const char* name;
        Packet first;  // the record of the start before the first
    } cases[] = {
        {"no record yet", Packet()},
        {"a place inside the screen", SavedPosition(200, 60, 900, 640)},
        // The content at the screen's top-left corner: under a manager its
        // frame would stand off the screen there.
        {"the content at the screen's top-left corner", SavedPosition(0, screenHeight - 640, 900, 640)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Packet record = c.first;
        std::array<int32_t, 4> previous{};
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(testing::Message() << "start " << start + 1);
            Packet own;
            const SeenPlace seen = Start(record, observer, own);
            ASSERT_TRUE(seen.ok);
            const std::array<int32_t, 4> place = AsRecord(seen, screenHeight);
            // What the window would save is where it is.
            EXPECT_EQ(SavedValues(own), place);
            EXPECT_EQ(seen.width, 900);
            EXPECT_EQ(seen.height, 640);
            // The frame stays on the screen at its top and left, where a
            // user takes hold of it.
            EXPECT_GE(seen.frameX, 0);
            EXPECT_GE(seen.frameY, 0);
            if (record.GetSize() == 0) {
                // Nothing moved the window, nothing was saved: it opened
                // where a start without a record opens, at the origin.
                EXPECT_EQ(place, (std::array<int32_t, 4>{0, 0, 900, 640}));
            } else {
                EXPECT_EQ(SavedValues(record), place) << "the record is not where the content is";
            }
            if (start > 0) {
                EXPECT_EQ(place, previous) << "the start moved from where the last one left it";
            }
            previous = place;
        }
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
    }
}

// A record whose place is kept exactly, on every desktop, is the one
// asked: its content opens there.
TEST_F(WindowPlace, ARecordedPlaceIsWhereTheContentOpens) {
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    Packet record = SavedPosition(150, 50, 900, 640);
    Packet own;
    const SeenPlace seen = Start(record, observer, own);
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(AsRecord(seen, screenHeight), (std::array<int32_t, 4>{150, 50, 900, 640}));
}

// Destroyed by another client while it is placed (its frame looked at, a
// move asked for and waited on), the window ends as a close: its making
// returns, nothing is said refused. Destroyed between its map request and
// the manager's handling of it, a window makes twm wait for a click to
// place it, the server grabbed: no moment here.
TEST_F(WindowPlace, AWindowDestroyedWhileItIsPlacedEndsAsAClose) {
    using namespace std::chrono_literals;
    const std::chrono::microseconds kDelays[] = {0us, 500us, 2000us, 10000us};
    for (const std::chrono::microseconds delay : kDelays) {
        SCOPED_TRACE(testing::Message() << delay.count() << " us after it was first viewable");
        LogCapture log;
        {
            XWindowDestroyer destroyer(Desktop().Name(), delay, 93, 57, XWindowDestroyer::From::Viewable);
            ASSERT_TRUE(destroyer.Ok());
            WindowInitParams params = Params(93, 57);
            // A place the manager's frame moves it from.
            params.savedPosition = SavedPosition(300, 300, 93, 57);
            tvk::Window window(&app, systemParams, params);
            for (int i = 0; i < 1000 && (destroyer.Destroyed() == 0 || window.IsOpen()); ++i) {
                window_thread::PumpEvents(10);
            }
            EXPECT_EQ(destroyer.Destroyed(), XWindowOf(window));
            EXPECT_FALSE(window.IsOpen());
            EXPECT_TRUE(display_connection::IsWindowDestroyed());
        }
        ExpectOneCloseLineAndNoRefusal(nullptr, log);
    }
}

}  // namespace
}  // namespace tvk::test
