/*
 * Copies a map's environment settings into the renderer through four free functions that keep no
 * state of their own and do not depend on each other's results. Within a call the frame time is
 * read once and passed with `timeMs` to the setters, so the values set together start their
 * transitions together. Three functions reach their targets through the effect manager and pass
 * over an effect it lacks; the fourth writes into a post-processing configuration. Packed sun and
 * fog colours are unpacked to floats and, under gamma correction, made linear before they are
 * scaled.
 */
#include "game/marrow5/engineworld/environment/environment_effects.h"

#include "game/marrow5/load/lod_settings.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/effects/fog_effect.h"
#include "graphics/marrow7/materials/effects/light_scattering_effect.h"
#include "hal/time/frame_time.h"
#include "math/colour/packed_colour.h"

namespace tvk::game {
namespace {

using Vec3 = math::Vector3T<float>;

// Bloom this faint with a threshold this low would wash the picture out.
constexpr float FAINT_BLOOM_COEFFICIENT = 0.5f;
constexpr float FAINT_BLOOM_MIN_THRESHOLD = 1.1f;
// Inscattering this close to the default follows the fog instead.
constexpr float DEFAULT_INSCATTERING_SLOP = 0.002f;

// Presence is tested first, so the manager is asked about the enabled state only for an effect it
// has. Callers rely on a true result before they fetch the effect by reference.
bool IsOn(const graphics::EffectManager& effects, graphics::EffectType type) {
    return effects.HasEffect(type) && effects.IsEnabled(type);
}

}  // namespace

void SetLightingFromEnv(graphics::EffectManager& effects, const MapEnvironmentSettings& settings, int64_t timeMs,
                        float ambientBoost, bool gammaCorrect) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    const EnvLightingSettings& l = settings.GetLightingSettings();
    if (IsOn(effects, graphics::SUNLIGHT_DIRECT_LIGHTING)) {
        auto& sun = effects.GetEffect<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
        sun.UseGammaCorrection(gammaCorrect);
        // The settings hold where the sun stands, while the effect takes the way its light
        // travels: a sun at (0, 1, 0) shines along (0, -1, 0).
        const Vec3 direction = -l.sunPosition;
        sun.SetDirection(direction, timeMs, now);
        const Vec3 stored = math::Colour3FromR8G8B8A8(l.sunRGBA);
        // Conversion comes before the scaling below, because the sRGB curve is not linear: scaling
        // first and converting afterwards would give a different brightness.
        const Vec3 colour = gammaCorrect ? math::SRGBToLinear(stored) : stored;
        sun.SetColour(colour * l.contrast, timeMs, now);
        // The boost is a fraction added on top of the map's ambient level: 0.4 with a boost of 0.5
        // gives 1.5 * 0.4 = 0.6, and a boost of 0 leaves 0.4. Contrast scales the direct colour
        // only, not this one.
        sun.SetAmbientColour(colour * ((1.0f + ambientBoost) * l.ambientLight), timeMs, now);
        // Takes the colour as stored, before any linear conversion, with the factors kept apart
        // instead of multiplied in.
        sun.SetTweakValues(direction, stored, l.contrast, l.ambientLight, ambientBoost, gammaCorrect);
    }
    if (IsOn(effects, graphics::SUNLIGHT_SHADOWS)) {
        effects.GetEffect<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS)
            .SetSunlightShadowStrength(l.sunlightShadowStrength, timeMs, now);
    }
    if (IsOn(effects, graphics::GLOBAL_ENVIRONMENTMAPPING)) {
        auto& mapping = effects.GetEffect<graphics::GlobalEnvironmentMapping>(graphics::GLOBAL_ENVIRONMENTMAPPING);
        mapping.SetSpecularHorizonOcclusionScale(l.specularHorzOcclusionScale, timeMs, now);
        mapping.SetEnvironmentMapIrradianceScale(l.envMapIrradianceScale, timeMs, now);
    }
}

