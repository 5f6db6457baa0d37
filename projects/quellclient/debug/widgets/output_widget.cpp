/*
 * Draws the console's lines upwards from the newest, clipped to the pane.
 */
#include "quellclient/debug/widgets/output_widget.h"

#include "quellclient/debug/widgets/draw_context.h"

namespace tvk::quellmark::widgets {

void OutputWidget::DrawContents(DrawContext& context) {
    const math::Rect<int>& content = GetContentBounds();
    context.SetClipRect(content);
    const int bottom = content.Bottom();
    if (!m_lines.empty()) {
        int y = context.GetLineHeight() * m_bottomLine + bottom;
        for (const console::Line& line : m_lines) {
            y -= m_rowPitch;
            if (y <= bottom) {
                context.DrawStringMultiline(StringView(line.m_text.data(), line.m_text.size()), content.x, y,
                                            content.width, m_rowPitch, line.GetColour());
            }
            // Tested after drawing, so a row cut by the top edge still shows in part.
            if (y < content.y) break;
        }
    }
    context.ResetClipRect();
}

}  // namespace tvk::quellmark::widgets
