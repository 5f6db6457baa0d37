#pragma once
// The render targets a view or pass draws into, with how they are cleared
// first: the set, the clear colour, depth and second clear value, and the
// clear flags.
#include <cstdint>

#include "math/vector/vector4.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

struct RenderTargetData {
    render::RenderTargets* m_renderTargets = nullptr;
    math::Vector4T<float> m_clearColour{0.0f, 0.0f, 0.0f, 1.0f};
    float m_clearDepth = 1.0f;
    float m_clearValueB = 1.0f;
    uint32_t m_flags = 0;
};

}  // namespace tvk::graphics
