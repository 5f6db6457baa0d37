#include "graphics/marrow7/particles/modular_particle_system.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/model/particles/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "logger/logger.h"

namespace tvk::graphics {

ModularParticleEmitter::ModularParticleEmitter(const ModularParticleEmitterTemplate& emitterTemplate)
    : m_template(&emitterTemplate), m_time(-emitterTemplate.GetWarmupTime()) {}

void ModularParticleEmitter::Restart() {
    m_time = -m_template->GetWarmupTime();
    m_emitting = true;
}

bool ModularParticleEmitter::Update(float dt, const math::Matrix44T<float>&, const math::Matrix44T<float>&,
                                    bool computeBounds) {
    m_time += dt;
    const float lifetime = m_template->GetLifetime();
    if (!(lifetime > m_time)) {
        if (m_template->IsContinuous()) {
            // The rest of the step plays in the next loop.
            m_time = std::fmod(m_time, lifetime) - m_template->GetWarmupTime();
        } else {
            m_time = lifetime;
        }
    }
    if (!(lifetime > m_time)) m_emitting = false;
    if (computeBounds) m_bounds = math::AABB();
    return m_emitting;
}

ModularParticleSystem::ModularParticleSystem(const shared_ptr<ModularParticleSystemTemplate>& systemTemplate,
                                             const shared_ptr<VFXAttachmentInfo>& attachment)
    : m_template(systemTemplate),
      m_attachmentInfo(attachment),
      m_loopsRemaining(systemTemplate != nullptr ? systemTemplate->GetNumLoops() : 0) {}

bool ModularParticleSystem::InitEmitters() {
    if (m_template == nullptr) {
        LOG_ERROR("Attempting to initialize emitters for a modular particle system with no template specified.");
        return false;
    }
    TVK_ASSERT_MSG(m_emitters.empty(), "m_emitters.empty()");
    for (const ModularParticleEmitterTemplate& emitter : m_template->GetEmitterTemplates())
        m_emitters.emplace_back(emitter);
    return true;
}

void ModularParticleSystem::Update(float dt) {
    TVK_ASSERT_MSG(m_attachmentInfo != nullptr, "m_attachmentInfo != nullptr");
    if (m_attachmentInfo == nullptr) return;
    const math::Matrix44T<float> world = m_attachmentInfo->GetWorldTransform();
    if (!m_previousTransform) m_previousTransform = world;
    m_bounds = math::AABB();
    m_particleCount = 0;
    bool emitting = false;
    for (ModularParticleEmitter& emitter : m_emitters) {
        emitting |= emitter.Update(dt, *m_previousTransform, world, true);
        if (emitter.GetAABB().IsValid()) m_bounds.Union(emitter.GetAABB());
        m_particleCount += emitter.GetParticleCount();
    }
    if (!emitting && m_loopingAllowed) {
        if (m_loopsRemaining > 0) --m_loopsRemaining;
        if (m_loopsRemaining != 0 || m_template->GetNumLoops() == 0) {
            for (ModularParticleEmitter& emitter : m_emitters) emitter.Restart();
        }
    }
    m_previousTransform = world;
}

bool ModularParticleSystem::IsEmitting() const {
    for (const ModularParticleEmitter& emitter : m_emitters) {
        if (emitter.IsEmitting()) return true;
    }
    return false;
}

bool ModularParticleSystem::IsFinished() const {
    if (m_particleCount != 0) return false;
    if (m_loopingAllowed && (m_loopsRemaining != 0 || (m_template != nullptr && m_template->GetNumLoops() == 0)))
        return false;
    return !IsEmitting();
}

void ModularParticleSystem::SetEmitting(bool emitting) {
    for (ModularParticleEmitter& emitter : m_emitters) emitter.SetEmitting(emitting);
}

}  // namespace tvk::graphics
