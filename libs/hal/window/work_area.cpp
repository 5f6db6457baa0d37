/*
 * Works out how much of a display is left for windows beside docks and panels. NativeWorkAreaOf
 * picks the display for a rectangle, then tries the X path: where no work area is published, the
 * docks' properties become DockStruts, which are cut from the display's bounds. Otherwise SDL's
 * usable bounds answer, with the plain bounds as the last resort. The two strut functions make no
 * X calls; the root size and dock rectangle come in as arguments.
 */
#include "hal/window/work_area.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "hal/window/display_connection.h"
#include "hal/window/window_geometry.h"

#if TVK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tvk::window {

bool DockStrutFrom(const long* values, size_t count, const math::Rect<int>& dock, PointI rootSize,
                   DockStrut& strut) {
    if (count != 4 && count != 12) return false;
    // The reset puts each First at 0 and drops what an earlier window left in the variable, which
    // ReadDockStruts reuses for a frame's windows.
    strut = DockStrut{};
    strut.left = int(values[0]);
    strut.right = int(values[1]);
    strut.top = int(values[2]);
    strut.bottom = int(values[3]);
    // The whole edge, as the four values alone reserve it.
    strut.leftLast = strut.rightLast = rootSize.y - 1;
    strut.topLast = strut.bottomLast = rootSize.x - 1;
    if (count == 4) return true;
    // Edges of width 0 get a range too, which does no harm because AreaLeftByStruts skips them.
    // For a bar at x 1920, 1280 wide, a top range of 0 to 0 becomes columns 1920 to 3199, so the
    // bar does not cut the display to its left.
    const auto range = [](long first, long last, int dockFirst, int dockExtent, int& outFirst, int& outLast) {
        if (first == 0 && last == 0) {
            outFirst = dockFirst;
            outLast = dockFirst + dockExtent - 1;
        } else {
            outFirst = int(first);
            outLast = int(last);
        }
    };
    range(values[4], values[5], dock.y, dock.height, strut.leftFirst, strut.leftLast);
    range(values[6], values[7], dock.y, dock.height, strut.rightFirst, strut.rightLast);
    range(values[8], values[9], dock.x, dock.width, strut.topFirst, strut.topLast);
    range(values[10], values[11], dock.x, dock.width, strut.bottomFirst, strut.bottomLast);
    return true;
}

math::Rect<int> AreaLeftByStruts(const math::Rect<int>& screen, PointI rootSize, const DockStrut* struts,
                                 size_t count) {
    // Strut widths count from the root window's edges, not the screen's. On a root 1080 high, a
    // screen 1024 high at y 0 ends at row 994 under a bottom strut of 86 (1080 - 86), and loses
    // nothing to one of 40, as 1040 lies below its end.
    int left = screen.x, top = screen.y, right = screen.x + screen.width, bottom = screen.y + screen.height;
    // Whether [first, last] meets the screen's [from, from + extent).
    const auto meets = [](int first, int last, int from, int extent) { return first < from + extent && last >= from; };
    for (size_t i = 0; i < count; ++i) {
        const DockStrut& s = struts[i];
        if (s.left > 0 && meets(s.leftFirst, s.leftLast, screen.y, screen.height)) left = std::max(left, s.left);
        if (s.right > 0 && meets(s.rightFirst, s.rightLast, screen.y, screen.height))
            right = std::min(right, rootSize.x - s.right);
        if (s.top > 0 && meets(s.topFirst, s.topLast, screen.x, screen.width)) top = std::max(top, s.top);
        if (s.bottom > 0 && meets(s.bottomFirst, s.bottomLast, screen.x, screen.width))
            bottom = std::min(bottom, rootSize.y - s.bottom);
    }
    // A strip meant for a farther screen can swallow this one: a left strut of 1960 passes the
    // right edge of a screen 1920 wide at x 0.
    if (right <= left || bottom <= top) return screen;
    return math::Rect<int>(left, top, right - left, bottom - top);
}

