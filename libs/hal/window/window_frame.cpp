#include "hal/window/window_frame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hal/window/display_connection.h"
#include "hal/window/window_geometry.h"
#include "hal/window/window_size.h"

#if TVK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tvk::window {

FramedPlace FramedPlaceFrom(const FrameReading& reading) {
    FramedPlace place;
    place.content = reading.content;
    place.decoration = reading.content;
    if (reading.publishesExtents) {
        // The extents are what the manager places: its frame window may
        // reach beyond them, and its border is counted in them.
        place.moveOffset = PointI(reading.extentLeft, reading.extentTop);
        place.decoration = PointI(reading.content.x - reading.extentLeft, reading.content.y - reading.extentTop);
    } else if (reading.reparented) {
        // The frame's corner inside its own border goes where asked.
        place.moveOffset = PointI(reading.content.x - (reading.frame.x + reading.frameBorder),
                                  reading.content.y - (reading.frame.y + reading.frameBorder));
        place.decoration = reading.frame;
    }
    return place;
}

PointI FramedContentTarget(PointI asked, const FramedPlace& place, const math::Rect<int>& screen) {
    if (!IsFramed(place)) return asked;
    // The decoration's outer corner lies this far up and left of the content's.
    const int left = place.content.x - place.decoration.x;
    const int top = place.content.y - place.decoration.y;
    return PointI(std::max(asked.x, screen.x + left), std::max(asked.y, screen.y + top));
}

PointI FramedMoveRequest(PointI target, const FramedPlace& place) {
    return PointI(target.x - place.moveOffset.x, target.y - place.moveOffset.y);
}

PointI CorrectedMoveRequest(PointI target, PointI request, PointI landed) {
    return PointI(request.x - (landed.x - target.x), request.y - (landed.y - target.y));
}

#if TVK_HAVE_X11
namespace {

// Every manager met answers a move within milliseconds; under a loaded
// machine it may take longer. A window whose move is not answered within
// the wait is left where it is.
constexpr auto kAnsweredWithin = std::chrono::seconds(1);
constexpr auto kRefusalSettles = std::chrono::milliseconds(50);
constexpr auto kLookEvery = std::chrono::milliseconds(2);

enum class Look { Placed, NotShown, Gone };

// The decoration the manager publishes left of and above the window, if any.
bool ReadFrameExtents(Display* display, ::Window window, int& left, int& top) {
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                         &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count == 4 && data != nullptr;
    if (read) {
        const auto* values = reinterpret_cast<const long*>(data);
        left = int(values[0]);
        top = int(values[2]);
    }
    if (data != nullptr) XFree(data);
    return read;
}

// One look at where the window stands, with no other client served between
// its requests (the manager reparenting it, a client destroying it): the
// window's first request is refused when it has gone, which marks its
// destruction without a word, and the rest then name windows that stand.
Look LookAt(Display* display, ::Window window, FramedPlace& place) {
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed()) return Look::Gone;
    display_connection::HoldOtherClients hold;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return Look::Gone;
    if (attributes.map_state != IsViewable) return Look::NotShown;
    const ::Window root = attributes.root;
    FrameReading reading;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &reading.content.x, &reading.content.y, &child))
        return Look::Gone;
    // The frame is the window's outermost ancestor below the root.
    ::Window top = window;
    for (;;) {
        ::Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, top, &rootOfTree, &parent, &children, &count) == 0) return Look::Gone;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    if (top != window) {
        XWindowAttributes frame;
        if (XGetWindowAttributes(display, top, &frame) == 0) return Look::Gone;
        reading.reparented = true;
        reading.frame = PointI(frame.x, frame.y);
        reading.frameBorder = frame.border_width;
    }
    reading.publishesExtents = ReadFrameExtents(display, window, reading.extentLeft, reading.extentTop);
    place = FramedPlaceFrom(reading);
    return Look::Placed;
}

// Asks for the move and waits until the manager has answered it (or the
// server has, without one) or the time is up; answers the look after it.
// An answer that finds the window where it stood may be a notice the
// manager sent before it read the move (of its own placing, at the map):
// the move is taken as refused only when nothing has changed a little
// after it.
Look MoveAndLook(Display* display, ::Window window, PointI request, FramedPlace& place) {
    const PointI before = place.content;
    // Its answer, or its DestroyNotify, ends the wait.
    ManagerAnswer answer;
    answer.window = window;
    answer.serial = NextRequest(display);
    XMoveWindow(display, window, request.x, request.y);
    XFlush(display);
    auto deadline = std::chrono::steady_clock::now() + kAnsweredWithin;
    bool settling = false;
    for (;;) {
        if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed()) return Look::Gone;
        XEvent event;
        XCheckIfEvent(display, &event, &NoteManagerAnswer, reinterpret_cast<XPointer>(&answer));
        const auto now = std::chrono::steady_clock::now();
        if (answer.destroyed || now >= deadline) return LookAt(display, window, place);
        if (answer.answered) {
            const Look look = LookAt(display, window, place);
            if (look != Look::Placed || place.content != before) return look;
            if (!settling) deadline = std::min(deadline, now + kRefusalSettles);
            settling = true;
        }
        std::this_thread::sleep_for(kLookEvery);
    }
}

// The native rectangle of the display that holds most of the content.
math::Rect<int> ScreenOf(PointI content, int width, int height) {
    NativeScreen screens[12];
    size_t count = 0;
    const int displays = std::min(SDL_GetNumVideoDisplays(), 12);
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        screens[count].index = i;
        screens[count].frame = RectD(bounds.x, bounds.y, bounds.w, bounds.h);
        ++count;
    }
    if (count == 0) return math::Rect<int>(content.x, content.y, width, height);
    const RectD& frame = screens[ScreenFromRect(screens, count, RectD(content.x, content.y, width, height), 0)].frame;
    return math::Rect<int>(int(frame.x), int(frame.y), int(frame.width), int(frame.height));
}

}  // namespace

void PlaceContentWhereAsked(SDL_Window* window, PointI asked) {
    display_connection::XWindowRef x;
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !display_connection::XWindowOf(window, x))
        return;
    Display* display = x.display;
    const ::Window xwindow = x.window;
    // The show has waited for the window to be viewable, framed under a
    // manager; one not viewable now is one whose show's bound has passed.
    FramedPlace place;
    if (LookAt(display, xwindow, place) != Look::Placed) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const PointI target = FramedContentTarget(asked, place, ScreenOf(asked, width, height));
    if (place.content == target) return;

    PointI request = FramedMoveRequest(target, place);
    for (int move = 0; move < 2; ++move) {
        const PointI before = place.content;
        const Look look = MoveAndLook(display, xwindow, request, place);
        if (look != Look::Placed || place.content == before) return;  // gone, or kept where it stood
        if (place.content == target) return;
        request = CorrectedMoveRequest(target, request, place.content);
    }
}

#else
void PlaceContentWhereAsked(SDL_Window*, PointI) {}
#endif

}  // namespace tvk::window
