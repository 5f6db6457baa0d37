// The window on a desktop of the test's own, under a window manager that
// nobody here wrote (openbox sets the EWMH hints and reparents, twm
// reparents and sets none, and the others of desktop_under_test.h) or under
// none, the one CTest names (--desktop=<name>). Shown, the window is
// viewable when its constructor returns and has the keyboard focus as the
// video system alone gives it, with no refusal said; hidden, shown again
// and destroyed, nothing waits for ever; destroyed by another client of the
// display at its making, its show or its hide, it closes once and quietly.
// Maximised and restored by the manager, with its minimum size asked again
// as the client asks it at every resize, it keeps its sizes; the manager's
// own full-screen changes are followed; its start's raise carries a time.
// In full screen, however entered, the record is the content's rectangle
// before the enter, and the leave gives it back: at a start that goes full
// screen before it has been placed, and after a new manager's takeover;
// left into a new frame (metacity's), or framed anew by managers taking it
// over, a frame then moved with no notice to the window, it saves where the
// content stands. With no manager holding the screen (one ended by a
// crash), a click gives the window the keyboard focus and a raise takes it;
// while one holds the screen, a click takes none. With no manager it covers
// its screen itself, raised, and a manager starting meanwhile takes it
// over; under twm, which takes no window full screen, it stays windowed and
// says so.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <future>
#include <utility>
#include <vector>

#include "hal/input/key_codes.h"
#include "hal/input/tests/input_recorder.h"
#include "hal/window/display_connection.h"
#include "hal/window/opengl_view.h"
#include "log_capture.h"
#include "pump_until.h"
#include "saved_position.h"
#include "window_fixture.h"

// After the project's headers: the X headers define macros that would
// rename their words.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "moves_from_outside.h"
#include "native_window.h"
#include "record_invariant.h"
#include "window_manager.h"
#include "desktop_under_test.h"
#include "x_window_destroyer.h"

namespace tvk::test {
namespace {

using namespace std::chrono_literals;

TestDesktop& Desktop() { return DesktopOfTheProcess(); }


// The content as another client of the display sees it: its rectangle on
// the root window, the window holding it (a manager's frame) and the
// manager's state of it.
struct SeenState {
    int x = 0, y = 0, width = 0, height = 0;
    ::Window parent = 0;
    bool maximisedVert = false, maximisedHorz = false, fullScreen = false;
};

SeenState SeeState(Display* display, ::Window window) {
    SeenState seen;
    XWindowAttributes attributes;
    ::Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return seen;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &seen.x, &seen.y, &child);
    seen.width = attributes.width;
    seen.height = attributes.height;
    ::Window root = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(display, window, &root, &seen.parent, &children, &n) != 0 && children != nullptr) XFree(children);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_ATOM) {
        for (unsigned long i = 0; i < count; ++i) {
            const Atom atom = reinterpret_cast<const Atom*>(data)[i];
            seen.maximisedVert |= atom == XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
            seen.maximisedHorz |= atom == XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
            seen.fullScreen |= atom == XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        }
    }
    if (data != nullptr) XFree(data);
    return seen;
}

std::ostream& operator<<(std::ostream& out, const SeenState& s) {
    return out << s.width << " x " << s.height << " at " << s.x << "," << s.y << (s.maximisedVert ? " vert" : "")
               << (s.maximisedHorz ? " horz" : "") << (s.fullScreen ? " full screen" : "");
}

// The content stands at the rectangle it had `before`.
void ExpectTheRectangleOf(const SeenState& seen, const SeenState& before) {
    EXPECT_EQ(seen.x, before.x) << seen << ", before " << before;
    EXPECT_EQ(seen.y, before.y) << seen << ", before " << before;
    EXPECT_EQ(seen.width, before.width) << seen << ", before " << before;
    EXPECT_EQ(seen.height, before.height) << seen << ", before " << before;
}

// A change of the window's _NET_WM_STATE (one state or two added, or
// removed) as a pager or a task bar asks it: the manager's own change, not
// the window's.
void AskState(Display* display, ::Window window, bool add, const char* state, const char* second = nullptr) {
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = add ? 1 : 0;  // add, remove
    message.xclient.data.l[1] = long(XInternAtom(display, state, False));
    message.xclient.data.l[2] = second != nullptr ? long(XInternAtom(display, second, False)) : 0;
    message.xclient.data.l[3] = 2;  // from a pager
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &message);
    XSync(display, False);
}

// Maximised (both ways) or restored.
void AskMaximised(Display* display, ::Window window, bool maximised) {
    AskState(display, window, maximised, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Into full screen or out of it.
void AskFullScreen(Display* display, ::Window window, bool fullScreen) {
    AskState(display, window, fullScreen, "_NET_WM_STATE_FULLSCREEN");
}

// The window's _NET_WM_USER_TIME, 0 without one.
long UserTimeOf(Display* display, ::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long time = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && count == 1)
        time = reinterpret_cast<const long*>(data)[0];
    if (data != nullptr) XFree(data);
    return time;
}

// The minimum size the window's WM_NORMAL_HINTS give the manager (0, 0
// without one).
std::pair<int, int> MinimumHintOf(Display* display, ::Window window) {
    XSizeHints hints = {};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0) return {0, 0};
    return {hints.min_width, hints.min_height};
}

