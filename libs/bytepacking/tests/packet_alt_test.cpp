/*
 * Pins the byte layouts of the packet's alternative readers and writers, then the masking of bytes
 * with a cipher's key stream. Fixed byte arrays are checked as well as round trips, since a reader
 * and writer that share one mistake would still agree with each other. Readers that lack data mark
 * the packet as failed and leave its position alone, while writers that lack room raise an assert.
 * The masked tests run separate ciphers from one seed, which stay in step only while both ends
 * take equally many key values.
 */
#include "bytepacking/packet_alt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "bytepacking/shuffled_packet.h"
#include "encryption/isaac.h"
#include "log_capture.h"

namespace {

using tvk::BucketPacket;
using Bytes = std::vector<unsigned char>;

Bytes Written(const BucketPacket& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos()); }

TEST(PacketAlt, WritersProduceTheirByteOrders) {
    struct Case {
        const char* name;
        std::function<void(BucketPacket&)> write;
        Bytes bytes;
    };
    // Four different bytes make each 32-bit order visible: alt1 emits them lowest first, alt2
    // swaps the two halves, and alt3 swaps the bytes inside each half.
    const uint32_t v = 0x11223344;
    const unsigned char run[] = {1, 2, 3};
    // The one-byte forms work modulo 256: alt1 stores v + 128, alt2 stores -v and alt3 stores 128
    // - v, so 1 becomes 0xFF under alt2 and 128 becomes 0 under alt3. In the two-byte alt2 and
    // alt3 forms just the low byte gets 128 added, as 0x34 becomes 0xB4, and no carry may reach
    // the high byte.
    const Case cases[] = {
        {"p1_alt1(0)", [](BucketPacket& p) { p.p1_alt1(0); }, {0x80}},
        {"p1_alt2(1)", [](BucketPacket& p) { p.p1_alt2(1); }, {0xFF}},
        {"p1_alt3(0)", [](BucketPacket& p) { p.p1_alt3(0); }, {0x80}},
        {"p1_alt3(128)", [](BucketPacket& p) { p.p1_alt3(128); }, {0x00}},
        {"p2_alt1", [](BucketPacket& p) { p.p2_alt1(0x1234); }, {0x34, 0x12}},
        {"p2_alt2", [](BucketPacket& p) { p.p2_alt2(0x1234); }, {0x12, 0xB4}},
        {"p2_alt3", [](BucketPacket& p) { p.p2_alt3(0x1234); }, {0xB4, 0x12}},
        {"p3_alt1", [](BucketPacket& p) { p.p3_alt1(0x123456); }, {0x56, 0x34, 0x12}},
        {"p4_alt1", [&](BucketPacket& p) { p.p4_alt1(v); }, {0x44, 0x33, 0x22, 0x11}},
        {"p4_alt2", [&](BucketPacket& p) { p.p4_alt2(v); }, {0x33, 0x44, 0x11, 0x22}},
        {"p4_alt3", [&](BucketPacket& p) { p.p4_alt3(v); }, {0x22, 0x11, 0x44, 0x33}},
        {"pArrayBuffer_alt1", [&](BucketPacket& p) { p.pArrayBuffer_alt1(run, 0, 3); }, {3, 2, 1}},
        {"pArrayBuffer_alt1 with offset", [&](BucketPacket& p) { p.pArrayBuffer_alt1(run, 1, 2); }, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BucketPacket p(8);
        c.write(p);
        EXPECT_EQ(Written(p), c.bytes);
    }
}

TEST(PacketAlt, ReadersUndoTheirWriters) {
    using W = std::function<void(BucketPacket&, int64_t)>;
    using R = std::function<int64_t(BucketPacket&)>;
    struct Case {
        const char* name;
        std::vector<int64_t> values;
        // Byte count of the encoded value. It also sizes the packet, so a writer that needs more
        // room or a reader that takes more data is caught.
        uint64_t width;
        W write;
        R read;
    };
    const std::vector<int64_t> u8 = {0, 1, 127, 128, 255}, s8 = {-128, -1, 0, 1, 127};
    // Values around 0x80 and 0xFF test the wrap of the low byte. Under alt2, 0x0080 is stored as
    // 00 00 and 0x00FF as 00 7F; a carry would store 01 00 for the first, which reads back as
    // 0x0180.
    const std::vector<int64_t> u16 = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x1234, 0x7FFF, 0x8000, 0xFFFF};
    const std::vector<int64_t> s16 = {-32768, -129, -128, -1, 0, 127, 128, 32767};
    const std::vector<int64_t> s24 = {-0x800000, -1, 0, 1, 0x123456, 0x7FFFFF};
    const std::vector<int64_t> u32 = {0, 1, 0x11223344, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL};
    const std::vector<int64_t> s32 = {INT32_MIN, -1, 0, 1, 0x11223344, INT32_MAX};
    // The 24-bit mixed orders have no writer; their bytes are made here.
    auto put3 = [](BucketPacket& p, int64_t v, int i0, int i1, int i2) {
        // i0, i1 and i2 are the places of the high, middle and low byte. With 0, 2, 1 the value
        // 0x123456 becomes 12 56 34, and with 1, 0, 2 it becomes 34 12 56.
        unsigned char b[3];
        b[i0] = uint8_t(v >> 16);
        b[i1] = uint8_t(v >> 8);
        b[i2] = uint8_t(v);
        p.pArrayBuffer(b, 0, 3);
    };
    const Case cases[] = {
        {"alt1 u8", u8, 1, [](BucketPacket& p, int64_t v) { p.p1_alt1(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g1_alt1()); }},
        {"alt1 s8", s8, 1, [](BucketPacket& p, int64_t v) { p.p1_alt1(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g1s_alt1()); }},
        {"alt2 u8", u8, 1, [](BucketPacket& p, int64_t v) { p.p1_alt2(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g1_alt2()); }},
        {"alt2 s8", s8, 1, [](BucketPacket& p, int64_t v) { p.p1_alt2(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g1s_alt2()); }},
        {"alt3 u8", u8, 1, [](BucketPacket& p, int64_t v) { p.p1_alt3(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g1_alt3()); }},
        {"alt3 s8", s8, 1, [](BucketPacket& p, int64_t v) { p.p1_alt3(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g1s_alt3()); }},
        {"alt1 u16", u16, 2, [](BucketPacket& p, int64_t v) { p.p2_alt1(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g2_alt1()); }},
        {"alt1 s16", s16, 2, [](BucketPacket& p, int64_t v) { p.p2_alt1(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g2s_alt1()); }},
        {"alt2 u16", u16, 2, [](BucketPacket& p, int64_t v) { p.p2_alt2(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g2_alt2()); }},
        {"alt2 s16", s16, 2, [](BucketPacket& p, int64_t v) { p.p2_alt2(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g2s_alt2()); }},
        {"alt3 u16", u16, 2, [](BucketPacket& p, int64_t v) { p.p2_alt3(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g2_alt3()); }},
        {"alt1 s24", s24, 3, [](BucketPacket& p, int64_t v) { p.p3_alt1(int(v)); },
         [](BucketPacket& p) { return int64_t(p.g3s_alt1()); }},
        {"alt2 u24 (b0 hi, b2 mid, b1 lo)", {0, 0x123456, 0xFFFFFF}, 3,
         [&](BucketPacket& p, int64_t v) { put3(p, v, 0, 2, 1); }, [](BucketPacket& p) { return int64_t(p.g3_alt2()); }},
        {"alt2 s24", s24, 3, [&](BucketPacket& p, int64_t v) { put3(p, v, 0, 2, 1); },
         [](BucketPacket& p) { return int64_t(p.g3s_alt2()); }},
        {"alt3 u24 (b1 hi, b0 mid, b2 lo)", {0, 0x123456, 0xFFFFFF}, 3,
         [&](BucketPacket& p, int64_t v) { put3(p, v, 1, 0, 2); }, [](BucketPacket& p) { return int64_t(p.g3_alt3()); }},
        {"alt1 u32", u32, 4, [](BucketPacket& p, int64_t v) { p.p4_alt1(uint32_t(v)); },
         [](BucketPacket& p) { return int64_t(p.g4_alt1()); }},
        {"alt2 u32", u32, 4, [](BucketPacket& p, int64_t v) { p.p4_alt2(uint32_t(v)); },
         [](BucketPacket& p) { return int64_t(p.g4_alt2()); }},
        {"alt3 s32", s32, 4, [](BucketPacket& p, int64_t v) { p.p4_alt3(uint32_t(v)); },
         [](BucketPacket& p) { return int64_t(p.g4s_alt3()); }},
    };
    for (const Case& c : cases) {
        for (int64_t v : c.values) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
            BucketPacket p(c.width);
            c.write(p, v);
            ASSERT_EQ(p.GetPos(), c.width);
            p.SetPos(0);
            EXPECT_EQ(c.read(p), v);
            EXPECT_EQ(p.GetPos(), c.width);
            EXPECT_TRUE(p.Ok());
        }
    }
}

