/*
 * Checks the byte form of the maths types with a small in-memory packet, without the real packet
 * class. Writers append to the byte vector while readers advance a separate position, so a test
 * can fill a packet and read it back without rewinding. Comparing the final position with the size
 * shows that a record was consumed completely and no further.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "math/matrix/rot_trans_scale.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"

namespace tvk::math {
namespace {

// The byte packet's float and small-integer members, big-endian unless
// named otherwise; enough to check what the maths types write and read.
struct TestPacket {
    std::vector<uint8_t> bytes;
    // Read position only; the writing members leave it alone.
    size_t pos = 0;

    void p1(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void p2(int v) {
        // The narrowing in p1 keeps the low eight bits, so negative values work: -300 goes out as
        // FE D4.
        p1(v >> 8);
        p1(v);
    }
    void pFloat(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        // Shifts of 24, 16, 8 and 0 put the highest byte first, whatever the machine's own order.
        for (int s = 24; s >= 0; s -= 8) p1(static_cast<int>(u >> s));
    }
    void pFloatPlatformEndian(float f) {
        const auto* b = reinterpret_cast<const uint8_t*>(&f);
        bytes.insert(bytes.end(), b, b + 4);
    }
    // Past the end this yields 0 and the position stays put, so short input reads as zeros.
    uint8_t g1() { return pos < bytes.size() ? bytes[pos++] : 0; }
    int16_t g2s() {
        // The high byte is read in its own statement, because two g1 calls in one expression would
        // have no guaranteed order.
        const int hi = g1();
        // The cast restores the sign: FE D4 is 65236 as an int and -300 as an int16_t.
        return static_cast<int16_t>((hi << 8) | g1());
    }
    float gFloat() {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u = (u << 8) | g1();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    template <class T>
    T gTPE() {
        T v{};
        // Needs sizeof(T) bytes left from pos; there is no end test here as there is in g1.
        std::memcpy(&v, bytes.data() + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
};

TEST(Serialise, VectorAndQuaternionWriteFloats) {
    TestPacket p;
    Vector3T<float>(1.0f, -2.0f, 0.5f).Serialise(p);
    ASSERT_EQ(p.bytes.size(), 12u);
    EXPECT_EQ(p.bytes[0], 0x3F);  // 1.0f big-endian: 3F 80 00 00
    EXPECT_EQ(p.bytes[1], 0x80);
    EXPECT_EQ(p.bytes[4], 0xC0);  // -2.0f: C0 00 00 00
    TestPacket native;
    Vector3T<float>(1.0f, 0, 0).Serialise(native, true);
    float f;
    std::memcpy(&f, native.bytes.data(), 4);
    EXPECT_EQ(f, 1.0f);

    const QuaternionT<float> q(0.1f, -0.2f, 0.3f, 0.9f);
    for (bool platform : {false, true}) {
        TestPacket qp;
        q.Serialise(qp, platform);
        ASSERT_EQ(qp.bytes.size(), 16u);
        EXPECT_EQ(QuaternionT<float>(qp, platform), q);
    }
}

TEST(Serialise, AABBRoundTripResetsTheCache) {
    AABB box(Vector3T<float>(-1, -2, -3), Vector3T<float>(4, 5, 6));
    // Asking for the radius first makes the box compute it before it is written; the size must
    // still be 24 bytes.
    box.GetMaximumRadius();
    TestPacket p;
    box.Serialise(p);
    ASSERT_EQ(p.bytes.size(), 24u);
    const AABB back(p);
    EXPECT_EQ(back, box);
    EXPECT_FLOAT_EQ(back.GetMaximumRadius(), box.GetMaximumRadius());
}

TEST(Serialise, RotTransScaleRecords) {
    {
        TestPacket p;
        p.p1(0x00);
        const RotTransScale r(p);
        EXPECT_EQ(r.m_rotation, QuaternionT<float>::IDENTITY);
        EXPECT_EQ(r.m_translation, Vector3T<float>(0, 0, 0));
        EXPECT_EQ(r.m_scale, Vector3T<float>(1, 1, 1));
        EXPECT_EQ(p.pos, 1u);
    }
    {
        TestPacket p;
        p.p1(0x10);
        p.p2(128);
        const RotTransScale r(p);
        EXPECT_EQ(r.m_scale, Vector3T<float>(1, 1, 1));
        EXPECT_EQ(p.pos, 3u);
    }
    {
        TestPacket p;
        // Translation y and scale x and z have no flag, so they take no bytes and must come out as
        // 0 and 1.
        p.p1(0x01 | 0x02 | 0x08 | 0x40);
        p.p2(0);
        // 16384 / 32768 = 0.5.
        p.p2(16384);   // 0.5
        p.p2(0);
        p.p2(-16384);  // -0.5
        p.p2(-300);    // translation x
        p.p2(42);      // translation z
        // 64 / 128 = 0.5.
        p.p2(64);      // scale y 0.5
        const RotTransScale r(p);
        EXPECT_EQ(r.m_rotation, QuaternionT<float>(0, 0.5f, 0, -0.5f));
        EXPECT_EQ(r.m_translation, Vector3T<float>(-300, 0, 42));
        EXPECT_EQ(r.m_scale, Vector3T<float>(1, 0.5f, 1));
        EXPECT_EQ(p.pos, p.bytes.size());
        EXPECT_EQ(r.m_pad0, 0.0f);
        EXPECT_EQ(r.m_pad1, 0.0f);
    }
    // A default-constructed value must match what a record without fields gives.
    const RotTransScale d;
    EXPECT_EQ(d.m_scale, Vector3T<float>(1, 1, 1));
    EXPECT_EQ(d.m_rotation, QuaternionT<float>::IDENTITY);
}

}  // namespace
}  // namespace tvk::math
