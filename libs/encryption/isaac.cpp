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

void Isaac::Generate() {
    m_c += 1;
    m_b += m_c;
    for (int i = 0; i < kSize; ++i) {
        const uint32_t x = m_memory[i];
        switch (i & 3) {
            case 0: m_a ^= m_a << 13; break;
            case 1: m_a ^= m_a >> 6; break;
            case 2: m_a ^= m_a << 2; break;
            case 3: m_a ^= m_a >> 16; break;
        }
        m_a += m_memory[(i + 128) & 0xFF];
        const uint32_t y = m_memory[(x >> 2) & 0xFF] + m_a + m_b;
        m_memory[i] = y;
        m_b = m_memory[(y >> 10) & 0xFF] + x;
        m_results[i] = m_b;
    }
}

uint32_t Isaac::TakeNextValue() {
    if (m_count == 0) {
        Generate();
        m_count = kSize;
    }
    --m_count;
    return m_results[m_count];
}

uint32_t Isaac::PollNextValue() {
    if (m_count == 0) {
        Generate();
        m_count = kSize;
    }
    return m_results[m_count - 1];
}

}  // namespace tvk
