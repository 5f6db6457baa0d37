/*
 * Checks the packet's extra encodings against fixed byte strings, then their failure paths. The
 * write cases compare the bytes produced, rewind with SetPos(0) and read them back, which holds
 * writer and reader to the same form and the same length. Two kinds of failure are kept apart: a
 * caller's broken precondition raises an assert that AssertCapture counts, while data that runs
 * out only clears Ok().
 */
#include "quellmark/torvik3/core/bytepacking/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "assert_capture.h"
#include "encryption/isaac.h"
#include "log_capture.h"

namespace {

using tvk::quellmark::BucketGamePacket;
using tvk::quellmark::GamePacket;
using Bytes = std::vector<unsigned char>;

// Ends at the position, so it has to be taken before a rewind; after SetPos(0) it would be empty.
Bytes Written(const GamePacket& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos()); }

TEST(PacketJ, SmartInt2IsReadBackBySmart2or4s) {
    struct Case {
        int value;
        Bytes bytes;
    };
    // 32767 is the first value in four bytes because its two-byte form, 7F FF, already means -1:
    // 0x7FFF | 0x80000000 gives 80 00 7F FF.
    const Case cases[] = {
        {-1, {0x7F, 0xFF}},
        {0, {0x00, 0x00}},
        {32766, {0x7F, 0xFE}},
        {32767, {0x80, 0x00, 0x7F, 0xFF}},
        {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GamePacket p(8);
        p.pSmartInt2(c.value);
        EXPECT_EQ(Written(p), c.bytes);
        p.SetPos(0);
        EXPECT_EQ(p.gSmart2or4s(), c.value);
        EXPECT_EQ(p.GetPos(), c.bytes.size());
    }
    tvk::test::AssertCapture asserts;
    GamePacket p(8);
    p.pSmartInt2(-2);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "psmartint out of range - val: -2");
    EXPECT_EQ(p.GetPos(), 0u);
}

TEST(PacketJ, SmartsAndTheirExtendedSum) {
    struct Case {
        Bytes bytes;
        int value;
    };
    // FF FF is the smart 32767, so the first case is 32767 + 32767 + 5 = 65539. An exact multiple
    // of 32767 still needs a closing smart, here 00.
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x05}, 65539},
        {{0xFF, 0xFF, 0x00}, 32767},
        {{0x05}, 5},
        {{0x80, 0x80}, 128},
    };
    for (const Case& c : cases) {
        GamePacket p(c.bytes);
        EXPECT_EQ(p.gSmartsExtend(), c.value);
        // No space left shows that the closing smart was consumed too.
        EXPECT_EQ(p.GetSpace(), 0u);
    }
    // The signed form is offset by 64 in one byte and by 0xC000 in two: 0x00 gives -64, 0xC040
    // gives 64.
    GamePacket s(Bytes{0x00, 0xC0, 0x40, 0xFF, 0xFF});
    EXPECT_EQ(s.gSmart(), -64);
    EXPECT_EQ(s.gSmart(), 64 - 0);
    EXPECT_EQ(s.gSmarts(), 32767);

    // A run of 32767s cut off by the end of the data stops and reports it.
    tvk::test::AssertCapture asserts;
    GamePacket cut(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    // The third smart finds no bytes and comes back as something other than 32767, which is what
    // ends the loop.
    cut.gSmartsExtend();
    EXPECT_FALSE(cut.Ok());
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(PacketJ, MidiVariableLengthQuantities) {
    struct Case {
        uint32_t value;
        Bytes bytes;
    };
    // The values sit on both sides of each seven-bit limit. 0x80 splits into groups 1 and 0, hence
    // 81 00; in the five-byte form the first byte carries only the top four bits.
    const Case cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {0x81, 0x80, 0x80, 0x80, 0x00}},
        {0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GamePacket p(c.bytes.size());
        // Values above 0x7FFFFFFF turn negative here; the writer casts back to uint32_t, so their
        // bits survive.
        p.pMidiVarLen(static_cast<int>(c.value));
        EXPECT_EQ(Written(p), c.bytes);
        p.SetPos(0);
        EXPECT_EQ(p.gMidiVarLen(), c.value);
        EXPECT_EQ(p.GetPos(), c.bytes.size());
    }
    tvk::test::AssertCapture asserts;
    // Both bytes announce a successor. The reader stores its position only on success, so it stays
    // at 0.
    GamePacket cut(Bytes{0x81, 0x80});
    EXPECT_EQ(cut.gMidiVarLen(), 0u);
    EXPECT_FALSE(cut.Ok());
    EXPECT_EQ(cut.GetPos(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(PacketJ, MaskedByte) {
    // Equal seeds give equal streams, so the twin reveals the key value without drawing on the
    // cipher under test.
    tvk::Isaac twin({1, 2, 3, 4});
    const uint8_t k = uint8_t(twin.TakeNextValue());
    tvk::Isaac cipher({1, 2, 3, 4});
    GamePacket p(Bytes{uint8_t(200 + k)});
    EXPECT_EQ(p.g1Enc(cipher), 200);
    EXPECT_EQ(p.g1Enc(cipher), 0);  // nothing left: fails soft, takes no key value
    EXPECT_FALSE(p.Ok());
    EXPECT_EQ(cipher.TakeNextValue(), twin.TakeNextValue());
}

TEST(PacketJ, TrailingCrc) {
    const char* digits = "123456789";
    tvk::Array<unsigned char> data(reinterpret_cast<const unsigned char*>(digits),
                                   reinterpret_cast<const unsigned char*>(digits) + 9);
    EXPECT_EQ(GamePacket::GetCrc(data, 0, 9), 0xCBF43926u);
    EXPECT_EQ(GamePacket::GetCrc(data, 3, 3), 0u);

    // Nine bytes of data and four of CRC.
    GamePacket p(13);
    p.pArrayBuffer(reinterpret_cast<const unsigned char*>(digits), 0, 9);
    p.p4(0xCBF43926u);
    EXPECT_TRUE(p.CheckCrc());
    // CheckCrc steps back four bytes and g4 steps forward again, so the position is restored on a
    // match and on a mismatch alike.
    EXPECT_EQ(p.GetPos(), 13u);

    p.GetDataPtr()[4] ^= 1;
    EXPECT_FALSE(p.CheckCrc());
    EXPECT_EQ(p.GetPos(), 13u);

    GamePacket shortOne(Bytes{1, 2, 3});
    // With fewer than four bytes before the position, the check fails before it moves anything.
    shortOne.SetPos(3);
    EXPECT_FALSE(shortOne.CheckCrc());
    EXPECT_EQ(shortOne.GetPos(), 3u);

    tvk::test::AssertCapture asserts;
    EXPECT_EQ(GamePacket::GetCrc(data, 5, 4), 0u);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "start <= end");
}

TEST(PacketJ, BothStorageKindsAndInheritedConstructors) {
    const unsigned char bytes[] = {0x12, 0x34};
    BucketGamePacket a(bytes, 2);
    GamePacket b(bytes, 2);
    EXPECT_EQ(a.g2(), 0x1234);
    EXPECT_EQ(b.g2(), 0x1234);
    // A copy takes the position along with the bytes; the move below leaves its source with size
    // 0.
    GamePacket c(b);
    EXPECT_EQ(c.GetPos(), 2u);
    GamePacket d(std::move(c));
    EXPECT_EQ(d.GetSize(), 2u);
    EXPECT_EQ(c.GetSize(), 0u);
}

}  // namespace
