#pragma once
// The three screen anchors of an entity for what is drawn over it: top
// (x0, y0), middle (x1, y1) and bottom (x2, y2), relative to the game view;
// (-1, -1) where a point cannot be projected. The markers move y0 up as they
// stack, bottom overlays move y2 down.
#include <cstdint>

namespace tvk::quellmark {

struct OverlayPos {
    int32_t x0 = -1, y0 = -1;
    int32_t x1 = -1, y1 = -1;
    int32_t x2 = -1, y2 = -1;
    bool valid = false;
};

}  // namespace tvk::quellmark
