/*
 * Checks two kinds of in-place encryption on packets: XTEA over a chosen byte range and RSA over
 * what has been written so far. The XTEA calls take start and end offsets, skip an unfinished last
 * block and leave the position alone. The RSA calls treat the bytes from 0 to the position as the
 * plain block and replace them with a length-prefixed ciphertext, moving the position to its end.
 * A range or packet of the wrong size must leave data and position as they were.
 */
#include <gtest/gtest.h>
#include <tommath.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "encryption/xtea.h"
#include "math/bigint/big_integer.h"

namespace {

using tvk::BucketPacket;
using tvk::Packet;
using tvk::math::BigInteger;
using Bytes = std::vector<unsigned char>;

Bytes All(const Packet& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetSize()); }
Bytes All(const BucketPacket& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetSize()); }
Bytes Pattern(size_t n) {
    Bytes b(n);
    // 29 is odd, so the values repeat only after 256 bytes, and a shifted or swapped block shows
    // up in a comparison.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 29 + 7);
    return b;
}
BigInteger Big(const Bytes& b) { return BigInteger(b.data(), b.size()); }
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

const std::array<int, 4> kKey = {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F};

// ---------------------------------------------------------------------------
// XTEA over a range

TEST(PacketXtea, MatchesThePublishedVectorAtAnyOffset) {
    // Key 000102..0F enciphers 41 42 43 44 45 46 47 48 to 49 7D F3 D0 72 61 2C B5.
    Packet p(Bytes{0xEE, 0xEE, 0xEE, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0xEE});
    // The range is half open: 3 to 11 is a single 8-byte block, and the 0xEE bytes around it must
    // survive.
    p.tinyKeyEncrypt(kKey, 3, 11);
    EXPECT_EQ(All(p), (Bytes{0xEE, 0xEE, 0xEE, 0x49, 0x7D, 0xF3, 0xD0, 0x72, 0x61, 0x2C, 0xB5, 0xEE}));
    p.tinyKeyDecrypt(kKey, 3, 11);
    EXPECT_EQ(All(p), (Bytes{0xEE, 0xEE, 0xEE, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0xEE}));
    EXPECT_TRUE(p.Ok());
}

TEST(PacketXtea, DecryptsOnlyWholeBlocksAndKeepsThePosition) {
    const Bytes original = Pattern(30);
    Packet p(original);
    p.SetPos(3);
    p.tinyKeyDecrypt(kKey, 5, 5 + 20);  // two blocks: bytes 5 to 20; 21 to 24 are a tail

    Bytes expected = original;
    // The expected bytes come from the block function itself with a count of 2, so this checks the
    // packet's choice of offset and block count, not the cipher.
    tvk::xtea::DecryptBlocks(expected.data() + 5, 2, kKey);
    EXPECT_EQ(All(p), expected);
    const Bytes now = All(p);
    for (size_t i = 0; i < now.size(); ++i) {
        if (i >= 5 && i <= 20) continue;
        EXPECT_EQ(now[i], original[i]) << "byte " << i;
    }
    // Each block must differ by itself, so a decryption that stopped after the first one is
    // noticed.
    EXPECT_NE(Bytes(now.begin() + 5, now.begin() + 13), Bytes(original.begin() + 5, original.begin() + 13));
    EXPECT_NE(Bytes(now.begin() + 13, now.begin() + 21), Bytes(original.begin() + 13, original.begin() + 21));
    EXPECT_EQ(p.GetPos(), 3u);
    EXPECT_TRUE(p.Ok());
}

TEST(PacketXtea, RangesShorterThanABlockChangeNothing) {
    // Length 0 makes start equal to end, a valid empty range that must not count as an error.
    for (unsigned long length : {0ul, 1ul, 7ul}) {
        const Bytes original = Pattern(16);
        BucketPacket p(original.data(), original.size());
        p.tinyKeyEncrypt(kKey, 4, 4 + length);
        EXPECT_EQ(All(p), original) << "length " << length;
        EXPECT_TRUE(p.Ok());
    }
}

