// The display watched and its loss: Xlib's handlers, the crash handler's
// question, the bounded end. The main window's destruction by another
// client is window_destruction.cpp's; the protocol errors that are no loss,
// display_refusals.cpp's.
#include "hal/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <utility>

#include "hal/system/callstack/crash_handler.h"
#include "hal/window/display_server_sockets.h"
#include "logger/logger.h"

#include "hal/window/display_connection_internal.h"

namespace tvk::display_connection {

using detail::IsServerGone;
using detail::MarkLost;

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

// The local display server's listening sockets (its socket file's and its
// abstract name's), found once at the handlers' set-up; none when the
// display is not a local one or nothing listens there.
constexpr int kServerSocketsKept = 2;
char g_serverPath[108] = {};
unsigned long g_serverSockets[kServerSocketsKept] = {};
int g_serverSocketCount = 0;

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

}  // namespace

void* detail::WatchedDisplay() { return g_watched.load(); }

_XDisplay* WatchedXDisplay() { return static_cast<_XDisplay*>(g_watched.load()); }

// Met in order: said, the end bounded, the lost handler asks for the stop.
void detail::MarkLost() {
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

namespace {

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

}  // namespace

// Async-signal-safe: the watched connection has been closed by the server,
// or, before there is one, the local server that listened at the handlers'
// set-up listens no more (a server since started on its number is another).
// Neither asks the server: its socket or the kernel answers. The
// kernel marks the watched socket hung up the moment the server ends; a
// connection of our own would cost the server an accept for every GL
// message asked about, and reset a server that has no other client.
bool detail::IsServerGone() {
    const int fd = g_watchedSocket.load();
    if (fd >= 0) {
        pollfd p{fd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }
    // A server whose end cannot be told has not gone as far as we know.
    return g_serverSocketCount > 0 &&
           display_server::AnyStillListening(g_serverPath, g_serverSockets, g_serverSocketCount) == 0;
}

namespace {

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

// The local server's listening sockets, as the kernel lists them: only a
// server that listens now can tell later that it has gone. Found without
// connecting to it: the video system's connection comes next, and a server
// with no other client would reset as ours closed, dropping it.
void FindServerSockets() {
    if (!display_server::SocketPathOf(std::getenv("DISPLAY"), g_serverPath, sizeof g_serverPath)) return;
    const int count = display_server::ListeningSockets(g_serverPath, g_serverSockets, kServerSocketsKept);
    g_serverSocketCount = count < 0 ? 0 : (count < kServerSocketsKept ? count : kServerSocketsKept);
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

#endif

}  // namespace

ExitOnBreak::ExitOnBreak() : m_previous(t_exitOnBreak) { t_exitOnBreak = true; }
ExitOnBreak::~ExitOnBreak() { t_exitOnBreak = m_previous; }

bool CheckServerGone() {
    if (!IsDisplayLost() && g_serverSocketCount > 0 && IsServerGone()) MarkLost();
    return IsDisplayLost();
}

void InstallHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    FindServerSockets();
    LetBrokenWritesFail();
#if TVK_HAVE_X11
    XSetErrorHandler(&detail::OnXError);
    XSetIOErrorHandler(&OnIOError);
#endif
    callstack::CrashHandler::SetFaultExplainer(&OnFault);
}

bool XWindowOf(SDL_Window* window, XWindowRef& x) {
#if TVK_HAVE_X11
    if (window == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return false;
    x.display = info.info.x11.display;
    x.window = info.info.x11.window;
    return true;
#else
    (void)window, (void)x;
    return false;
#endif
}

void Watch(SDL_Window* window) {
#if TVK_HAVE_X11
    XWindowRef x;
    if (!XWindowOf(window, x)) return;
    if (g_watched.exchange(x.display) == x.display) return;
    InstallHandlers();
    XSetIOErrorExitHandler(x.display, &OnIOErrorExit, nullptr);
    g_watchedSocket.store(XConnectionNumber(x.display));
    int request = 0, firstEvent = 0, firstError = 0;
    if (XQueryExtension(x.display, "GLX", &request, &firstEvent, &firstError)) {
        detail::NoteGLXCodes(request, firstError);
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
    if (!FirstTimeAtTheMoment(moment, stopped, "Stopping")) return;
    // Not while another thread holds the server grabbed: the test that goes
    // on while the process stands could not reach the display.
    std::lock_guard<std::recursive_mutex> noGrab(detail::GrabLock());
    ::raise(SIGSTOP);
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

void MarkLostForTesting() { MarkLost(); }

void ResetForTesting() {
    g_lost.store(false);
    g_said.store(false);
    detail::ForgetWindowDestruction();
    logger::default_logger().WriteErrorsAs(logger::LOGLEVEL_ERROR);
}

}  // namespace tvk::display_connection
