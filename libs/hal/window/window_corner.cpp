#include "hal/window/window_corner.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hal/window/display_connection.h"

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tvk::window {

namespace {

PointI LibraryCorner(SDL_Window* window) {
    PointI corner(0, 0);
    SDL_GetWindowPosition(window, &corner.x, &corner.y);
    return corner;
}

#if TVK_HAVE_X11
bool Gone() { return display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed(); }

// The X event an SDL_SYSWMEVENT carries, null for another kind.
const XEvent* XEventOf(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return nullptr;
    return &event.syswm.msg->msg.x11.event;
}
#endif

}  // namespace

PointI ReadServerCorner(SDL_Window* window) {
    if (window == nullptr) return PointI(0, 0);
#if TVK_HAVE_X11
    display_connection::XWindowRef x;
    if (!Gone() && display_connection::XWindowOf(window, x)) {
        // Refused, the window has gone (which marks its destruction): the
        // library's place stands for it until its close.
        PointI corner;
        ::Window child = 0;
        if (XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &corner.x, &corner.y,
                                  &child))
            return corner;
    }
#endif
    return LibraryCorner(window);
}

#if TVK_HAVE_X11
void FrameWatch::Follow(SDL_Window* window) {
    display_connection::XWindowRef x;
    if (Gone() || !display_connection::XWindowOf(window, x)) return;
    m_window = x.window;
    // With no other client served meanwhile, the frame found cannot be
    // destroyed before it is watched (a request naming a window gone would
    // be refused, and said).
    display_connection::HoldOtherClients hold;
    ::Window top = x.window;
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x.display, top, &root, &parent, &children, &count) == 0) return;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    const unsigned long frame = top != x.window ? top : 0;
    // The frame's own notices (its moves, its reparent) come to this
    // connection as well as to its manager's; the window's events are not
    // asked for again. A frame given up is not unwatched: it is destroyed,
    // or tells of moves that are read and found to change nothing.
    if (frame != 0 && frame != m_frame) XSelectInput(x.display, frame, StructureNotifyMask);
    m_frame = frame;
}

bool FrameWatch::MayHaveMoved(const SDL_Event& event, SDL_Window* window) {
    const XEvent* x = XEventOf(event);
    if (x == nullptr || m_window == 0) return false;
    switch (x->type) {
        case ReparentNotify:
            if (x->xreparent.window != m_window && (m_frame == 0 || x->xreparent.window != m_frame)) return false;
            Follow(window);
            return true;
        case ConfigureNotify:
            return m_frame != 0 && x->xconfigure.window == m_frame;
        case DestroyNotify:
            if (m_frame != 0 && x->xdestroywindow.window == m_frame) m_frame = 0;
            return false;
        default:
            return false;
    }
}
#else
void FrameWatch::Follow(SDL_Window*) {}
bool FrameWatch::MayHaveMoved(const SDL_Event&, SDL_Window*) { return false; }
#endif

}  // namespace tvk::window
