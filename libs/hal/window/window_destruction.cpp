// The main window destroyed by another client of the display, found by its
// DestroyNotify, by a refusal naming it or by asking the server, and closed
// once; the window's show and hide, which the video system would otherwise
// wait on for ever for a window gone; and the server grab under which the
// video system may read the window's attributes unchecked.
#include "hal/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "hal/window/screen_manager.h"
#include "logger/logger.h"

#include "hal/window/display_connection_internal.h"

#if TVK_HAVE_X11
#include <X11/Xutil.h>  // WithdrawnState
#endif

namespace tvk::display_connection {

namespace {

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

#if TVK_HAVE_X11
// The window whose teardown has begun (no longer watched): destroyed by
// another client meanwhile, its refusals are that destruction's, not news.
std::atomic<unsigned long> g_windowInTeardown{0};
// The window the window thread is asking the server about, its answer read
// (a refusal naming it is the answer, not news).
thread_local unsigned long t_askedAbout = 0;

// How long a show waits for the window manager to map the window. A
// manager maps a window within milliseconds of being asked; one that does
// not (stuck, or keeping new windows back) is waited for no longer, and the
// window shows when the manager maps it.
constexpr std::chrono::milliseconds MAP_BOUND{3000};
// How often the server is asked meanwhile.
constexpr std::chrono::milliseconds MAP_POLL{2};
// How often the map of a window whose show's bound passed is asked again,
// while no manager has taken it.
constexpr std::chrono::milliseconds MAP_AGAIN_EVERY{250};

// A window found gone: the watched one's destruction is marked (said once,
// and it closes); another's (one in its teardown) is noted without a line,
// so that its late refusals stay quiet.
void NoteDestroyed(unsigned long window) {
    if (window == g_watchedWindow.load()) {
        detail::MarkWindowDestroyed(window);
        return;
    }
    std::lock_guard<std::mutex> lock(g_pastDestroyedLock);
    g_pastDestroyed.insert(window);
}

// The window whose show's bound passed with it unmapped (window thread
// only): its map request went to a manager that never answered it, and a
// manager that takes over adopts only the windows already mapped, so the
// map is asked again until one takes it.
XWindowRef g_unshown;
std::chrono::steady_clock::time_point g_unshownAskedAt;

// The window on the watched X display; false off X (the video system's own
// show and hide wait for nothing there).
bool NativeOf(SDL_Window* window, XWindowRef& native) {
    return XWindowOf(window, native) && native.display == detail::WatchedDisplay();
}

// What the server says of the window, its answer's status read (the video
// system reads the same attributes without looking whether it got them).
enum class MapState { Gone, Unmapped, Unviewable, Viewable };

MapState AskMapState(const XWindowRef& native, int* screen = nullptr) {
    if (IsDisplayLost()) return MapState::Gone;
    if (detail::WasDestroyed(native.window)) return MapState::Gone;
    XWindowAttributes attributes;
    t_askedAbout = native.window;
    const Status known = XGetWindowAttributes(native.display, native.window, &attributes);
    t_askedAbout = 0;
    if (known == 0) {
        if (!IsDisplayLost()) NoteDestroyed(native.window);
        return MapState::Gone;
    }
    if (screen != nullptr) *screen = XScreenNumberOfScreen(attributes.screen);
    switch (attributes.map_state) {
        case IsViewable: return MapState::Viewable;
        case IsUnviewable: return MapState::Unviewable;
        default: return MapState::Unmapped;
    }
}

// Until the window is in the state wanted or gone, for `bound` at most.
MapState WaitForMapState(const XWindowRef& native, MapState wanted, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const MapState state = AskMapState(native);
        if (state == wanted || state == MapState::Gone || std::chrono::steady_clock::now() >= end) return state;
        std::this_thread::sleep_for(MAP_POLL);
    }
}

// Withdrawn, the window is the manager's until it has let it go: it takes
// the window's WM_STATE away (or marks it withdrawn) within milliseconds,
// and a map asked before that is lost under some (icewm takes it for the
// window it is still letting go, and never maps it). A window no manager
// took (none runs: no client holds the root's redirection) is waited for
// not at all; a manager that keeps it longer, no longer than this.
constexpr std::chrono::milliseconds LET_GO_BOUND{500};

// Whether the manager still has the window: a WM_STATE other than
// withdrawn, while some client holds the root's redirection.
bool ManagerStillHas(const XWindowRef& native, Atom wmState) {
    if (IsDisplayLost() || detail::WasDestroyed(native.window)) return false;
    if (!window::ScreenRedirected(native.display)) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    t_askedAbout = native.window;
    const int status = XGetWindowProperty(native.display, native.window, wmState, 0, 1, False, wmState, &type,
                                          &format, &count, &after, &data);
    t_askedAbout = 0;
    bool held = false;
    if (status == Success && type == wmState && format == 32 && count == 1) {
        held = *reinterpret_cast<unsigned long*>(data) != WithdrawnState;
    }
    if (data != nullptr) XFree(data);
    return held;
}

void WaitUntilTheManagerLetsGo(const XWindowRef& native) {
    const Atom wmState = XInternAtom(native.display, "WM_STATE", False);
    const auto end = std::chrono::steady_clock::now() + LET_GO_BOUND;
    while (ManagerStillHas(native, wmState) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(MAP_POLL);
    }
}

Bool IsMapNotifyOf(Display*, XEvent* event, XPointer window) {
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<::Window*>(window);
}
Bool IsUnmapNotifyOf(Display*, XEvent* event, XPointer window) {
    return event->type == UnmapNotify && event->xunmap.window == *reinterpret_cast<::Window*>(window);
}

// The window's MapNotify or UnmapNotify, which the video system's own show
// or hide takes from the queue as it waits for it, taken as it would.
void TakeEvent(const XWindowRef& native, int type) {
    ::Window window = native.window;
    XEvent event;
    XCheckIfEvent(native.display, &event, type == MapNotify ? &IsMapNotifyOf : &IsUnmapNotifyOf,
                  reinterpret_cast<XPointer>(&window));
}

// For a window gone, the video system reads attributes it did not get, and
// may wait for the window's MapNotify or UnmapNotify, which never comes: a
// stand-in put in the event queue ends that wait at once.
void PutStandInEvent(const XWindowRef& native, int type) {
    XEvent event = {};
    event.type = type;
    event.xany.send_event = True;
    event.xany.display = native.display;
    if (type == MapNotify) {
        event.xmap.event = native.window;
        event.xmap.window = native.window;
    } else {
        event.xunmap.event = native.window;
        event.xunmap.window = native.window;
    }
    XPutBackEvent(native.display, &event);
}
#endif

}  // namespace

