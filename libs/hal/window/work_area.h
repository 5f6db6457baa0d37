#pragma once
// A screen's work area: its bounds less the panels a manager keeps clear.
// Where the manager publishes one (_NET_WORKAREA) it is that. Where it
// publishes none (awesome, dwm, twm), the edges the docks shown on the
// display reserve are left free, as a manager's work area would leave
// them: each dock's _NET_WM_STRUT_PARTIAL, else its _NET_WM_STRUT, read on
// the top-level windows and on the windows a frame holds. Coordinates are
// native: the root window's, y downwards.
#include <cstddef>

#include "math/geometry/point.h"
#include "math/geometry/rect.h"

struct _XDisplay;  // Xlib's Display

namespace tvk::window {

using PointI = math::Point<int>;

// The edges one dock reserves: a strip along each edge of the root window
// (its width; 0: none), over the range of rows (left, right) or columns
// (top, bottom) it covers, first and last inclusive.
struct DockStrut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftFirst = 0, leftLast = 0, rightFirst = 0, rightLast = 0;
    int topFirst = 0, topLast = 0, bottomFirst = 0, bottomLast = 0;
};

// The strut a dock's property holds: `count` values, 12 of
// _NET_WM_STRUT_PARTIAL (left, right, top, bottom, then each edge's first
// and last row or column) or 4 of _NET_WM_STRUT, which reserve the whole
// edge. A partial edge whose range is 0 to 0 (awesome's bar publishes its
// edges so) covers the dock's own extent along it. False for another count.
bool DockStrutFrom(const long* values, size_t count, const math::Rect<int>& dock, PointI rootSize,
                   DockStrut& strut);

// `screen` (a display's bounds on a root window of `rootSize`) less what
// the struts reserve on it: an edge's strip cuts the screen where its range
// meets the screen's along that edge. A screen they would leave nothing of
// is kept whole.
math::Rect<int> AreaLeftByStruts(const math::Rect<int>& screen, PointI rootSize, const DockStrut* struts,
                                 size_t count);

// Where a work area came from.
enum class WorkAreaFrom {
    Manager,  // the manager's _NET_WORKAREA
    Docks,    // the docks' struts, the manager publishing none
    Screen,   // nothing published: the screen's bounds
};

// Window thread: the native work area of the display that holds most of
// the rectangle at `content` of `size`; the rectangle itself where there is
// no display. `from`, when given, says where it came from.
math::Rect<int> NativeWorkAreaOf(PointI content, PointI size, WorkAreaFrom* from = nullptr);

// On X: up to `most` values of the window's 32-bit CARDINAL property (an
// Atom; None reads nothing) into `values`; how many were read, 0 where it
// has none.
size_t ReadCardinals(_XDisplay* display, unsigned long window, unsigned long property, long* values, size_t most);

}  // namespace tvk::window
