// A modular effect template of the VFX archive, with its emitters, modules
// and curves, read from the bytes. Whatever the bytes, decoding stops inside
// them; a template that loads has emitters whose loops have a length,
// ticking its modules on a particle store stays finite, and their debug
// drawing takes whatever values they hold.
#include "fuzz_registry.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/modules/particle_module.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

TVK_FUZZ_TARGET(vfx_template) {
    tvk::PacketView view(data, size);
    tvk::graphics::ModularParticleSystemTemplate effect;
    const bool loaded = effect.LoadFromPacket(view);
    FUZZ_CHECK(view.GetPos() <= size);
    if (!loaded) return 0;
    static tvk::DebugPrimitiveCollectorBasic* const collector = [] {
        tvk::DebugPrimitiveCollectorBasic::Config config;
        return tvk::DebugPrimitiveCollectorBasic::CreateCollector("", config);
    }();
    for (const tvk::graphics::ModularParticleEmitterTemplate& emitter : effect.GetEmitterTemplates()) {
        FUZZ_CHECK(emitter.GetLifetime() > 0.0f && std::isfinite(emitter.GetLifetime()));
        FUZZ_CHECK(!emitter.GetRenderPassBits().IsEmpty());
        // A few short ticks: spawns are capped so a run stays small.
        tvk::graphics::ParticleData particles;
        tvk::graphics::ParticleModuleUpdateState state;
        tvk::graphics::ParticleModuleUpdateParams params;
        params.m_maxParticles = 64;
        params.m_atlasSlot = 1;
        params.m_numTiles = emitter.GetNumTiles();
        params.m_numTilesPerRow = emitter.GetNumTilesPerRow();
        params.m_renderMode = emitter.GetRenderMode();
        for (int tick = 0; tick < 4; ++tick) {
            params.m_elapsedTime += 0.05f;
            params.m_normalisedTime = std::fmin(1.0f, params.m_elapsedTime / emitter.GetLifetime());
            params.m_particleCount = particles.GetCount();
            emitter.ProcessTick(0.05f, params, state, particles);
            for (float& age : particles.m_normalisedAges) age = std::fmin(1.0f, std::fmax(0.0f, age));
        }
        // Each flow module spawns up to the cap a tick, and an emitter may
        // hold several.
        FUZZ_CHECK(particles.GetCount() <= 4u * 64u * std::max<size_t>(1, emitter.GetModules().size()));
        for (bool& on : tvk::graphics::particlemodules::Module::m_debugRender) on = true;
        emitter.RenderDebug(tvk::math::Matrix44T<float>(), params.m_normalisedTime);
        for (bool& on : tvk::graphics::particlemodules::Module::m_debugRender) on = false;
        collector->Clear();
    }
    return 0;
}
