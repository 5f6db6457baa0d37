#pragma once
// Another client of the X server that destroys a program's window the
// moment the server makes it: it watches the root window for CreateNotify
// and destroys the first new window of the size asked for (by default any
// larger than 32x32: the video system's own hidden windows are 1x1, and the
// one it looks at the GL library through 32x32; on a display other programs
// share, a size of the test's own), `delay` after
// the event came, as a window manager's kill or xdotool's windowclose may
// meet a window that has only just shown up. Included last: the X headers'
// macros would rename the words of headers after them.
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace tvk::test {

class XWindowDestroyer {
public:
    // From what `delay` counts: the window's CreateNotify, or the first look
    // that found it viewable (mapped with its parents: a window manager's
    // frame shown around it).
    enum class From { Creation, Viewable };

    // Watching from when this returns (Ok()).
    XWindowDestroyer(const std::string& display, std::chrono::microseconds delay, int width = 0, int height = 0,
                     From from = From::Creation)
        : m_display(XOpenDisplay(display.c_str())), m_delay(delay), m_width(width), m_height(height), m_from(from) {
        if (m_display == nullptr) return;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { Run(); });
    }
    ~XWindowDestroyer() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    XWindowDestroyer(const XWindowDestroyer&) = delete;
    XWindowDestroyer& operator=(const XWindowDestroyer&) = delete;

    bool Ok() const { return m_display != nullptr; }
    // The window destroyed, 0 until then.
    unsigned long Destroyed() const { return m_destroyed.load(); }

private:
    void Run() {
        while (!m_stop.load()) {
            if (XPending(m_display) == 0) {
                pollfd p{ConnectionNumber(m_display), POLLIN, 0};
                ::poll(&p, 1, 5);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != CreateNotify || m_destroyed.load() != 0) continue;
            const XCreateWindowEvent& made = event.xcreatewindow;
            if (m_width > 0 ? made.width != m_width || made.height != m_height : made.width <= 32 || made.height <= 32)
                continue;
            if (m_from == From::Viewable && !WaitUntilViewable(made.window)) continue;
            if (m_delay.count() > 0) std::this_thread::sleep_for(m_delay);
            XDestroyWindow(m_display, event.xcreatewindow.window);
            XSync(m_display, False);
            m_destroyed.store(event.xcreatewindow.window);
        }
    }

    // False when the window went first or the watch ends.
    bool WaitUntilViewable(::Window window) {
        while (!m_stop.load()) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, window, &attributes) == 0) return false;
            if (attributes.map_state == IsViewable) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    Display* m_display;
    std::chrono::microseconds m_delay;
    int m_width;
    int m_height;
    From m_from;
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long> m_destroyed{0};
    std::thread m_thread;
};

}  // namespace tvk::test
