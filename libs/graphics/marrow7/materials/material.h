/*
 * Holds the values of one surface and gives them out through plain getters; once one of the three
 * initialising calls has run, no other method changes them. Much of the state belongs to one
 * format only, and IsMW7 tells which group is meaningful: on a new object filled once, the getters
 * of the other group return defaults rather than fail. A default-constructed object is not yet a
 * valid material, which lets a table keep gaps for unused ids.
 */
#pragma once
// How a surface is shaded: its texture maps and their sizes, alpha and blend
// behaviour, wrapping and animation, lighting responses and the legacy
// values of the older format. Filled from a decoded record or made as one of
// the reserved placeholders: -1 default and legacy, -2 legacy loading, -3
// version-7, -4 version-7 loading.
#include <cstdint>

#include "graphics/graphicutils/texture_wrap_mode.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/materials/material_raw.h"

namespace tvk::graphics {

class Material {
public:
    Material() = default;
    void Initialise(int32_t id, const MaterialRaw& record);
    void InitialiseDummy(bool mw7);
    void InitialiseLoading(bool mw7);

    bool IsValid() const { return m_valid; }
    bool IsMW7() const { return m_mw7; }
    int32_t GetID() const { return m_id; }
    // Legacy only; a version-7 material has a size for each map instead and leaves this at 0.
    int32_t GetSize() const { return m_size; }
    bool HasDiffuseMap() const { return m_hasDiffuseMap; }
    bool HasNormalMap() const { return m_hasNormalMap; }
    bool HasHDRMap() const { return m_hasHDRMap; }
    bool HasCubemap() const { return m_hasCubemap; }
    // Comes from legacy type 6 alone; a version-7 material reports false even when it has a
    // normal-emissive map.
    bool HasEmissiveMap() const { return m_hasEmissiveMap; }
    bool HasSpecularMap() const { return m_hasSpecularMap; }
    int32_t GetDiffuseMapID() const { return m_diffuseMapID; }
    int32_t GetHDRNormalMapID() const { return m_hdrNormalMapID; }
    bool IsGlobalEnvironmentMapped() const { return m_globalEnvironmentMapped; }
    float GetSpecularExponent() const { return m_specularExponent; }
    bool IsLegacyMaterial() const { return m_legacyMaterial; }
    uint8_t GetLegacyWhiteness() const { return m_legacyWhiteness; }
    uint8_t GetLegacyBrightness() const { return m_legacyBrightness; }
    int32_t GetDiffuseAlphaMapID() const { return m_diffuseAlphaMapID; }
    int32_t GetNormalEmissiveMapID() const { return m_normalEmissiveMapID; }
    int32_t GetMetalnessRoughnessMapID() const { return m_metalnessRoughnessMapID; }
    int32_t GetDiffuseAlphaMapSize() const { return m_diffuseAlphaMapSize; }
    int32_t GetNormalEmissiveMapSize() const { return m_normalEmissiveMapSize; }
    int32_t GetMetalnessRoughnessMapSize() const { return m_metalnessRoughnessMapSize; }
    uint32_t GetEmissiveSourceColourARGB() const { return m_emissiveSourceColourARGB; }
    // Zero stands for no colour, so black counts as a colour only with a non-zero alpha.
    bool HasEmissiveSourceColour() const { return m_emissiveSourceColourARGB != 0; }
    float GetEmissiveScale() const { return m_emissiveScale; }
    float GetFresnelExponent() const { return m_fresnelExponent; }
    float GetDefaultNonMetalSpecular() const { return m_defaultNonMetalSpecular; }
    // Inverts the strength onto 0 to 255 and drops the fraction: 1.0 gives 0, 0.25 gives 191 (from
    // 191.25) and 0.0 gives 255. Nothing clamps it, so a strength outside 0 to 1 leaves that
    // range. A legacy material keeps the default strength of 1.0 and so gives 0.
    int32_t GetVertexColourStrengthAsWhiteness() const { return int32_t(255.0f - m_vertexColourStrength * 255.0f); }
    const HideFacesMode* GetHideFacesMode() const { return m_hideFacesMode; }
    int32_t GetEnvironmentMaterialID() const { return m_environmentMaterialID; }
    int32_t GetViewportMapID() const { return m_viewportMapID; }
    // Points at four floats inside this object, so it is valid only as long as the material
    // itself.
    const float* GetViewportMapUVScaleAndAnim() const { return m_viewportMapUVScaleAndAnim; }
    float GetMaterialAnimationH() const { return m_materialAnimationH; }
    float GetMaterialAnimationV() const { return m_materialAnimationV; }
    bool IsUnlit() const { return m_unlit; }
    bool IsShadowCaster() const { return m_shadowCaster; }
    bool IsShadowReceiver() const { return m_shadowReceiver; }
    bool HasForcedTextures() const { return m_forcedTextures; }
    bool HasHighlighting() const { return m_highlighting; }
    bool HasTransparencyCutout() const { return m_transparencyCutout; }
    float GetSpecularScale() const { return m_specularScale; }
    float GetNormalScale() const { return m_normalScale; }
    float GetRefractionAmount() const { return m_refractionAmount; }
    float GetRefractionIndex() const { return m_refractionIndex; }
    float GetRefractionDepthBias() const { return m_refractionDepthBias; }
    // Modes are handed out as pointers that the material does not own; Initialise tells them apart
    // by address.
    const BlendMode* GetBlendMode() const { return m_blendMode; }
    const AlphaMode* GetAlphaMode() const { return m_alphaMode; }
    int32_t GetAlphaTestThreshold() const { return m_alphaTestThreshold; }
    const graphicutils::TextureWrapMode* GetWrapU() const { return m_wrapU; }
    const graphicutils::TextureWrapMode* GetWrapV() const { return m_wrapV; }
    uint32_t GetColour() const { return m_colour; }
    // Version 7: any of its three maps; legacy: a diffuse, normal or HDR map.
    bool HasTextures() const;

private:
    // Serves the placeholders only; a record supplies these fields itself.
    void InitialiseShared();

