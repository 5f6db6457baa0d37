#pragma once
// A desktop of the test's own: a private Xvfb server and, on it, a window
// manager that nobody here wrote, started as a user's desktop starts it.
// - openbox sets the EWMH hints (the check window, the frame's extents) and
//   reparents each window into a decorated frame;
// - twm (Debian's configuration with one line added: see WriteTwmConfig)
//   reparents into a frame with a title bar and sets none of the hints;
// - i3 tiles: a window gets the size of its tile, whatever it asked for
//   (a configuration of the test's own without a bar: WriteI3Config);
// - mutter, GNOME's manager, as `mutter --x11 --replace`; its frame window
//   is larger than the decoration it publishes, and it composites;
// - metacity, the same kind of frame without compositing;
// - fluxbox frames with an X border of its own on the frame window;
// - icewm keeps a task bar and places a window itself;
// - awesome (its own default configuration, from the manager's home) keeps a bar
//   at the screen's top that reserves its edge (_NET_WM_STRUT_PARTIAL) and
//   publishes no work area;
// - dwm keeps a bar at the top that it publishes nothing of (no strut, no
//   work area), and keeps its clients out from under it as it maps them;
//   in its floating layout (Alt+f, as its users pick it: in its default
//   tiling layout a window has its tile, whatever it asks), set once the
//   manager runs;
// - kwin (KDE's, `kwin_x11`) with no panel, as in a KDE session whose panel
//   is gone or under another desktop: it publishes no work area until some
//   window holds a strut, frames the window where it asked for its own
//   corner, and takes its time to start (a late frame, taking over);
// - Bare is a server without a manager.
// SilentManager, below, is a manager of the test's own that never answers a
// move (as spectrwm and weston's XWayland do not); PlacingLateManager one
// that takes the screen over and places a frame of its own only as it reads
// the window's first move (as mutter, quick, may); TestPanel, at the end, a
// task bar of the test's own that reserves the screen's bottom edge.
// The manager is ready once it holds the root window's redirection (as the
// root's event masks tell: no probe that could itself take it from a
// manager just starting), has named a check window that stands (all but
// twm) and has made its own windows (awesome's bar, its strut shown), so a
// window made after Ok() is managed from its first request, and a new
// window seen on the root after Ok() is not the manager's own (but for the
// frames it makes for others).
//
// Each desktop has a folder of its own under TMPDIR, removed at its end: the
// manager's home and runtime folder (fluxbox writes its whole configuration
// into its home, the GNOME managers their settings cache), its log, its
// configuration, and what its server, its bus and its managers wrote. Every
// manager gets a session bus of the desktop's own (on an abstract socket:
// private_bus_config.h): without one, the GTK-based managers' bus library
// launches one through the display (dbus-launch), with the machine's session
// configuration, which starts the desktop's services they ask for (the
// accessibility bus).
//
// A desktop that does not come up says why (Failure): which of its parts
// failed, in that program's own words.
//
// The display's number is the desktop's from its server's start to the
// desktop's end: a server killed by the test (Kill) leaves its lock file and
// its socket's name held by the test's own process, so no other server
// takes the number while a client of the test may still try to reach the
// one it knew.
//
// Included last: the X headers' macros would rename the words of headers
// after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file_test_folder.h"
#include "private_bus_config.h"

extern char** environ;

