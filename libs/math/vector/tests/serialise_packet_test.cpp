// The maths types written and read through the real byte packet: the exact
// wire bytes, the round trip in both float orders, and what a record cut short
// leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "math/matrix/rot_trans_scale.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "assert_capture.h"

namespace tvk::math {
namespace {

using Bytes = std::vector<unsigned char>;

// The position after writing is the number of bytes written, so this copies the output and not the
// unused capacity.
Bytes Written(const Packet& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos()); }

TEST(SerialisePacket, Vector3WritesThreeBigEndianFloatsAndReadsBackInBothOrders) {
    const Vector3T<float> v(1.0f, -2.0f, 0.5f);
    // Room for exactly three floats.
    Packet p(12);
    v.Serialise(p);
    EXPECT_EQ(Written(p), (Bytes{0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00}));

    for (bool platform : {false, true}) {
        SCOPED_TRACE(platform);
        Packet w(12);
        v.Serialise(w, platform);
        ASSERT_EQ(w.GetPos(), 12u);
        Packet r(w.GetDataPtr(), w.GetSize());
        Vector3T<float> back;
        // The vector is read back by hand, using the same order flag as the writer; on a
        // little-endian machine a mismatch would reverse the bytes of the floats.
        for (unsigned i = 0; i < 3; ++i) back[i] = platform ? r.gTPE<float>() : r.gFloat();
        EXPECT_EQ(back, v);
        EXPECT_TRUE(r.Ok());
    }
}

TEST(SerialisePacket, QuaternionRoundTripsThroughPacketAndView) {
    const QuaternionT<float> q(0.1f, -0.2f, 0.3f, 0.9f);
    for (bool platform : {false, true}) {
        SCOPED_TRACE(platform);
        Packet w(16);
        q.Serialise(w, platform);
        ASSERT_EQ(w.GetPos(), 16u);

        Packet r(w.GetDataPtr(), w.GetSize());
        // Exact equality is right here: the components are floats already, and their bits are
        // copied without any arithmetic.
        EXPECT_EQ(QuaternionT<float>(r, platform), q);
        EXPECT_EQ(r.GetPos(), 16u);
        EXPECT_TRUE(r.Ok());

        // w stands at its end after writing, yet the view must read from the first byte; a final
        // position of 16 shows that it does.
        PacketView view(w);
        EXPECT_EQ(QuaternionT<float>(view, platform), q);
        EXPECT_EQ(view.GetPos(), 16u);
    }
    // Big-endian form: w = 0.9f is 3F 66 66 66 in the last four bytes.
    Packet w(16);
    q.Serialise(w);
    EXPECT_EQ(Bytes(w.GetDataPtr() + 12, w.GetDataPtr() + 16), (Bytes{0x3F, 0x66, 0x66, 0x66}));
}

TEST(SerialisePacket, BoxRoundTripsAndRecomputesItsRadius) {
    const AABB box(Vector3T<float>(-1, -2, -3), Vector3T<float>(4, 5, 6));
    Packet w(24);
    box.Serialise(w);
    // Six floats, the two corners. The radius is not part of the record, so the box that is read
    // must work it out from the corners.
    ASSERT_EQ(w.GetPos(), 24u);
    EXPECT_EQ(Bytes(w.GetDataPtr(), w.GetDataPtr() + 4), (Bytes{0xBF, 0x80, 0x00, 0x00}));  // min.x = -1

    Packet r(w.GetDataPtr(), w.GetSize());
    const AABB back(r);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(back, box);
    EXPECT_FLOAT_EQ(back.GetMaximumRadius(), box.GetMaximumRadius());
}

TEST(SerialisePacket, WritingIntoTooSmallAPacketAssertsAndStopsAtTheEnd) {
    // Has to exist before the write, so that the assert is recorded by it.
    tvk::test::AssertCapture capture;
    Packet w(8);
    Vector3T<float>(1, 2, 3).Serialise(w);
    EXPECT_EQ(w.GetPos(), 8u);  // the third float does not fit and is not written
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(SerialisePacket, RotTransScaleRecordsReadThroughThePacket) {
    struct Case {
        const char* name;
        Bytes bytes;
        QuaternionT<float> rotation;
        Vector3T<float> translation;
        Vector3T<float> scale;
    };
    // The first byte holds flags: 0x01 rotation, 0x02, 0x04 and 0x08 translation x, y and z, 0x10
    // uniform scale, 0x20, 0x40 and 0x80 scale x, y and z. Present fields follow in that order as
    // big-endian 16-bit integers. Rotation is in units of 1/32768 (0x4000 is 0.5), scale in units
    // of 1/128 (0x0100 is 2, 0xFF80 is -1), and translation is in whole units. Absent fields keep
    // their identity value.
    const Case cases[] = {
        {"no fields", {0x00}, QuaternionT<float>::IDENTITY, {0, 0, 0}, {1, 1, 1}},
        {"uniform scale 128", {0x10, 0x00, 0x80}, QuaternionT<float>::IDENTITY, {0, 0, 0}, {1, 1, 1}},
        {"uniform scale wins over per-axis bits",
         {0x10 | 0x20 | 0x40 | 0x80, 0x01, 0x00},
         QuaternionT<float>::IDENTITY,
         {0, 0, 0},
         {2, 2, 2}},
        {"rotation, x and z translation, y scale",
         {0x01 | 0x02 | 0x08 | 0x40,
          0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xC0, 0x00,  // 0, 0.5, 0, -0.5
          0xFE, 0xD4,                                      // -300
          0x00, 0x2A,                                      // 42
          0x00, 0x40},                                     // 0.5
         QuaternionT<float>(0, 0.5f, 0, -0.5f),
         {-300, 0, 42},
         {1, 0.5f, 1}},
        {"translation y and negative scale x, z",
         {0x04 | 0x20 | 0x80, 0x7F, 0xFF, 0xFF, 0x80, 0x01, 0x00},
         QuaternionT<float>::IDENTITY,
         {0, 32767, 0},
         {-1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packet p(c.bytes.data(), c.bytes.size());
        const RotTransScale r(p);
        EXPECT_TRUE(p.Ok());
        // For the uniform scale row this also proves that the per-axis bits, though set, cause no
        // further reads.
        EXPECT_EQ(p.GetPos(), c.bytes.size());  // the whole record, no more
        EXPECT_EQ(r.m_rotation, c.rotation);
        EXPECT_EQ(r.m_translation, c.translation);
        EXPECT_EQ(r.m_scale, c.scale);
        EXPECT_EQ(r.m_pad0, 0.0f);
        EXPECT_EQ(r.m_pad1, 0.0f);
    }
}

TEST(SerialisePacket, CutOffRecordsLeaveThePacketFailedWithoutATrap) {
    tvk::test::AssertCapture capture;
    // The cuts fall at different depths: before the flags, inside the rotation, and in the middle
    // of a 16-bit value.
    const Bytes cuts[] = {
        {},                        // not even the flags
        {0x01, 0x00, 0x00, 0x40},  // rotation needs eight bytes
        {0x02, 0x01},              // translation x needs two
    };
    for (const Bytes& b : cuts) {
        Packet p(b.data(), b.size());
        // The constructor has no result to report failure with, so the caller learns of it from
        // the packet's Ok().
        const RotTransScale r(p);
        EXPECT_FALSE(p.Ok());
        EXPECT_LE(p.GetPos(), b.size());
    }
    // 20 bytes hold five of the six floats, so the read fails on the last one.
    Packet shortBox(Bytes(20, 0));
    const AABB box(shortBox);
    EXPECT_FALSE(shortBox.Ok());
    EXPECT_EQ(capture.Count(), 0u);  // short outside data is not a programming error
}

}  // namespace
}  // namespace tvk::math
