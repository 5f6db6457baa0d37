/*
 * Runs a particle effect in two layers. The system reads its attachment's world transform once per
 * update and passes it, with the previous one, to each emitter, which ages and moves its particles
 * and then lets its template's modules work on them. The results flow back as bounds, a particle
 * count and whether anything still emits, and from the last the system decides on another loop.
 * InitEmitters has to run before the first Update, or there is nothing to play.
 */
#include "graphics/marrow7/particles/modular_particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/assert.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_soa_sort.h"
#include "logger/logger.h"

namespace tvk::graphics {

// Time starts below zero by the warm-up, so the lifetime is counted from the end of the warm-up.
// The emitter keeps a pointer to its template, which must outlive it and stay in place.
ModularParticleEmitter::ModularParticleEmitter(const ModularParticleEmitterTemplate& emitterTemplate)
    : m_template(&emitterTemplate), m_time(-emitterTemplate.GetWarmupTime()) {
    m_particles.Reserve(emitterTemplate.GetMaxActiveParticlesEstimate());
}

void ModularParticleEmitter::Restart() {
    m_time = -m_template->GetWarmupTime();
    m_emitting = true;
    // Drops the fraction of a particle carried over, so that each loop starts spawning from the
    // same state.
    m_updateState.m_spawnAccumulator = 0.0f;
}

bool ModularParticleEmitter::Update(float dt, const math::Matrix44T<float>& previousParent,
                                    const math::Matrix44T<float>& parent, bool computeBounds) {
    for (uint32_t i = 0; i < m_particles.GetCount();) {
        float& age = m_particles.m_normalisedAges[i];
        // Ages run from 0 to 1: with a lifetime of 2 s the inverse is 0.5, and a step of 0.1 s
        // adds 0.05.
        age += m_particles.m_inverseLifetimes[i] * dt;
        if (age >= 1.0f) {
            m_particles.Remove(i);
            // The index stays put because another particle may now occupy this slot and still
            // needs its own step.
            continue;
        }
        SplatOp<PositionTimeData> p(m_particles.m_positionsAndCreationTimes[i]);
        p->m_position = p->m_position + m_particles.m_velocities[i].Get() * dt;
        ++i;
    }

    m_time += dt;
    const math::Matrix44T<float> previousWorld = m_template->GetTransform() * previousParent;
    const math::Matrix44T<float> world = m_template->GetTransform() * parent;
    const float lifetime = m_template->GetLifetime();
    const float time = m_time;
    if (lifetime > time) {
        TickModules(dt, time, previousWorld, world);
    } else if (m_template->IsContinuous()) {
        // The part of the step inside the ending loop, then the rest in the
        // new one.
        const float over = time - lifetime;
        // With a lifetime of 2, a warm-up of 0.5, a step of 0.25 and a time of 2.1, over is 0.1:
        // the first tick covers 0.15 at time 2, then the time wraps to 0.1 - 0.5 = -0.4 and the
        // second tick covers 0.1.
        TickModules(dt - over, lifetime, previousWorld, world);
        m_time = std::fmod(time, lifetime) - m_template->GetWarmupTime();
        TickModules(over, m_time, previousWorld, world);
    } else {
        // Time is held at the lifetime, so later updates come back here and the modules keep
        // running for the particles still alive.
        m_time = lifetime;
        TickModules(dt, lifetime, previousWorld, world);
    }
    // Cleared after the tick, so the step that reaches the lifetime may still spawn. Nothing here
    // sets the flag again; that takes Restart or SetEmitting.
    if (!(lifetime > m_time)) m_emitting = false;

    // Measured after the modules have run, so particles they spawned count too. Only centres are
    // added, not particle sizes.
    if (computeBounds) {
        m_bounds = math::AABB();
        for (uint32_t i = 0; i < m_particles.GetCount(); ++i)
            m_bounds.AddPoint(m_particles.m_positionsAndCreationTimes[i].Get().m_position);
    }
    return m_emitting;
}

void ModularParticleEmitter::TickModules(float dt, float time, const math::Matrix44T<float>& previousWorld,
                                         const math::Matrix44T<float>& world) {
    ParticleModuleUpdateParams params;
    params.m_transformChanged = !(previousWorld == world);
    // The previous position and rotation are filled in only after a move; modules must check
    // m_transformChanged before reading them.
    if (params.m_transformChanged) {
        params.m_previousPosition = previousWorld.GetPos();
        params.m_previousRotation = math::QuaternionT<float>(previousWorld.GetRot());
    }
    params.m_position = world.GetPos();
    params.m_rotation = math::QuaternionT<float>(world.GetRot());
    // Read anew for each tick, so the second half of a split step sees what the first half spawned
    // or removed.
    params.m_particleCount = m_particles.GetCount();
    params.m_atlasSlot = m_atlasSlot;
    params.m_numTiles = m_template->GetNumTiles();
    params.m_numTilesPerRow = m_template->GetNumTilesPerRow();
    // A stopped emitter still ticks its modules, but with a particle limit of 0.
    params.m_maxParticles = m_emitting ? m_template->GetMaxParticles() : 0;
    // Elapsed time counts from the start of the warm-up, while normalised time stays at 0 until
    // the warm-up is over: with a warm-up of 0.5 and a lifetime of 2, time -0.5 gives 0 and 0, and
    // time 1 gives 1.5 and 0.5.
    params.m_elapsedTime = m_template->GetWarmupTime() + time;
    params.m_normalisedTime = std::max(0.0f, time / m_template->GetLifetime());
    params.m_renderMode = m_template->GetRenderMode();
    m_template->ProcessTick(dt, params, m_updateState, m_particles);
}

void ModularParticleEmitter::SortParticles() {
    if (m_template->GetRenderMode() != ModularParticleEmitterTemplate::ALPHA_UNSORTED)
        helpers::SortParticleData(m_particles);
}

std::pair<float, float> ModularParticleEmitter::CalculateViewDistances(const float (&plane)[4]) {
    std::pair<float, float> range{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (uint32_t i = 0; i < m_particles.GetCount(); ++i) {
        const math::Vector3T<float>& p = m_particles.m_positionsAndCreationTimes[i].Get().m_position;
        // Both sides of the plane count alike: for the plane (0, 0, 1, -10), a particle at z = 4
        // gets 6, and so does one at z = 16.
        const float distance = std::fabs(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]);
        m_particles.m_viewDistances[i] = distance;
        if (distance > 0.0f && distance < std::numeric_limits<float>::max()) {
            range.first = std::min(range.first, distance);
            range.second = std::max(range.second, distance);
        }
    }
    return range;
}

void ModularParticleEmitter::TranslateParticles(const math::Vector3T<float>& offset) {
    for (auto& position : m_particles.m_positionsAndCreationTimes) {
        SplatOp<PositionTimeData> p(position);
        p->m_position = p->m_position + offset;
    }
}

void ModularParticleEmitter::RenderDebug(const math::Matrix44T<float>& parent) const {
    const math::Matrix44T<float> world = m_template->GetTransform() * parent;
    m_template->RenderDebug(world, std::max(0.0f, m_time / m_template->GetLifetime()));
}

ModularParticleSystem::ModularParticleSystem(const shared_ptr<ModularParticleSystemTemplate>& systemTemplate,
                                             const shared_ptr<VFXAttachmentInfo>& attachment)
    : m_template(systemTemplate),
      m_attachmentInfo(attachment),
      m_drawable(*this),
      m_loopsRemaining(systemTemplate != nullptr ? systemTemplate->GetNumLoops() : 0) {}

// Meant to be called once per system, since a second call would find emitters in place and trip
// the assertion.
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
    // On the first update the previous transform equals the current one, so the effect does not
    // appear to have jumped to its attachment.
    if (!m_previousTransform) m_previousTransform = world;
    m_bounds = math::AABB();
    m_particleCount = 0;
    bool emitting = false;
    for (ModularParticleEmitter& emitter : m_emitters) {
        // The |= does not short-circuit, so every emitter is updated even when an earlier one
        // already reports that it emits.
        emitting |= emitter.Update(dt, *m_previousTransform, world, true);
        if (emitter.GetAABB().IsValid()) m_bounds.Union(emitter.GetAABB());
        m_particleCount += emitter.GetParticleCount();
    }
    if (!emitting && m_loopingAllowed) {
        // A loop ends only when the last emitter stops. With a loop count of 3, the ends leave 2,
        // 1 and 0, and the first two restart, giving three plays. A count of 0 means endless: the
        // guard keeps the unsigned counter from wrapping, and the test below restarts every time.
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
    // This is the count from the last Update, so particles that have died since then are not
    // noticed before the next one.
    if (m_particleCount != 0) return false;
    if (m_loopingAllowed && (m_loopsRemaining != 0 || (m_template != nullptr && m_template->GetNumLoops() == 0)))
        return false;
    return !IsEmitting();
}

void ModularParticleSystem::TranslateParticles(const math::Vector3T<float>& offset) {
    for (ModularParticleEmitter& emitter : m_emitters) emitter.TranslateParticles(offset);
}

std::pair<float, float> ModularParticleSystem::CalculateViewDistances(const float (&plane)[4]) {
    // The starting pair is the same one an emitter without usable distances returns, so such an
    // emitter leaves the merged range unchanged.
    std::pair<float, float> range{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (ModularParticleEmitter& emitter : m_emitters) {
        const auto [nearest, farthest] = emitter.CalculateViewDistances(plane);
        range.first = std::min(range.first, nearest);
        range.second = std::max(range.second, farthest);
    }
    return range;
}

void ModularParticleSystem::SortParticles() {
    for (ModularParticleEmitter& emitter : m_emitters) emitter.SortParticles();
}

// Switching off lasts only if looping is forbidden as well, because Update treats silent emitters
// as a finished loop. Switching on a non-continuous emitter past its lifetime lasts for one
// update, which clears the flag again.
void ModularParticleSystem::SetEmitting(bool emitting) {
    for (ModularParticleEmitter& emitter : m_emitters) emitter.SetEmitting(emitting);
}

}  // namespace tvk::graphics
