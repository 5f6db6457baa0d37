#include "hal/window/window_requests.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hal/window/display_connection.h"
#include "hal/window/screen_manager.h"

#if TVK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <initializer_list>
#include <vector>
#endif

namespace tvk::window {

#if TVK_HAVE_X11
namespace {

using XTarget = display_connection::XWindowRef;

// Once the display or the window has gone a request would only be refused.
bool Gone() { return display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed(); }

// The window's 32-bit CARDINAL property, 0 when it has none.
unsigned long ReadCardinal(const XTarget& target, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(target.display, target.window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        value = reinterpret_cast<unsigned long*>(data)[0];
    if (data != nullptr) XFree(data);
    return value;
}

// The server's time now: the time of the PropertyNotify that an empty
// append to a property of the window's own brings (the window selects
// property changes). 0 when none came (the window went meanwhile).
Time ServerTime(const XTarget& target) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(target.display, target.window, &attributes) == 0) return 0;
    if ((attributes.your_event_mask & PropertyChangeMask) == 0)
        XSelectInput(target.display, target.window, attributes.your_event_mask | PropertyChangeMask);
    const Atom stamp = XInternAtom(target.display, "_TVK_SERVER_TIME", False);
    XChangeProperty(target.display, target.window, stamp, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    // Its notification is read before the round trip's reply: it is queued
    // when the sync returns, and taken out of the queue alone.
    XSync(target.display, False);
    struct Wanted {
        ::Window window;
        Atom stamp;
    } wanted{target.window, stamp};
    XEvent event;
    const bool seen = XCheckIfEvent(
        target.display, &event,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            const Wanted* w = reinterpret_cast<const Wanted*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == w->window && e->xproperty.atom == w->stamp;
        },
        reinterpret_cast<XPointer>(&wanted));
    return seen ? event.xproperty.time : 0;
}

// Whether the window's _NET_WM_STATE, as the server has it now, holds any
// of the named states.
bool HoldsAnyState(const XTarget& target, std::initializer_list<const char*> names) {
    const Atom state = XInternAtom(target.display, "_NET_WM_STATE", False);
    std::vector<Atom> held;
    for (const char* name : names) held.push_back(XInternAtom(target.display, name, False));
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(target.display, target.window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            for (const Atom a : held) found = found || atoms[i] == a;
        }
    }
    if (data != nullptr) XFree(data);
    return found;
}