class WindowOnDesktop : public WindowFixture {
protected:
    void SetUp() override {
        if (!window_thread::IsInitialised()) {
            ASSERT_TRUE(Desktop().Ok()) << "no " << WindowManagerName(DesktopUnderTest()) << " desktop: " << Desktop().Failure();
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

    // Until the manager holds the window full screen over the screen's
    // width (or no longer).
    bool SeenFullScreen(const NativeWindow& native, bool on) {
        Display* other = m_other->Get();
        const int screenWidth = DisplayWidth(other, DefaultScreen(other));
        return PumpUntil([&] {
            const SeenState seen = SeeState(other, native.id);
            return seen.fullScreen == on && (!on || seen.width == screenWidth);
        });
    }

    // Full screen left by the window, or by the manager as a pager asks it
    // (once the window has read the enter: a pager's click is never within
    // the frame the enter lands in).
    void LeaveFullScreen(Window& window, const NativeWindow& native, bool byTheWindow);
    // Full screen as the window opens, as the client's start asks it when
    // its last session ended in full screen (before the placement has put
    // the content where the record asked): once the manager holds it so and
    // it stands still, and the frames that follow have run.
    void GoFullScreenAsItOpens(Window& window, const NativeWindow& native);
    // Once left, the content stands as it did before the enter, and the
    // window's last save is the record it had then.
    void ExpectTheRectangleBefore(Window& window, const NativeWindow& native, const SeenState& before,
                                  WindowTestApp& starter, const std::array<int32_t, 4>& recordBefore);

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

// The start's raise asks the manager for the window's activation with a
// time, the one the window's _NET_WM_USER_TIME holds (a manager that
// prevents focus stealing weighs it; mutter and metacity call a client that
// sends none buggy), and the window has the focus.
TEST_F(WindowOnDesktop, TheStartsRaiseCarriesATime) {
    LogCapture log;
    // The message goes to the root for its redirection holder; a client
    // that watches the root's substructure sees it too.
    OtherClient watcher(Desktop().Name());
    ASSERT_TRUE(watcher.Ok());
    XSelectInput(watcher.Get(), DefaultRootWindow(watcher.Get()), SubstructureNotifyMask);
    XSync(watcher.Get(), False);
    const std::string logBefore = Desktop().ManagerLog();
    Window window(&app, systemParams, Params(320, 240));
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    ExpectShownWithTheFocus(native, log);
    XSync(watcher.Get(), False);
    const Atom activate = XInternAtom(watcher.Get(), "_NET_ACTIVE_WINDOW", False);
    std::vector<long> times;
    while (XPending(watcher.Get()) > 0) {
        XEvent event;
        XNextEvent(watcher.Get(), &event);
        if (event.type == ClientMessage && event.xclient.message_type == activate &&
            event.xclient.window == native.id)
            times.push_back(event.xclient.data.l[1]);
    }
    ASSERT_EQ(times.size(), 1u) << "one activation asked at the start";
    EXPECT_NE(times[0], 0);
    EXPECT_EQ(times[0], UserTimeOf(watcher.Get(), native.id));
    // The manager's own word on it, as it has written it by now.
    const std::string managerLog = Desktop().ManagerLog().substr(logBefore.size());
    EXPECT_EQ(managerLog.find("Buggy client"), std::string::npos) << managerLog;
}

// Maximised by the manager (as a pager asks it), then its minimum asked
// again as the client asks it at every resize (the same, or a new one), then
// restored: maximised it keeps the manager's frame (not the full screen: GNOME's
// manager takes the size and place the video library sends again with a
// minimum as a request for it, and keeps it after the restore), and the
// restore gives back the size and place before. Twice each.
// Bare, twm and i3 do not maximise on a pager's ask.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, MaximisedAndRestoredWithItsMinimumAskedAgainItKeepsItsSizes,
                     Desktops::AllBut({WindowManagerKind::Bare, WindowManagerKind::Twm, WindowManagerKind::I3}));
TEST_F(WindowOnDesktop, MaximisedAndRestoredWithItsMinimumAskedAgainItKeepsItsSizes) {
    struct Case {
        const char* name;
        int minWidth, minHeight;
    };
    const Case kCases[] = {{"the same minimum again", 465, 303}, {"a new minimum", 420, 280}};
    for (int run = 1; run <= 2; ++run) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", run " << run);
            LogCapture log;
            WindowInitParams params = Params(500, 350);
            params.minClientWidth = 465;
            params.minClientHeight = 303;
            Window window(&app, systemParams, params);
            const NativeWindow native = NativeOf(window);
            ASSERT_NE(native.display, nullptr);
            ExpectShownWithTheFocus(native, log);
            Display* other = m_other->Get();
            // Where the manager and the window's own place have left it.
            SeenState before = SeeState(other, native.id);
            for (int still = 0, round = 0; still < 10 && round < 300; ++round) {
                Settle(1);
                const SeenState now = SeeState(other, native.id);
                still = now.x == before.x && now.y == before.y ? still + 1 : 0;
                before = now;
            }
            ASSERT_EQ(before.width, 500);
            ASSERT_EQ(before.height, 350);

            AskMaximised(other, native.id, true);
            ASSERT_TRUE(PumpUntil([&] {
                const SeenState seen = SeeState(other, native.id);
                return window.IsMaximized() && seen.maximisedVert && seen.maximisedHorz && seen.width > before.width;
            })) << SeeState(other, native.id);
            Settle(10);
            const SeenState maximised = SeeState(other, native.id);
            window.SetMinClientSize(c.minWidth, c.minHeight);
            // The manager's answer to anything the window asked.
            XSync(native.display, False);
            Settle(30);
            const SeenState held = SeeState(other, native.id);
            const int screenWidth = DisplayWidth(other, DefaultScreen(other));
            const int screenHeight = DisplayHeight(other, DefaultScreen(other));
            EXPECT_TRUE(held.maximisedVert && held.maximisedHorz && !held.fullScreen) << held;
            EXPECT_FALSE(held.x == 0 && held.y == 0 && held.width == screenWidth && held.height == screenHeight)
                << held;
            EXPECT_EQ(held.x, maximised.x);
            EXPECT_EQ(held.y, maximised.y);
            EXPECT_EQ(held.width, maximised.width);
            EXPECT_EQ(held.height, maximised.height);

            AskMaximised(other, native.id, false);
            EXPECT_TRUE(PumpUntil([&] {
                const SeenState seen = SeeState(other, native.id);
                return !window.IsMaximized() && seen.width == before.width && seen.height == before.height;
            })) << SeeState(other, native.id);
            XSync(native.display, False);
            Settle(30);
            const SeenState restored = SeeState(other, native.id);
            EXPECT_FALSE(restored.maximisedVert || restored.maximisedHorz || restored.fullScreen) << restored;
            EXPECT_EQ(restored.x, before.x);
            EXPECT_EQ(restored.y, before.y);
            EXPECT_EQ(restored.width, before.width);
            EXPECT_EQ(restored.height, before.height);
            EXPECT_EQ(window.GetClientWidth(), before.width);
            EXPECT_EQ(window.GetClientHeight(), before.height);
            // A minimum changed while maximised reaches the manager at the
            // first ask once restored, as the client asks at every resize.
            window.SetMinClientSize(c.minWidth, c.minHeight);
            XSync(native.display, False);
            Settle(30);
            const SeenState asked = SeeState(other, native.id);
            EXPECT_EQ(asked.x, before.x);
            EXPECT_EQ(asked.y, before.y);
            EXPECT_EQ(asked.width, before.width);
            EXPECT_EQ(asked.height, before.height);
            EXPECT_TRUE(PumpUntil([&] {
                return MinimumHintOf(other, native.id) == std::make_pair(c.minWidth, c.minHeight);
            })) << MinimumHintOf(other, native.id).first << " x " << MinimumHintOf(other, native.id).second;
            EXPECT_EQ(log.Count("The display refused a request"), 0u);
        }
    }
}

// The frame's extents the manager publishes (left, right, top, bottom), all
// 0 without them.
std::vector<long> FrameExtentsOf(Display* display, ::Window window) {
    std::vector<long> extents(4, 0);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && count == 4)
        extents.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + 4);
    if (data != nullptr) XFree(data);
    return extents;
}

// Pumps until the window has stood still (place, size and the frame that
// holds it: metacity frames it anew after a full screen) for ten rounds.
SeenState StillState(Display* other, ::Window window) {
    SeenState last = SeeState(other, window);
    for (int still = 0, round = 0; still < 10 && round < 300; ++round) {
        window_thread::PumpEvents(10);
        const SeenState now = SeeState(other, window);
        still = now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height &&
                        now.parent == last.parent
                    ? still + 1
                    : 0;
        last = now;
    }
    return last;
}

// Full screen and back, twice: each return gives the content its size and
// place before (not the frame's size as the content's, one frame larger at
// each return), and in full screen the saved record stays the content it
// will be given back. A window made as large as the screen (a record
// saved in full screen) comes back inside the screen, its frame too. With
// no manager the window covers its screen itself; twm takes no window full
// screen.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, FullScreenAndBackGivesTheSizeAndPlaceBefore,
                     Desktops::AllBut({WindowManagerKind::Twm}));
TEST_F(WindowOnDesktop, FullScreenAndBackGivesTheSizeAndPlaceBefore) {
    Display* other = m_other->Get();
    const int screenWidth = DisplayWidth(other, DefaultScreen(other));
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    struct Case {
        const char* name;
        bool screenSized;
    };
    const Case kCases[] = {{"a window of 500 x 350", false}, {"a window made at the screen's size", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        WindowInitParams params = Params(500, 350);
        params.minClientWidth = 465;
        params.minClientHeight = 303;
        if (c.screenSized) params.savedPosition = SavedPosition(0, 0, screenWidth, screenHeight);
        Window window(&app, systemParams, params);
        const NativeWindow native = NativeOf(window);
        ASSERT_NE(native.display, nullptr);
        ExpectShownWithTheFocus(native, log);
        const SeenState before = StillState(other, native.id);
        Packet savedBefore;
        window.GetWindowSavePositionData(savedBefore);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run);
            ASSERT_TRUE(window.SetFullScreen(true));
            ASSERT_TRUE(PumpUntil([&] {
                const SeenState seen = SeeState(other, native.id);
                return seen.fullScreen && seen.width == screenWidth && seen.height == screenHeight;
            })) << SeeState(other, native.id);
            StillState(other, native.id);
            if (!c.screenSized) {
                Packet saved;
                window.GetWindowSavePositionData(saved);
                EXPECT_EQ(SavedValues(saved), SavedValues(savedBefore)) << "the full screen saved";
            }
            ASSERT_TRUE(window.SetFullScreen(false));
            EXPECT_TRUE(PumpUntil([&] { return !SeeState(other, native.id).fullScreen; }));
            XSync(native.display, False);
            const SeenState restored = StillState(other, native.id);
            EXPECT_FALSE(restored.fullScreen) << restored;
            if (c.screenSized) {
                // The content and its frame on the screen.
                const std::vector<long> extents = FrameExtentsOf(other, native.id);
                EXPECT_GE(restored.x - extents[0], 0) << restored;
                EXPECT_GE(restored.y - extents[2], 0) << restored;
                EXPECT_LE(restored.x + restored.width + extents[1], screenWidth) << restored;
                EXPECT_LE(restored.y + restored.height + extents[3], screenHeight) << restored;
                EXPECT_GE(restored.width, params.minClientWidth);
                EXPECT_GE(restored.height, params.minClientHeight);
            } else {
                EXPECT_EQ(restored.x, before.x);
                EXPECT_EQ(restored.y, before.y);
                EXPECT_EQ(restored.width, before.width);
                EXPECT_EQ(restored.height, before.height);
            }
            EXPECT_EQ(window.GetClientWidth(), restored.width);
            EXPECT_EQ(window.GetClientHeight(), restored.height);
            PumpUntil([&] { return !window.IsPlacing(); });
            ExpectTheRecordWhereTheContentStands(window, other, native.id);
        }
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
        EXPECT_EQ(log.Count("[WARN]"), 0u);
    }
}