void SetFogScatteringFromEnv(graphics::EffectManager& effects, const MapEnvironmentSettings& settings, int64_t timeMs,
                             bool gammaCorrect, const LODSettings& lodSettings, float nearArg, float farArg) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    const EnvFogSettings& fog = settings.GetFogSettings();
    // Carries the fog colour from the fog block to the scattering block. It stays black when the
    // fog effect is absent or disabled.
    Vec3 f(0.0f, 0.0f, 0.0f);
    if (IsOn(effects, graphics::FOG_DISTANCE)) {
        auto& effect = effects.GetEffect<graphics::FogEffect>(graphics::FOG_DISTANCE);
        f = math::Colour3FromR8G8B8A8(fog.fogRGBA);
        // Has to run before the conversion below, since `f` is overwritten there and the tweak
        // values take the unconverted colour along with the gamma flag.
        effect.SetTweakValues(f, gammaCorrect);
        effect.SetFogIntensity(0.5f);
        if (gammaCorrect) f = math::SRGBToLinear(f);
        // Opaque on the effect's own scale: the shaders multiply the fog
        // amount by this alpha, and a byte's 255 would fog everything past
        // the start and overshoot the sky box's blend.
        effect.SetFogColour(math::Vector4T<float>(f.x, f.y, f.z, 1.0f), timeMs, now);
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        // Fills both planes from the view's range and the map's maximum fog distance; the range
        // lookup on the next line needs them, so this goes first.
        graphics::FogEffect::CalculateFogNearFarPlane(nearPlane, farPlane, nearArg, farArg, fog.fogMaxDistance);
        effect.SetFogDistance(lodSettings.GetFogRange(uint32_t(fog.fogDepth), nearPlane, farPlane), timeMs, now);
        effect.SetFogConstantAngleFalloff(fog.constantAngleFalloff, timeMs, now);
        effect.SetFogDepthAngleFalloff(fog.depthAngleFalloff, timeMs, now);
        effect.SetFogAngleOffset(fog.angleOffset, timeMs, now);
        // Only the scattering block sees the halved colour, as the fog effect was given the full
        // one above. A linear channel of 0.8 becomes an inscattering of 0.4.
        f = f * 0.5f;
    }
    if (IsOn(effects, graphics::LIGHT_SCATTERING)) {
        const EnvScatteringParams& s = settings.GetScatteringSettings().params;
        graphics::SimpleScatteringParams p;
        p.m_outscatteringAmount = s.outscatteringAmount;
        p.m_inscatteringAmount = s.inscatteringAmount;
        p.m_scatteringTintColour = s.scatteringTint;
        p.m_parameters = s.parameters;
        // An amount that differs from the default by more than the slop counts as the map's own
        // choice and is kept. Otherwise the halved fog colour replaces it, which is black, so no
        // inscattering, when the fog block did not run.
        if (p.m_inscatteringAmount.SloppyCompare(graphics::LightScatteringEffect::DEF_INSCATTERING_AMOUNT,
                                                 DEFAULT_INSCATTERING_SLOP)) {
            p.m_inscatteringAmount = f;
        }
        effects.GetEffect<graphics::LightScatteringEffect>(graphics::LIGHT_SCATTERING)
            .SetScatteringParams(p, timeMs, now);
    }
}

