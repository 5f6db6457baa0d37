/*
 * Applies a gamma curve to pixel data in place and builds bordered copies of BC3 level chains.
 * Each correction first brings the shared 256-entry table up to date, then looks colours up in it:
 * raw bytes directly, compressed blocks through their two RGB565 end points. The border function
 * allocates its result and leaves the source unchanged.
 */
#include "hal/render/utils/pixel_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/assert.h"

namespace tvk::render {

namespace {

uint8_t g_gammaTable[256];
float g_gammaLast = -1.0f;

void BuildGammaTable(float gamma) {
    if (gamma == g_gammaLast) return;
    for (int i = 0; i < 256; ++i) {
        // The result is cut, not rounded: gamma 2 turns 128 into 64.25, stored as 64.
        const double value = std::pow(i / 255.0, static_cast<double>(gamma)) * 255.0;
        g_gammaTable[i] = static_cast<uint8_t>(std::min(255, static_cast<int>(value)));
    }
    g_gammaLast = gamma;
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Write16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// An RGB565 colour through the gamma table, packed again with rounding.
uint16_t CorrectRGB565(uint16_t colour) {
    // Repeating a channel's top bits widens it to the full 8-bit range: 5-bit 16 becomes 132 and
    // 31 becomes 255. The multiply and shift below undo this: (132 x 249 + 1014) >> 11 = 16.
    const uint32_t r5 = (colour >> 11) & 31, g6 = (colour >> 5) & 63, b5 = colour & 31;
    const uint32_t r = g_gammaTable[(r5 << 3) | (r5 >> 2)];
    const uint32_t g = g_gammaTable[(g6 << 2) | (g6 >> 4)];
    const uint32_t b = g_gammaTable[(b5 << 3) | (b5 >> 2)];
    const uint32_t rp = (r * 249 + 1014) >> 11, gp = (g * 253 + 505) >> 10, bp = (b * 249 + 1014) >> 11;
    return static_cast<uint16_t>((rp << 11) | (gp << 5) | bp);
}

}  // namespace

void GammaCorrect(uint8_t* data, uint32_t stride, uint32_t length, float gamma) {
    if (data == nullptr || stride == 0) return;
    BuildGammaTable(gamma);
    for (uint32_t offset = 0; offset + 3 <= length; offset += stride) {
        for (uint32_t c = 0; c < 3; ++c) data[offset + c] = g_gammaTable[data[offset + c]];
    }
}

void GammaCorrectDXT1(uint8_t* data, uint32_t length, float gamma) {
    if (data == nullptr) return;
    BuildGammaTable(gamma);
    for (uint32_t offset = 0; offset + 8 <= length; offset += 8) {
        uint8_t* block = data + offset;
        const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
        if (c0 == c1) {
            // Equal before: the block stays as it is but for the colour.
            const uint16_t n = CorrectRGB565(c0);
            Write16(block, n);
            Write16(block + 2, n);
            continue;
        }
        const bool fourColour = c0 > c1;
        uint16_t n0 = CorrectRGB565(c0), n1 = CorrectRGB565(c1);
        // Equal end points select three-colour mode, where index 3 is transparent black; a former
        // four-colour block would show holes, so every index becomes 0.
        if (n0 == n1) {
            Write16(block, n0);
            Write16(block + 2, n1);
            std::memset(block + 4, 0, 4);
            continue;
        }
        // With gamma 2, c0 = 4096 (red 2) and c1 = 4064 (red 1, green 63) become 0 and 2016,
        // because both reds fall to 0 and green then decides.
        if ((n0 > n1) != fourColour) {
            // Correction reversed the order, which decides the mode: swap the
            // end points back and let every texel keep its colour.
            std::swap(n0, n1);
            for (int i = 4; i < 8; ++i) {
                uint8_t packed = block[i];
                uint8_t out = 0;
                for (int t = 0; t < 4; ++t) {
                    uint8_t index = (packed >> (2 * t)) & 3;
                    // With four colours, 0 and 1 trade places, as do 2 and 3, so 0xE4 becomes
                    // 0xB1. With three, 2 is the midpoint and 3 transparent, so both stay, and
                    // 0xE4 becomes 0xE1.
                    if (fourColour || index < 2) index ^= 1;
                    out |= static_cast<uint8_t>(index << (2 * t));
                }
                block[i] = out;
            }
        }
        Write16(block, n0);
        Write16(block + 2, n1);
    }
}

void GammaCorrectDXT5(uint8_t* data, uint32_t length, float gamma) {
    if (data == nullptr) return;
    BuildGammaTable(gamma);
    for (uint32_t offset = 0; offset + 16 <= length; offset += 16) {
        // The first 8 bytes hold alpha. BC3 decodes four colours whatever the order of the end
        // points, so no index needs changing.
        uint8_t* colour = data + offset + 8;
        Write16(colour, CorrectRGB565(Read16(colour)));
        Write16(colour + 2, CorrectRGB565(Read16(colour + 2)));
    }
}

shared_ptr<uint8_t[]> GutterCompressedTextureData(const uint8_t* data, uint32_t& size, uint32_t sourceSize,
                                                  uint32_t paddedSize) {
    constexpr uint32_t BLOCK = 16;
    const int32_t padding = (static_cast<int32_t>(paddedSize) - static_cast<int32_t>(sourceSize)) / 2;
    const uint32_t srcBlocks = sourceSize / 4, dstBlocks = paddedSize / 4;
    const uint32_t padBlocks = padding > 0 ? static_cast<uint32_t>(padding) / 4 : 0;
    const bool valid = padding > 0 && padding % 4 == 0 && (srcBlocks + (padBlocks * 2) == dstBlocks);
    TVK_ASSERT(padding > 0 && padding % 4 == 0 && (srcBlocks + (padBlocks * 2) == dstBlocks));
    if (!valid || data == nullptr) return shared_ptr<uint8_t[]>();

    uint32_t dstByteTotal = 0;
    uint32_t srcBytes = 0;
    uint32_t levels = 0;
    // Levels go on while the border is at least one block wide and source bytes remain: 128 padded
    // to 144 has 2 border blocks, so two levels of 36 and 18 blocks a side, 25920 bytes. The
    // incoming size must end on a level boundary.
    for (uint32_t i = 0; (padBlocks >> i) > 0 && srcBytes < size; ++i) {
        const uint32_t s = std::max(1u, srcBlocks >> i), d = std::max(1u, dstBlocks >> i);
        srcBytes += s * s * BLOCK;
        dstByteTotal += d * d * BLOCK;
        ++levels;
    }
    TVK_ASSERT(dstByteTotal > 16);
    shared_ptr<uint8_t[]> result(new uint8_t[dstByteTotal]);
    const uint8_t* src = data;
    uint8_t* dst = result.get();
    for (uint32_t i = 0; i < levels; ++i) {
        const uint32_t s = std::max(1u, srcBlocks >> i), d = std::max(1u, dstBlocks >> i);
        const uint32_t pad = (d - s) / 2;
        for (uint32_t y = 0; y < d; ++y) {
            // Rows and columns wrap: the border shows the opposite edges.
            const uint32_t sy = (y + s * (pad / s + 1) - pad) % s;
            // Adding a multiple of s larger than pad keeps the unsigned sum from going below zero:
            // with s = 32 and pad = 2, x = 0 reads column 30, while 2 and 34 both read column 0.
            for (uint32_t x = 0; x < d; ++x) {
                const uint32_t sx = (x + s * (pad / s + 1) - pad) % s;
                std::memcpy(dst + (y * d + x) * BLOCK, src + (sy * s + sx) * BLOCK, BLOCK);
            }
        }
        src += s * s * BLOCK;
        dst += d * d * BLOCK;
    }
    size = dstByteTotal;
    return result;
}

}  // namespace tvk::render
