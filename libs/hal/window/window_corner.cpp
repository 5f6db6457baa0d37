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
bool FrameWatch::Follow(SDL_Window* window) {
    display_connection::XWindowRef x;
    if (Gone() || !display_connection::XWindowOf(window, x)) return false;
    m_window = x.window;
    // With no other client served meanwhile, the frame found cannot be
    // destroyed before it is watched (a request naming a window gone would
    // be refused, and said).
    display_connection::HoldOtherClients hold;
    ::Window top = x.window;
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x.display, top, &root, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    const unsigned long frame = top != x.window ? top : 0;
    // The frame's own notices (its moves, its reparent) come to this
    // connection as well as to its manager's; the window's events are not
    // asked for again. A frame given up is not unwatched: it is destroyed,
    // or tells of moves that are read and found to change nothing.
    if (frame == m_frame) return false;
    if (frame != 0) XSelectInput(x.display, frame, StructureNotifyMask);
    m_frame = frame;
    return true;
}

bool FrameWatch::MayHaveMoved(const SDL_Event& event, SDL_Window* window) {
    const XEvent* x = XEventOf(event);
    if (x == nullptr || m_window == 0) return false;
    switch (x->type) {
        case ConfigureNotify:
            return m_frame != 0 && x->xconfigure.window == m_frame;
        // The video library reads a reparent that comes with an unmap (a
        // shown window's: the server unmaps it first, and maps it again
        // after) for itself, and passes on only the unmap: by then the
        // server has the window in its new parent. A window reparented
        // while unmapped tells of it, and of its map.
        case UnmapNotify:
            if (x->xunmap.window != m_window) return false;
            break;
        case MapNotify:
            if (x->xmap.window != m_window) return false;
            break;
        case ReparentNotify:
            if (x->xreparent.window != m_window && (m_frame == 0 || x->xreparent.window != m_frame)) return false;
            break;
        // A frame is destroyed once its manager has let go of the window:
        // the window stands on the root, or in a frame of another by now,
        // which may have the gone one's id (a manager started again is
        // given the same ids) and is watched anew.
        case DestroyNotify:
            if (m_frame == 0 || x->xdestroywindow.window != m_frame) return false;
            m_frame = 0;
            Follow(window);
            return true;
        default:
            return false;
    }
    return Follow(window);
}
#else
bool FrameWatch::Follow(SDL_Window*) { return false; }
bool FrameWatch::MayHaveMoved(const SDL_Event&, SDL_Window*) { return false; }
#endif

}  // namespace tvk::window
