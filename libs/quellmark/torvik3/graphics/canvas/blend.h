#pragma once
// Colour arithmetic of the classic 2-D canvas: channel scaling and the
// translucent blend of one source colour over one canvas pixel (Porter-Duff
// over, straight alpha out). Shared by the shapes, the sprite modes, the
// glyph plotters and the software rasteriser.
#include <array>
#include <cstdint>

#include "core/assert.h"

namespace tvk::quellmark::graphics {

// Red, green and blue scaled by factor / 256; the top byte of the result is 0.
inline uint32_t ComputeCompositeRGB(uint32_t rgb, uint32_t factor) {
    return ((((rgb & 0xFF00FFu) * factor) >> 8) & 0xFF00FFu) | ((((rgb & 0x00FF00u) * factor) >> 8) & 0x00FF00u);
}

// A classic transparency (0 opaque to 255) as the drawing alpha: the low
// byte of its complement, 255 - transparency for 0 to 255.
inline constexpr int32_t TransparencyToAlpha(int32_t transparency) { return ~transparency & 0xFF; }

// 65280 / n for the blend's output alphas (2 to 509), so that no pixel pays
// for a divide.
inline constexpr std::array<uint16_t, 512> kBlendReciprocals = [] {
    std::array<uint16_t, 512> t {};
    for (uint32_t n = 1; n < t.size(); ++n) t[n] = uint16_t(65280u / n);
    return t;
}();

// premultiplied = ComputeCompositeRGB(colour, srcA); 1 <= srcA <= 254 and
// complementSrcA = 255 - srcA (callers send 0 nowhere and 255 to an opaque
// write).
inline uint32_t BlendPixel(uint32_t premultiplied, uint32_t srcA, uint32_t complementSrcA, uint32_t destination) {
    TVK_ASSERT_MSG(srcA > 0 && srcA < 255,
                   "BlendPixel is only valid for sources that are not fully transparent or fully opaque");
    TVK_ASSERT_MSG(complementSrcA == (255 - srcA), "Precalculated inverse alpha is incorrect");
    const uint32_t kept = (complementSrcA * (destination >> 24)) >> 8;
    const uint32_t outA = srcA + kept + 1;
    const uint32_t sum = ComputeCompositeRGB(destination, kept) + premultiplied;
    return (outA << 24) | ComputeCompositeRGB(sum, kBlendReciprocals[outA & 511u]);
}

}  // namespace tvk::quellmark::graphics
