/*
 * Keeps a fixed table of screen rectangles with four flags per slot, all addressed by the slot's
 * index. Marks set redraw or blit flags by overlap, BeginFrame turns pending redraws into blit and
 * drawn flags, and ClearBlits drops the blits afterwards. Flags belong to slots, not to
 * rectangles, so they outlive a Restart, and the loops here visit only slots below the current
 * count.
 */
#include "quellclient/redraw/screen_areas.h"

#include <algorithm>
#include <iterator>

#include "logger/logger.h"

namespace tvk::quellmark {

void ScreenAreas::Set(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (index < 0 || index >= MAX_AREAS) return;
    m_x[index] = x;
    m_y[index] = y;
    m_width[index] = width;
    m_height[index] = height;
    m_count = std::max(m_count, index + 1);
}

int32_t ScreenAreas::Add(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (m_count < MAX_AREAS) {
        const int32_t index = m_count;
        Set(index, x, y, width, height);
        m_count = index + 1;
        return index;
    }
    if (!m_overflowLogged) {
        m_overflowLogged = true;
        LOG_WARN("More than %d top-level interface components drawn in one frame: the rest share the last screen area",
                 MAX_AREAS);
    }
    // The union keeps both rectangles: 0,0 sized 10x10 joined with 20,5 sized 10x10 becomes 0,0
    // sized 30x15.
    const int32_t last = MAX_AREAS - 1;
    const int32_t left = std::min(m_x[last], x), top = std::min(m_y[last], y);
    const int32_t right = std::max(m_x[last] + m_width[last], x + width);
    const int32_t bottom = std::max(m_y[last] + m_height[last], y + height);
    Set(last, left, top, right - left, bottom - top);
    return last;
}

void ScreenAreas::SetMinimapDrawn(int32_t index) {
    if (index >= 0 && index < MAX_AREAS) m_minimapDrawn[index] = true;
}

// Fills the whole table, past the count too, so a slot handed out later already has its redraw
// pending.
void ScreenAreas::RedrawAll() { std::fill(std::begin(m_redraw), std::end(m_redraw), true); }

void ScreenAreas::RedrawArea(int32_t index) {
    if (index >= 0 && index < MAX_AREAS) m_redraw[index] = true;
}

void ScreenAreas::BeginFrame() {
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_redraw[i]) m_blit[i] = true;
        m_drawnThisFrame[i] = m_redraw[i];
        m_redraw[i] = false;
        m_minimapDrawn[i] = false;
    }
}

void ScreenAreas::ClearBlits() {
    for (int32_t i = 0; i < m_count; ++i) m_blit[i] = false;
}

void ScreenAreas::Mark(bool (&flags)[MAX_AREAS], int32_t x, int32_t y, int32_t width, int32_t height) {
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_x[i] + m_width[i] > x && m_x[i] < x + width && m_y[i] + m_height[i] > y && m_y[i] < y + height)
            flags[i] = true;
    }
}

}  // namespace tvk::quellmark