#if TVK_HAVE_X11
// Xlib hands over format 32 items as an array of long, even where long has 64 bits, hence the
// cast. A property of another type still returns Success, so type and format are checked, and data
// is freed whether or not its items were used.
size_t ReadCardinals(_XDisplay* display, unsigned long window, unsigned long property, long* values, size_t most) {
    if (property == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    size_t read = 0;
    if (XGetWindowProperty(display, window, property, 0, long(most), False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data != nullptr) {
        read = std::min(size_t(count), most);
        std::copy_n(reinterpret_cast<const long*>(data), read, values);
    }
    if (data != nullptr) XFree(data);
    return read;
}

namespace {

// Whether the root names a work area of the manager's.
bool PublishesWorkArea(Display* display, ::Window root) {
    // The atom is looked up without being created; if it does not exist, None makes ReadCardinals
    // return 0.
    long values[4];
    return ReadCardinals(display, root, XInternAtom(display, "_NET_WORKAREA", True), values, 4) == 4;
}

// The strut the window reserves, if it has one: its partial one, else its
// whole-edge one.
bool ReadStrut(Display* display, ::Window window, const math::Rect<int>& dock, PointI rootSize, Atom partial,
               Atom whole, DockStrut& strut) {
    long values[12];
    // A property with neither 4 nor 12 values is passed over, so a malformed partial strut still
    // falls back to the whole-edge one.
    for (const Atom property : {partial, whole}) {
        const size_t count = ReadCardinals(display, window, property, values, 12);
        if (count > 0 && DockStrutFrom(values, count, dock, rootSize, strut)) return true;
    }
    return false;
}

// The struts of the docks shown: on each top-level window that is viewable
// (a bar outside the manager's management, awesome's), and on the windows
// a frame holds (a panel the manager framed). With no other client served
// meanwhile, none of them goes between two requests.
std::vector<DockStrut> ReadDockStruts(Display* display, ::Window root, PointI rootSize) {
    std::vector<DockStrut> struts;
    const Atom partial = XInternAtom(display, "_NET_WM_STRUT_PARTIAL", True);
    const Atom whole = XInternAtom(display, "_NET_WM_STRUT", True);
    if (partial == None && whole == None) return struts;
    display_connection::HoldOtherClients hold;
    ::Window rootOfTree = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootOfTree, &parent, &children, &count) == 0) return struts;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput)
            continue;
        // The position is that of the border's outer corner, while the width leaves the border
        // out: 1916 with a border of 2 spans 1920.
        const math::Rect<int> dock(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                   attributes.height + 2 * attributes.border_width);
        DockStrut strut;
        if (ReadStrut(display, children[i], dock, rootSize, partial, whole, strut)) {
            struts.push_back(strut);
            continue;
        }
        ::Window* held = nullptr;
        unsigned heldCount = 0;
        if (XQueryTree(display, children[i], &rootOfTree, &parent, &held, &heldCount) == 0) continue;
        for (unsigned j = 0; j < heldCount; ++j) {
            // The frame's rectangle stands for the dock, since a held window's own position is
            // relative to its frame, not to the root.
            if (ReadStrut(display, held[j], dock, rootSize, partial, whole, strut)) struts.push_back(strut);
        }
        if (held != nullptr) XFree(held);
    }
    if (children != nullptr) XFree(children);
    return struts;
}

// The area the docks leave of `screen` where the manager publishes no
// work area; false where it publishes one, or off X.
bool AreaLeftByDocks(const math::Rect<int>& screen, math::Rect<int>& area, bool& docked) {
    Display* display = display_connection::WatchedXDisplay();
    if (display == nullptr || display_connection::IsDisplayLost()) return false;
    const ::Window root = DefaultRootWindow(display);
    if (PublishesWorkArea(display, root)) return false;
    const PointI rootSize(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    const std::vector<DockStrut> struts = ReadDockStruts(display, root, rootSize);
    area = AreaLeftByStruts(screen, rootSize, struts.data(), struts.size());
    // Docks that reserve nothing on this screen leave the area equal to it; the answer still
    // stands, but is not credited to them.
    docked = area.x != screen.x || area.y != screen.y || area.width != screen.width || area.height != screen.height;
    return true;
}

}  // namespace
#endif

math::Rect<int> NativeWorkAreaOf(PointI content, PointI size, WorkAreaFrom* from) {
    NativeScreen screens[12];
    size_t count = 0;
    const int displays = std::min(SDL_GetNumVideoDisplays(), 12);
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // Displays whose bounds cannot be read are left out, so a position in screens can differ
        // from SDL's index, which the usable-bounds query needs.
        screens[count].index = i;
        screens[count].frame = RectD(bounds.x, bounds.y, bounds.w, bounds.h);
        ++count;
    }
    WorkAreaFrom unused;
    WorkAreaFrom& source = from != nullptr ? *from : unused;
    source = WorkAreaFrom::Screen;
    if (count == 0) return math::Rect<int>(content.x, content.y, size.x, size.y);
    const NativeScreen& screen = screens[ScreenFromRect(screens, count, RectD(content.x, content.y, size.x, size.y), 0)];
    const math::Rect<int> bounds(int(screen.frame.x), int(screen.frame.y), int(screen.frame.width),
                                 int(screen.frame.height));
#if TVK_HAVE_X11
    math::Rect<int> area;
    bool docked = false;
    if (AreaLeftByDocks(bounds, area, docked)) {
        if (docked) source = WorkAreaFrom::Docks;
        return area;
    }
#endif
    SDL_Rect usable;
    // Reached when AreaLeftByDocks declines or X support is not built in. A failed or empty result
    // leaves the source as Screen.
    if (SDL_GetDisplayUsableBounds(screen.index, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        source = WorkAreaFrom::Manager;
        return math::Rect<int>(usable.x, usable.y, usable.w, usable.h);
    }
    return bounds;
}

}  // namespace tvk::window
