#include "tvl/string/crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tvk {

namespace {
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
}  // namespace

constexpr std::array<uint32_t, 256> CRCTable32 = MakeTable();

namespace {

// zlib's CRC works on whole words; it takes the previous result, which it
// complements into the register itself, so the register goes in
// complemented and the result is the complement of the final register.
uint32_t PortableCRC32(const void* data, size_t length, uint32_t crc) {
    return uint32_t(crc32_z(~uLong(crc) & 0xFFFFFFFFu, static_cast<const Bytef*>(data), length));
}

#if defined(__x86_64__)
// Carry-less multiplication folds 64 bytes a step (four 128-bit lanes), then
// the lanes into one, then 128 bits to 32 by the reflected polynomial's
// Barrett reduction: three times zlib's rate on a download's groups. The
// constants are x^(k) mod P for the fold distances, P' and its quotient.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The register after length bytes (at least 64, a multiple of 16).
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldRegister(const uint8_t* p, size_t length, uint32_t crc) {
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i polynomial = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    length -= 64;
    for (; length >= 64; p += 64, length -= 64) {
        x1 = Fold(x1, k1k2, load(p));
        x2 = Fold(x2, k1k2, load(p + 16));
        x3 = Fold(x3, k1k2, load(p + 32));
        x4 = Fold(x4, k1k2, load(p + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; length >= 16; p += 16, length -= 16) x1 = Fold(x1, k3k4, load(p));
    __m128i x = _mm_xor_si128(_mm_clmulepi64_si128(x1, k3k4, 0x10), _mm_srli_si128(x1, 8));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), polynomial, 0x10), low32);
    x = _mm_xor_si128(x, _mm_clmulepi64_si128(t, polynomial, 0x00));
    return uint32_t(_mm_extract_epi32(x, 1));
}

uint32_t FoldingCRC32(const void* data, size_t length, uint32_t crc) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (length >= 64) {
        const size_t body = length & ~size_t(15);
        crc = FoldRegister(p, body, crc);
        p += body;
        length -= body;
    }
    for (size_t i = 0; i < length; ++i) crc = CRCTable32[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
#endif

using CRC32Function = uint32_t (*)(const void*, size_t, uint32_t);

CRC32Function ChooseCRC32() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1")) return FoldingCRC32;
#endif
    return PortableCRC32;
}

}  // namespace

uint32_t CRC32(const void* data, size_t length, uint32_t crc) {
    static const CRC32Function chosen = ChooseCRC32();
    return chosen(data, length, crc);
}

uint32_t CRC32Portable(const void* data, size_t length, uint32_t crc) {
    return PortableCRC32(data, length, crc);
}

}  // namespace tvk
