/*
 * Turns each graphics quality option into effect switches, post-processing settings, render
 * targets and static renderer values. Constructors narrow an option's range to what the device,
 * its memory profile or the core's effects support, then copy the top of that range to
 * m_maxLowestValue. DetermineBestSetting proposes a value from summed performance module results
 * and applies nothing itself. ApplySettingImpl reads GetValue() rather than its argument and skips
 * whatever part lacks its core or effect manager. Some options are linked and drive each other:
 * textures with ground blending, shadows with shadow quality, antialiasing mode with its quality,
 * and depth of field with draw distance.
 */
#include "game/marrow5/clientoptions/options/graphics_options.h"

#include "game/marrow5/scene/player_entity_list_properties.h"
#include "graphics/marrow7/effects/ssao/ssao_effect.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "perf/perfmodule/perf_module_reporter.h"

namespace tvk::game {

using namespace graphics;

// Leaves at most one of the four shadow quality effects enabled. All are disabled first, so a
// change from High to Low cannot leave both on, and a quality outside Low to Ultra leaves none.
// The quality itself is the table index, so the table must keep the order of the enum.
void SetShadowQualityEffect(EffectManager& effects, GraphicsQuality quality) {
    static constexpr EffectType kQualities[] = {SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
                                                SHADOWS_QUALITY_ULTRA};
    for (EffectType type : kQualities) effects.DisableEffect(type);
    if (quality >= GRAPHICS_QUALITY_LOW && quality <= GRAPHICS_QUALITY_ULTRA) {
        effects.EnableEffect(kQualities[quality], true);
    }
}

namespace option {
namespace {

// The performance modules the automatic set-up reads.
constexpr int32_t kModuleA = 256;
constexpr int32_t kModuleB = 259;
constexpr int32_t kModuleC = 260;
constexpr int32_t kModuleD = 261;

// Without a device the profile counts as MEDIUM, so the checks for LOW below do not narrow a range
// on that account.
render::GpuMemoryProfile GpuProfile() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device ? device->GetGpuMemoryProfile().m_Profile : render::GpuMemoryProfile::MEDIUM;
}

// Whether the core's effect of `type` can run on this device; without a core
// nothing can.
bool EffectSupported(const MW7Core* core, EffectType type) {
    if (core == nullptr) return false;
    // The cast lets a const core be asked for its effect manager; nothing but IsSupported is
    // called on the effect.
    return const_cast<MW7Core*>(core)->GetEffectManager().GetEffect<Effect>(type).IsSupported();
}

// Lowers only the top of a range. The minimum stays, so passing the lowest value leaves an option
// with a single choice.
template <class T>
math::Range<T> WithMax(math::Range<T> range, T max) {
    return {range.GetMin(), max};
}

// The post-processing configuration in force; none before the core has set
// up its post-processing.
PostProcessController::Config* PostProcessConfig(MW7Core* core) {
    if (core == nullptr || core->GetPostProcessController().GetStackSize() == 0) return nullptr;
    return &core->GetPostProcessController().GetCurrentConfig();
}

void SetEffects(EffectManager& effects, std::initializer_list<EffectType> types, bool enable) {
    for (EffectType type : types) effects.EnableEffect(type, enable);
}

}  // namespace

// Without a device this gives default-constructed capabilities. They are static, so the returned
// reference stays valid after the call. Constructors read this once, so a device created later
// does not widen a range already set.
const render::RenderDeviceCaps& OptionDeviceCaps() {
    static const render::RenderDeviceCaps s_none;
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device ? device->GetDeviceCaps() : s_none;
}

// The message is used as the format string, so it must hold exactly one integer conversion for the
// sum.
uint32_t SumAndLog(const perf::PerfModuleReporter& reporter, std::initializer_list<int32_t> modules,
                   const char* message) {
    const uint32_t sum = reporter.GetSummedResults(modules.begin(), modules.size());
    LOG_PRINTF(message, int(sum));
    return sum;
}

// ---- Textures and ground blending ----

Textures::Textures(MW7Core* core, Settings* settings, const char* name, GroundBlending* groundBlending)
    : Option(core, settings, name, {TEXTURE_MODE_OFF, TEXTURE_MODE_UNCOMPRESSED}), m_groundBlending(groundBlending) {
    const render::RenderDeviceCaps& caps = OptionDeviceCaps();
    // With neither LOD control nor a mip limit only Off remains. Otherwise the memory profile
    // matters only if the device has compressed textures: below HIGH_UNCOMPRESSED it stops at
    // Compressed. A device without compressed textures keeps the full range whatever its profile.
    if (!caps.m_TextureLod && !caps.m_TextureMipLimit) {
        m_Range = WithMax(m_Range, TEXTURE_MODE_OFF);
    } else if (caps.GetCompressedTextures() && GpuProfile() < render::GpuMemoryProfile::HIGH_UNCOMPRESSED) {
        m_Range = WithMax(m_Range, TEXTURE_MODE_COMPRESSED);
    }
    m_maxLowestValue = m_Range.GetMax();
}

EnumTextureMode Textures::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleD, kModuleC}, "Textures::DetermineBestSetting Result: %d");
    // Uncompressed is never proposed, however high the sum. The bound is inclusive: 100 gives
    // Compressed, 99 gives Off.
    return sum >= 100 ? TEXTURE_MODE_COMPRESSED : TEXTURE_MODE_OFF;
}

