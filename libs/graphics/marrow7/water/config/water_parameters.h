/*
 * Keeps one water's shading values behind getters that choose, at each call, between the water's
 * own value and one shared by the whole class. Values come in through SetLook, which replaces the
 * inherited block in one assignment, or through the single setters, and the override switch leaves
 * them untouched. On the way out, getters with an override go through Pick or test the switch
 * themselves, and the per-layer ones also go through Index. The switch, the override values and
 * the feature flags are static, so a change to one of them shows in every instance at its next
 * read.
 */
#pragma once
// All numbers of one water's shading (normal-map motion, foam, specular,
// Fresnel, reflection, emissive map, extinction, caustics, fade) and its
// textures, as the water material fills them from its configuration and
// the water effects read them. While m_overrideEnabled is set (a developer
// switch), the getters marked below return the class-wide overrides.
#include <array>
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

// Private inheritance keeps callers from reading the look's fields directly and so going past the
// override choice in the getters. Fields used below without a declaration in this class, such as
// m_fresnelBias, m_emissiveColour and the caustics values, live in that base. m_emissiveUVScale,
// m_emissiveSource and m_emissiveScale are declared here instead, and since SetLook assigns just
// the base, it leaves them as they were.
class WaterParameters : private WaterLook {
public:
    // Sizes the layer arrays, the texture array and the range check in Index together.
    // WaterPatchConfig spells its own arrays with a literal 3, so a change here needs the matching
    // change there.
    static constexpr uint32_t NUM_SUPORTED_NORMAL_MAPS = 3;
    using Layers = std::array<WaterNormalMapParams, NUM_SUPORTED_NORMAL_MAPS>;

    // The look as a water record gave it (the overrides stay as they are).
    void SetLook(const WaterLook& look) { static_cast<WaterLook&>(*this) = look; }