namespace tvk::test {

enum class WindowManagerKind { Bare, Openbox, Twm, I3, Mutter, Metacity, Fluxbox, Icewm, Awesome, Dwm, Xfwm4, Kwin };

inline const char* WindowManagerName(WindowManagerKind kind) {
    switch (kind) {
        case WindowManagerKind::Openbox: return "openbox";
        case WindowManagerKind::Twm: return "twm";
        case WindowManagerKind::I3: return "i3";
        case WindowManagerKind::Mutter: return "mutter";
        case WindowManagerKind::Metacity: return "metacity";
        case WindowManagerKind::Fluxbox: return "fluxbox";
        case WindowManagerKind::Icewm: return "icewm";
        case WindowManagerKind::Awesome: return "awesome";
        case WindowManagerKind::Dwm: return "dwm";
        case WindowManagerKind::Xfwm4: return "xfwm4";
        case WindowManagerKind::Kwin: return "kwin";
        case WindowManagerKind::Bare: break;
    }
    return "none";
}

// The kind WindowManagerName gives `name`; false for a name it never gives.
inline bool WindowManagerKindNamed(const std::string& name, WindowManagerKind& kind) {
    for (WindowManagerKind k : {WindowManagerKind::Bare, WindowManagerKind::Openbox, WindowManagerKind::Twm,
                                WindowManagerKind::I3, WindowManagerKind::Mutter, WindowManagerKind::Metacity,
                                WindowManagerKind::Fluxbox, WindowManagerKind::Icewm, WindowManagerKind::Awesome,
                                WindowManagerKind::Dwm, WindowManagerKind::Xfwm4, WindowManagerKind::Kwin}) {
        if (name == WindowManagerName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

// How a desktop's server runs. The tests' servers keep on as they are when
// their last client leaves (-noreset); a server that resets then, as
// xvfb-run's and a bare xinit session's do, drops every connection it has
// accepted meanwhile. `cpu`, when not -1, is the one processor the server
// runs on (as on a small machine or a one-core runner). A server that logs
// its clients writes a line as each connects and leaves (ServerLog), a
// connection that never said who it is among them.
struct ServerOptions {
    bool resetsWhenItsLastClientLeaves = false;
    int cpu = -1;
    bool logsItsClients = false;
};

// A window of `display`'s own at (x, y), returned once the server has
// mapped it; None (and no window left) when it is not mapped within ten
// seconds. A manager maps it only after it has read every event of the
// display that came before the map, in order: its map says the manager has
// caught up (without a manager it maps at once). The caller destroys it.
inline ::Window MapAProbe(Display* display, int x, int y, unsigned width, unsigned height) {
    const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, probe, MapNotify, &event)) return probe;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        ::poll(&p, 1, 20);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return None;
}

class TestDesktop {
public:
    explicit TestDesktop(WindowManagerKind kind, const std::string& screen = "1024x768x24",
                         const ServerOptions& server = {})
        : m_kind(kind) {
        if (!m_folder.Ok() || mkdir((m_folder / "home").c_str(), 0700) != 0 ||
            mkdir((m_folder / "run").c_str(), 0700) != 0) {
            m_failure = "the desktop's folder could not be made under " + TemporaryFilesFolder() + ": " +
                        std::strerror(errno);
            return;
        }
        StartServer(screen, server);
        if (m_name.empty()) return;
        m_ready = kind == WindowManagerKind::Bare || StartManager(kind);
    }
    ~TestDesktop() {
        StopManager();
        StopProcess(m_server);
        StopProcess(m_sessionBus);
        for (const std::string& file : m_files) unlink(file.c_str());
        if (m_heldName >= 0) ::close(m_heldName);
        if (m_holdsNumber) {
            // The lock names this process, and the socket is the killed
            // server's: both go, and the number is free again.
            unlink(LockFile().c_str());
            unlink(SocketPath().c_str());
        } else if (!m_name.empty()) {
            RemoveStaleSocket();
        }
    }
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // The server runs and the manager (if any) manages its windows.
    bool Ok() const { return m_ready; }
    // Why the desktop, or the last manager started on it, did not come up:
    // the part that failed and the end of what it wrote; empty while all
    // went well.
    const std::string& Failure() const { return m_failure; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return m_name; }
    // The manager now in charge (Bare once it has been stopped).
    WindowManagerKind Kind() const { return m_kind; }
    // The server ends at once, as a crashed or killed one does (the
    // manager, its connection lost, ends by itself or at the destruction).
    // Its number stays taken until the desktop's end.
    void Kill() {
        if (m_server <= 0) return;
        HoldTheLock();
        kill(m_server, SIGKILL);
        waitpid(m_server, nullptr, 0);
        m_server = -1;
        HoldTheSocketName();
    }
    // Whether the manager still runs (it may end on a fault of its own).
    bool ManagerRuns() const {
        if (m_manager <= 0) return m_kind == WindowManagerKind::Bare;
        int status = 0;
        return waitpid(m_manager, &status, WNOHANG) == 0;
    }
    // The manager stops reading (SIGSTOP) until it is let go on (SIGCONT),
    // as one on a loaded machine answers late: the requests that reach it
    // meanwhile wait, in their order, for it to go on. False without one.
    bool PauseManager() { return m_manager > 0 && kill(m_manager, SIGSTOP) == 0; }
    bool ResumeManager() { return m_manager > 0 && kill(m_manager, SIGCONT) == 0; }
    // The manager ends as at a user's log-out or a replacement (asked to,
    // SIGTERM); the server and its other clients stay.
    void StopManager() {
        StopProcess(m_manager);
        m_kind = WindowManagerKind::Bare;
    }
    // The manager ends at once, as by a crash (SIGKILL): it does nothing at
    // its end, the server closes its connection, its frames go with it and
    // its save set puts the windows it framed back on the root, mapped. The
    // focus goes where the server reverts it (the manager gives it to no
    // window). True once no client holds the root's redirection (within ten
    // seconds).
    bool KillManager() {
        if (m_manager > 0) {
            kill(m_manager, SIGKILL);
            waitpid(m_manager, nullptr, 0);
            m_manager = -1;
        }
        m_kind = WindowManagerKind::Bare;
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return false;
        bool redirected = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (redirected && std::chrono::steady_clock::now() < deadline) {
            XWindowAttributes root;
            redirected = XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0 ||
                         (root.all_event_masks & SubstructureRedirectMask) != 0;
            if (redirected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(display);
        return !redirected;
    }
    // A manager that takes over late, as one on a loaded machine does: held
    // stopped (SIGSTOP) for `pause` from the moment it is seen to own the
    // screen (its manager selection, WM_S<n>, or the root's redirection
    // where it takes no selection), before it has framed the windows there;
    // or from the moment it has reparented `window` into its frame, before
    // it has placed it or said its frame's extents; then let go on.
    enum class LateAt { OwningTheScreen, Reparenting };
    struct Late {
        LateAt at = LateAt::OwningTheScreen;
        ::Window window = 0;
        std::chrono::milliseconds pause{1500};
        // Called once the manager is held, when given.
        std::function<void()> held;
    };
    // Whether the last late start held its manager before it had framed
    // `window` (its parent was the root then).
    bool HeldBeforeFraming() const { return m_heldBeforeFraming; }
    // Another manager takes over the server (the one in charge, if any,
    // stopped first); true once it manages it. `late`, when given, holds
    // the new one stopped on the way.
    bool StartManager(WindowManagerKind kind, const Late* late = nullptr) {
        StopManager();
        return Start(kind, late, false);
    }
    // Another manager replaces the one in charge while that one still runs,
    // as a desktop shell's restart does (`mutter --replace`, `kwin_x11
    // --replace`): the one in charge gives the windows back as it loses the
    // screen's manager selection to the new one, and ends. True once that
    // one has ended and the new one manages the server. `late`, when given,
    // holds the new one stopped on the way: once it owns the selection, or
    // once it has reparented `late->window` into a frame of its own.
    bool ReplaceManager(WindowManagerKind kind, const Late* late = nullptr) {
        if (m_manager <= 0) return StartManager(kind, late);
        return Start(kind, late, true);
    }

private:
    bool Start(WindowManagerKind kind, const Late* late, bool replacing) {
        if (m_name.empty() || kind == WindowManagerKind::Bare) return !m_name.empty();
        m_failure.clear();
        std::vector<std::string> command = {std::string("/usr/bin/") +
                                            (kind == WindowManagerKind::Kwin ? "kwin_x11" : WindowManagerName(kind))};
        if (replacing && kind != WindowManagerKind::Mutter) command.push_back("--replace");
        const pid_t replaced = replacing ? m_manager : -1;
        const WindowManagerKind replacedKind = m_kind;
        if (!StartSessionBus()) return false;
        std::vector<std::string> env = {"DISPLAY=" + m_name, "HOME=" + m_folder / "home",
                                        "XDG_RUNTIME_DIR=" + m_folder / "run",
                                        "DBUS_SESSION_BUS_ADDRESS=" + m_sessionBusAddress};
        std::string workingFolder;
        switch (kind) {
            case WindowManagerKind::Twm:
                if (!WriteTwmConfig()) return false;
                command.insert(command.end(), {"-f", m_files.back()});
                break;
            case WindowManagerKind::I3:
                if (!WriteI3Config()) return false;
                command.insert(command.end(), {"-c", m_files.back()});
                // i3 ends when it cannot make its command socket in the
                // runtime folder, whose path under a deep TMPDIR leaves no
                // room in a socket's 107 bytes: it is named from the
                // desktop's folder, where i3 runs.
                for (std::string& entry : env) {
                    if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) entry = "XDG_RUNTIME_DIR=run";
                }
                workingFolder = m_folder.Path();
                break;
            case WindowManagerKind::Xfwm4:
                // Xfce's manager, without its compositor (a desktop's own
                // choice, and nothing the window's place depends on).
                command.push_back("--compositor=off");
                break;
            case WindowManagerKind::Mutter:
                command.insert(command.end(), {"--x11", "--replace"});
                break;
            case WindowManagerKind::Awesome:
                // Its notifications take a name on the session bus: the desktop's own.
                if (!WriteAwesomeConfig()) return false;
                command.insert(command.end(), {"-c", m_folder / "home/rc.lua"});
                env.insert(env.end(), {"XDG_CONFIG_HOME=" + m_folder / "home/.config",
                                       "XDG_CACHE_HOME=" + m_folder / "home/.cache",
                                       "XDG_DATA_HOME=" + m_folder / "home/.local/share"});
                break;
            default:
                break;
        }
        if (m_managerLog.empty() && !MakeLog("manager-log-XXXXXX", m_managerLog)) return false;
        const size_t logged = ManagerLog().size();
        // What the one in charge holds as the new one starts: its selection,
        // and the window's parent (its frame's).
        const Before before = replacing ? TakenBefore(late) : Before{None, 0};
        m_manager = Spawn(command, env, m_managerLog, workingFolder);
        m_kind = kind;
        if (m_manager > 0 && late != nullptr && !HoldLate(*late, before)) {
            m_failure = std::string(WindowManagerName(kind)) + " was not seen " +
                        (late->at == LateAt::Reparenting ? "reparenting the window" : "owning the screen") +
                        LogEnd(ManagerLog().substr(logged));
            pid_t left = replaced;
            StopProcess(left);
            return false;
        }
        if (replacing && !HasEnded(replaced, std::chrono::seconds(30))) {
            m_failure = std::string(WindowManagerName(replacedKind)) + " did not end as " + WindowManagerName(kind) +
                        " replaced it" + LogEnd(ManagerLog().substr(logged));
            pid_t left = replaced;
            StopProcess(left);
            return false;
        }
        if (m_manager <= 0 || !WaitUntilManaged(before.owner)) {
            m_failure = std::string(WindowManagerName(kind)) + " did not come to manage " + m_name +
                        (ManagerRuns() ? "" : " (it ended)") + LogEnd(ManagerLog().substr(logged));
            return false;
        }
        if (kind == WindowManagerKind::Dwm && !SetDwmFloating()) {
            m_failure = "dwm's floating layout could not be set";
            return false;
        }
        return true;
    }
    // What a manager replaced held as the new one started: the owner of the
    // screen's manager selection, and the parent it had given the window
    // (0: none asked).
    struct Before {
        ::Window owner;
        ::Window parent;
    };
    Before TakenBefore(const Late* late) const {
        Before before{None, 0};
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return before;
        XErrorHandler previous = XSetErrorHandler(&IgnoreRefusal);
        before.owner = XGetSelectionOwner(display, ManagerSelection(display));
        if (late != nullptr && late->window != 0) {
            ::Window rootOfTree = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, late->window, &rootOfTree, &before.parent, &children, &count) == 0)
                before.parent = 0;
            if (children != nullptr) XFree(children);
        }
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        return before;
    }
    // Whether `pid`, a manager replaced, has ended by itself within `within`
    // (reaped then).
    static bool HasEnded(pid_t pid, std::chrono::seconds within) {
        if (pid <= 0) return true;
        const auto deadline = std::chrono::steady_clock::now() + within;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

public:
    // The manager just started, held stopped as `late` asks once it is seen
    // there (looked for without pause: it may frame the windows within
    // milliseconds of owning the screen); false if it never got there. A
    // manager replacing another is seen owning the screen once it owns the
    // selection that one held, and reparenting once the window has another
    // parent than that one gave it (and not the root).
    bool HoldLate(const Late& late, const Before& before = Before{None, 0}) {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return false;
        const ::Window root = DefaultRootWindow(display);
        const Atom selection = ManagerSelection(display);
        XErrorHandler previous = XSetErrorHandler(&IgnoreRefusal);
        const auto parentOf = [&](::Window window) {
            ::Window rootOfTree = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, window, &rootOfTree, &parent, &children, &count) == 0) return ::Window(0);
            if (children != nullptr) XFree(children);
            return parent;
        };
        bool seen = false;
        std::thread resume;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!seen && std::chrono::steady_clock::now() < deadline && ManagerRuns()) {
            if (late.at == LateAt::Reparenting) {
                const ::Window parent = parentOf(late.window);
                seen = parent != 0 && parent != root && parent != before.parent;
            } else if (before.owner != None) {
                const ::Window owner = XGetSelectionOwner(display, selection);
                seen = owner != None && owner != before.owner;
            } else {
                XWindowAttributes attributes;
                seen = XGetSelectionOwner(display, selection) != None ||
                       (XGetWindowAttributes(display, root, &attributes) != 0 &&
                        (attributes.all_event_masks & SubstructureRedirectMask) != 0);
            }
            if (seen) {
                // Read before the stop: a manager stopped while it holds
                // the server (xfwm4 and openbox grab it as they frame a
                // window) answers no other client, this one's next request
                // included, until it goes on.
                const bool unframed = late.window != 0 && parentOf(late.window) == root;
                kill(m_manager, SIGSTOP);
                resume = ResumeAfter(late.pause);
                m_heldBeforeFraming = unframed;
                if (late.held) late.held();
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        if (!seen) return false;
        resume.join();
        return true;
    }
    // The manager in charge held stopped for `pause` from the moment it
    // is seen to reparent a window (the next one shown) into its frame,
    // before it has placed it, shown it or said its frame's extents (one
    // that reparents with the server grabbed, once it has let go of it);
    // then let go on. `watching` is called once the watch has begun (a window
    // shown after it is seen), `held` (when given) once the manager is held.
    // False if no window was reparented within `within`.
    template <class Watching>
    bool HoldOnceItReparents(std::chrono::milliseconds pause, std::chrono::milliseconds within, Watching watching,
                             const std::function<void()>& held = {}) {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr || m_manager <= 0) {
            if (display != nullptr) XCloseDisplay(display);
            watching();
            return false;
        }
        Display* probe = XOpenDisplay(m_name.c_str());
        if (probe == nullptr) {
            XCloseDisplay(display);
            watching();
            return false;
        }
        const ::Window root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
        watching();
        bool seen = false;
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            while (!seen && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                seen = event.type == ReparentNotify && event.xreparent.parent != root;
            }
            if (seen) {
                kill(m_manager, SIGSTOP);
                LetGoOfTheServer(probe);
            } else {
                pollfd p{ConnectionNumber(display), POLLIN, 0};
                ::poll(&p, 1, 5);
            }
        }
        XCloseDisplay(display);
        XCloseDisplay(probe);
        if (!seen) return false;
        if (held) held();
        std::this_thread::sleep_for(pause);
        kill(m_manager, SIGCONT);
        return true;
    }
    // The manager just held (SIGSTOP) may hold the server grabbed
    // (metacity reparents so): it would hold every client then, this one
    // too. Let go on a tenth of a millisecond at a time until the server
    // answers another connection of the test's, it is held again as soon as
    // it has let go of the server, before it goes much further.
    // `probe` is a connection of its own, opened before (no connection is
    // taken while the server is grabbed).
    void LetGoOfTheServer(Display* probe) {
        std::atomic<bool> answered{false};
        std::thread ask([&] {
            XSync(probe, False);
            answered.store(true);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (answered.load() || std::chrono::steady_clock::now() >= deadline) break;
            kill(m_manager, SIGCONT);
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
            while (std::chrono::steady_clock::now() < until) {
            }
            kill(m_manager, SIGSTOP);
        }
        if (!answered.load()) kill(m_manager, SIGCONT);
        ask.join();
    }
    // A manager just stopped goes on after `pause`, whatever the server
    // does meanwhile: stopped while it holds the server grabbed (openbox
    // grabs it as it frames a window), it keeps every other client's
    // request waiting, the watcher's own (its look, its close) among them,
    // until it goes on.
    std::thread ResumeAfter(std::chrono::milliseconds pause) const {
        const pid_t manager = m_manager;
        return std::thread([manager, pause] {
            std::this_thread::sleep_for(pause);
            kill(manager, SIGCONT);
        });
    }
    // The height of the bar the manager keeps along the screen's top
    // (awesome's, dwm's), as another client sees it: a window of its own
    // outside its management (override-redirect), shown at the screen's
    // top-left corner, as wide as the screen and low. 0 without one.
    int TopBarHeight() const {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return 0;
        const ::Window root = DefaultRootWindow(display);
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        XErrorHandler previous = XSetErrorHandler(&IgnoreRefusal);
        ::Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        int bar = 0;
        if (XQueryTree(display, root, &rootOfTree, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable &&
                    a.override_redirect && a.x == 0 && a.y == 0 && a.width + 2 * a.border_width == width &&
                    a.height < height / 4)
                    bar = std::max(bar, a.height + 2 * a.border_width);
            }
        }
        if (children != nullptr) XFree(children);
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
        return bar;
    }
    // What the managers started so far wrote on their output.
    std::string ManagerLog() const { return ReadFile(m_managerLog); }
    // What the server wrote, where it logs its clients.
    std::string ServerLog() const { return ReadFile(m_serverLog); }

