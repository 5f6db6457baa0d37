#pragma once
// The console's scroll bar: a thumb whose height is the visible share of the
// output and whose place is the scroll value (0 top, 1 bottom, on the newest
// rows).
#include "quellclient/debug/widgets/widget.h"

namespace tvk::quellmark::widgets {

class ScrollBarWidget : public Widget {
public:
    // Clamped to [0, 1].
    void Value(float value);
    float Value() const { return m_value; }
    void SetThumbRelativeHeight(float height);
    float GetThumbRelativeHeight() const { return m_thumbRelativeHeight; }
    void SetThumbVisible(bool visible);
    bool ThumbIsVisible() const { return m_thumbVisible; }
    const math::Rect<int>& GetThumbBounds() const { return m_thumbBounds; }
    // The thumb dragged by dy pixels.
    void MoveThumb(int dy);

protected:
    void DrawContents(DrawContext& context) override;
    void LayoutOverride() override { RecalculateThumb(); }

private:
    void RecalculateThumb();

    bool m_thumbVisible = false;
    float m_value = 0.0f;
    float m_thumbRelativeHeight = 0.0f;
    math::Rect<int> m_thumbBounds;
};

}  // namespace tvk::quellmark::widgets
