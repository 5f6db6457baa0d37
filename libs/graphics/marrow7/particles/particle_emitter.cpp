#include "graphics/marrow7/particles/particle_emitter.h"

#include <algorithm>
#include <limits>

namespace tvk::graphics {

bool ParticleEmitter::Update(float dt, math::AABB& bounds) {
    for (Particle& p : m_particles) {
        p.m_position = math::Vector3T<float>(p.m_position.x + p.m_velocity.x * dt, p.m_position.y + p.m_velocity.y * dt,
                                             p.m_position.z + p.m_velocity.z * dt);
        p.m_life -= dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.m_life <= 0.0f; }),
                      m_particles.end());
    for (const Particle& p : m_particles) {
        const float r = std::max(p.m_halfSize.x, p.m_halfSize.y);
        bounds.AddPoint(math::Vector3T<float>(p.m_position.x - r, p.m_position.y - r, p.m_position.z - r));
        bounds.AddPoint(math::Vector3T<float>(p.m_position.x + r, p.m_position.y + r, p.m_position.z + r));
    }
    return !m_enabled && m_particles.empty();
}

std::pair<float, float> ParticleEmitter::CalculateViewDistances(const math::Vector4T<float>& plane) {
    float nearest = std::numeric_limits<float>::max();
    float farthest = std::numeric_limits<float>::lowest();
    for (Particle& p : m_particles) {
        p.m_viewDistance = plane.x * p.m_position.x + plane.y * p.m_position.y + plane.z * p.m_position.z + plane.w;
        nearest = std::min(nearest, p.m_viewDistance);
        farthest = std::max(farthest, p.m_viewDistance);
    }
    return {nearest, farthest};
}

void ParticleEmitter::SortParticles() {
    std::stable_sort(m_particles.begin(), m_particles.end(),
                     [](const Particle& a, const Particle& b) { return a.m_viewDistance > b.m_viewDistance; });
}

}  // namespace tvk::graphics
