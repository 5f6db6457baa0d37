#pragma once
// A decoded material record, in the older layout (first byte 0) or the
// newer one (any other first byte); fields a layout does not carry keep
// their defaults. Records come from the asset store: a short record or a
// mode id outside its range is logged and refused, the record left unloaded.
#include <cstdint>

#include "graphics/graphicutils/texture_wrap_mode.h"
#include "graphics/marrow7/materials/material_modes.h"

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

struct MaterialRaw {
    // 0..4 give 64..1024; anything else is logged and gives 0.
    static uint32_t SizeCodeToSize(uint32_t code);
    static float AnimationSpeedUnpackValue(int16_t value);
    static int16_t AnimationSpeedPackValue(float speed);

    // False, with the record unloaded, when it is short or names an unknown mode.
    bool Decode(int32_t id, PacketView& record);

    bool m_loaded = false;
    int32_t m_id = -1;
    bool m_mw7 = false;
    uint32_t m_size = 64;
    bool m_hasDiffuseMap = false;
    bool m_hasNormalMap = false;
    bool m_hasThirdTexture = false;
    bool m_hasHDRMap = false;
    bool m_hasCubemap = false;
    int32_t m_diffuseMapID = -1;
    int32_t m_secondMapID = -1;
    bool m_globalEnvironmentMapped = false;
    bool m_flag = false;
    float m_specularExponent = 0.0f;
    bool m_legacy = false;
    int32_t m_legacyType = 0;
    int32_t m_legacyValue0 = 0;
    int32_t m_legacyValue1 = 0;
    bool m_legacyFlag = false;
    int32_t m_legacyValue2 = 0;
    bool m_hideFacesWhenTextured = false;
    bool m_noForcedTextures = false;
    uint8_t m_legacyBrightness = 0;
    uint8_t m_legacyWhiteness = 0;
    int32_t m_legacyValue3 = 0;
    bool m_forcedTextures = false;
    int32_t m_diffuseAlphaMapID = -1;
    int32_t m_normalEmissiveMapID = -1;
    int32_t m_metalnessRoughnessMapID = -1;
    uint32_t m_diffuseAlphaMapSize = 0;
    uint32_t m_normalEmissiveMapSize = 0;
    uint32_t m_metalnessRoughnessMapSize = 0;
    float m_vertexColourStrength = 1.0f;
    uint32_t m_emissiveSourceColourARGB = 0;
    float m_emissiveScale = 32.0f;
    float m_fresnelExponent = 5.0f;
    float m_defaultNonMetalSpecular = 0.03f;
    const HideFacesMode* m_hideFacesMode = &HideFacesMode::NEVER;
    float m_textureAnimationH = 0.0f;
    float m_textureAnimationV = 0.0f;
    int32_t m_environmentMaterialID = -1;
    int32_t m_viewportMapID = -1;
    float m_viewportMapUVScaleAndAnim[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_unlit = false;
    bool m_shadowCaster = true;
    bool m_shadowReceiver = true;
    float m_specularScale = 0.0f;
    float m_normalScale = 1.0f;
    float m_refractionAmount = 0.0f;
    float m_refractionIndex = 1.0f;
    float m_refractionDepthBias = 0.0f;
    const BlendMode* m_blendMode = &BlendMode::NORMAL;
    const AlphaMode* m_alphaMode = &AlphaMode::ALPHA_OPAQUE;
    uint32_t m_alphaTestThreshold = 255;
    const graphicutils::TextureWrapMode* m_wrapU = &graphicutils::TextureWrapMode::CLAMP;
    const graphicutils::TextureWrapMode* m_wrapV = &graphicutils::TextureWrapMode::CLAMP;
    uint16_t m_colour = 0;
    bool m_highlighting = false;
    bool m_transparencyCutout = false;

private:
    bool DecodeMW5(PacketView& record);
    bool DecodeMW7(PacketView& record);
    bool DecodeWrap(uint8_t wrap);
    void DecodeViewportMap(PacketView& record);
};

}  // namespace tvk::graphics