void Textures::ApplySettingImpl(MW7Core* core, EffectManager* effects, EnumTextureMode) {
    const EnumTextureMode v = GetValue();
    // Indexed by the option's value, so the entries must follow the order Off, Compressed,
    // Uncompressed.
    static constexpr TextureMode kAtlasModes[] = {TextureMode::TEXTURE_MODE_MINIMAL, TextureMode::TEXTURE_MODE_COMPRESSED,
                                                  TextureMode::TEXTURE_MODE_UNCOMPRESSED};
    // The viewport maps are kept compressed unless textures are uncompressed.
    const TextureMode viewportMode = v == TEXTURE_MODE_UNCOMPRESSED ? TextureMode::TEXTURE_MODE_UNCOMPRESSED
                                                                     : TextureMode::TEXTURE_MODE_COMPRESSED;
    if (effects != nullptr) {
        effects->EnableEffect(TEXTURE_ALBEDO_GLOBAL, v != TEXTURE_MODE_OFF);
        effects->EnableEffect(COMPRESSED_NORMALS, v != TEXTURE_MODE_UNCOMPRESSED);
        effects->DisableEffect(ETC_CHANNEL_SWIZZLE);
    }
    TextureAtlasManager::SetTargetTextureMode(kAtlasModes[v]);
    if (core != nullptr) {
        core->GetEffectManager().GetEffect<ViewportMapEffect>(VIEWPORTMAP).GetViewportMapManager().SetTextureMode(
            viewportMode);
        core->GetTextureManager().GetTextureAtlasManager().SetNumLoadingTexturesHeavyThreshold(
            v == TEXTURE_MODE_OFF ? 0 : 128);
    }
    // Textures need ground blending, so any mode but Off switches it on. This cannot loop:
    // GroundBlending passes a change back only when it is Off, and it is On by then.
    if (v != TEXTURE_MODE_OFF && m_groundBlending != nullptr) {
        m_groundBlending->SetValue(OPTION_ON, core, effects, false);
    }
}

// The other half of the link: switching ground blending off takes textures down to Off. Textures
// at Off do not touch ground blending, so the exchange ends there.
void GroundBlending::ApplySettingImpl(MW7Core* core, EffectManager* effects, EnumOptionToggle) {
    if (GetValue() == OPTION_OFF && m_textures != nullptr) m_textures->SetValue(TEXTURE_MODE_OFF, core, effects, false);
}

// ---- Draw distance and depth of field ----

GraphicsQuality DrawDistance::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, kModuleB, kModuleC},
                                   "DrawDistance::DetermineBestSetting Result: %d");
    // The bounds are exclusive and tested from the top: 1001 gives Ultra, 1000 still gives High,
    // 450 gives Medium and 300 gives Low.
    return sum > 1000 ? GRAPHICS_QUALITY_ULTRA
           : sum > 450 ? GRAPHICS_QUALITY_HIGH
           : sum > 300 ? GRAPHICS_QUALITY_MEDIUM
                       : GRAPHICS_QUALITY_LOW;
}

// By hand this can be changed from Medium draw distance upwards, while the automatic choice below
// asks for High.
bool DOF::IsModifiable(const MW7Core* core) const {
    return Toggle::IsModifiable(core) && m_drawDistance != nullptr &&
           m_drawDistance->GetValue() > GRAPHICS_QUALITY_LOW;
}

