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
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hal/window/display_connection.h"
#include "log_capture.h"
#include "wait_for.h"
#include "window_fixture.h"

// After the project's headers: the X headers define macros that would
// rename their words.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include "moves_from_outside.h"
#include "native_window.h"
#include "record_invariant.h"
#include "window_manager.h"
#include "desktop_under_test.h"
#include "x_window_destroyer.h"

namespace tvk::test {
namespace {

TestDesktop& Desktop() { return DesktopOfTheProcess(); }

// The content's rectangle and the decoration's outer corner as another
// client of the display sees them on the root window.
struct SeenPlace {
    bool ok = false;
    int x = 0, y = 0, width = 0, height = 0;  // the content, native (y downwards)
    int frameX = 0, frameY = 0;               // the decoration's outer corner
    int frameEndX = 0, frameEndY = 0;         // its far (bottom-right) outer corner
    bool framed = false;                      // reparented by a manager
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
        seen.framed = top != window;
        // The decoration a manager publishes is what a user sees and takes
        // hold of (mutter's and metacity's frame windows reach beyond it,
        // for shadows and grips); without it, the frame's outer corner.
        long extents[4];
        if (ReadExtents(window, extents)) {
            seen.frameX = seen.x - int(extents[0]);
            seen.frameY = seen.y - int(extents[2]);
            seen.frameEndX = seen.x + seen.width + int(extents[1]);
            seen.frameEndY = seen.y + seen.height + int(extents[3]);
        } else {
            seen.frameX = attributes.x;
            seen.frameY = attributes.y;
            seen.frameEndX = attributes.x + attributes.width + 2 * attributes.border_width;
            seen.frameEndY = attributes.y + attributes.height + 2 * attributes.border_width;
        }
        seen.ok = true;
        return seen;
    }

    bool ReadExtents(::Window window, long extents[4]) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), 0,
                                             4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                          type == XA_CARDINAL && count == 4 && data != nullptr;
        if (read) {
            for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<const long*>(data)[i];
        }
        if (data != nullptr) XFree(data);
        return read;
    }

    // The first desktop's work area as the manager publishes it
    // (_NET_WORKAREA: left, top, width, height), the screen without one.
    std::array<int, 4> WorkArea() const {
        std::array<int, 4> area{0, 0, DisplayWidth(m_display, DefaultScreen(m_display)), ScreenHeight()};
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_WORKAREA", False),
                               0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            type == XA_CARDINAL && count == 4 && data != nullptr) {
            for (int i = 0; i < 4; ++i) area[size_t(i)] = int(reinterpret_cast<const long*>(data)[i]);
        }
        if (data != nullptr) XFree(data);
        return area;
    }

    // The window's outermost ancestor below the root (itself unframed).
    bool FrameOf(::Window window, ::Window& frame) const {
        const ::Window root = DefaultRootWindow(m_display);
        frame = window;
        for (;;) {
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_display, frame, &rootReturn, &parent, &children, &count) == 0) return false;
            if (children != nullptr) XFree(children);
            if (parent == root || parent == 0) return true;
            frame = parent;
        }
    }

    // The minimum size the window's normal hints give, or 0 x 0.
    std::pair<int, int> MinimumOf(::Window window) const {
        XSizeHints hints{};
        long supplied = 0;
        if (XGetWMNormalHints(m_display, window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0) return {0, 0};
        return {hints.min_width, hints.min_height};
    }

    // Returns once the manager has read every event of the display that
    // came before the call (a loaded machine's manager answers late).
    bool ManagerHasCaughtUp() const {
        const ::Window probe = MapAProbe(m_display, 0, 0, 1, 1);
        if (probe == None) return false;
        XDestroyWindow(m_display, probe);
        XSync(m_display, False);
        return true;
    }

    Display* Get() const { return m_display; }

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

// A tiling layout, not the record, decides where a window stands.
TVK_SUITE_ON_DESKTOPS(WindowPlace, Desktops::AllBut({WindowManagerKind::I3}));
// The suite's desktops and those that publish no work area, for the tests
// it matters to: the two that keep a bar at the screen's top, and kwin
// with no panel.
Desktops AndWhereNoWorkAreaIsPublished() {
    return Desktops::AllBut({WindowManagerKind::I3})
        .Also({WindowManagerKind::Awesome, WindowManagerKind::Dwm, WindowManagerKind::Kwin});
}

// The hold of a manager started late at `at` (none: no hold to use), of
// `window`, for `pause`.
TestDesktop::Late HoldOf(const std::optional<TestDesktop::LateAt>& at, ::Window window,
                         std::chrono::milliseconds pause) {
    TestDesktop::Late held;
    if (at) {
        held.at = *at;
        held.window = window;
        held.pause = pause;
    }
    return held;
}

// A takeover of a running window: the manager in charge (`first`) is
// replaced by another (`second`).
struct Takeover {
    WindowManagerKind first, second;
    bool late = false;  // the second started 4 s after the first ended
    // The second held stopped on the way (as on a loaded machine): none,
    // once it owns the screen, or once it has reparented the window; for
    // `pause`.
    std::optional<TestDesktop::LateAt> heldAt{};
    std::chrono::milliseconds pause{1500};
};

// The manager in charge (`first`) ends, as at a crash of the desktop's
// shell or a user ending it (SIGTERM), with no manager after it; then,
// where `then` names one, a new manager is started once the window has
// been put back on the root, held stopped on the way where `heldAt` says.
struct EndWithNoneAfter {
    WindowManagerKind first;
    std::optional<WindowManagerKind> then{};
    std::optional<TestDesktop::LateAt> heldAt{};
    std::chrono::milliseconds pause{1500};
};

class WindowPlace : public WindowFixture {
protected:
    // Each takeover of a window standing under `first` leaves its content
    // where it stood.
    void TakeOversLeaveTheContentWhereItStood(const std::vector<Takeover>& takeovers);
    // Each manager ending under a window standing under it, and the new
    // manager after it where one is named, leaves the window's records
    // where its content stood.
    void EndsWithNoneAfterLeaveTheRecordWhereTheContentStands(const std::vector<EndWithNoneAfter>& ends);

    void SetUp() override {
        ASSERT_TRUE(Desktop().Ok()) << "no desktop with " << WindowManagerName(DesktopUnderTest()) << ": " << Desktop().Failure();
        setenv("DISPLAY", Desktop().Name().c_str(), 1);
        WindowFixture::SetUp();
    }

    // What a user's start does with the record: a window made from it, the
    // frames run until the desktop has settled, then closed. The record
    // becomes the last one saved (kept as it was when none was).
    // A window of 700 x 500 at a recorded place, with a minimum below it.
    WindowInitParams ResizedFromOutside() {
        WindowInitParams params = Params(700, 500);
        params.minClientWidth = 640;
        params.minClientHeight = 480;
        params.savedPosition = SavedPosition(50, 150, 700, 500);
        return params;
    }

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
            // A loaded manager may answer the placement's move after that:
            // the start ends once it has, and the window has heard where
            // it stands.
            const auto placedBy = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (window.IsPlacing() && std::chrono::steady_clock::now() < placedBy) {
                window_thread::PumpEvents(10);
                window.Update();
            }
            EXPECT_FALSE(window.IsPlacing()) << "the manager never answered the placement's move";
            for (int i = 0; i < 10; ++i) {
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

// Pumps the window's events and frames, as a running program does, until
// cond holds or the time is up.
template <class Cond>
bool PumpUntil(tvk::Window& window, Cond cond, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!cond() && std::chrono::steady_clock::now() < end) {
        window_thread::PumpEvents(10);
        window.Update();
    }
    return cond();
}

// Once a window has settled and its placement has ended (its move
// answered): where it stands, as `observer` sees it.
void WaitUntilPlaced(tvk::Window& window, const Observer& observer, SeenPlace& first) {
    PumpUntil(window, [] { return false; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, std::chrono::milliseconds(3000)))
        << "the placement never ended";
    first = observer.Read(XWindowOf(window));
    ASSERT_TRUE(first.ok);
}

// A window just made under a manager that frames it, once placed and the
// manager has read all that came before (a loaded one may answer the
// start's move late): where it stands.
void WaitUntilPlacedInAFrame(tvk::Window& window, const Observer& observer, SeenPlace& stood) {
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(window, observer, stood));
    ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
    PumpUntil(window, [] { return false; }, std::chrono::milliseconds(300));
    stood = observer.Read(XWindowOf(window));
    ASSERT_TRUE(stood.ok && stood.framed);
}

// The content's rectangle in the record's terms: bottom-left origin, y upwards.
std::array<int32_t, 4> AsRecord(const SeenPlace& seen, int screenHeight) {
    return {seen.x, screenHeight - (seen.y + seen.height), seen.width, seen.height};
}

// Under awesome and dwm too, which keep a bar where the screen's top-left
// corner case opens, and under dwm a border of its own around the content;
// and under kwin, which shows its frame before it has sized it.
TVK_TEST_ON_DESKTOPS(WindowPlace, EachStartOpensWhereTheLastOneSavedItsPlace, AndWhereNoWorkAreaIsPublished());
TEST_F(WindowPlace, EachStartOpensWhereTheLastOneSavedItsPlace) {
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    struct Case {
        const char* name;
        Packet first;  // the record of the start before the first
    } cases[] = {
        {"no record yet", Packet()},
        {"a place inside the screen", SavedPosition(60, 60, 900, 640)},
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
    Packet record = SavedPosition(50, 50, 900, 640);
    Packet own;
    const SeenPlace seen = Start(record, observer, own);
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(AsRecord(seen, screenHeight), (std::array<int32_t, 4>{50, 50, 900, 640}));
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

// Resized from outside (another client's request, as a manager's grip
// makes one), the window answers as the client does (its minimum size set
// again) and its content stays where it stood, three times in a row.
TEST_F(WindowPlace, ResizesFromOutsideLeaveThePlaceWhereItWas) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    tvk::Window window(&app, systemParams, ResizedFromOutside());
    const ::Window native = XWindowOf(window);
    const auto pump = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            window_thread::PumpEvents(10);
            window.Update();
        }
    };
    pump(30);
    // Where it stands once its placement's move is answered.
    ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, 3000ms)) << "the placement never ended";
    pump(5);
    const SeenPlace first = observer.Read(native);
    ASSERT_TRUE(first.ok);
    for (int resize = 1; resize <= 3; ++resize) {
        SCOPED_TRACE(testing::Message() << "resize " << resize);
        const int width = 700 + 20 * resize, height = 500 + 20 * resize;
        XResizeWindow(observer.Get(), native, unsigned(width), unsigned(height));
        XSync(observer.Get(), False);
        // The client answers a resize it has read: a manager on a loaded
        // machine makes it half a second late and more.
        EXPECT_TRUE(PumpUntil(window, [&] {
            const SeenPlace seen = observer.Read(native);
            return seen.width == width && seen.height == height && window.GetWidth() == float(width);
        }, 10000ms)) << "the resize was not made";
        pump(30);
        window.SetMinClientSize(640, 480 + resize);
        // The new minimum on the window, and whatever the manager makes of
        // it made, before the place is read.
        EXPECT_TRUE(PumpUntil(window, [&] { return observer.MinimumOf(native).second == 480 + resize; }, 3000ms))
            << "the minimum was not set";
        ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
        pump(30);
        const SeenPlace seen = observer.Read(native);
        ASSERT_TRUE(seen.ok);
        EXPECT_EQ(seen.width, width);
        EXPECT_EQ(seen.x, first.x);
        EXPECT_EQ(seen.y, first.y) << "the window walked";
    }
}