// The manager's own change of full screen (a pager's or a task bar's ask,
// the manager's key) is followed: the window's state is the manager's,
// and the window's own change after it is carried out (asked of the
// manager where the video system, which believes its last request, would
// ask nothing).
// Left by the manager, the window has its size and place before; entered by
// the manager, the manager gives back the place it keeps.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, TheManagersOwnFullScreenChangesAreFollowed,
                     Desktops::AllBut({WindowManagerKind::Bare, WindowManagerKind::Twm}));
TEST_F(WindowOnDesktop, TheManagersOwnFullScreenChangesAreFollowed) {
    Display* other = m_other->Get();
    LogCapture log;
    Window window(&app, systemParams, Params(500, 350));
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    ExpectShownWithTheFocus(native, log);
    StillState(other, native.id);
    const auto askTheManager = [&](bool fullScreen) { AskFullScreen(other, native.id, fullScreen); };
    const auto seenFull = [&](bool on) { return SeenFullScreen(native, on); };
    // Entered by the manager, left by the window.
    askTheManager(true);
    ASSERT_TRUE(PumpUntil([&] { return window.IsFullScreen(); })) << "the manager's enter not followed";
    ASSERT_TRUE(seenFull(true));
    StillState(other, native.id);
    window.SetFullScreen(false);
    EXPECT_TRUE(seenFull(false)) << "the window's leave after the manager's enter asked nothing";
    // Where the manager gave it back (metacity puts it elsewhere than it stood).
    const SeenState before = StillState(other, native.id);
    // Entered by the window, left by the manager, entered again by the window.
    window.SetFullScreen(true);
    ASSERT_TRUE(seenFull(true));
    StillState(other, native.id);
    // The window has read its own enter before the manager's leave comes (a
    // pager's click is never within the frame the enter lands in): met
    // first, the leave would read as the enter not carried out yet.
    XSync(native.display, False);
    window_thread::PumpEvents(10);
    askTheManager(false);
    ASSERT_TRUE(PumpUntil([&] { return !window.IsFullScreen(); })) << "the manager's leave not followed";
    const SeenState restored = StillState(other, native.id);
    EXPECT_FALSE(restored.fullScreen);
    EXPECT_EQ(restored.x, before.x);
    EXPECT_EQ(restored.y, before.y);
    EXPECT_EQ(restored.width, before.width);
    EXPECT_EQ(restored.height, before.height);
    window.SetFullScreen(true);
    EXPECT_TRUE(seenFull(true)) << "the window's enter after the manager's leave asked nothing";
    StillState(other, native.id);
    window.SetFullScreen(false);
    EXPECT_TRUE(seenFull(false));
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[WARN]"), 0u);
}

// The manager's own enter and leave (a pager's, `wmctrl -b
// toggle,fullscreen`), twice, each leave giving the window its size and
// place before: under metacity too, which unparents the window as it
// enters full screen and frames it anew as it leaves (no other manager
// taking it over), and kwin.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, TheManagersOwnEnterAndLeaveGiveThePlaceBefore,
                     Desktops::AllBut({WindowManagerKind::Bare, WindowManagerKind::Twm}).Also({WindowManagerKind::Kwin}));
TEST_F(WindowOnDesktop, TheManagersOwnEnterAndLeaveGiveThePlaceBefore) {
    Display* other = m_other->Get();
    LogCapture log;
    WindowInitParams params = Params(500, 350);
    params.savedPosition = SavedPosition(100, 150, 500, 350);
    Window window(&app, systemParams, params);
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    ExpectShownWithTheFocus(native, log);
    // Placed where it asked (kwin frames it late, once its frame is sized).
    ASSERT_TRUE(PumpUntil([&] { return !window.IsPlacing(); }));
    const SeenState before = StillState(other, native.id);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        AskFullScreen(other, native.id, true);
        ASSERT_TRUE(PumpUntil([&] { return window.IsFullScreen(); })) << "the manager's enter not followed";
        ASSERT_TRUE(SeenFullScreen(native, true));
        StillState(other, native.id);
        AskFullScreen(other, native.id, false);
        ASSERT_TRUE(PumpUntil([&] { return !window.IsFullScreen(); })) << "the manager's leave not followed";
        ASSERT_TRUE(SeenFullScreen(native, false));
        const SeenState restored = StillState(other, native.id);
        EXPECT_EQ(restored.x, before.x) << restored << ", before " << before;
        EXPECT_EQ(restored.y, before.y) << restored << ", before " << before;
        EXPECT_EQ(restored.width, before.width);
        EXPECT_EQ(restored.height, before.height);
    }
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
}

// The content's rectangle in the record's terms: bottom-left origin, y upwards.
std::array<int32_t, 4> AsRecord(const SeenState& seen, int screenHeight) {
    return {seen.x, screenHeight - (seen.y + seen.height), seen.width, seen.height};
}

// Pumps the window's events and frames, as a running program does (each
// frame saves the position when it changed), for `rounds` rounds.
void RunFrames(Window& window, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        window_thread::PumpEvents(10);
        window.Update();
    }
}

void WindowOnDesktop::LeaveFullScreen(Window& window, const NativeWindow& native, bool byTheWindow) {
    if (byTheWindow) {
        ASSERT_TRUE(window.SetFullScreen(false));
        return;
    }
    XSync(native.display, False);
    window_thread::PumpEvents(10);
    AskFullScreen(m_other->Get(), native.id, false);
}

void WindowOnDesktop::GoFullScreenAsItOpens(Window& window, const NativeWindow& native) {
    window_thread::PumpEvents(10);
    ASSERT_TRUE(window.SetFullScreen(true));
    ASSERT_TRUE(SeenFullScreen(native, true));
    StillState(m_other->Get(), native.id);
    RunFrames(window, 20);
}

void WindowOnDesktop::ExpectTheRectangleBefore(Window& window, const NativeWindow& native, const SeenState& before,
                                               WindowTestApp& starter,
                                               const std::array<int32_t, 4>& recordBefore) {
    ASSERT_TRUE(PumpUntil([&] { return !window.IsFullScreen() && SeenFullScreen(native, false); }));
    PumpUntil([&] { return !window.IsPlacing(); });
    const SeenState restored = StillState(m_other->Get(), native.id);
    ExpectTheRectangleOf(restored, before);
    RunFrames(window, 10);
    EXPECT_EQ(SavedValues(starter.lastSaved), recordBefore) << "after the leave";
    ExpectTheRecordWhereTheContentStands(window, m_other->Get(), native.id, &starter.lastSaved);
}

// However full screen is entered (the window's own ask, as the key and the
// box ask it; the manager's own, as a pager or the manager's key asks it),
// the record saved while full screen is the content's rectangle before the
// enter, kept to the leave, and the leave gives that rectangle back: a
// close in full screen saves the windowed place and size. Also when the
// window reads its events only once the manager has made the whole change
// (its full screen's size and its state both told before the window reads
// either, as on a busy machine): what it read then is the full screen's.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, TheRecordInFullScreenIsTheWindowedRectangleWhoeverEnteredIt,
                     Desktops::AllBut({WindowManagerKind::Bare, WindowManagerKind::Twm}).Also({WindowManagerKind::Kwin}));
