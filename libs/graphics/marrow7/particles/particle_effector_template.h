#pragma once
// A force acting on classic particles, built once from an effector record
// and read-only afterwards: applied to every particle of an emitter that
// lists it globally, or through instances placed on model points.
#include <cstdint>

namespace tvk::graphics {

struct ParticleEffectorRaw;

class ParticleEffectorTemplate {
public:
    void Initialise(int32_t id, const ParticleEffectorRaw& raw);

    int m_id = -1;
    float m_force[3] = {0.0f, 0.0f, 0.0f};  // model space
    float m_strength = 0.0f;                // negative: the force is inverted
    // Squared-distance limit of the force. An unknown falloff type leaves it
    // 0, so that template reaches no particle.
    float m_rangeSq = 0.0f;
    float m_coneAngle = 0.0f;  // radians
    float m_coneCos = 1.0f;
    int m_forceType = 0;  // 1 moves positions, 0 changes velocities
    bool m_radial = false;
    int m_falloffType = 0;  // 0 none, 1 linear, 2 quadratic
    float m_falloffDistance = 1.0f;
};

}  // namespace tvk::graphics