// Reads the draw distance in force, not one still being proposed. Draw distance must therefore be
// settled first, or this judges by the old distance.
EnumOptionToggle DOF::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    // Depth of field only pays off far away: no measuring below High.
    if (m_drawDistance == nullptr || m_drawDistance->GetValue() < GRAPHICS_QUALITY_HIGH) return OPTION_OFF;
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, 0}, "DOF::AutoConfigure Result: %d");
    return sum > 250 ? OPTION_ON : OPTION_OFF;
}

void DOF::ApplySettingImpl(MW7Core* core, EffectManager*, EnumOptionToggle) {
    // Writes to the current post-processing configuration. Before one exists the call has no
    // effect, so the option has to be applied again once post-processing is set up.
    if (PostProcessController::Config* config = PostProcessConfig(core)) {
        config->m_depthOfFieldEnabled = GetValue() == OPTION_ON;
    }
}

// ---- Lighting ----

LightingQuality::LightingQuality(MW7Core* core, Settings* settings, const char* name)
    : Quality(core, settings, name, {GRAPHICS_QUALITY_LOW, GRAPHICS_QUALITY_ULTRA}) {
    // Without standard derivatives only Low is offered, which leaves out normal mapping, specular
    // light and the other effects that start at Medium.
    if (!OptionDeviceCaps().m_StandardDerivatives) m_Range = WithMax(m_Range, GRAPHICS_QUALITY_LOW);
    m_maxLowestValue = m_Range.GetMax();
}

GraphicsQuality LightingQuality::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleC}, "LightingQuality::DetermineBestSetting Result: %d");
    return sum > 650 ? GRAPHICS_QUALITY_ULTRA
           : sum > 350 ? GRAPHICS_QUALITY_HIGH
           : sum > 150 ? GRAPHICS_QUALITY_MEDIUM
                       : GRAPHICS_QUALITY_LOW;
}

// The steps build on each other: Low has distance fog and point lights, Medium adds specular
// light, scattering and normal maps, High adds TRANSBLURENCY, and Ultra adds specular point
// lights. Each call sets all of these switches both ways, so going down a step also turns the
// higher effects off.
void LightingQuality::ApplySettingImpl(MW7Core*, EffectManager* effects, GraphicsQuality) {
    if (effects == nullptr) return;
    const GraphicsQuality v = GetValue();
    SetEffects(*effects, {FOG_DISTANCE, POINT_LIGHTING}, true);
    SetEffects(*effects, {SPECULAR_LIGHTING, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING, NORMAL_MAP},
               v >= GRAPHICS_QUALITY_MEDIUM);
    effects->EnableEffect(TRANSBLURENCY, v >= GRAPHICS_QUALITY_HIGH);
    effects->EnableEffect(POINT_LIGHTING_SPECULAR, v >= GRAPHICS_QUALITY_ULTRA);
}

// ---- Shadows ----

GraphicsQuality ShadowQuality::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, kModuleC},
                                   "ShadowQuality::DetermineBestSetting Result: %d");
    // The steps are far apart at the top: 900 gives High, and Ultra needs more than 2000.
    return sum > 2000 ? GRAPHICS_QUALITY_ULTRA
           : sum > 850 ? GRAPHICS_QUALITY_HIGH
           : sum > 500 ? GRAPHICS_QUALITY_MEDIUM
                       : GRAPHICS_QUALITY_LOW;
}

void ShadowQuality::ApplySettingImpl(MW7Core*, EffectManager* effects, GraphicsQuality) {
    if (effects == nullptr) return;
    const GraphicsQuality v = GetValue();
    effects->SetEffectQuality(POINT_LIGHT_SHADOWS, v);
    effects->SetEffectQuality(SUNLIGHT_SHADOWS, v);
    // Translucent shadows start at High, while the two shadow effects above receive every quality.
    effects->EnableEffect(TRANSLUCENT_SHADOWS, v > GRAPHICS_QUALITY_MEDIUM);
    SetShadowQualityEffect(*effects, v);
}

Shadows::Shadows(MW7Core* core, Settings* settings, const char* name, ShadowQuality* shadowQuality)
    : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}), m_shadowQuality(shadowQuality) {
    // EffectSupported is false without a core, so an option built with a null core offers only
    // Off.
    if (!EffectSupported(core, SUNLIGHT_SHADOWS)) m_Range = WithMax(m_Range, OPTION_OFF);
    m_maxLowestValue = m_Range.GetMax();
}

EnumOptionToggle Shadows::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, kModuleB}, "Shadows::DetermineBestSetting Result: %d");
    return sum > 210 ? OPTION_ON : OPTION_OFF;
}

