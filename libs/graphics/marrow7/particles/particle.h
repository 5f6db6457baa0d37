#pragma once
// One classic particle as its emitter keeps it, and the particle switches
// shared by every system.
#include <cstdint>

#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

struct Particle {
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_velocity{0.0f, 0.0f, 0.0f};
    math::Vector2T<float> m_halfSize{0.0f, 0.0f};
    // 0xAARRGGBB.
    uint32_t m_colour = 0xFFFFFFFFu;
    // Radians in the view plane.
    float m_rotation = 0.0f;
    // Seconds of life left; a particle at or below 0 is dead.
    float m_life = 0.0f;
    // Distance in front of the viewer of the last sort (negative behind).
    float m_viewDistance = 0.0f;

    static inline bool m_enableFrameInterpolation = true;
    static inline bool m_showParticles = true;
    static inline bool m_showOverdraw = false;
};

}  // namespace tvk::graphics