namespace detail {

void MarkWindowDestroyed(unsigned long window) {
    unsigned long none = 0;
    {
        std::lock_guard<std::mutex> lock(g_pastDestroyedLock);
        g_pastDestroyed.insert(window);
    }
    if (g_destroyedWindow.compare_exchange_strong(none, window))
        LOG_INFO("The window was destroyed by another client of the display; closing");
}

bool WasDestroyed(unsigned long window) {
    std::lock_guard<std::mutex> lock(g_pastDestroyedLock);
    return g_pastDestroyed.count(window) != 0;
}

bool IsWatchingAWindow() { return g_watchedWindow.load() != 0; }

#if TVK_HAVE_X11
// A refusal naming the watched window as one the server does not know is
// its destruction; so is one naming the window asked about or the one in
// its teardown. Once it is destroyed, every refusal naming it (or a window
// destroyed before it) is expected, and so is every refusal of a window,
// drawable or GL kind: the video system's and the GL library's requests
// still name the window and the contexts and drawables that stood on it,
// and the server does not always say which resource it did not know (a
// TranslateCoordinates refusal carries no window's id).
bool IsRefusalOfDestroyedWindow(const XErrorEvent& event) {
    const bool missing = IsRefusalOfAMissingDrawable(event.error_code);
    const bool drawableKind = missing || IsGLXRefusal(event);
    if (event.resourceid != 0 && WasDestroyed(event.resourceid)) return true;
    if (IsWindowDestroyed() && drawableKind) return true;
    if (event.resourceid == 0 || !drawableKind) return false;
    if (event.resourceid == g_watchedWindow.load()) {
        MarkWindowDestroyed(event.resourceid);
        return true;
    }
    if (missing && (event.resourceid == t_askedAbout || event.resourceid == g_windowInTeardown.load())) {
        NoteDestroyed(event.resourceid);
        return true;
    }
    return false;
}
#endif

void ForgetWindowDestruction() {
    g_destroyedWindow.store(0);
    g_destructionNotified.store(false);
}

}  // namespace detail

