#pragma once
// Keeps the particle systems of entities that no longer exist drawn until
// their particles have died out: they stop emitting and looping when
// added, a classic system goes once it is empty, and a modular one once
// the particle manager, which updates it until it is finished, has let it
// go. The engine world owns one, feeds it on entity destruction and
// collects it every tick, all on its own thread.
#include <vector>

#include "graphics/marrow7/renderer/drawable.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class ModularParticleSystem;
class ParticleSystem;

class DetachedParticleSystemsDrawable final : public Drawable {
public:
    using ModularSystems = fixed_vector<shared_ptr<ModularParticleSystem>, 16>;
    using ClassicSystems = fixed_vector<shared_ptr<ParticleSystem>, 16>;

    // Systems with no particles left are not kept.
    void Add(const std::vector<shared_ptr<ModularParticleSystem>>& systems);
    void Add(const fixed_vector<shared_ptr<ParticleSystem>, 1>& systems);
    // The kept classic systems' elements, then the modular ones', in order.
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;
    void GarbageCollect();

    const ModularSystems& GetModularSystems() const { return m_modularSystems; }
    const ClassicSystems& GetClassicSystems() const { return m_classicSystems; }

private:
    ModularSystems m_modularSystems;
    ClassicSystems m_classicSystems;
};

}  // namespace tvk::graphics
