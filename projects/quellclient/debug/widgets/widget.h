#pragma once
// The console window's retained widgets: a base with background, 1-pixel
// borders and padding around a content rectangle, and the three panes built
// on it (output, command line, scroll bar). Integer pixels of the scaled UI.
#include <cstdint>

#include "math/geometry/rect.h"

namespace tvk::quellmark::widgets {

class DrawContext;

struct Padding {
    Padding(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct BorderStyle {
    BorderStyle(bool l, bool t, bool r, bool b) : left(l), top(t), right(r), bottom(b) {}
    bool left;
    bool top;
    bool right;
    bool bottom;
};

class Widget {
public:
    virtual ~Widget() = default;

    void SetBackgroundColour(uint32_t colour) { m_backgroundColour = colour; }
    void SetTextColour(uint32_t colour) { m_textColour = colour; }
    uint32_t GetTextColour() const { return m_textColour; }
    void SetBorderColour(uint32_t colour) { m_borderColour = colour; }
    void SetBorderLeft(bool on) { m_borders.left = on; }
    void SetBorderTop(bool on) { m_borders.top = on; }
    void SetPadding(const Padding& padding) { m_padding = padding; }
    void SetPadding(int32_t all) { m_padding = Padding(all, all, all, all); }
    void SetPadding(int32_t horizontal, int32_t vertical) {
        m_padding = Padding(horizontal, vertical, horizontal, vertical);
    }
    const Padding& GetPadding() const { return m_padding; }
    const math::Rect<int>& GetBounds() const { return m_bounds; }
    const math::Rect<int>& GetContentBounds() const { return m_contentBounds; }

    // Nothing when the rectangle is the current one.
    void Layout(int x, int y, int width, int height);
    // Borders, background, then the contents when they have room.
    void Draw(DrawContext& context);

protected:
    virtual void DrawContents(DrawContext& context) = 0;
    virtual void LayoutOverride() {}

private:
    uint32_t m_backgroundColour = 0xFF444444;
    uint32_t m_borderColour = 0xFFAAAAAA;
    uint32_t m_textColour = 0xFFFFFFFF;
    bool m_drawBackground = true;
    BorderStyle m_borders {false, false, false, false};
    Padding m_padding {0, 0, 0, 0};
    math::Rect<int> m_bounds;
    math::Rect<int> m_contentBounds;
};

}  // namespace tvk::quellmark::widgets
