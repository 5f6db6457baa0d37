#pragma once
// Another client of the X server that destroys a program's window the
// moment the server makes it: it watches the root window for CreateNotify
// and destroys the first new window of the size asked for (by default any
// larger than 32x32: the video system's own hidden windows are 1x1, and the
// one it looks at the GL library through 32x32) that the program it is
// after made, `delay` after the event came, as a window manager's kill or
// xdotool's windowclose may meet a window that has only just shown up.
//
// Whose a window is, the server tells: the X-Resource extension names the
// process of the connection that made it (its pid, which the server has
// from the connection's socket), known from the CreateNotify on, before the
// window has a property of its own. The size alone is no sign: a manager
// makes its frame at the size of the window it frames (metacity's, at once
// after the map), another program on a shared display makes windows of its
// own, and which comes first is the machine's timing. Included last: the X
// headers' macros would rename the words of headers after them.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace tvk::test {

// The process of the connection that made `window` (any of the
// connection's resources will do), as the server tells it; -1 when the
// server cannot tell (no X-Resource 1.2, a client gone, a connection from
// another machine). `opcode` is X-Resource's major opcode on `display`.
pid_t XResourceOwnerPid(Display* display, int opcode, unsigned long window);

// Whether `pid` is a child of this process running `program` (a path,
// resolved here): a program the test started, and not its window manager.
std::function<bool(pid_t)> AChildRunning(const std::string& program);

class XWindowDestroyer {
public:
    // From what `delay` counts: the window's CreateNotify, or the first look
    // that found it viewable (mapped with its parents: a window manager's
    // frame shown around it).
    enum class From { Creation, Viewable };

    // Watching from when this returns (Ok()). `owner` says whether a window
    // made by the process of that pid is the one to destroy; by default
    // this process's own.
    XWindowDestroyer(const std::string& display, std::chrono::microseconds delay, int width = 0, int height = 0,
                     From from = From::Creation, std::function<bool(pid_t)> owner = {})
        : m_display(XOpenDisplay(display.c_str())),
          m_delay(delay),
          m_width(width),
          m_height(height),
          m_from(from),
          m_owner(owner ? std::move(owner) : [self = ::getpid()](pid_t pid) { return pid == self; }) {
        if (m_display == nullptr) return;
        int event = 0, error = 0;
        if (!XQueryExtension(m_display, "X-Resource", &m_resourceOpcode, &event, &error)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return;
        }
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

    // Watching, on a server that tells whose a window is.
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
            if (!m_owner(XResourceOwnerPid(m_display, m_resourceOpcode, made.window))) continue;
            if (m_from == From::Viewable && !WaitUntilViewable(made.window)) continue;
            if (m_delay.count() > 0) std::this_thread::sleep_for(m_delay);
            XDestroyWindow(m_display, made.window);
            XSync(m_display, False);
            m_destroyed.store(made.window);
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
    std::function<bool(pid_t)> m_owner;
    int m_resourceOpcode = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long> m_destroyed{0};
    std::thread m_thread;
};

}  // namespace tvk::test