void Shadows::ApplySettingImpl(MW7Core* core, EffectManager* effects, EnumOptionToggle) {
    if (effects == nullptr) return;
    // This pass is disabled whether shadows go on or off; the two effects below follow the option.
    effects->DisableEffect(POINT_LIGHT_SHADOWS_PASS);
    const bool on = GetValue() == OPTION_ON;
    SetEffects(*effects, {SUNLIGHT_SHADOWS, POINT_LIGHT_SHADOWS}, on);
    // The quality's switches are left alone when off and brought back when on.
    if (on && m_shadowQuality != nullptr) {
        m_shadowQuality->ApplySetting(core, effects, m_shadowQuality->GetValue());
    }
}

// ---- Ambient occlusion ----

AmbientOcclusion::AmbientOcclusion(MW7Core* core, Settings* settings, const char* name)
    : Option(core, settings, name, {SSAOPass::MODE_OFF, SSAOPass::MODE_HBAO}) {
    const SSAOPass::Mode max = EffectSupported(core, SSAO) ? SSAOPass::Mode(SSAOEffect::GetHighestSupporedMode())
                                                            : SSAOPass::MODE_OFF;
    // The highest mode the effect reports is capped at HBAO, so a larger value from it cannot
    // widen the range past the one declared above.
    m_Range = WithMax(m_Range, std::min(max, SSAOPass::MODE_HBAO));
    m_maxLowestValue = m_Range.GetMax();
}

SSAOPass::Mode AmbientOcclusion::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, kModuleB, kModuleC},
                                   "AmbientOcclusion::DetermineBestSetting Result: %d");
    // The choice is all or nothing: above 2000 it is HBAO, otherwise Off. Modes between them are
    // reached only by setting the option directly.
    return sum > 2000 ? SSAOPass::MODE_HBAO : SSAOPass::MODE_OFF;
}

// Can be changed only while the core has a G-buffer target, so the answer may vary as render
// targets come and go.
bool AmbientOcclusion::IsModifiable(const MW7Core* core) const {
    return core != nullptr && core->GetGBufferRT() != nullptr;
}

void AmbientOcclusion::ApplySettingImpl(MW7Core*, EffectManager* effects, SSAOPass::Mode) {
    const SSAOPass::Mode v = GetValue();
    if (effects != nullptr) effects->EnableEffect(SSAO, v != SSAOPass::MODE_OFF);
    // The mode is static and is set even without an effect manager, so it applies to every user of
    // SSAOPass.
    SSAOPass::m_SSAOMode = v;
}

// ---- Reflections ----

Reflections::Reflections(MW7Core* core, Settings* settings, const char* name)
    : Quality(core, settings, name, {GRAPHICS_QUALITY_LOW, GRAPHICS_QUALITY_ULTRA}) {
    // Three outcomes: with caustics the range reaches Ultra, without them it stops at High, and if
    // written depth or occlusion queries are missing as well, only Low is left. Those two
    // capabilities are not looked at when caustics are supported.
    if (!EffectSupported(core, CAUSTICS)) {
        m_Range = WithMax(m_Range, GRAPHICS_QUALITY_HIGH);
        // The occlusion of reflected scenes needs a written depth and GPU
        // occlusion queries.
        const render::RenderDeviceCaps& caps = OptionDeviceCaps();
        if (!caps.m_FragDepth || !caps.m_OcclusionQueries) m_Range = WithMax(m_Range, GRAPHICS_QUALITY_LOW);
    }
    m_maxLowestValue = m_Range.GetMax();
}

GraphicsQuality Reflections::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD}, "Reflections::DetermineBestSetting Result: %d");
    // For example, 400 gives Medium, 401 gives High and 651 gives Ultra.
    return sum > 650 ? GRAPHICS_QUALITY_ULTRA
           : sum > 400 ? GRAPHICS_QUALITY_HIGH
           : sum > 110 ? GRAPHICS_QUALITY_MEDIUM
                       : GRAPHICS_QUALITY_LOW;
}

