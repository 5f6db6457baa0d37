/*
 * Runs integers, an enum, floating-point values and a bit set through a stream wrapper laid over a
 * packet, with the byte order picked by a flag. A test writes with the shift operators, rewinds
 * the packet with SetPos(0) and reads the values back, because the wrapper works at the packet's
 * own position. The flag is given when a wrapper is built, so reader and writer must get the same
 * one.
 */
#include "tvl/serialise/data_serialise.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet.h"

namespace {

using tvk::Packet;
using Bytes = std::vector<unsigned char>;
using Serialise = tvk::DataSerialise<Packet>;

// Takes the bytes before the position, so it must run before SetPos(0); after the rewind it would
// return an empty vector.
Bytes Written(const Packet& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos()); }

enum class Colour : uint16_t { RED = 0x0102 };

TEST(DataSerialise, WritesEachWidthInTheChosenByteOrder) {
    struct Case {
        bool bigEndian;
        Bytes bytes;
    };
    const Case cases[] = {
        {true, {0xAB, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x01,
                0x02, 0x3F, 0x80, 0x00, 0x00}},
        {false, {0xAB, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x02,
                 0x01, 0x00, 0x00, 0x80, 0x3F}},
    };
    for (const Case& c : cases) {
        Packet packet(64);
        Serialise out(&packet, c.bigEndian);
        out << uint8_t(0xAB) << int16_t(0x1234) << uint32_t(0x01020304) << uint64_t(0x0102030405060708ull)
            << Colour::RED << 1.0f;
        EXPECT_EQ(Written(packet), c.bytes) << "big-endian " << c.bigEndian;

        packet.SetPos(0);
        Serialise in(&packet, c.bigEndian);
        uint8_t a = 0;
        int16_t b = 0;
        uint32_t d = 0;
        uint64_t e = 0;
        Colour colour{};
        float f = 0;
        in >> a >> b >> d >> e >> colour >> f;
        EXPECT_EQ(a, 0xAB);
        EXPECT_EQ(b, 0x1234);
        EXPECT_EQ(d, 0x01020304u);
        EXPECT_EQ(e, 0x0102030405060708ull);
        EXPECT_EQ(colour, Colour::RED);
        EXPECT_EQ(f, 1.0f);
        EXPECT_TRUE(packet.Ok());
    }
}

TEST(DataSerialise, SignedValuesAndDoublesSurviveTheRoundTrip) {
    Packet packet(32);
    Serialise out(&packet, false);
    out << int32_t(-2) << int64_t(-3) << -0.5 << int8_t(-128);
    // -2 is 0xFFFFFFFE, so FE comes first only when the low byte leads; a big-endian write would
    // start with FF.
    EXPECT_EQ(Written(packet)[0], 0xFE);
    packet.SetPos(0);
    int32_t a = 0;
    int64_t b = 0;
    double c = 0;
    int8_t d = 0;
    Serialise(&packet, false) >> a >> b >> c >> d;
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(c, -0.5);
    EXPECT_EQ(d, -128);
}

TEST(DataSerialise, BitSetsTravelAsTheirWordsInOrder) {
    std::bitset<128> bits;
    bits.set(0);
    // Bits 65 and 127 are bits 1 and 63 of the second 64-bit word, giving 80 00 .. 02 after the
    // first word's 00 .. 01.
    bits.set(65);
    bits.set(127);
    Packet packet(16);
    Serialise(&packet, true) << bits;
    EXPECT_EQ(Written(packet), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x02}));
    packet.SetPos(0);
    std::bitset<128> back;
    // The stray bit is absent from the data, so equality holds only if reading replaces the old
    // contents.
    back.set(3);
    Serialise(&packet, true) >> back;
    EXPECT_EQ(back, bits);
}

TEST(DataSerialise, ShortStreamsFailSoftAndNullStreamsAssert) {
    Packet packet(Bytes{0x01, 0x02});
    uint32_t value = 7;
    Serialise(&packet, true) >> value;
    EXPECT_FALSE(packet.Ok());

    tvk::test::AssertCapture asserts;
    Serialise broken(nullptr, true);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_stream != nullptr");
    EXPECT_EQ(asserts.LastMessage(), "Stream can't be null!");
}

}  // namespace
