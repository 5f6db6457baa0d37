#include "hal/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "hal/system/callstack/crash_handler.h"
#include "logger/logger.h"

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tvk::display_connection {

namespace {

std::atomic<bool> g_lost{false};
std::atomic<bool> g_said{false};
// The display watched; a video system started again opens another.
std::atomic<void*> g_watched{nullptr};
// Its socket, read by the fault check (async-signal-safe), -1 while none.
std::atomic<int> g_watchedSocket{-1};
// Set on a thread inside a call that cannot go on after a break (ExitOnBreak).
thread_local bool t_exitOnBreak = false;
std::mutex g_handlerLock;  // guards g_handler
std::function<void()> g_handler;

// The main window watched for its destruction from outside: its XID (0
// while none), whether it has been destroyed, and whether its handler has
// been called. The handler is the window thread's.
std::atomic<unsigned long> g_watchedWindow{0};
std::atomic<unsigned long> g_destroyedWindow{0};
// Every window found destroyed so far, the watched one's before it: the
// video system may still send a request naming one long after (an event
// of it read late), and the next window watched does not make that
// refusal news.
std::mutex g_pastDestroyedLock;  // guards g_pastDestroyed
std::set<unsigned long> g_pastDestroyed;
std::atomic<bool> g_destructionNotified{false};
std::function<void()> g_destructionHandler;  // window thread only
// The GLX extension's requests and errors on the watched display: a
// context or drawable of the destroyed window refused is its destruction's
// consequence. 0 while not known.
std::atomic<int> g_glxRequest{0};
std::atomic<int> g_glxFirstError{0};

// While the main window is made (BeginWindowCreation), the refusals that
// name a window or drawable are held back: the window may be destroyed
// before the video system has asked for its events, and only its id, known
// once it is made, tells whether they were its destruction.
struct HeldRefusal {
    unsigned long resource;
    int error;
    int request;
    int minor;
};
std::mutex g_heldLock;  // guards g_holding and g_held
bool g_holding = false;
std::vector<HeldRefusal> g_held;

// The local display server's socket, found once at the handlers' set-up
// while the server answers; empty when the display is not a local one.
sockaddr_un g_serverAddress = {};
bool g_haveServerAddress = false;

// How long the process may take to end once the loss is said; 0: unbounded.
std::atomic<int> g_endBoundMs{0};

// The one line of the loss; true the first time. What fails after it, as the
// process stops, fails for the loss: it is not said as another error.
bool SayLost() {
    if (g_said.exchange(true)) return false;
    LOG_ERROR("Lost the connection to the display");
    logger::default_logger().WriteErrorsAs(logger::LOGLEVEL_INFO);
    return true;
}

// Async-signal-safe: the process ends with exit code 1 after `ms`, whatever
// its threads are doing, unless it has ended before.
void EndAfter(int ms) {
    struct sigaction action = {};
    action.sa_handler = [](int) { ::_exit(1); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer = {};
    timer.it_value.tv_sec = ms / 1000;
    timer.it_value.tv_usec = (ms % 1000) * 1000;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void* EndLate(void*) {
    const int ms = g_endBoundMs.load();
    timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    // The line below goes through the logger, which a thread stuck with the
    // output's lock would hold up: it gets a moment, not more.
    EndAfter(250);
    LOG_INFO("The stop after the display's loss did not end within %d ms; ending now", ms);
    ::_exit(1);
}

// The orderly stop is the normal end; this bounds it, for a thread stuck in
// the display's library (its reply never comes), a request or another
// library call that does not return, or a stop that waits on such a thread.
void BoundTheEnd() {
    if (g_endBoundMs.load() <= 0) return;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, &EndLate, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_setname_np(thread, "Display loss");
    } else {
        EndAfter(g_endBoundMs.load());
    }
}

void MarkLost() {
    if (g_lost.exchange(true)) return;
    SayLost();
    BoundTheEnd();
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerLock);
        handler = g_handler;
    }
    if (handler) handler();
}

// Where the loss cannot be met in order (a library would call exit() next,
// whose exit handlers run under threads that still draw, or a library has
// read a reply that never came): the line, then the end, without the static
// objects' destructors. The logger has written the line out before it
// returns.
[[noreturn]] void ExitLost() {
    g_lost.store(true);
    SayLost();
    ::_exit(1);
}

// Async-signal-safe: the watched connection has been closed by the server,
// or, before there is one, the local server takes no connection any more.
// With a watched connection its socket alone answers: the kernel marks it
// hung up the moment the server ends, and a probe connection would cost
// the server an accept for every GL message asked about.
bool IsServerGone() {
    const int fd = g_watchedSocket.load();
    if (fd >= 0) {
        pollfd p{fd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }
    if (!g_haveServerAddress) return false;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool refused = ::connect(probe, reinterpret_cast<const sockaddr*>(&g_serverAddress),
                                   sizeof g_serverAddress) != 0 &&
                         (errno == ECONNREFUSED || errno == ENOENT);
    ::close(probe);
    return refused;
}

// A fault that meets a display server gone is a library reading a reply
// that never came (Mesa's GLX and SDL read some through xcb, whose failures
// never reach Xlib's handlers): the display's loss, not a crash. The line
// is written unless it was already; a logger that cannot finish it (the
// fault came inside it) is not waited for long.
void OnFault(int) {
    const int savedErrno = errno;
    if (!IsServerGone()) {
        errno = savedErrno;
        return;
    }
    EndAfter(2000);
    ExitLost();
}

void FindServerAddress() {
    // ":N", ":N.S" or "unix:N": the server's socket in the usual folder.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr) return;
    if (std::strncmp(name, "unix:", 5) == 0) name += 4;
    if (name[0] != ':' || name[1] < '0' || name[1] > '9') return;
    char number[16] = {};
    for (size_t i = 0; i + 1 < sizeof number && name[i + 1] >= '0' && name[i + 1] <= '9'; ++i) number[i] = name[i + 1];
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number);
    // Only a socket that answers now can tell later that it has gone.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        g_serverAddress = address;
        g_haveServerAddress = true;
    }
    ::close(probe);
}