TEST(PacketAlt, SpecificReads) {
    BucketPacket p(Bytes{0xFE, 0xFF});
    // FE FF is 0xFFFE with the low byte first; sign extension from 16 bits makes it -2.
    EXPECT_EQ(p.g2s_alt1(), -2);
    BucketPacket q(Bytes{0x80});
    EXPECT_EQ(q.g1_alt1(), 0);

    // The byte orders themselves, apart from the writers: bytes 11 22 33 44.
    const Bytes word{0x11, 0x22, 0x33, 0x44};
    const struct {
        const char* name;
        int64_t (*read)(BucketPacket&);
        int64_t expected;
    } orders[] = {
        {"g2_alt1", [](BucketPacket& r) { return int64_t(r.g2_alt1()); }, 0x2211},
        {"g2_alt2", [](BucketPacket& r) { return int64_t(r.g2_alt2()); }, 0x11A2},
        {"g2_alt3", [](BucketPacket& r) { return int64_t(r.g2_alt3()); }, 0x2291},
        {"g4_alt1", [](BucketPacket& r) { return int64_t(r.g4_alt1()); }, 0x44332211},
        {"g4_alt2", [](BucketPacket& r) { return int64_t(r.g4_alt2()); }, 0x33441122},
        {"g4s_alt3", [](BucketPacket& r) { return int64_t(r.g4s_alt3()); }, 0x22114433},
    };
    for (const auto& order : orders) {
        // A fresh packet starts each reader at position 0, and the two-byte readers use just 11
        // 22. alt2 takes 128 from the second byte, 0x22 - 0x80 = 0xA2, and alt3 from the first,
        // 0x11 - 0x80 = 0x91.
        BucketPacket r(word);
        EXPECT_EQ(order.read(r), order.expected) << order.name;
    }

    BucketPacket in(Bytes{0x80, 0x81, 0x7F, 0x00});
    unsigned char dst[6] = {9, 9, 9, 9, 9, 9};
    // The numbers are the start index in dst and the byte count. Order is kept and each byte loses
    // 128 modulo 256, so 0x7F becomes 0xFF; the 9s at both ends show that their neighbours' write
    // stays inside its range.
    in.gArrayBuffer_alt2(dst, 1, 4);
    EXPECT_EQ(Bytes(dst, dst + 6), (Bytes{9, 0x00, 0x01, 0xFF, 0x80, 9}));

    BucketPacket source(Bytes{0x85, 0x86, 0x87});
    source.SetPos(1);
    BucketPacket target(Bytes{1, 2, 3});
    target.SetPos(1);
    // The packet overload writes from index 0 of the target's data and ignores its position: 0x86
    // and 0x87 become 6 and 7 over the 1 and 2. The source alone advances, from 1 to 3.
    source.gArrayBuffer_alt2(target, 2);
    EXPECT_EQ(Bytes(target.GetDataPtr(), target.GetDataPtr() + 3), (Bytes{6, 7, 3}));
    EXPECT_EQ(target.GetPos(), 1u);
    EXPECT_EQ(source.GetPos(), 3u);
}

