// The display's protocol errors: Xlib's own handler would end the process
// at the first one; a request the live server refuses is said once per kind
// and the window thread goes on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "hal/window/display_connection.h"
#include "log_capture.h"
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

}  // namespace
}  // namespace tvk
