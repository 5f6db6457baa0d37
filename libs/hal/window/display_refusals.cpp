// The display's protocol errors (a request it refused): Xlib's own handler
// would end the process at the first. Once the server has gone an error is
// the loss; one that is the main window's destruction (or its consequence)
// is left to the window's watch and not said, and so is one naming a window
// or drawable of another client's (that client destroyed it); while the
// window is made the kind that may name it is held back until its id is
// known, and while it is watched until the server has said whether it
// stands; any other is said once per kind and the program goes on.
#include "hal/window/display_connection.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "logger/logger.h"

#include "hal/window/display_connection_internal.h"

#if TVK_HAVE_X11
#include <xcb/xcb.h>
#endif

namespace tvk::display_connection {

namespace {

// The GLX extension's requests and errors on the watched display: a
// context or drawable of the destroyed window refused is its destruction's
// consequence. 0 while not known.
std::atomic<int> g_glxRequest{0};
std::atomic<int> g_glxFirstError{0};

#if TVK_HAVE_X11
// While the main window is made (BeginWindowCreation), the refusals that
// name a window or drawable are held back: the window may be destroyed
// before the video system has asked for its events, and only its id, known
// once it is made, tells whether they were its destruction. While it is
// watched, those that name no window known are held back too, until the
// window thread's next turn asks the server whether the window stands: a
// request of the video system's or the GL library's on what stood on the
// window may be refused before its DestroyNotify is read. (Those naming
// another client's window, as the manager's frame destroyed with it, are
// not said at all.)
struct HeldRefusal {
    unsigned long resource;
    int error;
    int request;
    int minor;
};
std::mutex g_heldLock;  // guards g_holding and g_held
bool g_holding = false;
std::vector<HeldRefusal> g_held;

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

// The GLX extension's own errors, from GLXBadContext to GLXBadProfileARB.
constexpr int GLX_ERROR_COUNT = 14;

// The connection's XCB side, whose setup holds the resource ids the server
// gave this client: Xlib's display is an XCB connection, and libX11-xcb
// (which the GL library loads too) hands it out. Opened once; null where it
// is not there.
using GetXcbConnection = xcb_connection_t* (*)(Display*);
using GetXcbSetup = const xcb_setup_t* (*)(xcb_connection_t*);
struct XcbFunctions {
    GetXcbConnection connection = nullptr;
    GetXcbSetup setup = nullptr;
};

const XcbFunctions& Xcb() {
    static const XcbFunctions functions = [] {
        XcbFunctions found;
        void* xlibXcb = dlopen("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL);
        void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (xlibXcb == nullptr || xcb == nullptr) return found;
        found.connection = reinterpret_cast<GetXcbConnection>(dlsym(xlibXcb, "XGetXCBConnection"));
        found.setup = reinterpret_cast<GetXcbSetup>(dlsym(xcb, "xcb_get_setup"));
        return found;
    }();
    return functions;
}

// A window or drawable refused that is another client's (outside the id
// range the server gave this connection): that client destroyed it, as a
// manager destroys its frame of the window on a full screen's enter and at
// the window's own end, while a request of the video system about it (the
// parent it had just read) was on its way. A race no request can avoid,
// and nothing of this program's amiss. False when the range is not known.
bool IsAnotherClientsGoneDrawable(Display* display, const XErrorEvent& event) {
    if (!detail::IsRefusalOfAMissingDrawable(event.error_code) || display == nullptr || event.resourceid == 0)
        return false;
    const XcbFunctions& xcb = Xcb();
    if (xcb.connection == nullptr || xcb.setup == nullptr) return false;
    xcb_connection_t* connection = xcb.connection(display);
    const xcb_setup_t* setup = connection != nullptr ? xcb.setup(connection) : nullptr;
    if (setup == nullptr || setup->resource_id_mask == 0) return false;
    return (event.resourceid & ~static_cast<unsigned long>(setup->resource_id_mask)) != setup->resource_id_base;
}

bool HoldBack(const XErrorEvent& event) {
    if (!detail::IsRefusalOfAMissingDrawable(event.error_code) && !detail::IsGLXRefusal(event)) return false;
    std::lock_guard<std::mutex> lock(g_heldLock);
    if (!g_holding && !detail::IsWatchingAWindow()) return false;
    g_held.push_back({event.resourceid, event.error_code, event.request_code, event.minor_code});
    return true;
}

// The held refusals, the window made (`window`, 0 when none was or it is
// the one watched): those that name it are its destruction; if any is held
// and `ask`, the server is asked whether the watched window stands; while
// it does, the others are said.
void SettleHeld(const std::vector<HeldRefusal>& held, unsigned long window, bool ask) {
    for (const HeldRefusal& refusal : held) {
        if (window != 0 && refusal.resource == window) detail::MarkWindowDestroyed(window);
    }
    // Some refusals carry no id of the window they did not know: the
    // server is asked.
    if (!held.empty() && ask) CheckWindowDestroyed();
    for (const HeldRefusal& refusal : held) {
        if (!IsWindowDestroyed() && !detail::WasDestroyed(refusal.resource))
            SayRefusal(refusal.error, refusal.request, refusal.minor);
    }
}

std::vector<HeldRefusal> TakeHeld(bool endHolding) {
    std::vector<HeldRefusal> held;
    std::lock_guard<std::mutex> lock(g_heldLock);
    if (endHolding) g_holding = false;
    held.swap(g_held);
    return held;
}
#endif

}  // namespace

namespace detail {

void NoteGLXCodes(int request, int firstError) {
    g_glxRequest.store(request);
    g_glxFirstError.store(firstError);
}

#if TVK_HAVE_X11
bool IsRefusalOfAMissingDrawable(int error) { return error == BadWindow || error == BadDrawable; }

bool IsGLXRefusal(const XErrorEvent& event) {
    const int request = g_glxRequest.load();
    const int firstError = g_glxFirstError.load();
    return (request != 0 && event.request_code == request) ||
           (firstError != 0 && event.error_code >= firstError && event.error_code < firstError + GLX_ERROR_COUNT);
}

int OnXError(Display* display, XErrorEvent* event) {
    if (IsServerGone()) {
        MarkLost();
        return 0;
    }
    if (IsRefusalOfDestroyedWindow(*event) || IsAnotherClientsGoneDrawable(display, *event) || HoldBack(*event))
        return 0;
    SayRefusal(event->error_code, event->request_code, event->minor_code);
    return 0;
}
#endif

void EndWindowCreation(unsigned long window) {
#if TVK_HAVE_X11
    SettleHeld(TakeHeld(true), window, window != 0);
#else
    (void)window;
#endif
}

void SettleRefusals() {
#if TVK_HAVE_X11
    {
        std::lock_guard<std::mutex> lock(g_heldLock);
        // The making settles its own.
        if (g_holding || g_held.empty()) return;
    }
    SettleHeld(TakeHeld(false), 0, true);
#endif
}

}  // namespace detail

void BeginWindowCreation() {
#if TVK_HAVE_X11
    // Those of the window before are its own.
    detail::SettleRefusals();
    std::lock_guard<std::mutex> lock(g_heldLock);
    g_holding = true;
    g_held.clear();
#endif
}

}  // namespace tvk::display_connection
