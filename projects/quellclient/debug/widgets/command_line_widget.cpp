/*
 * Draws the edit line in layers: the prompt and whole text, then the highlight with the selected
 * part drawn again over it, then the cursor. Highlight and cursor are placed by the measured width
 * of the text before them, so they follow the font's own width rule.
 */
#include "quellclient/debug/widgets/command_line_widget.h"

#include <string>

#include "console/command_line.h"
#include "framework/graphicsapp/graphics_app.h"
#include "quellclient/debug/widgets/draw_context.h"

namespace tvk::quellmark::widgets {

void CommandLineWidget::DrawContents(DrawContext& context) {
    const math::Rect<int>& content = GetContentBounds();
    const int ascent = context.GetFontMaxAscent(), descent = context.GetFontMaxDescent();
    // Centres the font's box in the content, an odd spare pixel going above: height 20 with ascent
    // 10 and descent 3 leaves 7, so the box ends 3 above the content's bottom.
    const int boxBottom = content.y + content.height - (content.height - descent - ascent) / 2;
    const int baseline = boxBottom - descent;
    context.DrawString(">", content.x, baseline, GetTextColour());
    const int textX = content.x + context.GetStringWidth(">") + 6;
    const std::string text = m_commandLine.GetText();
    context.DrawString(StringView(text.data(), text.size()), textX, baseline, GetTextColour());
    int32_t start = 0, end = 0;
    if (m_commandLine.GetSelection(start, end)) {
        const int w1 = context.GetStringWidth(StringView(text.data(), size_t(start)));
        const int w2 = context.GetStringWidth(StringView(text.data(), size_t(end)));
        context.FillRect(math::Rect<int>(textX + w1, baseline - ascent, w2 - w1, ascent + descent), m_highlightColour);
        context.DrawString(StringView(text.data() + start, size_t(end - start)), textX + w1, baseline,
                           m_selectedTextColour);
    }
    if (m_commandLine.GetCursorShown()) {
        const int c = context.GetStringWidth(StringView(text.data(), size_t(m_commandLine.GetPos())));
        int64_t tick = m_tickForTesting;
        // A negative test tick means none is set. With no application either, tick 0 falls in the
        // dark part of the blink and no cursor shows.
        if (tick < 0) {
            const GraphicsApp* app = GraphicsApp::Instance();
            tick = app != nullptr ? int64_t(app->GetLogicTick()) : 0;
        }
        if (tick % 30 > 15) context.Line(textX + c, baseline - ascent, textX + c, boxBottom, GetTextColour());
    }
}

}  // namespace tvk::quellmark::widgets
