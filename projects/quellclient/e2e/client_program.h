#pragma once
// The client program under test, for the tests that start it: a desktop of
// the test's own (an Xvfb server with Mesa's software renderer, under
// openbox, twm or no window manager), the automation server's side of the
// link the client opens at start (its log lines and its screen grabber's
// pictures come back over it), the X server's own input aimed at the
// client's window, and a fixture that starts the client against the test
// world and takes it as far as the game or the version-7 engine. The
// picture tests, the exit tests and the desktop tests share it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "file_test_folder.h"
#include "ocr_text.h"
#include "png_read.h"
#include "spawn_program.h"
#include "tcp_test_listener.h"
#include "test_world.h"
#include "wait_for.h"

// Last: the X headers' macros would rename the words of the headers above.
#include "window_manager.h"
#include "x_input.h"

extern char** environ;

namespace tvk::e2e {

using namespace std::chrono_literals;
using tvk::test::Spawn;
using tvk::test::TestDesktop;
using tvk::test::WindowManagerKind;
using tvk::test::XInput;

// The title frame's size; the window opens at it.
constexpr int kFrameWidth = 765;
constexpr int kFrameHeight = 503;


// The login box's place in the frame (x from the frame's left edge, y from
// the top, once it has eased into place) and the colour of its gold rim.
constexpr int kBoxX = 202;
constexpr int kBoxY = 171;

// The first line of a sanitizer's report in a program's output, or "".
inline std::string SanitizerReport(const std::string& output) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", ": runtime error: "}) {
        const size_t at = output.find(mark);
        if (at == std::string::npos) continue;
        const size_t start = output.rfind('\n', at);
        const size_t begin = start == std::string::npos ? 0 : start + 1;
        return output.substr(begin, output.find('\n', at) - begin);
    }
    return "";
}

// A run's log holds no ERROR line and says no WARN text more than three
// times (the same text, whatever the time and thread): the lines that break
// that, the fourth of a repeated warning standing for the rest.
inline std::string LoudLines(const std::string& output) {
    std::map<std::string, int> warnings;
    std::string loud;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const bool error = line.find("[ERROR][") != std::string::npos;
        const size_t warn = line.find("[WARN][");
        if (error) loud += line + "\n";
        if (warn == std::string::npos) continue;
        const size_t text = line.find("] ", warn + 7);
        if (++warnings[line.substr(text == std::string::npos ? warn : text + 2)] == 4)
            loud += "said more than 3 times: " + line + "\n";
    }
    return loud;
}

