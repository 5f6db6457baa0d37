#pragma once
// A modular particle effect as the VFX archive describes it, shared by
// every instance that plays it: its name, how often it loops, the passes
// and kinds of particles it draws, and its emitters. An emitter template
// says how it is drawn, its material, its spawn limit and live estimate,
// the timing of one loop, its place in the effect and the ordered modules
// that make its particles. Read-only once loaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/particles/modules/particle_module.h"
#include "math/matrix/matrix44.h"

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

class ModularParticleSystemTemplate;

class ModularParticleEmitterTemplate {
public:
    enum RenderMode : int32_t { ALPHA_SORTED = 0, ALPHA_UNSORTED = 1, DISTORTION = 2 };
    enum RenderFlag : uint8_t {
        // Casts shadows (alpha-sorted emitters only).
        RENDER_FLAG_SHADOWS = 0,
        // Drawn in the early alpha group, else in the late one.
        RENDER_FLAG_ALPHA_EARLY = 1,
    };

    ModularParticleEmitterTemplate() = default;
    ModularParticleEmitterTemplate(ModularParticleEmitterTemplate&&) = default;
    ModularParticleEmitterTemplate& operator=(ModularParticleEmitterTemplate&&) = default;

    // Reads one emitter record of a template of `version`. False (logged)
    // for a short record, an unknown module, a module the template cannot
    // run or a loop timing that is not a positive length.
    bool LoadFromPacket(const ModularParticleSystemTemplate* owner, uint8_t version, PacketView& packet);
    // Runs every module on the particles, in list order.
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const;
    void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const;

    const RenderPassBitSet& GetRenderPassBits() const { return m_renderPassBits; }
    int32_t GetRenderMode() const { return m_renderMode; }
    bool IsFlagSet(RenderFlag flag) const { return (m_renderFlags >> flag) & 1u; }
    const std::string& GetName() const { return m_name; }
    int32_t GetMaterialID() const { return m_materialID; }
    uint16_t GetMaxParticles() const { return m_maxParticles; }
    uint16_t GetMaxActiveParticlesEstimate() const { return m_maxActiveParticlesEstimate; }
    uint8_t GetNumTiles() const { return m_numTiles; }
    uint8_t GetNumTilesPerRow() const { return m_numTilesPerRow; }
    float GetWarmupTime() const { return m_warmupTime; }
    float GetLifetime() const { return m_lifetime; }
    bool IsContinuous() const { return m_continuous; }
    const math::Matrix44T<float>& GetTransform() const { return m_transform; }
    const std::vector<std::unique_ptr<particlemodules::Module>>& GetModules() const { return m_modules; }

    // The timing of one loop of a template made in code.
    void SetTiming(float warmupTime, float lifetime, bool continuous) {
        m_warmupTime = warmupTime;
        m_lifetime = lifetime;
        m_continuous = continuous;
    }
    // A module of a template made in code, after the others.
    void AddModule(std::unique_ptr<particlemodules::Module> module) { m_modules.push_back(std::move(module)); }

private:
    const ModularParticleSystemTemplate* m_systemTemplate = nullptr;
    RenderPassBitSet m_renderPassBits;
    int32_t m_renderMode = ALPHA_SORTED;
    uint8_t m_renderFlags = 0;
    std::string m_name;
    int32_t m_materialID = 3000;
    uint16_t m_maxParticles = 1000;
    uint16_t m_maxActiveParticlesEstimate = 0;
    uint8_t m_numTiles = 0;
    uint8_t m_numTilesPerRow = 0;
    float m_warmupTime = 0.0f;
    float m_lifetime = 1.0f;
    bool m_continuous = false;
    math::Matrix44T<float> m_transform;
    std::vector<std::unique_ptr<particlemodules::Module>> m_modules;
};

class ModularParticleSystemTemplate {
public:
    enum ParticleKind : uint8_t { ALPHA_EARLY = 1u << 0, ALPHA_LATE = 1u << 1, DISTORTION = 1u << 2 };

    explicit ModularParticleSystemTemplate(std::string name = {}, uint8_t numLoops = 0)
        : m_name(std::move(name)), m_numLoops(numLoops) {}
    ModularParticleSystemTemplate(const ModularParticleSystemTemplate&) = delete;
    ModularParticleSystemTemplate& operator=(const ModularParticleSystemTemplate&) = delete;

    // Reads one VFX file; false when an emitter failed (the emitters after
    // it are not read).
    bool LoadFromPacket(PacketView& packet);

    const std::string& GetName() const { return m_name; }
    // 0: loops until stopped.
    uint8_t GetNumLoops() const { return m_numLoops; }
    const RenderPassBitSet& GetRenderPassBits() const { return m_renderPassBits; }
    const std::vector<ModularParticleEmitterTemplate>& GetEmitterTemplates() const { return m_emitterTemplates; }
    bool HasAlphaEarlyParticles() const { return (m_particleKinds & ALPHA_EARLY) != 0; }
    bool HasAlphaLateParticles() const { return (m_particleKinds & ALPHA_LATE) != 0; }
    bool HasDistortionParticles() const { return (m_particleKinds & DISTORTION) != 0; }
    bool HasAlphaParticles() const { return (m_particleKinds & (ALPHA_EARLY | ALPHA_LATE)) != 0; }
    // An emitter of a template made in code.
    void AddEmitterTemplate(ModularParticleEmitterTemplate&& emitter) {
        m_emitterTemplates.push_back(std::move(emitter));
    }

private:
    uint8_t m_particleKinds = 0;
    std::string m_name;
    uint8_t m_numLoops;
    RenderPassBitSet m_renderPassBits;
    std::vector<ModularParticleEmitterTemplate> m_emitterTemplates;
};

// Whether an emitter's particles belong to the drawable element of a
// kind (distortion, or early or late alpha) in a pass.
bool CheckEmitterDrawable(RenderPassType pass, const ModularParticleEmitterTemplate& emitter, bool distortion,
                          bool early);

}  // namespace tvk::graphics