private:
    // `env` replaces the variables it names; the output goes to `output`
    // (appended), or nowhere when it is empty; it runs in `folder`, or in
    // the test's working folder when that is empty.
    static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::string& output = std::string(), const std::string& folder = std::string()) {
        std::vector<std::string> all;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            bool replaced = entry.compare(0, 8, "DISPLAY=") == 0;
            for (const std::string& mine : env) {
                replaced = replaced || entry.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
            }
            if (!replaced) all.push_back(entry);
        }
        all.insert(all.end(), env.begin(), env.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const char* to = output.empty() ? "/dev/null" : output.c_str();
        // Their chatter is no part of the test's output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, to, O_WRONLY | O_APPEND, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, to, O_WRONLY | O_APPEND, 0);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A process group of its own: a manager's helpers (a session bus's
        // activations) go with it, and a terminal's signal meant for the
        // test does not stop it under the test.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    static std::string ReadFile(const std::string& path) {
        std::string text;
        if (path.empty()) return text;
        if (FILE* file = fopen(path.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
            fclose(file);
        }
        return text;
    }

    // A new file of the desktop's folder from the pattern holding `text`
    // (or at `path` given whole), removed at the end; empty when it could not
    // be written.
    std::string TemporaryFile(const std::string& pattern, const std::string& text) {
        std::string path = pattern[0] == '/' ? pattern : m_folder / pattern;
        const int fd = mkstemp(path.data());
        if (fd < 0) {
            m_failure = "cannot make " + path + ": " + std::strerror(errno);
            return std::string();
        }
        m_files.push_back(path);
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        return written ? path : std::string();
    }

    // Debian's own configuration with RandomPlacement added. Stock twm asks
    // the user to drag out the place of a window that gives none, holding the
    // server grabbed until a click: a window destroyed between its map
    // request and twm's reading of its hints (the tests that destroy it on
    // its creation) gives none, and the whole display would stand still for
    // a click no test can send. Every window that lives gives its place.
    bool WriteTwmConfig() {
        return !TemporaryFile("twmrc-XXXXXX", ReadFile("/etc/X11/twm/system.twmrc") + "\nRandomPlacement\n")
                    .empty();
    }

    // i3's own defaults but its bar (a program of its own, which would
    // take a strip of the screen at its own pace) and the first-start
    // wizard, which a given configuration file skips.
    bool WriteI3Config() {
        return !TemporaryFile("i3-config-XXXXXX", "# i3 config file (v4)\nfont pango:monospace 8\n").empty();
    }

    // awesome's own default configuration, in the manager's home.
    bool WriteAwesomeConfig() {
        const std::string config = ReadFile("/etc/xdg/awesome/rc.lua");
        FILE* file = fopen((m_folder / "home/rc.lua").c_str(), "w");
        if (file == nullptr) return false;
        const bool written = fwrite(config.data(), 1, config.size(), file) == config.size();
        return fclose(file) == 0 && written && !config.empty();
    }

    // dwm's floating layout, as its user picks it (Alt+f, which it takes
    // from any event that reaches it: the key sent to its own window). Its
    // events are read in order: once a probe window of the test's own,
    // mapped after the key, has been managed, the key has been taken, and
    // the probe keeping the size it asked for (not a tile's) tells the
    // layout floats.
    bool SetDwmFloating() {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return false;
        const ::Window root = DefaultRootWindow(display);
        const ::Window check = WindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
        XEvent key = {};
        key.xkey.type = KeyPress;
        key.xkey.display = display;
        key.xkey.window = check;
        key.xkey.root = root;
        key.xkey.state = Mod1Mask;
        key.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym("f"));
        key.xkey.same_screen = True;
        XSendEvent(display, check, False, NoEventMask, &key);
        const ::Window probe = MapAProbe(display, 300, 300, 100, 100);
        XWindowAttributes attributes;
        const bool floating = probe != None && XGetWindowAttributes(display, probe, &attributes) != 0 &&
                              attributes.width == 100 && attributes.height == 100;
        if (probe != None) XDestroyWindow(display, probe);
        XSync(display, False);
        XCloseDisplay(display);
        return floating;
    }

    // The managers' session bus, the desktop's own.
    bool StartSessionBus() {
        if (m_sessionBus > 0) return true;
        const std::string config = TemporaryFile("bus-XXXXXX", PrivateBusConfiguration(m_folder.Path(), ""));
        std::string log;
        if (config.empty() || !MakeLog("bus-log-XXXXXX", log)) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        m_sessionBus = Spawn({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                              "--print-address=" + std::to_string(fds[1])},
                             {"HOME=" + m_folder / "home", "XDG_RUNTIME_DIR=" + m_folder / "run"}, log);
        close(fds[1]);
        m_sessionBusAddress = ReadLine(fds[0]);
        close(fds[0]);
        if (m_sessionBusAddress.empty()) m_failure = "the desktop's session bus did not start" + LogEnd(ReadFile(log));
        return !m_sessionBusAddress.empty();
    }

    // A log file of the desktop's folder, empty, for a program's output.
    bool MakeLog(const std::string& pattern, std::string& path) {
        path = TemporaryFile(pattern, "");
        return !path.empty();
    }

    // The end of what a program wrote, to follow a failure's words.
    static std::string LogEnd(const std::string& log) {
        constexpr size_t kShown = 2000;
        if (log.find_first_not_of(" \n") == std::string::npos) return ": it wrote nothing";
        return ", and wrote:\n" + (log.size() > kShown ? "..." + log.substr(log.size() - kShown) : log);
    }

    // One line from the descriptor, within ten seconds.
    static std::string ReadLine(int fd) {
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
        return line;
    }

    void StartServer(const std::string& screen, const ServerOptions& options) {
        if (!MakeLog("server-log-XXXXXX", m_serverLog)) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> command;
        if (options.cpu >= 0) command = {"/usr/bin/taskset", "-c", std::to_string(options.cpu)};
        command.insert(command.end(), {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                       "+extension", "GLX", "+render", "-nolisten", "tcp"});
        if (!options.resetsWhenItsLastClientLeaves) command.push_back("-noreset");
        if (options.logsItsClients) command.insert(command.end(), {"-audit", "4"});
        m_server = Spawn(command, {}, m_serverLog);
        close(fds[1]);
        const std::string number = ReadLine(fds[0]);
        close(fds[0]);
        if (!number.empty()) {
            m_name = ":" + number;
            // It listens before it says its number: its socket's file is there.
            m_socketFileMade = stat(SocketPath().c_str(), &m_socketFile) == 0;
            RecordServer(number);
        } else {
            m_failure = "Xvfb did not start" + LogEnd(ReadFile(m_serverLog));
        }
    }

    // The run's check of what the tests left (tools/test_leftovers.py)
    // counts only the X files of servers the tests started, and never
    // touches another program's: each server is named in the run's folder
    // (TVK_RUN_X_SERVERS), a file a server, with its number, the processes
    // a lock file of its number may name (the server; this process, when
    // it holds the number: HoldTheLock), its socket file's identity and
    // the test program's folder, whose command names the test.
    void RecordServer(const std::string& number) const {
        const char* folder = std::getenv("TVK_RUN_X_SERVERS");
        if (folder == nullptr || *folder == '\0') return;
        std::string path = std::string(folder) + "/X" + number + "-XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd < 0) return;
        std::string text = "display " + number + "\npid " + std::to_string(m_server) + "\npid " +
                           std::to_string(getpid()) + "\n";
        if (m_socketFileMade) {
            text += "socket " + std::to_string(m_socketFile.st_dev) + " " + std::to_string(m_socketFile.st_ino) + " " +
                    std::to_string(int64_t(m_socketFile.st_ctim.tv_sec) * 1000000000 + m_socketFile.st_ctim.tv_nsec) +
                    "\n";
        }
        if (const char* seal = std::getenv("TVK_TEST_SEAL")) text += "seal " + std::string(seal) + "\n";
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        if (!written) unlink(path.c_str());
    }

    std::string LockFile() const { return "/tmp/.X" + m_name.substr(1) + "-lock"; }
    std::string SocketPath() const { return "/tmp/.X11-unix/X" + m_name.substr(1); }

    // A server that ended without its own clean-up (stopped the hard way)
    // leaves its socket's file: removed if it is still the very file the
    // server made (the same inode, made at the same moment), never asked by
    // connecting. The number is free once the server has ended, and another
    // test's server may have taken it and made a file of its own there: a
    // connection to it, made and closed, would be a client it never had,
    // and one the server logs.
    void RemoveStaleSocket() const {
        struct stat now;
        if (!m_socketFileMade || stat(SocketPath().c_str(), &now) != 0) return;
        if (now.st_dev == m_socketFile.st_dev && now.st_ino == m_socketFile.st_ino &&
            now.st_ctim.tv_sec == m_socketFile.st_ctim.tv_sec && now.st_ctim.tv_nsec == m_socketFile.st_ctim.tv_nsec) {
            unlink(SocketPath().c_str());
        }
    }

    // A server started with a number of its own (xvfb-run's) takes it only
    // when its lock file is missing or names a process gone: the lock comes
    // to name this process, as the server's own does (its pid in eleven
    // characters). Put in place in one step while the server still runs,
    // so no moment is left in which the killed server's lock, naming a dead
    // process, would be stale.
    void HoldTheLock() {
        if (m_name.empty() || m_holdsNumber) return;
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", int(getpid()));
        const std::string held = TemporaryFile("/tmp/.tvk-Xlock-XXXXXX", text);
        if (held.empty()) return;
        chmod(held.c_str(), 0444);
        m_holdsNumber = rename(held.c_str(), LockFile().c_str()) == 0;
    }

    // A server that picks its number itself (-displayfd, as here) writes no
    // lock and takes the first number whose socket name it can bind: the
    // killed server's name is bound again at once, and held. It is not
    // listened on, so a client finds it refusing, as the killed server's.
    void HoldTheSocketName() {
        if (m_name.empty() || m_heldName >= 0) return;
        m_heldName = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_heldName < 0) return;
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The abstract name: a NUL, then the path it stands for.
        const std::string path = SocketPath();
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (::bind(m_heldName, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            ::close(m_heldName);
            m_heldName = -1;
        }
        m_holdsNumber = true;
    }

    // A window gone between two looks is no fault of the desktop's.
    static int IgnoreRefusal(Display*, XErrorEvent*) { return 0; }

    // The window a property of `window` names, or None.
    static ::Window WindowProperty(Display* display, ::Window window, Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window named = None;
        if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            type == XA_WINDOW && format == 32 && count == 1) {
            named = ::Window(*reinterpret_cast<unsigned long*>(data));
        }
        if (data != nullptr) XFree(data);
        return named;
    }

    // Managed once some client holds the root's redirection (the root's
    // event masks, the union of every client's, say so) and, but for twm,
    // the root names a check window that stands and names itself (a check
    // window left by a manager stopped before is gone). A manager that
    // replaced another (whose selection `replaced` named) owns the screen's
    // manager selection instead: the one replaced, ending after the new one
    // has named its check window, takes the root's name of it away.
    bool WaitUntilManaged(::Window replaced = None) {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return false;
        const ::Window root = DefaultRootWindow(display);
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const Atom selection = ManagerSelection(display);
        XErrorHandler previous = XSetErrorHandler(&IgnoreRefusal);
        bool managed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!managed && std::chrono::steady_clock::now() < deadline && ManagerRuns()) {
            XWindowAttributes attributes;
            const bool redirected = XGetWindowAttributes(display, root, &attributes) != 0 &&
                                    (attributes.all_event_masks & SubstructureRedirectMask) != 0;
            bool hinted = true;
            if (replaced != None) {
                const ::Window owner = XGetSelectionOwner(display, selection);
                hinted = owner != None && owner != replaced;
            } else if (m_kind != WindowManagerKind::Twm) {
                const ::Window named = WindowProperty(display, root, check);
                hinted = named != None && WindowProperty(display, named, check) == named;
            }
            managed = redirected && hinted && (m_kind != WindowManagerKind::Awesome || ShowsAStrut(display, root));
            if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XSync(display, False);
        XSetErrorHandler(previous);
        if (managed) WaitForItsOwnWindows(display, deadline);
        XCloseDisplay(display);
        return managed && ManagerRuns();
    }

    // Whether a top-level window shown reserves an edge of the screen
    // (awesome's bar, made as its configuration is read).
    static bool ShowsAStrut(Display* display, ::Window root) {
        const Atom strut = XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False);
        ::Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool shown = false;
        if (XQueryTree(display, root, &rootOfTree, &parent, &children, &count) == 0) return false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes;
            shown = XGetWindowProperty(display, children[i], strut, 0, 12, False, XA_CARDINAL, &type, &format, &n,
                                       &after, &data) == Success &&
                    n == 12 && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable;
            if (data != nullptr) XFree(data);
        }
        if (children != nullptr) XFree(children);
        return shown;
    }

    // The screen's manager selection, WM_S<n>, which the manager in charge owns.
    static Atom ManagerSelection(Display* display) {
        char name[16];
        std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(display));
        return XInternAtom(display, name, False);
    }
    // A manager makes its menus, bars and icon manager just after it takes
    // the redirection: a test that watches the root for new windows (to
    // destroy the program's as it is made) must not meet those. Ready once
    // no window has been made for a while.
    static void WaitForItsOwnWindows(Display* display, std::chrono::steady_clock::time_point deadline) {
        constexpr auto kQuiet = std::chrono::milliseconds(300);
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
        auto lastMade = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline && std::chrono::steady_clock::now() - lastMade < kQuiet) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == CreateNotify) lastMade = std::chrono::steady_clock::now();
            }
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    }

    static void StopProcess(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 250 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = -1;
    }

    TempFolder m_folder;  // first made, last removed: after every process of the desktop ended
    WindowManagerKind m_kind;
    pid_t m_server = -1;
    pid_t m_manager = -1;
    pid_t m_sessionBus = -1;
    std::string m_sessionBusAddress;
    std::string m_name;
    std::string m_managerLog;         // the managers' output, kept to the end
    std::string m_serverLog;          // the server's output (its clients too, where it logs them)
    bool m_heldBeforeFraming = false;
    std::string m_failure;
    std::vector<std::string> m_files;  // configurations, the logs and the held lock's first name
    bool m_holdsNumber = false;
    struct stat m_socketFile = {};  // the server's socket file, as it made it
    bool m_socketFileMade = false;
    int m_heldName = -1;  // the killed server's socket name, bound to keep it
    bool m_ready = false;
};