// Any thread, Xlib's error handler included: only the marks change here;
// the handler is called on the window thread.
void MarkWindowDestroyed(unsigned long window) {
    unsigned long none = 0;
    {
        std::lock_guard<std::mutex> lock(g_pastDestroyedLock);
        g_pastDestroyed.insert(window);
    }
    if (g_destroyedWindow.compare_exchange_strong(none, window))
        LOG_INFO("The window was destroyed by another client of the display; closing");
}

// A write to a display server that has gone raises SIGPIPE, whose default
// ends the process there, unsaid, before the display library has read the
// break. Caught (by a handler that does nothing, so that programs the
// client starts get the usual default back), the write fails as a broken
// connection and the break is met as any other. A disposition someone else
// set is left as it is.
void LetBrokenWritesFail() {
    struct sigaction current = {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

#if TVK_HAVE_X11
// The GLX extension's own errors, from GLXBadContext to GLXBadProfileARB.
constexpr int GLX_ERROR_COUNT = 14;

bool IsGLXRefusal(const XErrorEvent& event) {
    const int request = g_glxRequest.load();
    const int firstError = g_glxFirstError.load();
    return (request != 0 && event.request_code == request) ||
           (firstError != 0 && event.error_code >= firstError && event.error_code < firstError + GLX_ERROR_COUNT);
}

bool WasDestroyed(unsigned long window) {
    std::lock_guard<std::mutex> lock(g_pastDestroyedLock);
    return g_pastDestroyed.count(window) != 0;
}

bool IsRefusalOfAMissingDrawable(int error) { return error == BadWindow || error == BadDrawable; }

// A refusal naming the watched window as one the server does not know is
// its destruction. Once it is destroyed, every refusal naming it (or a
// window destroyed before it) is expected, and so is every refusal of a
// window, drawable or GL kind: the video system's and the GL library's
// requests still name the window and the contexts and drawables that stood
// on it, and the server does not always say which resource it did not know
// (a TranslateCoordinates refusal carries no window's id).
bool IsRefusalOfDestroyedWindow(const XErrorEvent& event) {
    const bool drawableKind = IsRefusalOfAMissingDrawable(event.error_code) || IsGLXRefusal(event);
    if (event.resourceid != 0 && WasDestroyed(event.resourceid)) return true;
    if (IsWindowDestroyed() && drawableKind) return true;
    if (event.resourceid == 0 || event.resourceid != g_watchedWindow.load() || !drawableKind) return false;
    MarkWindowDestroyed(event.resourceid);
    return true;
}

// Said once per kind.
void SayRefusal(int error, int request, int minor) {
    static std::mutex said;
    static std::set<std::pair<int, int>> kinds;
    const std::pair<int, int> kind(error, request);
    {
        std::lock_guard<std::mutex> lock(said);
        if (!kinds.insert(kind).second) return;
    }
    LOG_WARN("The display refused a request (error %d, request %d.%d); going on", error, request, minor);
}

bool HoldBack(const XErrorEvent& event) {
    if (!IsRefusalOfAMissingDrawable(event.error_code) && !IsGLXRefusal(event)) return false;
    std::lock_guard<std::mutex> lock(g_heldLock);
    if (!g_holding) return false;
    g_held.push_back({event.resourceid, event.error_code, event.request_code, event.minor_code});
    return true;
}

// Xlib calls the I/O error handler, then the display's exit handler, which
// may return since libX11 1.7: the display then fails every later request
// without waiting on the server. A display that is not the watched one
// (opened by the video system before a window showed it, or a second one of
// its own) still has Xlib's exit handler, which calls exit().
int OnIOError(Display* display) {
    if (display != nullptr && display == g_watched.load()) return 0;
    ExitLost();
}
void OnIOErrorExit(Display*, void*) {
    if (t_exitOnBreak) ExitLost();
    MarkLost();
}

// A protocol error (a drawable the server no longer knows, a request it
// refused) is no reason to end: Xlib's own handler would call exit(). Once
// the server has gone it is the loss; otherwise it is said once per kind.
int OnXError(Display*, XErrorEvent* event) {
    if (IsServerGone()) {
        MarkLost();
        return 0;
    }
    if (IsRefusalOfDestroyedWindow(*event) || HoldBack(*event)) return 0;
    SayRefusal(event->error_code, event->request_code, event->minor_code);
    return 0;
}
#endif

}  // namespace

ExitOnBreak::ExitOnBreak() : m_previous(t_exitOnBreak) { t_exitOnBreak = true; }
ExitOnBreak::~ExitOnBreak() { t_exitOnBreak = m_previous; }

bool CheckServerGone() {
    if (!IsDisplayLost() && g_haveServerAddress && IsServerGone()) MarkLost();
    return IsDisplayLost();
}

void InstallHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    FindServerAddress();
    LetBrokenWritesFail();
#if TVK_HAVE_X11
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnIOError);
#endif
    callstack::CrashHandler::SetFaultExplainer(&OnFault);
}

