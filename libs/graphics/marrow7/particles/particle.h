#pragma once
// One classic particle as its emitter keeps it (the particle renderer reads
// position, size, rotation and colour directly), and the particle switches
// shared by every system.
#include <cstdint>

#include "math/vector/vector3.h"

namespace tvk::graphics {

struct Particle {
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    // Distance along the view direction of the last sort (negative behind).
    float m_viewDistance = 0.0f;
    // Direction of motion, not kept normalised.
    math::Vector3T<float> m_direction{0.0f, 0.0f, 0.0f};
    float m_speed = 0.0f;
    // Half the extent of the particle's square.
    float m_size = 0.0f;
    float m_age = 0.0f;
    float m_lifetime = 0.0f;
    float m_rotationRate = 0.0f;
    // Working colour: red, green, blue, alpha, 0 to 255.
    float m_colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Radians in [0, 2 pi).
    float m_rotation = 0.0f;
    // The colour as drawn: red in the top byte, alpha in the bottom.
    uint32_t m_rgba = 0xFFFFFFFFu;
    bool m_colourChanging = false;
    bool m_alphaChanging = false;
    // A force changed the direction: its range is limited before it moves.
    bool m_renormalise = false;

    static inline bool m_enableFrameInterpolation = true;
    static inline bool m_showParticles = true;
    static inline bool m_showOverdraw = false;
    static inline bool m_showWorldAABB = false;
};

}  // namespace tvk::graphics