// A manager of the test's own, on a desktop without one: it frames each
// window it is asked to map (a frame window with a 20-point title above the
// content, the frame's corner where the window asked for its own), maps it
// and marks it managed (WM_STATE), and never answers a request to move or
// resize a window: no ConfigureNotify, no move, only a count of them.
class SilentManager {
public:
    explicit SilentManager(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
        if (m_display == nullptr) return;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_display, False);
        m_ok = true;
        m_thread = std::thread([this] { Serve(); });
    }
    ~SilentManager() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
        // Closed, its frames go and the save set puts the windows back on the root.
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    SilentManager(const SilentManager&) = delete;
    SilentManager& operator=(const SilentManager&) = delete;

    bool Ok() const { return m_ok; }
    int MovesAsked() const { return m_moves.load(); }
    static constexpr int kTitle = 20;

private:
    void Serve() {
        const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
        while (!m_stop.load()) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapRequest) {
                    Frame(event.xmaprequest.window, wmState);
                } else if (event.type == ConfigureRequest) {
                    m_moves.fetch_add(1);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Frame(::Window window, Atom wmState) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, window, &attributes) == 0) return;
        const ::Window frame =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), attributes.x, attributes.y,
                                unsigned(attributes.width), unsigned(attributes.height + kTitle), 0, 0, 0);
        XSelectInput(m_display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        XAddToSaveSet(m_display, window);
        XReparentWindow(m_display, window, frame, 0, kTitle);
        const long state[2] = {1, 0};  // normal, no icon
        XChangeProperty(m_display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
        XMapWindow(m_display, window);
        XMapWindow(m_display, frame);
        XFlush(m_display);
    }

    Display* m_display;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_moves{0};
    std::thread m_thread;
};