// A resize from outside whose move the window reads before the resize (a
// manager's restore moves the frame and resizes the content, and on a
// loaded machine the app thread's frame comes between the two events): the
// move's read of the place finds the new size, and the window keeps it, as
// when both are read at once; it never asks for the size it had before.
TEST_F(WindowPlace, AMoveReadAheadOfItsResizeLeavesTheNewSize) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    tvk::Window window(&app, systemParams, ResizedFromOutside());
    const ::Window native = XWindowOf(window);
    SeenPlace first;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(window, observer, first));
    XResizeWindow(observer.Get(), native, 760, 560);
    XSync(observer.Get(), False);
    // Made by the server (a manager makes it in its own time), not yet read
    // by the window.
    ASSERT_TRUE(WaitFor([&] { return observer.Read(native).width == 760; }, 10s)) << "the resize was not made";
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    moved.window.windowID = SDL_GetWindowID(window.GetNativeWindow());
    moved.window.data1 = first.x;
    moved.window.data2 = first.y;
    window_thread::RouteEvent(moved);
    // The app thread's frame, on a thread of its own as in the client (it
    // reads no event of the window thread's).
    std::thread([&] {
        this_thread::SetMainThread(true);
        window.Update();
    }).join();
    this_thread::SetMainThread(true);
    EXPECT_TRUE(PumpUntil(window, [&] { return window.GetWidth() == 760.0f; }, 3000ms));
    ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
    PumpUntil(window, [] { return false; }, 300ms);
    const SeenPlace seen = observer.Read(native);
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(seen.width, 760) << "undone";
    EXPECT_EQ(seen.height, 560) << "undone";
    EXPECT_EQ(window.GetWidth(), 760.0f);
    EXPECT_EQ(window.GetHeight(), 560.0f);
}

