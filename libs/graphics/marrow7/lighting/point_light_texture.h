#pragma once
// The CPU image of a map square's point-light grid texture (256 x 128
// RGBA8): on the left half, for each tile of the square's four levels, up to
// four ids of the lights that reach it (one a byte, filled from the lowest;
// 0 is empty); on the right half, six texels of each light's record. A hash
// of everything written lets an unchanged fill skip its upload.
#include <cstdint>

#include "graphics/marrow7/lighting/point_light.h"

namespace tvk::graphics {

class PointLightGridTextureData {
public:
    static constexpr uint32_t WIDTH = 256;
    static constexpr uint32_t HEIGHT = 128;
    static constexpr uint32_t TILES = 64;          // a square's side in tiles
    static constexpr uint32_t LEVELS = 4;
    static constexpr uint32_t MASK_COLUMNS = 129;  // a light's influence rows
    static constexpr uint32_t LIGHT_TEXELS = 6;
    static constexpr uint32_t MAX_LIGHT_ID = 0xFF;
    static constexpr float MAX_LIGHT_RADIUS = 8320.0f;
    static constexpr float ATTENUATIONFALLOFF_MIN = 0.1f;
    static constexpr float ATTENUATIONFALLOFF_MAX = 10.0f;
    static constexpr float BACKLIGHTRATIO_MIN = 0.0f;
    static constexpr float BACKLIGHTRATIO_MAX = 1.0f;
    // The shadow-map id of a light without a shadow map.
    static constexpr int32_t NO_SHADOW_MAP = -1;

    // Puts `lightID` into the tiles of levels, rows z and columns x (all
    // inclusive) whose flag mask[maskRow0 + z - zMin][maskCol0 + x - xMin]
    // is set; a tile that already holds four ids keeps them.
    void ApplyLightIDToTextureData(uint32_t lightID, int levelMin, int levelMax, int zMin, int zMax, int xMin,
                                   int xMax, int maskRow0, int maskCol0, const uint8_t (*mask)[MASK_COLUMNS]);
    // Writes the light's record: its position, which the caller gives in the
    // square's local space, radius, shadow-map id, colour, falloff and
    // back-light ratio.
    void ApplyLightDataToTextureData(const PointLight& light, uint32_t lightID, int32_t shadowMapID);

    // Rows top first, each texel's first byte (red) lowest in memory.
    const uint32_t* GetTexels() const { return m_texels; }
    uint32_t GetTexel(uint32_t column, uint32_t row) const { return m_texels[row * WIDTH + column]; }
    // The texel of tile (x, z) on a level, and the k-th texel of a light's
    // record, as (column, row).
    static void TileTexel(uint32_t x, uint32_t z, uint32_t level, uint32_t& column, uint32_t& row);
    static void LightTexel(uint32_t lightID, uint32_t k, uint32_t& column, uint32_t& row);
    // The value v a record texel was written from (its bytes reversed back).
    uint32_t GetLightValue(uint32_t lightID, uint32_t k) const;
    uint64_t GetHash() const { return m_hash; }

private:
    uint32_t m_texels[WIDTH * HEIGHT] = {};
    uint64_t m_hash = 0;
};

}  // namespace tvk::graphics