    // Raised by each of the three initialising methods and lowered by none, so false marks a slot
    // that was never filled; MaterialManager answers for such a slot with its default material.
    bool m_valid = false;
    bool m_mw7 = false;
    int32_t m_id = -1;
    int32_t m_size = 0;
    bool m_hasDiffuseMap = false;
    bool m_hasNormalMap = false;
    bool m_hasThirdTexture = false;
    bool m_hasHDRMap = false;
    bool m_hasCubemap = false;
    bool m_hasEmissiveMap = false;
    bool m_hasSpecularMap = false;
    int32_t m_diffuseMapID = -1;
    int32_t m_hdrNormalMapID = -1;
    bool m_globalEnvironmentMapped = false;
    bool m_legacyFlag = false;
    float m_specularExponent = 0.0f;
    bool m_legacyMaterial = false;
    uint8_t m_legacyWhiteness = 0;
    uint8_t m_legacyBrightness = 0;
    // Legacy form of the hide-faces setting; Initialise folds it into m_hideFacesMode, which is
    // the value the getter gives out.
    bool m_hideFacesWithTextures = false;
    // For these three ids -1 means no map, which is what HasTextures tests.
    int32_t m_diffuseAlphaMapID = -1;
    int32_t m_normalEmissiveMapID = -1;
    int32_t m_metalnessRoughnessMapID = -1;
    int32_t m_diffuseAlphaMapSize = 0;
    int32_t m_normalEmissiveMapSize = 0;
    int32_t m_metalnessRoughnessMapSize = 0;
    uint32_t m_emissiveSourceColourARGB = 0;
    float m_emissiveScale = 1.0f;
    float m_fresnelExponent = 0.0f;
    float m_defaultNonMetalSpecular = 0.0f;
    float m_vertexColourStrength = 1.0f;
    const HideFacesMode* m_hideFacesMode = &HideFacesMode::NEVER;
    int32_t m_environmentMaterialID = -1;
    int32_t m_viewportMapID = -1;
    float m_viewportMapUVScaleAndAnim[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_materialAnimationH = 0.0f;
    float m_materialAnimationV = 0.0f;
    bool m_unlit = false;
    bool m_shadowCaster = false;
    bool m_shadowReceiver = false;
    bool m_forcedTextures = false;
    bool m_highlighting = false;
    bool m_transparencyCutout = false;
    // Zero here, while the placeholders use 1 for both scales and for the refraction index: an
    // unfilled material is not the same as a neutral one.
    float m_specularScale = 0.0f;
    float m_normalScale = 0.0f;
    float m_refractionAmount = 0.0f;
    float m_refractionIndex = 0.0f;
    float m_refractionDepthBias = 0.0f;
    const BlendMode* m_blendMode = &BlendMode::NORMAL;
    const AlphaMode* m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    int32_t m_alphaTestThreshold = 0;
    const graphicutils::TextureWrapMode* m_wrapU = &graphicutils::TextureWrapMode::CLAMP;
    const graphicutils::TextureWrapMode* m_wrapV = &graphicutils::TextureWrapMode::CLAMP;
    // Already RGB: Initialise converts it from the record's HSL value.
    uint32_t m_colour = 0;
};

}  // namespace tvk::graphics