TEST(PacketAlt, ShortDataFailsSoftAndShortRoomAsserts) {
    struct ReadCase {
        const char* name;
        // Number of bytes the packet holds, one short of the read in most rows. The small-target
        // row holds enough data, 3 for a read of 2, and fails because the target has room for 1.
        uint64_t have;
        std::function<int64_t(BucketPacket&)> read;
    };
    unsigned char dst[8];
    BucketPacket small(1);
    const ReadCase reads[] = {
        {"g1_alt2", 0, [](BucketPacket& p) { return int64_t(p.g1_alt2()); }},
        {"g2_alt3", 1, [](BucketPacket& p) { return int64_t(p.g2_alt3()); }},
        {"g3s_alt1", 2, [](BucketPacket& p) { return int64_t(p.g3s_alt1()); }},
        {"g3_alt3", 2, [](BucketPacket& p) { return int64_t(p.g3_alt3()); }},
        {"g4_alt2", 3, [](BucketPacket& p) { return int64_t(p.g4_alt2()); }},
        {"g4s_alt3", 3, [](BucketPacket& p) { return int64_t(p.g4s_alt3()); }},
        {"gArrayBuffer_alt2", 3, [&](BucketPacket& p) { p.gArrayBuffer_alt2(dst, 0, 4); return int64_t(0); }},
        {"gArrayBuffer_alt2 into a small target", 3, [&](BucketPacket& p) { p.gArrayBuffer_alt2(small, 2); return int64_t(0); }},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.name);
        tvk::test::AssertCapture asserts;
        tvk::test::LogCapture log;
        BucketPacket p(Bytes(c.have, 0x55));
        // The array rows return a literal 0, so for them the position and error checks carry the
        // test.
        EXPECT_EQ(c.read(p), 0);
        EXPECT_EQ(p.GetPos(), 0u);
        EXPECT_FALSE(p.Ok());
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }

    struct WriteCase {
        // The first five rows leave one byte too little for the write, such as 3 + 2 > 4. The null
        // row starts at 0 with enough room, so the pointer check is the one that fires.
        uint64_t pos;  // in a packet of 4 bytes
        std::function<void(BucketPacket&)> write;
        const char* expression;
    };
    const unsigned char run[4] = {1, 2, 3, 4};
    const WriteCase writes[] = {
        {4, [](BucketPacket& p) { p.p1_alt1(1); }, "m_pos + 1 <= m_data.size()"},
        {3, [](BucketPacket& p) { p.p2_alt2(1); }, "m_pos + 2 <= m_data.size()"},
        {2, [](BucketPacket& p) { p.p3_alt1(1); }, "m_pos + 3 <= m_data.size()"},
        {1, [](BucketPacket& p) { p.p4_alt3(1); }, "m_pos + 4 <= m_data.size()"},
        {1, [&](BucketPacket& p) { p.pArrayBuffer_alt1(run, 0, 4); }, "m_pos + length <= m_data.size()"},
        {0, [](BucketPacket& p) { p.pArrayBuffer_alt1(nullptr, 0, 1); }, "val != nullptr"},
    };
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.expression);
        tvk::test::AssertCapture asserts;
        BucketPacket p(Bytes{0xAA, 0xBB, 0xCC, 0xDD});
        p.SetPos(c.pos);
        // Execution continues after a captured assert, so the writer itself has to return before
        // it touches the data or the position.
        c.write(p);
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.Asserts()[0].expression, c.expression);
        EXPECT_EQ(Bytes(p.GetDataPtr(), p.GetDataPtr() + 4), (Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
        EXPECT_EQ(p.GetPos(), c.pos);
    }
}

