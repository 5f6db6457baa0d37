// The display's protocol errors: Xlib's own handler would end the process
// at the first one; a request the live server refuses is said once per kind
// and the window thread goes on. The window destroyed by another client of
// the display is closed once, as a close request closes it, whichever way
// its destruction is found first, and the requests that name it from then
// on are not said.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "abstract_socket.h"
#include "hal/window/display_connection.h"
#include "log_capture.h"
#include "logger/logger.h"
#include "window_fixture.h"

// After the project's headers: the X headers (the video system's window
// info includes them) define macros that would rename their words.
#include <SDL_syswm.h>
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include "native_window.h"
#include "window_manager.h"
#include "x_window_destroyer.h"
#define TVK_TEST_X11 1
#endif

namespace tvk {
namespace {

class DisplayConnectionTest : public test::WindowFixture {};

#if TVK_TEST_X11
// A window of this client's own, made and destroyed again: an id the
// server no longer knows, in this connection's range.
::Window OwnGoneWindow(Display* display) {
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

TEST_F(DisplayConnectionTest, ARefusedRequestIsOneWarningPerKindAndNotALoss) {
    Window window(&app, systemParams, Params(64, 48));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.GetNativeWindow(), &info));
    if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not on X";
    Display* display = info.info.x11.display;
    test::LogCapture log;
    // Windows of its own gone: BadWindow, three times, then another kind;
    // said at the window thread's next turn, the window found standing.
    const ::Window gone = OwnGoneWindow(display);
    XWindowAttributes attributes;
    for (int i = 0; i < 3; ++i) XGetWindowAttributes(display, gone, &attributes);
    XSync(display, False);
    XMapWindow(display, OwnGoneWindow(display));
    XSync(display, False);
    window_thread::PumpEvents();
    EXPECT_EQ(log.Count("The display refused a request"), 2u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
    EXPECT_FALSE(display_connection::IsDisplayLost());
    EXPECT_FALSE(display_connection::CheckServerGone());
    // The display still answers.
    EXPECT_TRUE(XGetWindowAttributes(display, info.info.x11.window, &attributes));
}

// Another client's window (a manager's frame) destroyed by it while the
// video system asks about it is that client's doing, a race no request can
// avoid: not said, whatever the request. A window or drawable of the
// client's own refused, or any other kind of refusal, is said once per kind.
TEST_F(DisplayConnectionTest, ARefusalNamingAnotherClientsGoneWindowIsNotSaid) {
    enum class Whose { Another, Own };
    enum class Ask { WindowAndDrawable, ItsColormap };
    struct Case {
        const char* name;
        Whose whose;     // whose window, destroyed, is asked about
        Ask ask;         // the requests that name it, each twice
        size_t warnings;
    };
    // Each case asks with requests no case before it used: the kinds
    // already said are not said again.
    const Case kCases[] = {
        {"another client's window, as a window and a drawable", Whose::Another, Ask::WindowAndDrawable, 0},
        {"another client's id as a colormap", Whose::Another, Ask::ItsColormap, 1},
        {"its own window", Whose::Own, Ask::WindowAndDrawable, 2},
    };
    Window window(&app, systemParams, Params(64, 48));
    const test::NativeWindow native = test::NativeOf(window);
    if (native.display == nullptr) GTEST_SKIP() << "not on X";
    Display* display = native.display;
    test::OtherClient other(DisplayString(display));
    ASSERT_TRUE(other.Ok());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        ::Window gone = 0;
        if (c.whose == Whose::Another) {
            gone = XCreateSimpleWindow(other.Get(), DefaultRootWindow(other.Get()), 0, 0, 70, 60, 0, 0, 0);
            XSync(other.Get(), False);
            other.Destroy(gone);
        } else {
            gone = OwnGoneWindow(display);
        }
        for (int i = 0; i < 2; ++i) {
            if (c.ask == Ask::WindowAndDrawable) {
                // As the video system asks about the parent it read.
                ::Window child = 0;
                int x = 0, y = 0;
                XTranslateCoordinates(display, gone, DefaultRootWindow(display), 0, 0, &x, &y, &child);
                ::Window root = 0;
                unsigned w = 0, h = 0, border = 0, depth = 0;
                XGetGeometry(display, gone, &root, &x, &y, &w, &h, &border, &depth);
            } else {
                XFreeColormap(display, gone);
            }
        }
        XSync(display, False);
        // Said, if at all, at the window thread's next turn.
        for (int i = 0; i < 3; ++i) window_thread::PumpEvents(10);
        EXPECT_EQ(log.Count("The display refused a request"), c.warnings);
        EXPECT_EQ(log.Count("[ERROR]"), 0u);
        EXPECT_TRUE(window.IsOpen());
        EXPECT_FALSE(display_connection::IsWindowDestroyed());
        EXPECT_FALSE(display_connection::IsDisplayLost());
    }
}

using test::CloseCounter;
using test::NativeOf;
using test::NativeWindow;

// Also found by the server's answer to a refusal for a window the client
// never knew, made before the window's DestroyNotify was read: the manager
// destroys the window's frame once the window has gone, and the video
// system, handling an event of the window read before, asks about the
// parent it has just read. That refusal is the destruction's, not said.
TEST_F(DisplayConnectionTest, AWindowDestroyedByAnotherClientIsClosedOnceWhicheverWayItIsFound) {
    enum class First { Nothing, AFailedCallOnIt, ARefusalForItsGoneFrame };
    struct Case {
        const char* name;
        First first;  // what the window thread meets before the window's events are read
    };
    const Case kCases[] = {{"its DestroyNotify", First::Nothing},
                           {"a failed call on it", First::AFailedCallOnIt},
                           {"its gone frame's refusal", First::ARefusalForItsGoneFrame}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Display* display = nullptr;
        {
            Window window(&app, systemParams, Params(64, 48));
            const NativeWindow native = NativeOf(window);
            if (native.display == nullptr) {
                GTEST_SKIP() << "not on X";
            }
            display = native.display;
            CloseCounter closed;
            window.RegisterWindowClosedHandler(&closed.handler);
            EXPECT_FALSE(display_connection::CheckWindowDestroyed()) << "the window is there";
            test::OtherClient other(DisplayString(native.display));
            ASSERT_TRUE(other.Ok());
            // Another client's window, as a manager's frame.
            const ::Window frame =
                XCreateSimpleWindow(other.Get(), DefaultRootWindow(other.Get()), 0, 0, 70, 60, 0, 0, 0);
            XSync(other.Get(), False);
            ASSERT_TRUE(other.Destroy(native.id));
            other.Destroy(frame);
            if (c.first == First::AFailedCallOnIt) {
                EXPECT_TRUE(display_connection::CheckWindowDestroyed());
            } else if (c.first == First::ARefusalForItsGoneFrame) {
                ::Window child = 0;
                int x = 0, y = 0;
                XTranslateCoordinates(native.display, frame, DefaultRootWindow(native.display), 0, 0, &x, &y, &child);
                XSync(native.display, False);
            }
            for (int i = 0; i < 1000 && window.IsOpen(); ++i) window_thread::PumpEvents(10);
            EXPECT_FALSE(window.IsOpen());
            EXPECT_TRUE(display_connection::IsWindowDestroyed());
            // Requests that name it now are expected, and their refusals quiet.
            XMapWindow(native.display, native.id);
            XSync(native.display, False);
            for (int i = 0; i < 5; ++i) window_thread::PumpEvents(10);
            EXPECT_EQ(closed.closes, 1);
            window.UnregisterWindowCloseddHandler(&closed.handler);
        }
        test::ExpectOneCloseLineAndNoRefusal(display, log);
    }
}

// Destroyed on the server's CreateNotify for it, this long after: while the
// video system still makes it (before it has asked for the window's
// events, and after), and once made. Closed once all the same, and the
// refusals of the requests that named it are not said.
TEST_F(DisplayConnectionTest, AWindowDestroyedAsTheServerMakesItIsClosedOnceAndQuietly) {
    using namespace std::chrono_literals;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr) GTEST_SKIP() << "not on X";
    const std::chrono::microseconds kDelays[] = {0us, 100us, 300us, 1000us, 3000us, 6000us};
    for (const std::chrono::microseconds delay : kDelays) {
        SCOPED_TRACE(testing::Message() << delay.count() << " us after its CreateNotify");
        test::LogCapture log;
        Display* display = nullptr;
        {
            // A size no other window test's window has, on a display that
            // may be shared with them; the destroyer takes this process's.
            test::XWindowDestroyer destroyer(name, delay, 93, 57);
            ASSERT_TRUE(destroyer.Ok());
            Window window(&app, systemParams, Params(93, 57));
            const NativeWindow native = NativeOf(window);
            if (native.display == nullptr) GTEST_SKIP() << "not on X";
            display = native.display;
            CloseCounter closed;
            window.RegisterWindowClosedHandler(&closed.handler);
            for (int i = 0; i < 1000 && (destroyer.Destroyed() == 0 || window.IsOpen()); ++i) {
                window_thread::PumpEvents(10);
            }
            EXPECT_EQ(destroyer.Destroyed(), native.id);
            EXPECT_FALSE(window.IsOpen());
            EXPECT_TRUE(display_connection::IsWindowDestroyed());
            for (int i = 0; i < 5; ++i) window_thread::PumpEvents(10);
            EXPECT_EQ(closed.closes, 1);
            window.UnregisterWindowCloseddHandler(&closed.handler);
        }
        test::ExpectOneCloseLineAndNoRefusal(display, log);
    }
}

