#pragma once
// The 512-bit Whirlpool digest (final 2003 version, ISO/IEC 10118-3) in the
// form of its NESSIE reference code, which counts input in bits. The asset
// store checks its indexes and groups with it.
#include <cstdint>

namespace tvk {

constexpr int WHIRLPOOL_DIGEST_BYTES = 64;

// The hashing state, in the reference code's layout.
struct NESSIEstruct {
    uint8_t bitLength[32];  // bits hashed so far, a 256-bit big-endian counter
    uint8_t buffer[64];     // the block being filled
    int32_t bufferBits;     // bits in the buffer
    int32_t bufferPos;      // index of the buffer's current byte
    uint64_t hash[8];       // the chaining state
};

void NESSIEinit(NESSIEstruct* state);
// Adds sourceBits bits of source, most significant bit of each byte first.
void NESSIEadd(const unsigned char* source, unsigned long sourceBits, NESSIEstruct* state);
// Pads, hashes the length and writes the 64-byte digest. The state is not
// reused afterwards.
void NESSIEfinalize(NESSIEstruct* state, unsigned char* digest);

class Whirlpool {
public:
    Whirlpool() { NESSIEinit(&m_state); }

    void Update(const unsigned char* data, unsigned long n) { NESSIEadd(data, n * 8, &m_state); }
    // Writes WHIRLPOOL_DIGEST_BYTES bytes.
    void Final(unsigned char* digest) { NESSIEfinalize(&m_state, digest); }

private:
    NESSIEstruct m_state;
};

}  // namespace tvk
