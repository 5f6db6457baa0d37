/*
 * Switches effects on and off for a whole core. The standard set is enabled from two fixed lists
 * with the level-of-detail effect between them, depending on the GPU vendor, and a few types are
 * disabled at the end. The quality setter and the debug toggle also change the post-processing
 * configuration, but only when the controller's stack is not empty.
 */
#include "graphics/marrow7/effects/standard_effects.h"

#include "graphics/marrow7/materials/shadereffects/effect_tweaks.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "tweaky/control.h"

namespace tvk::graphics {

namespace {

// Enabled in this order; MODEL_LOD goes between TRANSITIONS and WATER_COMMON.
constexpr EffectType STANDARD_BEFORE_MODEL_LOD[] = {
    GAMMA_CORRECT_INPUTS, LOW_PRECISION, IRRADIANCE_LIGHTING, AMBIENT_LIGHTING, DIFFUSE_LIGHTING, ALBEDO_LIGHTING,
    MW7_MATERIAL, TEXTURE_ALBEDO_GLOBAL, HDR_SCALE, SUNLIGHT_DIRECT_LIGHTING, IRRADIANCE, SUNLIGHT_SHADOWS,
    SHADOWS_QUALITY_HIGH, POINT_LIGHT_SHADOWS_PASS, POINT_LIGHT_SHADOWS, TRANSLUCENT_SHADOWS, VOLUMETRIC_SCATTERING,
    GLOBAL_ENVIRONMENTMAPPING, NORMALIZED_ENVIRONMENTMAPPING, SPECULAR_HORIZON_OCCLUSION, FOG_DISTANCE, DIFFUSE_MAP,
    SPECULAR_LIGHTING, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING, POINT_LIGHTING, POINT_LIGHTING_VERTEX_DATA,
    POINT_LIGHTING_SPECULAR, NORMAL_MAP, TEXTURE_ATLAS, TEXTURE_FORCED_FLAG, COMPRESSED_NORMALS, GUI_MIPMAP, GUI_MASK,
    GUI_MASK_TRANSITION, ANIMATION_VERTEX, ANIMATION_SKINNED_VERTEX, ANIMATION_BILLBOARD, ANIMATION_COLOUR_RGB,
    ANIMATION_COLOUR_HSL, VIEW_TRANSFORMS, VERTEX_TRANSFORMS2D, VERTEX_COLOUR, TINT, SKYBOX_TRANSITION,
    SKYBOX_TEXTURE_VISIBLE, PUSH_TO_FARPLANE, CLIP_PLANE, CLIP_PLANE_CLAMP, TRANSITIONS};
constexpr EffectType STANDARD_AFTER_MODEL_LOD[] = {
    WATER_COMMON, WATER_NORMAL_MAPS, WATER_EXTINCTION, WATER_EMISSIVE, VIEWPORTLOOKUPSCALE, VIEWPORTMAP,
    CAUSTICS_COMPUTE, CAUSTICS_OVERWATER, BLUR_VERTICAL, REFLECTION, REFRACTION, SOFT_PARTICLES};

// The vendor whose driver gets no model levels of detail.
constexpr hardware::GPUVendor NO_MODEL_LOD_VENDOR = hardware::GPU_VENDOR_ARM;

}  // namespace

void EnableStandardEffects(EffectManager& effects, hardware::GPUVendor vendor) {
    for (EffectType type : STANDARD_BEFORE_MODEL_LOD) effects.EnableEffect(type, true);
    if (vendor != NO_MODEL_LOD_VENDOR) effects.EnableEffect(MODEL_LOD, true);
    for (EffectType type : STANDARD_AFTER_MODEL_LOD) effects.EnableEffect(type, true);
    // Has to come after the loops, because the first list enables this type; the highlight type
    // below is in neither list.
    effects.DisableEffect(POINT_LIGHT_SHADOWS_PASS);
    effects.DisableEffect(DEBUG_MATERIAL_HIGHLIGHT);
}

// Without a render device the vendor is unknown, which is not the excluded one, so MODEL_LOD is
// enabled.
void EnableStandardEffects(MW7Core& core) {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    EnableStandardEffects(core.GetEffectManager(),
                          device != nullptr ? device->GetGPUVendor() : hardware::GPU_VENDOR_UNKNOWN);
}

void SetEffectsQuality(MW7Core& core, GraphicsQuality quality) {
    PostProcessController& controller = core.GetPostProcessController();
    // Before the post-processing is set up there is no configuration yet.
    if (controller.GetStackSize() != 0 && MW7Core::GetRenderContext().GetImmediateContext().IsMinCoreProfile()) {
        // Taken by reference, so the two assignments change the controller's current configuration
        // in place.
        PostProcessController::Config& config = controller.GetCurrentConfig();
        // These values do not depend on the quality asked for: on a minimum core profile even the
        // highest setting gets 0 here and low bloom below.
        config.m_fxaaQuality = 0;
        // Stored as it is: the blur kernels stay as they were.
        config.m_colourGradingBloom.m_bloomQualityLevel = postprocess::BLOOM_QUALITY_LOW;
    }
    // Runs whether or not the branch above did, so the effects get their quality even before
    // post-processing exists.
    core.GetEffectManager().SetEffectsQuality(quality);
}

// The effect itself is toggled first and for every event; post-processing follows only on a change
// that carries a control.
void Tweaky_LambdaToggleEffectDisablePostProcessing(MW7Core& core, const tweak::Event& event, const EffectType& type) {
    Tweaky_LambdaToggleEffect(core.GetEffectManager(), event, type);
    if (event.name == tweak::Event::Changed && event.control && core.GetPostProcessController().GetStackSize() != 0) {
        // The tick is inverted: a ticked box turns the debug effect's post-processing off, and
        // unticking it turns it on.
        core.GetPostProcessController().GetCurrentConfig().m_postProcessingEnabled = !event.control->IsTicked();
    }
}

}  // namespace tvk::graphics
