// The window destroyer takes the window of the program it is after, as the
// server tells whose a window is: another program's window of the same
// size, made on the same display just before it (a manager's frame made at
// the window's size, a test beside it on a shared display), stands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

#include "wait_for.h"
// Last: the X headers' macros would rename the words of headers after them.
#include "window_manager.h"
#include "x_window_destroyer.h"

namespace tvk::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 293, kHeight = 187;

// A window of `display`'s made by a connection of its own (mapped if
// asked), the server's work on it done when this returns.
::Window MakeWindow(Display* display, bool map) {
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, kWidth, kHeight, 0, 0, 0);
    if (map) XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// Another process of this program, forked before any thread of the test's
// runs, that makes one window on the display when told to and keeps its
// connection (and so the window) until the end.
class OtherProgram {
public:
    OtherProgram(const std::string& display, bool map) {
        int go[2], made[2];
        if (::pipe(go) != 0) return;
        if (::pipe(made) != 0) {
            ::close(go[0]);
            ::close(go[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(go[1]);
            ::close(made[0]);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 1) ::_exit(1);
            Display* own = XOpenDisplay(display.c_str());
            const ::Window window = own != nullptr ? MakeWindow(own, map) : 0;
            if (::write(made[1], &window, sizeof window) != ssize_t(sizeof window)) ::_exit(1);
            // Until the test closes its end.
            (void)::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(go[0]);
        ::close(made[1]);
        m_go = go[1];
        m_made = made[0];
    }
    ~OtherProgram() {
        if (m_go >= 0) ::close(m_go);
        if (m_made >= 0) ::close(m_made);
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Ok() const { return m_pid > 0; }
    // Its window, made when this returns; 0 when it could not make one.
    ::Window Make() {
        ::Window window = 0;
        const char byte = 1;
        if (::write(m_go, &byte, 1) != 1 || ::read(m_made, &window, sizeof window) != ssize_t(sizeof window)) return 0;
        return window;
    }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    int m_made = -1;
};

// Whether the server still knows `window`.
bool Stands(Display* display, ::Window window) {
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes;
    const Status known = XGetWindowAttributes(display, window, &attributes);
    XSetErrorHandler(previous);
    return known != 0;
}

struct Case {
    const char* name;
    XWindowDestroyer::From from;
    // Whether the destroyer is after the other program's windows (a child
    // running this program), not this process's.
    bool afterTheOther;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class XWindowDestroyerOwner : public ::testing::TestWithParam<Case> {};

// The window of the program the destroyer is not after is made first, then
// the other, both of the size it looks for.
TEST_P(XWindowDestroyerOwner, TakesTheWindowOfTheProgramItIsAfterAndLeavesTheOther) {
    const Case& c = GetParam();
    TestDesktop desktop(WindowManagerKind::Bare);
    ASSERT_TRUE(desktop.Ok()) << desktop.Failure();
    const bool map = c.from == XWindowDestroyer::From::Viewable;
    OtherProgram other(desktop.Name(), map);
    ASSERT_TRUE(other.Ok());
    Display* own = XOpenDisplay(desktop.Name().c_str());
    ASSERT_NE(own, nullptr);
    {
        XWindowDestroyer destroyer(desktop.Name(), 0us, kWidth, kHeight, c.from,
                                   c.afterTheOther ? AChildRunning("/proc/self/exe") : std::function<bool(pid_t)>());
        ASSERT_TRUE(destroyer.Ok());
        // The one it is not after first.
        ::Window others = 0, mine = 0;
        if (c.afterTheOther) mine = MakeWindow(own, map);
        others = other.Make();
        ASSERT_NE(others, 0u);
        if (!c.afterTheOther) mine = MakeWindow(own, map);
        const ::Window wanted = c.afterTheOther ? others : mine;
        const ::Window left = c.afterTheOther ? mine : others;
        ASSERT_TRUE(WaitFor([&] { return destroyer.Destroyed() != 0; }, 10s)) << "nothing destroyed";
        EXPECT_EQ(destroyer.Destroyed(), wanted) << "the other program's is " << others << ", this one's " << mine;
        EXPECT_FALSE(Stands(own, wanted));
        EXPECT_TRUE(Stands(own, left));
    }
    XCloseDisplay(own);
}

INSTANTIATE_TEST_SUITE_P(, XWindowDestroyerOwner,
                         ::testing::Values(Case{"ThisProcessAsItIsMade", XWindowDestroyer::From::Creation, false},
                                           Case{"ThisProcessOnceViewable", XWindowDestroyer::From::Viewable, false},
                                           Case{"AChildAsItIsMade", XWindowDestroyer::From::Creation, true},
                                           Case{"AChildOnceViewable", XWindowDestroyer::From::Viewable, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvk::test