TEST_F(WindowOnDesktop, TheRecordInFullScreenIsTheWindowedRectangleWhoeverEnteredIt) {
    Display* other = m_other->Get();
    const int screenWidth = DisplayWidth(other, DefaultScreen(other));
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    enum class By { Window, Manager, ManagerReadOnceMade };
    struct Case {
        const char* name;
        By enter;
        By leave;
    };
    const Case kCases[] = {
        {"entered and left by the window", By::Window, By::Window},
        {"entered by the manager, left by the window", By::Manager, By::Window},
        {"entered and left by the manager", By::Manager, By::Manager},
        {"entered by the manager, read once made, left by the manager", By::ManagerReadOnceMade, By::Manager},
        {"entered by the manager, read once made, left by the window", By::ManagerReadOnceMade, By::Window},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        WindowTestApp starter;
        starter.input = &input;
        WindowInitParams params = Params(500, 350);
        params.savedPosition = SavedPosition(100, 150, 500, 350);
        Window window(&starter, systemParams, params);
        const NativeWindow native = NativeOf(window);
        ASSERT_NE(native.display, nullptr);
        ExpectShownWithTheFocus(native, log);
        ASSERT_TRUE(PumpUntil([&] { return !window.IsPlacing(); }));
        const SeenState before = StillState(other, native.id);
        RunFrames(window, 10);
        Packet recordBefore;
        window.GetWindowSavePositionData(recordBefore);
        ASSERT_EQ(SavedValues(recordBefore), AsRecord(before, screenHeight));
        const auto fullScreenSeen = [&] {
            const SeenState seen = SeeState(other, native.id);
            return seen.fullScreen && seen.width == screenWidth && seen.height == screenHeight;
        };
        if (c.enter == By::Window) {
            ASSERT_TRUE(window.SetFullScreen(true));
        } else {
            AskFullScreen(other, native.id, true);
        }
        if (c.enter == By::ManagerReadOnceMade) {
            // The window reads nothing until the server holds it full
            // screen over the whole screen, its state said.
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (!fullScreenSeen() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
            ASSERT_TRUE(fullScreenSeen()) << SeeState(other, native.id);
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_TRUE(PumpUntil([&] { return window.IsFullScreen() && fullScreenSeen(); })) << SeeState(other, native.id);
        StillState(other, native.id);
        RunFrames(window, 20);
        Packet record;
        window.GetWindowSavePositionData(record);
        EXPECT_EQ(SavedValues(record), SavedValues(recordBefore)) << "the full screen's record";
        EXPECT_EQ(SavedValues(starter.lastSaved), SavedValues(recordBefore)) << "the full screen saved";
        LeaveFullScreen(window, native, c.leave == By::Window);
        ExpectTheRectangleBefore(window, native, before, starter, SavedValues(recordBefore));
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
        EXPECT_EQ(log.Count("[WARN]"), 0u);
    }
}

// Three starts in a row from one record, each going full screen as it
// opens (the client's start when its last session ended in full screen:
// the title screen's first frames ask it), before the placement has put the
// content where the record asked (kwin shows its frame before it has sized
// it, the content a title lower than asked until then), each closed after
// its leave: every leave gives the content the place and size the record
// asked, and the record stays it, in full screen and after. i3 gives a
// window its tile wherever it asked to stand; with no manager the window
// covers its screen itself.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, StartsInFullScreenGiveBackThePlaceTheRecordAsked,
                     Desktops::AllBut({WindowManagerKind::Twm, WindowManagerKind::I3}).Also({WindowManagerKind::Kwin}));
TEST_F(WindowOnDesktop, StartsInFullScreenGiveBackThePlaceTheRecordAsked) {
    Display* other = m_other->Get();
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    LogCapture log;
    const Packet first = SavedPosition(100, 150, 500, 350);
    Packet record = first;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        WindowTestApp starter;
        starter.input = &input;
        WindowInitParams params = Params(500, 350);
        record.SetPos(0);
        params.savedPosition = record;
        {
            Window window(&starter, systemParams, params);
            const NativeWindow native = NativeOf(window);
            ASSERT_NE(native.display, nullptr);
            ASSERT_NO_FATAL_FAILURE(GoFullScreenAsItOpens(window, native));
            Packet held;
            window.GetWindowSavePositionData(held);
            EXPECT_EQ(SavedValues(held), SavedValues(record)) << "the record moved in full screen";
            ASSERT_TRUE(window.SetFullScreen(false));
            ASSERT_TRUE(SeenFullScreen(native, false));
            PumpUntil([&] { return !window.IsPlacing(); });
            const SeenState restored = StillState(other, native.id);
            EXPECT_EQ(AsRecord(restored, screenHeight), SavedValues(record))
                << restored << ": not where the record asked";
            RunFrames(window, 10);
        }
        ASSERT_GT(starter.saves, 0);
        EXPECT_EQ(SavedValues(starter.lastSaved), SavedValues(record)) << "the start moved the record";
        record = starter.lastSaved;
    }
    Packet asked = first;
    EXPECT_EQ(SavedValues(record), SavedValues(asked));
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
}

// The window framed anew by the frame its manager gives it at a leave of
// full screen, or by another manager's: a frame moved after that with no
// notice to the window (the synthetic ConfigureNotify a manager owes it)
// still leaves the place the window keeps and saves where the content
// stands as the server has it. Under metacity, which frames the window
// anew as it leaves a full screen (here a start's, left by the manager as
// `wmctrl -b remove,fullscreen` asks it): held stopped right after that
// reparent (once it has let go of the server, which it holds for it), the
// new frame moved before the window has read its events, or once it has
// read all that came (metacity still held), the manager then let go on;
// or moved once the leave has settled. And a window taken over by openbox
// and then by xfwm4, moved once the last takeover has settled. Whatever
// the manager then does to the frame, the place kept and saved at the end
// is where the content stands.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, AFrameMovedUntoldAfterALeaveSavesThePlaceTheContentStandsAt,
                     Desktops::Only({WindowManagerKind::Metacity}));
TEST_F(WindowOnDesktop, AFrameMovedUntoldAfterALeaveSavesThePlaceTheContentStandsAt) {
    Display* other = m_other->Get();
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    enum class Framed { AtTheLeaveHeld, AtTheLeaveHeldAndRead, AtTheLeaveSettled, ByTakeovers };
    struct Case {
        const char* name;
        Framed framed;
    };
    const Case kCases[] = {
        {"at the leave, moved with the manager held before the window reads", Framed::AtTheLeaveHeld},
        {"at the leave, moved with the manager held once the window has read all", Framed::AtTheLeaveHeldAndRead},
        {"at the leave, moved once the leave has settled", Framed::AtTheLeaveSettled},
        {"by openbox and then xfwm4, moved once the takeover has settled", Framed::ByTakeovers},
    };
    // The window's events pumped, as a running program pumps them, while
    // the managers come.
    const auto pumpedWhile = [](auto&& start) {
        std::future<bool> started = std::async(std::launch::async, start);
        while (started.wait_for(0ms) != std::future_status::ready) window_thread::PumpEvents(10);
        return started.get();
    };
    // Moved by another client with the manager going on: it stands moved
    // (the manager leaves a frame moved so where it is), or there is no
    // test.
    const auto moveStanding = [&](Window& shown, ::Window window) {
        const SeenState before = StillState(other, window);
        EXPECT_TRUE(MoveTheFrameUntold(other, window, 40, 30)) << "no new frame to move";
        const SeenState after = StillState(other, window);
        EXPECT_EQ(after.x, before.x + 40) << after << ", before " << before << ": the frame was put back";
        EXPECT_EQ(after.y, before.y + 30) << after << ", before " << before << ": the frame was put back";
        RunFrames(shown, 10);
        ExpectTheRecordWhereTheContentStands(shown, other, window);
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        WindowTestApp starter;
        starter.input = &input;
        WindowInitParams params = Params(500, 350);
        params.savedPosition = SavedPosition(100, 150, 500, 350);
        Window window(&starter, systemParams, params);
        const NativeWindow native = NativeOf(window);
        ASSERT_NE(native.display, nullptr);
        if (c.framed == Framed::ByTakeovers) {
            ExpectShownWithTheFocus(native, log);
            ASSERT_TRUE(PumpUntil([&] { return !window.IsPlacing(); }));
            StillState(other, native.id);
            for (const WindowManagerKind next : {WindowManagerKind::Openbox, WindowManagerKind::Xfwm4}) {
                SCOPED_TRACE(WindowManagerName(next));
                const ::Window frameBefore = OutermostFrameOf(other, native.id);
                ASSERT_TRUE(pumpedWhile([next] { return Desktop().StartManager(next); })) << Desktop().Failure();
                ASSERT_TRUE(PumpUntil([&] {
                    const ::Window frame = OutermostFrameOf(other, native.id);
                    return frame != 0 && frame != native.id && frame != frameBefore && !window.IsPlacing();
                })) << "not framed again";
                const ::Window probe = MapAProbe(other, 0, 0, 1, 1);
                ASSERT_NE(probe, None);
                XDestroyWindow(other, probe);
                XSync(other, False);
                PumpUntil([&] { return !window.IsPlacing(); });
                StillState(other, native.id);
            }
            RunFrames(window, 10);
            moveStanding(window, native.id);
        } else {
            ASSERT_NO_FATAL_FAILURE(GoFullScreenAsItOpens(window, native));
        }
        if (c.framed == Framed::AtTheLeaveSettled) {
            const ::Window fullScreenFrame = OutermostFrameOf(other, native.id);
            LeaveFullScreen(window, native, false);
            ASSERT_TRUE(PumpUntil([&] { return !window.IsFullScreen() && SeenFullScreen(native, false); }));
            PumpUntil([&] { return !window.IsPlacing(); });
            StillState(other, native.id);
            RunFrames(window, 10);
            const ::Window frame = OutermostFrameOf(other, native.id);
            EXPECT_NE(frame, fullScreenFrame) << "not framed anew at the leave: no test";
            moveStanding(window, native.id);
        }
        std::future<bool> resumed;
        if (c.framed == Framed::AtTheLeaveHeld || c.framed == Framed::AtTheLeaveHeldAndRead) {
            std::promise<void> watching, held, moved;
            std::shared_future<void> goOn = moved.get_future().share();
            resumed = std::async(std::launch::async, [&] {
                return Desktop().HoldOnceItReparents(
                    100ms, 10000ms, [&] { watching.set_value(); },
                    [&] {
                        held.set_value();
                        goOn.wait();
                    });
            });
            watching.get_future().wait();
            LeaveFullScreen(window, native, false);
            std::future<void> isHeld = held.get_future();
            while (isHeld.wait_for(1ms) != std::future_status::ready) {
                if (resumed.wait_for(0ms) == std::future_status::ready) break;
            }
            if (isHeld.wait_for(0ms) == std::future_status::ready) {
                // Read: all the manager said up to its reparent, as 150 ms
                // of a running program's frames read it.
                if (c.framed == Framed::AtTheLeaveHeldAndRead) {
                    for (int i = 0; i < 30; ++i) RunFrames(window, 1), std::this_thread::sleep_for(5ms);
                }
                const bool framed = MoveTheFrameUntold(other, native.id, 40, 30);
                for (int i = 0; i < 30; ++i) RunFrames(window, 1), std::this_thread::sleep_for(5ms);
                Packet own;
                window.GetWindowSavePositionData(own);
                const SeenState seen = SeeState(other, native.id);
                moved.set_value();
                EXPECT_TRUE(framed) << "no new frame to move";
                EXPECT_EQ(SavedValues(own), AsRecord(seen, screenHeight))
                    << "kept, with the manager held, a place the content does not stand at: standing " << seen;
            }
            ASSERT_TRUE(resumed.get()) << "the manager was never held after a reparent";
        }
        ASSERT_TRUE(PumpUntil([&] { return !window.IsFullScreen() && SeenFullScreen(native, false); }));
        PumpUntil([&] { return !window.IsPlacing(); });
        const SeenState restored = StillState(other, native.id);
        RunFrames(window, 10);
        EXPECT_EQ(SavedValues(starter.lastSaved), AsRecord(restored, screenHeight)) << "saved, standing " << restored;
        Packet own;
        window.GetWindowSavePositionData(own);
        EXPECT_EQ(SavedValues(own), AsRecord(restored, screenHeight)) << "the window does not know where it stands";
        ExpectTheRecordWhereTheContentStands(window, other, native.id, &starter.lastSaved);
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
    }
    // The desktop's own manager again, for what follows in this process.
    EXPECT_TRUE(pumpedWhile([] { return Desktop().StartManager(DesktopUnderTest()); })) << Desktop().Failure();
}