void WatchWindowDestruction(SDL_Window* window, std::function<void()> onDestroyed) {
#if TVK_HAVE_X11
    XWindowRef x;
    if (!XWindowOf(window, x)) {
        detail::EndWindowCreation(0);
        return;
    }
    g_destructionHandler = std::move(onDestroyed);
    g_destructionNotified.store(false);
    g_destroyedWindow.store(0);
    g_watchedWindow.store(x.window);
    // The server's DestroyNotify reaches the program only as the video
    // system's own event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Every request of the making answered: a refusal of one of them naming
    // the window is its destruction before the video system asked for its
    // events (no DestroyNotify then comes); after that, its DestroyNotify
    // is on its way.
    if (!IsDisplayLost() && x.display == detail::WatchedDisplay()) XSync(x.display, False);
    detail::EndWindowCreation(x.window);
#else
    (void)window;
    (void)onDestroyed;
#endif
}

void UnwatchWindowDestruction(SDL_Window* window) {
#if TVK_HAVE_X11
    XWindowRef x;
    if (!XWindowOf(window, x) || x.window != g_watchedWindow.load()) return;
    g_windowInTeardown.store(x.window);
    g_watchedWindow.store(0);
    if (g_unshown.window == x.window) g_unshown = XWindowRef();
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
    detail::MarkWindowDestroyed(watched);
    NotifyWindowDestruction();
    return true;
#else
    (void)event;
    return false;
#endif
}

void NotifyWindowDestruction() {
    detail::SettleRefusals();
    if (g_destroyedWindow.load() == 0 || g_destructionNotified.exchange(true)) return;
    if (g_destructionHandler) g_destructionHandler();
}

bool IsWindowDestroyed() { return g_destroyedWindow.load(std::memory_order_relaxed) != 0; }

bool CheckWindowDestroyed() {
#if TVK_HAVE_X11
    auto* display = static_cast<Display*>(detail::WatchedDisplay());
    const unsigned long window = g_watchedWindow.load();
    if (IsWindowDestroyed() || IsDisplayLost() || display == nullptr || window == 0) return IsWindowDestroyed();
    // A refusal is the answer. The status is read, not the error handler's
    // mark: another library may have a handler of its own in place.
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth) == 0 && !IsDisplayLost())
        detail::MarkWindowDestroyed(window);
#endif
    return IsWindowDestroyed();
}

std::recursive_mutex& detail::GrabLock() {
    static std::recursive_mutex lock;
    return lock;
}

HoldOtherClients::HoldOtherClients() {
#if TVK_HAVE_X11
    auto* display = static_cast<Display*>(detail::WatchedDisplay());
    if (display == nullptr || IsDisplayLost()) return;
    detail::GrabLock().lock();
    XGrabServer(display);
    m_display = display;
#endif
}

HoldOtherClients::~HoldOtherClients() {
#if TVK_HAVE_X11
    if (m_display == nullptr) return;
    if (!IsDisplayLost()) {
        XUngrabServer(static_cast<Display*>(m_display));
        XFlush(static_cast<Display*>(m_display));
    }
    detail::GrabLock().unlock();
#endif
}

