/*
 * Passes the widgets' drawing on to the canvas and the font. Shapes lose the top byte of their
 * colour and take their translucency from a separate alpha, while text colours reach the font
 * unmasked. A null font is allowed: no text is drawn and every measure is 0.
 */
#include "quellclient/debug/widgets/draw_context.h"

#include <algorithm>

#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::widgets {

// The canvas is held by reference and must outlive the context; the font is shared.
DrawContext::DrawContext(graphics::Pix2D& canvas, shared_ptr<jstring::PixfontGeneric> font)
    : m_canvas(canvas), m_font(std::move(font)) {}

void DrawContext::SetOpacity(int opacity) { m_opacity = std::clamp(opacity, 0, 255); }

void DrawContext::DrawRect(const math::Rect<int>& rect, uint32_t colour) {
    m_canvas.DrawRectTrans(rect.x, rect.y, rect.width, rect.height, colour & 0xFFFFFF, m_opacity);
}

// The alpha given here replaces the context's opacity and is not clamped: 0xFF888888 at alpha 40
// is drawn as 0x888888 at 40.
void DrawContext::FillRect(const math::Rect<int>& rect, uint32_t colour, int alpha) {
    m_canvas.FillRectTrans(rect.x, rect.y, rect.width, rect.height, colour & 0xFFFFFF, alpha);
}

void DrawContext::Line(int x1, int y1, int x2, int y2, uint32_t colour, int alpha) {
    m_canvas.LineTrans(x1, y1, x2, y2, colour & 0xFFFFFF, alpha);
}

void DrawContext::DrawString(StringView text, int x, int y, uint32_t colour) {
    if (m_font) m_font->DrawString(text, x, y, int(colour), int(m_shadowColour), m_canvas);
}

void DrawContext::DrawStringMultiline(StringView text, int x, int y, int width, int height, uint32_t colour) {
    if (m_font) m_font->DrawStringMultiline(text, x, y, width, height, int(colour), -1, 0, 0, GetLineHeight(), m_canvas);
}

int DrawContext::GetStringWidth(StringView text) const { return m_font ? m_font->StringWid(text) : 0; }
int DrawContext::GetFontMaxAscent() const { return m_font ? m_font->m_maxAscent : 0; }
int DrawContext::GetFontMaxDescent() const { return m_font ? m_font->m_maxDescent : 0; }

// Right and bottom are edges, not sizes. The clip is set on the canvas itself, so it outlasts the
// widget that set it until it is reset.
void DrawContext::SetClipRect(int left, int top, int right, int bottom) { m_canvas.SetClipping(left, top, right, bottom); }
void DrawContext::ResetClipRect() { m_canvas.ResetClipping(); }

}  // namespace tvk::quellmark::widgets