// A resize from outside that the manager has not made yet (it answers late,
// as on a loaded machine: here it is held stopped) is the one the window
// ends at, whatever the client asks meanwhile, and its content stays where
// it stood; a size the client asks after it is the one it ends at instead.
// The bare desktop has no manager to answer late.
TVK_TEST_ON_DESKTOPS(WindowPlace, AResizeFromOutsideInFlightIsNeverUndoneByTheClient,
                     Desktops::AllBut({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AResizeFromOutsideInFlightIsNeverUndoneByTheClient) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    tvk::Window window(&app, systemParams, ResizedFromOutside());
    const ::Window native = XWindowOf(window);
    const auto pumpUntil = [&](auto cond, std::chrono::milliseconds within) { return PumpUntil(window, cond, within); };
    const auto settle = [&] { pumpUntil([] { return false; }, 300ms); };
    SeenPlace first;
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(window, observer, first));
    struct Case {
        const char* name;
        std::function<void()> ask;
        int width, height;  // what it ends at, 0: the size from outside
    } cases[] = {
        {"its minimum changed", [&] { window.SetMinClientSize(640, 490); }, 0, 0},
        {"its minimum changed again", [&] { window.SetMinClientSize(650, 480); }, 0, 0},
        {"the size it has asked again", [&] { window.SetSize(window.GetWidth(), window.GetHeight()); }, 0, 0},
        {"resizable set", [&] { window.SetResizable(true); }, 0, 0},
        {"a new size asked after it", [&] { window.SetSize(800, 600); }, 800, 600},
    };
    int width = int(window.GetWidth()), height = int(window.GetHeight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        width += 20;
        height += 10;
        ASSERT_TRUE(Desktop().PauseManager());
        XResizeWindow(observer.Get(), native, unsigned(width), unsigned(height));
        XSync(observer.Get(), False);
        c.ask();
        // The client's work, done while the manager has not answered.
        for (int i = 0; i < 10; ++i) {
            window_thread::PumpEvents(10);
            window.Update();
        }
        ASSERT_TRUE(Desktop().ResumeManager());
        if (c.width != 0) width = c.width, height = c.height;
        EXPECT_TRUE(pumpUntil(
            [&] {
                const SeenPlace seen = observer.Read(native);
                return seen.width == width && seen.height == height;
            },
            3000ms));
        settle();
        const SeenPlace seen = observer.Read(native);
        ASSERT_TRUE(seen.ok);
        EXPECT_EQ(seen.width, width) << "undone";
        EXPECT_EQ(seen.height, height) << "undone";
        EXPECT_EQ(window.GetWidth(), float(width));
        EXPECT_EQ(window.GetHeight(), float(height));
        EXPECT_EQ(seen.x, first.x);
        EXPECT_EQ(seen.y, first.y) << "the window walked";
    }
}

// A manager that keeps the window where it put it (icewm above its task
// bar, i3's tiles) answers the move at once, and the start goes on then:
// the window is made well within the wait for a move's answer (1 s), which
// the start would otherwise spend.
TVK_TEST_ON_DESKTOPS(WindowPlace, AMoveTheManagerWillNotMakeHoldsNothing, Desktops::Only({WindowManagerKind::Icewm}));
TEST_F(WindowPlace, AMoveTheManagerWillNotMakeHoldsNothing) {
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    WindowInitParams params = Params(900, 640);
    // On the task bar, at the screen's bottom.
    params.savedPosition = SavedPosition(60, 0, 900, 640);
    const auto start = std::chrono::steady_clock::now();
    tvk::Window window(&app, systemParams, params);
    const auto made = std::chrono::steady_clock::now() - start;
    const SeenPlace seen = observer.Read(XWindowOf(window));
    ASSERT_TRUE(seen.ok);
    EXPECT_LT(seen.y + seen.height, observer.ScreenHeight()) << "not kept off the task bar: no test";
    EXPECT_LT(made, std::chrono::milliseconds(1000));
}

// A manager that never maps the window holds the start no longer than the
// show's bound (3 s; nothing waits again after it), said once; when it has
// gone and another takes over the display, the window shows under the new
// one within 3 s, and the new manager's close reaches it.
// The test's own client is the first manager, on a server without one.
TVK_TEST_ON_DESKTOPS(WindowPlace, AWindowANewManagerFindsUnmappedShowsAndItsCloseReachesIt,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AWindowANewManagerFindsUnmappedShowsAndItsCloseReachesIt) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    LogCapture log;
    auto stuck = std::make_unique<Observer>(Desktop().Name());
    XSelectInput(stuck->Get(), DefaultRootWindow(stuck->Get()), SubstructureRedirectMask);
    XSync(stuck->Get(), False);
    WindowInitParams params = Params(320, 240);
    params.savedPosition = SavedPosition(100, 100, 320, 240);
    const auto start = std::chrono::steady_clock::now();
    tvk::Window window(&app, systemParams, params);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4500ms);
    EXPECT_EQ(log.Count("The window manager has not shown the window within 3000 ms"), 1u);
    EXPECT_EQ(log.Count("[INFO]"), 1u);
    const ::Window native = XWindowOf(window);
    const auto pumpUntil = [&](auto cond, std::chrono::milliseconds within) { return PumpUntil(window, cond, within); };
    // The first manager ends; another takes over.
    pumpUntil([] { return false; }, 300ms);
    stuck.reset();
    ASSERT_TRUE(Desktop().StartManager(WindowManagerKind::Openbox));
    EXPECT_TRUE(pumpUntil(
        [&] {
            const SeenPlace seen = observer.Read(native);
            return seen.ok && seen.framed && (SDL_GetWindowFlags(window.GetNativeWindow()) & SDL_WINDOW_SHOWN) != 0;
        },
        3000ms))
        << "the new manager has not framed and shown the window";
    // Its close, as a pager or a task bar asks the manager for it.
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = native;
    close.xclient.message_type = XInternAtom(observer.Get(), "_NET_CLOSE_WINDOW", False);
    close.xclient.format = 32;
    close.xclient.data.l[1] = 2;  // from a pager
    XSendEvent(observer.Get(), DefaultRootWindow(observer.Get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &close);
    XSync(observer.Get(), False);
    EXPECT_TRUE(pumpUntil([&] { return !window.IsOpen(); }, 3000ms)) << "the manager's close did not reach it";
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
    Desktop().StopManager();
}