TEST(ShuffledPacket, ViewsReachTheirTransformSetAndShareThePosition) {
    // Each view writes with its set, then reads back through the plain alt
    // readers, in one packet whose position the views share.
    BucketPacket p(64);
    tvk::ShuffledPacket2 s2(p);
    tvk::ShuffledPacket3 s3(p);
    tvk::ShuffledPacket4 s4(p);
    s2.p1(5); s2.p2(0x1234); s2.p3(0x123456); s2.p4(0x11223344u);
    s3.p1(5); s3.p2(0x1234); s3.p4(0x11223344u);
    s4.p1(5); s4.p2(0x1234); s4.p4(-2);
    // The views write 10 + 7 + 7 = 24 bytes one after another; a view with a position of its own
    // would overwrite another's output.
    EXPECT_EQ(p.GetPos(), 1u + 2 + 3 + 4 + 1 + 2 + 4 + 1 + 2 + 4);
    p.SetPos(0);
    EXPECT_EQ(p.g1_alt1(), 5); EXPECT_EQ(p.g2_alt1(), 0x1234); EXPECT_EQ(p.g3s_alt1(), 0x123456);
    EXPECT_EQ(p.g4_alt1(), 0x11223344u);
    EXPECT_EQ(p.g1_alt2(), 5); EXPECT_EQ(p.g2_alt2(), 0x1234); EXPECT_EQ(p.g4_alt2(), 0x11223344u);
    EXPECT_EQ(p.g1_alt3(), 5); EXPECT_EQ(p.g2_alt3(), 0x1234); EXPECT_EQ(p.g4s_alt3(), -2);

    p.SetPos(0);
    EXPECT_EQ(s2.g1(), 5); EXPECT_EQ(s2.g2(), 0x1234); EXPECT_EQ(s2.g3s(), 0x123456);
    EXPECT_EQ(s2.g4(), 0x11223344u);
    EXPECT_EQ(s3.g1(), 5); EXPECT_EQ(s3.g2s(), 0x1234); EXPECT_EQ(s3.g4(), 0x11223344u);
    EXPECT_EQ(s4.g1s(), 5); EXPECT_EQ(s4.g2(), 0x1234); EXPECT_EQ(s4.g4s(), -2);
    EXPECT_TRUE(p.Ok());

    // Signed and 24-bit names of the views.
    BucketPacket more(Bytes{0x7F, 0xFE, 0xFF, 0x01, 0x12, 0x56, 0x34, 0x34, 0x12, 0x56});
    tvk::ShuffledPacket2 v2(more);
    tvk::ShuffledPacket3 v3(more);
    tvk::ShuffledPacket4 v4(more);
    EXPECT_EQ(v2.g1s(), -1);  // 0x7F - 128
    EXPECT_EQ(v2.g2s(), -2);  // FE FF little-endian
    EXPECT_EQ(v3.g1s(), -1);  // 0 - 0x01
    EXPECT_EQ(v3.g3(), 0x123456u);
    EXPECT_EQ(v4.g3(), 0x123456u);
    EXPECT_TRUE(more.Ok());
    EXPECT_EQ(more.GetSpace(), 0u);
}

