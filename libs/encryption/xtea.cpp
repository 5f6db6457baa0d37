/*
 * Runs XTEA for 32 cycles on 64-bit blocks, either on two words held by the caller or in place
 * over a byte buffer. Both forms share the same two round loops and first copy the key into
 * unsigned words. Blocks are handled independently, so equal blocks under one key give equal
 * output.
 */
#include "encryption/xtea.h"

namespace tvk::xtea {

namespace {

constexpr uint32_t DELTA = 0x9E3779B9u;
constexpr int CYCLES = 32;
// The product wraps modulo 2^32 to the sum Encipher ends on, which is where Decipher has to start.
constexpr uint32_t DECRYPT_SUM = DELTA * CYCLES;  // 0xC6EF3720
static_assert(DECRYPT_SUM == 0xC6EF3720u);

inline uint32_t Load(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void Store(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

struct Words {
    uint32_t k[4];
    explicit Words(const Key& key) {
        for (int i = 0; i < 4; ++i) k[i] = static_cast<uint32_t>(key[i]);
    }
};

inline void Encipher(uint32_t& v0, uint32_t& v1, const uint32_t k[4]) {
    uint32_t sum = 0;
    for (int i = 0; i < CYCLES; ++i) {
        // The first pass uses k[0] here, as sum is 0, then k[3] below, as (0x9E3779B9 >> 11) & 3
        // is 3.
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
        sum += DELTA;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
}

inline void Decipher(uint32_t& v0, uint32_t& v1, const uint32_t k[4]) {
    uint32_t sum = DECRYPT_SUM;
    for (int i = 0; i < CYCLES; ++i) {
        // Undoes Encipher's steps in reverse order: v1 must be restored first, while v0 and sum
        // still hold the values that masked it.
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
        sum -= DELTA;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
    }
}

}  // namespace

void EncipherBlock(uint32_t& v0, uint32_t& v1, const Key& key) { Encipher(v0, v1, Words(key).k); }
void DecipherBlock(uint32_t& v0, uint32_t& v1, const Key& key) { Decipher(v0, v1, Words(key).k); }

void EncryptBlocks(unsigned char* data, size_t blocks, const Key& key) {
    const Words w(key);
    // The count is in 8-byte blocks, not bytes; zero leaves the buffer untouched.
    for (size_t i = 0; i < blocks; ++i, data += 8) {
        uint32_t v0 = Load(data), v1 = Load(data + 4);
        Encipher(v0, v1, w.k);
        Store(data, v0);
        Store(data + 4, v1);
    }
}

void DecryptBlocks(unsigned char* data, size_t blocks, const Key& key) {
    const Words w(key);
    for (size_t i = 0; i < blocks; ++i, data += 8) {
        uint32_t v0 = Load(data), v1 = Load(data + 4);
        Decipher(v0, v1, w.k);
        Store(data, v0);
        Store(data + 4, v1);
    }
}

}  // namespace tvk::xtea