    // Overridden getters.
    const WaterNormalMapParams& GetNormalMapParams(uint32_t i) const {
        // The reference points into this object or, with the switch on, into the class-wide array.
        // It is no snapshot: a later SetNormalMapParams on the same layer changes what it shows,
        // so copy the entry if it has to stay fixed.
        return m_overrideEnabled ? m_normalMapParamsOverride[Index(i)] : m_normalMapParams[Index(i)];
    }
    // The macro layers have an override array of their own, but the one switch flips both arrays,
    // so normal and macro layers can't be overridden separately.
    const WaterNormalMapParams& GetNormalMapMacroParams(uint32_t i) const {
        return m_overrideEnabled ? m_normalMapMacroParamsOverride[Index(i)] : m_normalMapMacroParams[Index(i)];
    }
    float GetStillWaterNormalStrength() const { return Pick(m_stillWaterNormalStrength, m_stillWaterNormalStrengthOverride); }
    // Only the flow-noise scale (w) is overridden.
    math::Vector4T<float> GetWaterNormalMapTextureScalesFlowNoiseScale() const {
        // Changes a copy, so the configured noise scale is back as soon as the switch goes off.
        // With (1/512, 1/256, 1/1024, 0.75) stored and m_noiseFlowOverride at 0.25, the result is
        // (1/512, 1/256, 1/1024, 0.25).
        math::Vector4T<float> v = m_textureScalesFlowNoiseScale;
        if (m_overrideEnabled) v.w = m_noiseFlowOverride;
        return v;
    }
    float GetWaterFoamScale() const { return Pick(m_waterFoamScale, m_waterFoamScaleOverride); }
    float GetWaterDepthFoam() const { return Pick(m_waterDepthFoam, m_waterDepthFoamOverride); }
    float GetWaterSpecularPower() const { return Pick(m_waterSpecularPower, m_waterSpecularPowerOverride); }
    float GetWaterSpecularShininess() const { return Pick(m_waterSpecularShininess, m_waterSpecularShininessOverride); }
    float GetFade() const { return m_fade; }
    float GetFresnelBias() const { return Pick(m_fresnelBias, m_fresnelBiasOverride); }
    float GetReflectionStrength() const { return Pick(m_reflectionStrength, m_reflectionStrengthOverride); }
    // Textures have no override. The reference is to the member itself, so a caller that needs the
    // texture beyond the next SetNormalMapTexture or ClearTextures has to copy the pointer.
    const shared_ptr<render::Texture>& GetNormalMapTexture(uint32_t i) const { return m_normalMapTextures[Index(i)]; }
    const shared_ptr<render::Texture>& GetFoamTexture() const { return m_foamTexture; }
    const shared_ptr<render::Texture>& GetEmissiveMapTexutre() const { return m_emissiveMapTexture; }
    float GetEmissiveMapMaterialScale() const { return m_emissiveMapMaterialScale; }
    math::Vector2T<float> GetEmissiveUVScale() const { return Pick(m_emissiveUVScale, m_emissiveUVScaleOverride); }
    math::Vector3T<float> GetEmissiveColour() const { return Pick(m_emissiveColour, m_emissiveColourOverride); }
    float GetEmissiveSource() const { return Pick(m_emissiveSource, m_emissiveSourceOverride); }
    float GetEmissiveScale() const { return Pick(m_emissiveScale, m_emissiveScaleOverride); }
    float GetEmissiveMapRefractionDepth() const {
        return Pick(m_emissiveMapRefractionDepth, m_emissiveMapRefractionDepthOverride);
    }
    // Returned as set even while the switch is on; of the two emissive modes, just the UV mode
    // below has an override.
    WaterEmissiveMapMode GetEmissiveMapMode() const { return m_emissiveMapMode; }
    WaterEmissiveUVMode GetEmissiveUVMode() const {
        // The override is a bool, so it can reach just two modes: true gives the mode numbered 1,
        // false the mode numbered 0. Renumbering WaterEmissiveUVMode would change what the switch
        // forces.
        return m_overrideEnabled ? WaterEmissiveUVMode(m_forceFlowAlignedEmissiveUVOverride ? 1 : 0) : m_emissiveUVMode;
    }
    float GetEmissiveFlowSpeed() const { return Pick(m_emissiveFlowSpeed, m_emissiveFlowSpeedOverride); }
    float GetEmissiveFlowRotationDegrees() const {
        return Pick(m_emissiveFlowRotationDegrees, m_emissiveFlowRotationDegreesOverride);
    }
    float GetEmissiveBlend() const { return Pick(m_emissiveBlend, m_emissiveBlendOverride); }
    // Pick swaps the vector as a whole: with the switch on the result is (45, 75, 300) unless the
    // override was edited, and no configured component is mixed in.
    math::Vector3T<float> GetExtinctionRGBDepthMetres() const {
        return Pick(m_extinctionRGBDepthMetres, m_extinctionRGBDepthMetresOverride);
    }
    math::Vector3T<float> GetExtinctionOpaqueWaterColour() const {
        return Pick(m_extinctionOpaqueWaterColour, m_extinctionOpaqueWaterColourOverride);
    }
    float GetExtinctionVisibilityMetres() const {
        return Pick(m_extinctionVisibilityMetres, m_extinctionVisibilityMetresOverride);
    }
    float GetCausticsScale() const { return Pick(m_causticsScale, m_causticsScaleOverride); }
    float GetCausticsRefractionScale() const { return Pick(m_causticsRefractionScale, m_causticsRefractionScaleOverride); }
    float GetCausticsDepthFadeCutoff() const { return Pick(m_causticsDepthFadeCutoff, m_causticsDepthFadeCutoffOverride); }
    float GetCausticsDepthFadeScale() const { return Pick(m_causticsDepthFadeScale, m_causticsDepthFadeScaleOverride); }
    float GetCausticsEdgeFadeStart() const { return Pick(m_causticsEdgeFadeStart, m_causticsEdgeFadeStartOverride); }
    float GetCausticsEdgeFadeEnd() const { return Pick(m_causticsEdgeFadeEnd, m_causticsEdgeFadeEndOverride); }
    float GetCausticsOverWaterFadeStart() const {
        return Pick(m_causticsOverWaterFadeStart, m_causticsOverWaterFadeStartOverride);
    }
    float GetCausticsOverWaterFadeEnd() const {
        return Pick(m_causticsOverWaterFadeEnd, m_causticsOverWaterFadeEndOverride);
    }

