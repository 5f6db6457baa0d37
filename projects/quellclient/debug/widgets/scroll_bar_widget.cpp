/*
 * Keeps the thumb's rectangle in step with the scroll value, the relative height and the
 * visibility. Each setter stores its input and recalculates, as a new layout does, so drawing only
 * fills the stored rectangle.
 */
#include "quellclient/debug/widgets/scroll_bar_widget.h"

#include <algorithm>
#include <cmath>

#include "quellclient/debug/widgets/draw_context.h"

namespace tvk::quellmark::widgets {

void ScrollBarWidget::Value(float value) {
    m_value = std::clamp(value, 0.0f, 1.0f);
    RecalculateThumb();
}

void ScrollBarWidget::SetThumbRelativeHeight(float height) {
    m_thumbRelativeHeight = std::clamp(height, 0.0f, 1.0f);
    RecalculateThumb();
}

void ScrollBarWidget::SetThumbVisible(bool visible) {
    m_thumbVisible = visible;
    RecalculateThumb();
}

// Turns pixels into a share of the thumb's free travel: with content 100 high and a thumb of 20,
// dy 8 adds 0.1. Value() clamps the sum, so a drag past an end stops there.
void ScrollBarWidget::MoveThumb(int dy) {
    const float travel = float(GetContentBounds().height - m_thumbBounds.height);
    Value(float(dy) / travel + m_value);
}

void ScrollBarWidget::RecalculateThumb() {
    const math::Rect<int>& content = GetContentBounds();
    if (!m_thumbVisible) {
        m_thumbBounds = math::Rect<int>(content.x, content.y, 0, 0);
        return;
    }
    // Half away from zero, as std::lround.
    const int height = int(std::lround(float(content.height) * m_thumbRelativeHeight));
    // Needs the height first, as the value spreads over what it leaves free: content 100, share
    // 0.25 and value 0.5 give height 25 and offset 38, from 37.5.
    const int y = content.y + int(std::lround(float(content.height - height) * m_value));
    m_thumbBounds = math::Rect<int>(content.x, y, content.width, height);
}

void ScrollBarWidget::DrawContents(DrawContext& context) {
    if (m_thumbVisible) context.FillRect(m_thumbBounds, GetTextColour());
}

}  // namespace tvk::quellmark::widgets
