#include "graphics/marrow7/effects/shadows/shadow_ranges.h"

#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::graphics {

float SunlightMaxShadowDistance(MW7Core& core, const EffectManager& effects) {
    if (&effects != &core.GetEffectManager()) return 0.0f;
    return effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager().GetMaxShadowDistance();
}

// The point lights' cube shadow maps belong to the core's point-light shadow
// module; an effect manager of its own keeps a plain switch there, which is
// no module, and so has no range.
bool PointLightShadowsInRange(const EffectManager& effects, float distance) {
    if (!effects.GetModuleEffects().Contains(POINT_LIGHT_SHADOWS)) return false;
    const PointLightSMManager& manager =
        effects.GetEffect<PointLightShadows>(POINT_LIGHT_SHADOWS).GetPointLightSMManager();
    return !manager.GetActivePointLightSMs().empty() && distance < manager.GetConfig().m_maxViewDistance;
}

}  // namespace tvk::graphics