// The desktop's manager restarted while the window is full screen (a new
// one taking it over, as at a desktop's restart or `metacity --replace`):
// the new manager frames it full screen from its state, never having seen
// it windowed, so its leave has no place before to give back. The record
// stays the content's rectangle before the enter, and the leave, the
// manager's or the window's, gives it back, whoever entered; also when the
// manager is stopped as the window leaves, as on a loaded machine, and
// makes its own restore (fluxbox's: to the screen's size it took the
// window over at) only once it goes on. (openbox gives the window back
// windowed as it ends, at the place before.) kwin
// is left out: taking a window over in full screen, it maximises it as it
// leaves, whatever the window then asks; and i3, which gives a window its
// tile.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, AManagerTakingOverInFullScreenLeavesItToTheRectangleBefore,
                     Desktops::AllBut({WindowManagerKind::Bare, WindowManagerKind::Twm, WindowManagerKind::I3}));
TEST_F(WindowOnDesktop, AManagerTakingOverInFullScreenLeavesItToTheRectangleBefore) {
    Display* other = m_other->Get();
    const int screenWidth = DisplayWidth(other, DefaultScreen(other));
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    struct Case {
        const char* name;
        bool enteredByTheWindow;
        bool leftByTheWindow;
        bool managerStoppedAtTheLeave;
    };
    const Case kCases[] = {
        {"entered by the window, left by the manager", true, false, false},
        {"entered and left by the manager", false, false, false},
        {"entered by the manager, left by the window", false, true, false},
        {"entered by the manager, left by the window while the manager is stopped", false, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        WindowTestApp starter;
        starter.input = &input;
        WindowInitParams params = Params(500, 350);
        params.savedPosition = SavedPosition(100, 150, 500, 350);
        Window window(&starter, systemParams, params);
        const NativeWindow native = NativeOf(window);
        ASSERT_NE(native.display, nullptr);
        ExpectShownWithTheFocus(native, log);
        ASSERT_TRUE(PumpUntil([&] { return !window.IsPlacing(); }));
        const SeenState before = StillState(other, native.id);
        RunFrames(window, 10);
        const std::array<int32_t, 4> recordBefore = AsRecord(before, screenHeight);
        if (c.enteredByTheWindow) {
            ASSERT_TRUE(window.SetFullScreen(true));
        } else {
            AskFullScreen(other, native.id, true);
        }
        ASSERT_TRUE(PumpUntil([&] { return window.IsFullScreen(); }));
        ASSERT_TRUE(SeenFullScreen(native, true));
        StillState(other, native.id);
        // The window's events pumped meanwhile, as a running program pumps
        // them, for as long as the start takes: it has bounds of its own
        // (the manager coming to manage the display), which a loaded
        // machine may draw out past a thousand pumps.
        std::future<bool> started =
            std::async(std::launch::async, [] { return Desktop().StartManager(DesktopUnderTest()); });
        while (started.wait_for(0ms) != std::future_status::ready) window_thread::PumpEvents(10);
        ASSERT_TRUE(started.get()) << Desktop().Failure();
        // Once the new manager has read all that came before (its map of a
        // probe says so), the window is its own: full screen or (openbox) not.
        const ::Window probe = MapAProbe(other, 0, 0, 1, 1);
        ASSERT_NE(probe, None);
        XDestroyWindow(other, probe);
        XSync(other, False);
        ASSERT_TRUE(PumpUntil([&] {
            const SeenState seen = SeeState(other, native.id);
            return !window.IsPlacing() && seen.fullScreen == window.IsFullScreen() &&
                   (!seen.fullScreen || (seen.width == screenWidth && seen.height == screenHeight));
        })) << SeeState(other, native.id);
        const SeenState taken = StillState(other, native.id);
        RunFrames(window, 20);
        if (taken.fullScreen) {
            Packet record;
            window.GetWindowSavePositionData(record);
            EXPECT_EQ(SavedValues(record), recordBefore) << "the full screen's record under the new manager";
            EXPECT_EQ(SavedValues(starter.lastSaved), recordBefore) << "the full screen saved";
            if (c.managerStoppedAtTheLeave) {
                ASSERT_TRUE(Desktop().PauseManager());
            }
            LeaveFullScreen(window, native, c.leftByTheWindow);
            if (c.managerStoppedAtTheLeave) {
                // The window's events pumped meanwhile, as a running
                // program pumps them.
                const auto until = std::chrono::steady_clock::now() + 1500ms;
                while (std::chrono::steady_clock::now() < until) RunFrames(window, 1);
                ASSERT_TRUE(Desktop().ResumeManager());
            }
        }
        ExpectTheRectangleBefore(window, native, before, starter, recordBefore);
    }
}

// The window's place in the root's stacking order, bottom first (-1:
// not a child of the root).
int StackingPlaceOf(Display* display, ::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int place = -1;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == window) place = int(i);
    }
    if (children != nullptr) XFree(children);
    return place;
}

// With no manager holding the screen the window takes it itself, by the
// window's own ask as the key and the box make it, twice: on the root, at
// the screen's corner and its size, raised over another client's window
// that stood over it, its state saying full screen; the record saved
// meanwhile is the rectangle before, and the leave gives that back, with
// the other window over it again as before.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, WithNoManagerItCoversItsScreenItselfRaisedAndGivesItBack,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowOnDesktop, WithNoManagerItCoversItsScreenItselfRaisedAndGivesItBack) {
    Display* other = m_other->Get();
    const int screenWidth = DisplayWidth(other, DefaultScreen(other));
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    LogCapture log;
    WindowTestApp starter;
    starter.input = &input;
    WindowInitParams params = Params(500, 350);
    params.savedPosition = SavedPosition(100, 150, 500, 350);
    Window window(&starter, systemParams, params);
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    ExpectShownWithTheFocus(native, log);
    const SeenState before = StillState(other, native.id);
    RunFrames(window, 10);
    const std::array<int32_t, 4> recordBefore = AsRecord(before, screenHeight);
    ASSERT_EQ(SavedValues(starter.lastSaved), recordBefore);
    // Another client's window over part of it.
    const ::Window over = MapAProbe(other, before.x + 50, before.y + 50, 200, 100);
    ASSERT_NE(over, None);
    ASSERT_GT(StackingPlaceOf(other, over), StackingPlaceOf(other, native.id));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        ASSERT_TRUE(window.SetFullScreen(true));
        ASSERT_TRUE(PumpUntil([&] {
            const SeenState seen = SeeState(other, native.id);
            return seen.x == 0 && seen.y == 0 && seen.width == screenWidth && seen.height == screenHeight;
        })) << SeeState(other, native.id);
        const SeenState covering = StillState(other, native.id);
        EXPECT_EQ(covering.parent, DefaultRootWindow(other)) << "not on the root";
        EXPECT_TRUE(covering.fullScreen) << "its state does not say full screen";
        EXPECT_GT(StackingPlaceOf(other, native.id), StackingPlaceOf(other, over)) << "not raised";
        RunFrames(window, 20);
        EXPECT_TRUE(window.IsFullScreen());
        EXPECT_EQ(window.GetClientWidth(), screenWidth);
        EXPECT_EQ(window.GetClientHeight(), screenHeight);
        EXPECT_EQ(SavedValues(starter.lastSaved), recordBefore) << "the full screen saved";
        ASSERT_TRUE(window.SetFullScreen(false));
        EXPECT_FALSE(window.IsFullScreen());
        ASSERT_TRUE(PumpUntil([&] {
            const SeenState seen = SeeState(other, native.id);
            return seen.x == before.x && seen.y == before.y && seen.width == before.width &&
                   seen.height == before.height;
        })) << SeeState(other, native.id) << ", before " << before;
        const SeenState back = StillState(other, native.id);
        EXPECT_FALSE(back.fullScreen) << "its state still says full screen";
        RunFrames(window, 10);
        EXPECT_EQ(window.GetClientWidth(), before.width);
        EXPECT_EQ(SavedValues(starter.lastSaved), recordBefore) << "after the leave";
        // Raised as a full screen, not for good: the other client's window
        // is raised over it again as it asks.
        XRaiseWindow(other, over);
        XSync(other, False);
        EXPECT_GT(StackingPlaceOf(other, over), StackingPlaceOf(other, native.id));
    }
    XDestroyWindow(other, over);
    XSync(other, False);
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[WARN]"), 0u);
}