// A manager of the test's own that takes the screen over from the one in
// charge (its manager selection asked for, as `--replace` does: the one in
// charge lets go and ends) and frames the windows standing there, as a quick
// manager on a loaded machine does: each one reparented at once, where it
// stands, into a frame not sized yet (the content at the frame's corner),
// the frame's extents written (a `title` above the content) and listed
// among what it supports, then its own first placing of the frame (the
// frame sized, the content moved below its title, the frame's corner kept
// where the window stood) made only once it reads the window's first
// request to move, before that request; and that request then made as the
// managers make it, the frame's corner where it was asked. Ok() once it
// manages the screen; its end gives the windows back to the root.
class PlacingLateManager {
public:
    PlacingLateManager(const std::string& display, int title)
        : m_display(XOpenDisplay(display.c_str())), m_title(title) {
        if (m_display == nullptr) return;
        m_ok = TakeTheScreen();
        if (m_ok) m_thread = std::thread([this] { Serve(); });
    }
    ~PlacingLateManager() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    PlacingLateManager(const PlacingLateManager&) = delete;
    PlacingLateManager& operator=(const PlacingLateManager&) = delete;

    bool Ok() const { return m_ok; }
    // Whether it has made its own placing of a frame after a request had reached it.
    bool PlacedAfterARequest() const { return m_placedLate.load(); }

private:
    struct Framed {
        ::Window window, frame;
        int width, height;
        bool placed;
    };