// With no manager holding the screen, the viewable window given the
// keyboard focus with `time`. The other clients are held off from the look
// to the ask: no manager takes the screen, nor unmaps the window (which
// the server would refuse the focus for) in between. Once the window is
// unmapped (closed, or framed by a manager) the focus falls back to the
// root, where keys go to the window under the pointer, not to None.
bool FocusWithoutAManager(const XTarget& target, Time time) {
    display_connection::HoldOtherClients hold;
    if (ScreenRedirected(target.display)) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(target.display, target.window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    XSetInputFocus(target.display, target.window, RevertToParent, time);
    return true;
}

// Asks the manager, as an application asks it, to take one state of the
// window's _NET_WM_STATE away, or two at once.
void AskToRemoveStates(const XTarget& target, const char* state, const char* second = nullptr) {
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = target.window;
    message.xclient.message_type = XInternAtom(target.display, "_NET_WM_STATE", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 0;  // remove
    message.xclient.data.l[1] = long(XInternAtom(target.display, state, False));
    message.xclient.data.l[2] = second != nullptr ? long(XInternAtom(target.display, second, False)) : 0;
    message.xclient.data.l[3] = 1;  // from an application
    XSendEvent(target.display, DefaultRootWindow(target.display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &message);
    XFlush(target.display);
}

}  // namespace

bool IsHeldMaximised(SDL_Window* window) {
    XTarget target;
    if (!display_connection::XWindowOf(window, target) || Gone()) return false;
    return HoldsAnyState(target, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                  "_NET_WM_STATE_FULLSCREEN"});
}

bool IsHeldFullScreen(SDL_Window* window) {
    XTarget target;
    if (!display_connection::XWindowOf(window, target) || Gone()) return false;
    return HoldsAnyState(target, {"_NET_WM_STATE_FULLSCREEN"});
}

bool ManagerFullScreenOf(const SDL_Event& event, SDL_Window* window, bool& fullScreen) {
    fullScreen = false;
    if (window == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    XTarget target;
    if (xevent.type != PropertyNotify || !display_connection::XWindowOf(window, target) ||
        xevent.xproperty.window != target.window ||
        xevent.xproperty.atom != XInternAtom(target.display, "_NET_WM_STATE", False) || Gone())
        return false;
    fullScreen = xevent.xproperty.state == PropertyNewValue && HoldsAnyState(target, {"_NET_WM_STATE_FULLSCREEN"});
    return true;
}

bool AskToLeaveFullScreen(SDL_Window* window) {
    XTarget target;
    if (!display_connection::XWindowOf(window, target) || Gone()) return false;
    AskToRemoveStates(target, "_NET_WM_STATE_FULLSCREEN");
    return true;
}

bool AskToLeaveMaximised(SDL_Window* window) {
    XTarget target;
    if (!display_connection::XWindowOf(window, target) || Gone() ||
        !HoldsAnyState(target, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}))
        return false;
    AskToRemoveStates(target, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    return true;
}

bool RaiseWithTime(SDL_Window* window) {
    XTarget target;
    if (!display_connection::XWindowOf(window, target)) return false;
    // As the library's raise: nothing for a hidden window.
    if (Gone() || (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) return true;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(target.display, target.window, &attributes) == 0) return true;
    XRaiseWindow(target.display, target.window);
    // A window the manager has not mapped yet is raised by its map.
    if (attributes.map_state == IsUnmapped) {
        XFlush(target.display);
        return true;
    }
    const Atom userTime = XInternAtom(target.display, "_NET_WM_USER_TIME", False);
    unsigned long time = ReadCardinal(target, userTime);
    if (time == 0) {
        time = ServerTime(target);
        if (time == 0) return true;
        XChangeProperty(target.display, target.window, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
    }
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = target.window;
    message.xclient.message_type = XInternAtom(target.display, "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;  // from an application
    message.xclient.data.l[1] = long(time);
    message.xclient.data.l[2] = 0;
    XSendEvent(target.display, attributes.root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
    // Nobody takes the ask without a manager: the window takes the focus.
    if (!ScreenRedirected(target.display)) {
        const Time now = ServerTime(target);
        if (now != 0) FocusWithoutAManager(target, now);
    }
    XFlush(target.display);
    return true;
}

bool TakeFocusOnClick(const SDL_Event& event, SDL_Window* window) {
    if (window == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    // Buttons 4 to 7 are the wheel's steps, which no click-to-focus
    // desktop takes as a click.
    if (xevent.type != ButtonPress || (xevent.xbutton.button >= 4 && xevent.xbutton.button <= 7)) return false;
    XTarget target;
    if (!display_connection::XWindowOf(window, target) || xevent.xbutton.window != target.window || Gone())
        return false;
    // Under a manager, as nearly always, the server is not held for it.
    if (ScreenRedirected(target.display)) return false;
    return FocusWithoutAManager(target, xevent.xbutton.time);
}
#else
bool IsHeldMaximised(SDL_Window*) { return false; }
bool IsHeldFullScreen(SDL_Window*) { return false; }
bool ManagerFullScreenOf(const SDL_Event&, SDL_Window*, bool& fullScreen) {
    fullScreen = false;
    return false;
}
bool AskToLeaveFullScreen(SDL_Window*) { return false; }
bool AskToLeaveMaximised(SDL_Window*) { return false; }
bool RaiseWithTime(SDL_Window*) { return false; }
bool TakeFocusOnClick(const SDL_Event&, SDL_Window*) { return false; }
#endif

}  // namespace tvk::window