// A manager starting while the window covers its screen itself (a user
// starting one in a bare session) takes the window over: one that takes
// windows full screen manages it full screen from its state, and the leave
// then gives back the rectangle before, in its frame, whether the window
// leaves (the key, the box) or the manager does (a pager's ask), and
// whatever the manager added to the state on the way: kwin takes the
// window over maximised as well, and gave it back maximised, as large as
// its work area (1024 x 731 at 0,37 for 500 x 350 at 100,268), which was
// saved; and its restore from that maximise, at its work area's corner, is
// no edge it keeps the window from, at the screen's bottom-left corner
// too. twm, which takes none, frames it, and the window gives back its
// rectangle there and says it is windowed. The record stays the rectangle
// before throughout. The bare desktop again after each.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, AManagerStartingWhileItCoversItsScreenTakesItOver,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowOnDesktop, AManagerStartingWhileItCoversItsScreenTakesItOver) {
    Display* other = m_other->Get();
    const int screenWidth = DisplayWidth(other, DefaultScreen(other));
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    struct Case {
        WindowManagerKind manager;
        bool holdsItFullScreen;
        bool leftByTheWindow;  // else by the manager, as a pager asks it
        // Its record at the screen's bottom-left corner, as a first start
        // opens it, else inside the screen.
        bool atTheCorner;
    };
    const Case kCases[] = {
        {WindowManagerKind::Openbox, true, true, false}, {WindowManagerKind::Openbox, true, false, false},
        {WindowManagerKind::Mutter, true, true, false},  {WindowManagerKind::Xfwm4, true, true, false},
        {WindowManagerKind::Kwin, true, true, false},    {WindowManagerKind::Kwin, true, false, false},
        {WindowManagerKind::Kwin, true, true, true},     {WindowManagerKind::Kwin, true, false, true},
        {WindowManagerKind::Twm, false, true, false},
    };
    const auto pumpedWhile = [](auto&& start) {
        std::future<bool> started = std::async(std::launch::async, start);
        while (started.wait_for(0ms) != std::future_status::ready) window_thread::PumpEvents(10);
        return started.get();
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << WindowManagerName(c.manager)
                                        << (c.leftByTheWindow ? ", left by the window" : ", left by the manager")
                                        << (c.atTheCorner ? ", at the corner" : ""));
        LogCapture log;
        WindowTestApp starter;
        starter.input = &input;
        WindowInitParams params = Params(500, 350);
        params.savedPosition = c.atTheCorner ? SavedPosition(0, 0, 500, 350) : SavedPosition(100, 150, 500, 350);
        {
            Window window(&starter, systemParams, params);
            const NativeWindow native = NativeOf(window);
            ASSERT_NE(native.display, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return !window.IsPlacing(); }));
            const SeenState before = StillState(other, native.id);
            RunFrames(window, 10);
            const std::array<int32_t, 4> recordBefore = AsRecord(before, screenHeight);
            ASSERT_TRUE(window.SetFullScreen(true));
            ASSERT_TRUE(PumpUntil([&] { return SeeState(other, native.id).width == screenWidth; }));
            StillState(other, native.id);
            ASSERT_TRUE(pumpedWhile([&] { return Desktop().StartManager(c.manager); })) << Desktop().Failure();
            // Once the manager has read all that came before (its map of a
            // probe says so).
            const ::Window probe = MapAProbe(other, 0, 0, 1, 1);
            ASSERT_NE(probe, None);
            XDestroyWindow(other, probe);
            XSync(other, False);
            ASSERT_TRUE(PumpUntil([&] {
                const SeenState seen = SeeState(other, native.id);
                return seen.parent != DefaultRootWindow(other) && !window.IsPlacing() &&
                       window.IsFullScreen() == c.holdsItFullScreen;
            })) << "not taken over so: " << SeeState(other, native.id) << (window.IsPlacing() ? ", placing" : "")
                 << (window.IsFullScreen() ? ", said full screen" : ", said windowed");
            const SeenState taken = StillState(other, native.id);
            RunFrames(window, 10);
            EXPECT_EQ(SavedValues(starter.lastSaved), recordBefore) << "saved under the new manager";
            if (c.holdsItFullScreen) {
                EXPECT_TRUE(taken.fullScreen && taken.width == screenWidth && taken.height == screenHeight) << taken;
                ASSERT_NO_FATAL_FAILURE(LeaveFullScreen(window, native, c.leftByTheWindow));
                ExpectTheRectangleBefore(window, native, before, starter, recordBefore);
                const SeenState back = SeeState(other, native.id);
                EXPECT_FALSE(back.maximisedVert || back.maximisedHorz) << back;
            } else {
                const SeenState back = StillState(other, native.id);
                EXPECT_FALSE(back.fullScreen) << back;
                ExpectTheRectangleOf(back, before);
                EXPECT_FALSE(window.IsFullScreen());
                RunFrames(window, 10);
                EXPECT_EQ(SavedValues(starter.lastSaved), recordBefore) << "after the leave";
                ExpectTheRecordWhereTheContentStands(window, other, native.id, &starter.lastSaved);
            }
            EXPECT_EQ(log.Count("The display refused a request"), 0u);
        }
        EXPECT_TRUE(pumpedWhile([] { return Desktop().StartManager(WindowManagerKind::Bare); }));
    }
}

// Under a manager that takes no window full screen (twm) the window stays
// windowed, at its rectangle, and says so: asked at its start (a last
// session ended in full screen) and later, twice each, as the key's next
// press asks again, its full-screen state is windowed once the ask is
// carried out, and the record and the state on the server never moved.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, UnderAManagerThatTakesNoneItStaysWindowedAndSaysSo,
                     Desktops::Only({WindowManagerKind::Twm}));
TEST_F(WindowOnDesktop, UnderAManagerThatTakesNoneItStaysWindowedAndSaysSo) {
    Display* other = m_other->Get();
    const int screenHeight = DisplayHeight(other, DefaultScreen(other));
    LogCapture log;
    WindowTestApp starter;
    starter.input = &input;
    WindowInitParams params = Params(500, 350);
    params.savedPosition = SavedPosition(100, 150, 500, 350);
    Window window(&starter, systemParams, params);
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    struct Case {
        const char* name;
        bool atTheStart;
    };
    const Case kCases[] = {{"at its start", true}, {"again", true}, {"once placed", false}, {"once more", false}};
    SeenState before;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!c.atTheStart) {
            ASSERT_TRUE(PumpUntil([&] { return !window.IsPlacing(); }));
            before = StillState(other, native.id);
            RunFrames(window, 10);
        }
        ASSERT_TRUE(window.SetFullScreen(true));
        ASSERT_TRUE(PumpUntil([&] { return !window.IsFullScreen(); })) << "said full screen";
        EXPECT_EQ(log.Count("the window stays windowed"), size_t(&c - kCases) + 1);
        if (c.atTheStart) continue;
        const SeenState after = StillState(other, native.id);
        EXPECT_FALSE(after.fullScreen) << after;
        ExpectTheRectangleOf(after, before);
        RunFrames(window, 10);
        EXPECT_FALSE(window.IsFullScreen());
        EXPECT_EQ(SavedValues(starter.lastSaved), AsRecord(before, screenHeight));
    }
    // The place the record asked.
    Packet asked = SavedPosition(100, 150, 500, 350);
    EXPECT_EQ(SavedValues(starter.lastSaved), SavedValues(asked));
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[WARN]"), 0u);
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
            // The size is the window's own, and the destroyer takes this
            // process's window of it: not the frame a manager makes at
            // that size (metacity's, for the window before, late on a
            // loaded machine).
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
// The test's own client is the manager: on a server without one.
TVK_TEST_ON_DESKTOPS(WindowOnDesktop, AManagerThatNeverMapsTheWindowHoldsTheStartNoLongerThanTheBound,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowOnDesktop, AManagerThatNeverMapsTheWindowHoldsTheStartNoLongerThanTheBound) {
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

// The size the window has, as another client of the display reads it from
// the server, and the size the window layer works with.
struct Sizes {
    int width = 0;
    int height = 0;
    bool operator==(const Sizes& other) const { return width == other.width && height == other.height; }
};
std::ostream& operator<<(std::ostream& out, const Sizes& size) { return out << size.width << "x" << size.height; }

Sizes ServerSizeOf(OtherClient& other, ::Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(other.Get(), window, &attributes) == 0) return {};
    return {attributes.width, attributes.height};
}

