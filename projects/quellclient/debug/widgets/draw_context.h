#pragma once
// What the console's widgets draw with: the classic 2-D canvas and a bitmap
// font, at one opacity (0 to 255) for every translucent shape. Text colours
// are 0xRRGGBBAA values of which the font draws the low 24 bits.
#include <cstdint>

#include "math/geometry/rect.h"
#include "tvl/memory/shared_ptr.h"
#include "tvl/string/string_view.h"

namespace tvk::quellmark {
namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}
}  // namespace tvk::quellmark

namespace tvk::quellmark::widgets {

class DrawContext {
public:
    DrawContext(graphics::Pix2D& canvas, shared_ptr<jstring::PixfontGeneric> font);

    void SetOpacity(int opacity);
    int GetOpacity() const { return m_opacity; }

    // The outline, corners drawn once.
    void DrawRect(const math::Rect<int>& rect, uint32_t colour);
    void FillRect(const math::Rect<int>& rect, uint32_t colour) { FillRect(rect, colour, m_opacity); }
    void FillRect(const math::Rect<int>& rect, uint32_t colour, int alpha);
    void Line(int x1, int y1, int x2, int y2, uint32_t colour) { Line(x1, y1, x2, y2, colour, m_opacity); }
    void Line(int x1, int y1, int x2, int y2, uint32_t colour, int alpha);

    // Baseline at y, with the shadow colour.
    void DrawString(StringView text, int x, int y, uint32_t colour);
    // Into the box from its top left, no shadow, full alpha, rows of
    // GetLineHeight(); a box one row high does not wrap.
    void DrawStringMultiline(StringView text, int x, int y, int width, int height, uint32_t colour);

    // The font's width rule, which skips mark-up.
    int GetStringWidth(StringView text) const;
    int GetFontMaxAscent() const;
    int GetFontMaxDescent() const;
    int GetLineHeight() const { return GetFontMaxAscent() + GetFontMaxDescent(); }

    void SetClipRect(int left, int top, int right, int bottom);
    void SetClipRect(const math::Rect<int>& rect) { SetClipRect(rect.x, rect.y, rect.Right(), rect.Bottom()); }
    void ResetClipRect();

    graphics::Pix2D& GetCanvas() { return m_canvas; }

private:
    graphics::Pix2D& m_canvas;
    shared_ptr<jstring::PixfontGeneric> m_font;
    int m_opacity = 255;
    uint32_t m_shadowColour = 0xFF000000;
};

}  // namespace tvk::quellmark::widgets
