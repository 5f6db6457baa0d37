// The row blends against the per-pixel rule they stand for, and the blend's
// reciprocal table against the divide it replaces: every alpha over every
// destination alpha, and rows whose groups of four mix opaque, empty,
// translucent and keyed pixels, with lengths that leave a tail.
#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/graphics/canvas/blend_rows.h"

namespace tvk::quellmark::graphics {
namespace {

// The blend as first written, with its divide.
uint32_t DividingBlend(uint32_t premultiplied, uint32_t srcA, uint32_t destination) {
    const uint32_t kept = ((255 - srcA) * (destination >> 24)) >> 8;
    const uint32_t outA = srcA + kept + 1;
    const uint32_t sum = ComputeCompositeRGB(destination, kept) + premultiplied;
    return (outA << 24) | ComputeCompositeRGB(sum, 65280u / outA);
}

// A spread of pixels: mostly opaque, some empty, some translucent, in runs
// and alone, so that groups of four are whole and mixed.
std::vector<uint32_t> Pixels(int n, uint32_t seed) {
    std::vector<uint32_t> out;
    uint32_t x = seed;
    for (int i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        const uint32_t rgb = x >> 8;
        const uint32_t kind = (x >> 3) % 16;
        out.push_back(kind < 10 ? 0xFF000000u | rgb : kind < 13 ? 0 : ((x & 0xFE) << 24) | rgb);
    }
    return out;
}

TEST(BlendRows, TheReciprocalTableGivesTheDividesResults) {
    for (uint32_t srcA = 1; srcA < 255; ++srcA)
        for (uint32_t dstA = 0; dstA < 256; ++dstA)
            for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x80FF01u, 0x123456u}) {
                const uint32_t premultiplied = ComputeCompositeRGB(0xFEDCBAu, srcA);
                const uint32_t d = dstA << 24 | rgb;
                ASSERT_EQ(BlendPixel(premultiplied, srcA, 255 - srcA, d), DividingBlend(premultiplied, srcA, d))
                    << srcA << " " << dstA << " " << rgb;
            }
}

TEST(BlendRows, ARowBlendsAsEachPixelWould) {
    for (uint32_t srcA : {1u, 2u, 60u, 128u, 200u, 254u})
        for (bool emptyTakesPlain : {false, true})
            for (int n : {0, 1, 3, 4, 5, 64, 67}) {
                const std::vector<uint32_t> before = Pixels(n, srcA * 7 + uint32_t(n));
                const uint32_t premultiplied = ComputeCompositeRGB(0x3399CCu, srcA);
                const uint32_t plain = 0x3399CCu | srcA << 24;
                std::vector<uint32_t> row = before;
                BlendRow(row.data(), n, premultiplied, srcA, emptyTakesPlain, plain);
                for (int i = 0; i < n; ++i) {
                    const uint32_t d = before[size_t(i)];
                    const uint32_t expected =
                        emptyTakesPlain && d == 0 ? plain : DividingBlend(premultiplied, srcA, d);
                    ASSERT_EQ(row[size_t(i)], expected) << srcA << " " << emptyTakesPlain << " " << n << " " << i;
                }
            }
}

TEST(BlendRows, TranslucentAndKeyedSpriteRowsWriteOnlyTheirPixels) {
    for (uint32_t alpha : {1u, 77u, 128u, 254u})
        // 600: more than one run of 64 eight-pixel groups.
        for (int n : {1, 4, 6, 64, 65, 600}) {
            const std::vector<uint32_t> before = Pixels(n, alpha + uint32_t(n) * 31);
            std::vector<uint32_t> source = Pixels(n, alpha * 3 + 1);
            for (uint32_t& s : source)
                if (s != 0 && (s & 0x700) == 0) s = 0;  // more keyed-out pixels
            std::vector<uint32_t> trans = before, keyed = before;
            TransSpriteRow(trans.data(), source.data(), n, alpha);
            KeyedCopyRow(keyed.data(), source.data(), n);
            for (int i = 0; i < n; ++i) {
                const uint32_t d = before[size_t(i)], s = source[size_t(i)];
                const uint32_t expected = s == 0   ? d
                                          : d == 0 ? (s & 0xFFFFFFu) | alpha << 24
                                                   : DividingBlend(ComputeCompositeRGB(s, alpha), alpha, d);
                ASSERT_EQ(trans[size_t(i)], expected) << alpha << " " << n << " " << i;
                ASSERT_EQ(keyed[size_t(i)], s != 0 ? s : d) << n << " " << i;
            }
        }
}

}  // namespace
}  // namespace tvk::quellmark::graphics