void Reflections::ApplySettingImpl(MW7Core*, EffectManager* effects, GraphicsQuality) {
    if (effects == nullptr) return;
    const GraphicsQuality v = GetValue();
    const bool refraction = effects->GetEffect<Effect>(REFRACTION).IsSupported();
    // Low is a separate path, because water still needs its normal maps and emissive effect at the
    // lowest quality while everything else is switched off. Reflection and caustics are also set
    // to quality NONE, so no higher quality lingers from an earlier setting.
    if (v == GRAPHICS_QUALITY_LOW) {
        SetEffects(*effects, {REFLECTION, REFRACTION, CAUSTICS, WATER_FOAM_MAP, WATER_EXTINCTION}, false);
        effects->SetEffectQuality(REFLECTION, GRAPHICS_QUALITY_NONE);
        effects->SetEffectQuality(CAUSTICS, GRAPHICS_QUALITY_NONE);
        SetEffects(*effects, {WATER_NORMAL_MAPS, WATER_EMISSIVE}, true);
        effects->SetEffectQuality(WATER_NORMAL_MAPS, GRAPHICS_QUALITY_LOW);
        effects->SetEffectQuality(WATER_EMISSIVE, GRAPHICS_QUALITY_LOW);
        return;
    }
    // Refraction has no quality step; from Medium upwards it follows device support alone.
    effects->EnableEffect(REFRACTION, refraction);
    SetEffects(*effects, {WATER_FOAM_MAP, WATER_EXTINCTION, WATER_NORMAL_MAPS, WATER_EMISSIVE, REFLECTION}, true);
    effects->SetEffectQuality(WATER_NORMAL_MAPS, v);
    effects->SetEffectQuality(WATER_EMISSIVE, v);
    effects->SetEffectQuality(REFLECTION, v);
    // Caustics start at High.
    effects->EnableEffect(CAUSTICS, v != GRAPHICS_QUALITY_MEDIUM);
    // Low has already returned, so only Medium, High and Ultra arrive here. Medium gets caustics
    // disabled at NONE, and the other two pass their own quality on.
    effects->SetEffectQuality(CAUSTICS, v == GRAPHICS_QUALITY_MEDIUM ? GRAPHICS_QUALITY_NONE : v);
}

// ---- Volumetric lighting ----

VolumetricLighting::VolumetricLighting(MW7Core* core, Settings* settings, const char* name)
    : Option(core, settings, name, {VOLUMETRIC_OFF, VOLUMETRIC_ULTRA}) {
    if (!EffectSupported(core, VOLUMETRIC_SCATTERING)) m_Range = WithMax(m_Range, VOLUMETRIC_OFF);
    m_maxLowestValue = m_Range.GetMax();
}

EnumVolumetricLighting VolumetricLighting::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, kModuleB, kModuleC},
                                   "VolumetricLighting::DetermineBestSetting Result: %d");
    // Volumetric light is left off up to a sum of 500. A sum of 900 gives Medium, and 1001 is
    // enough for High.
    return sum > 2000 ? VOLUMETRIC_ULTRA
           : sum > 1000 ? VOLUMETRIC_HIGH
           : sum > 800 ? VOLUMETRIC_MEDIUM
           : sum > 500 ? VOLUMETRIC_LOW
                       : VOLUMETRIC_OFF;
}

void VolumetricLighting::ApplySettingImpl(MW7Core* core, EffectManager* effects, EnumVolumetricLighting) {
    const EnumVolumetricLighting v = GetValue();
    if (effects != nullptr) {
        effects->EnableEffect(VOLUMETRIC_SCATTERING, v != VOLUMETRIC_OFF);
        // This scale has an Off step in front, so each value maps to the graphics quality one
        // lower: a value of 1 becomes quality 0.
        effects->SetEffectQuality(VOLUMETRIC_SCATTERING, GraphicsQuality(int(v) - 1));
    }
    // Off must stay out of this branch, because a value of 0 would shift by -1, which is
    // undefined. Each step doubles the samples: a value of 1 gives 8, 2 gives 16 and 4 gives 64.
    if (core != nullptr && v != VOLUMETRIC_OFF) {
        core->GetEffectManager().GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING).SetSampleCount(
            8 << (int(v) - 1));
    }
}

// ---- Antialiasing ----

AntialiasingMode::AntialiasingMode(MW7Core* core, Settings* settings, const char* name, AntialiasingQuality* quality)
    : Option(core, settings, name, {AA_OFF, AA_MSAA_FXAA}), m_quality(quality) {
    const render::RenderDeviceCaps& caps = OptionDeviceCaps();
    // Colour and depth targets must share a sample count, so the smaller limit decides. With 8 for
    // colour but 1 for depth, the choice ends at FXAA.
    if (!caps.m_MultisampleTextures || std::min(caps.m_MaxColourTextureSamples, caps.m_MaxDepthTextureSamples) <= 1) {
        m_Range = WithMax(m_Range, AA_FXAA);
    }
    m_maxLowestValue = m_Range.GetMax();
}

