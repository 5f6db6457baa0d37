#pragma once
// The closed face of a dropdown, shared by the list's dropdown and the combo
// field: the header sprite over the whole rectangle and the button square at
// its right end, both cut to the slice of the current visual state. What is
// written inside the header is the owner's.
#include <cstdint>

#include "math/geometry/rect.h"
#include "ui/components/margin.h"
#include "ui/components/scroll_bar.h"
#include "ui/components/sprite_data.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::ui {

struct DropdownHeader {
    SpriteData& m_header;
    SpriteData& m_button;
    Margin m_margin;  // as given, made valid by the header sprite's own
    uint8_t m_buttonSize = 0;    // 0: the content's height
    uint8_t m_buttonOffset = 0;  // gap between the button and the right edge

    // The rectangle less the header margin.
    math::Rect<int> Content(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // The button square: right edge m_buttonOffset left of x + w, centred
    // in the content's height.
    math::Rect<int> Button(int32_t x, int32_t w, const math::Rect<int>& content) const;
    // Draws both sprites; false, with the content untouched, while a sprite
    // is loading or when one is broken (logged).
    bool Draw(graphics::MW7Core& core, ScrollBar::VisualState state, int32_t x, int32_t y, int32_t w, int32_t h,
              uint32_t rgba, math::Rect<int>& content) const;
};

}  // namespace tvk::ui