void Watch(SDL_Window* window) {
#if TVK_HAVE_X11
    if (window == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return;
    if (g_watched.exchange(info.info.x11.display) == info.info.x11.display) return;
    InstallHandlers();
    XSetIOErrorExitHandler(info.info.x11.display, &OnIOErrorExit, nullptr);
    g_watchedSocket.store(XConnectionNumber(info.info.x11.display));
    int request = 0, firstEvent = 0, firstError = 0;
    if (XQueryExtension(info.info.x11.display, "GLX", &request, &firstEvent, &firstError)) {
        g_glxRequest.store(request);
        g_glxFirstError.store(firstError);
    }
#else
    (void)window;
#endif
}

void WatchVideoSystem() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return;
    Watch(probe);
    if (!IsDisplayLost()) SDL_DestroyWindow(probe);
}

namespace {

// Whether TVK_STOP_AT names the moment and this is the first time a moment
// of its kind (`passed`) is passed; said as "<what> at <moment> for a test".
bool FirstTimeAtTheMoment(const char* moment, std::atomic<bool>& passed, const char* what) {
    const char* wanted = std::getenv("TVK_STOP_AT");
    if (wanted == nullptr || std::strcmp(wanted, moment) != 0 || passed.exchange(true)) return false;
    LOG_INFO("%s at %s for a test", what, moment);
    return true;
}

}  // namespace

void StopHereForTesting(const char* moment) {
    static std::atomic<bool> stopped{false};
    if (FirstTimeAtTheMoment(moment, stopped, "Stopping")) ::raise(SIGSTOP);
}

void BlockHereForTesting(const char* moment) {
    static std::atomic<bool> blocked{false};
    if (!FirstTimeAtTheMoment(moment, blocked, "Blocking")) return;
    for (;;) ::pause();
}

void EndWithinAfterLoss(int milliseconds) { g_endBoundMs.store(milliseconds); }

bool IsDisplayLost() { return g_lost.load(std::memory_order_relaxed); }

bool CheckNow() {
#if TVK_HAVE_X11
    auto* display = static_cast<Display*>(g_watched.load());
    if (display != nullptr && !IsDisplayLost()) XSync(display, False);
#endif
    return IsDisplayLost();
}

void SetLostHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_handler = std::move(handler);
}

void BeginWindowCreation() {
#if TVK_HAVE_X11
    std::lock_guard<std::mutex> lock(g_heldLock);
    g_holding = true;
    g_held.clear();
#endif
}

namespace {

// The refusals held back while the window was made: those that name it are
// its destruction, the others are said as any refusal.
void EndWindowCreation(unsigned long window) {
#if TVK_HAVE_X11
    std::vector<HeldRefusal> held;
    {
        std::lock_guard<std::mutex> lock(g_heldLock);
        g_holding = false;
        held.swap(g_held);
    }
    for (const HeldRefusal& refusal : held) {
        if (window != 0 && refusal.resource == window) MarkWindowDestroyed(window);
    }
    // Some refusals carry no id of the window they did not know: the
    // server is asked.
    if (!held.empty() && window != 0) CheckWindowDestroyed();
    for (const HeldRefusal& refusal : held) {
        if (!IsWindowDestroyed() && !WasDestroyed(refusal.resource))
            SayRefusal(refusal.error, refusal.request, refusal.minor);
    }
#else
    (void)window;
#endif
}

}  // namespace