TEST(PacketXtea, EncryptThenDecryptRestoresTheBytes) {
    const std::array<int, 4> keys[] = {kKey, {-1, -2, int(0x80000000u), 7}, {0, 0, 0, 0}};
    for (const auto& key : keys) {
        const Bytes original = Pattern(1000);
        BucketPacket p(original.data(), original.size());
        p.tinyKeyEncrypt(key, 5, original.size());
        const Bytes encrypted = All(p);
        EXPECT_NE(encrypted, original);
        // 995 bytes from 5: 124 blocks and a tail of 3 that stays plain.
        EXPECT_EQ(Bytes(encrypted.end() - 3, encrypted.end()), Bytes(original.end() - 3, original.end()));
        EXPECT_NE(Bytes(encrypted.end() - 11, encrypted.end() - 3), Bytes(original.end() - 11, original.end() - 3));
        p.tinyKeyDecrypt(key, 5, original.size());
        EXPECT_EQ(All(p), original);
    }
}

// Ranges come from outside data (a group's length): a bad one is a failure of
// the packet, reported softly, and no byte changes.
TEST(PacketXtea, RangeOutsideTheDataFailsSoft) {
    struct Case {
        const char* name;
        unsigned long start, end;
        const char* error;
    };
    // The packet has 20 bytes, so 25 is just outside. 2^40 would become 0 if cut to 32 bits and
    // then pass as an empty range. With 12 and 4 both offsets are inside, so the order has to be
    // checked before subtracting: 4 - 12 in unsigned arithmetic wraps to a huge length.
    const Case cases[] = {
        {"end past the size", 5, 25, Packet::kErrorPastEnd},
        {"end far past the size", 0, 1ul << 40, Packet::kErrorPastEnd},
        {"start after end", 12, 4, Packet::kErrorBadPosition},
    };
    for (const Case& c : cases) {
        tvk::test::AssertCapture capture;
        const Bytes original = Pattern(20);
        Packet p(original);
        p.SetPos(2);
        p.tinyKeyDecrypt(kKey, c.start, c.end);
        EXPECT_FALSE(p.Ok()) << c.name;
        EXPECT_STREQ(p.ErrorText(), c.error) << c.name;
        EXPECT_EQ(All(p), original) << c.name;
        EXPECT_EQ(p.GetPos(), 2u) << c.name;
        EXPECT_EQ(capture.Count(), 0u) << c.name;
    }
}

// ---------------------------------------------------------------------------
// RSA blocks

struct TestKey {
    // Unsigned big-endian bytes of the public exponent, private exponent and modulus, without
    // leading zeros.
    Bytes e, d, n;
};

Bytes ToBytes(const mp_int& v) {
    Bytes b(mp_ubin_size(&v));
    size_t written = 0;
    EXPECT_EQ(mp_to_ubin(&v, b.data(), b.size(), &written), MP_OKAY);
    b.resize(written);
    return b;
}

