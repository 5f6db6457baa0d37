/*
 * Pure arithmetic on rectangles, keeping no state: conversions between content and frame and
 * between native and bottom-left coordinates, and on top of them the choice of a display and the
 * fitting of a window. Sizes are limited on the frame or against the borders, and the result is
 * turned back into a content rectangle before it is returned. Apart from the two conversions, the
 * code takes y as growing upwards, so a rectangle's y is its bottom edge.
 */
#include "hal/window/window_geometry.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::window {

RectD FrameFromContent(const RectD& content, const Borders& b) {
    // The origin is the bottom-left corner, so the bottom border moves y and the top one only adds
    // height: content (10, 10, 100, 50) with borders of 2 and a top of 20 gives the frame (8, 8,
    // 104, 72).
    return RectD(content.x - b.left, content.y - b.bottom, content.width + b.left + b.right,
                 content.height + b.top + b.bottom);
}

RectD ContentFromFrame(const RectD& frame, const Borders& b) {
    return RectD(frame.x + b.left, frame.y + b.bottom, frame.width - b.left - b.right,
                 frame.height - b.top - b.bottom);
}

RectD ToBottomLeft(const RectD& native, const RectD& firstDisplay) {
    const double top = firstDisplay.y + firstDisplay.height;
    // The native bottom edge becomes the new y: on a first display 1080 high at the origin, a
    // window at y 100 and 200 high lands at 1080 - 300 = 780. The same subtraction undoes it in
    // FromBottomLeft.
    return RectD(native.x - firstDisplay.x, top - (native.y + native.height), native.width, native.height);
}

RectD FromBottomLeft(const RectD& rect, const RectD& firstDisplay) {
    const double top = firstDisplay.y + firstDisplay.height;
    return RectD(rect.x + firstDisplay.x, top - (rect.y + rect.height), rect.width, rect.height);
}

int ScreenFromRect(const NativeScreen* screens, size_t count, const RectD& rect, int mainIndex) {
    int best = -1;
    int32_t bestArea = 0;
    for (size_t i = 0; i < count; ++i) {
        RectD overlap;
        screens[i].frame.Clip(rect, overlap);
        const int32_t area = static_cast<int32_t>(overlap.width) * static_cast<int32_t>(overlap.height);
        // Strictly greater from a start of 0: an overlap less than one unit wide or high truncates
        // to no area and cannot win.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    return best >= 0 ? best : mainIndex;
}

RectD InitialContentRect(const Packet& saved, uint32_t width, uint32_t height, int32_t minWidth, int32_t minHeight,
                         const NativeScreen* screens, size_t count, const Borders& borders) {
    RectD rect(0.0, 0.0, double(width), double(height));
    // Compared before subtracting, as an unsigned difference would wrap round if the position were
    // past the size.
    const uint64_t unread = saved.GetSize() > saved.GetPos() ? saved.GetSize() - saved.GetPos() : 0;
    if (unread < 16) {
        LOG_DEBUG("Failed to decode saved window position (got %zu bytes), using default",
                  static_cast<size_t>(saved.GetSize()));
    } else {
        // Read through a copy, so the caller's packet keeps its read position.
        Packet reader = saved;
        const int32_t x = reader.g4s();
        const int32_t y = reader.g4s();
        const int32_t w = reader.g4s();
        const int32_t h = reader.g4s();
        // A stored record without area (corrupt or hand-edited) would open a
        // window one point wide: it counts as no saved position.
        if (w > 0 && h > 0) {
            rect = RectD(x, y, w, h);
        } else {
            LOG_DEBUG("Saved window position has no area (%d x %d), using default", w, h);
        }
    }
    // The lookups below fall back to index 0, which needs at least one display.
    if (count == 0) return rect;

    // A rectangle left on a display that is gone comes back to the origin.
    const NativeScreen& screen = screens[ScreenFromRect(screens, count, rect, 0)];
    if (!rect.Intersects(screen.frame)) {
        rect = RectD(0.0, 0.0, std::min(rect.width, screen.frame.width), std::min(rect.height, screen.frame.height));
    }

    RectD frame = FrameFromContent(rect, borders);
    // Chosen again, since the borders or the move to the origin may change which display holds
    // most of it.
    const NativeScreen& frameScreen = screens[ScreenFromRect(screens, count, frame, 0)];
    frame.width = std::min(frame.width, frameScreen.frame.width);
    frame.height = std::min(frame.height, frameScreen.frame.height);
    if (minWidth != -1) frame.width = std::max(frame.width, double(minWidth));
    if (minHeight != -1) frame.height = std::max(frame.height, double(minHeight));
    return ContentFromFrame(frame, borders);
}

RectD FitContentInArea(const RectD& content, const Borders& borders, const RectD& area, int32_t minWidth,
                       int32_t minHeight) {
    // The minimum is the content's (the manager refuses a smaller one),
    // the area the frame's.
    RectD fitted = content;
    fitted.width = std::min(fitted.width, area.width - borders.left - borders.right);
    fitted.height = std::min(fitted.height, area.height - borders.top - borders.bottom);
    ClampToMinimum(fitted.width, fitted.height, minWidth, minHeight);
    RectD frame = FrameFromContent(fitted, borders);
    // y is upwards: the top edge is y + height. The left and top edges are
    // settled last, so that they win where the frame is larger than the area.
    frame.x = std::min(frame.x, area.x + area.width - frame.width);
    // With an area from 0 to 1000 and a frame 1005 wide, the line before gives at most -5 and this
    // one brings it back to 0, leaving the overhang on the right.
    frame.x = std::max(frame.x, area.x);
    frame.y = std::max(frame.y, area.y);
    frame.y = std::min(frame.y, area.y + area.height - frame.height);
    return ContentFromFrame(frame, borders);
}

math::Point<int> LargestContentIn(int width, int height, const Borders& borders) {
    // Each pair of borders is summed before it is truncated: 1.5 and 1.5 take 3, not 2.
    return math::Point<int>(std::max(0, width - int(borders.left + borders.right)),
                            std::max(0, height - int(borders.top + borders.bottom)));
}

void ClampToMinimum(double& width, double& height, int32_t minWidth, int32_t minHeight) {
    if (minWidth != -1) width = std::max(width, double(minWidth));
    if (minHeight != -1) height = std::max(height, double(minHeight));
}

}  // namespace tvk::window