EnumAntialiasingMode AntialiasingMode::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD}, "AntialiasingMode::DetermineBestSetting Result: %d");
    // MSAA combined with FXAA is never proposed. The bounds at 250 and 100 tie in with
    // AntialiasingQuality::DetermineBestSetting, which sums the same modules and must change along
    // with them.
    return sum > 250 ? AA_MSAA : sum > 100 ? AA_FXAA : AA_OFF;
}

void AntialiasingMode::ApplySettingImpl(MW7Core* core, EffectManager* effects, EnumAntialiasingMode) {
    const EnumAntialiasingMode v = GetValue();
    if (PostProcessController::Config* config = PostProcessConfig(core)) {
        config->m_fxaaEnabled = v == AA_FXAA || v == AA_MSAA_FXAA;
    }
    if (core != nullptr) {
        // The old targets go first in every mode. Off and FXAA get single-sample targets here, but
        // the MSAA modes leave creation to the quality option, so its ApplySetting call at the end
        // must stay.
        core->DestroyRenderTargets();
        if (v == AA_OFF || v == AA_FXAA) {
            core->InitRenderTargets(1);
        } else {
            TVK_ASSERT_MSG(OptionDeviceCaps().m_MultisampleTextures, "multisample textures for MSAA");
        }
    }
    // The quality picks the sample count for the MSAA modes.
    if (m_quality != nullptr) m_quality->ApplySetting(core, effects, m_quality->GetValue());
}

// High asks for 4 samples and Ultra for 8, cut to the device limit: Ultra with a limit of 4 gives
// 4. A limit below 1 counts as 1. Other qualities give 2 without looking at the limit, which the
// MSAA modes already require to be above 1.
unsigned AntialiasingQuality::SampleCount(GraphicsQuality quality, int deviceLimit) {
    const int limit = std::max(deviceLimit, 1);
    switch (quality) {
        case GRAPHICS_QUALITY_HIGH: return unsigned(std::min(4, limit));
        case GRAPHICS_QUALITY_ULTRA: return unsigned(std::min(8, limit));
        default: return 2;
    }
}

GraphicsQuality AntialiasingQuality::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD}, "AntialiasingQuality::DetermineBestSetting Result: %d");
    // Above 250 the mode is MSAA and this picks the samples; below, FXAA's
    // own quality steps.
    return sum > 2000 ? GRAPHICS_QUALITY_ULTRA
           : sum > 800 ? GRAPHICS_QUALITY_HIGH
           : sum > 450 ? GRAPHICS_QUALITY_MEDIUM
           : sum > 250 ? GRAPHICS_QUALITY_LOW
           : sum > 220 ? GRAPHICS_QUALITY_ULTRA
           : sum > 190 ? GRAPHICS_QUALITY_HIGH
           : sum > 150 ? GRAPHICS_QUALITY_MEDIUM
                       : GRAPHICS_QUALITY_LOW;
}

void AntialiasingQuality::ApplySettingImpl(MW7Core* core, EffectManager*, GraphicsQuality) {
    // The link to the mode option must be set before the first apply, since the mode decides
    // whether the quality means FXAA steps, MSAA samples or both. With antialiasing off, the
    // quality is kept but changes nothing here.
    TVK_ASSERT_MSG(m_pAntialiasingMode != nullptr, "m_pAntialiasingMode != nullptr");
    if (core == nullptr || m_pAntialiasingMode == nullptr) return;
    const EnumAntialiasingMode mode = m_pAntialiasingMode->GetValue();
    const GraphicsQuality q = GetValue();
    PostProcessController::Config* config = PostProcessConfig(core);
    if (config != nullptr && (mode == AA_FXAA || mode == AA_MSAA_FXAA)) config->m_fxaaQuality = q;
    if (mode == AA_MSAA || mode == AA_MSAA_FXAA) {
        const render::RenderDeviceCaps& caps = OptionDeviceCaps();
        const unsigned samples = SampleCount(q, std::min(caps.m_MaxColourTextureSamples, caps.m_MaxDepthTextureSamples));
        core->DestroyRenderTargets();
        // If the device refuses the sample count, single-sample targets are created so that the
        // core is not left without any. The option keeps its value, so the next apply tries the
        // same count again.
        if (!core->InitRenderTargets(samples)) {
            core->InitRenderTargets(1);
            LOG_WARN("Unable to create MSAA render targets");
        }
    }
}