// Whether the manager of the desktop gives a window the size it asks for
// (the stacking managers met here do on this screen; a tiling layout keeps
// its tile).
bool GrantsTheSizeAsked() { return DesktopUnderTest() != WindowManagerKind::I3; }

class WindowSizeOnDesktop : public WindowOnDesktop {
protected:
    // The window layer's sizes (the content's, the view's frame and drawable,
    // the video library's) each the server's.
    void ExpectTheServersSize(const Window& window, OpenGLView& view, const NativeWindow& native,
                              const Sizes& server) {
        EXPECT_EQ((Sizes{window.GetClientWidth(), window.GetClientHeight()}), server) << "the window's";
        EXPECT_EQ((Sizes{int(window.GetWidth()), int(window.GetHeight())}), server) << "the window's";
        int w = 0, h = 0;
        view.GetBackingSize(w, h);
        EXPECT_EQ((Sizes{w, h}), server) << "the view's drawable";
        const math::Rect<double> frame = view.GetFrame();
        EXPECT_EQ((Sizes{int(frame.width), int(frame.height)}), server) << "the view's frame";
        SDL_GetWindowSize(window.GetNativeWindow(), &w, &h);
        EXPECT_EQ((Sizes{w, h}), server) << "the video library's";
        EXPECT_EQ(ServerSizeOf(*m_other, native.id), server);
    }

    // The pointer moved by another client near the content's bottom-right
    // corner (nine tenths across and down, clear of a panel at the screen's
    // edge, as far as it lies on the screen) reaches the input there: the
    // video library drops motion outside the size it believes.
    void ExpectTheMouseReadAtTheBottomRight(const NativeWindow& native, const Sizes& server) {
        m_trace.clear();
        Display* other = m_other->Get();
        int left = 0, top = 0;
        ::Window child = 0;
        XTranslateCoordinates(other, native.id, DefaultRootWindow(other), 0, 0, &left, &top, &child);
        const int x = std::min(server.width, DisplayWidth(other, DefaultScreen(other)) - left) * 9 / 10;
        const int y = std::min(server.height, DisplayHeight(other, DefaultScreen(other)) - top) * 9 / 10;
        XWarpPointer(m_other->Get(), None, native.id, 0, 0, 0, 0, x, y);
        XSync(m_other->Get(), False);
        const std::string move = "app move " + std::to_string(x) + "," + std::to_string(y);
        EXPECT_TRUE(PumpUntil([&] { return std::find(m_trace.begin(), m_trace.end(), move) != m_trace.end(); }))
            << "no " << move << " among " << testing::PrintToString(m_trace);
    }

    std::vector<std::string> m_trace;
    input::test::Recorder m_recorder{m_trace, "app"};
};

// Asked for 800 x 600: from the constructor on, the size the window layer
// works with is the one the server holds, which is the size asked under a
// manager that grants it and the tile under a tiling layout; the view made
// next (before any event is read) sizes its drawable so, and the mouse is
// read over the whole window.
TEST_F(WindowSizeOnDesktop, TheSizeWorkedWithIsTheServersFromTheFirstFrameOn) {
    LogCapture log;
    Window window(&app, systemParams, Params(800, 600));
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    const Sizes server = ServerSizeOf(*m_other, native.id);
    if (GrantsTheSizeAsked()) {
        EXPECT_EQ(server, (Sizes{800, 600}));
    } else {
        EXPECT_NE(server, (Sizes{800, 600})) << "the tiling layout gave the size asked";
    }
    EXPECT_EQ((Sizes{window.GetClientWidth(), window.GetClientHeight()}), server);
    EXPECT_EQ((Sizes{int(window.GetWidth()), int(window.GetHeight())}), server);
    auto view = make_shared<OpenGLView>(0.0f, 0.0f, 800.0f, 600.0f, &window, &input);
    int w = 0, h = 0;
    view->GetBackingSize(w, h);
    EXPECT_EQ((Sizes{w, h}), server) << "the view's drawable before any event";
    window.SetView(view);
    input.SetDefaultInputHandler(&m_recorder.handler);
    Settle();
    window.Update();
    ExpectTheServersSize(window, *view, native, ServerSizeOf(*m_other, native.id));
    ExpectTheMouseReadAtTheBottomRight(native, ServerSizeOf(*m_other, native.id));
    window.SetView(shared_ptr<OpenGLView>());
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
}

// A size asked later, granted or refused (a tiling layout keeps its tile):
// the size worked with is the one the server has then, and the video
// library is told it (the mouse is read over the whole window).
TEST_F(WindowSizeOnDesktop, ASizeAskedLaterIsTheServersWhetherGrantedOrRefused) {
    LogCapture log;
    Window window(&app, systemParams, Params(800, 600));
    const NativeWindow native = NativeOf(window);
    ASSERT_NE(native.display, nullptr);
    auto view = make_shared<OpenGLView>(0.0f, 0.0f, 800.0f, 600.0f, &window, &input);
    window.SetView(view);
    input.SetDefaultInputHandler(&m_recorder.handler);
    Settle();
    window.Update();
    const Sizes before = ServerSizeOf(*m_other, native.id);
    window.SetSize(700, 500);
    const Sizes asked{700, 500};
    const Sizes expected = GrantsTheSizeAsked() ? asked : before;
    EXPECT_TRUE(PumpUntil([&] {
        window.Update();
        return ServerSizeOf(*m_other, native.id) == expected && window.GetClientWidth() == expected.width &&
               window.GetClientHeight() == expected.height;
    })) << "the server has " << ServerSizeOf(*m_other, native.id) << ", the window " << window.GetClientWidth()
        << "x" << window.GetClientHeight();
    Settle();
    window.Update();
    ExpectTheServersSize(window, *view, native, expected);
    ExpectTheMouseReadAtTheBottomRight(native, expected);
    window.SetView(shared_ptr<OpenGLView>());
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
}

// The keyboard focus where no manager holds the screen: nobody gives it
// then, and the window takes it itself. The server's own input (XTest), as
// a person gives it: the pointer moved and the left button clicked on the
// screen, a key pressed and let go.
class WindowFocusWithoutAManager : public WindowOnDesktop {
protected:
    void TearDown() override {
        // The desktop's own manager again, for what follows in this process.
        EXPECT_TRUE(Desktop().StartManager(DesktopUnderTest())) << Desktop().Failure();
        WindowOnDesktop::TearDown();
    }

    // The window, and a view that hands its input to the trace.
    struct Shown {
        explicit Shown(WindowFocusWithoutAManager& test)
            : window(&test.app, test.systemParams, test.Params(320, 240)), native(NativeOf(window)),
              view(make_shared<OpenGLView>(0.0f, 0.0f, 320.0f, 240.0f, &window, &test.input)) {
            window.SetView(view);
            test.input.SetDefaultInputHandler(&test.m_recorder.handler);
        }
        ~Shown() { window.SetView(shared_ptr<OpenGLView>()); }
        Window window;
        NativeWindow native;
        shared_ptr<OpenGLView> view;
    };

