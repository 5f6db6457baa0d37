/*
 * Builds a material in one of two formats, version 7 or legacy, from a decoded record or from
 * fixed placeholder values. The format flag decides which group of fields is filled; fields that
 * belong only to the other format stay as they were, so the result assumes a freshly constructed
 * object. The fields common to both formats follow, and a last step corrects the alpha mode of
 * some legacy materials.
 */
#include "graphics/marrow7/materials/material.h"

#include "math/colour/marrow_colour.h"

namespace tvk::graphics {

// Version 7 compares ids with -1 alone, so its placeholder, with map ids -1, -2 and -3, counts as
// textured, while the legacy placeholder, with its flags cleared, does not.
bool Material::HasTextures() const {
    if (m_mw7) return m_diffuseAlphaMapID != -1 || m_normalEmissiveMapID != -1 || m_metalnessRoughnessMapID != -1;
    return m_hasDiffuseMap || m_hasNormalMap || m_hasHDRMap;
}

void Material::Initialise(int32_t id, const MaterialRaw& record) {
    m_valid = true;
    m_mw7 = record.m_mw7;
    m_id = id;
    if (m_mw7) {
        m_diffuseAlphaMapID = record.m_diffuseAlphaMapID;
        m_normalEmissiveMapID = record.m_normalEmissiveMapID;
        m_metalnessRoughnessMapID = record.m_metalnessRoughnessMapID;
        m_diffuseAlphaMapSize = int32_t(record.m_diffuseAlphaMapSize);
        m_normalEmissiveMapSize = int32_t(record.m_normalEmissiveMapSize);
        m_metalnessRoughnessMapSize = int32_t(record.m_metalnessRoughnessMapSize);
        m_emissiveSourceColourARGB = record.m_emissiveSourceColourARGB;
        m_emissiveScale = record.m_emissiveScale;
        m_specularScale = record.m_specularScale;
        m_fresnelExponent = record.m_fresnelExponent;
        m_defaultNonMetalSpecular = record.m_defaultNonMetalSpecular;
        m_vertexColourStrength = record.m_vertexColourStrength;
        m_hideFacesMode = record.m_hideFacesMode;
        m_forcedTextures = record.m_forcedTextures;
    } else {
        m_size = int32_t(record.m_size);
        m_hasDiffuseMap = record.m_hasDiffuseMap;
        m_hasNormalMap = record.m_hasNormalMap;
        m_hasThirdTexture = record.m_hasThirdTexture;
        m_hasHDRMap = record.m_hasHDRMap;
        m_hasCubemap = record.m_hasCubemap;
        m_diffuseMapID = record.m_diffuseMapID;
        m_hdrNormalMapID = record.m_secondMapID;
        m_globalEnvironmentMapped = record.m_globalEnvironmentMapped;
        m_legacyFlag = record.m_legacyFlag;
        m_specularExponent = record.m_specularExponent;
        m_legacyMaterial = record.m_legacy;
        m_legacyWhiteness = record.m_legacyWhiteness;
        m_legacyBrightness = record.m_legacyBrightness;
        m_hideFacesWithTextures = record.m_hideFacesWhenTextured;
        // The legacy alpha-usage code is the record's legacy type.
        m_hasEmissiveMap = record.m_legacyType == 6;
        m_hasSpecularMap = record.m_legacyType == 1;
        // Legacy records state this in the negative, unlike the version-7 flag, which is copied as
        // it is.
        m_forcedTextures = !record.m_noForcedTextures;
        // Without the flag the mode keeps its earlier value, which is NEVER on a new material.
        if (m_hideFacesWithTextures) m_hideFacesMode = &HideFacesMode::TEXTURES_ON;
    }
    m_materialAnimationH = record.m_textureAnimationH;
    m_materialAnimationV = record.m_textureAnimationV;
    m_environmentMaterialID = record.m_environmentMaterialID;
    m_viewportMapID = record.m_viewportMapID;
    for (int i = 0; i < 4; ++i) m_viewportMapUVScaleAndAnim[i] = record.m_viewportMapUVScaleAndAnim[i];
    m_unlit = record.m_unlit;
    m_shadowCaster = record.m_shadowCaster;
    m_shadowReceiver = record.m_shadowReceiver;
    m_specularScale = record.m_specularScale;
    m_normalScale = record.m_normalScale;
    m_refractionAmount = record.m_refractionAmount;
    m_refractionIndex = record.m_refractionIndex;
    m_refractionDepthBias = record.m_refractionDepthBias;
    m_blendMode = record.m_blendMode;
    m_alphaMode = record.m_alphaMode;
    m_alphaTestThreshold = int32_t(record.m_alphaTestThreshold);
    m_wrapU = record.m_wrapU;
    m_wrapV = record.m_wrapV;
    m_highlighting = record.m_highlighting;
    m_transparencyCutout = record.m_transparencyCutout;
    m_colour = math::MarrowColour::HSLToRGB(record.m_colour);
    // Has to follow the copy of the alpha mode, which it overrides: a legacy material of type 1 or
    // with a cubemap becomes opaque whatever mode its record gives. The mode is compared by
    // address, not by content.
    if (!m_mw7 && m_alphaMode != &AlphaMode::ALPHA_OPAQUE && (record.m_legacyType == 1 || m_hasCubemap)) {
        m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    }
}

void Material::InitialiseDummy(bool mw7) {
    m_valid = true;
    if (mw7) {
        m_id = -3;
        m_mw7 = true;
        // Each map gets its own reserved negative id, so the three placeholders stay
        // distinguishable.
        m_diffuseAlphaMapID = -1;
        m_normalEmissiveMapID = -2;
        m_metalnessRoughnessMapID = -3;
        m_diffuseAlphaMapSize = m_normalEmissiveMapSize = m_metalnessRoughnessMapSize = 8;
        m_emissiveSourceColourARGB = 0;
        m_emissiveScale = 1.0f;
        // Zero strength makes GetVertexColourStrengthAsWhiteness return 255.
        m_vertexColourStrength = 0.0f;
    } else {
        m_id = -1;
        m_size = 8;
        m_mw7 = false;
        m_hasDiffuseMap = m_hasNormalMap = m_hasThirdTexture = m_hasHDRMap = m_hasCubemap = false;
        m_hasEmissiveMap = m_hasSpecularMap = false;
        m_diffuseMapID = -1;
        m_hdrNormalMapID = -2;
        m_environmentMaterialID = -2;
        m_globalEnvironmentMapped = m_legacyFlag = false;
        m_specularExponent = 0.0f;
        m_legacyMaterial = false;
        m_legacyWhiteness = m_legacyBrightness = 0;
        m_hideFacesWithTextures = false;
    }
    InitialiseShared();
}

// Gives neutral values: scales and refraction index of 1, no refraction, no shadows, opaque. It
// also resets the hide-faces mode and forced textures, and InitialiseDummy calls it last, so a
// format-specific value for those would have to be set after this call.
void Material::InitialiseShared() {
    m_viewportMapID = -1;
    m_materialAnimationH = m_materialAnimationV = 0.0f;
    m_unlit = m_shadowCaster = m_shadowReceiver = false;
    m_specularScale = 1.0f;
    m_normalScale = 1.0f;
    m_refractionAmount = 0.0f;
    m_refractionIndex = 1.0f;
    m_refractionDepthBias = 0.0f;
    m_blendMode = &BlendMode::NORMAL;
    m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    m_alphaTestThreshold = 255;
    m_wrapU = m_wrapV = &graphicutils::TextureWrapMode::CLAMP;
    m_hideFacesMode = &HideFacesMode::NEVER;
    m_forcedTextures = false;
    m_colour = 0;
    m_highlighting = m_transparencyCutout = false;
}

void Material::InitialiseLoading(bool mw7) {
    InitialiseDummy(mw7);
    // The ids are set after the dummy values, which would otherwise put back -3 or -1 here.
    m_id = mw7 ? -4 : -2;
    m_diffuseMapID = -4;
}

}  // namespace tvk::graphics
