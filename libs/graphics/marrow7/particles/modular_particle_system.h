#pragma once
// One playing instance of a modular particle effect: it follows an effect
// attachment point and runs one emitter per emitter template through its
// loops. It plays while any emitter emits, restarts by the template's loop
// count while looping is allowed, and is finished once it has no particles,
// may not loop again and no emitter emits. The emitters' modules, particles
// and drawable are not built here: an emitter's particle count stays 0.
#include <cstdint>
#include <optional>
#include <vector>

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

    // Advances the emitter's loop by dt; false once a non-continuous
    // emitter reached its lifetime.
    bool Update(float dt, const math::Matrix44T<float>& previousParent, const math::Matrix44T<float>& parent,
                bool computeBounds);
    // A new loop; live particles stay.
    void Restart();
    bool IsEmitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    float GetTime() const { return m_time; }
    uint32_t GetParticleCount() const { return 0; }
    const math::AABB& GetAABB() const { return m_bounds; }
    void SetAtlasMaterialSettingsSlotXY(uint16_t slot) { m_atlasSlot = slot; }

private:
    const ModularParticleEmitterTemplate* m_template;
    uint16_t m_atlasSlot = 0;
    bool m_emitting = true;
    float m_time;
    math::AABB m_bounds;
};

class ModularParticleSystem {
public:
    ModularParticleSystem(const shared_ptr<ModularParticleSystemTemplate>& systemTemplate,
                          const shared_ptr<VFXAttachmentInfo>& attachment);

    // One emitter per emitter template; false (logged) without a template.
    bool InitEmitters();
    void Update(float dt);
    bool IsEmitting() const;
    bool IsFinished() const;
    void SetEmitting(bool emitting);
    void SetLoopingAllowed(bool allowed) { m_loopingAllowed = allowed; }
    bool IsLoopingAllowed() const { return m_loopingAllowed; }

    uint32_t GetParticleCount() const { return m_particleCount; }
    uint8_t GetLoopsRemaining() const { return m_loopsRemaining; }
    shared_ptr<VFXAttachmentInfo> GetAttachmentInfo() const { return m_attachmentInfo; }
    const shared_ptr<ModularParticleSystemTemplate>& GetTemplate() const { return m_template; }
    const std::vector<ModularParticleEmitter>& GetEmitters() const { return m_emitters; }
    std::vector<ModularParticleEmitter>& GetEmitters() { return m_emitters; }
    const math::AABB& GetAABB() const { return m_bounds; }

private:
    shared_ptr<ModularParticleSystemTemplate> m_template;
    shared_ptr<VFXAttachmentInfo> m_attachmentInfo;
    math::AABB m_bounds;
    std::optional<math::Matrix44T<float>> m_previousTransform;
    std::vector<ModularParticleEmitter> m_emitters;
    bool m_loopingAllowed = true;
    uint32_t m_particleCount = 0;
    uint8_t m_loopsRemaining;
};

}  // namespace tvk::graphics
