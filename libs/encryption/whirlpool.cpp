#include "encryption/whirlpool.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/no_coverage.h"

namespace tvk {

namespace {

constexpr int ROUNDS = 10;
constexpr int BLOCK_BYTES = 64;
constexpr int BLOCK_BITS = 8 * BLOCK_BYTES;
constexpr int LENGTH_BYTES = 32;

// The substitution box, built from its three 4-bit mini-boxes E, E^-1 and R
// as the algorithm defines it (a two-round structure over nibbles).
constexpr std::array<uint8_t, 256> MakeSBox() {
    constexpr uint8_t E[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3, 0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
    constexpr uint8_t R[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF, 0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
    uint8_t inverseE[16] = {};
    for (int i = 0; i < 16; ++i) inverseE[E[i]] = static_cast<uint8_t>(i);
    std::array<uint8_t, 256> s{};
    for (int u = 0; u < 256; ++u) {
        const uint8_t a = E[u >> 4];
        const uint8_t b = inverseE[u & 0xF];
        const uint8_t r = R[a ^ b];
        s[u] = static_cast<uint8_t>((E[a ^ r] << 4) | inverseE[b ^ r]);
    }
    return s;
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    while (b) {
        if (b & 1) p ^= a;
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1D : 0));
        b >>= 1;
    }
    return p;
}

struct Tables {
    uint64_t c[8][256];
    uint64_t rc[ROUNDS + 1];  // rc[0] is never read
};

// C0[x] is S[x] times the first row (1, 1, 4, 1, 8, 5, 2, 9) of the circulant
// diffusion matrix, most significant byte first; Ck is C0 rotated right by 8k
// bits. Round constant r is S[8(r-1)] .. S[8(r-1)+7] in big-endian order.
constexpr Tables MakeTables() {
    constexpr uint8_t ROW[8] = {1, 1, 4, 1, 8, 5, 2, 9};
    const std::array<uint8_t, 256> s = MakeSBox();
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        uint64_t v = 0;
        for (int j = 0; j < 8; ++j) v = (v << 8) | Mul(s[x], ROW[j]);
        for (int k = 0; k < 8; ++k) t.c[k][x] = k == 0 ? v : (v >> (8 * k)) | (v << (64 - 8 * k));
    }
    t.rc[0] = 0;
    for (int r = 1; r <= ROUNDS; ++r) {
        uint64_t v = 0;
        for (int j = 0; j < 8; ++j) v = (v << 8) | s[8 * (r - 1) + j];
        t.rc[r] = v;
    }
    return t;
}

constexpr Tables TABLES = MakeTables();
static_assert(TABLES.c[0][0] == 0x18186018C07830D8ULL, "the final version's C0[0]");
static_assert(TABLES.rc[1] == 0x1823C6E887B8014FULL, "first round constant");

// Eight bytes as a big-endian word (compilers make this one load and a byte
// swap).
inline uint64_t LoadBigEndian(const uint8_t* b) {
    return (uint64_t(b[0]) << 56) | (uint64_t(b[1]) << 48) | (uint64_t(b[2]) << 40) | (uint64_t(b[3]) << 32) |
           (uint64_t(b[4]) << 24) | (uint64_t(b[5]) << 16) | (uint64_t(b[6]) << 8) | uint64_t(b[7]);
}

// Row i of the round function over eight rows: the xor of Ck[byte k of
// in[(i - k) mod 8]].
#define TVK_WHIRLPOOL_ROW(in, i)                                                                       \
    (TABLES.c[0][uint8_t(in[(i)&7] >> 56)] ^ TABLES.c[1][uint8_t(in[((i)-1) & 7] >> 48)] ^             \
     TABLES.c[2][uint8_t(in[((i)-2) & 7] >> 40)] ^ TABLES.c[3][uint8_t(in[((i)-3) & 7] >> 32)] ^       \
     TABLES.c[4][uint8_t(in[((i)-4) & 7] >> 24)] ^ TABLES.c[5][uint8_t(in[((i)-5) & 7] >> 16)] ^       \
     TABLES.c[6][uint8_t(in[((i)-6) & 7] >> 8)] ^ TABLES.c[7][uint8_t(in[((i)-7) & 7])])

// Hashes one 64-byte block into the chaining state. The rows are written
// out one by one so that the compiler keeps key and state in registers and
// never copies them between rounds. Outside coverage tracing: a store's
// index is hashed a block at a time, with nothing in a block to decide on.
TVK_NO_COVERAGE void ProcessBlock(uint64_t hash[8], const uint8_t* b) {
    uint64_t block[8], k[8], state[8];
    for (int i = 0; i < 8; ++i) {
        block[i] = LoadBigEndian(b + 8 * i);
        k[i] = hash[i];
        state[i] = block[i] ^ k[i];
    }
    for (int r = 1; r <= ROUNDS; ++r) {
        const uint64_t k0 = TVK_WHIRLPOOL_ROW(k, 0) ^ TABLES.rc[r], k1 = TVK_WHIRLPOOL_ROW(k, 1),
                       k2 = TVK_WHIRLPOOL_ROW(k, 2), k3 = TVK_WHIRLPOOL_ROW(k, 3), k4 = TVK_WHIRLPOOL_ROW(k, 4),
                       k5 = TVK_WHIRLPOOL_ROW(k, 5), k6 = TVK_WHIRLPOOL_ROW(k, 6), k7 = TVK_WHIRLPOOL_ROW(k, 7);
        const uint64_t s0 = TVK_WHIRLPOOL_ROW(state, 0) ^ k0, s1 = TVK_WHIRLPOOL_ROW(state, 1) ^ k1,
                       s2 = TVK_WHIRLPOOL_ROW(state, 2) ^ k2, s3 = TVK_WHIRLPOOL_ROW(state, 3) ^ k3,
                       s4 = TVK_WHIRLPOOL_ROW(state, 4) ^ k4, s5 = TVK_WHIRLPOOL_ROW(state, 5) ^ k5,
                       s6 = TVK_WHIRLPOOL_ROW(state, 6) ^ k6, s7 = TVK_WHIRLPOOL_ROW(state, 7) ^ k7;
        k[0] = k0, k[1] = k1, k[2] = k2, k[3] = k3, k[4] = k4, k[5] = k5, k[6] = k6, k[7] = k7;
        state[0] = s0, state[1] = s1, state[2] = s2, state[3] = s3;
        state[4] = s4, state[5] = s5, state[6] = s6, state[7] = s7;
    }
    for (int i = 0; i < 8; ++i) hash[i] ^= state[i] ^ block[i];
}

#undef TVK_WHIRLPOOL_ROW

void ProcessBuffer(NESSIEstruct* st) { ProcessBlock(st->hash, st->buffer); }

}  // namespace

