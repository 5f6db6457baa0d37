#include "encryption/isaac.h"

#include <cstring>

namespace tvk {

namespace {

constexpr uint32_t kGoldenRatio = 0x9E3779B9u;

inline void Mix(uint32_t (&w)[8]) {
    uint32_t& a = w[0]; uint32_t& b = w[1]; uint32_t& c = w[2]; uint32_t& d = w[3];
    uint32_t& e = w[4]; uint32_t& f = w[5]; uint32_t& g = w[6]; uint32_t& h = w[7];
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
}

}  // namespace

Isaac::Isaac(const std::array<int, 4>& seed) {
    m_count = 0;
    m_a = m_b = m_c = 0;
    Init(seed);
}

void Isaac::Init(const std::array<int, 4>& seed) {
    // The accumulators start again too, or a reseeded generator would carry
    // its past into the new stream and drift from its peer's.
    m_a = m_b = m_c = 0;
    std::memset(m_results, 0, sizeof m_results);
    std::memset(m_memory, 0, sizeof m_memory);
    for (int i = 0; i < 4; ++i) m_results[i] = static_cast<uint32_t>(seed[i]);

    uint32_t w[8];
    for (uint32_t& x : w) x = kGoldenRatio;
    for (int i = 0; i < 4; ++i) Mix(w);

    // Two passes: the seed (in the results) into memory, then memory over itself,
    // so every seed bit reaches every state word.
    for (const uint32_t* source : {static_cast<const uint32_t*>(m_results), static_cast<const uint32_t*>(m_memory)}) {
        for (int i = 0; i < kSize; i += 8) {
            for (int j = 0; j < 8; ++j) w[j] += source[i + j];
            Mix(w);
            for (int j = 0; j < 8; ++j) m_memory[i + j] = w[j];
        }
    }

    Generate();
    m_count = kSize;
}

// One step of the generator for word i, its accumulator change fixed by i mod 4
// (each loop below is unrolled by four so no step branches on it). The word
// half a batch away comes from the other half without a wrap; memory is
// indexed by byte offset, (x >> 2) mod 256 words being (x & 0x3FC) bytes.
#define TVK_ISAAC_WORD(v) (*reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(m) + ((v) & 0x3FC)))
#define TVK_ISAAC_STEP(i, other, mixed)             \
    do {                                            \
        const uint32_t x = m[i];                    \
        a = (mixed) + m[other];                     \
        const uint32_t y = TVK_ISAAC_WORD(x) + a + b; \
        m[i] = y;                                   \
        b = TVK_ISAAC_WORD(y >> 8) + x;             \
        r[i] = b;                                   \
    } while (0)

void Isaac::Generate() {
    uint32_t* const m = m_memory;
    uint32_t* const r = m_results;
    uint32_t a = m_a;
    m_c += 1;
    uint32_t b = m_b + m_c;
    constexpr int kHalf = kSize / 2;
    for (int i = 0; i < kHalf; i += 4) {
        TVK_ISAAC_STEP(i, i + kHalf, a ^ (a << 13));
        TVK_ISAAC_STEP(i + 1, i + 1 + kHalf, a ^ (a >> 6));
        TVK_ISAAC_STEP(i + 2, i + 2 + kHalf, a ^ (a << 2));
        TVK_ISAAC_STEP(i + 3, i + 3 + kHalf, a ^ (a >> 16));
    }
    for (int i = kHalf; i < kSize; i += 4) {
        TVK_ISAAC_STEP(i, i - kHalf, a ^ (a << 13));
        TVK_ISAAC_STEP(i + 1, i + 1 - kHalf, a ^ (a >> 6));
        TVK_ISAAC_STEP(i + 2, i + 2 - kHalf, a ^ (a << 2));
        TVK_ISAAC_STEP(i + 3, i + 3 - kHalf, a ^ (a >> 16));
    }
    m_a = a;
    m_b = b;
}

#undef TVK_ISAAC_STEP
#undef TVK_ISAAC_WORD

void Isaac::Refill() {
    Generate();
    m_count = kSize;
}

}  // namespace tvk