inline void Stop(pid_t& pid) {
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

// The CPU time the process has used so far, all its threads' (user plus
// system), as the kernel counts it in clock ticks; zero once it is gone.
inline std::chrono::microseconds CpuTimeOf(pid_t pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(statFile, stat);
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return {};
    // After the name: state and ten more fields, then utime and stime.
    std::istringstream fields(stat.substr(name + 1));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return std::chrono::microseconds((user + system) * 1000000ull / static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

// The CPU time of a child that ended and was reaped with wait4.
inline std::chrono::microseconds CpuTimeOf(const rusage& usage) {
    const auto time = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

// Whether every thread of the process is on its way out (the kernel's
// PF_EXITING in each task's flags) or the process has gone: none of its
// code runs any more. What is left then is the kernel's, freeing the
// process's memory, which on a machine loaded ten times over took one or
// two seconds more.
inline bool AllThreadsExiting(pid_t pid) {
    constexpr unsigned long kExiting = 0x4;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return true;
    bool all = true;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream statFile(tasks + "/" + entry->d_name + "/stat");
        std::string stat;
        std::getline(statFile, stat);
        // After the name in parentheses: state, ppid, pgrp, session,
        // tty_nr, tpgid, flags.
        const size_t name = stat.rfind(')');
        if (name == std::string::npos) continue;  // ended meanwhile
        std::istringstream fields(stat.substr(name + 1));
        std::string state;
        long skipped = 0;
        unsigned long flags = 0;
        fields >> state >> skipped >> skipped >> skipped >> skipped >> skipped >> flags;
        if (fields && (flags & kExiting) == 0) all = false;
    }
    closedir(folder);
    return all;
}

// How a client's end came: whether it ended within the limit (and its wait
// status), and whether its log held `line` before, and how long before its
// threads had all begun to exit.
struct EndSeen {
    bool ended = false;
    int status = 0;
    bool lineSeen = false;
    std::chrono::steady_clock::duration lineToEnd{};
};

// Waits for the client to end, looking at its log file every 5 ms; a line
// first seen at the end counts as said then.
inline EndSeen WaitForTheEnd(pid_t pid, const std::string& logPath, const std::string& line,
                             std::chrono::seconds limit) {
    const auto logHolds = [&] {
        std::ifstream logFile(logPath);
        std::stringstream log;
        log << logFile.rdbuf();
        return log.str().find(line) != std::string::npos;
    };
    EndSeen seen;
    std::chrono::steady_clock::time_point said{}, exiting{};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!seen.ended && std::chrono::steady_clock::now() < deadline) {
        if (!seen.lineSeen && logHolds()) {
            seen.lineSeen = true;
            said = std::chrono::steady_clock::now();
        }
        if (exiting == std::chrono::steady_clock::time_point{} && AllThreadsExiting(pid))
            exiting = std::chrono::steady_clock::now();
        seen.ended = waitpid(pid, &seen.status, WNOHANG) == pid;
        if (!seen.ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto end = exiting != std::chrono::steady_clock::time_point{} ? exiting : std::chrono::steady_clock::now();
    if (seen.ended && !seen.lineSeen && logHolds()) {
        seen.lineSeen = true;
        said = end;
    }
    if (seen.lineSeen) seen.lineToEnd = end - said;
    return seen;
}

// The log after the first line holding `text` ("" without one).
inline std::string LogAfter(const std::string& log, const std::string& text) {
    const size_t at = log.find(text);
    const size_t lineEnd = at == std::string::npos ? std::string::npos : log.find('\n', at);
    return lineEnd == std::string::npos ? "" : log.substr(lineEnd + 1);
}

// The automation server's side of the link: frames are a 16-bit length
// (type and payload), the type, then the payload; a screenshot frame is
// followed by the PNG's bytes.
class AutomationServer {
public:
    ~AutomationServer() {
        m_stop = true;
        if (m_reader.joinable()) m_reader.join();
    }
    uint16_t Port() const { return m_listener.Port(); }
    // The link of the client started last: one started before it has ended,
    // and its log and pictures go with its link (the listener closes it).
    bool Accept() {
        if (m_reader.joinable()) {
            m_stop = true;
            m_reader.join();
            m_stop = false;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_log.clear();
            m_shots.clear();
        }
        m_fd = m_listener.Accept();
        if (m_fd < 0) return false;
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        m_reader = std::thread([this] { Read(); });
        return true;
    }
    // Waits for a log line holding text, or for the deadline.
    bool WaitForLog(const std::string& text, std::chrono::seconds limit) {
        return WaitFor([&] { return m_log.find(text) != std::string::npos; }, limit);
    }
    std::string Log() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }
    // Asks the client's grabber for a picture of a coming frame.
    bool Screenshot(const std::string& name, tvk::test::RgbaImage& out) {
        const std::string payload = name + std::string(1, '\0');
        std::string frame;
        frame.push_back(char((payload.size() + 1) >> 8));
        frame.push_back(char((payload.size() + 1) & 0xFF));
        frame.push_back(char(5));
        frame += payload;
        if (send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return false;
        const std::string file = name + ".png";
        if (!WaitFor([&] { return m_shots.count(file) != 0; }, 30s)) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::vector<uint8_t>& png = m_shots[file];
        const bool ok = tvk::test::ReadPngMemory(png.data(), png.size(), out);
        m_shots.erase(file);
        return ok;
    }

private:
    template <class Done>
    bool WaitFor(Done done, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (done()) return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
    }
    bool ReadAll(uint8_t* out, size_t count) {
        size_t got = 0;
        while (got < count && !m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = recv(m_fd, out + got, count - got, 0);
            if (n <= 0) return false;
            got += size_t(n);
        }
        return got == count;
    }
    static uint16_t U16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
    // A string as the client sends it: its length + 1, the bytes, a 0.
    static std::string String(const std::vector<uint8_t>& body, size_t at) {
        if (body.size() < at + 2) return {};
        const size_t length = U16(&body[at]);
        if (length < 1 || body.size() < at + 2 + length) return {};
        return std::string(body.begin() + long(at) + 2, body.begin() + long(at + 1 + length));
    }
    void Read() {
        constexpr uint8_t kLogLine = 3;
        constexpr uint8_t kScreenshot = 4;
        uint8_t head[2];
        while (ReadAll(head, 2)) {
            std::vector<uint8_t> body(U16(head));
            if (body.empty() || !ReadAll(body.data(), body.size())) return;
            if (body[0] == kLogLine) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_log += String(body, 2) + "\n";
            } else if (body[0] == kScreenshot && body.size() >= 7) {
                const size_t size = size_t(U16(&body[1])) * U16(&body[3]) + U16(&body[5]);
                std::vector<uint8_t> png(size);
                if (!ReadAll(png.data(), png.size())) return;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_shots[String(body, 7)] = std::move(png);
            }
        }
    }

    tvk::test::TcpTestListener m_listener;
    int m_fd = -1;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;  // guards the log and the pictures
    std::string m_log;
    std::map<std::string, std::vector<uint8_t>> m_shots;
};

// How many times part stands in text.
inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

inline std::vector<std::string> ClientArgs(const tvk::test::TestWorld& world, uint16_t automationPort) {
    return {QUELLCLIENT_PATH, "1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI",
            world.GetPorts().configUri, "--frame", "0,0," + std::to_string(kFrameWidth) + "," +
            std::to_string(kFrameHeight), "-automate_ip", "127.0.0.1", "-automate_port",
            std::to_string(automationPort)};
}

// The title frame's left edge in a picture of the window, its top `top`
// rows down: the first column of the background's sky, which is never black.
inline int FrameOffset(const tvk::test::RgbaImage& picture, int top = 0) {
    const unsigned skyRow = unsigned(top) + 10;
    if (picture.height <= skyRow) return 0;
    for (unsigned x = 0; x < picture.width; ++x) {
        const uint8_t* p = picture.Pixel(x, skyRow);
        if (p[0] + p[1] + p[2] > 30) return int(x);
    }
    return 0;
}

// How many pixels of two pictures of one size differ by more than
// `channels` in a colour channel.
inline size_t PixelsApart(const tvk::test::RgbaImage& a, const tvk::test::RgbaImage& b, int channels) {
    size_t apart = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int delta = 0;
        for (size_t c = 0; c < 3; ++c) delta = std::max(delta, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        apart += delta > channels ? 1 : 0;
    }
    return apart;
}

// The title frame's top in a picture of the window: the first row that is
// not all black (the sky's).
inline int FrameTop(const tvk::test::RgbaImage& picture) {
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            if (p[0] + p[1] + p[2] > 30) return int(y);
        }
    return 0;
}

// ---- The client's window moved and sized from outside ----------------------
// As another X client does it (`xdotool windowmove` and `windowsize`, a
// pager): a ConfigureWindow request on the client's own window, which the
// server carries out at once with no manager, and a manager takes as the
// window's request. No event reaches the client but the server's own.
inline bool MoveResizeFromOutside(const std::string& display, ::Window window, int x, int y, unsigned width,
                                  unsigned height) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr || window == None) {
        if (connection != nullptr) XCloseDisplay(connection);
        return false;
    }
    // A window gone meanwhile is an error Xlib's own handler would end
    // the test for: it is noted and answered false.
    static bool failed;
    failed = false;
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    XMoveResizeWindow(connection, window, x, y, width, height);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return !failed;
}
// The window's maximising asked of an EWMH manager as a pager or a task bar
// asks it (`wmctrl -b add,maximized_vert,maximized_horz`): a _NET_WM_STATE
// message for both directions sent to the root window.
inline bool AskTheManagerToMaximise(const std::string& display, ::Window window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] = long(XInternAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2;  // the source: a pager
    XSendEvent(connection, DefaultRootWindow(connection), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    return window != None;
}
// ---------------------------------------------------------------------------

// The files whose path names a crash under a folder, one a line.
// What a session bus launched through `display` left (dbus-launch
// --autolaunch, as the bus library does when a program connects with no bus
// address): each launcher or daemon whose environment names the display,
// and the atom the launcher sets its bus's address under on the display's
// server, where no other program names it. "" when there is none.
inline std::string SessionBusLaunchedThrough(const std::string& display) {
    std::string found;
    DIR* processes = opendir("/proc");
    for (dirent* entry = processes != nullptr ? readdir(processes) : nullptr; entry != nullptr;
         entry = readdir(processes)) {
        const std::string folder = std::string("/proc/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(folder + "/comm"), name);
        if (name != "dbus-launch" && name != "dbus-daemon") continue;
        std::ifstream environment(folder + "/environ");
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == "DISPLAY=" + display) found += name + " " + entry->d_name + " runs for " + display + "\n";
        }
    }
    if (processes != nullptr) closedir(processes);
    if (Display* server = XOpenDisplay(display.c_str())) {
        if (XInternAtom(server, "_DBUS_SESSION_BUS_ADDRESS", True) != None)
            found += "a bus address was published on " + display + "\n";
        XCloseDisplay(server);
    }
    return found;
}

