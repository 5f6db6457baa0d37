#pragma once
// A desktop of the test's own: a private Xvfb server and, on it, a window
// manager that nobody here wrote, started as a user's desktop starts it
// (twm with one line added to Debian's configuration: see WriteTwmConfig).
// openbox sets the EWMH hints (the check window, the frame's extents) and
// reparents each window into a decorated frame; twm reparents into a frame
// with a title bar and sets none of the hints; Bare is a server without one.
// The manager is ready once it holds the root window's redirection (and,
// for openbox, has set its check window) and has made its own windows, so a
// window made after Ok() is managed from its first request, and a new
// window seen on the root after Ok() is not the manager's own (but for the
// frames it makes for others). Included last: the X headers' macros would
// rename the words of headers after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tvk::test {

enum class WindowManagerKind { Bare, Openbox, Twm };

inline const char* WindowManagerName(WindowManagerKind kind) {
    switch (kind) {
        case WindowManagerKind::Openbox: return "openbox";
        case WindowManagerKind::Twm: return "twm";
        case WindowManagerKind::Bare: break;
    }
    return "none";
}

class TestDesktop {
public:
    explicit TestDesktop(WindowManagerKind kind, const std::string& screen = "1024x768x24") : m_kind(kind) {
        StartServer(screen);
        if (m_name.empty() || kind == WindowManagerKind::Bare) {
            m_ready = !m_name.empty();
            return;
        }
        std::vector<std::string> command = {std::string("/usr/bin/") + WindowManagerName(kind)};
        if (kind == WindowManagerKind::Twm && WriteTwmConfig()) command.insert(command.end(), {"-f", m_twmConfig});
        m_manager = Spawn(command, "DISPLAY=" + m_name);
        m_ready = m_manager > 0 && WaitUntilManaged();
    }
    ~TestDesktop() {
        StopProcess(m_manager);
        StopProcess(m_server);
        if (!m_twmConfig.empty()) unlink(m_twmConfig.c_str());
    }
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // The server runs and the manager (if any) manages its windows.
    bool Ok() const { return m_ready; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return m_name; }
    WindowManagerKind Kind() const { return m_kind; }
    // The server ends at once, as a crashed or killed one does (the
    // manager, its connection lost, ends by itself or at the destruction).
    void Kill() {
        if (m_server <= 0) return;
        kill(m_server, SIGKILL);
        waitpid(m_server, nullptr, 0);
        m_server = -1;
    }
    // Whether the manager still runs (it may end on a fault of its own).
    bool ManagerRuns() const {
        if (m_manager <= 0) return m_kind == WindowManagerKind::Bare;
        int status = 0;
        return waitpid(m_manager, &status, WNOHANG) == 0;
    }

private:
    static pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).compare(0, 8, "DISPLAY=") != 0) env.push_back(*e);
        }
        if (!display.empty()) env.push_back(display);
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Their chatter is no part of the test's output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Debian's own configuration with RandomPlacement added. Stock twm asks
    // the user to drag out the place of a window that gives none, holding the
    // server grabbed until a click: a window destroyed between its map
    // request and twm's reading of its hints (the tests that destroy it on
    // its creation) gives none, and the whole display would stand still for
    // a click no test can send. Every window that lives gives its place.
    bool WriteTwmConfig() {
        char path[] = "/tmp/tvk-twmrc-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return false;
        m_twmConfig = path;
        std::string text;
        if (FILE* stock = fopen("/etc/X11/twm/system.twmrc", "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, stock)) > 0;) text.append(buffer, n);
            fclose(stock);
        }
        text += "\nRandomPlacement\n";
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        return written;
    }

    void StartServer(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_server = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "+extension",
                          "GLX", "+render", "-noreset", "-nolisten", "tcp"},
                         "");
        close(fds[1]);
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
    }

    // Set by the error handler below: Xlib's handlers take no context.
    static bool& RedirectRefused() {
        static bool refused = false;
        return refused;
    }
    static int NoteRefusal(Display*, XErrorEvent* event) {
        if (event->error_code == BadAccess) RedirectRefused() = true;
        return 0;
    }

    // A second redirection of the root window is refused once a manager
    // holds it; openbox also names its check window on the root.
    bool WaitUntilManaged() {
        Display* display = XOpenDisplay(m_name.c_str());
        if (display == nullptr) return false;
        const ::Window root = DefaultRootWindow(display);
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        XErrorHandler previous = XSetErrorHandler(&NoteRefusal);
        bool managed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!managed && std::chrono::steady_clock::now() < deadline && ManagerRuns()) {
            RedirectRefused() = false;
            XSelectInput(display, root, SubstructureRedirectMask);
            XSync(display, False);
            const bool redirected = RedirectRefused();
            if (!redirected) {
                // Ours after all: given back, so the manager can take it.
                XSelectInput(display, root, NoEventMask);
                XSync(display, False);
            }
            bool hinted = true;
            if (m_kind == WindowManagerKind::Openbox) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                hinted = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                            &after, &data) == Success &&
                         count == 1;
                if (data != nullptr) XFree(data);
            }
            managed = redirected && hinted;
            if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XSetErrorHandler(previous);
        if (managed) WaitForItsOwnWindows(display, deadline);
        XCloseDisplay(display);
        return managed;
    }

    // twm makes its menus and its icon manager just after it takes the
    // redirection: a test that watches the root for new windows (to destroy
    // the program's as it is made) must not meet those. Ready once no
    // window has been made for a while.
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

    WindowManagerKind m_kind;
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_name;
    std::string m_twmConfig;  // twm's configuration file, removed at the end
    bool m_ready = false;
};

}  // namespace tvk::test
