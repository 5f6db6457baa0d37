/*
 * Checks how PacketView decodes values, moves its position, reports failures and holds on to its
 * bytes. The tests read through a view over a small byte vector or a Packet, then compare the
 * value, the position and Ok(). A read or seek that does not fit is expected to be recorded in the
 * view, seen through Ok() and ErrorText(), while the AssertCapture count stays 0. The later tests
 * cover ownership: what a view of a shared Packet does to the reference count, and what copying
 * and moving do to position and source.
 */
#include "bytepacking/packet_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "tvl/shared_ptr.h"

namespace {

using tvk::Packet;
using tvk::PacketView;
using Bytes = std::vector<unsigned char>;

TEST(PacketView, LittleEndianAndBigEndianReadersShareOnePosition) {
    // Twelve little-endian bytes come first (two shorts, an int, a float), then big-endian and
    // single bytes. The readers below take 2+2+4+4+2+1+1+2 = 18 bytes, which leaves 00 01 for the
    // last two g1 calls.
    const Bytes b = {0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F,
                     0x12, 0x34, 0xC1, 0x80, 0x00, 0x00, 0x00, 0x01};
    PacketView v(b.data(), b.size());
    EXPECT_EQ(v.g2LE(), 0x1234);
    EXPECT_EQ(v.g2sLE(), -2);
    EXPECT_EQ(v.g4LE(), 0x12345678u);
    EXPECT_EQ(v.gFloatLE(), 1.0f);
    EXPECT_EQ(v.g2(), 0x1234);
    // 0xC1 must come back sign-extended as -63, not as 193.
    EXPECT_EQ(v.g1s(), int8_t(0xC1));
    EXPECT_EQ(v.g1(), 0x80);
    EXPECT_EQ(v.gTLE<unsigned short>(), 0);
    EXPECT_EQ(v.GetPos(), 18u);
    EXPECT_EQ(v.g1(), 0);
    EXPECT_EQ(v.g1(), 1);
    EXPECT_TRUE(v.Ok());
}

TEST(PacketView, ArrayReadersTakeTheirByteOrder) {
    const Bytes b = {0x01, 0x00, 0x02, 0x00};
    unsigned short u[2] = {};
    PacketView le(b.data(), b.size());
    le.g2ArrLE(u, 2);
    EXPECT_EQ(u[0], 1);
    EXPECT_EQ(u[1], 2);
    // The same four bytes read the other way round: 01 00 is 256 and 02 00 is 512.
    PacketView be(b.data(), b.size());
    be.g2Arr(u, 2);
    EXPECT_EQ(u[0], 256);
    EXPECT_EQ(u[1], 512);
    EXPECT_EQ(be.GetPos(), 4u);

    // FF FF is -1 and 00 80 is 0x8000, the lowest short. The single byte 0x85 is 133 - 256 = -123.
    const Bytes neg = {0xFF, 0xFF, 0x00, 0x80, 0x85};
    PacketView s(neg.data(), neg.size());
    short sv[2] = {};
    s.g2sArrLE(sv, 2);
    EXPECT_EQ(sv[0], -1);
    EXPECT_EQ(sv[1], -32768);
    signed char c = 0;
    s.g1sArr(&c, 1);
    EXPECT_EQ(c, -123);
    EXPECT_TRUE(s.Ok());

    unsigned char dst[6] = {9, 9, 9, 9, 9, 9};
    PacketView g(b.data(), b.size());
    // The second argument is an offset into the destination and the third a count: three bytes
    // land in dst[2] to dst[4], and the 9s around them must survive.
    g.gArrayBuffer(dst, 2, 3);
    EXPECT_EQ(Bytes(dst, dst + 6), (Bytes{9, 9, 0x01, 0x00, 0x02, 9}));
    g.g1Arr(dst, 1);
    EXPECT_EQ(dst[0], 0x00);
    EXPECT_EQ(g.GetPos(), 4u);
}

// The bytes come from the asset store: a run that is not all there is a
// failure of the view, nothing is copied and the position stays.
TEST(PacketView, ShortReadsFailSoftWithoutCopying) {
    // Five bytes are one short of the six that three shorts need, so the array cases fail by the
    // smallest margin.
    const Bytes b = {1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        void (*read)(PacketView&, unsigned short*);
    };
    const Case cases[] = {
        {"g2ArrLE", [](PacketView& v, unsigned short* d) { v.g2ArrLE(d, 3); }},
        {"g2Arr", [](PacketView& v, unsigned short* d) { v.g2Arr(d, 3); }},
        {"g2sArrLE", [](PacketView& v, unsigned short* d) { v.g2sArrLE(reinterpret_cast<short*>(d), 3); }},
        {"g2ArrLE huge count", [](PacketView& v, unsigned short* d) {
             // volatile makes the count a run-time value, so the compiler cannot reason about the
             // constant in advance.
             volatile unsigned long huge = 1ul << 62;  // a count read from bad data
             v.g2ArrLE(d, huge);
         }},
        {"g1sArr", [](PacketView& v, unsigned short* d) { v.g1sArr(reinterpret_cast<signed char*>(d), 6); }},
        {"gArrayBuffer", [](PacketView& v, unsigned short* d) {
             v.gArrayBuffer(reinterpret_cast<unsigned char*>(d), 1, 6);
         }},
        {"g4LE", [](PacketView& v, unsigned short*) {
             // The first read succeeds and moves to 2. Three bytes are then left for a four-byte
             // read, which is why the position check below allows up to 2.
             v.g2LE();
             v.g4LE();
         }},
    };
    for (const Case& c : cases) {
        tvk::test::AssertCapture capture;
        // The fill pattern shows any partial copy. Eight bytes also leave room for offset 1 plus
        // six bytes, so a wrong copy would show up here and not overrun the array.
        unsigned short dst[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
        PacketView v(b.data(), b.size());
        c.read(v, dst);
        EXPECT_FALSE(v.Ok()) << c.name;
        EXPECT_STREQ(v.ErrorText(), PacketView::kErrorPastEnd) << c.name;
        for (unsigned short x : dst) EXPECT_EQ(x, 0xAAAA) << c.name;
        EXPECT_LE(v.GetPos(), 2u) << c.name;
        EXPECT_EQ(capture.Count(), 0u) << c.name;
    }
    PacketView z(b.data(), b.size());
    unsigned short d = 7;
    // A count of zero is no failure, even with a null destination, and does not move the position.
    z.g2ArrLE(&d, 0);
    z.gArrayBuffer(nullptr, 0, 0);
    EXPECT_TRUE(z.Ok());
    EXPECT_EQ(z.GetPos(), 0u);
}

TEST(PacketView, ViewOfAPacketSeesAllItsBytesFromPositionZero) {
    Packet p(Bytes{7, 8, 9});
    // The packet's own position must neither carry over into the view nor follow the view's reads.
    p.SetPos(2);
    PacketView v(p);
    EXPECT_EQ(v.GetSize(), 3u);
    EXPECT_EQ(v.GetPos(), 0u);
    EXPECT_EQ(v.GetDataPtr(), p.GetDataPtr());
    EXPECT_EQ(v.g1(), 7);
    EXPECT_EQ(p.GetPos(), 2u);

    const Bytes raw = {1, 2};
    PacketView w(tvk::WrapArray<const unsigned char>(raw.data(), raw.size()));
    EXPECT_EQ(w.g2(), 0x0102);
}

TEST(PacketView, SharedPacketStaysAliveWhileAViewHoldsIt) {
    tvk::shared_ptr<Packet> packet = tvk::make_shared<Packet>(Bytes{0x11, 0x22, 0x33, 0x44});
    PacketView v(packet);
    EXPECT_EQ(packet.use_count(), 2);
    {
        PacketView copy(v);
        EXPECT_EQ(packet.use_count(), 3);
        // Reading through the copy must not move v, whose g4 below still starts at the first byte.
        EXPECT_EQ(copy.g2(), 0x1122);
    }
    EXPECT_EQ(packet.use_count(), 2);
    packet.reset();
    EXPECT_EQ(v.g4(), 0x11223344u);  // still readable: the view owns it now
}

TEST(PacketView, NullSharedPacketGivesAnEmptyView) {
    PacketView v{tvk::shared_ptr<Packet>()};
    EXPECT_EQ(v.GetSize(), 0u);
    // A failed read returns 0, so the value alone cannot tell it from a real zero byte; Ok() does.
    EXPECT_EQ(v.g1(), 0);
    EXPECT_FALSE(v.Ok());
    EXPECT_STREQ(v.ErrorText(), PacketView::kErrorPastEnd);

    PacketView e;
    EXPECT_EQ(e.GetSize(), 0u);
    EXPECT_EQ(e.GetPos(), 0u);
}

TEST(PacketView, CopyKeepsThePositionAndMoveEmptiesTheSource) {
    const Bytes b = {1, 2, 3, 4};
    PacketView v(b.data(), b.size());
    v.g1();
    PacketView copy(v);
    EXPECT_EQ(copy.GetPos(), 1u);
    EXPECT_EQ(copy.g1(), 2);
    EXPECT_EQ(v.GetPos(), 1u);

    PacketView moved(std::move(v));
    EXPECT_EQ(moved.GetPos(), 1u);
    EXPECT_EQ(moved.GetSize(), 4u);
    EXPECT_EQ(v.GetSize(), 0u);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(v.GetPos(), 0u);

    tvk::shared_ptr<Packet> packet = tvk::make_shared<Packet>(Bytes{5, 6});
    PacketView target;
    PacketView source(packet);
    source.g1();
    // The reference moves along with the position: the count of 2 below is packet and target, with
    // none left in source.
    target = std::move(source);
    EXPECT_EQ(target.GetPos(), 1u);
    EXPECT_EQ(target.g1(), 6);
    EXPECT_EQ(packet.use_count(), 2);
    EXPECT_EQ(source.GetSize(), 0u);
}

TEST(PacketView, SetPosPastTheEndIsRefused) {
    tvk::test::AssertCapture capture;
    const Bytes b = {1, 2, 3};
    PacketView v(b.data(), b.size());
    // Position 3 of 3 bytes is the end and is valid; 4 is refused, and the position stays at the 1
    // set before it.
    v.SetPos(3);
    EXPECT_EQ(v.GetPos(), 3u);
    EXPECT_TRUE(v.Ok());
    v.SetPos(1);
    v.SetPos(4);
    EXPECT_EQ(v.GetPos(), 1u);
    EXPECT_FALSE(v.Ok());
    EXPECT_STREQ(v.ErrorText(), PacketView::kErrorBadPosition);
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
