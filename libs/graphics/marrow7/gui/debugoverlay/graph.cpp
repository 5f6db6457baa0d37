/*
 * Keeps integer samples in a ring and draws them as bars, newest at the right edge and older ones
 * towards the left. RecordValue overwrites the oldest slot, and Draw walks back from the slot
 * before the write index.
 */
#include "graphics/marrow7/gui/debugoverlay/graph.h"

#include <algorithm>
#include <cmath>

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/debugoverlay/gradient.h"

namespace tvk {

void Graph::RecordValue(int32_t value) {
    // An empty ring would make the modulo below divide by zero.
    if (m_values.empty()) return;
    m_values[size_t(m_writeIndex)] = value;
    m_writeIndex = int32_t((size_t(m_writeIndex) + 1) % m_values.size());
}

// The write index stays where it is, which is harmless as all slots are equal afterwards.
void Graph::ClearValues() { std::fill(m_values.begin(), m_values.end(), 0); }

void Graph::Draw(OverlayDraw gui, int x, int y, int width, int height, uint32_t colour) {
    gui.AddColouredRectangle(x, y, width, height, colour, graphics::GUIManager::BLEND_ALPHA);
    if (m_values.empty()) return;
    int32_t low = m_fixedMin;
    int32_t high = m_fixedMax;
    if (!m_fixedRange) {
        const auto [lo, hi] = std::minmax_element(m_values.begin(), m_values.end());
        low = *lo;
        high = *hi;
    }
    const float range = float(high) - float(low);
    const int count = int(m_values.size());
    // Rounding decides how many samples fit: 60 values in 100 pixels give bars of 2, so only the
    // newest 50 show, while 30 values give bars of 3 and leave 10 pixels free at the left.
    const int barWidth = int(std::lround(double(width) / double(count)));
    int right = x + width;
    // Adding the count before subtracting keeps the index from going negative when the write index
    // is 0.
    int index = (m_writeIndex + count - 1) % count;
    int drawn = 0;
    for (int position = 0;; ++position) {
        const int32_t value = m_values[size_t(index)];
        // The bar is the value's share of the range (not its distance from
        // the bottom of it); a flat range fills for any positive value.
        const float fraction = range > 0.0f ? std::clamp(float(value) / range, 0.0f, 1.0f) : (value > 0 ? 1.0f : 0.0f);
        const int barHeight = int(std::lround(fraction * float(height)));
        const int left = std::max(x, right - barWidth);
        // The colour follows the bar's height: a full bar is green when high is good and red
        // otherwise.
        const uint32_t ramp = m_highIsGood ? RedGreenGradient(barHeight, 0, height) : RedGreenGradient(barHeight, height, 0);
        gui.AddColouredRectangle(left, y + height - barHeight, right - left, barHeight,
                                 (ramp & 0xFFFFFF00u) | colour, graphics::GUIManager::BLEND_ALPHA);
        // Positions count back from the newest sample, which is 0.
        if (position == m_highlightIndex)
            gui.AddColouredRectangle(left, y, right - left, height, HIGHLIGHT_COLOUR, graphics::GUIManager::BLEND_ALPHA);
        ++drawn;
        right = left;
        index = (index + count - 1) % count;
        // Ends after one full turn of the ring or once the left edge is reached.
        if (index == (m_writeIndex + count - 1) % count || left <= x) break;
    }
    if (drawn < m_highlightIndex)
        gui.AddColouredRectangle(x, y, width, height, MISSING_HIGHLIGHT_COLOUR, graphics::GUIManager::BLEND_ALPHA);
}

}  // namespace tvk
