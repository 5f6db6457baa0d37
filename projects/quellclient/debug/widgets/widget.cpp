/*
 * Lays out and draws what all panes share: Layout() derives the content rectangle from the outer
 * one, and Draw() paints the frame before handing over to the pane's DrawContents().
 */
#include "quellclient/debug/widgets/widget.h"

#include <algorithm>

#include "quellclient/debug/widgets/draw_context.h"

namespace tvk::quellmark::widgets {

void Widget::Layout(int x, int y, int width, int height) {
    // Borders and padding are read only past this return, so a change to them moves the contents
    // at the next layout with a different rectangle.
    if (x == m_bounds.x && y == m_bounds.y && width == m_bounds.width && height == m_bounds.height) return;
    m_bounds = math::Rect<int>(x, y, width, height);
    const int left = m_borders.left ? 1 : 0, top = m_borders.top ? 1 : 0;
    const int right = m_borders.right ? 1 : 0, bottom = m_borders.bottom ? 1 : 0;
    // With a left border only and padding 4, a width of 100 leaves contents 91 wide, starting 5
    // in. Padding larger than the widget gives 0, not a negative size.
    m_contentBounds = math::Rect<int>(x + left + m_padding.left, y + top + m_padding.top,
                                      std::max(0, width - m_padding.left - m_padding.right - left - right),
                                      std::max(0, height - m_padding.top - m_padding.bottom - top - bottom));
    // Comes last because an override may read the new content rectangle, as the scroll bar's thumb
    // does.
    LayoutOverride();
}

void Widget::Draw(DrawContext& context) {
    // These shrink past each border drawn, so the background does not cover the left and top
    // lines.
    int x = m_bounds.x, y = m_bounds.y, w = m_bounds.width, h = m_bounds.height;
    if (m_borders.left) {
        context.Line(x, y, x, y + h, m_borderColour);
        w -= 1;
        x += 1;
    }
    if (m_borders.top) {
        context.Line(x, y, x + w, y, m_borderColour);
        h -= 1;
        y += 1;
    }
    if (m_borders.right) {
        context.Line(x + w, y, x + w, y + h, m_borderColour);
        w -= 1;
    }
    if (m_borders.bottom) {
        context.Line(x, y + h, x + w, y + h, m_borderColour);
        h -= 1;
    }
    if (m_drawBackground) context.FillRect(math::Rect<int>(x, y, w, h), m_backgroundColour);
    if (m_contentBounds.width >= 1 && m_contentBounds.height >= 1) DrawContents(context);
}

}  // namespace tvk::quellmark::widgets