    // A click of the left button at the middle of the window's content.
    void ClickInto(const NativeWindow& native) {
        Display* other = m_other->Get();
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(other, native.id, DefaultRootWindow(other), 0, 0, &x, &y, &child);
        const SeenState seen = SeeState(other, native.id);
        XTestFakeMotionEvent(other, -1, x + seen.width / 2, y + seen.height / 2, 0);
        XTestFakeButtonEvent(other, 1, True, 0);
        XTestFakeButtonEvent(other, 1, False, 0);
        XSync(other, False);
    }
    // The pointer away from the window (the screen's bottom-right corner,
    // where the set-up put it), so that a key reaches the window only by
    // its focus.
    void PointerAway() {
        XTestFakeMotionEvent(m_other->Get(), -1, 1023, 767, 0);
        XSync(m_other->Get(), False);
    }
    // Q pressed and let go: whether its press reached the window's input
    // while the window's events are read for about a second.
    bool TheKeyReaches() {
        m_trace.clear();
        Display* other = m_other->Get();
        const KeyCode q = XKeysymToKeycode(other, XK_q);
        XTestFakeKeyEvent(other, q, True, 0);
        XTestFakeKeyEvent(other, q, False, 0);
        XSync(other, False);
        const std::string press = "app keydown " + std::to_string(int(input::KEY_Q));
        for (int i = 0; i < 100; ++i) {
            window_thread::PumpEvents(10);
            if (std::find(m_trace.begin(), m_trace.end(), press) != m_trace.end()) return true;
        }
        return false;
    }
    // The manager in charge killed, and the window back on the root,
    // viewable (the save set of the manager puts it there).
    void CrashTheManager(const NativeWindow& native) {
        ASSERT_TRUE(Desktop().KillManager()) << "the killed manager's hold stays";
        ASSERT_TRUE(PumpUntil([&] {
            return SeeState(m_other->Get(), native.id).parent == DefaultRootWindow(m_other->Get()) &&
                   m_other->MapState(native.id) == IsViewable;
        })) << "not put back on the root";
    }
    // Another client's window, shown by the manager in charge (if any) and
    // given the keyboard focus; None if it could not be.
    ::Window AnotherWindowWithTheFocus() {
        Display* other = m_other->Get();
        const ::Window window = MapAProbe(other, 700, 500, 200, 150);
        if (window == None) return None;
        XSetInputFocus(other, window, RevertToParent, CurrentTime);
        XSync(other, False);
        if (!PumpUntil([&] { return m_other->Focus() == window; })) return None;
        return window;
    }

    // The other window (if any) destroyed; nothing refused, nor worse, said.
    void ExpectAQuietEnd(::Window another, const LogCapture& log) {
        if (another != None) XDestroyWindow(m_other->Get(), another);
        XSync(m_other->Get(), False);
        Settle();
        EXPECT_EQ(log.Count("The display refused a request"), 0u);
        EXPECT_EQ(log.Count("[ERROR]"), 0u);
    }

    std::vector<std::string> m_trace;
    input::test::Recorder m_recorder{m_trace, "app"};
};

std::string FocusName(::Window focus) {
    if (focus == None) return "None";
    if (focus == PointerRoot) return "PointerRoot";
    return "window " + std::to_string(focus);
}

// A manager ended by a crash (SIGKILL), none after it, gives the focus to
// no window: the server reverts it (to None: no key reached any window,
// and a click did not bring the keyboard back). A click into the window
// gives it the focus, and a key then reaches it, the pointer gone
// elsewhere; whether the window or another one had the focus at the
// crash, under icewm and xfwm4. Closed and brought to the foreground
// again, with no manager to take its ask for activation, it takes the
// focus itself. The video library was started under a manager, as the
// client's on such a desktop: it gives no focus of its own.
TVK_TEST_ON_DESKTOPS(WindowFocusWithoutAManager, AfterAManagersCrashAClickGivesTheWindowTheFocus,
                     Desktops::Only({WindowManagerKind::Icewm}));
TEST_F(WindowFocusWithoutAManager, AfterAManagersCrashAClickGivesTheWindowTheFocus) {
    struct Case {
        WindowManagerKind manager;
        bool windowHadTheFocus;
    };
    for (const Case& c : {Case{WindowManagerKind::Icewm, true}, Case{WindowManagerKind::Icewm, false},
                          Case{WindowManagerKind::Xfwm4, true}, Case{WindowManagerKind::Xfwm4, false}}) {
        SCOPED_TRACE(std::string(WindowManagerName(c.manager)) +
                     (c.windowHadTheFocus ? ", the window had the focus" : ", another window had the focus"));
        ASSERT_TRUE(Desktop().StartManager(c.manager)) << Desktop().Failure();
        PointerAway();
        LogCapture log;
        Shown shown(*this);
        const NativeWindow& native = shown.native;
        ASSERT_NE(native.display, nullptr);
        ExpectShownWithTheFocus(native, log);
        ::Window another = None;
        if (!c.windowHadTheFocus) {
            another = AnotherWindowWithTheFocus();
            ASSERT_NE(another, None) << "no other window took the focus";
        }
        ASSERT_NO_FATAL_FAILURE(CrashTheManager(native));
        Settle();
        const ::Window left = m_other->Focus();
        ASSERT_NE(left, native.id) << "the focus stayed the window's: nothing to take back";
        EXPECT_FALSE(TheKeyReaches()) << "a key reached the window with the focus " << FocusName(left);
        ClickInto(native);
        EXPECT_TRUE(PumpUntil([&] { return m_other->Focus() == native.id; }))
            << "the click left the focus " << FocusName(m_other->Focus());
        PointerAway();
        EXPECT_TRUE(TheKeyReaches()) << "the focus is " << FocusName(m_other->Focus());
        // Closed, the focus falls back to the root; brought forward, the
        // window takes it again.
        Push(WindowEvent(shown.window, SDL_WINDOWEVENT_CLOSE));
        ASSERT_TRUE(PumpUntil([&] { return !shown.window.IsOpen(); }));
        EXPECT_NE(m_other->Focus(), native.id);
        shown.window.SetForeground();
        EXPECT_TRUE(PumpUntil([&] { return m_other->Focus() == native.id; }))
            << "brought forward, the focus is " << FocusName(m_other->Focus());
        EXPECT_TRUE(TheKeyReaches()) << "the focus is " << FocusName(m_other->Focus());
        ExpectAQuietEnd(another, log);
    }
}

// While a manager holds the screen the focus is its to give: a click takes
// none. The manager is looked for at each click: after a crash the first
// click takes the focus, and once a manager has taken the screen since (the
// test's own, which gives no window the focus and, as twm, owns no manager
// selection), a click leaves the focus with the window that has it.
TVK_TEST_ON_DESKTOPS(WindowFocusWithoutAManager, WhileAManagerHoldsTheScreenAClickTakesNoFocus,
                     Desktops::Only({WindowManagerKind::Icewm}));
TEST_F(WindowFocusWithoutAManager, WhileAManagerHoldsTheScreenAClickTakesNoFocus) {
    LogCapture log;
    Shown shown(*this);
    const NativeWindow& native = shown.native;
    ASSERT_NE(native.display, nullptr);
    ExpectShownWithTheFocus(native, log);
    ASSERT_NO_FATAL_FAILURE(CrashTheManager(native));
    ClickInto(native);
    ASSERT_TRUE(PumpUntil([&] { return m_other->Focus() == native.id; }))
        << "the click after the crash left the focus " << FocusName(m_other->Focus());
    SilentManager manager(Desktop().Name());
    ASSERT_TRUE(manager.Ok());
    const ::Window another = AnotherWindowWithTheFocus();
    ASSERT_NE(another, None) << "no other window took the focus";
    ClickInto(native);
    // The click read, and a while for a focus it would have asked.
    Settle(50);
    EXPECT_EQ(m_other->Focus(), another) << "the click took the focus from under a manager, to "
                                         << FocusName(m_other->Focus());
    ExpectAQuietEnd(another, log);
}

// With no manager from the start (the video library started with none
// too), the window shown has the focus; once another client's window has
// taken it, a click into the window takes it back, and a key reaches it.
TVK_TEST_ON_DESKTOPS(WindowFocusWithoutAManager, WithNoManagerEverAClickTakesTheFocusBack,
                     Desktops::Only({WindowManagerKind::Bare}));
TEST_F(WindowFocusWithoutAManager, WithNoManagerEverAClickTakesTheFocusBack) {
    LogCapture log;
    Shown shown(*this);
    const NativeWindow& native = shown.native;
    ASSERT_NE(native.display, nullptr);
    ExpectShownWithTheFocus(native, log);
    const ::Window another = AnotherWindowWithTheFocus();
    ASSERT_NE(another, None) << "no other window took the focus";
    EXPECT_FALSE(TheKeyReaches()) << "a key reached the window with the focus " << FocusName(m_other->Focus());
    ClickInto(native);
    EXPECT_TRUE(PumpUntil([&] { return m_other->Focus() == native.id; }))
        << "the click left the focus " << FocusName(m_other->Focus());
    PointerAway();
    EXPECT_TRUE(TheKeyReaches()) << "the focus is " << FocusName(m_other->Focus());
    ExpectAQuietEnd(another, log);
}

}  // namespace
}  // namespace tvk::test

