/*
 * Encodes one material's parameters into the texels of its settings record. Initialise clears the
 * record, converts the scalars to fixed point and ors their bytes into the channels of the
 * material's layout. SetTextureSlots then ors in where the textures lie, using channels that
 * Initialise left at zero, and marks the record valid. Since bytes are merged and not overwritten,
 * Initialise has to run first, both to clear old bits and to choose the layout that
 * SetTextureSlots follows.
 */
#include "graphics/marrow7/materials/textures/texture_atlas_material_settings.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "graphics/marrow7/materials/material.h"

namespace tvk::graphics {
namespace {

uint32_t Fixed(float v, float low, float high, float scale, float offset, uint32_t max) {
    const float clamped = std::clamp(v, low, high);
    const float encoded = std::clamp(clamped * scale + offset, 0.0f, float(max));
    return uint32_t(encoded);
}

uint32_t Hi(uint32_t v16) { return (v16 >> 8) & 0xFF; }
uint32_t Lo(uint32_t v16) { return v16 & 0xFF; }

// Wrap modes are compared by address with the shared instances. The low two bits mean clamp or
// border on U and V, the next two repeat, so repeating U with clamped V gives 4 + 2 = 6. If either
// mode is null the result is 0, even when the other one is set.
uint32_t WrapBits(const Material& material) {
    using graphicutils::TextureWrapMode;
    const TextureWrapMode* u = material.GetWrapU();
    const TextureWrapMode* v = material.GetWrapV();
    if (u == nullptr || v == nullptr) return 0;
    uint32_t bits = 0;
    if (u == &TextureWrapMode::CLAMP || u == &TextureWrapMode::BORDER) bits |= 1;
    if (v == &TextureWrapMode::CLAMP || v == &TextureWrapMode::BORDER) bits |= 2;
    if (u == &TextureWrapMode::REPEAT) bits |= 4;
    if (v == &TextureWrapMode::REPEAT) bits |= 8;
    return bits;
}

}  // namespace

// A NaN saturates low: std::clamp passes it through, the float-to-int step
// below must not see it.
uint32_t TextureAtlasMaterialSettings::Signed16(float v) {
    return v == v ? Fixed(v, -2.0f, 2.0f, 16383.75f, 32767.5f, 65535) : 0;
}
uint32_t TextureAtlasMaterialSettings::Unit8(float v) { return v == v ? Fixed(v, 0.0f, 1.0f, 255.0f, 0.0f, 255) : 0; }
uint32_t TextureAtlasMaterialSettings::Ten16(float v) {
    return v == v ? Fixed(v, 0.0f, 10.0f, 6553.5f, 0.0f, 65535) : 0;
}
uint32_t TextureAtlasMaterialSettings::Normal16(float v) {
    return v == v ? Fixed(v, -8.0f, 17.7f, 2550.0f, 20400.0f, 65535) : 0;
}
uint32_t TextureAtlasMaterialSettings::Emissive16(float v) {
    return v == v ? Fixed(v, 0.0f, 32.0f, 2047.96875f, 0.0f, 65535) : 0;
}
// Covers 1 to 3 only: 1.5 gives 191.25 - 127.5 = 63.75, stored as 63, and anything up to 1 gives
// 0.
uint32_t TextureAtlasMaterialSettings::Refraction8(float v) {
    return v == v ? Fixed(v, 1.0f, 3.0f, 127.5f, -127.5f, 255) & 0xFF : 0;
}

void TextureAtlasMaterialSettings::Or(uint32_t texel, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // R at the lowest address, whatever the host's byte order.
    uint8_t bytes[4];
    std::memcpy(bytes, &m_data[texel], 4);
    bytes[0] |= uint8_t(r);
    bytes[1] |= uint8_t(g);
    bytes[2] |= uint8_t(b);
    bytes[3] |= uint8_t(a);
    std::memcpy(&m_data[texel], bytes, 4);
}

bool TextureAtlasMaterialSettings::Initialise(const Material& material) {
    m_mw7 = material.IsMW7();
    m_valid = false;
    m_data.fill(0);
    const uint32_t wrap = WrapBits(material);
    const uint32_t animH = Signed16(material.GetMaterialAnimationH());
    const uint32_t animV = Signed16(material.GetMaterialAnimationV());
    const uint32_t normal = Normal16(material.GetNormalScale());
    const float refraction = material.GetRefractionAmount();
    const uint32_t refraction16 = Ten16(refraction);
    const float* uv = material.GetViewportMapUVScaleAndAnim();
    const uint32_t uvX = Signed16(uv[0]), uvY = Signed16(uv[1]), uvZ = Signed16(uv[2]), uvW = Signed16(uv[3]);
    const uint32_t id = uint32_t(material.GetID());
    if (m_mw7) {
        const uint32_t specular =
            Fixed(material.GetSpecularScale(), MIN_SPECULAR_FACTOR_MW7, MAX_SPECULAR_FACTOR_MW7, 7.9998779296875f,
                  0.0f, 65535);
        const uint32_t emissive = Emissive16(material.GetEmissiveScale());
        const uint32_t colour = material.GetEmissiveSourceColourARGB();
        const uint32_t fresnel = Ten16(material.GetFresnelExponent());
        Or(1, 0, 0, Hi(emissive), Lo(emissive));
        Or(2, 0, 0, 0, wrap);
        Or(3, Hi(animH), Lo(animH), Hi(animV), Lo(animV));
        Or(4, Hi(specular), Lo(specular), Hi(normal), Lo(normal));
        // The alpha byte of the ARGB colour is dropped; its channel tells instead whether the
        // material has an emissive source colour.
        Or(5, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF,
           material.HasEmissiveSourceColour() ? 255 : 0);
        // Refraction is kept in three ranges: 0 to 1, 1 to 3 and 0 to 10. For 1.5 the bytes are
        // 255, 63, and 9830 split into 0x26 and 0x66.
        Or(6, Unit8(refraction), Refraction8(refraction), Hi(refraction16), Lo(refraction16));
        Or(7, Unit8(material.GetDefaultNonMetalSpecular()), Hi(fresnel), Lo(fresnel), 0);
        Or(8, Hi(uvX), Lo(uvX), Hi(uvY), Lo(uvY));
        Or(9, Hi(uvZ), Lo(uvZ), Hi(uvW), Lo(uvW));
    } else {
        const uint32_t specular = Fixed(material.GetSpecularExponent(), MIN_SPECULAR_FACTOR_MW5,
                                        MAX_SPECULAR_FACTOR_MW5, 255.0f, 0.0f, 65535);
        Or(1, 0, 0, 0, wrap);
        Or(2, Hi(animH), Lo(animH), Hi(animV), Lo(animV));
        Or(3, Hi(specular), Lo(specular), Hi(normal), Lo(normal));
        Or(4, Unit8(refraction), Refraction8(refraction), Hi(refraction16), Lo(refraction16));
        Or(5, Hi(uvX), Lo(uvX), Hi(uvY), Lo(uvY));
        Or(6, Hi(uvZ), Lo(uvZ), Hi(uvW), Lo(uvW));
    }
    // Both layouts keep the low 16 bits of the id here, high byte first.
    Or(11, (id >> 8) & 0xFF, id & 0xFF, 0, 0);
    return true;
}

void TextureAtlasMaterialSettings::SetTextureSlots(const std::array<uint16_t, 3>& slotsX,
                                                   const std::array<uint16_t, 3>& slotsY,
                                                   const std::array<uint8_t, 3>& sizes) {
    TVK_ASSERT_MSG(sizes[0] != 0 || sizes[1] != 0 || sizes[2] != 0, "sizes != 0");
    // A slot position can need nine bits but a channel holds eight, so the ninth bits are gathered
    // here, two per texture with X below Y. For texture 1 at X = 300, the channel gets 44 and bit
    // 2 of this byte is set.
    uint32_t ninth = 0;
    const uint32_t textures = m_mw7 ? 3 : 2;
    for (uint32_t t = 0; t < textures; ++t) {
        if (slotsX[t] & 0x100) ninth |= 1u << (t * 2);
        if (slotsY[t] & 0x100) ninth |= 1u << (t * 2 + 1);
    }
    Or(0, slotsX[0] & 0xFF, slotsY[0] & 0xFF, slotsX[1] & 0xFF, slotsY[1] & 0xFF);
    if (m_mw7) {
        Or(1, slotsX[2] & 0xFF, slotsY[2] & 0xFF, 0, 0);
        Or(2, sizes[0], sizes[1], sizes[2], 0);
        Or(7, 0, 0, 0, ninth);
    } else {
        Or(1, sizes[0], sizes[1], ninth, 0);
    }
    m_valid = true;
}

}  // namespace tvk::graphics
