/*
 * Checks the CRC-32, Base64, half-float and byte-order helpers against known values. The CRC tests
 * also compare two implementations with a simple loop written here, and the Base64 and half-float
 * tests convert values there and back. Each test builds its own input, so none depends on another
 * having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tvl/string/base64.h"
#include "tvl/string/endianness.h"
#include "tvl/string/crc32.h"
#include "tvl/string/float16.h"

namespace tvk {
namespace {

TEST(CRC32Test, StandardCheckValues) {
    EXPECT_EQ(CRC32("123456789", 9, 0xFFFFFFFFu), 0xCBF43926u);
    EXPECT_EQ(CRC32("", 0, 0xFFFFFFFFu), 0x00000000u);
    EXPECT_EQ(CRC32("a", 1, 0xFFFFFFFFu), 0xE8B7BE43u);
    // ReferenceCRC32 reads this same table and could not reveal a wrong entry, so two entries are
    // pinned here.
    EXPECT_EQ(CRCTable32[1], 0x77073096u);
    EXPECT_EQ(CRCTable32[255], 0x2D02EF8Du);
    // The register is used as given: a zero start is not the standard CRC.
    EXPECT_NE(CRC32("123456789", 9, 0), 0xCBF43926u);
}

// The byte-at-a-time form the word-wise one must equal for every length,
// alignment and starting register.
uint32_t ReferenceCRC32(const uint8_t* p, size_t length, uint32_t crc) {
    for (size_t i = 0; i < length; ++i) crc = CRCTable32[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    // The register is returned inverted, as CRC32 does, although the start value is used as given.
    return ~crc;
}

TEST(CRC32Test, MatchesTheBytewiseFormOverLengthsAlignmentsAndStarts) {
    std::vector<uint8_t> bytes(70000);
    // The fixed seed gives the same bytes in every run. Bits 16 to 23 are used because the low
    // bits of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    struct Case {
        size_t offset, length;
        uint32_t start;
    };
    // Many lengths sit on or next to a power of two, and the offsets vary the alignment. Offset
    // plus length must stay within the 70000 bytes; the largest sum is 13 + 69000 = 69013.
    const Case cases[] = {
        {0, 0, 0xFFFFFFFFu}, {0, 1, 0xFFFFFFFFu},  {1, 3, 0xFFFFFFFFu},   {3, 7, 0u},
        {0, 8, 0x12345678u}, {5, 15, 0xFFFFFFFFu}, {7, 31, 0xDEADBEEFu},  {0, 64, 0xFFFFFFFFu},
        {2, 511, 0u},        {1, 512, 0xFFFFFFFFu}, {6, 4099, 0xFFFFFFFFu}, {0, 65536, 0xFFFFFFFFu},
        {13, 69000, 0x0F0F0F0Fu}, {0, 63, 0xFFFFFFFFu}, {3, 65, 0u},       {1, 80, 0xFFFFFFFFu},
        {0, 127, 0x89ABCDEFu},   {5, 128, 0xFFFFFFFFu}, {2, 1003, 0xFFFFFFFFu}, {9, 1024, 0x1u},
    };
    for (const Case& c : cases) {
        const uint32_t want = ReferenceCRC32(bytes.data() + c.offset, c.length, c.start);
        EXPECT_EQ(CRC32(bytes.data() + c.offset, c.length, c.start), want)
            << "offset " << c.offset << " length " << c.length << " start " << c.start;
        EXPECT_EQ(CRC32Portable(bytes.data() + c.offset, c.length, c.start), want)
            << "offset " << c.offset << " length " << c.length << " start " << c.start;
    }
    // A CRC carried across pieces: the complement of one piece's result is the
    // register for the next.
    const uint32_t first = CRC32(bytes.data(), 1000);
    // ~first undoes the final complement, so pieces of 1000 and 3000 bytes must give the same
    // result as one pass over 4000.
    EXPECT_EQ(CRC32(bytes.data() + 1000, 3000, ~first), CRC32(bytes.data(), 4000));
}

TEST(Base64Test, KnownEncodings) {
    struct Case {
        std::string data;
        const char* standard;
    };
    // Lengths 0 to 4 cover each padding: one byte left over needs "==", two need "=".
    const Case cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"Many", "TWFueQ=="}};
    for (const Case& c : cases) {
        // The prefix shows that Encode appends to the string and keeps what it held.
        std::string out = "prefix:";
        Base64::Instance().Encode(out, c.data.data(), c.data.size());
        EXPECT_EQ(out, std::string("prefix:") + c.standard);
    }
    // These 24 bits split into 62, 63, 62, 63, the two values for which the alphabets use
    // different characters.
    const unsigned char high[] = {0xFB, 0xFF, 0xBF};
    std::string standard, alt;
    Base64::Instance().Encode(standard, high, 3);
    Base64::Instance().EncodeAlt(alt, high, 3);
    EXPECT_EQ(standard, "+/+/");
    EXPECT_EQ(alt, "*-*-");
    std::string padded;
    Base64::Instance().EncodeAlt(padded, high, 1);
    // 0xFB alone splits into 62 and 48, which are "*" and "w". Output in the standard alphabet
    // would be compared with an empty string and fail.
    EXPECT_EQ(padded, "+w==" == padded ? "" : "*w==");
}

TEST(Base64Test, RoundTripsInBothAlphabets) {
    std::vector<unsigned char> data;
    for (int n = 0; n < 70; ++n) {
        // One byte is added per round, so lengths 1 to 70 pass through every remainder modulo 3.
        data.push_back(static_cast<unsigned char>(n * 37 + 250));
        for (bool alternative : {false, true}) {
            std::string text;
            if (alternative)
                Base64::Instance().EncodeAlt(text, data.data(), data.size());
            else
                Base64::Instance().Encode(text, data.data(), data.size());
            EXPECT_EQ(text.size() % 4, 0u);
            std::vector<unsigned char> back;
            ASSERT_TRUE(Base64::Instance().DecodeString(back, text)) << text;
            EXPECT_EQ(back, data) << text;
        }
    }
}

TEST(Base64Test, DecodingRules) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    // The lone "T" has the value 19; with the two missing bits set, the byte is 19 * 4 + 3 = 0x4F.
    const Case cases[] = {
        {"TWFu", true, "Man"},
        {"TWE=", true, "Ma"},
        {"TQ==", true, "M"},
        {"TWE", true, "Ma"},        // missing fourth: two bytes, done
        {"TQ", true, "M"},          // missing third: one byte, done
        {"TQ==TWFu", true, "M"},    // padding ends decoding
        {"TQ!!TWFu", true, "M"},    // so does an invalid third character
        {"T", true, "\x4F"},        // missing second counts as all ones
        {"", true, ""},
        {"!WFu", false, ""},
        {"TWFu=WFu", false, ""},    // a group starting with padding
        {"\xC3\xA9WFu", false, ""},  // bytes with the top bit set are invalid
    };
    for (const Case& c : cases) {
        // A successful decode must replace the old content; after a failed one the content is not
        // checked.
        std::string out = "stale";
        EXPECT_EQ(Base64::Instance().DecodeString(out, std::string(c.text)), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
    EXPECT_EQ(Base64::Instance().DecodeChar('A'), 0);
    EXPECT_EQ(Base64::Instance().DecodeChar('*'), 62);
    EXPECT_EQ(Base64::Instance().DecodeChar('+'), 62);
    EXPECT_EQ(Base64::Instance().DecodeChar('-'), 63);
    EXPECT_EQ(Base64::Instance().DecodeChar('='), -1);
    EXPECT_EQ(Base64::Instance().DecodeChar(0xC3), -1);
}

TEST(Float16Test, FromFloat) {
    struct Case {
        float value;
        uint16_t bits;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Values that are too large become 65504 (0x7BFF) with their sign, and those below the
    // smallest normal half become a signed zero. 1.0019 lies about 1.9 steps of 1/1024 above 1 and
    // is cut to one step.
    const Case cases[] = {
        {1.0f, 0x3C00},      {-2.0f, 0xC000},     {0.5f, 0x3800},
        {70000.0f, 0x7BFF},  {-70000.0f, 0xFBFF}, {65536.0f, 0x7BFF},
        {65504.0f, 0x7BFF},  {inf, 0x7BFF},       {-inf, 0xFBFF},
        {1e-6f, 0x0000},     {-1e-6f, 0x8000},    {0.0f, 0x0000},
        {6.103515625e-05f, 0x0400},  // smallest normal half
        {1.0009765625f, 0x3C01},
        {1.0019f, 0x3C01},           // truncated, not rounded
        {std::numeric_limits<float>::quiet_NaN(), 0x7BFF},
    };
    for (const Case& c : cases) EXPECT_EQ(types::FloatToFloat16(c.value), c.bits) << c.value;
}

TEST(Float16Test, ToFloat) {
    EXPECT_EQ(types::Float16ToFloat(0x3C00), 1.0f);
    EXPECT_EQ(types::Float16ToFloat(0xC000), -2.0f);
    EXPECT_EQ(types::Float16ToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(types::Float16ToFloat(0x0001), 0.0f);  // subnormals read as zero
    // The sign bit is tested because -0.0f == 0.0f is true and would hide a lost sign.
    EXPECT_TRUE(std::signbit(types::Float16ToFloat(0x8001)));
    EXPECT_EQ(types::Float16ToFloat(0x3C01), 1.0009765625f);
    EXPECT_EQ(types::float16::FromBits(0x3C00).bits, 0x3C00);
    EXPECT_EQ(types::float16::ZERO.bits, 0);
    // Covers normal halves only: subnormals read as zero and infinity is clamped, so neither would
    // survive the round trip.
    for (uint16_t bits = 0x0400; bits < 0x7C00; bits += 0x0111)
        EXPECT_EQ(types::FloatToFloat16(types::Float16ToFloat(bits)), bits);
}

TEST(ByteOrderTest, LittleEndianMachine) {
    // Passes only on a little-endian machine.
    EXPECT_TRUE(IsLittleEndian());
    EXPECT_FALSE(IsBigEndian());
}

}  // namespace
}  // namespace tvk
