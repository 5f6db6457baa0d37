// The display's protocol errors: Xlib's own handler would end the process
// at the first one; a request the live server refuses is said once per kind
// and the window thread goes on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "hal/window/display_connection.h"
#include "log_capture.h"
#include "logger/logger.h"
#include "window_fixture.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define TVK_TEST_X11 1
#endif

namespace tvk {
namespace {

class DisplayConnectionTest : public test::WindowFixture {};

#if TVK_TEST_X11
TEST_F(DisplayConnectionTest, ARefusedRequestIsOneWarningPerKindAndNotALoss) {
    Window window(&app, systemParams, Params(64, 48));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.GetNativeWindow(), &info));
    if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not on X";
    Display* display = info.info.x11.display;
    test::LogCapture log;
    // A window id no client made: BadWindow, three times, then another kind.
    XWindowAttributes attributes;
    for (int i = 0; i < 3; ++i) XGetWindowAttributes(display, 0x3fffffff, &attributes);
    XSync(display, False);
    XMapWindow(display, 0x3ffffffe);
    XSync(display, False);
    EXPECT_EQ(log.Count("The display refused a request"), 2u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
    EXPECT_FALSE(display_connection::IsDisplayLost());
    EXPECT_FALSE(display_connection::CheckServerGone());
    // The display still answers.
    EXPECT_TRUE(XGetWindowAttributes(display, info.info.x11.window, &attributes));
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

}  // namespace
}  // namespace tvk
