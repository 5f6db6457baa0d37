/*
 * Connects developer controls to the manager's enable calls, directly or through a check box's
 * events.
 */
#include "graphics/marrow7/materials/shadereffects/effect_tweaks.h"

namespace tvk::graphics {

void Tweaky_ToggleEffect(EffectManager& effects, const EffectType& type, bool enable) {
    effects.EnableEffect(type, enable);
}

void Tweaky_ToggleEffect(EffectManager& effects, const EffectType& type) { effects.ToggleEffect(type); }

void Tweaky_LambdaToggleEffect(EffectManager& effects, const tweak::Event& event, const EffectType& type) {
    if (!event.control) return;
    if (event.name == tweak::Event::Changed) {
        effects.EnableEffect(type, event.control->IsTicked());
    } else if (event.name == tweak::Event::Shown) {
        // A failed enable leaves the type off, so the box comes back unticked when it is next
        // shown.
        event.control->SetTicked(effects.IsEnabled(type));
    }
}

}  // namespace tvk::graphics
