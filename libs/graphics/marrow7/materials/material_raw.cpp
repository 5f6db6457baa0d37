/*
 * Turns the bytes of one material record into the fields of MaterialRaw. Decode reads the first
 * byte, passes the rest to the reader for that layout, then judges from the packet's error state
 * and the reader's result whether the record counts as loaded. Both readers take fields strictly
 * in stored order, and flag bits decide which optional ones are present, so a read that is dropped
 * or moved shifts everything after it. They share the helpers for wrap modes, the viewport map and
 * animation speeds.
 */
#include "graphics/marrow7/materials/material_raw.h"

#include <algorithm>
#include <cmath>

#include "bytepacking/packet_view.h"
#include "logger/logger.h"

namespace tvk::graphics {
namespace {

// The two factors are reciprocals of each other: a stored 16512 unpacks to about 1.0, and the
// int16_t range covers speeds of roughly -1.98 to 1.98.
constexpr float ANIMATION_SPEED_UNPACK = 6.0560167e-05f;
constexpr float ANIMATION_SPEED_PACK = 16512.504f;

// The mode of a stored id, or null with the mode's own complaint logged.
template <class Mode>
const Mode* ModeOf(uint8_t id, const char* complaint) {
    const Mode* mode = Mode::FindByID(id);
    if (mode == nullptr) LOG_ERROR("%s (%u)", complaint, id);
    return mode;
}

}  // namespace

uint32_t MaterialRaw::SizeCodeToSize(uint32_t code) {
    // Each code doubles the size before it, so code 3 gives 64 << 3 = 512.
    if (code <= 4) return 64u << code;
    LOG_ERROR("MaterialRaw: Unknown size code: %u", code);
    return 0;
}

float MaterialRaw::AnimationSpeedUnpackValue(int16_t value) { return float(value) * ANIMATION_SPEED_UNPACK; }

int16_t MaterialRaw::AnimationSpeedPackValue(float speed) {
    // Limits the value before the cast, as converting a float outside the int16_t range is
    // undefined. A speed of 3.0 scales to about 49537 and is held at 32767.
    const float packed = std::clamp(speed * ANIMATION_SPEED_PACK, -32768.0f, 32767.0f);
    // A NaN passes through std::clamp, whose comparisons with the bounds are all false, so it
    // needs its own case. Other values are cut toward zero, not rounded.
    return std::isnan(packed) ? int16_t(0) : int16_t(packed);
}

// Expects a default-constructed object: optional fields the record lacks are left as they were.
// Values are written as they are read, so a refused record can be partly filled.
bool MaterialRaw::Decode(int32_t id, PacketView& record) {
    m_id = id;
    m_mw7 = record.g1() != 0;
    const bool decoded = m_mw7 ? DecodeMW7(record) : DecodeMW5(record);
    // Tested before the mode result, because a reader also returns false on a short packet and the
    // log should then name the truncation.
    if (!record.Ok()) {
        LOG_ERROR("MaterialRaw: material %d is truncated: %s", id, record.ErrorText());
        return false;
    }
    if (!decoded) {
        LOG_ERROR("MaterialRaw: material %d names an unknown mode and is dropped", id);
        return false;
    }
    m_loaded = true;
    return true;
}

// Bits 0 to 2 hold the u mode and bits 3 to 5 the v mode: a byte of 10 gives u id 2 and v id 1.
// Both are looked up before either is stored, so a bad byte changes neither.
bool MaterialRaw::DecodeWrap(uint8_t wrap) {
    const graphicutils::TextureWrapMode* u = graphicutils::TextureWrapMode::FindByID(wrap & 7);
    const graphicutils::TextureWrapMode* v = graphicutils::TextureWrapMode::FindByID((wrap >> 3) & 7);
    if (u == nullptr || v == nullptr) {
        LOG_ERROR("TextureWrapMode: Invalid TextureWrapMode ID requested (%u)", wrap);
        return false;
    }
    m_wrapU = u;
    m_wrapV = v;
    return true;
}

// The first two floats are divisors and are kept as reciprocals, so a stored 4 becomes a scale of
// 0.25. The last two are kept as read.
void MaterialRaw::DecodeViewportMap(PacketView& record) {
    m_viewportMapID = record.g4s();
    const float a = record.gFloat();
    const float b = record.gFloat();
    m_viewportMapUVScaleAndAnim[0] = 1.0f / a;
    m_viewportMapUVScaleAndAnim[1] = 1.0f / b;
    m_viewportMapUVScaleAndAnim[2] = record.gFloat();
    m_viewportMapUVScaleAndAnim[3] = record.gFloat();
}

bool MaterialRaw::DecodeMW5(PacketView& record) {
    m_size = SizeCodeToSize(record.g1());
    // The value is not kept, but the byte must be consumed for the flags to be read from the right
    // place.
    record.g1();
    const uint32_t flagsA = record.g4();
    m_hasDiffuseMap = (flagsA & 0x01) != 0;
    m_hasNormalMap = (flagsA & 0x02) != 0;
    m_hasThirdTexture = (flagsA & 0x04) != 0;
    m_hasHDRMap = (flagsA & 0x08) != 0;
    m_hasCubemap = (flagsA & 0x10) != 0;
    // The diffuse map and the cubemap share one stored id, as do the HDR and normal maps below, so
    // a pair with both bits set still takes a single read.
    if (m_hasDiffuseMap || m_hasCubemap) m_diffuseMapID = record.g4s();
    if (m_hasHDRMap || m_hasNormalMap) m_secondMapID = record.g4s();
    // An unknown wrap mode does not end the read; the result is returned at the end, and Decode
    // then refuses the record.
    bool modesKnown = DecodeWrap(record.g1());
    const uint32_t flagsB = record.g4();
    m_unlit = (flagsB & (1u << 0)) != 0;
    m_globalEnvironmentMapped = (flagsB & (1u << 1)) != 0;
    m_shadowCaster = (flagsB & (1u << 2)) != 0;
    m_shadowReceiver = (flagsB & (1u << 3)) != 0;
    m_transparencyCutout = (flagsB & (1u << 20)) != 0;
    m_highlighting = (flagsB & (1u << 21)) != 0;
    if (flagsB & (1u << 18)) m_environmentMaterialID = record.g4s();
    if (flagsB & (1u << 19)) DecodeViewportMap(record);
    if (flagsB & (1u << 4)) {
        m_specularScale = record.gFloat();
        m_specularExponent = record.gFloat();
    }
    if (m_hasNormalMap) m_normalScale = record.gFloat();
    m_flag = record.g1() == 1;
    const BlendMode* blend = ModeOf<BlendMode>(record.g1(), "BlendMode: Invalid BlendMode ID requested");
    const AlphaMode* alpha = ModeOf<AlphaMode>(record.g1(), "AlphaMode: Invalid AlphaMode ID requested");
    // Leaving before the assignments keeps the mode pointers non-null. The alpha mode also decides
    // whether a threshold byte follows, so without it the later fields cannot be located.
    if (blend == nullptr || alpha == nullptr || !record.Ok()) return false;
    m_blendMode = blend;
    m_alphaMode = alpha;
    if (alpha == &AlphaMode::ALPHA_TESTED) m_alphaTestThreshold = record.g1();
    if (flagsB & (1u << 11)) {
        m_refractionAmount = record.gFloat();
        m_refractionIndex = record.gFloat();
        m_refractionDepthBias = record.gFloat();
    }
    // Bit 0 announces the H speed and bit 1 the V speed: 3 is followed by both, H first, and 0 by
    // neither.
    const uint8_t animation = record.g1();
    if (animation & 1) m_textureAnimationH = AnimationSpeedUnpackValue(record.g2s());
    if (animation & 2) m_textureAnimationV = AnimationSpeedUnpackValue(record.g2s());
    // Only a byte of 1 is followed by this block; otherwise its fields, m_colour included, keep
    // their previous values.
    if (record.g1() == 1) {
        m_legacy = true;
        m_legacyType = record.g1s();
        m_legacyValue0 = record.g1s();
        m_legacyValue1 = record.g4s();
        m_legacyValue2 = record.g1();
        m_legacyFlag = record.g1() == 1;
        m_legacyValue3 = record.g1();
        m_hideFacesWhenTextured = record.g1() == 1;
        m_noForcedTextures = record.g1() == 1;
        m_legacyBrightness = record.g1();
        m_legacyWhiteness = record.g1();
        m_colour = record.g2();
    }
    return modesKnown;
}

bool MaterialRaw::DecodeMW7(PacketView& record) {
    const uint32_t flags = record.g4();
    m_unlit = (flags & (1u << 0)) != 0;
    m_shadowCaster = (flags & (1u << 2)) != 0;
    m_shadowReceiver = (flags & (1u << 3)) != 0;
    m_forcedTextures = (flags & (1u << 10)) != 0;
    m_transparencyCutout = (flags & (1u << 20)) != 0;
    m_highlighting = (flags & (1u << 21)) != 0;
    struct Map {
        uint32_t bit;
        uint32_t* size;
        int32_t* id;
        const char* text;
    };
    // The row order is the order of the maps in the record, each stored as a size code followed by
    // an id.
    const Map maps[] = {
        {5, &m_diffuseAlphaMapSize, &m_diffuseAlphaMapID, "m_diffuseAlphaMapID != -1"},
        {6, &m_normalEmissiveMapSize, &m_normalEmissiveMapID, "m_normalEmissiveMapID != -1"},
        {7, &m_metalnessRoughnessMapSize, &m_metalnessRoughnessMapID, "m_metalnessRoughnessMapID != -1"},
    };
    for (const Map& map : maps) {
        if ((flags & (1u << map.bit)) == 0) continue;
        *map.size = SizeCodeToSize(record.g1());
        *map.id = record.g4s();
        // An id of -1 is logged without refusing the record. The Ok test keeps a read past the end
        // from being reported as a missing map.
        if (*map.id == -1 && record.Ok()) LOG_ERROR("MaterialRaw: %s", map.text);
    }
    // From here the reads follow the record's order, not the bit numbers: bit 18 comes before bit
    // 12, and bits 8 and 9 come last.
    if (flags & (1u << 18)) m_environmentMaterialID = record.g4s();
    if (flags & (1u << 19)) DecodeViewportMap(record);
    if (flags & (1u << 12)) m_specularScale = record.gFloat();
    if (flags & (1u << 13)) m_normalScale = record.gFloat();
    if (flags & (1u << 14)) m_vertexColourStrength = record.gFloat();
    if (flags & (1u << 15)) m_emissiveSourceColourARGB = record.g4();
    // Bit 6 also announces the normal and emissive map above, so this scale is present exactly
    // when that map is.
    if (flags & (1u << 6)) m_emissiveScale = record.gFloat();
    if (flags & (1u << 11)) {
        m_refractionAmount = record.gFloat();
        m_refractionIndex = record.gFloat();
        m_refractionDepthBias = record.gFloat();
    }
    if (flags & (1u << 16)) m_fresnelExponent = record.gFloat();
    if (flags & (1u << 17)) m_defaultNonMetalSpecular = record.gFloat();
    if (flags & (1u << 8)) m_textureAnimationH = AnimationSpeedUnpackValue(record.g2s());
    if (flags & (1u << 9)) m_textureAnimationV = AnimationSpeedUnpackValue(record.g2s());
    bool modesKnown = DecodeWrap(record.g1());
    const BlendMode* blend = ModeOf<BlendMode>(record.g1(), "BlendMode: Invalid BlendMode ID requested");
    const HideFacesMode* hide =
        ModeOf<HideFacesMode>(record.g1(), "HideFacesMode: Invalid HideFacesMode ID requested");
    const AlphaMode* alpha = ModeOf<AlphaMode>(record.g1(), "AlphaMode: Invalid AlphaMode ID requested");
    if (blend == nullptr || hide == nullptr || alpha == nullptr || !record.Ok()) return false;
    m_blendMode = blend;
    m_hideFacesMode = hide;
    m_alphaMode = alpha;
    if (alpha == &AlphaMode::ALPHA_TESTED) m_alphaTestThreshold = record.g1();
    m_colour = record.g2();
    record.g1();
    return modesKnown;
}

}  // namespace tvk::graphics
