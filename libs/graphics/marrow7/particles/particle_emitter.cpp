#include "graphics/marrow7/particles/particle_emitter.h"

#include <algorithm>
#include <limits>

#include "core/assert.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/model/particles/model_particle_source.h"
#include "graphics/marrow7/particles/particle_emitter_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

float LengthSq(const math::Vector3T<float>& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The kind and viewport map of a template's material; none for -1 or an
// invalid material.
const Material* MaterialOf(const MaterialManager& materials, const ParticleEmitterTemplate* t) {
    if (t == nullptr || t->m_materialId < 0 || !materials.IsValidMaterial(t->m_materialId)) return nullptr;
    const Material& material = materials.GetMaterial(t->m_materialId);
    return material.IsValid() ? &material : nullptr;
}

}  // namespace

ParticleEmitter::ParticleEmitter(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager,
                                 ParticleSystem* system)
    : m_source(source), m_manager(manager), m_parentSystem(system) {
    TVK_ASSERT_MSG(source != nullptr && manager != nullptr && system != nullptr,
                   "emitterSource && particleManager && parentSystem");
    if (source == nullptr) {
        LOG_ERROR("ParticleEmitter: Unknown spec constructor");
        return;
    }
    if (manager != nullptr) m_template = manager->FindEmitterTemplate(source->GetTemplateID());
    if (m_template != nullptr) m_alphaEarly = m_template->m_alphaEarly;
}

void ParticleEmitter::UpdatePosition(const math::Vector3T<float>& a, const math::Vector3T<float>& b,
                                     const math::Vector3T<float>& c) {
    const math::Vector3T<float> placed[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        if (placed[i] != m_vertices[i]) {
            m_vertices[i] = placed[i];
            m_positionsDirty = true;
        }
    }
    m_positioned = true;
    m_degenerate = LengthSq(b - a) < 1e-7f && LengthSq(c - a) < 1e-7f;
    m_lastPositionFrame = m_frameCounter;
}

bool ParticleEmitter::CanBatch(const MaterialManager& materials, const ModelParticleSource& source) const {
    const ParticleEmitterTemplate* other =
        m_manager != nullptr ? m_manager->FindEmitterTemplate(source.GetTemplateID()) : nullptr;
    const Material* mine = MaterialOf(materials, m_template);
    const Material* theirs = MaterialOf(materials, other);
    const bool mineMW7 = mine != nullptr && mine->IsMW7();
    const bool theirsMW7 = theirs != nullptr && theirs->IsMW7();
    const int32_t mineMap = mine != nullptr ? mine->GetViewportMapID() : -1;
    const int32_t theirsMap = theirs != nullptr ? theirs->GetViewportMapID() : -1;
    return mineMW7 == theirsMW7 && mineMap == theirsMap;
}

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
