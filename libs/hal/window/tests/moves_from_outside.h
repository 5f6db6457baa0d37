#pragma once
// The moves of a framed window that come from outside it, each from a
// connection of the test's own, as they come on a user's desktop: the
// user's drag of the title bar (the server's own pointer, XTest), a
// pager's or a keyboard move asked of the manager (`wmctrl -e`, a
// _NET_MOVERESIZE_WINDOW), and another program moving the frame itself,
// which nothing tells the window held in it. Included after the project's
// headers: the X headers define macros that would rename their words.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tvk::test {

// The window's outermost ancestor below the root (a manager's frame), or
// the window itself unframed; 0 if the server no longer has it.
inline ::Window OutermostFrameOf(Display* display, ::Window window) {
    const ::Window root = DefaultRootWindow(display);
    for (;;) {
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) return 0;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

// The frame moved as its manager moves it, not asked of the manager (held,
// it would answer no ask): a window that says it is outside the manager's
// care is moved at once, and nothing tells the window held in it. False
// when the window has no frame to move.
inline bool MoveTheFrameUntold(Display* other, ::Window window, int dx, int dy) {
    const ::Window frame = OutermostFrameOf(other, window);
    XWindowAttributes attributes;
    if (frame == 0 || frame == window || XGetWindowAttributes(other, frame, &attributes) == 0) return false;
    XSetWindowAttributes outside{};
    outside.override_redirect = True;
    XChangeWindowAttributes(other, frame, CWOverrideRedirect, &outside);
    XMoveWindow(other, frame, attributes.x + dx, attributes.y + dy);
    outside.override_redirect = attributes.override_redirect;
    XChangeWindowAttributes(other, frame, CWOverrideRedirect, &outside);
    XSync(other, False);
    return true;
}

// The decoration a user sees around the content, on the root: its outer
// corner and its width above the content (the title bar). What the manager
// publishes (_NET_FRAME_EXTENTS: mutter's and metacity's frame windows
// reach beyond it), else the frame window's. False unframed.
inline bool DecorationOf(Display* display, ::Window window, int& x, int& y, int& width, int& title) {
    const ::Window frame = OutermostFrameOf(display, window);
    XWindowAttributes content, outer;
    ::Window child = 0;
    int cx = 0, cy = 0;
    if (frame == 0 || frame == window || XGetWindowAttributes(display, window, &content) == 0 ||
        XGetWindowAttributes(display, frame, &outer) == 0 ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &cx, &cy, &child))
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool published =
        XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && count == 4 && data != nullptr;
    if (published) {
        const long* extents = reinterpret_cast<const long*>(data);
        x = cx - int(extents[0]);
        y = cy - int(extents[2]);
        width = content.width + int(extents[0] + extents[1]);
        title = int(extents[2]);
    } else {
        x = outer.x;
        y = outer.y;
        width = outer.width + 2 * outer.border_width;
        title = cy - outer.y;
    }
    if (data != nullptr) XFree(data);
    return title > 0;
}

// The user's drag of the title bar by (dx, dy): the pointer pressed in the
// middle of the title, moved there in steps, as a hand moves it, and let
// go. `pump` runs between the steps (the window's events read meanwhile,
// as a running program reads them). False when there is no title to take.
inline bool DragTheTitle(Display* display, ::Window window, int dx, int dy, const std::function<void()>& pump) {
    int x = 0, y = 0, width = 0, title = 0;
    if (!DecorationOf(display, window, x, y, width, title)) return false;
    const int fromX = x + width / 2, fromY = y + title / 2;
    const auto step = [&](auto&& act) {
        act();
        XFlush(display);
        for (int i = 0; i < 3; ++i) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    step([&] { XTestFakeMotionEvent(display, -1, fromX, fromY, 0); });
    step([&] { XTestFakeButtonEvent(display, 1, True, 0); });
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        step([&] { XTestFakeMotionEvent(display, -1, fromX + dx * i / kSteps, fromY + dy * i / kSteps, 0); });
    }
    step([&] { XTestFakeButtonEvent(display, 1, False, 0); });
    // The pointer away, off the window, where it hovers over nothing.
    XTestFakeMotionEvent(display, -1, DisplayWidth(display, DefaultScreen(display)) - 1,
                         DisplayHeight(display, DefaultScreen(display)) - 1, 0);
    XSync(display, False);
    return true;
}

// A move asked of the manager as a pager or `wmctrl -e 0,x,y,-1,-1` asks
// it: the decoration's outer corner by (dx, dy), in the window's own
// gravity. False unframed.
inline bool AskTheManagerToMove(Display* display, ::Window window, int dx, int dy) {
    int x = 0, y = 0, width = 0, title = 0;
    if (!DecorationOf(display, window, x, y, width, title)) return false;
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    message.xclient.format = 32;
    // The window's own gravity, x and y given (and no source named), as
    // wmctrl sends it.
    message.xclient.data.l[0] = (1L << 8) | (1L << 9);
    message.xclient.data.l[1] = x + dx;
    message.xclient.data.l[2] = y + dy;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XSync(display, False);
    return true;
}

}  // namespace tvk::test
