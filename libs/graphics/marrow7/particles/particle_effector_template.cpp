/*
 * Derives from a decoded effector record the values the emitters need each step, so that strength,
 * cone cosine and squared range are worked out once.
 */
#include "graphics/marrow7/particles/particle_effector_template.h"

#include <cmath>
#include <limits>

#include "graphics/marrow7/particles/particle_effector_raw.h"
#include "logger/logger.h"

namespace tvk::graphics {

void ParticleEffectorTemplate::Initialise(int32_t id, const ParticleEffectorRaw& raw) {
    m_id = id;
    for (int i = 0; i < 3; ++i) m_force[i] = raw.m_vector[i];
    m_strength = std::sqrt(m_force[0] * m_force[0] + m_force[1] * m_force[1] + m_force[2] * m_force[2]);
    m_forceType = raw.m_flag8;
    m_radial = raw.m_flag9 != 0;
    m_falloffType = int(raw.m_falloffType);
    m_coneAngle = raw.m_angle;
    m_coneCos = std::cos(m_coneAngle);
    // A range of 0 becomes 1, since it divides below.
    m_falloffDistance = raw.m_falloffRange == 0 ? 1.0f : float(raw.m_falloffRange);
    switch (m_falloffType) {
        case 0:
            m_rangeSq = std::numeric_limits<float>::max();
            break;
        case 1: {
            // Strength 64 and falloff distance 4 give a range of 128, kept as 16384; type 2 keeps
            // 128 itself as the squared limit.
            const float range = 8.0f * m_strength / m_falloffDistance;
            m_rangeSq = range * range;
            break;
        }
        case 2:
            m_rangeSq = 8.0f * m_strength / m_falloffDistance;
            break;
        default:
            LOG_ERROR("ParticleEffectorTemplate: Unrecognised falloff type: %i", m_falloffType);
            m_rangeSq = 0.0f;
            break;
    }
    // Negated last, because the ranges above need the positive length.
    if (raw.m_invert) m_strength = -m_strength;
}

}  // namespace tvk::graphics
