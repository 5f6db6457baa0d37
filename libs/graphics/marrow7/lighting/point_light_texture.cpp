/*
 * Fills a texture image in memory by two separate calls for a light: one spreads its id over the
 * tiles it reaches, the other writes its record at a place computed from the same id. Tiles and
 * records share one array but never overlap, as records start at column 128. Both calls also fold
 * what they were given into the running hash.
 */
#include "graphics/marrow7/lighting/point_light_texture.h"

#include <algorithm>

#include "core/assert.h"
#include "math/colour/packed_colour.h"
#include "tvl/string/hash_combine.h"

namespace tvk::graphics {

namespace {

// The record's values are read by the shaders with their top byte in red.
uint32_t Reversed(uint32_t v) {
    // Swaps the byte order, 0x11223344 becoming 0x44332211. Applied twice it gives the value back,
    // which GetLightValue relies on.
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

uint64_t Signed(int64_t v) { return uint64_t(v); }

}  // namespace

// The four levels lie as a two by two arrangement of 64 x 64 blocks: tile x 5, z 10 on level 3 is
// at column 69, row 74.
void PointLightGridTextureData::TileTexel(uint32_t x, uint32_t z, uint32_t level, uint32_t& column, uint32_t& row) {
    row = z + (level >= 2 ? TILES : 0);
    column = x + ((level & 1) != 0 ? TILES : 0);
}

// Ids from 128 up reuse the same 128 rows further right: texel 2 of light 130 is at column 194,
// row 2.
void PointLightGridTextureData::LightTexel(uint32_t lightID, uint32_t k, uint32_t& column, uint32_t& row) {
    row = lightID & 127;
    column = (lightID < 128 ? 128 : 192) + k;
}

uint32_t PointLightGridTextureData::GetLightValue(uint32_t lightID, uint32_t k) const {
    uint32_t column = 0, row = 0;
    LightTexel(lightID, k, column, row);
    return Reversed(GetTexel(column, row));
}

void PointLightGridTextureData::ApplyLightIDToTextureData(uint32_t lightID, int levelMin, int levelMax, int zMin,
                                                          int zMax, int xMin, int xMax, int maskRow0, int maskCol0,
                                                          const uint8_t (*mask)[MASK_COLUMNS]) {
    TVK_ASSERT_MSG(lightID <= MAX_LIGHT_ID, "lightID <= 0xFF");
    // The maxima are inclusive, hence the strict comparisons. The mask's row count cannot be
    // checked here, so the caller must supply a row for each z.
    const bool inside = levelMin >= 0 && levelMax < int(LEVELS) && zMin >= 0 && zMax < int(TILES) && xMin >= 0 &&
                        xMax < int(TILES) && maskRow0 >= 0 && maskCol0 >= 0 &&
                        maskCol0 + (xMax - xMin) < int(MASK_COLUMNS) && mask != nullptr;
    TVK_ASSERT_MSG(inside, "the light's tiles lie inside the map square and its mask");
    // Refuses bad arguments before anything is written or hashed, even where execution carries on
    // past the asserts.
    if (lightID > MAX_LIGHT_ID || !inside) return;
    for (int level = levelMin; level <= levelMax; ++level) {
        for (int z = zMin; z <= zMax; ++z) {
            const uint8_t* flags = mask[maskRow0 + (z - zMin)];
            for (int x = xMin; x <= xMax; ++x) {
                if (flags[maskCol0 + (x - xMin)] == 0) continue;
                uint32_t column = 0, row = 0;
                TileTexel(uint32_t(x), uint32_t(z), uint32_t(level), column, row);
                uint32_t& texel = m_texels[row * WIDTH + column];
                // Takes the lowest empty byte: id 9 turns 0x00000705 into 0x00090705. An id
                // applied twice takes two bytes, and id 0 leaves the tile as it was.
                for (uint32_t shift = 0; shift < 32; shift += 8) {
                    if (((texel >> shift) & 0xFFu) != 0) continue;
                    texel |= lightID << shift;
                    break;
                }
            }
        }
    }
    hash_combine(m_hash, lightID);
    for (int value : {levelMin, levelMax, zMin, zMax, xMin, xMax, maskRow0, maskCol0}) hash_combine(m_hash, Signed(value));
}

void PointLightGridTextureData::ApplyLightDataToTextureData(const PointLight& light, uint32_t lightID,
                                                            int32_t shadowMapID) {
    TVK_ASSERT_MSG(lightID <= MAX_LIGHT_ID, "lightID <= 0xFF");
    if (lightID > MAX_LIGHT_ID) return;
    // The conversion drops the fraction towards zero, so 10.9 becomes 10 and -10.9 becomes -10.
    const int32_t x = int32_t(light.GetPosition().x);
    const int32_t y = int32_t(light.GetPosition().y);
    const int32_t z = int32_t(light.GetPosition().z);
    // Maps 0 to MAX_LIGHT_RADIUS onto 16 bits: 4160 gives 32767. The radius must lie in that
    // range.
    const uint32_t radius = uint32_t(uint16_t(uint32_t(light.GetRadius() * 65535.0f / MAX_LIGHT_RADIUS)));
    // NO_SHADOW_MAP becomes 0xFFFF in the low half.
    const uint32_t shadow = uint32_t(shadowMapID) & 0xFFFFu;
    const uint32_t colour = math::R8G8B8A8FromColour4(light.GetColour());
    const float falloff =
        std::clamp(light.GetAttenuationFalloff(), ATTENUATIONFALLOFF_MIN, ATTENUATIONFALLOFF_MAX);
    // The largest falloff, 10, gives 65535. With falloff 1 (0x1999) and back light 0.5 (0x7F), the
    // last texel's value is 0x19997F00.
    const uint32_t falloff16 = uint32_t(uint16_t(uint32_t(falloff * 6553.5f)));
    const float backLight = std::clamp(light.GetBackLightRatio(), BACKLIGHTRATIO_MIN, BACKLIGHTRATIO_MAX);
    const uint32_t backLight8 = uint32_t(uint8_t(uint32_t(backLight * 255.0f)));
    const uint32_t values[LIGHT_TEXELS] = {uint32_t(x), uint32_t(y), uint32_t(z), radius << 16 | shadow, colour,
                                           falloff16 << 16 | backLight8 << 8};
    for (uint32_t k = 0; k < LIGHT_TEXELS; ++k) {
        uint32_t column = 0, row = 0;
        LightTexel(lightID, k, column, row);
        m_texels[row * WIDTH + column] = Reversed(values[k]);
    }
    hash_combine(m_hash, lightID);
    // The position is hashed as truncated, so a move from 10.2 to 10.7 changes neither texels nor
    // hash.
    for (int64_t value : {int64_t(x), int64_t(y), int64_t(z)}) hash_combine(m_hash, Signed(value));
    hash_combine(m_hash, radius);
    hash_combine(m_hash, Signed(shadowMapID));
    hash_combine(m_hash, colour);
    hash_combine(m_hash, falloff16);
    hash_combine(m_hash, backLight8);
}

}  // namespace tvk::graphics
