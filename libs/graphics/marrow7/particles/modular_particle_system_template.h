#pragma once
// A modular particle effect as its instances play it: how often it loops
// and, per emitter, how long one loop lasts, how long before time 0 it
// starts and whether it keeps emitting from loop to loop. Read-only once
// built and shared by every instance. The archive form of templates and
// the emitters' modules are not read here.
#include <cstdint>
#include <string>
#include <vector>

#include "math/matrix/matrix44.h"

namespace tvk::graphics {

class ModularParticleEmitterTemplate {
public:
    float GetWarmupTime() const { return m_warmupTime; }
    float GetLifetime() const { return m_lifetime; }
    bool IsContinuous() const { return m_continuous; }
    uint16_t GetMaxActiveParticlesEstimate() const { return m_maxActiveParticlesEstimate; }
    const math::Matrix44T<float>& GetTransform() const { return m_transform; }
    int32_t GetMaterialID() const { return m_materialID; }
    // The timing of one loop.
    void SetTiming(float warmupTime, float lifetime, bool continuous) {
        m_warmupTime = warmupTime;
        m_lifetime = lifetime;
        m_continuous = continuous;
    }

private:
    int32_t m_materialID = 3000;
    uint16_t m_maxActiveParticlesEstimate = 0;
    float m_warmupTime = 0.0f;
    float m_lifetime = 1.0f;
    bool m_continuous = false;
    math::Matrix44T<float> m_transform;
};

class ModularParticleSystemTemplate {
public:
    explicit ModularParticleSystemTemplate(std::string name = {}, uint8_t numLoops = 0)
        : m_name(std::move(name)), m_numLoops(numLoops) {}
    const std::string& GetName() const { return m_name; }
    // 0: loops until stopped.
    uint8_t GetNumLoops() const { return m_numLoops; }
    const std::vector<ModularParticleEmitterTemplate>& GetEmitterTemplates() const { return m_emitterTemplates; }
    void AddEmitterTemplate(const ModularParticleEmitterTemplate& emitter) { m_emitterTemplates.push_back(emitter); }

private:
    std::string m_name;
    uint8_t m_numLoops;
    std::vector<ModularParticleEmitterTemplate> m_emitterTemplates;
};

}  // namespace tvk::graphics