// A place saved on a larger screen (1920 x 1080: a monitor since taken
// away, a resolution since lowered) opens the window whole on this one
// (1024 x 768), its content and its decoration's top-left corner, moved
// only as far as it must, and the window saves where it is. Under a
// manager that keeps a bar along the top and publishes no work area
// (awesome's bar reserves its edge, dwm's says nothing), below the bar.
TVK_TEST_ON_DESKTOPS(WindowPlace, APlaceSavedOnALargerScreenOpensWholeOnThisOne, AndWhereNoWorkAreaIsPublished());
TEST_F(WindowPlace, APlaceSavedOnALargerScreenOpensWholeOnThisOne) {
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenWidth = DisplayWidth(observer.Get(), DefaultScreen(observer.Get()));
    const int screenHeight = observer.ScreenHeight();
    const int bar = Desktop().TopBarHeight();
    if (DesktopUnderTest() == WindowManagerKind::Awesome || DesktopUnderTest() == WindowManagerKind::Dwm) {
        ASSERT_GT(bar, 0) << "no bar at the top: no test";
    }
    // The records as a 1920 x 1080 screen saved them (y upwards).
    struct Case {
        const char* name;
        Packet record;
        bool sizeKept;
    } cases[] = {
        {"left at 1000,600: off the right and the bottom", SavedPosition(1000, 1080 - 600 - 600, 800, 600), true},
        {"left at 100,100: its top above this screen", SavedPosition(100, 1080 - 100 - 600, 800, 600), true},
        {"larger than this screen", SavedPosition(200, 40, 1800, 1000), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packet own;
        const SeenPlace seen = Start(c.record, observer, own);
        ASSERT_TRUE(seen.ok);
        EXPECT_GE(seen.x, 0);
        EXPECT_GE(seen.y, 0);
        EXPECT_LE(seen.x + seen.width, screenWidth);
        EXPECT_LE(seen.y + seen.height, screenHeight);
        EXPECT_GE(seen.frameX, 0);
        EXPECT_GE(seen.frameY, bar) << "over the bar at the top";
        EXPECT_EQ(SavedValues(own), AsRecord(seen, screenHeight));
        if (c.sizeKept) {
            EXPECT_EQ(seen.width, 800);
            EXPECT_EQ(seen.height, 600);
        } else {
            EXPECT_GE(seen.width, 700);  // the minimum the start set
            EXPECT_GE(seen.height, 500);
        }
    }
    // Moved only as far as it must: where the left edge was on the screen,
    // it stays; the top of the decoration stands on the screen's, or on
    // the bar's bottom.
    Packet record = SavedPosition(100, 1080 - 100 - 600, 800, 600), own;
    const SeenPlace seen = Start(record, observer, own);
    EXPECT_EQ(seen.x, 100);
    EXPECT_EQ(seen.frameY, bar);
}

// A size saved on a larger screen is asked for again as the client asks
// for its saved size once its options apply (and at each change of them):
// the window is given no more than this screen's work area holds, its
// decoration counted, nor less than its minimum (larger than the screen,
// the minimum with its top-left corner on the screen), wherever its place
// was saved, and each ask again leaves it so. The record it saves is its
// place and size as they stand.
// Under awesome too, whose bar's strut leaves its edge free (dwm's bar,
// which says nothing of itself, is left free only where dwm put the window
// below it), and under kwin with no panel, which keeps nothing free.
TVK_TEST_ON_DESKTOPS(WindowPlace, ASizeSavedOnALargerScreenIsCutToThisOnesWorkArea,
                     Desktops::AllBut({WindowManagerKind::I3}).Also({WindowManagerKind::Awesome, WindowManagerKind::Kwin}));
TEST_F(WindowPlace, ASizeSavedOnALargerScreenIsCutToThisOnesWorkArea) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    struct Case {
        const char* name;
        Packet record;  // y upwards, as a 1920 x 1080 screen saved it
        int askedWidth, askedHeight;
        int minWidth, minHeight;
    } cases[] = {
        {"1500 x 1000 saved at 200,40", SavedPosition(200, 40, 1500, 1000), 1500, 1000, 700, 500},
        {"opened cut to this screen, asked the saved size", SavedPosition(0, 0, 900, 600), 1500, 1000, 700, 500},
        {"at the bottom right, grown past this screen's edges", SavedPosition(600, 0, 400, 300), 1500, 1000, 300,
         200},
        {"wider than this screen only", SavedPosition(10, 10, 800, 400), 2400, 400, 300, 200},
        {"a minimum larger than this screen", SavedPosition(100, 100, 1500, 1000), 1500, 1000, 1100, 800},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kwin cuts a window whose minimum the screen cannot hold to the
        // screen, past its top-left: the manager's choice, which the window
        // accepts.
        if (c.minWidth > 1024 && DesktopUnderTest() == WindowManagerKind::Kwin) continue;
        WindowInitParams params = Params(uint32_t(c.askedWidth), uint32_t(c.askedHeight));
        params.minClientWidth = c.minWidth;
        params.minClientHeight = c.minHeight;
        params.savedPosition = c.record;
        tvk::Window window(&app, systemParams, params);
        ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, 3000ms)) << "the start never ended";
        // The layout's asks: at the options' binding, then after resizes.
        for (int ask = 0; ask < 3; ++ask) {
            window.SetSize(float(c.askedWidth), float(c.askedHeight));
            PumpUntil(window, [] { return false; }, 100ms);
            ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, 3000ms)) << "ask " << ask;
        }
        PumpUntil(window, [] { return false; }, 200ms);
        const SeenPlace seen = observer.Read(XWindowOf(window));
        ASSERT_TRUE(seen.ok);
        // Read once the manager has settled (icewm publishes it once its
        // task bar is up); under a bar and no work area, the screen below
        // the bar.
        std::array<int, 4> area = observer.WorkArea();
        if (area[1] == 0 && Desktop().TopBarHeight() > 0) {
            area[1] = Desktop().TopBarHeight();
            area[3] -= area[1];
        }
        const int frameWidth = seen.frameEndX - seen.frameX, frameHeight = seen.frameEndY - seen.frameY;
        if (c.minWidth + frameWidth - seen.width > area[2] || c.minHeight + frameHeight - seen.height > area[3]) {
            EXPECT_EQ(seen.width, c.minWidth);
            EXPECT_EQ(seen.height, c.minHeight);
            EXPECT_EQ(seen.frameX, area[0]) << "its top-left is not on the screen";
            EXPECT_EQ(seen.frameY, area[1]) << "its top-left is not on the screen";
        } else {
            EXPECT_GE(seen.frameX, area[0]);
            EXPECT_GE(seen.frameY, area[1]);
            EXPECT_LE(seen.frameEndX, area[0] + area[2]);
            EXPECT_LE(seen.frameEndY, area[1] + area[3]);
            // A side cut short fills the area; the other is as asked.
            if (c.askedWidth + frameWidth - seen.width > area[2]) {
                EXPECT_EQ(frameWidth, area[2]);
            } else {
                EXPECT_EQ(seen.width, c.askedWidth);
            }
            if (c.askedHeight + frameHeight - seen.height > area[3]) {
                EXPECT_EQ(frameHeight, area[3]);
            } else {
                EXPECT_EQ(seen.height, c.askedHeight);
            }
        }
        EXPECT_EQ(window.GetClientWidth(), seen.width);
        EXPECT_EQ(window.GetClientHeight(), seen.height);
        Packet own;
        window.GetWindowSavePositionData(own);
        EXPECT_EQ(SavedValues(own), AsRecord(seen, screenHeight));
    }
}

// A manager that frames the window and never answers a move (spectrwm,
// weston's XWayland; here the test's own) holds the start no longer than a
// start without a manager: the move is asked, its answer not waited for.
// Its managers are the test's own, started on the bare desktop.
TVK_TEST_ON_DESKTOPS(WindowPlace, AManagerThatNeverAnswersAMoveHoldsNoStart, Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AManagerThatNeverAnswersAMoveHoldsNoStart) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const auto timedStart = [&](SeenPlace& seen) {
        WindowInitParams params = Params(320, 240);
        params.savedPosition = SavedPosition(100, 100, 320, 240);
        const auto start = std::chrono::steady_clock::now();
        tvk::Window window(&app, systemParams, params);
        const auto took = std::chrono::steady_clock::now() - start;
        for (int i = 0; i < 20; ++i) {
            window_thread::PumpEvents(10);
            window.Update();
        }
        seen = observer.Read(XWindowOf(window));
        return took;
    };
    SeenPlace bare, silent;
    const auto without = timedStart(bare);
    SilentManager manager(Desktop().Name());
    ASSERT_TRUE(manager.Ok());
    const auto under = timedStart(silent);
    ASSERT_TRUE(silent.ok);
    EXPECT_TRUE(silent.framed) << "not framed: no test";
    EXPECT_GT(manager.MovesAsked(), 0) << "no move asked: no test";
    EXPECT_LT(under - without, 300ms) << "without a manager "
                                      << std::chrono::duration_cast<std::chrono::milliseconds>(without).count()
                                      << " ms, under it "
                                      << std::chrono::duration_cast<std::chrono::milliseconds>(under).count()
                                      << " ms";
}