void WatchWindowDestruction(SDL_Window* window, std::function<void()> onDestroyed) {
#if TVK_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        EndWindowCreation(0);
        return;
    }
    g_destructionHandler = std::move(onDestroyed);
    g_destructionNotified.store(false);
    g_destroyedWindow.store(0);
    g_watchedWindow.store(info.info.x11.window);
    // The server's DestroyNotify reaches the program only as the video
    // system's own event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Every request of the making answered: a refusal of one of them naming
    // the window is its destruction before the video system asked for its
    // events (no DestroyNotify then comes); after that, its DestroyNotify
    // is on its way.
    if (!IsDisplayLost() && info.info.x11.display == g_watched.load()) XSync(info.info.x11.display, False);
    EndWindowCreation(info.info.x11.window);
#else
    (void)window;
    (void)onDestroyed;
#endif
}

void UnwatchWindowDestruction(SDL_Window* window) {
#if TVK_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.window != g_watchedWindow.load())
        return;
    g_watchedWindow.store(0);
    g_destructionHandler = nullptr;
#else
    (void)window;
#endif
}

bool HandleWindowSystemEvent(const SDL_Event& event) {
#if TVK_HAVE_X11
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    const unsigned long watched = g_watchedWindow.load();
    if (x.type != DestroyNotify || watched == 0 || x.xdestroywindow.window != watched) return false;
    MarkWindowDestroyed(watched);
    NotifyWindowDestruction();
    return true;
#else
    (void)event;
    return false;
#endif
}

void NotifyWindowDestruction() {
    if (g_destroyedWindow.load() == 0 || g_destructionNotified.exchange(true)) return;
    if (g_destructionHandler) g_destructionHandler();
}

bool IsWindowDestroyed() { return g_destroyedWindow.load(std::memory_order_relaxed) != 0; }

namespace {

// The video system waits for the window's MapNotify as it shows it, and for
// its UnmapNotify as it hides it: a stand-in put in the event queue ends
// the wait at once, where the server's may never come.
void PutStandInEvent(SDL_Window* window, int type, bool onlyIfDestroyed) {
#if TVK_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || IsDisplayLost() || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || (onlyIfDestroyed && !WasDestroyed(info.info.x11.window)))
        return;
    XEvent event = {};
    event.type = type;
    event.xany.send_event = True;
    event.xany.display = info.info.x11.display;
    if (type == MapNotify) {
        event.xmap.event = info.info.x11.window;
        event.xmap.window = info.info.x11.window;
    } else {
        event.xunmap.event = info.info.x11.window;
        event.xunmap.window = info.info.x11.window;
    }
    XPutBackEvent(info.info.x11.display, &event);
#else
    (void)window;
    (void)type;
    (void)onlyIfDestroyed;
#endif
}

}  // namespace

void BeforeShowingWindow(SDL_Window* window) {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) return;
#if TVK_HAVE_X11
    PutStandInEvent(window, MapNotify, false);
#endif
}

void BeforeHidingWindow(SDL_Window* window) {
#if TVK_HAVE_X11
    PutStandInEvent(window, UnmapNotify, true);
#else
    (void)window;
#endif
}

HoldOtherClients::HoldOtherClients() {
#if TVK_HAVE_X11
    auto* display = static_cast<Display*>(g_watched.load());
    if (display == nullptr || IsDisplayLost()) return;
    XGrabServer(display);
    m_display = display;
#endif
}

HoldOtherClients::~HoldOtherClients() {
#if TVK_HAVE_X11
    if (m_display == nullptr || IsDisplayLost()) return;
    XUngrabServer(static_cast<Display*>(m_display));
    XFlush(static_cast<Display*>(m_display));
#endif
}

bool CheckWindowDestroyed() {
#if TVK_HAVE_X11
    auto* display = static_cast<Display*>(g_watched.load());
    const unsigned long window = g_watchedWindow.load();
    if (IsWindowDestroyed() || IsDisplayLost() || display == nullptr || window == 0) return IsWindowDestroyed();
    // A refusal is the answer. The status is read, not the error handler's
    // mark: another library may have a handler of its own in place.
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth) == 0 && !IsDisplayLost())
        MarkWindowDestroyed(window);
#endif
    return IsWindowDestroyed();
}

void MarkLostForTesting() { MarkLost(); }

void ResetForTesting() {
    g_lost.store(false);
    g_said.store(false);
    g_destroyedWindow.store(0);
    g_destructionNotified.store(false);
    logger::default_logger().WriteErrorsAs(logger::LOGLEVEL_ERROR);
}

}  // namespace tvk::display_connection
