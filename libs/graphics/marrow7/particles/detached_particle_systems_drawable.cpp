/*
 * Stops the particle systems handed to it and keeps those that still have particles in two lists,
 * one per kind, so that they go on being drawn. The lists share ownership of their systems, and
 * GarbageCollect is the one step here that drops an entry, so it has to be called repeatedly.
 */
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"

#include <algorithm>

#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_system.h"

namespace tvk::graphics {

void DetachedParticleSystemsDrawable::Add(const std::vector<shared_ptr<ModularParticleSystem>>& systems) {
    for (const shared_ptr<ModularParticleSystem>& system : systems) {
        if (system == nullptr) continue;
        system->SetEmitting(false);
        // Without this, the system's next Update would take the stopped emitters for the end of a
        // loop and could restart them.
        system->SetLoopingAllowed(false);
        // The count dates from the system's last Update. An empty system has still been stopped,
        // it is just not kept.
        if (system->GetParticleCount() > 0) m_modularSystems.push_back(system);
    }
}

void DetachedParticleSystemsDrawable::Add(const fixed_vector<shared_ptr<ParticleSystem>, 1>& systems) {
    for (const shared_ptr<ParticleSystem>& system : systems) {
        if (system == nullptr) continue;
        system->DisableEmitters();
        if (system->GetParticleCount() > 0) m_classicSystems.push_back(system);
    }
}

void DetachedParticleSystemsDrawable::GatherDrawableElements(DrawableQueue& queue, MW7Core& core,
                                                             const SceneViewData& view, const EffectManager& effects) {
    for (const shared_ptr<ParticleSystem>& system : m_classicSystems) {
        system->GatherDrawableElements(queue, core, view, effects);
    }
    for (const shared_ptr<ModularParticleSystem>& system : m_modularSystems) {
        system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
    }
}

void DetachedParticleSystemsDrawable::GarbageCollect() {
    m_modularSystems.erase(std::remove_if(m_modularSystems.begin(), m_modularSystems.end(),
                                          [](const shared_ptr<ModularParticleSystem>& system) {
                                              // A count of 1 means this list holds the last
                                              // reference, so a shared_ptr held anywhere else
                                              // keeps the system here, even with no particles
                                              // left.
                                              return system.use_count() == 1;
                                          }),
                           m_modularSystems.end());
    m_classicSystems.erase(std::remove_if(m_classicSystems.begin(), m_classicSystems.end(),
                                          [](const shared_ptr<ParticleSystem>& system) {
                                              // Classic systems go by their particle count alone,
                                              // whoever else still refers to them.
                                              return system->GetParticleCount() == 0;
                                          }),
                           m_classicSystems.end());
}

}  // namespace tvk::graphics