void NESSIEinit(NESSIEstruct* st) { std::memset(st, 0, sizeof *st); }

void NESSIEadd(const unsigned char* source, unsigned long sourceBits, NESSIEstruct* st) {
    // Tally the length: the 256-bit counter grows with carry, big-endian.
    uint64_t value = sourceBits;
    uint32_t carry = 0;
    for (int i = 31; i >= 0 && (carry != 0 || value != 0); --i) {
        carry += st->bitLength[i] + (static_cast<uint32_t>(value) & 0xFF);
        st->bitLength[i] = static_cast<uint8_t>(carry);
        carry >>= 8;
        value >>= 8;
    }

    uint8_t* buffer = st->buffer;
    int bufferBits = st->bufferBits;
    int bufferPos = st->bufferPos;

    if ((bufferBits & 7) == 0 && (sourceBits & 7) == 0) {
        // Whole bytes onto a byte boundary, the common case: copy them block
        // by block. The byte at bufferPos stays 0, as the bitwise path leaves it.
        unsigned long n = sourceBits / 8;
        while (n > 0) {
            if (bufferPos == 0 && n >= BLOCK_BYTES) {
                // A whole block on an empty buffer is hashed where it lies.
                ProcessBlock(st->hash, source);
                source += BLOCK_BYTES;
                n -= BLOCK_BYTES;
                continue;
            }
            const unsigned long take = std::min<unsigned long>(n, BLOCK_BYTES - bufferPos);
            std::memcpy(buffer + bufferPos, source, take);
            source += take;
            n -= take;
            bufferPos += static_cast<int>(take);
            bufferBits += static_cast<int>(take * 8);
            if (bufferBits == BLOCK_BITS) {
                ProcessBuffer(st);
                bufferBits = bufferPos = 0;
            }
        }
        if (bufferPos < BLOCK_BYTES) buffer[bufferPos] = 0;
        st->bufferBits = bufferBits;
        st->bufferPos = bufferPos;
        return;
    }

    int sourcePos = 0;                                          // leftmost source byte with data
    const int sourceGap = (8 - static_cast<int>(sourceBits & 7)) & 7;  // unused bits of source[sourcePos]
    const int bufferRem = bufferBits & 7;                       // used bits of buffer[bufferPos]
    uint32_t b;
    // Eight bits at a time.
    while (sourceBits > 8) {
        b = ((source[sourcePos] << sourceGap) & 0xFF) | ((source[sourcePos + 1] & 0xFF) >> (8 - sourceGap));
        buffer[bufferPos++] |= static_cast<uint8_t>(b >> bufferRem);
        bufferBits += 8 - bufferRem;
        if (bufferBits == BLOCK_BITS) {
            ProcessBuffer(st);
            bufferBits = bufferPos = 0;
        }
        buffer[bufferPos] = static_cast<uint8_t>(b << (8 - bufferRem));
        bufferBits += bufferRem;
        sourceBits -= 8;
        sourcePos++;
    }
    // 0 to 8 bits are left, all in source[sourcePos].
    if (sourceBits > 0) {
        b = (source[sourcePos] << sourceGap) & 0xFF;  // left-justified
        buffer[bufferPos] |= static_cast<uint8_t>(b >> bufferRem);
    } else {
        b = 0;
    }
    if (bufferRem + sourceBits < 8) {
        bufferBits += static_cast<int>(sourceBits);
    } else {
        bufferPos++;
        bufferBits += 8 - bufferRem;
        sourceBits -= 8 - bufferRem;
        if (bufferBits == BLOCK_BITS) {
            ProcessBuffer(st);
            bufferBits = bufferPos = 0;
        }
        buffer[bufferPos] = static_cast<uint8_t>(b << (8 - bufferRem));
        bufferBits += static_cast<int>(sourceBits);
    }
    st->bufferBits = bufferBits;
    st->bufferPos = bufferPos;
}