// ---- Anisotropic filtering ----

AnisotropicFiltering::AnisotropicFiltering(MW7Core* core, Settings* settings, const char* name)
    : Option(core, settings, name, {ANISO_OFF, ANISO_16X}) {
    const render::RenderDeviceCaps& caps = OptionDeviceCaps();
    // Both capabilities are required; if either is missing, Off is the only choice.
    if (!caps.m_AnisotropicFiltering || !caps.m_TextureMipLimit) m_Range = WithMax(m_Range, ANISO_OFF);
    m_maxLowestValue = m_Range.GetMax();
}

EnumAnisotropicFiltering AnisotropicFiltering::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD}, "AnisotropicFiltering::DetermineBestSetting Result: %d");
    // The automatic choice stops at 8x; 16x is left to an explicit setting. For example, 700 gives
    // 4x and 300 gives none.
    return sum > 1000 ? ANISO_8X : sum > 650 ? ANISO_4X : sum > 300 ? ANISO_2X : ANISO_OFF;
}

// The option's value is the power of two: 1 gives 2.0 and 4 gives 16.0. Off gives 1.0, which means
// no anisotropy.
float AnisotropicFiltering::GetAnisotropyValue() const {
    return GetValue() == ANISO_OFF ? 1.0f : float(1 << int(GetValue()));
}

void AnisotropicFiltering::ApplySettingImpl(MW7Core* core, EffectManager*, EnumAnisotropicFiltering) {
    // The shared states take the new anisotropy before the atlas resources are destroyed and
    // created again. Keep this order, so that nothing is rebuilt while the old value is still set.
    if (render::BuiltinStates* states = render::BuiltinStates::InstancePtr()) states->SetAnisotropy(GetAnisotropyValue());
    if (core != nullptr) {
        TextureAtlasManager& atlases = core->GetTextureManager().GetTextureAtlasManager();
        atlases.DestroyRenderingResources();
        atlases.CreateRenderingResources();
    }
}

// ---- Bloom ----

Bloom::Bloom(MW7Core* core, Settings* settings, const char* name) : Option(core, settings, name, {BLOOM_OFF, BLOOM_HIGH}) {
    const render::RenderDeviceCaps& caps = OptionDeviceCaps();
    // Any one of the three float formats is enough for bloom. A LOW memory profile still rules it
    // out.
    const bool floatTargets = caps.m_FloatColourTargets || caps.m_HalfFloatColourTargets || caps.m_PackedFloatColourTargets;
    if (!floatTargets || GpuProfile() == render::GpuMemoryProfile::LOW) m_Range = WithMax(m_Range, BLOOM_OFF);
    m_maxLowestValue = m_Range.GetMax();
}

EnumBloom Bloom::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD}, "Bloom::DetermineBestSetting Result: %d");
    // For example, 120 gives Off, 121 gives Low and 751 gives High.
    return sum > 750 ? BLOOM_HIGH : sum > 200 ? BLOOM_MEDIUM : sum > 120 ? BLOOM_LOW : BLOOM_OFF;
}

void Bloom::ApplySettingImpl(MW7Core* core, EffectManager*, EnumBloom) {
    PostProcessController::Config* postProcess = PostProcessConfig(core);
    if (postProcess == nullptr) return;
    postprocess::ColourGradingBloomEffectConfig& config = postProcess->m_colourGradingBloom;
    config.m_bloomEnabled = GetValue() != BLOOM_OFF;
    // Bloom quality has no Off step, so it is one lower than the option's value. With bloom off,
    // the previous quality is left in place and only the switch changes.
    if (GetValue() != BLOOM_OFF) config.SetBloomQuality(postprocess::BloomQuality(int(GetValue()) - 1));
}

// ---- Particles ----

EnumParticleQualityLevel ParticleQuality::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleD, kModuleB, kModuleC},
                                   "ParticleQuality::DetermineBestSetting Result: %d");
    // For example, 500 gives Medium, and 200 still gives the minimum.
    return sum > 600 ? PARTICLES_HIGH : sum > 400 ? PARTICLES_MEDIUM : sum > 200 ? PARTICLES_LOW : PARTICLES_MIN;
}