// The value of the option name in the device options the client saved
// under home ("preferences_client.dat", a "<name> <value>" line each, CR LF
// at their ends); false when there is no such line.
inline bool SavedOption(const std::string& home, const std::string& name, std::string& value) {
    static std::string path;
    path.clear();
    nftw(home.c_str(), [](const char* found, const struct stat*, int, struct FTW* at) {
        if (std::string(found + at->base) == "preferences_client.dat") path = found;
        return 0;
    }, 16, FTW_PHYS);
    std::ifstream file(path);
    const std::string start = name + " ";
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, start.size(), start) != 0) continue;
        value = line.substr(start.size());
        return true;
    }
    return false;
}

inline std::string CrashRecordsUnder(const std::string& folder) {
    static std::string found;
    found.clear();
    nftw(folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) {
        if (std::string(path).find("crash") != std::string::npos) found += std::string(path) + "\n";
        return 0;
    }, 16, FTW_PHYS);
    return found;
}

// The client against a test world on a desktop of the test's own (an Xvfb
// server, so no other test's window or pointer gets in the way of the
// input, with no window manager unless the test names one). The client is
// stopped at the end if it still runs, and its log must hold no sanitizer's
// report.
class ClientProgramTest : public ::testing::Test {
protected:
    // screen: the desktop's Xvfb screen, "<width>x<height>x<depth>".
    explicit ClientProgramTest(WindowManagerKind desktop = WindowManagerKind::Bare,
                               const std::string& screen = "1024x768x24")
        : m_display(desktop, screen) {}
    void SetUp() override {
        ASSERT_TRUE(m_display.Ok()) << m_display.Failure();
        ASSERT_TRUE(m_home.Ok());
    }
    void TearDown() override {
        Stop(m_client);
        if (m_clientLog < 0) return;
        close(m_clientLog);
        // In a sanitizer build a fault in the client, up to its orderly
        // stop, is written to its log; the pictures may still have passed.
        std::ifstream logFile(m_home / "client.log");
        std::stringstream log;
        log << logFile.rdbuf();
        EXPECT_EQ(SanitizerReport(log.str()), "") << log.str();
        if (m_quietLog) {
            EXPECT_EQ(LoudLines(log.str()), "");
        }
    }
    // Builds a fixture from a description text.
    std::string BuildFixture(const std::string& description) {
        const std::string path = m_fixture / "description.json";
        std::ofstream(path) << description;
        std::string error;
        tvk::cachegen::AddWorldmapFixtureFileKinds();
        EXPECT_TRUE(tvk::cachegen::BuildFixtureFromFile(path, m_fixture / "out", error)) << error;
        return m_fixture / "out/served";
    }
    static std::string RunDescription() {
        std::ifstream in(TVK_RUN_FIXTURE_DESCRIPTION);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The arguments of the world the in-game tests play in (its script on,
    // the run's map), `more` after them.
    static std::vector<std::string> ScriptedWorldArgs(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--world-script", "on", "--world-map", TVK_RUN_FIXTURE_DESCRIPTION};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Whether the world's log comes to hold `text` within the time.
    static bool WorldLogShows(const tvk::test::TestWorld& world, const std::string& text,
                              std::chrono::milliseconds within,
                              std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
        return tvk::test::WaitFor([&] { return world.Log().find(text) != std::string::npos; }, within, poll);
    }
    // The client started against the world, which must be running.
    // `more` goes into its environment after the usual (a test's stop
    // point; another DISPLAY or HOME in place of the test's own).
    void StartClientOn(const tvk::test::TestWorld& world, const std::vector<std::string>& more = {}) {
        ASSERT_TRUE(world.IsRunning()) << world.Log();
        ASSERT_NO_FATAL_FAILURE(StartClient(world, more));
    }
    void StartClient(const tvk::test::TestWorld& world, const std::vector<std::string>& more = {}) {
        // Started again with the same home, it writes its log afresh.
        if (m_clientLog >= 0) close(m_clientLog);
        m_clientLog = open((m_home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        std::vector<std::string> env = {"DISPLAY=" + m_display.Name(), "HOME=" + m_home.Path(),
                                        "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        if (m_videoDriverNamed) env.push_back("SDL_VIDEODRIVER=x11");
        env.insert(env.end(), more.begin(), more.end());
        m_client = Spawn(ClientArgs(world, m_link.Port()), env, m_clientLog);
        ASSERT_GT(m_client, 0);
        if (m_acceptLink) {
            ASSERT_TRUE(m_link.Accept());
        }
    }

    // The client's output so far (its log file).
    std::string ClientOutput() const {
        std::ifstream logFile(m_home / "client.log");
        std::stringstream log;
        log << logFile.rdbuf();
        return log.str();
    }

    // The scene settles a little after the game starts or the player walks
    // (the follow camera trails the player in): waits until three pictures
    // a moment apart agree but for what moves in a scene at rest. The
    // world's people walk and turn and the minimap's dots move, a few
    // hundred pixels from picture to picture, so no two are ever the same;
    // a moving camera shifts thousands.
    void WaitForStillPicture(const std::string& name) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        tvk::test::RgbaImage last;
        int stillPairs = 0;
        while (std::chrono::steady_clock::now() < end) {
            tvk::test::RgbaImage picture;
            ASSERT_TRUE(m_link.Screenshot(name, picture)) << m_link.Log();
            if (!last.rgba.empty() && picture.width == last.width && picture.height == last.height) {
                const size_t moved = PixelsApart(picture, last, 8);
                stillPairs = moved <= size_t(picture.width) * picture.height / 400 ? stillPairs + 1 : 0;
                if (stillPairs == 2) return;
            } else {
                stillPairs = 0;
            }
            last = std::move(picture);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }

    // Logged in and the scene still, the developer console opened (Alt and
    // the grave accent).
    void OpenTheConsoleInGame(const tvk::test::TestWorld& world, XInput& input) {
        int x = 0;
        ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(world, input, x));
        std::this_thread::sleep_for(1000ms);
        ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("5_in_game"));
        ASSERT_NO_FATAL_FAILURE(ToggleTheConsole(input, true));
    }

    // Alt and the grave accent, and the console's line for the toggle. The
    // client takes the keys at its next tick, which a loaded machine may
    // put seconds away (the first version-7 frames after a switch build
    // their tools and programs): the line must come within a few of the
    // client's frames, however long each takes.
    void ToggleTheConsole(XInput& input, bool open) {
        const std::string line = open ? "Developer console opened" : "Developer console closed";
        const size_t before = Count(line);
        input.Chord(XK_Alt_L, XK_grave);
        ASSERT_TRUE(WaitForCountWithinFrames(line, before + 1)) << m_link.Log();
    }

    // Whether the client's log comes to hold `text` `count` times within
    // `frames` frames of the client's, each seen as a picture of a coming
    // frame; false too when no frame comes within the grabber's wait (the
    // client stalled).
    bool WaitForCountWithinFrames(const std::string& text, size_t count, int frames = 20) {
        for (int frame = 0; Count(text) < count; ++frame) {
            tvk::test::RgbaImage picture;
            if (frame == frames || !m_link.Screenshot("frame", picture)) return Count(text) >= count;
        }
        return true;
    }

    // In game for staff, the scene switched to the version-7 engine from
    // the console ("userenderer mw7") and the console closed again, once
    // the version-7 scene has been given the rebuilt map.
    void SwitchToTheVersion7Engine(const tvk::test::TestWorld& world, XInput& input) {
        ASSERT_NO_FATAL_FAILURE(OpenTheConsoleInGame(world, input));
        input.Type("userenderer mw7");
        input.Key(XK_Return);
        ASSERT_TRUE(m_link.WaitForLog("Version-7 scene after the map build: ", 90s)) << m_link.Log();
        ASSERT_NO_FATAL_FAILURE(ToggleTheConsole(input, false));
        EXPECT_EQ(world.Log().find("player cheats \"userenderer"), std::string::npos) << "the client's own command";
    }

    // Once the title screen has settled, the client's window found; x is
    // then the login box's left edge in the window.
    void WaitForTheSettledTitleScreen(XInput& input, int& x) {
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
        std::this_thread::sleep_for(2500ms);
        ASSERT_TRUE(input.Ok());
        ASSERT_TRUE(input.FindWindow("Quellmark"));
        tvk::test::RgbaImage title;
        ASSERT_TRUE(m_link.Screenshot("title", title));
        x = FrameOffset(title) + kBoxX;
    }

    // Once the title screen has settled, the login box's "Existing User",
    // the terms' "Accept", a name and the world's password. x is then the
    // login box's left edge in the window.
    void TypeTheLogin(XInput& input, int& x) {
        ASSERT_NO_FATAL_FAILURE(WaitForTheSettledTitleScreen(input, x));
        ClickAndTypeTheLogin(input, x, 0);
    }

    // On the title screen, the login box's left edge at x and the title
    // frame's top at y in the window: "Existing User", the terms' "Accept",
    // a name and the world's password.
    static void ClickAndTypeTheLogin(XInput& input, int x, int y) {
        input.Click(x + 260, y + kBoxY + 120);  // "Existing User"
        input.Click(x + 100, y + kBoxY + 140);  // the terms' "Accept"
        ASSERT_TRUE(WaitForTheLoginCursor(input, x, y, 0)) << "no login form with the name field focused";
        input.Type("tester");
        input.Key(XK_Return);
        ASSERT_TRUE(WaitForTheLoginCursor(input, x, y, 1)) << "Return did not move to the password field";
        input.Type("quellmark");
        input.Key(XK_Return);
    }

    // The login form's blinking cursor (yellow, on 20 of every 40 client
    // cycles) seen after its name (field 0) or its password (1), the box's
    // left edge at x and the title frame's top at y in the window, for up
    // to 20 s. Characters go into the focused field as they arrive, but a
    // click or Return moves the focus only in the client's next cycle: on
    // a loaded machine, whose client runs a cycle late, what is typed on at
    // once would still land in the field before.
    static bool WaitForTheLoginCursor(XInput& input, int x, int y, int field) {
        const int top = y + kBoxY + 70 + 15 * field;
        return tvk::test::WaitFor([&] {
            int w = x + 400, h = top + 15;
            std::vector<uint32_t> pixels;
            if (!input.Grab(w, h, pixels) || w < x + 400 || h < top + 15) return false;
            // A bar: the pure yellow of a few rows in one or two columns
            // (the other screens' yellow lines, and the terms' gold, are
            // text across the box).
            int yellow = 0, first = w, last = -1;
            for (int row = top; row < top + 15; ++row)
                for (int column = x + 60; column < x + 400; ++column) {
                    const uint32_t p = pixels[size_t(row) * size_t(w) + size_t(column)];
                    if ((p >> 16 & 0xFF) < 230 || (p >> 8 & 0xFF) < 230 || (p & 0xFF) > 60) continue;
                    ++yellow;
                    first = std::min(first, column);
                    last = std::max(last, column);
                }
            return yellow >= 4 && last - first <= 2;
        }, 20s, 40ms);
    }

    // The login box's words (the box's left at x in the window), read from
    // grabs until they hold text, for up to 10 s; what was read last.
    std::string WaitForTheBoxToRead(int x, const std::string& text) {
        std::string read;
        tvk::test::WaitFor([&] {
            tvk::test::RgbaImage picture;
            if (!m_link.Screenshot("login_box", picture)) return false;
            read = tvk::test::ReadTextWithOcr(picture, x, kBoxY, 360, 200);
            return read.find(text) != std::string::npos;
        }, std::chrono::seconds(10), std::chrono::milliseconds(100));
        return read;
    }

    // From loading to the game, through the login typed.
    void LogInFromTheTitleScreen(const tvk::test::TestWorld& world, XInput& input, int& x) {
        ASSERT_NO_FATAL_FAILURE(TypeTheLogin(input, x));
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_GAME", 60s)) << m_link.Log() << world.Log();
    }

    // Staff of the world (the console's engine switch is theirs), the client
    // started against it.
    void StartAgainstTheWorld(const std::vector<std::string>& env = {}) {
        m_world = std::make_unique<tvk::test::TestWorld>(BuildFixture(RunDescription()),
                                                         ScriptedWorldArgs({"--world-staff", "2"}));
        ASSERT_NO_FATAL_FAILURE(StartClientOn(*m_world, env));
    }

    // "userenderer mw7" or "userenderer" (classic) typed in the console,
    // once the map has been built again for it.
    void SwitchEngine(XInput& input, bool heptar) {
        const std::string mark = heptar ? "Version-7 scene after the map build: " : "Switching to STATE_GAME";
        const size_t built = Count(mark);
        ASSERT_NO_FATAL_FAILURE(ToggleTheConsole(input, true));
        input.Type(heptar ? "userenderer mw7" : "userenderer");
        input.Key(XK_Return);
        ASSERT_TRUE(WaitForCount(mark, built + 1, 90s)) << m_link.Log();
        ASSERT_NO_FATAL_FAILURE(ToggleTheConsole(input, false));
    }

    // The shortcut tapped; the client must end by itself.
    void QuitAndExpectACleanExit(XInput& input) {
        input.Chord(XK_Super_L, XK_q);
        int status = 0;
        const bool ended =
            tvk::test::WaitFor([&] { return waitpid(m_client, &status, WNOHANG) == m_client; }, 60s);
        ASSERT_TRUE(ended) << "the quit shortcut did not end the client\n" << m_link.Log();
        m_client = -1;
        const std::string log = ClientOutput();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
        EXPECT_EQ(log.find("entries at client exit"), std::string::npos) << "a pool still in use\n" << log;
        EXPECT_EQ(CrashRecordsUnder(m_home.Path()), "");
    }

    size_t Count(const std::string& text) {
        const std::string log = m_link.Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
        return n;
    }
    bool WaitForCount(const std::string& text, size_t count, std::chrono::seconds limit = 30s) {
        return tvk::test::WaitFor([&] { return Count(text) >= count; }, limit);
    }

    TestDesktop m_display;
    tvk::test::TempFolder m_home;
    tvk::test::TempFolder m_fixture;
    AutomationServer m_link;
    pid_t m_client = -1;
    int m_clientLog = -1;
    // The client's log must be quiet (see LoudLines); a test whose job is
    // to make it speak (every console command once) turns this off.
    bool m_quietLog = true;
    // Whether the client is told its video driver; a test of what a user
    // meets starts it as a user does, without.
    bool m_videoDriverNamed = true;
    // Whether the start waits for the client's automation link; a test that
    // stops or ends the client before it connects goes on without.
    bool m_acceptLink = true;
    std::unique_ptr<tvk::test::TestWorld> m_world;
};

}  // namespace tvk::e2e