// ---------------------------------------------------------------------------
// Values masked with the connection's key stream.

tvk::Isaac Cipher() { return tvk::Isaac({0x1234, 0x5678, -1, 42}); }

TEST(PacketIsaac, OpcodesWrittenByOneEndAreReadByTheOther) {
    tvk::Isaac writer = Cipher();
    tvk::Isaac reader = Cipher();
    const unsigned opcodes[] = {0, 1, 127};
    BucketPacket out(16);
    // p1Isaac adds the next key value to the byte modulo 256. An opcode below 128 has a clear top
    // bit once unmasked, which marks it as one byte long.
    for (unsigned op : opcodes) out.p1Isaac(static_cast<unsigned char>(op), writer);
    // A two-byte opcode masks each byte with its own key value.
    const uint16_t wide = 300;
    // 300 + 32768 = 33068 = 0x812C. The first unmasked byte is 0x81, whose set top bit tells the
    // reader that a second byte follows; 32768 is taken off again to give 300.
    const uint16_t raw = uint16_t(wide + 32768);
    out.p1Isaac(static_cast<unsigned char>(raw >> 8), writer);
    out.p1Isaac(static_cast<unsigned char>(raw), writer);
    const unsigned char payload[] = {1, 2, 3};
    for (unsigned char b : payload) out.p1Isaac(b, writer);

    BucketPacket in(out.GetDataPtr(), out.GetPos());
    for (unsigned op : opcodes) {
        // The test call must look at the next key value without using it up, or the read that
        // follows would unmask the byte with the wrong one.
        EXPECT_FALSE(in.gSmart1or2EncTest(reader));
        EXPECT_EQ(in.gSmart1or2Enc(reader), op);
    }
    const uint64_t before = in.GetPos();
    EXPECT_TRUE(in.gSmart1or2EncTest(reader));
    EXPECT_EQ(in.GetPos(), before);
    EXPECT_EQ(in.gSmart1or2Enc(reader), wide);
    unsigned char got[5] = {};
    in.gArrayBufferEncrypted(got, 1, 3, reader);
    EXPECT_EQ(Bytes(got, got + 5), (Bytes{0, 1, 2, 3, 0}));
    // A zero-length read may not draw a key value, or the final comparison would fail.
    in.gArrayBufferEncrypted(got, 0, 0, reader);
    // Both streams consumed the same number of values.
    EXPECT_EQ(reader.TakeNextValue(), writer.TakeNextValue());
}

