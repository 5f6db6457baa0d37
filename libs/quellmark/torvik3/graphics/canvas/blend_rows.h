#pragma once
// Rows of the translucent blend (blend.h) and of the keyed copy, four pixels
// at a time where SSE2 is there, eight where the processor has AVX2 (asked
// once, at run time; the SSE2 and plain loops take the rest). The results
// are those of BlendPixel pixel for pixel: over an opaque pixel the blend
// keeps alpha 255 and its reciprocal is exactly 256, so it reduces to
// per-channel products of at most 255 x 253, which 16-bit lanes hold; a group
// with any other pixel takes the per-pixel rule.
#include <cstddef>
#include <cstdint>

#include "quellmark/torvik3/graphics/canvas/blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TVK_BLEND_ROWS_AVX2 1
#include <immintrin.h>
#define TVK_AVX2_FUNCTION __attribute__((target("avx2")))
#endif

namespace tvk::quellmark::graphics {

// The rules of one pixel, as the rows apply them.
inline uint32_t BlendRowPixel(uint32_t d, uint32_t premultiplied, uint32_t srcA, bool emptyTakesPlain,
                              uint32_t overEmpty) {
    return emptyTakesPlain && d == 0 ? overEmpty : BlendPixel(premultiplied, srcA, 255 - srcA, d);
}

// Translucent write of a source pixel: over empty the plain colour with the
// alpha, else the blend.
inline void TransPixel(uint32_t& d, uint32_t s, uint32_t a) {
    d = d == 0 ? ((s & 0xFFFFFFu) | a << 24) : BlendPixel(ComputeCompositeRGB(s, a), a, 255 - a, d);
}

// TransPixel over n pixels where the source is not 0; kept out of line so
// that the vector loops calling it for a mixed group keep their registers.
[[gnu::noinline]] inline void TransPixels(uint32_t* d, const uint32_t* s, int n, uint32_t a) {
    for (int k = 0; k < n; ++k)
        if (s[k] != 0) TransPixel(d[k], s[k], a);
}

#if defined(TVK_BLEND_ROWS_AVX2)
// The same pieces as sse2 below, eight pixels wide.
namespace avx2 {

inline bool Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

TVK_AVX2_FUNCTION inline __m256i Scale(__m256i px, __m256i factor16) {
    const __m256i blueRed = _mm256_mulhi_epu16(_mm256_slli_epi16(px, 8), factor16);
    const __m256i green = _mm256_mulhi_epu16(_mm256_and_si256(px, _mm256_set1_epi32(0xFF00)), factor16);
    return _mm256_or_si256(blueRed, _mm256_slli_epi16(green, 8));
}

TVK_AVX2_FUNCTION inline __m256i Factor(uint32_t f) { return _mm256_set1_epi16(int16_t(f)); }

// sse2::OverOpaque, with d's alpha byte (255) scaled in its lane by 65535 /
// 65536, which leaves 255: the sum comes out opaque without an or.
TVK_AVX2_FUNCTION inline __m256i OverOpaque(__m256i d, __m256i kept16, __m256i premultiplied) {
    const __m256i keptAndAll = _mm256_or_si256(kept16, _mm256_set1_epi32(int(0xFFFF0000u)));
    const __m256i blueRed = _mm256_mulhi_epu16(_mm256_slli_epi16(d, 8), kept16);
    const __m256i greenAlpha = _mm256_mulhi_epu16(_mm256_and_si256(d, _mm256_set1_epi32(int(0xFF00FF00u))), keptAndAll);
    return _mm256_add_epi32(_mm256_or_si256(blueRed, _mm256_slli_epi16(greenAlpha, 8)), premultiplied);
}

// True when every lane of d is opaque or set in skipped.
TVK_AVX2_FUNCTION inline bool OpaqueOrSkipped(__m256i d, __m256i skipped) {
    return _mm256_testc_si256(skipped, _mm256_andnot_si256(d, _mm256_set1_epi32(int(0xFF000000u))));
}

template <bool kEmptyTakesPlain>
TVK_AVX2_FUNCTION inline __m256i OverOpaqueOrPlain(__m256i px, __m256i empty, __m256i kept16, __m256i pre,
                                                   __m256i plain) {
    const __m256i blended = OverOpaque(px, kept16, pre);
    return kEmptyTakesPlain ? _mm256_blendv_epi8(blended, plain, empty) : blended;
}

// BlendRow eight pixels at a time, the last group (under eight) through a
// lane mask; answers how many pixels it took.
template <bool kEmptyTakesPlain>
TVK_AVX2_FUNCTION inline int BlendRow(uint32_t* d, int n, uint32_t premultiplied, uint32_t srcA, uint32_t overEmpty) {
    const __m256i kept16 = Factor(((255 - srcA) * 255) >> 8);
    const __m256i pre = _mm256_set1_epi32(int(premultiplied));
    const __m256i plain = _mm256_set1_epi32(int(overEmpty));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i empty = kEmptyTakesPlain ? _mm256_cmpeq_epi32(px, zero) : zero;
        if (!OpaqueOrSkipped(px, empty)) {
            for (int k = i; k < i + 8; ++k) d[k] = BlendRowPixel(d[k], premultiplied, srcA, kEmptyTakesPlain, overEmpty);
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), OverOpaqueOrPlain<kEmptyTakesPlain>(px, empty, kept16, pre, plain));
    }
    if (i < n) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i px = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), lanes);
        const __m256i empty = kEmptyTakesPlain ? _mm256_and_si256(_mm256_cmpeq_epi32(px, zero), lanes) : zero;
        if (OpaqueOrSkipped(px, _mm256_or_si256(empty, _mm256_xor_si256(lanes, _mm256_set1_epi32(-1))))) {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), lanes,
                                   OverOpaqueOrPlain<kEmptyTakesPlain>(px, empty, kept16, pre, plain));
            i = n;
        }
    }
    return i;
}

