#include "graphics/marrow7/effects/shadows/shadow_ranges.h"

#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::graphics {

float SunlightMaxShadowDistance(MW7Core& core, const EffectManager& effects) {
    if (&effects != &core.GetEffectManager()) return 0.0f;
    return effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager().GetMaxShadowDistance();
}

// The point lights' cube shadow maps belong to a point-light shadow module
// the engine does not make yet: no draw is within their range.
bool PointLightShadowsInRange(const EffectManager&, float) { return false; }

}  // namespace tvk::graphics