// A fixed 512-bit key pair: the primes following 2^255 + 12345 and
// 2^256 + 777, e = 65537, d = e^-1 mod (p-1)(q-1).
const TestKey& Key512() {
    // Built once, on the first call, so the prime search is not repeated; the static also keeps
    // the returned reference valid for later tests.
    static const TestKey key = [] {
        mp_int p, q, n, p1, q1, phi, e, d;
        EXPECT_EQ(mp_init_multi(&p, &q, &n, &p1, &q1, &phi, &e, &d, nullptr), MP_OKAY);
        EXPECT_EQ(mp_2expt(&p, 255), MP_OKAY);
        EXPECT_EQ(mp_add_d(&p, 12345, &p), MP_OKAY);
        EXPECT_EQ(mp_prime_next_prime(&p, 40, 0), MP_OKAY);
        EXPECT_EQ(mp_2expt(&q, 256), MP_OKAY);
        EXPECT_EQ(mp_add_d(&q, 777, &q), MP_OKAY);
        EXPECT_EQ(mp_prime_next_prime(&q, 40, 0), MP_OKAY);
        EXPECT_EQ(mp_mul(&p, &q, &n), MP_OKAY);
        EXPECT_EQ(mp_sub_d(&p, 1, &p1), MP_OKAY);
        EXPECT_EQ(mp_sub_d(&q, 1, &q1), MP_OKAY);
        EXPECT_EQ(mp_mul(&p1, &q1, &phi), MP_OKAY);
        mp_set(&e, 1);
        EXPECT_EQ(mp_mul_2d(&e, 16, &e), MP_OKAY);
        EXPECT_EQ(mp_add_d(&e, 1, &e), MP_OKAY);  // 65537
        // The inverse exists only while e shares no factor with phi; the check catches a choice of
        // primes that breaks this.
        EXPECT_EQ(mp_invmod(&e, &phi, &d), MP_OKAY);
        TestKey k{ToBytes(e), ToBytes(d), ToBytes(n)};
        mp_clear_multi(&p, &q, &n, &p1, &q1, &phi, &e, &d, nullptr);
        return k;
    }();
    return key;
}

// The plain block of a login-like message: a leading non-zero byte, so the
// decrypted number's bytes are the block itself.
Bytes PlainBlock(size_t n) {
    Bytes b = Pattern(n);
    b[0] = 10;
    return b;
}

TEST(PacketRsa, BlockCarriesLengthPlusOneAndAZeroByteAndDecryptsBack) {
    const TestKey& key = Key512();
    ASSERT_EQ(key.n.size(), 64u);
    for (size_t plainSize : {1ul, 17ul, 40ul, 63ul}) {
        const Bytes plain = PlainBlock(plainSize);
        Packet p(100);
        p.pArrayBuffer(plain.data(), 0, plain.size());
        p.rsaEncrypt(Big(key.e), Big(key.n));
        ASSERT_TRUE(p.Ok());

        const uint64_t end = p.GetPos();
        p.SetPos(0);
        // With a full 64-byte ciphertext the length field reads 65, for the zero byte plus the
        // ciphertext, and the position ends at 67.
        const uint16_t length = p.g2();
        EXPECT_EQ(p.g1(), 0);
        ASSERT_GE(length, 1);
        EXPECT_EQ(end, 2u + length);
        EXPECT_LE(length - 1u, 64u);
        Bytes cipher(length - 1u);
        p.gArrayBuffer(cipher.data(), 0, cipher.size());
        ASSERT_FALSE(cipher.empty());
        EXPECT_NE(cipher[0], 0) << "leading zero bytes are not written";
        EXPECT_EQ(Big(cipher).PowMod(Big(key.d), Big(key.n)).Get(), Str(plain)) << "plain size " << plainSize;
    }
}

TEST(PacketRsa, ChunkBlockCarriesTheLengthItself) {
    const TestKey& key = Key512();
    const Bytes plain = PlainBlock(50);
    BucketPacket p(80);
    p.pArrayBuffer(plain.data(), 0, plain.size());
    p.chunkRsaEncrypt(Big(key.e), Big(key.n));
    ASSERT_TRUE(p.Ok());
    const uint64_t end = p.GetPos();
    p.SetPos(0);
    // No zero byte follows here, so a 64-byte ciphertext gives a length of 64 and an end at 66.
    const uint16_t length = p.g2();
    EXPECT_EQ(end, 2u + length);
    Bytes cipher(length);
    p.gArrayBuffer(cipher.data(), 0, cipher.size());
    EXPECT_EQ(Big(cipher).PowMod(Big(key.d), Big(key.n)).Get(), Str(plain));
}