    bool TakeTheScreen() {
        const ::Window root = DefaultRootWindow(m_display);
        m_check = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
        const Atom checkAtom = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        char name[16];
        std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(m_display));
        const Atom selection = XInternAtom(m_display, name, False);
        const ::Window before = XGetSelectionOwner(m_display, selection);
        if (before != None) XSelectInput(m_display, before, StructureNotifyMask);
        XSync(m_display, False);
        XSetSelectionOwner(m_display, selection, m_check, CurrentTime);
        XSync(m_display, False);
        if (XGetSelectionOwner(m_display, selection) != m_check) return false;
        // The one in charge gives its windows back, lets go of the root's
        // redirection and ends (its selection's window gone, and with it
        // what it listed on the root): only then does this one take over.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool ended = before == None;
        for (;;) {
            XEvent gone;
            while (!ended && XCheckTypedWindowEvent(m_display, before, DestroyNotify, &gone)) ended = true;
            XWindowAttributes attributes;
            if (ended && XGetWindowAttributes(m_display, root, &attributes) != 0 &&
                (attributes.all_event_masks & SubstructureRedirectMask) == 0)
                break;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        XSelectInput(m_display, root, SubstructureRedirectMask | SubstructureNotifyMask);
        XChangeProperty(m_display, root, checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_check), 1);
        XChangeProperty(m_display, m_check, checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_check), 1);
        const Atom supported[2] = {XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), checkAtom};
        XChangeProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
        XSync(m_display, False);
        ::Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, root, &rootOfTree, &parent, &children, &count) != 0 && children != nullptr) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (children[i] == m_check || XGetWindowAttributes(m_display, children[i], &attributes) == 0 ||
                    attributes.override_redirect || attributes.map_state != IsViewable)
                    continue;
                Frame(children[i], attributes);
            }
            XFree(children);
        }
        XSync(m_display, False);
        return true;
    }

    void Frame(::Window window, const XWindowAttributes& attributes) {
        const ::Window frame = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), attributes.x,
                                                   attributes.y, unsigned(attributes.width),
                                                   unsigned(attributes.height), 0, 0, 0);
        XSelectInput(m_display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        XAddToSaveSet(m_display, window);
        XReparentWindow(m_display, window, frame, 0, 0);
        const long extents[4] = {0, 0, m_title, 0};
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
        const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
        const long state[2] = {1, 0};  // normal, no icon
        XChangeProperty(m_display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
        XMapWindow(m_display, window);
        XMapWindow(m_display, frame);
        m_framed.push_back({window, frame, attributes.width, attributes.height, false});
    }

    // The synthetic notice the managers send a window they moved without
    // resizing it: where it stands on the root.
    void Tell(const Framed& framed) {
        XWindowAttributes frame;
        if (XGetWindowAttributes(m_display, framed.frame, &frame) == 0) return;
        XEvent notice{};
        notice.xconfigure.type = ConfigureNotify;
        notice.xconfigure.event = framed.window;
        notice.xconfigure.window = framed.window;
        notice.xconfigure.x = frame.x;
        notice.xconfigure.y = frame.y + (framed.placed ? m_title : 0);
        notice.xconfigure.width = framed.width;
        notice.xconfigure.height = framed.height;
        XSendEvent(m_display, framed.window, False, StructureNotifyMask, &notice);
    }

    void Serve() {
        while (!m_stop.load()) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != ConfigureRequest) continue;
                const XConfigureRequestEvent& asked = event.xconfigurerequest;
                for (Framed& framed : m_framed) {
                    if (framed.window != asked.window) continue;
                    if (!framed.placed) {
                        // Its own placing first, in a batch of its own.
                        framed.placed = true;
                        XResizeWindow(m_display, framed.frame, unsigned(framed.width),
                                      unsigned(framed.height + m_title));
                        XMoveWindow(m_display, framed.window, 0, m_title);
                        Tell(framed);
                        XSync(m_display, False);
                        m_placedLate.store(true);
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                    if ((asked.value_mask & (CWWidth | CWHeight)) != 0) {
                        if ((asked.value_mask & CWWidth) != 0) framed.width = asked.width;
                        if ((asked.value_mask & CWHeight) != 0) framed.height = asked.height;
                        XResizeWindow(m_display, framed.window, unsigned(framed.width), unsigned(framed.height));
                        XResizeWindow(m_display, framed.frame, unsigned(framed.width),
                                      unsigned(framed.height + m_title));
                    }
                    if ((asked.value_mask & (CWX | CWY)) != 0) {
                        XWindowAttributes frame;
                        if (XGetWindowAttributes(m_display, framed.frame, &frame) != 0) {
                            XMoveWindow(m_display, framed.frame, (asked.value_mask & CWX) != 0 ? asked.x : frame.x,
                                        (asked.value_mask & CWY) != 0 ? asked.y : frame.y);
                        }
                    }
                    Tell(framed);
                    XFlush(m_display);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Display* m_display;
    int m_title;
    ::Window m_check = None;
    std::vector<Framed> m_framed;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_placedLate{false};
    std::thread m_thread;
};

// ---- A panel of the test's own ---------------------------------------------
// A task bar along the screen's bottom edge, where a desktop's panel (tint2)
// stands: a dock window (_NET_WM_WINDOW_TYPE_DOCK) of a connection of its
// own, as wide as the screen, that reserves its edge (_NET_WM_STRUT_PARTIAL,
// and _NET_WM_STRUT for a manager that reads only that one), shown until
// the panel's end. Ok() once the manager has shown it and publishes a work
// area (_NET_WORKAREA) that leaves the edge free, as kwin does only while
// some window holds a strut.
class TestPanel {
public:
    TestPanel(const std::string& display, int height) : m_display(XOpenDisplay(display.c_str())) {
        if (m_display == nullptr) return;
        const ::Window root = DefaultRootWindow(m_display);
        const int width = DisplayWidth(m_display, DefaultScreen(m_display));
        const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
        m_window = XCreateSimpleWindow(m_display, root, 0, screenHeight - height, unsigned(width), unsigned(height), 0,
                                       0, 0x404040);
        XSelectInput(m_display, m_window, StructureNotifyMask);
        const Atom dock = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        // left, right, top, bottom, then each edge's range: the bottom's
        // over the whole width.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
        XStoreName(m_display, m_window, "test panel");
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_ok && std::chrono::steady_clock::now() < deadline) {
            XWindowAttributes attributes;
            m_ok = XGetWindowAttributes(m_display, m_window, &attributes) != 0 &&
                   attributes.map_state == IsViewable && WorkAreaBottom(root) == screenHeight - height;
            if (!m_ok) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~TestPanel() {
        if (m_display == nullptr) return;
        if (m_window != None) XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    TestPanel(const TestPanel&) = delete;
    TestPanel& operator=(const TestPanel&) = delete;

    bool Ok() const { return m_ok; }

private:
    // The bottom edge of the first desktop's published work area; 0 without one.
    int WorkAreaBottom(::Window root) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        int bottom = 0;
        if (XGetWindowProperty(m_display, root, XInternAtom(m_display, "_NET_WORKAREA", False), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            type == XA_CARDINAL && count == 4 && data != nullptr) {
            const long* area = reinterpret_cast<const long*>(data);
            bottom = int(area[1] + area[3]);
        }
        if (data != nullptr) XFree(data);
        return bottom;
    }

    Display* m_display;
    ::Window m_window = None;
    bool m_ok = false;
};

}  // namespace tvk::test
