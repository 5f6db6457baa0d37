/*
 * Exercises the masked opcode, the bit section between byte fields, and moves of a packet whose
 * bit run is still active. Reading a packet back needs a second cipher with the same seed, stepped
 * in the same order as the writer's.
 */
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "encryption/isaac.h"

namespace {

using tvk::quellmark::core::SuperPacket;
using Bytes = std::vector<unsigned char>;

TEST(SuperPacket, HeadIsMaskedWithTheConnectionCipher) {
    tvk::Isaac out({10, 20, 30, 40});
    tvk::Isaac in({10, 20, 30, 40});
    SuperPacket p(4);
    p.SetEnc(out);
    p.pHead(77);
    p.pHead(3);
    SuperPacket q(p.GetDataPtr(), p.GetPos());
    q.SetEnc(in);
    EXPECT_EQ(q.gSmart1or2Enc(in), 77);
    EXPECT_EQ(q.gSmart1or2Enc(in), 3);
}

TEST(SuperPacket, ContractViolationsAreAsserted) {
    tvk::test::AssertCapture asserts;
    SuperPacket p(4);
    p.pHead(1);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_pIsaac != nullptr");
    EXPECT_EQ(p.GetPos(), 0u);
    // Bit reads before GBitStart each assert and yield 0, adding two asserts to the one from
    // pHead.
    EXPECT_EQ(p.gBit(3), 0u);
    EXPECT_EQ(p.BitsLeft(4), 0);
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_EQ(SuperPacket().GetSize(), 0u);
}

TEST(SuperPacket, BitAccessBetweenByteFields) {
    // A byte, then bits 101 and 0x1ABC in 13 bits, then a byte after the run.
    SuperPacket p(Bytes{0x42, 0xBA, 0xBC, 0x99});
    EXPECT_EQ(p.g1(), 0x42);
    p.GBitStart();
    EXPECT_EQ(p.gBit(3), 0x5u);
    // Three bytes hold 24 bits; 8 lie before the run and 3 are read, leaving 13.
    EXPECT_EQ(p.BitsLeft(3), 24 - 8 - 3);
    EXPECT_EQ(p.gBit(13), 0x1ABCu);
    p.GBitEnd();
    EXPECT_EQ(p.GetPos(), 3u);
    EXPECT_EQ(p.g1(), 0x99);

    // A new run ends the earlier one first and starts after it.
    SuperPacket q(Bytes{0xF0, 0x0F, 0xAA});
    q.GBitStart();
    EXPECT_EQ(q.gBit(4), 0xFu);
    // Four bits into byte 0, the ended run rounds the position up to byte 1.
    q.GBitStart();
    EXPECT_EQ(q.GetPos(), 1u);
    EXPECT_EQ(q.gBit(8), 0x0Fu);
    q.GBitEnd();
    EXPECT_EQ(q.GetPos(), 2u);
}

TEST(SuperPacket, ActiveBitReaderFollowsAMovedPacket) {
    tvk::Isaac cipher({1, 1, 1, 1});
    SuperPacket a(Bytes{0b10110011, 0b11110000, 0x55});
    a.SetEnc(cipher);
    a.GBitStart();
    EXPECT_EQ(a.gBit(4), 0b1011u);

    SuperPacket b(std::move(a));
    // The run goes on mid-byte: the low half 0011 of the first byte, then 1111 from the second.
    EXPECT_EQ(b.gBit(8), 0b00111111u);
    b.GBitEnd();
    EXPECT_EQ(b.GetPos(), 2u);
    EXPECT_EQ(b.g1(), 0x55);
    EXPECT_EQ(a.GetPos(), 0u);

    SuperPacket c(Bytes{0xFF, 0xFF});
    c.GBitStart();
    c.gBit(9);
    c = std::move(b);  // c's own run ends on c's bytes, then c takes b's over
    EXPECT_EQ(c.GetPos(), 3u);
    c.SetPos(0);
    c.GBitStart();
    c.gBit(1);
    SuperPacket d;
    d = std::move(c);
    // The first byte is 10110011; c read its leading 1, so d continues with 011.
    EXPECT_EQ(d.gBit(3), 0b011u);
    d.GBitEnd();
    EXPECT_EQ(d.GetPos(), 1u);
    d.SetPos(0);
    d.pHead(0);  // the cipher pointer came along
    EXPECT_EQ(d.GetPos(), 1u);
}

}  // namespace
