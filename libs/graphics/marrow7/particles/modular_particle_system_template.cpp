/*
 * Reads particle effects from packed records and answers which emitters belong to which drawn
 * element. The system reads its header, sizes its emitter list and lets each emitter read itself
 * and its modules, then gathers their passes and particle kinds into its own masks, which the
 * drawable tests before it queues anything. After loading, ticks and debug drawing just walk the
 * module list. CheckEmitterDrawable makes the final choice for each emitter.
 */
#include "graphics/marrow7/particles/modular_particle_system_template.h"

#include <cmath>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "graphics/marrow7/particles/particle.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"

namespace tvk::graphics {

// The reads follow the record's layout, so their order is fixed. A false return can leave the
// emitter partly filled, with the modules read so far still in its list.
bool ModularParticleEmitterTemplate::LoadFromPacket(const ModularParticleSystemTemplate* owner, uint8_t version,
                                                    PacketView& packet) {
    // An emitter is loaded only once: modules are appended and the continuous flag is only ever
    // raised, so a second load would mix two records.
    TVK_ASSERT_MSG(!m_systemTemplate, "!m_systemTemplate");
    m_systemTemplate = owner;
    m_name = packet.gStringNoConversion(true);
    m_renderMode = packet.g1();
    // Records before version 2 have no flags byte, and reading one would shift every later field.
    // Their flags stay 0, which means no shadows and late alpha. The mask keeps the two defined
    // bits: a byte of 6 becomes 2, early alpha alone.
    if (version >= 2) m_renderFlags = uint8_t(packet.g1() & 0x3);
    m_materialID = packet.g2();
    m_maxParticles = packet.g2();
    m_numTiles = packet.g1();
    m_numTilesPerRow = packet.g1();
    m_warmupTime = packet.gFloat();
    m_lifetime = packet.gFloat();
    math::Vector3T<float> translation;
    for (unsigned i = 0; i < 3; ++i) translation[i] = packet.gFloat();
    const float yaw = packet.gFloat();
    const float pitch = packet.gFloat();
    const float roll = packet.gFloat();
    m_transform = math::Matrix44T<float>(math::Matrix33RotationYawPitchRoll(yaw, pitch, roll), translation);
    const uint8_t moduleCount = packet.g1();
    if (!packet.Ok()) return false;
    // A loop must have a length: time is wrapped by it.
    if (!std::isfinite(m_warmupTime) || !(m_lifetime > 0.0f) || !std::isfinite(m_lifetime)) {
        LOG_ERROR("Particle emitter \"%s\" has a loop of %f s after a warm-up of %f s", m_name.c_str(),
                  double(m_lifetime), double(m_warmupTime));
        return false;
    }
    // Both counts must fit in four bits: 15 passes and 16 is refused.
    if (m_numTiles > 0xF || m_numTilesPerRow > 0xF) {
        LOG_ERROR("Particle emitter \"%s\" has %u flip-book frames, %u a row", m_name.c_str(), unsigned(m_numTiles),
                  unsigned(m_numTilesPerRow));
        return false;
    }
    float estimate = 0.0f;
    for (uint8_t i = 0; i < moduleCount; ++i) {
        const uint8_t code = packet.g1();
        if (!packet.Ok()) return false;
        // The unique_ptr takes ownership at once, so the early returns below free a module that
        // fails to load.
        std::unique_ptr<particlemodules::Module> module(particlemodules::CreateModule(code));
        if (!module) {
            LOG_ERROR("Invalid particle module id %u", unsigned(code));
            return false;
        }
        if (!module->LoadFromPacket(version, packet)) return false;
        if (code == uint8_t(particlemodules::ModuleType::FLOW)) {
            const auto& flow = static_cast<const particlemodules::Flow&>(*module);
            m_continuous |= !flow.IsSingleBurstSpawn();
            float rate = flow.GetSpawnRate();
            // Particles alive at once are the spawn rate times how long they live: 20 a second
            // with an upper lifetime of 2.5 s gives 50. Each flow's share is rounded up before it
            // is added.
            if (m_continuous) rate *= flow.GetLifetimeRange().second;
            estimate += std::ceil(rate);
        }
        // The order of the record becomes the order of the tick, so a module works on what the
        // modules before it have just spawned or changed.
        m_modules.push_back(std::move(module));
    }
    // Negative lifetimes are finite and pass the flow's own checks; they
    // estimate nothing live rather than a count out of range.
    m_maxActiveParticlesEstimate = uint16_t(std::fmax(0.0f, std::fmin(estimate, 65535.0f)));
    m_renderPassBits.AddRenderPass(RenderPassType::FORWARD_LIGHTING);
    // Distortion emitters are drawn in the forward pass alone, even when their shadow flag is set.
    if (m_renderMode != DISTORTION) {
        m_renderPassBits.AddRenderPass(RenderPassType::WATER_REFLECTION);
        if (IsFlagSet(RENDER_FLAG_SHADOWS)) m_renderPassBits.AddRenderPass(RenderPassType::SUN_SHADOW_CASCADE);
    }
    return true;
}

void ModularParticleEmitterTemplate::ProcessTick(float step, const ParticleModuleUpdateParams& params,
                                                 ParticleModuleUpdateState& state, ParticleData& data) const {
    for (const auto& module : m_modules) module->ProcessTick(step, params, state, data);
}

void ModularParticleEmitterTemplate::RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const {
    for (const auto& module : m_modules) module->RenderDebug(world, normalisedTime);
}

// The version read here is passed to every emitter and module, since the layout of their records
// depends on it.
bool ModularParticleSystemTemplate::LoadFromPacket(PacketView& packet) {
    const uint8_t version = packet.g1();
    m_name = packet.gStringNoConversion(true);
    m_numLoops = packet.g1();
    const uint8_t emitterCount = packet.g1();
    if (!packet.Ok()) return false;
    m_emitterTemplates.clear();
    // The clear gives each emitter a fresh object, as its load asserts, and sizing the list before
    // the loop keeps the emitters from moving while they load. After a failure the list keeps its
    // full length, with the remaining emitters at their defaults.
    m_emitterTemplates.resize(emitterCount);
    for (ModularParticleEmitterTemplate& emitter : m_emitterTemplates) {
        if (!emitter.LoadFromPacket(this, version, packet)) return false;
        m_renderPassBits.SetBits(m_renderPassBits.GetBits() | emitter.GetRenderPassBits().GetBits());
        // Each emitter adds exactly one kind. Distortion is tested first, so an early-alpha flag
        // on a distortion emitter has no effect.
        if (emitter.GetRenderMode() == ModularParticleEmitterTemplate::DISTORTION)
            m_particleKinds |= DISTORTION;
        else if (emitter.IsFlagSet(ModularParticleEmitterTemplate::RENDER_FLAG_ALPHA_EARLY))
            m_particleKinds |= ALPHA_EARLY;
        else
            m_particleKinds |= ALPHA_LATE;
    }
    return true;
}

bool CheckEmitterDrawable(RenderPassType pass, const ModularParticleEmitterTemplate& emitter, bool distortion,
                          bool early) {
    if (Particle::m_showOverdraw) {
        TVK_ASSERT_MSG(pass == RenderPassType::FORWARD_LIGHTING, "renderPass == FORWARD_LIGHTING");
        return true;
    }
    const bool distortionEmitter = emitter.GetRenderMode() == ModularParticleEmitterTemplate::DISTORTION;
    // If either side is distortion, both must be. Past this line the emitter and the element are
    // both alpha.
    if (distortionEmitter || distortion) return distortionEmitter && distortion;
    switch (pass) {
        case RenderPassType::FORWARD_LIGHTING:
        case RenderPassType::WATER_REFLECTION:
            // The emitter must be in the same half as the element; only then does the debug switch
            // for that half decide whether it shows.
            if (emitter.IsFlagSet(ModularParticleEmitterTemplate::RENDER_FLAG_ALPHA_EARLY) != early) return false;
            return early ? ParticleSystemRenderer::m_renderAlphaEarlyParticles
                         : ParticleSystemRenderer::m_renderAlphaLateParticles;
        case RenderPassType::SUN_SHADOW_CASCADE:
            return emitter.IsFlagSet(ModularParticleEmitterTemplate::RENDER_FLAG_SHADOWS) &&
                   emitter.GetRenderMode() == ModularParticleEmitterTemplate::ALPHA_SORTED;
        default:
            return false;
    }
}

}  // namespace tvk::graphics