void ShowWindow(SDL_Window* window) {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) return;
#if TVK_HAVE_X11
    XWindowRef native;
    if (!NativeOf(window, native)) {
        SDL_ShowWindow(window);
        return;
    }
    if (AskMapState(native) == MapState::Gone) return;
    // Asked for as the video system asks; a manager maps it in its own time
    // (the request goes to it), without one the server maps it at once.
    XMapRaised(native.display, native.window);
    const MapState state = WaitForMapState(native, MapState::Viewable, MAP_BOUND);
    if (state == MapState::Gone) return;
    if (state != MapState::Viewable) {
        // Its MapNotify, when a manager maps it, tells the video system
        // that the window shows.
        g_unshown = native;
        g_unshownAskedAt = std::chrono::steady_clock::now();
        LOG_INFO("The window manager has not shown the window within %lld ms; it shows when the manager maps it",
                 static_cast<long long>(MAP_BOUND.count()));
        return;
    }
    // Held until the video system has shown it: it finds the window mapped
    // and waits for nothing, and without a manager's EWMH hints gives the
    // focus to a viewable window.
    HoldOtherClients hold;
    if (AskMapState(native) != MapState::Viewable) return;
    TakeEvent(native, MapNotify);
    SDL_ShowWindow(window);
#else
    SDL_ShowWindow(window);
#endif
}

void AskUnshownWindowsMapAgain() {
#if TVK_HAVE_X11
    if (g_unshown.window == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_unshownAskedAt < MAP_AGAIN_EVERY) return;
    g_unshownAskedAt = now;
    if (IsDisplayLost() || IsWindowDestroyed() || g_unshown.display != detail::WatchedDisplay()) {
        g_unshown = XWindowRef();
        return;
    }
    // Mapped meanwhile, or taken by a manager (which then keeps it unmapped
    // by its own choice): asked no more.
    const MapState state = AskMapState(g_unshown);
    if (state != MapState::Unmapped ||
        ManagerStillHas(g_unshown, XInternAtom(g_unshown.display, "WM_STATE", False))) {
        g_unshown = XWindowRef();
        return;
    }
    // To the manager that holds the display now, or mapped by the server
    // when none does.
    XMapRaised(g_unshown.display, g_unshown.window);
    XFlush(g_unshown.display);
#endif
}

void HideWindow(SDL_Window* window) {
#if TVK_HAVE_X11
    // Hidden before any manager showed it, it is asked for no more.
    XWindowRef unshown;
    if (g_unshown.window != 0 && NativeOf(window, unshown) && unshown.window == g_unshown.window)
        g_unshown = XWindowRef();
#endif
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) return;
#if TVK_HAVE_X11
    XWindowRef native;
    if (!NativeOf(window, native)) {
        SDL_HideWindow(window);
        return;
    }
    if (IsDisplayLost()) return;
    // Withdrawn as the video system withdraws it: the server unmaps it at
    // once, without the manager.
    int screen = 0;
    if (AskMapState(native, &screen) != MapState::Gone) {
        XWithdrawWindow(native.display, native.window, screen);
        if (WaitForMapState(native, MapState::Unmapped, MAP_BOUND) == MapState::Unmapped) {
            WaitUntilTheManagerLetsGo(native);
        }
    }
    HoldOtherClients hold;
    switch (AskMapState(native)) {
        case MapState::Gone: PutStandInEvent(native, UnmapNotify); break;
        case MapState::Unmapped: TakeEvent(native, UnmapNotify); break;
        // Mapped again meanwhile: the video system withdraws it itself, and
        // the server's UnmapNotify ends its wait.
        default: break;
    }
    SDL_HideWindow(window);
#else
    SDL_HideWindow(window);
#endif
}

}  // namespace tvk::display_connection
