// The world map's ground pictures: one a visible map square, made from the
// underlay's pixels at the size the zoom needs, with the overlaid tiles'
// shapes painted over them.
#include <algorithm>
#include <chrono>

#include "core/assert.h"
#include "game/marrow5/engineworld/worldmap/world_map.h"

namespace tvk::game {

// A ground square is about 32 * zoom pixels wide on the screen, so zoom 4 shows it at 128 and zoom
// 8 at 256. The picture size steps up with it. Exactly 4, 6 and 8 still take the smaller size,
// while exactly 3 takes 64.
int WorldMap::GetDesiredTerrainTextureSize() const {
    const float z = m_currentZoom;
    if (z > 8.0f) return 512;
    if (z > 6.0f) return 256;
    if (z > 4.0f) return 128;
    if (z >= 3.0f) return 64;
    return 32;
}

namespace {

// Overwrites the pixel, alpha included, in red, green, blue, alpha byte order.
void Put(uint8_t* p, uint32_t rgba) {
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
}

// The colour over the pixel by its own alpha, as packed-integer blending
// does it: red and blue together, green alone, each divided by 256.
void Blend(uint8_t* p, uint32_t rgba) {
    const uint32_t a = rgba & 0xff;
    const uint32_t src = rgba >> 8;  // 0xRRGGBB
    const uint32_t dst = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    // The two weights add up to 255, so each channel's sum fits in 16 bits and cannot spill into
    // its neighbour. Red 255 at alpha 128 over 0 gives 32640 >> 8 = 127; at full alpha it gives
    // 254, because of the division by 256.
    const uint32_t rb = ((src & 0xff00ff) * a + (dst & 0xff00ff) * (255 - a)) & 0xff00ff00;
    const uint32_t g = ((src & 0x00ff00) * a + (dst & 0x00ff00) * (255 - a)) & 0x00ff0000;
    const uint32_t out = (rb | g) >> 8;
    p[0] = uint8_t(out >> 16);
    p[1] = uint8_t(out >> 8);
    p[2] = uint8_t(out);
    p[3] = 255;
}

}  // namespace

// Returns size * size RGBA pixels with the north in row 0. The underlay is copied first, halved
// for 32 and enlarged by whole steps otherwise, and the overlay tiles go on top because they may
// blend with it.
std::vector<uint8_t> WorldMap::GenerateTerrainTexture(int sx, int sz, int size) const {
    TVK_FATAL_IF(m_underlay.GetData() == nullptr, "sourceDataRGBA != nullptr");
    TVK_ASSERT_MSG(size == 32 || size == 64 || size == 128 || size == 256 || size == 512, "a ground picture size");
    std::vector<uint8_t> out(size_t(size) * size_t(size) * 4, 0);
    const uint8_t* source = m_underlay.GetData();
    const int width = m_underlayWidth;
    // Row 0 of the underlay is the map's northern edge; z runs north.
    const auto pixel = [&](int x, int z) -> const uint8_t* {
        const int row = sz * 64 + 63 - z, column = sx * 64 + x;
        if (row < 0 || column < 0 || row >= m_underlayHeight || column >= width) return nullptr;
        return source + (size_t(row) * size_t(width) + size_t(column)) * 4;
    };
    if (size == 32) {
        for (int row = 0; row < 32; ++row) {
            for (int column = 0; column < 32; ++column) {
                // Each output pixel averages a block of 2 by 2 tiles. Rows count down from the
                // north while pixel() takes z from the south, hence the 63 minus.
                unsigned sum[3] = {0, 0, 0};
                for (int dz = 0; dz < 2; ++dz) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const uint8_t* p = pixel(column * 2 + dx, 63 - (row * 2 + dz));
                        if (p == nullptr) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    }
                }
                uint8_t* o = &out[(size_t(row) * 32 + size_t(column)) * 4];
                for (int c = 0; c < 3; ++c) o[c] = uint8_t(sum[c] / 4);
                o[3] = 255;
            }
        }
    } else {
        // Pixels per tile side: 4 for a 256 picture. Each tile becomes a k by k block of one
        // colour, and tiles outside the underlay stay zero, which is transparent.
        const int k = size / 64;
        for (int z = 0; z < 64; ++z) {
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = pixel(x, z);
                if (p == nullptr) continue;
                for (int by = 0; by < k; ++by) {
                    uint8_t* o = &out[(size_t((63 - z) * k + by) * size_t(size) + size_t(x * k)) * 4];
                    for (int bx = 0; bx < k; ++bx) std::copy(p, p + 4, o + bx * 4);
                }
            }
        }
    }
    const size_t square = size_t(sz) * size_t(m_underlaySquaresAcross) + size_t(sx);
    // The index means nothing for a negative square, so the bounds are tested before it is used. A
    // square without overlay data returns with the underlay alone.
    if (sx < 0 || sz < 0 || sx >= m_underlaySquaresAcross || square >= m_overlayTiles.size()) return out;
    const int k = size == 32 ? 1 : size / 64;
    for (const OverlayTileData& tile : m_overlayTiles[square]) {
        // The low six bits are the shape, counted from 1, and the next two select among four
        // variants of it. 0x45 is shape 5, looked up at index 4, with variant 1.
        const int shape = tile.shape & 0x3f;
        if (shape < 1 || shape > int(OverlayShapeData::SHAPES)) continue;  // stored data: no such mask
        const Array<bool>& mask = m_shapes.GetShapeData(unsigned(shape - 1), unsigned(tile.shape >> 6 & 3), unsigned(k));
        // At size 32 four tiles share one pixel, so a later tile in the list paints over an
        // earlier one, or blends with it.
        const int row0 = size == 32 ? (63 - tile.z) / 2 : (63 - tile.z) * k;
        const int column0 = size == 32 ? tile.x / 2 : tile.x * k;
        for (int r = 0; r < k; ++r) {
            for (int c = 0; c < k; ++c) {
                uint8_t* o = &out[(size_t(row0 + r) * size_t(size) + size_t(column0 + c)) * 4];
                // The mask splits the tile between two colours pixel by pixel.
                const uint32_t colour = mask[size_t(r * k + c)] ? tile.colourB : tile.colourA;
                if (tile.blend) Blend(o, colour);
                else Put(o, colour);
            }
        }
    }
    return out;
}

}  // namespace tvk::game