// A manager that takes over a running window (openbox after twm, xfwm4
// after openbox, openbox after kwin) frames it where its content stood, or
// where the one before left it as it ended (its frame's corner: the content
// higher by that one's title), which would put the content lower, or
// higher, by a title: the content is put back where it stood. kwin after
// openbox frames late (it takes seconds to start, the window meanwhile on
// the root) and shows its frame before it has sized it; later still, the
// new manager started only well after the old one let go (the window on
// the root for 4 s, longer than a takeover's settling is waited for).
// Its managers are the test's own, started on the bare desktop.
void WindowPlace::TakeOversLeaveTheContentWhereItStood(const std::vector<Takeover>& takeovers) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    for (const Takeover& takeover : takeovers) {
        const WindowManagerKind next = takeover.second;
        SCOPED_TRACE(std::string(WindowManagerName(next)) + (takeover.late ? " well after " : " after ") +
                     WindowManagerName(takeover.first) +
                     (!takeover.heldAt                                         ? ""
                      : *takeover.heldAt == TestDesktop::LateAt::Reparenting ? ", held once it has reparented"
                                                                             : ", held once it owns the screen") +
                     (takeover.heldAt ? " for " + std::to_string(takeover.pause.count()) + " ms" : ""));
        ASSERT_TRUE(Desktop().StartManager(takeover.first));
        WindowInitParams params = Params(320, 240);
        params.savedPosition = SavedPosition(100, 100, 320, 240);
        tvk::Window window(&app, systemParams, params);
        const ::Window native = XWindowOf(window);
        PumpUntil(window, [] { return false; }, 300ms);
        ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, 3000ms)) << "the placement never ended";
        // A loaded manager may answer the start's move after the placement
        // has stopped waiting for it: where the window stood is read once
        // the manager has read all that came before, and the window has
        // heard of it.
        ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
        PumpUntil(window, [] { return false; }, 300ms);
        const SeenPlace before = observer.Read(native);
        ASSERT_TRUE(before.ok && before.framed);
        ExpectTheRecordWhereTheContentStands(window, observer.Get(), native);
        ::Window frameBefore = 0;
        ASSERT_TRUE(observer.FrameOf(native, frameBefore));
        // The window's events are pumped meanwhile, as a running program
        // pumps them: the old manager's end and the new one's framing reach
        // it as they come.
        if (takeover.late) {
            std::future<void> stopped = std::async(std::launch::async, [] { Desktop().StopManager(); });
            PumpUntil(window, [&] { return stopped.wait_for(0ms) == std::future_status::ready; }, 40000ms);
            PumpUntil(window, [] { return false; }, 4000ms);
        }
        const TestDesktop::Late held = HoldOf(takeover.heldAt, native, takeover.pause);
        std::future<bool> started = std::async(std::launch::async, [&] {
            return Desktop().StartManager(next, takeover.heldAt ? &held : nullptr);
        });
        PumpUntil(window, [&] { return started.wait_for(0ms) == std::future_status::ready; }, 40000ms);
        ASSERT_TRUE(started.get()) << Desktop().Failure();
        if (takeover.heldAt && *takeover.heldAt == TestDesktop::LateAt::OwningTheScreen) {
            EXPECT_TRUE(Desktop().HeldBeforeFraming()) << "framed before it was held: no test";
        }
        ASSERT_TRUE(PumpUntil(window, [&] {
            ::Window frame = 0;
            return observer.FrameOf(native, frame) && frame != native && frame != frameBefore;
        }, 3000ms)) << "the window has not been framed again";
        const auto standsBefore = [&] {
            const SeenPlace seen = observer.Read(native);
            return seen.x == before.x && seen.y == before.y;
        };
        PumpUntil(window, standsBefore, 2000ms);
        // Then stays there, the manager having read the window's last move.
        ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, 4000ms)) << "the placement never ended";
        ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
        PumpUntil(window, [] { return false; }, 300ms);
        const SeenPlace after = observer.Read(native);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_FALSE(window.IsPuttingBack()) << "a put-back still under way";
        ExpectTheRecordWhereTheContentStands(window, observer.Get(), native);
    }
    Desktop().StopManager();
}

TVK_TEST_ON_DESKTOPS(WindowPlace, AManagerTakingOverLeavesTheContentWhereItStood, Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AManagerTakingOverLeavesTheContentWhereItStood) {
    TakeOversLeaveTheContentWhereItStood({
                                             {WindowManagerKind::Twm, WindowManagerKind::Openbox},
                                             {WindowManagerKind::Openbox, WindowManagerKind::Xfwm4},
                                             {WindowManagerKind::Xfwm4, WindowManagerKind::Openbox},
                                             {WindowManagerKind::Kwin, WindowManagerKind::Openbox},
                                             {WindowManagerKind::Openbox, WindowManagerKind::Kwin},
                                             {WindowManagerKind::Openbox, WindowManagerKind::Kwin, true},
                                             {WindowManagerKind::Twm, WindowManagerKind::Openbox, true},
                                         });
}

// The same with the new manager acting late, as on a loaded machine (xfwm4
// takes the screen at once and may frame the window more than a second
// later): held stopped for 1.5 s once it owns the screen, before it has
// framed the window (a move of the window then waits for it, unanswered),
// or once it has reparented the window, before it has placed it or said its
// frame's extents. Neither a quiet while, nor a move's answer that does not
// come, tells where the window stood. Metacity and mutter, as they end,
// give the window back to the root at their decoration's corner with
// their frame extents left on it, and tell it it stands there: with the new
// manager held once it owns the screen, the window waits on the root,
// where it is put back at once, and the content stands where it stood once
// the new manager has framed it (read as a decoration, the extents made the
// put-back a move to where the window was, which nothing answers, and the
// old manager's notice then stood for the place: the content a title
// higher than it stood). Held 4 s once it has reparented the window, longer
// than a takeover's silence is waited for, the window stands meanwhile in a
// frame not sized yet (kwin's) or not shown yet (openbox's): it is put back
// once the frame holds it, however long that takes.
TVK_TEST_ON_DESKTOPS(WindowPlace, AManagerTakingOverLateLeavesTheContentWhereItStood, Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AManagerTakingOverLateLeavesTheContentWhereItStood) {
    using namespace std::chrono_literals;
    std::vector<Takeover> takeovers;
    for (const auto& [first, second] : {std::pair{WindowManagerKind::Openbox, WindowManagerKind::Xfwm4},
                                        std::pair{WindowManagerKind::Openbox, WindowManagerKind::Kwin},
                                        std::pair{WindowManagerKind::Kwin, WindowManagerKind::Openbox},
                                        std::pair{WindowManagerKind::Xfwm4, WindowManagerKind::Openbox}}) {
        for (const TestDesktop::LateAt at : {TestDesktop::LateAt::OwningTheScreen, TestDesktop::LateAt::Reparenting})
            takeovers.push_back({first, second, false, at});
    }
    for (const auto& [first, second] : {std::pair{WindowManagerKind::Metacity, WindowManagerKind::Openbox},
                                        std::pair{WindowManagerKind::Metacity, WindowManagerKind::Xfwm4},
                                        std::pair{WindowManagerKind::Metacity, WindowManagerKind::Kwin},
                                        std::pair{WindowManagerKind::Mutter, WindowManagerKind::Openbox}})
        takeovers.push_back({first, second, false, TestDesktop::LateAt::OwningTheScreen});
    for (const auto& [first, second] : {std::pair{WindowManagerKind::Openbox, WindowManagerKind::Kwin},
                                        std::pair{WindowManagerKind::Kwin, WindowManagerKind::Openbox}})
        takeovers.push_back({first, second, false, TestDesktop::LateAt::Reparenting, 4000ms});
    TakeOversLeaveTheContentWhereItStood(takeovers);
}

