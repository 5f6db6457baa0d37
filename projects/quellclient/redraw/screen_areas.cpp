#include "quellclient/redraw/screen_areas.h"

#include <algorithm>
#include <iterator>

namespace tvk::quellmark {

void ScreenAreas::Set(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (index < 0 || index >= MAX_AREAS) return;
    m_x[index] = x;
    m_y[index] = y;
    m_width[index] = width;
    m_height[index] = height;
    m_count = std::max(m_count, index + 1);
}

void ScreenAreas::RedrawAll() { std::fill(std::begin(m_redraw), std::end(m_redraw), true); }

void ScreenAreas::RedrawArea(int32_t index) {
    if (index >= 0 && index < MAX_AREAS) m_redraw[index] = true;
}

void ScreenAreas::BeginFrame() {
    for (int32_t i = 0; i < m_count; ++i) {
        if (m_redraw[i]) m_blit[i] = true;
        m_drawnThisFrame[i] = m_redraw[i];
        m_redraw[i] = false;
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
