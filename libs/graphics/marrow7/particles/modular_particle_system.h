#pragma once
// One playing instance of a modular particle effect: it follows an effect
// attachment point and runs one emitter per emitter template through its
// loops. It plays while any emitter emits, restarts by the template's loop
// count while looping is allowed, and is finished once it has no particles,
// may not loop again and no emitter emits. Each emitter owns its particles
// and runs its template's modules on them every update.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "graphics/marrow7/particles/modular_particle_system_drawable.h"
#include "graphics/marrow7/particles/modules/particle_module.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class ModularParticleEmitterTemplate;
class ModularParticleSystemTemplate;
class VFXAttachmentInfo;

class ModularParticleEmitter {
public:
    explicit ModularParticleEmitter(const ModularParticleEmitterTemplate& emitterTemplate);

    // Ages, removes and moves the particles, then runs the modules for the
    // step (split at a loop's end for a continuous emitter) between the
    // parent's previous and current transforms; false once a
    // non-continuous emitter reached its lifetime.
    bool Update(float dt, const math::Matrix44T<float>& previousParent, const math::Matrix44T<float>& parent,
                bool computeBounds);
    void TickModules(float dt, float time, const math::Matrix44T<float>& previousWorld,
                     const math::Matrix44T<float>& world);
    // A new loop; live particles stay.
    void Restart();
    // Far to near, unless the emitter draws unsorted.
    void SortParticles();
    // Distances to the plane (a, b, c, d); the smallest and largest that
    // are above 0, or (largest float, lowest float) when none is.
    std::pair<float, float> CalculateViewDistances(const float (&plane)[4]);
    void TranslateParticles(const math::Vector3T<float>& offset);
    void RenderDebug(const math::Matrix44T<float>& parent) const;

    bool IsEmitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    float GetTime() const { return m_time; }
    uint32_t GetParticleCount() const { return m_particles.GetCount(); }
    const ParticleData& GetParticles() const { return m_particles; }
    ParticleData& GetParticles() { return m_particles; }
    const math::AABB& GetAABB() const { return m_bounds; }
    const ModularParticleEmitterTemplate& GetTemplate() const { return *m_template; }
    void SetAtlasMaterialSettingsSlotXY(uint16_t slot) { m_atlasSlot = slot; }
    uint16_t GetAtlasMaterialSettingsSlotXY() const { return m_atlasSlot; }

private:
    const ModularParticleEmitterTemplate* m_template;
    uint16_t m_atlasSlot = 0;
    ParticleModuleUpdateState m_updateState;
    bool m_emitting = true;
    float m_time;
    ParticleData m_particles;
    math::AABB m_bounds;
};

class ModularParticleSystem {
public:
    ModularParticleSystem(const shared_ptr<ModularParticleSystemTemplate>& systemTemplate,
                          const shared_ptr<VFXAttachmentInfo>& attachment);
    // The drawable refers to this system.
    ModularParticleSystem(const ModularParticleSystem&) = delete;
    ModularParticleSystem& operator=(const ModularParticleSystem&) = delete;

    // One emitter per emitter template; false (logged) without a template.
    bool InitEmitters();
    void Update(float dt);
    bool IsEmitting() const;
    bool IsFinished() const;
    void SetEmitting(bool emitting);
    // Moves every particle by offset, as an owner's coordinate origin moves.
    void TranslateParticles(const math::Vector3T<float>& offset);
    std::pair<float, float> CalculateViewDistances(const float (&plane)[4]);
    void SortParticles();
    void SetLoopingAllowed(bool allowed) { m_loopingAllowed = allowed; }
    bool IsLoopingAllowed() const { return m_loopingAllowed; }

    uint32_t GetParticleCount() const { return m_particleCount; }
    uint8_t GetLoopsRemaining() const { return m_loopsRemaining; }
    shared_ptr<VFXAttachmentInfo> GetAttachmentInfo() const { return m_attachmentInfo; }
    const shared_ptr<ModularParticleSystemTemplate>& GetTemplate() const { return m_template; }
    const std::vector<ModularParticleEmitter>& GetEmitters() const { return m_emitters; }
    std::vector<ModularParticleEmitter>& GetEmitters() { return m_emitters; }
    const math::AABB& GetAABB() const { return m_bounds; }
    ModularParticleSystemDrawable& GetDrawable() { return m_drawable; }

private:
    shared_ptr<ModularParticleSystemTemplate> m_template;
    shared_ptr<VFXAttachmentInfo> m_attachmentInfo;
    // After the template, which it reads when made.
    ModularParticleSystemDrawable m_drawable;
    math::AABB m_bounds;
    std::optional<math::Matrix44T<float>> m_previousTransform;
    std::vector<ModularParticleEmitter> m_emitters;
    bool m_loopingAllowed = true;
    uint32_t m_particleCount = 0;
    uint8_t m_loopsRemaining;
};

}  // namespace tvk::graphics
