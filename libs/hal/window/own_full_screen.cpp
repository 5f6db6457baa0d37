#include "hal/window/own_full_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hal/window/display_connection.h"
#include "hal/window/screen_manager.h"

#if TVK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>
#endif

namespace tvk::window {

#if TVK_HAVE_X11
namespace {

constexpr const char* kFullScreenState = "_NET_WM_STATE_FULLSCREEN";

using XTarget = display_connection::XWindowRef;

bool Gone() { return display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed(); }

bool TargetOf(SDL_Window* window, XTarget& target) {
    return display_connection::XWindowOf(window, target) && !Gone();
}

// The window's _NET_WM_STATE with the full screen in it or out of it, the
// other states it holds (a manager that ended may have left some) kept.
void MarkFullScreen(const XTarget& target, bool on) {
    const Atom state = XInternAtom(target.display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(target.display, kFullScreenState, False);
    std::vector<Atom> kept;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool had = false;
    if (XGetWindowProperty(target.display, target.window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (atoms[i] == fullScreen) {
                had = true;
            } else {
                kept.push_back(atoms[i]);
            }
        }
    }
    if (data != nullptr) XFree(data);
    if (had == on) return;
    if (on) kept.push_back(fullScreen);
    XChangeProperty(target.display, target.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kept.data()), int(kept.size()));
}

// Whether the manager holding the screen lists the full screen: the owner
// of the manager selection, or, a manager that takes none (fluxbox), one
// whose check window is alive: the list a manager that ended left on the
// root tells nothing of twm.
bool ManagerTakesFullScreen(Display* display) {
    return (ManagerOf(display) != 0 || ManagerCheckAlive(display)) && RootListsSupported(display, kFullScreenState);
}

}  // namespace

FullScreenWay FullScreenWayOf(SDL_Window* window) {
    XTarget target;
    if (!TargetOf(window, target)) return FullScreenWay::Manager;
    if (!ScreenRedirected(target.display)) return FullScreenWay::Own;
    return ManagerTakesFullScreen(target.display) ? FullScreenWay::Manager : FullScreenWay::StaysWindowed;
}

bool CoverScreen(SDL_Window* window, const math::Rect<int>& screen) {
    XTarget target;
    if (!TargetOf(window, target) || screen.width <= 0 || screen.height <= 0) return false;
    // The state first: a manager that starts while the window covers the
    // screen reads it as it manages the window.
    MarkFullScreen(target, true);
    XMoveResizeWindow(target.display, target.window, screen.x, screen.y, unsigned(screen.width),
                      unsigned(screen.height));
    XRaiseWindow(target.display, target.window);
    XFlush(target.display);
    return true;
}

void UncoverScreen(SDL_Window* window) {
    XTarget target;
    if (!TargetOf(window, target)) return;
    MarkFullScreen(target, false);
    XFlush(target.display);
}

bool ManagerTookOver(const SDL_Event& event, SDL_Window* window, bool& takesFullScreen) {
    takesFullScreen = false;
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    XTarget target;
    if (!TargetOf(window, target)) return false;
    bool ofTheWindow = false;
    switch (xevent.type) {
        case UnmapNotify: ofTheWindow = xevent.xunmap.window == target.window; break;
        case ReparentNotify: ofTheWindow = xevent.xreparent.window == target.window; break;
        case MapNotify: ofTheWindow = xevent.xmap.window == target.window; break;
        case PropertyNotify:
            ofTheWindow = xevent.xproperty.window == target.window &&
                          xevent.xproperty.atom == XInternAtom(target.display, "_NET_WM_STATE", False);
            break;
        default: break;
    }
    if (!ofTheWindow || !ScreenRedirected(target.display)) return false;
    takesFullScreen = ManagerTakesFullScreen(target.display);
    return true;
}

#else

FullScreenWay FullScreenWayOf(SDL_Window*) { return FullScreenWay::Manager; }
bool CoverScreen(SDL_Window*, const math::Rect<int>&) { return false; }
void UncoverScreen(SDL_Window*) {}
bool ManagerTookOver(const SDL_Event&, SDL_Window*, bool& takesFullScreen) {
    takesFullScreen = false;
    return false;
}

#endif

}  // namespace tvk::window
