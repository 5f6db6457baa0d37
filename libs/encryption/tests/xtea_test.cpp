/*
 * Checks the XTEA functions against fixed key, plaintext and ciphertext triples, first one block
 * at a time and then over a byte buffer. Key bytes go through KeyOf to become the four key words.
 * Each test encrypts in place and then decrypts that same result, so the second check also relies
 * on the first call's output.
 */
#include "encryption/xtea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using tvk::xtea::Key;

// Big-endian key words from 16 key bytes.
Key KeyOf(const uint8_t (&b)[16]) {
    Key k{};
    // Each byte is widened before its shift so that the top byte never lands in a signed int's
    // sign bit. Bytes 00 01 02 03 give k[0] = 0x00010203.
    for (int i = 0; i < 4; ++i)
        k[i] = static_cast<int>((uint32_t(b[4 * i]) << 24) | (uint32_t(b[4 * i + 1]) << 16) |
                                (uint32_t(b[4 * i + 2]) << 8) | uint32_t(b[4 * i + 3]));
    return k;
}

struct Vector {
    uint8_t key[16];
    uint64_t plain;
    uint64_t cipher;
};

// Published XTEA test vectors, the block taken as two big-endian words.
const Vector kVectors[] = {
    {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
     0x4142434445464748ULL, 0x497DF3D072612CB5ULL},
    {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
     0x4141414141414141ULL, 0xE78F2D13744341D8ULL},
    {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
     0x5A5B6E278948D77FULL, 0x4141414141414141ULL},
    {{}, 0x4142434445464748ULL, 0xA0390589F8B8EFA5ULL},
    {{}, 0x4141414141414141ULL, 0xED23375A821A8C2DULL},
    {{}, 0x70E1225D6E4E7655ULL, 0x4141414141414141ULL},
};

TEST(Xtea, BlockMatchesPublishedVectorsBothWays) {
    for (const Vector& v : kVectors) {
        const Key key = KeyOf(v.key);
        // The high half is v0: 0x4142434445464748 splits into 0x41424344 and 0x45464748.
        uint32_t v0 = uint32_t(v.plain >> 32), v1 = uint32_t(v.plain);
        tvk::xtea::EncipherBlock(v0, v1, key);
        EXPECT_EQ((uint64_t(v0) << 32) | v1, v.cipher);
        tvk::xtea::DecipherBlock(v0, v1, key);
        EXPECT_EQ((uint64_t(v0) << 32) | v1, v.plain);
    }
}

TEST(Xtea, BlockRunsUseBigEndianWords) {
    const Vector& v = kVectors[0];
    std::vector<unsigned char> bytes;
    // Three equal blocks must all encrypt to the same bytes, which a wrong stride or any chaining
    // between blocks would break.
    for (int block = 0; block < 3; ++block)
        for (int i = 7; i >= 0; --i) bytes.push_back(uint8_t(v.plain >> (8 * i)));
    tvk::xtea::EncryptBlocks(bytes.data(), 3, KeyOf(v.key));
    for (int block = 0; block < 3; ++block)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[8 * block + i], uint8_t(v.cipher >> (56 - 8 * i)));
    tvk::xtea::DecryptBlocks(bytes.data(), 3, KeyOf(v.key));
    for (int block = 0; block < 3; ++block)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[8 * block + i], uint8_t(v.plain >> (56 - 8 * i)));
}

}  // namespace
