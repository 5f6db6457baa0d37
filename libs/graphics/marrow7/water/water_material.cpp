#include "graphics/marrow7/water/water_material.h"

#include "graphics/marrow7/renderer/render_pass_type.h"

namespace tvk::graphics {

void WaterMaterial::InitRenderPassEffects() {
    EffectList forward{DEBUG_WIREFRAME, DEBUG_ALBEDO, DEBUG_NORMALS, DEBUG_SUNLIGHT_SHADOW_CASCADE,
                       GAMMA_CORRECT_INPUTS, VIEW_TRANSFORMS, WATER_COMMON, WATER_EXTINCTION, SPECULAR_LIGHTING,
                       SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED,
                       SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA, TRANSLUCENT_SHADOWS, VIEWPORTLOOKUPSCALE,
                       LIGHT_SCATTERING, REFLECTION, REFRACTION, GLOBAL_ENVIRONMENTMAPPING, FOG_DISTANCE, MSAA,
                       COMPRESSED_NORMALS, VOLUMETRIC_SCATTERING, ETC_CHANNEL_SWIZZLE};
    // Normal and foam maps are switched on once the water has them.
    forward.Remove(WATER_NORMAL_MAPS);
    forward.Remove(WATER_FOAM_MAP);

    EffectList inReflection = forward;
    inReflection.Add(CLIP_PLANE);
    inReflection.Add(CLIP_PLANE_CLAMP);
    EffectList caustics = forward;
    caustics.Add(CAUSTICS);
    caustics.Add(CAUSTICS_COMPUTE);
    caustics.Add(CAUSTICS_STENCIL);

    GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList() = forward;
    AddRenderPass(RenderPassType::FORWARD_LIGHTING);
    GetRenderPassEffect(RenderPassType::MINIMAP).GetEffectList() = EffectList{VIEW_TRANSFORMS, WATER_COMMON};
    AddRenderPass(RenderPassType::MINIMAP);
    GetRenderPassEffect(PASS_WATER_IN_REFLECTION).GetEffectList() = inReflection;
    AddRenderPass(PASS_WATER_IN_REFLECTION);
    AddRenderPass(RenderPassType::WATER_REFLECTION);
    GetRenderPassEffect(RenderPassType::WATER_CAUSTICS).GetEffectList() = caustics;
    AddRenderPass(RenderPassType::WATER_CAUSTICS);
}

}  // namespace tvk::graphics