void NESSIEfinalize(NESSIEstruct* st, unsigned char* digest) {
    uint8_t* buffer = st->buffer;
    const int bufferBits = st->bufferBits;
    int bufferPos = st->bufferPos;
    // A single 1 bit, then zeros up to the length field; an extra block when
    // the length no longer fits in this one.
    buffer[bufferPos] |= static_cast<uint8_t>(0x80U >> (bufferBits & 7));
    bufferPos++;
    if (bufferPos > BLOCK_BYTES - LENGTH_BYTES) {
        if (bufferPos < BLOCK_BYTES) std::memset(buffer + bufferPos, 0, BLOCK_BYTES - bufferPos);
        ProcessBuffer(st);
        bufferPos = 0;
    }
    if (bufferPos < BLOCK_BYTES - LENGTH_BYTES)
        std::memset(buffer + bufferPos, 0, (BLOCK_BYTES - LENGTH_BYTES) - bufferPos);
    bufferPos = BLOCK_BYTES - LENGTH_BYTES;
    std::memcpy(buffer + BLOCK_BYTES - LENGTH_BYTES, st->bitLength, LENGTH_BYTES);
    ProcessBuffer(st);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) digest[8 * i + j] = static_cast<uint8_t>(st->hash[i] >> (56 - 8 * j));
    }
    st->bufferBits = bufferBits;
    st->bufferPos = bufferPos;
}

}  // namespace tvk