void SetVolumetricsFromEnv(graphics::EffectManager& effects, const MapEnvironmentSettings& settings, int64_t timeMs) {
    // Asks for presence alone, unlike the lighting and fog functions, so the parameters also reach
    // an effect that is present but disabled.
    if (!effects.HasEffect(graphics::VOLUMETRIC_SCATTERING)) return;
    const EnvVolumetricSettings& v = settings.GetVolumetricSettings();
    graphics::VolumetricScatteringParams p;
    // Position links the settings' float array to the named parameters, so this order must match
    // the order in which the array is filled: `floats[5]` lands in `m_scatteringDirectionG`. The
    // array may hold no more than these eight entries, because its size alone bounds the loop.
    float* const fields[8] = {&p.m_density,
                              &p.m_inScatteringAmount,
                              &p.m_outScatteringAmount,
                              &p.m_skyBoxDensityMultiplier,
                              &p.m_shadowExaggerationFactor,
                              &p.m_scatteringDirectionG,
                              &p.m_skyScatteringDirectionG,
                              &p.m_edgeSharpness};
    for (size_t i = 0; i < v.floats.size(); ++i) *fields[i] = v.floats[i];
    p.m_litFogColour = v.litColour;
    p.m_unlitFogColour = v.unlitColour;
    effects.GetEffect<graphics::VolumetricScatteringEffect>(graphics::VOLUMETRIC_SCATTERING)
        .SetParams(p, timeMs, FrameTime::GetCurrentTimeMS());
}

void SetPostProcessingFromEnv(graphics::PostProcessController::Config& config, const MapEnvironmentSettings& settings,
                              int64_t timeMs) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    const EnvToneMapSettings& toneMap = settings.GetToneMapSettings();
    postprocess::PostProcessParams& params = config.m_settings.m_params;
    // The settings' parameters are transition values themselves, so their end value is read and a
    // new transition towards it starts in the configuration.
    params.m_minBlackLum.SetValue(toneMap.params.m_minBlackLum.GetTarget(), timeMs, now);
    params.m_maxWhiteLum.SetValue(toneMap.params.m_maxWhiteLum.GetTarget(), timeMs, now);
    params.m_exposureKey.SetValue(toneMap.params.m_exposureKey.GetTarget(), timeMs, now);
    params.m_minAutoExposure.SetValue(toneMap.params.m_minAutoExposure.GetTarget(), timeMs, now);
    params.m_maxAutoExposure.SetValue(toneMap.params.m_maxAutoExposure.GetTarget(), timeMs, now);
    params.m_exposureSpeedMul.SetValue(toneMap.params.m_exposureSpeedMul.GetTarget(), timeMs, now);
    postprocess::ColourGradingBloomEffectConfig& grading = config.m_colourGradingBloom;
    // The switch and the operator are plain assignments: they change at once even when `timeMs`
    // spreads the exposure values around them over time.
    grading.m_toneMappingEnabled = toneMap.enabled;
    grading.m_toneMapOperator = toneMap.op;

    const EnvBloomSettings& bloom = settings.GetBloomSettings();
    float threshold = bloom.brightpassThreshold;
    // Both tests must hold. A coefficient of 0.3 with a threshold of 0.8 raises the threshold to
    // 1.1, while a coefficient of exactly 0.5 keeps 0.8. The coefficient itself is passed on
    // unchanged.
    if (bloom.bloomCoefficient < FAINT_BLOOM_COEFFICIENT && threshold < FAINT_BLOOM_MIN_THRESHOLD) {
        threshold = FAINT_BLOOM_MIN_THRESHOLD;
    }
    grading.m_brightPassLumThresholdT.SetValue(threshold, timeMs, now);
    grading.m_bloomScaleT.SetValue(bloom.bloomCoefficient, timeMs, now);
    grading.m_brightPassMaxWhiteLumT.SetValue(bloom.whitepoint, timeMs, now);

    const EnvColourGradingSettings& g = settings.GetColourGradingSettings();
    postprocess::ColourCorrectionConfig::Remaps remaps;
    // Each slot pairs a remap identifier with its weight, so both settings arrays need at least as
    // many entries as `remaps`. The full set is then handed over in one call.
    for (size_t slot = 0; slot < remaps.size(); ++slot) remaps[slot] = {g.remapIDs[slot], g.weightings[slot]};
    grading.m_colourCorrection.SetColourRemap(remaps, timeMs, now);
}

}  // namespace tvk::game
