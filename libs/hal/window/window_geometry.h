#pragma once
// Window placement arithmetic in screen coordinates whose origin is the
// bottom-left corner of the first display, y upwards (the coordinates of the
// saved window position): display choice, the first placement from a saved
// position, minimum-size clamping, and conversion to and from the native
// top-left coordinates.
#include <cstddef>
#include <cstdint>

#include "bytepacking/packet.h"
#include "math/geometry/point.h"
#include "math/geometry/rect.h"

namespace tvk {

// A display: its index in the display list and its frame.
struct NativeScreen {
    int index = 0;
    math::Rect<double> frame;
};

namespace window {

using RectD = math::Rect<double>;

// Sizes of the window decorations around the client area.
struct Borders {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

RectD FrameFromContent(const RectD& content, const Borders& borders);
RectD ContentFromFrame(const RectD& frame, const Borders& borders);

// Native rectangles have their origin at the top-left of the virtual desktop,
// y downwards; `firstDisplay` is the first display's native rectangle.
RectD ToBottomLeft(const RectD& native, const RectD& firstDisplay);
RectD FromBottomLeft(const RectD& rect, const RectD& firstDisplay);

// The index (into screens) of the display with the largest intersection with
// rect, areas taken from the intersection's width and height each truncated;
// the earlier display wins a tie; mainIndex when none has a positive area.
int ScreenFromRect(const NativeScreen* screens, size_t count, const RectD& rect, int mainIndex);

// The first content rectangle of the window: the saved position when it
// holds 16 unread bytes (x, y, width, height) with a positive width and
// height, else (0, 0, width, height);
// moved to the origin and shrunk to the chosen display when it lies on none;
// the frame then clamped down to that display and up to the minimum (-1: no
// minimum), the minimum winning.
RectD InitialContentRect(const Packet& saved, uint32_t width, uint32_t height, int32_t minWidth, int32_t minHeight,
                         const NativeScreen* screens, size_t count, const Borders& borders);

// The content rectangle moved, and shrunk where it must, so that its frame
// (the content with its borders) lies inside area: the frame's size shrunk
// to the area's but the content never below the minimum (-1: none), then
// the frame moved
// only as far as it must. A frame still larger than the area (the minimum
// wins) keeps its top-left corner, where the title is, inside it.
RectD FitContentInArea(const RectD& content, const Borders& borders, const RectD& area, int32_t minWidth,
                       int32_t minHeight);

// The largest content a work area of width by height holds inside the
// borders (never below 0).
math::Point<int> LargestContentIn(int width, int height, const Borders& borders);

// A proposed client size raised to the minimum (-1 never raises).
void ClampToMinimum(double& width, double& height, int32_t minWidth, int32_t minHeight);

}  // namespace window
}  // namespace tvk