void ParticleQuality::ApplySettingImpl(MW7Core*, EffectManager* effects, EnumParticleQualityLevel) {
    const EnumParticleQualityLevel v = GetValue();
    // The multiplier is static and is set before the null check, so it changes even without an
    // effect manager. Only the lowest level thins particles out, to 0.4 of the count: 100
    // particles become 40.
    particlemodules::Flow::m_particleCountMultiplier = v > PARTICLES_MIN ? 1.0f : 0.4f;
    if (effects == nullptr) return;
    effects->EnableEffect(LIT_PARTICLES, v >= PARTICLES_HIGH);
    effects->EnableEffect(DISTORTION_PARTICLES, v >= PARTICLES_MEDIUM);
}

// ---- Switches ----

void FlickeringEffects::ApplySettingImpl(MW7Core*, EffectManager* effects, EnumOptionToggle) {
    // The effect suppresses flicker, so it is the inverse of the option: flickering off enables
    // it.
    if (effects != nullptr) effects->EnableEffect(SUPPRESS_LIGHT_FLICKER, GetValue() == OPTION_OFF);
}

SmoothClipPlaneFade::SmoothClipPlaneFade(MW7Core* core, Settings* settings, const char* name)
    : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {
    // A LOW memory profile fixes this at Off.
    if (GpuProfile() == render::GpuMemoryProfile::LOW) m_Range = WithMax(m_Range, OPTION_OFF);
    m_maxLowestValue = m_Range.GetMax();
}

EnumOptionToggle SmoothClipPlaneFade::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleC}, "SmoothClipPlaneFade::DetermineBestSetting Result: %d");
    // The bound is inclusive, unlike most of the larger scales above: 140 already turns it on.
    return sum >= 140 ? OPTION_ON : OPTION_OFF;
}

void SmoothClipPlaneFade::ApplySettingImpl(MW7Core*, EffectManager* effects, EnumOptionToggle) {
    if (effects != nullptr) effects->EnableEffect(STIPPLE_CLIP_PLANE_FADE, GetValue() == OPTION_ON);
}

CanopyCutout::CanopyCutout(MW7Core* core, Settings* settings, const char* name)
    : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {
    // Needs hardware queries and more than a LOW memory profile; failing either leaves only Off.
    if (!OptionDeviceCaps().m_HardwareQueries || GpuProfile() == render::GpuMemoryProfile::LOW) {
        m_Range = WithMax(m_Range, OPTION_OFF);
    }
    m_maxLowestValue = m_Range.GetMax();
}

EnumOptionToggle CanopyCutout::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA, kModuleB, kModuleC}, "CanopyCutout::DetermineBestSetting Result: %d");
    // Also inclusive: 260 gives On, 259 gives Off.
    return sum >= 260 ? OPTION_ON : OPTION_OFF;
}

void CanopyCutout::ApplySettingImpl(MW7Core*, EffectManager* effects, EnumOptionToggle) {
    if (effects != nullptr) effects->EnableEffect(STIPPLE_TRANSPARENCY_CUTOUT, GetValue() == OPTION_ON);
}

EnumOptionToggle EntityHighlights::DetermineBestSetting(const perf::PerfModuleReporter& reporter) const {
    const uint32_t sum = SumAndLog(reporter, {kModuleA}, "EntityHighlights::DetermineBestSetting Result: %d");
    // Judged by a single module with a low bound, so a sum of 50 is enough.
    return sum >= 50 ? OPTION_ON : OPTION_OFF;
}

void EntityHighlights::ApplySettingImpl(MW7Core* core, EffectManager*, EnumOptionToggle) {
    // The pass belongs to the core's scene passes. Until they exist the value is kept but not
    // passed on, so it has to be applied again afterwards.
    if (core != nullptr && core->GetScenePasses() != nullptr) {
        core->GetScenePasses()->m_objectHighlightPass.SetEnabled(GetValue() == OPTION_ON);
    }
}

// Sets static player list properties, so it needs neither core nor effects. The value indexes the
// table directly and must lie between Low and Ultra. Low allows 30 loaded models, Medium 50 and
// High 70; Ultra stores 0 and switches selective loading off, so the two assignments belong
// together.
void CustomPlayerModelCount::ApplySettingImpl(MW7Core*, EffectManager*, GraphicsQuality) {
    static constexpr int32_t kModels[] = {30, 50, 70, 0};
    PlayerEntityListProperties::MAX_NUM_LOADED_PLAYER_MODELS = kModels[GetValue()];
    PlayerEntityListProperties::ALLOW_SELECTIVE_PLAYER_MODEL_LOADING = GetValue() != GRAPHICS_QUALITY_ULTRA;
}

}  // namespace option
}  // namespace tvk::game
