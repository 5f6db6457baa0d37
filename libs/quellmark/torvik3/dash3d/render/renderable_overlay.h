#pragma once
// The decoration a highlighted scene model is drawn with: outline and tint
// colour (packed HSL), outline width (0 none) and tint alpha (0 none).
#include <cstdint>

namespace tvk {

struct RenderableOverlay {
    uint16_t m_colour = 0;
    uint16_t m_outlineWidth = 0;
    uint8_t m_tintAlpha = 0;
};

}  // namespace tvk