// Groups of eight of TransSpriteRow; answers how many pixels it took. The
// groups that need the per-pixel rule are noted and done after each run of
// up to 64 groups, so that the vector loop makes no call and keeps its
// constants in registers.
TVK_AVX2_FUNCTION inline int TransSpriteGroups(uint32_t* d, const uint32_t* s, int n, uint32_t alpha, __m256i kept16,
                                               __m256i alpha16) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    while (i + 8 <= n) {
        const int first = i;
        uint64_t mixed = 0;
        for (int group = 0; group < 64 && i + 8 <= n; ++group, i += 8) {
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            const __m256i keep = _mm256_cmpeq_epi32(src, zero);
            if (!OpaqueOrSkipped(px, keep)) {
                mixed |= uint64_t(1) << group;
                continue;
            }
            const __m256i blended = OverOpaque(px, kept16, Scale(src, alpha16));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_blendv_epi8(blended, px, keep));
        }
        for (; mixed != 0; mixed &= mixed - 1) {
            const int at = first + 8 * __builtin_ctzll(mixed);
            TransPixels(d + at, s + at, 8, alpha);
        }
    }
    return i;
}

TVK_AVX2_FUNCTION inline int TransSpriteRow(uint32_t* d, const uint32_t* s, int n, uint32_t alpha) {
    return TransSpriteGroups(d, s, n, alpha, Factor(((255 - alpha) * 255) >> 8), Factor(alpha));
}

// The rows of a sprite plot in one call: the constants are made once, not
// once a row, which for small sprites cost as much as their pixels.
TVK_AVX2_FUNCTION inline void TransSpriteRows(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride,
                                              int n, int rows, uint32_t alpha) {
    const __m256i kept16 = Factor(((255 - alpha) * 255) >> 8), alpha16 = Factor(alpha);
    for (int row = 0; row < rows; ++row, d += dStride, s += sStride) {
        const int i = TransSpriteGroups(d, s, n, alpha, kept16, alpha16);
        if (i < n) TransPixels(d + i, s + i, n - i, alpha);
    }
}

}  // namespace avx2
#endif