TEST_F(DisplayConnectionTest, TheWindowsOwnTeardownIsNoDestructionFromOutside) {
    test::LogCapture log;
    CloseCounter closed;
    {
        Window window(&app, systemParams, Params(64, 48));
        if (NativeOf(window).display == nullptr) {
            GTEST_SKIP() << "not on X";
        }
        window.RegisterWindowClosedHandler(&closed.handler);
        for (int i = 0; i < 5; ++i) window_thread::PumpEvents(10);
        window.UnregisterWindowCloseddHandler(&closed.handler);
    }
    // Its DestroyNotify comes after the teardown.
    for (int i = 0; i < 20; ++i) window_thread::PumpEvents(10);
    EXPECT_EQ(closed.closes, 0);
    EXPECT_FALSE(display_connection::IsWindowDestroyed());
    EXPECT_FALSE(display_connection::CheckWindowDestroyed());
    EXPECT_EQ(log.Count("destroyed by another client"), 0u);
}
#endif

// A program that bounds its end: once the loss is said, a stop that never
// ends (here the only thread parked for ever) is cut there with exit code 1
// and a line that says so; the loss is the one ERROR, one logged after it is
// written as INFO. Without the bound the same loss ends nothing.
TEST(DisplayConnectionDeathTest, TheBoundEndsAStopThatNeverEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);  // the log, where the check reads
            display_connection::EndWithinAfterLoss(200);
            display_connection::MarkLostForTesting();
            LOG_ERROR("failed after the loss");
            for (;;) ::pause();
        },
        ::testing::ExitedWithCode(1),
        "\\[ERROR\\][^\n]*Lost the connection to the display\n[^\n]*\\[INFO\\][^\n]*failed after the loss\n"
        "[^\n]*\\[INFO\\][^\n]*The stop after the display's loss did not end within 200 ms; ending now");
    EXPECT_EXIT(
        {
            display_connection::MarkLostForTesting();
            ::sleep(1);
            ::_exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// A write to a server that has gone (the peer of the display's socket
// closed) fails as a broken connection, for the display library to meet as
// the break, instead of ending the process by SIGPIPE there, unsaid.
TEST(DisplayConnectionDeathTest, AWriteToAServerGoneFailsInsteadOfEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGPIPE, SIG_DFL);
            display_connection::InstallHandlers();
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) ::_exit(3);
            ::close(fds[1]);
            const ssize_t written = ::write(fds[0], "x", 1);
            ::_exit(written < 0 && errno == EPIPE ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// The socket name of display :N.
std::string SocketPathOfDisplay(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

// A display number no server has (its socket file missing, its abstract
// name free), whose abstract name `socket` binds now in this process,
// listening or not; -1 when none was free.
int TakeAFreeNumber(std::unique_ptr<test::AbstractSocket>& socket, bool listen) {
    for (int tries = 0, number = 60000 + ::getpid() % 1000; tries < 1000; ++tries, ++number) {
        if (::access(SocketPathOfDisplay(number).c_str(), F_OK) == 0) continue;
        auto taken = std::make_unique<test::AbstractSocket>(SocketPathOfDisplay(number), listen);
        if (taken->Ok()) {
            socket = std::move(taken);
            return number;
        }
    }
    return -1;
}

// Before a connection is watched, whether the display's server has gone is
// told by the kernel's table of sockets, never by a connection to the
// server: ours, made and closed, would have a server with no other client
// reset and drop the video system's connection, made just after. The server
// that listened when the handlers were installed is gone once it listens no
// more, though another may have taken its number since; a name that nothing
// listened on then (a killed server's, held) is no server whose end could
// be told. Each case in a process of its own: the handlers are installed
// once a process.
TEST(DisplayConnectionDeathTest, TheServerGoneIsToldWithoutConnectingToIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Then { Closes, AnotherTakesTheNumber, NothingListened };
    struct Case {
        const char* what;
        Then then;
        bool gone;
    };
    const Case kCases[] = {
        {"the server ends", Then::Closes, true},
        {"another server takes its number", Then::AnotherTakesTheNumber, true},
        {"nothing listened on the name", Then::NothingListened, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                ::dup2(STDERR_FILENO, STDOUT_FILENO);  // the log, where the check reads
                std::unique_ptr<test::AbstractSocket> server;
                const int number = TakeAFreeNumber(server, c.then != Then::NothingListened);
                if (number < 0) ::_exit(10);
                ::setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
                display_connection::InstallHandlers();
                if (display_connection::CheckServerGone()) ::_exit(11);
                if (server->HasAConnectionWaiting()) ::_exit(12);
                server->Close();
                std::unique_ptr<test::AbstractSocket> next;
                if (c.then == Then::AnotherTakesTheNumber) {
                    next = std::make_unique<test::AbstractSocket>(SocketPathOfDisplay(number), true);
                    if (!next->Ok()) ::_exit(13);
                }
                const bool gone = display_connection::CheckServerGone();
                if (gone != display_connection::IsDisplayLost()) ::_exit(14);
                if (next && next->HasAConnectionWaiting()) ::_exit(15);
                ::_exit(gone == c.gone ? 0 : 16);
            },
            ::testing::ExitedWithCode(0), c.gone ? "Lost the connection to the display" : "");
    }
}

#if TVK_TEST_X11
// The same on a real X server, which logs each client that connects and
// leaves: the handlers' set-up and the check leave no line there (the one
// client it logs is the test's own, whose round trip comes after them), and
// the server killed as a crashed one ends (its socket file left behind, its
// abstract name held by the desktop) is told gone.
TEST(DisplayConnectionDeathTest, ARealServerHearsNothingFromTheCheckAndIsToldGoneOnceKilled) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            int code = 0;
            {
                test::TestDesktop desktop(test::WindowManagerKind::Bare, "320x240x24", {.logsItsClients = true});
                if (!desktop.Ok()) {
                    code = 10;
                } else {
                    ::setenv("DISPLAY", desktop.Name().c_str(), 1);
                    display_connection::InstallHandlers();
                    const bool goneAtOnce = display_connection::CheckServerGone();
                    Display* marker = XOpenDisplay(desktop.Name().c_str());
                    if (marker != nullptr) XSync(marker, False);
                    const std::string log = desktop.ServerLog();
                    if (marker != nullptr) XCloseDisplay(marker);
                    if (goneAtOnce) {
                        code = 11;
                    } else if (marker == nullptr || log.find(" connected") == std::string::npos) {
                        code = 12;  // the log shows no client at all
                    } else if (log.find("disconnected") != std::string::npos ||
                               log.find(" connected") != log.rfind(" connected")) {
                        std::fprintf(stderr, "the server's log:\n%s", log.c_str());
                        code = 13;
                    } else {
                        desktop.Kill();
                        if (!display_connection::CheckServerGone()) code = 14;
                    }
                }
            }
            ::_exit(code);
        },
        ::testing::ExitedWithCode(0), "Lost the connection to the display");
}
#endif

}  // namespace
}  // namespace tvk