// Every record a window saves, in order.
class RecordingApp : public WindowTestApp {
public:
    void SaveWindowPosition(const tvk::Window* window) {
        WindowTestApp::SaveWindowPosition(window);
        records.push_back(SavedValues(lastSaved));
    }
    std::vector<std::array<int32_t, 4>> records;
};

// Metacity and mutter, as they end, give the window back to the root at
// their decoration's corner (the content a title higher than it stood) and
// the window puts the content back there on the root; openbox gives it back
// where the content stood. Nothing moves the window after that put-back,
// and the video library, which believed the window there all along, tells
// no move of it: the content stands where it stood, and every record the
// window saves from the manager's end on is that place, the last one too,
// never the corner the manager gave it back at. A new manager that frames
// the window then, where it stands on the root (kwin, mutter, openbox,
// fluxbox; mutter held once it has reparented the window for longer than a
// takeover's silence is waited for, kwin held once it owns the screen),
// takes it over from the place it was put back to: the content ends where
// it stood, and so does every record saved meanwhile.
void WindowPlace::EndsWithNoneAfterLeaveTheRecordWhereTheContentStands(const std::vector<EndWithNoneAfter>& ends) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    for (const EndWithNoneAfter& end : ends) {
        SCOPED_TRACE(std::string(WindowManagerName(end.first)) + " ended" +
                     (end.then ? std::string(", then ") + WindowManagerName(*end.then) : std::string(", none after")) +
                     (!end.heldAt                                         ? ""
                      : *end.heldAt == TestDesktop::LateAt::Reparenting ? " held once it has reparented"
                                                                        : " held once it owns the screen"));
        ASSERT_TRUE(Desktop().StartManager(end.first)) << Desktop().Failure();
        RecordingApp recorder;
        recorder.input = &input;
        WindowInitParams params = Params(320, 240);
        params.savedPosition = SavedPosition(300, 300, 320, 240);
        tvk::Window window(&recorder, systemParams, params);
        const ::Window native = XWindowOf(window);
        SeenPlace before;
        ASSERT_NO_FATAL_FAILURE(WaitUntilPlacedInAFrame(window, observer, before));
        const std::array<int32_t, 4> stood = AsRecord(before, screenHeight);
        const auto standsBefore = [&] {
            const SeenPlace seen = observer.Read(native);
            return seen.ok && seen.x == before.x && seen.y == before.y;
        };
        recorder.records.clear();
        std::future<void> stopped = std::async(std::launch::async, [] { Desktop().StopManager(); });
        PumpUntil(window, [&] { return stopped.wait_for(0ms) == std::future_status::ready; }, 40000ms);
        ASSERT_TRUE(PumpUntil(window, [&] {
            ::Window frame = 0;
            return observer.FrameOf(native, frame) && frame == native && standsBefore() && !window.IsPlacing();
        }, 5000ms)) << "not put back on the root where it stood";
        ASSERT_TRUE(observer.ManagerHasCaughtUp());
        PumpUntil(window, [] { return false; }, 500ms);
        EXPECT_TRUE(standsBefore()) << "moved after the put-back";
        for (const std::array<int32_t, 4>& record : recorder.records)
            EXPECT_EQ(record, stood) << "a record saved after the manager's end is not where the content stood";
        EXPECT_EQ(SavedValues(recorder.lastSaved), stood) << "the last record is not where the content stands";
        ExpectTheRecordWhereTheContentStands(window, observer.Get(), native, &recorder.lastSaved);
        if (end.then) {
            const TestDesktop::Late held = HoldOf(end.heldAt, native, end.pause);
            std::future<bool> started = std::async(std::launch::async, [&] {
                return Desktop().StartManager(*end.then, end.heldAt ? &held : nullptr);
            });
            PumpUntil(window, [&] { return started.wait_for(0ms) == std::future_status::ready; }, 40000ms);
            ASSERT_TRUE(started.get()) << Desktop().Failure();
            ASSERT_TRUE(PumpUntil(window, [&] {
                const SeenPlace seen = observer.Read(native);
                return seen.ok && seen.framed;
            }, 5000ms)) << "the window has not been framed again";
            PumpUntil(window, standsBefore, 3000ms);
            ASSERT_TRUE(PumpUntil(window, [&] { return !window.IsPlacing(); }, 6000ms)) << "the placement never ended";
            ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
            PumpUntil(window, [] { return false; }, 500ms);
            const SeenPlace after = observer.Read(native);
            ASSERT_TRUE(after.ok && after.framed);
            // Where it stood: its new decoration stands whole on the screen there.
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            for (const std::array<int32_t, 4>& record : recorder.records)
                EXPECT_EQ(record, stood) << "a record saved in the new manager's takeover is not where the content stood";
            EXPECT_EQ(SavedValues(recorder.lastSaved), AsRecord(after, screenHeight));
            EXPECT_FALSE(window.IsPuttingBack()) << "a put-back still under way";
            ExpectTheRecordWhereTheContentStands(window, observer.Get(), native, &recorder.lastSaved);
        }
        Packet own;
        window.GetWindowSavePositionData(own);
        EXPECT_EQ(SavedValues(own), AsRecord(observer.Read(native), screenHeight));
    }
    Desktop().StopManager();
}

TVK_TEST_ON_DESKTOPS(WindowPlace, AManagerEndingWithNoneAfterItLeavesTheRecordWhereTheContentStands,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AManagerEndingWithNoneAfterItLeavesTheRecordWhereTheContentStands) {
    EndsWithNoneAfterLeaveTheRecordWhereTheContentStands(
        {{WindowManagerKind::Metacity}, {WindowManagerKind::Mutter}, {WindowManagerKind::Openbox}});
}

TVK_TEST_ON_DESKTOPS(WindowPlace, ANewManagerFramingTheWindowPutBackOnTheRootLeavesTheContentWhereItStood,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, ANewManagerFramingTheWindowPutBackOnTheRootLeavesTheContentWhereItStood) {
    using namespace std::chrono_literals;
    EndsWithNoneAfterLeaveTheRecordWhereTheContentStands({
        {WindowManagerKind::Metacity, WindowManagerKind::Kwin},
        {WindowManagerKind::Mutter, WindowManagerKind::Kwin},
        {WindowManagerKind::Metacity, WindowManagerKind::Mutter},
        {WindowManagerKind::Mutter, WindowManagerKind::Fluxbox},
        {WindowManagerKind::Metacity, WindowManagerKind::Openbox},
        {WindowManagerKind::Metacity, WindowManagerKind::Mutter, TestDesktop::LateAt::Reparenting, 4000ms},
        {WindowManagerKind::Mutter, WindowManagerKind::Kwin, TestDesktop::LateAt::OwningTheScreen},
    });
}

// A move of the window from outside, once a takeover has ended: the user's
// drag of the title bar, a pager's or a keyboard move asked of the manager
// (`wmctrl -e`), another program moving the frame.
enum class LaterMove { DragOfTheTitle, AskedOfTheManager, FrameMovedFromOutside };