// The textbook key n = 61 * 53 = 3233, e = 17: 65^17 mod 3233 = 2790.
TEST(PacketRsa, WritesTheExactBytesOfASmallKey) {
    Packet p(8);
    p.p1(65);
    // 0x0CA1 is 3233, and 2790 is 0x0AE6, two bytes. The length field is therefore 3 with the zero
    // byte, and 2 in the chunk form below.
    p.rsaEncrypt(Big(Bytes{17}), Big(Bytes{0x0C, 0xA1}));
    EXPECT_EQ(p.GetPos(), 5u);
    EXPECT_EQ(Bytes(p.GetDataPtr(), p.GetDataPtr() + 5), (Bytes{0x00, 0x03, 0x00, 0x0A, 0xE6}));

    Packet c(8);
    c.p1(65);
    c.chunkRsaEncrypt(Big(Bytes{17}), Big(Bytes{0x0C, 0xA1}));
    EXPECT_EQ(Bytes(c.GetDataPtr(), c.GetDataPtr() + c.GetPos()), (Bytes{0x00, 0x02, 0x0A, 0xE6}));
}

TEST(PacketRsa, ShortResultIsWrittenWithoutLeadingZeros) {
    const TestKey& key = Key512();
    // Look for a plain block whose encryption needs fewer bytes than the
    // modulus (about one in a hundred does).
    for (uint32_t m = 2; m < 20000; ++m) {
        // m starts at 2 because 0 and 1 encrypt to themselves and would end the search at once.
        Packet p(80);
        p.p4(m);
        p.rsaEncrypt(Big(key.e), Big(key.n));
        ASSERT_TRUE(p.Ok());
        // A full-width result is 2 length bytes, the zero byte and 64 bytes of ciphertext; only a
        // shorter one goes on to the checks.
        if (p.GetPos() == 3 + 64) continue;
        const uint64_t end = p.GetPos();
        p.SetPos(0);
        const uint16_t length = p.g2();
        EXPECT_EQ(p.g1(), 0);
        EXPECT_LT(length - 1u, 64u);
        EXPECT_EQ(end, 2u + length);
        Bytes cipher(length - 1u);
        p.gArrayBuffer(cipher.data(), 0, cipher.size());
        EXPECT_NE(cipher[0], 0);
        const std::string plain = Big(cipher).PowMod(Big(key.d), Big(key.n)).Get();
        Packet expected(4);
        expected.p4(m);
        // p4 puts zero bytes in front of a small m, and these vanish in the number. Passing the
        // expected bytes through Big drops them in the same way, so the two strings can be
        // compared.
        EXPECT_EQ(plain, Big(All(expected)).Get());
        return;
    }
    FAIL() << "no short ciphertext found";
}

TEST(PacketRsa, PlainBlockNotShorterThanTheModulusIsAContractViolation) {
    const TestKey& key = Key512();
    tvk::test::AssertCapture capture;
    // As long as the 64-byte modulus: 64 > 64 is false, so the assert fires and the call has to
    // return before changing anything.
    const Bytes plain = PlainBlock(64);
    Packet p(100);
    p.pArrayBuffer(plain.data(), 0, plain.size());
    const Bytes before = All(p);
    p.rsaEncrypt(Big(key.e), Big(key.n));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "rsan.GetByteSize() > (int)m_pos");
    EXPECT_EQ(All(p), before);
    EXPECT_EQ(p.GetPos(), 64u);
}

TEST(PacketRsa, PacketTooSmallForTheBlockFailsSoft) {
    const TestKey& key = Key512();
    tvk::test::AssertCapture capture;
    const Bytes plain = PlainBlock(20);
    Packet p(40);  // room for the plain block, not for 3 + 64 bytes
    p.pArrayBuffer(plain.data(), 0, plain.size());
    const Bytes before = All(p);
    // The plain block is shorter than the modulus, so the contract holds and only room is lacking.
    // That has to be found out before the ciphertext overwrites the plain block from byte 0, or
    // the data could not stay unchanged.
    p.rsaEncrypt(Big(key.e), Big(key.n));
    EXPECT_FALSE(p.Ok());
    EXPECT_STREQ(p.ErrorText(), Packet::kErrorTargetTooSmall);
    EXPECT_EQ(All(p), before);
    EXPECT_EQ(p.GetPos(), 20u);
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
