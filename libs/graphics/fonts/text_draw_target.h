#pragma once
// Where text drawing puts its quads: the engine's 2-D renderer, which sits
// above this library and implements this face of itself. Positions are
// interface units (y down), colours 0xRRGGBBAA, every quad alpha-blended.
#include <cstdint>

#include "math/geometry/rect.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class TextDrawTarget {
public:
    virtual ~TextDrawTarget() = default;
    // A glyph or picture: the rectangle (x, y, width, height) drawn from the
    // texture's uv rectangle (x, y, width, height).
    virtual void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                             const math::Rect<float>& uv, const render::Texture* texture) = 0;
    // An untextured rectangle (underlines and strikethroughs).
    virtual void AddTextLine(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) = 0;
    // The projection size in use, for text anchored in 3-D.
    virtual int32_t GetTextViewportWidth() const = 0;
    virtual int32_t GetTextViewportHeight() const = 0;
};

}  // namespace tvk::graphics