    // This setter and the ones below write the water's own values, whatever the switch says. After
    // SetReflectionStrength(0.4f) with the switch on, GetReflectionStrength still gives the
    // override, 1.0 by default; the 0.4 appears once the switch is off.
    void SetNormalMapParams(uint32_t i, const WaterNormalMapParams& p) { m_normalMapParams[Index(i)] = p; }
    void SetNormalMapMacroParams(uint32_t i, const WaterNormalMapParams& p) { m_normalMapMacroParams[Index(i)] = p; }
    void SetStillWaterNormalStrength(float v) { m_stillWaterNormalStrength = v; }
    void SetWaterNormalMapTextureScalesFlowNoiseScale(const math::Vector4T<float>& v) { m_textureScalesFlowNoiseScale = v; }
    void SetWaterFoamScale(float v) { m_waterFoamScale = v; }
    void SetWaterDepthFoam(float v) { m_waterDepthFoam = v; }
    void SetWaterSpecularPower(float v) { m_waterSpecularPower = v; }
    void SetWaterSpecularShininess(float v) { m_waterSpecularShininess = v; }
    void SetFade(float v) { m_fade = v; }
    void SetFresnelBias(float v) { m_fresnelBias = v; }
    void SetReflectionStrength(float v) { m_reflectionStrength = v; }
    // Takes a shared reference, which keeps the texture alive until the entry is replaced,
    // ClearTextures runs or this object goes. An empty pointer is accepted and empties the entry.
    void SetNormalMapTexture(uint32_t i, const shared_ptr<render::Texture>& t) { m_normalMapTextures[Index(i)] = t; }
    void SetFoamTexture(const shared_ptr<render::Texture>& t) { m_foamTexture = t; }
    void SetEmissiveMapTexture(const shared_ptr<render::Texture>& t) { m_emissiveMapTexture = t; }
    void SetEmissiveMapMaterialScale(float v) { m_emissiveMapMaterialScale = v; }
    void SetEmissiveUVScale(const math::Vector2T<float>& v) { m_emissiveUVScale = v; }
    void SetEmissiveColour(const math::Vector3T<float>& v) { m_emissiveColour = v; }
    void SetEmissiveSource(float v) { m_emissiveSource = v; }
    void SetEmissiveScale(float v) { m_emissiveScale = v; }
    void SetEmissiveMapRefractionDepth(float v) { m_emissiveMapRefractionDepth = v; }
    void SetEmissiveMapMode(WaterEmissiveMapMode v) { m_emissiveMapMode = v; }
    void SetEmissiveUVMode(WaterEmissiveUVMode v) { m_emissiveUVMode = v; }
    void SetEmissiveFlowSpeed(float v) { m_emissiveFlowSpeed = v; }
    void SetEmissiveFlowRotationDegrees(float v) { m_emissiveFlowRotationDegrees = v; }
    void SetEmissiveBlend(float v) { m_emissiveBlend = v; }
    void SetExtinctionRGBDepthMetres(const math::Vector3T<float>& v) { m_extinctionRGBDepthMetres = v; }
    void SetExtinctionOpaqueWaterColour(const math::Vector3T<float>& v) { m_extinctionOpaqueWaterColour = v; }
    void SetExtinctionVisibilityMetres(float v) { m_extinctionVisibilityMetres = v; }
    void SetCausticsScale(float v) { m_causticsScale = v; }
    void SetCausticsRefractionScale(float v) { m_causticsRefractionScale = v; }
    void SetCausticsDepthFadeCutoff(float v) { m_causticsDepthFadeCutoff = v; }
    void SetCausticsDepthFadeScale(float v) { m_causticsDepthFadeScale = v; }
    void SetCausticsEdgeFadeStart(float v) { m_causticsEdgeFadeStart = v; }
    void SetCausticsEdgeFadeEnd(float v) { m_causticsEdgeFadeEnd = v; }
    void SetCausticsOverWaterFadeStart(float v) { m_causticsOverWaterFadeStart = v; }
    void SetCausticsOverWaterFadeEnd(float v) { m_causticsOverWaterFadeEnd = v; }
    // Empties all five texture pointers.
    void ClearTextures();

    // The four 0-or-1 water feature switches shared by every water, which
    // the forward pass narrows while it draws the refraction copies of the
    // scene; with the overrides on, w is the override's albedo-inherit
    // switch.
    static void SetFeatureFlags(const math::Vector4T<float>& flags) { m_waterFeatureFlags = flags; }
    // Turns the bools into the 0-or-1 floats that the vector form stores, so (true, false, true,
    // true) becomes (1, 0, 1, 1).
    static void SetFeatureFlags(bool x, bool y, bool z, bool w) {
        SetFeatureFlags(math::Vector4T<float>(x ? 1.0f : 0.0f, y ? 1.0f : 0.0f, z ? 1.0f : 0.0f, w ? 1.0f : 0.0f));
    }
    static math::Vector4T<float> GetFeatureFlags() {
        // Replaces w in a copy. The stored w survives, so code that reads the flags here with the
        // switch on and later writes them back through SetFeatureFlags stores the override's w for
        // good.
        math::Vector4T<float> v = m_waterFeatureFlags;
        if (m_overrideEnabled) v.w = m_waterSpecularInheritAlbedoOverride;
        return v;
    }