TEST(PacketIsaac, OpcodeBytesAreUnmaskedWithTheNextKeyValues) {
    // Bytes built from a twin cipher's values k0, k1: (0x80 + k0, 0x00 + k1) is
    // the two-byte opcode 0; (0x01 + k0) alone is the opcode 1.
    tvk::Isaac twin = Cipher();
    const uint8_t k0 = uint8_t(twin.TakeNextValue());
    const uint8_t k1 = uint8_t(twin.TakeNextValue());

    tvk::Isaac a = Cipher();
    BucketPacket two(Bytes{uint8_t(0x80 + k0), uint8_t(0x00 + k1)});
    EXPECT_EQ(two.gSmart1or2Enc(a), 0);
    EXPECT_EQ(two.GetPos(), 2u);

    tvk::Isaac b = Cipher();
    BucketPacket one(Bytes{uint8_t(0x01 + k0)});
    EXPECT_EQ(one.gSmart1or2Enc(b), 1);
    EXPECT_EQ(uint8_t(b.TakeNextValue()), k1);
}

TEST(PacketIsaac, CutOffOpcodeFailsSoftAndTakesNoKeyValue) {
    tvk::Isaac twin = Cipher();
    const uint8_t k0 = uint8_t(twin.TakeNextValue());
    tvk::test::AssertCapture asserts;
    tvk::Isaac cipher = Cipher();
    // 0x90 has its top bit set once unmasked and so asks for a second byte that is not there.
    BucketPacket cut(Bytes{uint8_t(0x90 + k0)});
    EXPECT_EQ(cut.gSmart1or2Enc(cipher), 0);
    EXPECT_FALSE(cut.Ok());
    EXPECT_EQ(cut.GetPos(), 0u);
    // The cipher still stands at its first value: the length has to be checked before a key value
    // is drawn, since a lost value would put later bytes out of step.
    EXPECT_EQ(uint8_t(cipher.TakeNextValue()), k0);

    BucketPacket empty;
    tvk::Isaac c2 = Cipher();
    unsigned char dst[2];
    empty.gArrayBufferEncrypted(dst, 0, 2, c2);
    EXPECT_FALSE(empty.Ok());
    // A shortage of incoming data shows in Ok() and raises no assert. The write into a full packet
    // below does raise one, because having room is a precondition on the caller.
    EXPECT_EQ(asserts.Count(), 0u);

    BucketPacket full(0);
    full.p1Isaac(1, c2);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_pos + sizeof(val) <= m_data.size()");
}

}  // namespace
