/*
 * Works out how the window will stand once requested changes are applied, starting from its last
 * measured rectangles and the monitor list, and empties a render state's version-7 records. The
 * frame, client and full-screen queries leave the measurements untouched and let a request count
 * only through its change mask; the override then stores their three answers. Picking a monitor by
 * overlap area underlies the frame, client and expansion queries.
 */
#include "quellmark/quellrendercore/render_state.h"

#include <algorithm>

namespace tvk {

namespace {

using Options = RenderState::WindowSetOptions;

int64_t IntersectionArea(const math::Rect<int>& a, const math::Rect<int>& b) {
    // Widening before the subtraction keeps the differences and the product in 64 bits.
    const int64_t w = int64_t(std::min(a.Right(), b.Right())) - std::max(a.x, b.x);
    const int64_t h = int64_t(std::min(a.Bottom(), b.Bottom())) - std::max(a.y, b.y);
    // Both extents must be positive: rectangles apart on both axes, say w = -10 and h = -5, would
    // otherwise yield an area of 50. Touching edges count as 0.
    return w > 0 && h > 0 ? w * h : 0;
}

bool Overlaps(const math::Rect<int>& a, const math::Rect<int>& b) { return IntersectionArea(a, b) > 0; }

bool SameRect(const math::Rect<int>& a, const math::Rect<int>& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

bool RenderState::WindowProperties::GetMonitorWithLargestWindowPortion(const math::Rect<int>& rect,
                                                                      math::Rect<int>& monitor) const {
    if (m_monitors.empty()) return false;
    size_t best = 0;
    int64_t bestArea = -1;
    for (size_t i = 0; i < m_monitors.size(); ++i) {
        const int64_t area = IntersectionArea(rect, m_monitors[i]);
        // The strict comparison keeps the earlier monitor on a tie: areas 0, 300, 300 select index
        // 1.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    monitor = m_monitors[best];
    return true;
}

math::Rect<int> RenderState::WindowProperties::GetWindowFrame(const WindowSetOptions& options) const {
    math::Rect<int> frame = m_windowFrame;
    if (options.m_changeMask & Options::CLIENT_SIZE) {
        // Adding the difference preserves the decoration: a frame 816 wide around a client of 800
        // becomes 1016 when 1000 is requested.
        frame.width += options.m_clientWidth - m_clientRect.width;
        frame.height += options.m_clientHeight - m_clientRect.height;
    }
    if (options.m_changeMask & Options::POSITION) {
        frame.x = options.m_windowX;
        frame.y = options.m_windowY;
    }
    // Comes last because the moved and resized frame decides which monitor is filled.
    if ((options.m_changeMask & Options::FULL_SCREEN) && options.m_fullScreen) {
        // Without a measured monitor there is nothing to fill: the frame
        // stays as it is.
        math::Rect<int> monitor;
        if (GetMonitorWithLargestWindowPortion(frame, monitor)) frame = monitor;
    }
    return frame;
}

math::Rect<int> RenderState::WindowProperties::GetClientRect(const WindowSetOptions& options) const {
    math::Rect<int> client = m_clientRect;
    if (options.m_changeMask & Options::CLIENT_SIZE) {
        client.width = options.m_clientWidth;
        client.height = options.m_clientHeight;
    }
    // A full-screen size replaces a requested client size; with no monitor known, the size chosen
    // so far stands.
    if ((options.m_changeMask & Options::FULL_SCREEN) && options.m_fullScreen) {
        math::Rect<int> monitor;
        if (GetMonitorWithLargestWindowPortion(m_windowFrame, monitor)) {
            client.width = monitor.width;
            client.height = monitor.height;
        }
    }
    return client;
}

bool RenderState::WindowProperties::GetIsFullScreen(const WindowSetOptions& options) const {
    return (options.m_changeMask & Options::FULL_SCREEN) ? options.m_fullScreen : m_isFullScreen;
}

int RenderState::WindowProperties::GetRightMostScreenPointForWindowExpansion(const WindowSetOptions& options) const {
    const math::Rect<int> frame = GetWindowFrame(options);
    math::Rect<int> own;
    if (!GetMonitorWithLargestWindowPortion(frame, own)) return frame.Right();
    if (GetIsFullScreen(options) || m_isMaximized) return own.Right();
    int left = own.x;
    int right = own.Right();
    const int top = frame.y;
    const int height = frame.height;
    for (const math::Rect<int>& monitor : m_monitors) {
        // The strip already reaches the monitor's edge, so its rows decide: a monitor wholly above
        // or below the window does not extend the range. With monitors spanning 0 to 1920 and 1920
        // to 3840 on the same rows, the result is 3840.
        if (monitor.x < left && Overlaps(math::Rect<int>(monitor.x, top, right - monitor.x, height), monitor)) {
            left = monitor.x;
        }
        if (monitor.Right() > right && Overlaps(math::Rect<int>(left, top, monitor.Right() - left, height), monitor)) {
            right = monitor.Right();
        }
    }
    return right;
}

bool RenderState::WindowProperties::operator==(const WindowProperties& other) const {
    if (m_isMaximized != other.m_isMaximized || m_isFullScreen != other.m_isFullScreen) return false;
    if (m_largestClientWidth != other.m_largestClientWidth || m_largestClientHeight != other.m_largestClientHeight)
        return false;
    if (!SameRect(m_windowFrame, other.m_windowFrame) || !SameRect(m_clientRect, other.m_clientRect)) return false;
    // Equal sizes are needed before indexing both lists; the same monitors in another order
    // compare as different.
    if (m_monitors.size() != other.m_monitors.size()) return false;
    for (size_t i = 0; i < m_monitors.size(); ++i) {
        if (!SameRect(m_monitors[i], other.m_monitors[i])) return false;
    }
    return true;
}

void RenderState::WindowProperties::OverrideWithSetOptions(const WindowSetOptions& options) {
    // All three results are computed before any is stored, since the frame's size depends on the
    // old client rectangle and the client's full-screen size on the old frame.
    const math::Rect<int> frame = GetWindowFrame(options);
    const math::Rect<int> client = GetClientRect(options);
    const bool fullScreen = GetIsFullScreen(options);
    m_windowFrame = frame;
    m_clientRect = client;
    m_isFullScreen = fullScreen;
}

void ReleaseHeptarRecords(RenderState& state) {
    // Clearing the vector keeps its reserved capacity, so the state can be filled again.
    state.m_modelSubmissionsHeptar.clear();
    state.m_lightSubmissionsHeptar.clear();
    state.m_overlaysHeptar.clear();
    state.m_mapRebuildResults.reset();
}

}  // namespace tvk