const char* LaterMoveName(LaterMove move) {
    switch (move) {
        case LaterMove::DragOfTheTitle: return "a drag of the title";
        case LaterMove::AskedOfTheManager: return "a move asked of the manager";
        case LaterMove::FrameMovedFromOutside: return "the frame moved by another program";
    }
    return "";
}

// A takeover (`second` replacing `first`, held stopped on the way where
// `heldAt` says, for `pause`), then, `moveAfter` once its put-back has
// landed, two moves from outside.
struct MoveAfterATakeover {
    WindowManagerKind first, second;
    std::optional<TestDesktop::LateAt> heldAt{};
    std::chrono::milliseconds pause{0};
    LaterMove move = LaterMove::DragOfTheTitle;
    std::chrono::milliseconds moveAfter{0};
};

// Another manager takes the window over, as a desktop shell's restart does
// (`mutter --replace`), then the window is moved from outside, twice. At
// each step (placed under the first manager, taken over, each move, the
// exit) the content stands where it must and the record is that place: put
// back where it stood through the takeover, and, once the takeover has
// ended, where each move left it, never put back. mutter held 6 s once it
// has reparented the window (a loaded machine) answered the put-back once
// the takeover's silence had passed: the put-back landed, then every move
// stood on the screen but the record stayed where the takeover found the
// window, to the exit. Held 3.5 s, it wrote its frame's extents while the
// put-back was still being answered, and the first move that came after
// (3 s later) was undone within a tenth of a second. kwin after mutter
// frames the window where mutter handed it back and tells it so, then
// moves the frame a title lower, to take the content's old corner as its
// own: judged done at the first notice, the takeover left the content a
// title lower, saved so.
TVK_TEST_ON_DESKTOPS(WindowPlace, AMoveAfterATakeoverStandsAndIsSaved, Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, AMoveAfterATakeoverStandsAndIsSaved) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    Display* other = observer.Get();
    const int screenHeight = observer.ScreenHeight();
    using K = WindowManagerKind;
    using L = LaterMove;
    constexpr auto kReparenting = TestDesktop::LateAt::Reparenting;
    constexpr auto kOwning = TestDesktop::LateAt::OwningTheScreen;
    const MoveAfterATakeover rows[] = {
        {K::Metacity, K::Mutter, kReparenting, 6000ms, L::DragOfTheTitle},
        {K::Mutter, K::Mutter, kReparenting, 6000ms, L::AskedOfTheManager},
        {K::Metacity, K::Mutter, kReparenting, 6000ms, L::FrameMovedFromOutside},
        {K::Mutter, K::Mutter, kReparenting, 3500ms, L::AskedOfTheManager, 3000ms},
        {K::Metacity, K::Mutter, kReparenting, 3500ms, L::AskedOfTheManager, 3000ms},
        {K::Mutter, K::Kwin, std::nullopt, 0ms, L::DragOfTheTitle},
        {K::Mutter, K::Kwin, kOwning, 1500ms, L::AskedOfTheManager},
        {K::Openbox, K::Mutter, std::nullopt, 0ms, L::DragOfTheTitle},
        {K::Openbox, K::Mutter, kReparenting, 1500ms, L::AskedOfTheManager},
        {K::Openbox, K::Mutter, kOwning, 1500ms, L::FrameMovedFromOutside},
    };
    for (const MoveAfterATakeover& row : rows) {
        SCOPED_TRACE(std::string(WindowManagerName(row.second)) + " after " + WindowManagerName(row.first) +
                     (!row.heldAt                     ? ""
                      : *row.heldAt == kReparenting ? ", held once it has reparented"
                                                    : ", held once it owns the screen") +
                     (row.heldAt ? " for " + std::to_string(row.pause.count()) + " ms" : "") + ", then " +
                     LaterMoveName(row.move) +
                     (row.moveAfter.count() > 0 ? " " + std::to_string(row.moveAfter.count()) + " ms after" : ""));
        ASSERT_TRUE(Desktop().StartManager(row.first)) << Desktop().Failure();
        RecordingApp recorder;
        recorder.input = &input;
        WindowInitParams params = Params(320, 240);
        params.savedPosition = SavedPosition(300, 300, 320, 240);
        auto window = std::make_unique<tvk::Window>(&recorder, systemParams, params);
        const ::Window native = XWindowOf(*window);
        const auto stands = [&](const SeenPlace& at) {
            const SeenPlace seen = observer.Read(native);
            return seen.ok && seen.x == at.x && seen.y == at.y;
        };
        // What holds after each step: the content where it must stand, and
        // the record (the window's own, and the last one saved) that place.
        const auto expectStandingAndRecorded = [&](const SeenPlace& at, const char* step) {
            SCOPED_TRACE(step);
            const SeenPlace seen = observer.Read(native);
            EXPECT_EQ(seen.x, at.x) << "not where it must stand";
            EXPECT_EQ(seen.y, at.y) << "not where it must stand";
            EXPECT_FALSE(window->IsPuttingBack()) << "a put-back still under way";
            ExpectTheRecordWhereTheContentStands(*window, other, native, &recorder.lastSaved);
            EXPECT_EQ(SavedValues(recorder.lastSaved), AsRecord(seen, screenHeight));
        };
        SeenPlace before;
        ASSERT_NO_FATAL_FAILURE(WaitUntilPlacedInAFrame(*window, observer, before));
        expectStandingAndRecorded(before, "placed");
        const TestDesktop::Late held = HoldOf(row.heldAt, native, row.pause);
        std::future<bool> started = std::async(std::launch::async, [&] {
            return Desktop().ReplaceManager(row.second, row.heldAt ? &held : nullptr);
        });
        PumpUntil(*window, [&] { return started.wait_for(0ms) == std::future_status::ready; }, 40000ms);
        ASSERT_TRUE(started.get()) << Desktop().Failure();
        ASSERT_TRUE(PumpUntil(*window, [&] { return stands(before) && !window->IsPlacing(); }, 8000ms))
            << "not put back where it stood";
        ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
        PumpUntil(*window, [] { return false; }, 1000ms);
        expectStandingAndRecorded(before, "taken over");
        PumpUntil(*window, [] { return false; }, row.moveAfter);
        SeenPlace at = before;
        for (const auto& [dx, dy] : {std::pair{60, 40}, std::pair{-30, 20}}) {
            SCOPED_TRACE(testing::Message() << "moved by " << dx << "," << dy);
            ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
            PumpUntil(*window, [] { return false; }, 100ms);
            bool asked = false;
            switch (row.move) {
                case L::DragOfTheTitle:
                    asked = DragTheTitle(other, native, dx, dy, [&] { window_thread::PumpEvents(0), window->Update(); });
                    break;
                case L::AskedOfTheManager: asked = AskTheManagerToMove(other, native, dx, dy); break;
                case L::FrameMovedFromOutside: asked = MoveTheFrameUntold(other, native, dx, dy); break;
            }
            ASSERT_TRUE(asked) << "no frame to move";
            SeenPlace moved = at;
            moved.x += dx;
            moved.y += dy;
            EXPECT_TRUE(PumpUntil(*window, [&] { return stands(moved); }, 5000ms))
                << "not moved, or moved back at once";
            // The window's answer, had it one, comes within this.
            PumpUntil(*window, [] { return false; }, 1500ms);
            ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
            PumpUntil(*window, [] { return false; }, 100ms);
            expectStandingAndRecorded(moved, "moved");
            at = moved;
        }
        window.reset();
        EXPECT_EQ(SavedValues(recorder.lastSaved), AsRecord(at, screenHeight)) << "the exit's record";
        // The next start, from that record, under the manager that took over.
        SCOPED_TRACE("the next start");
        ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
        params.savedPosition = recorder.lastSaved;
        params.savedPosition.SetPos(0);
        tvk::Window next(&app, systemParams, params);
        SeenPlace opened;
        ASSERT_NO_FATAL_FAILURE(WaitUntilPlaced(next, observer, opened));
        EXPECT_EQ(opened.x, at.x) << "the next start opens elsewhere";
        EXPECT_EQ(opened.y, at.y) << "the next start opens elsewhere";
    }
    Desktop().StopManager();
}

