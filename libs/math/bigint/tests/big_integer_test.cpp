/*
 * The tests compare BigInteger results with byte strings worked out by hand, using From to build a
 * number and Str to state the expected bytes. Tables of cases cover byte input, modular powers and
 * text in a radix, and a separate test follows a number through both kinds of move. The death
 * tests check that bad input ends the process with the expected message.
 */
#include "math/bigint/big_integer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tvk::math::BigInteger;
using Bytes = std::vector<unsigned char>;

// An empty vector may pass a null pointer here, which the constructor accepts because the length
// is 0.
BigInteger From(const Bytes& b) { return BigInteger(b.data(), b.size()); }
// Building from iterators keeps zero bytes inside the string; a C string would end at the first
// one.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(BigInteger, ReadsBigEndianBytesAndGivesTheMinimalForm) {
    struct Case {
        Bytes in;
        int size;
        Bytes out;
    };
    // The cases cover no bytes, a lone zero byte, leading zeros, a set top bit (which must not
    // read as a sign) and nine bytes, more than a 64-bit integer holds.
    const Case cases[] = {
        {{}, 0, {}},
        {{0x00}, 0, {}},
        {{0x00, 0x00, 0x01, 0x02}, 2, {0x01, 0x02}},
        {{0x80}, 1, {0x80}},
        {{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, 9, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0x01}},
    };
    for (const Case& c : cases) {
        const BigInteger n = From(c.in);
        EXPECT_EQ(n.GetByteSize(), c.size);
        EXPECT_EQ(n.Get(), Str(c.out));
    }
}

TEST(BigInteger, PowModComputesTheModularPower) {
    struct Case {
        Bytes base, exponent, modulus, result;
    };
    const Case cases[] = {
        {{3}, {5}, {7}, {5}},                        // 243 mod 7
        {{2}, {10}, {0x03, 0xE8}, {0x18}},           // 1024 mod 1000 = 24
        {{5}, {0}, {0x0D}, {1}},                     // x^0 = 1
        {{0}, {7}, {0x0D}, {}},                      // zero has no bytes
        {{0x12, 0x34}, {1}, {1}, {}},                // anything mod 1 is 0
        // 2^64 mod (2^61 - 1) = 8, from a 9-byte modulus form down to 1 byte:
        // leading zero bytes of the result are not kept.
        {{2}, {64}, {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {8}},
        // (2^32 + 1)^2 mod 2^64 + 13: below the modulus, so 2^64 + 2^33 + 1 - (2^64 + 13) = 2^33 - 12
        {{0x01, 0x00, 0x00, 0x00, 0x01}, {2}, {0x01, 0, 0, 0, 0, 0, 0, 0, 0x0D}, {0x01, 0xFF, 0xFF, 0xFF, 0xF4}},
    };
    for (const Case& c : cases) {
        const BigInteger r = From(c.base).PowMod(From(c.exponent), From(c.modulus));
        EXPECT_EQ(r.Get(), Str(c.result));
        // The size is worked out apart from Get, so both have to agree on the minimal form, with 0
        // for a zero result.
        EXPECT_EQ(r.GetByteSize(), static_cast<int>(c.result.size()));
    }
}

TEST(BigInteger, MovedFromIntegerIsUnset) {
    BigInteger a = From({0x01, 0x02, 0x03});
    BigInteger b(std::move(a));
    EXPECT_EQ(b.Get(), Str({0x01, 0x02, 0x03}));
    EXPECT_EQ(a.GetByteSize(), 0);  // NOLINT(bugprone-use-after-move): the unset state is the point
    EXPECT_EQ(a.Get(), "");

    // c already holds a number, so this goes through move assignment, which must release the 9
    // before taking over the three bytes.
    BigInteger c = From({0x09});
    c = std::move(b);
    EXPECT_EQ(c.Get(), Str({0x01, 0x02, 0x03}));
    EXPECT_EQ(b.Get(), "");
}

TEST(BigIntegerDeathTest, PowModFailureIsFatal) {
    // In this style the child process runs the test binary afresh instead of carrying on from a
    // fork, so the operands below are built again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BigInteger base = From({3});
    const BigInteger exponent = From({5});
    // No bytes give a set number whose value is zero, so the failure comes from mp_exptmod and not
    // from the null check in PowMod.
    const BigInteger zero = From({});
    EXPECT_DEATH((void)base.PowMod(exponent, zero), "BigInteger::PowMod failed");
}


TEST(BigInteger, ReadsAndWritesTextInARadix) {
    struct Case {
        const char* text;
        int radix;
        Bytes bytes;
        const char* back;  // as ToString gives it
    };
    // Leading zeros and upper case are accepted but do not come back. In radix 36, "zz" is 35 * 36
    // + 35 = 1295, which is 0x050F.
    const Case cases[] = {
        {"10001", 16, {0x01, 0x00, 0x01}, "10001"},
        {"FFee", 16, {0xFF, 0xEE}, "ffee"},
        {"65537", 10, {0x01, 0x00, 0x01}, "65537"},
        {"0", 10, {}, "0"},
        {"00ff", 16, {0xFF}, "ff"},
        {"zz", 36, {0x05, 0x0F}, "zz"},
    };
    for (const Case& c : cases) {
        const BigInteger n(c.text, c.radix);
        EXPECT_EQ(n.Get(), Str(c.bytes)) << c.text;
        EXPECT_EQ(n.ToString(c.radix), c.back) << c.text;
    }
    EXPECT_EQ(From({0x01, 0x00}).ToString(10), "256");
}

TEST(BigIntegerDeathTest, TextThatIsNotANumberInItsRadixIsFatal) {
    // A key with a stray character would otherwise read as a shorter number.
    EXPECT_DEATH(BigInteger("12g4", 16), "not a number in radix 16");
    // 9 is a decimal digit, so this shows that characters are checked against the radix and not
    // merely for being digits.
    EXPECT_DEATH(BigInteger("9", 8), "not a number in radix 8");
    EXPECT_DEATH(BigInteger("", 16), "empty text");
}

}  // namespace
