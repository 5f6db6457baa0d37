/*
 * Checks the record's two packet encodings byte by byte and by reading them back, then its
 * normalising, inverse, composition, copying and blending. Lightweight cases go through one helper
 * that also compares the predicted size with the bytes written.
 */
#include "quellmark/torvik3/math/rot_trans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tvk::quellmark::math {
namespace {

// Takes the record by non-const reference because serialising normalises it. The lightweight form
// needs at most 1 + 8 + 6 + 6 = 21 bytes, so 64 leaves ample room.
std::vector<uint8_t> Lightweight(RotTrans& rt) {
    Packet p(64);
    rt.Serialise(p, true);
    std::vector<uint8_t> out(p.GetDataPtr(), p.GetDataPtr() + p.GetPos());
    EXPECT_EQ(out.size(), rt.GetLightweightPacketSize());
    return out;
}

TEST(RotTrans, LightweightEncodings) {
    RotTrans id;
    EXPECT_TRUE(id.IsIdentity());
    EXPECT_EQ(Lightweight(id), std::vector<uint8_t>{0});

    RotTrans uniform;
    uniform.Scale() = {2, 2, 2};
    // A scale of 2 is stored as 2 · 128 = 256, which is 0x0100 with the high byte first.
    EXPECT_EQ(Lightweight(uniform), (std::vector<uint8_t>{16, 0x01, 0x00}));

    RotTrans oneAxis;
    oneAxis.Scale() = {1, 2, 1};
    EXPECT_EQ(Lightweight(oneAxis), (std::vector<uint8_t>{64, 0x01, 0x00}));

    RotTrans full;
    full.Rotation() = {0, 0, std::sin(0.5f), std::cos(0.5f)};
    full.Translation() = {1, -2, 3};
    // The mask is 1 + 2 + 4 + 8 = 15. The size below is also 15, but from 1 mask byte, 8 for the
    // rotation and 6 for the translation.
    EXPECT_EQ(full.GetLightweightMask(), 15);
    EXPECT_EQ(Lightweight(full).size(), 15u);
}

TEST(RotTrans, NormalisingKeepsAUnitRotationAndScalesOthersToUnitLength) {
    RotTrans id;
    // Repeating it would expose drift: the mask compares exactly, so one changed bit would add a
    // rotation field.
    for (int i = 0; i < 3; ++i) id.Normalize();
    EXPECT_TRUE(id.IsIdentity());
    EXPECT_EQ(id.GetLightweightMask(), 0);
    RotTrans r;
    r.Rotation() = {0, 3, 0, 4};
    r.Normalize();
    // The length of (0, 3, 0, 4) is 5, giving 3 / 5 and 4 / 5.
    EXPECT_FLOAT_EQ(r.GetRotation().y, 0.6f);
    EXPECT_FLOAT_EQ(r.GetRotation().w, 0.8f);
    RotTrans zero;
    zero.Rotation() = {0, 0, 0, 0};
    zero.Normalize();  // nothing to scale
    EXPECT_EQ(zero.GetRotation().w, 0.0f);
}

TEST(RotTrans, LightweightUnitComponentWrapsToMinusOne) {
    RotTrans r;
    r.Rotation() = {1, 0, 0, 0};
    const std::vector<uint8_t> bytes = Lightweight(r);
    // One mask byte and four 16-bit rotation fields. The 1 scales to 32768, or 0x8000, which a
    // signed read takes as -32768 and so as -1.
    ASSERT_EQ(bytes.size(), 9u);
    EXPECT_EQ(bytes[1], 0x80);
    EXPECT_EQ(bytes[2], 0x00);
    Packet p(bytes.data(), bytes.size());
    RotTrans back(p, true);
    EXPECT_EQ(back.GetRotation().x, -1.0f);  // the same rotation
    EXPECT_EQ(back.GetScale().y, 1.0f);
}

TEST(RotTrans, FullEncodingRoundTrips) {
    RotTrans r;
    r.Rotation() = {0, std::sin(0.25f), 0, std::cos(0.25f)};
    r.Translation() = {1.5f, 2, -3};
    r.Scale() = {1, 2, 3};
    Packet p(40);
    r.Serialise(p, false);
    EXPECT_EQ(p.GetPos(), 40u);
    // Rewinds so that the same packet can be read from its start.
    p.SetPos(0);
    RotTrans back(p, false);
    EXPECT_EQ(back.GetTranslation().x, 1.5f);
    EXPECT_EQ(back.GetScale().z, 3.0f);
    EXPECT_NEAR(back.GetRotation().y, std::sin(0.25f), 1e-7f);
}

TEST(RotTrans, InverseAndMultiplyUndoEachOther) {
    RotTrans r;
    r.Rotation() = {0, 0, std::sin(0.6f), std::cos(0.6f)};
    r.Translation() = {4, 5, 6};
    const shared_ptr<RotTrans> inv = RotTrans::Inverse(r);
    // Composing with the inverse must give the identity; w is compared by magnitude, since a
    // quaternion and its negative are the same rotation.
    const shared_ptr<RotTrans> both = RotTrans::Multiply(r, *inv);
    EXPECT_NEAR(both->GetTranslation().x, 0, 1e-5f);
    EXPECT_NEAR(both->GetTranslation().z, 0, 1e-5f);
    EXPECT_NEAR(std::fabs(both->GetRotation().w), 1, 1e-6f);

    // Scale, then rotate, then translate.
    RotTrans s;
    s.Scale() = {2, 2, 2};
    // Half of a quarter turn about z. The point goes (1, 0, 0), (2, 0, 0), (0, 2, 0) and ends at
    // (10, 2, 0).
    s.Rotation() = {0, 0, std::sin(0.78539816f), std::cos(0.78539816f)};
    s.Translation() = {10, 0, 0};
    const AffineTransform3 a = s.ToAffineTransform3();
    Array<float> o(3, 0.0f);
    a.TransformCoord(1, 0, 0, o);
    EXPECT_NEAR(o[0], 10, 1e-5f);
    EXPECT_NEAR(o[1], 2, 1e-5f);
}

TEST(RotTrans, CopiesOwnTheirValues) {
    RotTrans a;
    RotTrans b(a);
    b.Translate(1, 2, 3);
    EXPECT_TRUE(a.IsIdentity());
    a.Set(b);
    b.Translate(1, 0, 0);
    // Still 1 and not 2: Set copied b's values, so moving b afterwards does not reach a.
    EXPECT_EQ(a.GetTranslation().x, 1);
    RotTrans t;
    RotTrans o;
    o.Translation() = {10, 0, 0};
    t.Interpolate(o, 0.25f);
    EXPECT_FLOAT_EQ(t.GetTranslation().x, 2.5f);
}

}  // namespace
}  // namespace tvk::quellmark::math
