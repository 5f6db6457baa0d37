#include "hal/window/window_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hal/window/display_connection.h"
#include "hal/window/window_geometry.h"

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tvk::window {

PointI FramedContentTarget(PointI asked, const FramedPlace& place, const math::Rect<int>& screen) {
    if (!IsFramed(place)) return asked;
    // The frame's outer corner lies this far up and left of the content's.
    const int left = place.content.x - place.frame.x + place.frameBorder;
    const int top = place.content.y - place.frame.y + place.frameBorder;
    return PointI(std::max(asked.x, screen.x + left), std::max(asked.y, screen.y + top));
}

PointI FramedMoveRequest(PointI target, const FramedPlace& place) {
    return PointI(target.x - (place.content.x - place.frame.x), target.y - (place.content.y - place.frame.y));
}

PointI CorrectedMoveRequest(PointI target, PointI request, PointI landed) {
    return PointI(request.x - (landed.x - target.x), request.y - (landed.y - target.y));
}

#if TVK_HAVE_X11
namespace {

// The manager maps the frame within milliseconds of the show, and answers a
// move as soon; under a loaded machine it may take longer. A window that is
// not framed within the wait is left where it is.
constexpr auto kFramedWithin = std::chrono::seconds(3);
constexpr auto kMovedWithin = std::chrono::seconds(1);
constexpr auto kLookEvery = std::chrono::milliseconds(5);

enum class Look { Placed, NotShown, Gone };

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
    ::Window child = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &place.content.x, &place.content.y, &child))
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
    if (top == window) {
        place.frame = place.content;
        place.frameBorder = attributes.border_width;
        return Look::Placed;
    }
    XWindowAttributes frame;
    if (XGetWindowAttributes(display, top, &frame) == 0 ||
        !XTranslateCoordinates(display, top, root, 0, 0, &place.frame.x, &place.frame.y, &child))
        return Look::Gone;
    place.frameBorder = frame.border_width;
    return Look::Placed;
}

// Looks until `done` holds of the place seen, the window has gone or the
// time is up; answers the last look.
template <class Done>
Look LookUntil(Display* display, ::Window window, FramedPlace& place, std::chrono::milliseconds within, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        const Look look = LookAt(display, window, place);
        if (look == Look::Gone || (look == Look::Placed && done(place))) return look;
        if (std::chrono::steady_clock::now() >= deadline) return look;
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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    FramedPlace place;
    if (LookUntil(display, xwindow, place, kFramedWithin, [](const FramedPlace&) { return true; }) != Look::Placed)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const PointI target = FramedContentTarget(asked, place, ScreenOf(asked, width, height));
    if (place.content == target) return;

    PointI request = FramedMoveRequest(target, place);
    for (int move = 0; move < 2; ++move) {
        const PointI before = place.content;
        XMoveWindow(display, xwindow, request.x, request.y);
        XFlush(display);
        const Look look = LookUntil(display, xwindow, place, kMovedWithin,
                                    [before](const FramedPlace& seen) { return seen.content != before; });
        // Refused (not moved at all), gone, or there.
        if (look != Look::Placed || place.content == before || place.content == target) return;
        request = CorrectedMoveRequest(target, request, place.content);
    }
}

KeepFramedPlace::KeepFramedPlace(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    if (LookAt(info.info.x11.display, info.info.x11.window, m_place) != Look::Placed || !IsFramed(m_place)) return;
    m_display = info.info.x11.display;
    m_window = info.info.x11.window;
}

KeepFramedPlace::~KeepFramedPlace() {
    if (m_display == nullptr || display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed()) return;
    // Asked after the library's own move, it is the one the manager ends at.
    const PointI request = FramedMoveRequest(m_place.content, m_place);
    XMoveWindow(static_cast<Display*>(m_display), m_window, request.x, request.y);
    XFlush(static_cast<Display*>(m_display));
}
#else
void PlaceContentWhereAsked(SDL_Window*, PointI) {}
KeepFramedPlace::KeepFramedPlace(SDL_Window*) {}
KeepFramedPlace::~KeepFramedPlace() {}
#endif

}  // namespace tvk::window
