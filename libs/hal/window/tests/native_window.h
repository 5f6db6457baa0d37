#pragma once
// Test helpers for the window on X: its id and display, another client of
// the display that destroys it (as xdotool's windowclose does) or reads what
// the server says of it, and a closed listener that counts. Included after
// the project's headers: the X headers define macros (KeyPress, Window)
// that would rename their words.
#include <gtest/gtest.h>

#include <string>

#include "hal/window/display_connection.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"
#include "log_capture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tvk::test {

// The X id of a window and its display (null off X).
struct NativeWindow {
    Display* display = nullptr;
    ::Window id = 0;
};

inline NativeWindow NativeOf(const tvk::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window.GetNativeWindow() == nullptr || !SDL_GetWindowWMInfo(window.GetNativeWindow(), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// Another connection to the window's display, as another program on the
// desktop has one.
class OtherClient {
public:
    explicit OtherClient(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
    ~OtherClient() {
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Ok() const { return m_display != nullptr; }
    Display* Get() const { return m_display; }
    bool Destroy(::Window window) {
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
        return true;
    }
    // IsUnmapped, IsUnviewable or IsViewable; -1 once the server no longer
    // knows the window.
    int MapState(::Window window) {
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XWindowAttributes attributes;
        const Status known = XGetWindowAttributes(m_display, window, &attributes);
        XSetErrorHandler(previous);
        return known != 0 ? attributes.map_state : -1;
    }
    // The window that has the keyboard focus (PointerRoot, None or a window).
    ::Window Focus() {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }

private:
    Display* m_display;
};

// As xdotool's windowclose does it: another connection destroys the window.
inline bool DestroyFromAnotherClient(const NativeWindow& native) {
    OtherClient other(DisplayString(native.display));
    return other.Ok() && other.Destroy(native.id);
}

// Counts the window's closes, vetoing none.
struct CloseCounter {
    int closes = 0;
    tvk::Window::WindowClosedHandler handler = [this] {
        ++closes;
        return false;
    };
};

// After a case's window has gone: the one line of its destruction, and no
// refusal said, the teardown's own requests on it included (all of them
// answered before the marks are reset, so that a late refusal is not met
// by the next case's window; `display`, when not null, is asked for a
// round trip first); then the marks are reset.
inline void ExpectOneCloseLineAndNoRefusal(Display* display, const test::LogCapture& log) {
    if (display != nullptr) XSync(display, False);
    for (int i = 0; i < 5; ++i) window_thread::PumpEvents(10);
    EXPECT_EQ(log.Count("The window was destroyed by another client of the display; closing"), 1u);
    EXPECT_EQ(log.Count("The display refused a request"), 0u);
    EXPECT_EQ(log.Count("[ERROR]"), 0u);
    EXPECT_FALSE(display_connection::IsDisplayLost());
    display_connection::ResetForTesting();
}

}  // namespace tvk::test