    // Developer overrides.
    static inline bool m_overrideEnabled = false;
    // Unlike its neighbours this is no override: GetFeatureFlags reads x, y and z from it in both
    // states of the switch. All four features start switched on.
    static inline math::Vector4T<float> m_waterFeatureFlags{1.0f, 1.0f, 1.0f, 1.0f};
    static inline float m_noiseFlowOverride = 0.25f;
    static inline float m_waterSpecularInheritAlbedoOverride = 0.0f;
    static inline float m_waterSpecularShininessOverride = 1.0f;
    static inline float m_waterSpecularPowerOverride = 800.0f;
    static inline float m_fresnelBiasOverride = 0.0f;
    static inline float m_reflectionStrengthOverride = 1.0f;
    static inline float m_waterFoamScaleOverride = 1.0f;
    static inline float m_waterDepthFoamOverride = 32.0f;
    static inline float m_stillWaterNormalStrengthOverride = 0.3f;
    static inline math::Vector3T<float> m_emissiveColourOverride{1.0f, 1.0f, 1.0f};
    static inline float m_emissiveSourceOverride = 1.0f;
    static inline float m_emissiveScaleOverride = 1.0f;
    static inline float m_emissiveMapRefractionDepthOverride = 1.0f;
    static inline math::Vector2T<float> m_emissiveUVScaleOverride{1.0f, 1.0f};
    static inline float m_emissiveFlowSpeedOverride = 1.0f;
    static inline float m_emissiveFlowRotationDegreesOverride = 0.0f;
    // Starts true, so turning the overrides on moves a water of UV mode 0 to mode 1 unless this is
    // cleared first.
    static inline bool m_forceFlowAlignedEmissiveUVOverride = true;
    static inline float m_emissiveBlendOverride = 0.0f;
    static inline math::Vector3T<float> m_extinctionRGBDepthMetresOverride{45.0f, 75.0f, 300.0f};
    static inline math::Vector3T<float> m_extinctionOpaqueWaterColourOverride{0.616f, 0.616f, 0.616f};
    static inline float m_extinctionVisibilityMetresOverride = 50.0f;
    static inline float m_causticsScaleOverride = 5.0f;
    static inline float m_causticsRefractionScaleOverride = 0.18f;
    static inline float m_causticsDepthFadeCutoffOverride = 2400.0f;
    static inline float m_causticsDepthFadeScaleOverride = 3.0f;
    static inline float m_causticsEdgeFadeStartOverride = 100.0f;
    static inline float m_causticsEdgeFadeEndOverride = 200.0f;
    static inline float m_causticsOverWaterFadeStartOverride = 700.0f;
    static inline float m_causticsOverWaterFadeEndOverride = 2300.0f;
    // These two are filled in the .cpp from the water record's preset functions, while the other
    // overrides carry their starting values here.
    static Layers m_normalMapParamsOverride;
    static Layers m_normalMapMacroParamsOverride;

private:
    static uint32_t Index(uint32_t i) {
        // Reports a bad index and then falls back to layer 0, so the arrays are not read or
        // written out of bounds even where the assert lets execution go on. An index of 3
        // therefore gives layer 0, for the setters as well as the getters.
        TVK_ASSERT_MSG(i < NUM_SUPORTED_NORMAL_MAPS, "index < NUM_SUPORTED_NORMAL_MAPS");
        return i < NUM_SUPORTED_NORMAL_MAPS ? i : 0;
    }
    // Both arguments must have the same type, as T is deduced from each of them; a float paired
    // with an int would not compile. The result is a copy, so callers can't change an override
    // through it.
    template <class T>
    static T Pick(const T& value, const T& override) {
        return m_overrideEnabled ? override : value;
    }

    Layers m_normalMapParams{};
    Layers m_normalMapMacroParams{};
    // The same strength starts at 0.25 here, at 0.3 in the override and at 0.5 in
    // WaterPatchConfig, so an unexpected value hints at which source was read.
    float m_stillWaterNormalStrength = 0.25f;
    math::Vector4T<float> m_textureScalesFlowNoiseScale{0.0f, 0.0f, 0.0f, 0.0f};
    float m_waterFoamScale = 0.0f;
    float m_waterDepthFoam = 0.0f;
    float m_waterSpecularPower = 1.0f;
    float m_waterSpecularShininess = 0.0f;
    float m_fade = -1.0f;
    // Holds three of the five pointers that ClearTextures empties; all of them start empty, so a
    // reader has to expect a null texture until one is set.
    std::array<shared_ptr<render::Texture>, NUM_SUPORTED_NORMAL_MAPS> m_normalMapTextures;
    shared_ptr<render::Texture> m_foamTexture;
    shared_ptr<render::Texture> m_emissiveMapTexture;
    float m_emissiveMapMaterialScale = 1.0f;
    math::Vector2T<float> m_emissiveUVScale{0.0f, 0.0f};
    // Always set from the configuration.
    float m_emissiveSource = 0.0f;
    float m_emissiveScale = 0.0f;
};

}  // namespace tvk::graphics