// A manager taking the screen over from openbox, which gives the window
// back at its frame's corner (the content a title higher than it stood),
// frames it there in a frame not sized yet with its extents written, and
// makes its own first placing of that frame (sized, the content below its
// title, the frame's corner kept) only once the put-back has reached it,
// before the put-back: as mutter may once it is quick and the window
// behind, the window having read nothing meanwhile. That placing's notice
// comes after the put-back was asked and is no answer to it: taken for
// one, the put-back was asked again by what it seemed to miss by, and that
// second move, made after the first had landed, left the content off
// where it stood, saved so.
TVK_TEST_ON_DESKTOPS(WindowPlace, ANewManagersOwnPlacingOfItsFrameIsNoAnswerToThePutBack,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowPlace, ANewManagersOwnPlacingOfItsFrameIsNoAnswerToThePutBack) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    ASSERT_TRUE(Desktop().StartManager(WindowManagerKind::Openbox)) << Desktop().Failure();
    RecordingApp recorder;
    recorder.input = &input;
    WindowInitParams params = Params(320, 240);
    params.savedPosition = SavedPosition(300, 300, 320, 240);
    // Ends after the window, whose close is then no takeover's.
    std::optional<PlacingLateManager> manager;
    std::array<int32_t, 4> stood{};
    {
        tvk::Window window(&recorder, systemParams, params);
        const ::Window native = XWindowOf(window);
        SeenPlace before;
        ASSERT_NO_FATAL_FAILURE(WaitUntilPlacedInAFrame(window, observer, before));
        stood = AsRecord(before, screenHeight);
        // The start's own records (the frame's first placing, before the
        // start's move) are no takeover's.
        recorder.records.clear();
        // A title unlike openbox's: a correction by what the placing seemed
        // to miss by moves the content off by the difference.
        manager.emplace(Desktop().Name(), 40);
        ASSERT_TRUE(manager->Ok()) << "openbox did not let go of the screen";
        ASSERT_TRUE(PumpUntil(window, [&] {
            const SeenPlace seen = observer.Read(native);
            return seen.ok && seen.x == before.x && seen.y == before.y && !window.IsPlacing();
        }, 8000ms)) << "not put back where it stood";
        EXPECT_TRUE(manager->PlacedAfterARequest()) << "the manager placed its frame before the put-back: no test";
        PumpUntil(window, [] { return false; }, 1000ms);
        const SeenPlace after = observer.Read(native);
        EXPECT_EQ(after.x, before.x) << "moved after the put-back";
        EXPECT_EQ(after.y, before.y) << "moved after the put-back";
        EXPECT_FALSE(window.IsPuttingBack()) << "a put-back still under way";
        ExpectTheRecordWhereTheContentStands(window, observer.Get(), native, &recorder.lastSaved);
        for (const std::array<int32_t, 4>& record : recorder.records)
            EXPECT_EQ(record, stood) << "a record saved in the takeover is not where it stood";
    }
    EXPECT_EQ(SavedValues(recorder.lastSaved), stood) << "the exit's record";
    manager.reset();
    // openbox ended as it let go: reaped.
    Desktop().StopManager();
}

// The desktop's own manager acting late as the window is shown, as on a
// loaded machine: held stopped as the map request reaches it, or once it
// has reparented the window into its frame (before it has placed or shown
// it, or said its extents), for 1.5 s, within the show's wait, and for 3 s
// and 4.5 s, as long as the show waits and longer. Its frame's corner would
// stand where the content was asked for, the content a title lower: the
// content stands where it was asked however late the manager acts, and the
// window knows it stands there.
TVK_TEST_ON_DESKTOPS(WindowPlace, AManagerActingLateAtTheShowLeavesTheContentWhereItWasAsked,
                     Desktops::Only({WindowManagerKind::Openbox, WindowManagerKind::Xfwm4, WindowManagerKind::Kwin,
                                     WindowManagerKind::Metacity, WindowManagerKind::Mutter,
                                     WindowManagerKind::Fluxbox, WindowManagerKind::Twm}));
TEST_F(WindowPlace, AManagerActingLateAtTheShowLeavesTheContentWhereItWasAsked) {
    using namespace std::chrono_literals;
    Observer observer(Desktop().Name());
    ASSERT_TRUE(observer.Ok());
    const int screenHeight = observer.ScreenHeight();
    for (const bool reparented : {false, true}) {
        for (const std::chrono::milliseconds stop : {1500ms, 3000ms, 4500ms}) {
            SCOPED_TRACE(testing::Message() << "held " << stop.count() << " ms "
                                            << (reparented ? "once it has reparented the window" : "at the map request"));
            ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
            WindowInitParams params = Params(320, 240);
            params.savedPosition = SavedPosition(100, 100, 320, 240);
            std::promise<void> watching;
            std::future<bool> resumed;
            if (reparented) {
                resumed = std::async(std::launch::async, [&] {
                    return Desktop().HoldOnceItReparents(stop, 10000ms, [&] { watching.set_value(); });
                });
                watching.get_future().wait();
            } else {
                ASSERT_TRUE(Desktop().PauseManager());
                resumed = std::async(std::launch::async, [&] {
                    std::this_thread::sleep_for(stop);
                    return Desktop().ResumeManager();
                });
            }
            auto window = std::make_unique<tvk::Window>(&app, systemParams, params);
            const ::Window native = XWindowOf(*window);
            PumpUntil(*window, [&] { return resumed.wait_for(0ms) == std::future_status::ready; }, 15000ms);
            ASSERT_TRUE(resumed.get()) << "the manager was never held";
            const auto framed = [&] {
                const SeenPlace seen = observer.Read(native);
                return seen.ok && seen.framed;
            };
            ASSERT_TRUE(PumpUntil(*window, framed, 5000ms)) << "the manager never framed the window";
            ASSERT_TRUE(PumpUntil(*window, [&] { return !window->IsPlacing(); }, 6000ms))
                << "the placement never ended";
            ASSERT_TRUE(observer.ManagerHasCaughtUp()) << "the manager maps no window";
            PumpUntil(*window, [] { return false; }, 300ms);
            const SeenPlace seen = observer.Read(native);
            ASSERT_TRUE(seen.ok);
            EXPECT_EQ(seen.x, 100);
            EXPECT_EQ(seen.y, screenHeight - 100 - 240);
            Packet own;
            window->GetWindowSavePositionData(own);
            EXPECT_EQ(SavedValues(own), AsRecord(seen, screenHeight)) << "the window does not know where it stands";
            window.reset();
        }
    }
    EXPECT_TRUE(Desktop().ManagerRuns());
}

}  // namespace
}  // namespace tvk::test