#if defined(__SSE2__)
// Four-pixel pieces of the rules, shared with the software rasteriser.
namespace sse2 {

// Red, green and blue of four pixels scaled by factor / 256 (factor <= 256),
// alpha bytes 0. A channel c scaled is the high half of (c << 8) times the
// factor, with no unpacking: blue and red are the low bytes of their 16-bit
// lanes, green the high byte of its lane, and alpha is masked off.
inline __m128i Scale(__m128i px, __m128i factor16) {
    const __m128i blueRed = _mm_mulhi_epu16(_mm_slli_epi16(px, 8), factor16);
    const __m128i green = _mm_mulhi_epu16(_mm_and_si128(px, _mm_set1_epi32(0xFF00)), factor16);
    return _mm_or_si128(blueRed, _mm_slli_epi16(green, 8));
}

// A factor for Scale: f in every 16-bit lane.
inline __m128i Factor(uint32_t f) { return _mm_set1_epi16(int16_t(f)); }

// BlendPixel over four opaque pixels, with premultiplied as its contract has
// it (ComputeCompositeRGB of a colour by srcA): the channel sums stay below
// 253, so nothing carries and the alpha byte is the 255 or'd in.
inline __m128i OverOpaque(__m128i d, __m128i kept16, __m128i premultiplied) {
    return _mm_or_si128(_mm_add_epi32(Scale(d, kept16), premultiplied), _mm_set1_epi32(int(0xFF000000u)));
}

// The lanes whose alpha byte is 255.
inline __m128i OpaqueLanes(__m128i d) {
    return _mm_cmpeq_epi32(_mm_or_si128(d, _mm_set1_epi32(0x00FFFFFF)), _mm_set1_epi32(-1));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

}  // namespace sse2
#endif

// d[i] = BlendPixel(premultiplied, srcA, 255 - srcA, d[i]) (premultiplied as
// BlendPixel takes it), or overEmpty where
// d[i] is 0 when emptyTakesPlain.
inline void BlendRow(uint32_t* d, int n, uint32_t premultiplied, uint32_t srcA, bool emptyTakesPlain = false,
                     uint32_t overEmpty = 0) {
    int i = 0;
#if defined(TVK_BLEND_ROWS_AVX2)
    if (avx2::Available())
        i = emptyTakesPlain ? avx2::BlendRow<true>(d, n, premultiplied, srcA, overEmpty)
                            : avx2::BlendRow<false>(d, n, premultiplied, srcA, overEmpty);
#endif
#if defined(__SSE2__)
    using namespace sse2;
    const __m128i kept16 = Factor(((255 - srcA) * 255) >> 8);
    const __m128i pre = _mm_set1_epi32(int(premultiplied));
    const __m128i plain = _mm_set1_epi32(int(overEmpty));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i opaque = OpaqueLanes(px);
        const __m128i empty = emptyTakesPlain ? _mm_cmpeq_epi32(px, zero) : zero;
        if (_mm_movemask_epi8(_mm_or_si128(opaque, empty)) != 0xFFFF) {
            for (int k = i; k < i + 4; ++k) d[k] = BlendRowPixel(d[k], premultiplied, srcA, emptyTakesPlain, overEmpty);
            continue;
        }
        const __m128i blended = OverOpaque(px, kept16, pre);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), emptyTakesPlain ? Select(empty, plain, blended) : blended);
    }
#endif
    for (; i < n; ++i) d[i] = BlendRowPixel(d[i], premultiplied, srcA, emptyTakesPlain, overEmpty);
}

// Where s[i] is not 0: over an empty d[i] the source colour with alpha, else
// the blend of the source scaled by alpha (1 to 254).
inline void TransSpriteRow(uint32_t* d, const uint32_t* s, int n, uint32_t alpha) {
    int i = 0;
#if defined(TVK_BLEND_ROWS_AVX2)
    if (avx2::Available()) i = avx2::TransSpriteRow(d, s, n, alpha);
#endif
#if defined(__SSE2__)
    using namespace sse2;
    const __m128i kept16 = Factor(((255 - alpha) * 255) >> 8);
    const __m128i alpha16 = Factor(alpha);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i keep = _mm_cmpeq_epi32(src, zero);
        // Keyed-out lanes and opaque ones; an empty destination is rare
        // and takes the per-pixel rule.
        if (_mm_movemask_epi8(_mm_or_si128(keep, OpaqueLanes(px))) != 0xFFFF) {
            TransPixels(d + i, s + i, 4, alpha);
            continue;
        }
        const __m128i blended = OverOpaque(px, kept16, Scale(src, alpha16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Select(keep, px, blended));
    }
#endif
    TransPixels(d + i, s + i, n - i, alpha);
}

// TransSpriteRow over rows rows, d and s advancing by their strides.
inline void TransSpriteRows(uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int n, int rows,
                            uint32_t alpha) {
#if defined(TVK_BLEND_ROWS_AVX2)
    if (avx2::Available()) {
        avx2::TransSpriteRows(d, dStride, s, sStride, n, rows, alpha);
        return;
    }
#endif
    for (int row = 0; row < rows; ++row, d += dStride, s += sStride) TransSpriteRow(d, s, n, alpha);
}

// d[i] = s[i] where s[i] is not 0.
inline void KeyedCopyRow(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    using namespace sse2;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i keep = _mm_cmpeq_epi32(src, zero);
        const int keepMask = _mm_movemask_epi8(keep);
        if (keepMask == 0xFFFF) continue;
        if (keepMask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Select(keep, px, src));
    }
#endif
    for (; i < n; ++i)
        if (s[i] != 0) d[i] = s[i];
}

}  // namespace tvk::quellmark::graphics

#undef TVK_AVX2_FUNCTION
