/*
 * Checks the affine transform by pushing known points through it and comparing the images, then
 * covers a few neighbours: the maths library's matrix types and the conversion between integer
 * angles and radians. Expected values are small enough to work out by hand. Exact comparisons are
 * used where the arithmetic is on small integers, which floats hold exactly, and tolerances where
 * sines or rounding come in.
 */
#include "quellmark/torvik3/math/affine_transform3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/shared/conversion.h"
#include "math/matrix/matrix43.h"
#include "math/matrix/matrix44.h"

namespace tvk::quellmark::math {
namespace {

constexpr float kPi = 3.14159265f;

// The transform writes into an array the caller has already sized, so each test makes one of the
// needed length first.
Array<float> Out(unsigned n) { return Array<float>(n, 0.0f); }

// Goes through TransformCoord, so the translation counts as well as the linear part.
void ExpectPoint(const AffineTransform3& t, float x, float y, float z, float ex, float ey, float ez) {
    Array<float> o = Out(3);
    t.TransformCoord(x, y, z, o);
    EXPECT_NEAR(o[0], ex, 1e-5f);
    EXPECT_NEAR(o[1], ey, 1e-5f);
    EXPECT_NEAR(o[2], ez, 1e-5f);
}

// The twelve arguments come in output-row order while Get takes the row-vector order, so the
// second argument, 2, is found at row 1, column 0, and the fourth, 4, is the x translation in row
// 3.
TEST(AffineTransform3, SetTakesOutputRowsAndExportsThemBack) {
    AffineTransform3 t(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_EQ(t.Get(0, 0), 1);
    EXPECT_EQ(t.Get(1, 0), 2);
    EXPECT_EQ(t.Get(2, 0), 3);
    EXPECT_EQ(t.Get(3, 0), 4);
    EXPECT_EQ(t.Get(0, 1), 5);
    Array<float> o = Out(12);
    t.ToTransposedAffineMatrix3x4(o);
    for (unsigned i = 0; i < 12; ++i) EXPECT_EQ(o[i], float(i + 1));
    // Sixteen entries behind an offset of two need 18 floats; the offset shows that the export
    // starts at k and not at the front.
    Array<float> m = Out(18);
    t.ToAffineMatrix4x4(m, 2);
    const float expect[16] = {1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 4, 8, 12, 1};
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(m[2 + i], expect[i]);
    EXPECT_EQ(t.ToString(),
              "1.000000,2.000000,3.000000,4.000000\n5.000000,6.000000,7.000000,8.000000\n"
              "9.000000,10.000000,11.000000,12.000000");
}

// With a quarter turn, X carries y to z, Y carries z to x and Z carries x to y, which fixes the
// sign of all three rotations.
TEST(AffineTransform3, AxisRotationsTurnEachAxisTowardTheNext) {
    struct Case {
        void (AffineTransform3::*set)(float);
        float x, y, z, ex, ey, ez;
    } cases[] = {
        {&AffineTransform3::SetXRotation, 0, 1, 0, 0, 0, 1},
        {&AffineTransform3::SetYRotation, 0, 0, 1, 1, 0, 0},
        {&AffineTransform3::SetZRotation, 1, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        AffineTransform3 t;
        (t.*c.set)(kPi / 2);
        ExpectPoint(t, c.x, c.y, c.z, c.ex, c.ey, c.ez);
    }
}

// Appending applies the turn after the move, so the translation (0, 1, 0) is itself carried to (0,
// 0, 1).
TEST(AffineTransform3, AppendRotationRotatesTheTranslationToo) {
    AffineTransform3 t;
    t.SetTranslate(0, 1, 0);
    t.AppendXRotation(kPi / 2);
    Array<float> o = Out(3);
    t.GetTranslationComponent(o);
    EXPECT_NEAR(o[0], 0, 1e-6f);
    EXPECT_NEAR(o[1], 0, 1e-6f);
    EXPECT_NEAR(o[2], 1, 1e-6f);

    // The general axis form and the quaternion form agree with the X form.
    AffineTransform3 a, q;
    a.SetTranslate(0, 1, 0);
    a.AppendRotation(1, 0, 0, kPi / 2);
    q.SetTranslate(0, 1, 0);
    // A quaternion holds the sine and cosine of half the angle, hence kPi / 4 for a quarter turn.
    q.AppendQuaternion(std::sin(kPi / 4), 0, 0, std::cos(kPi / 4));
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 3; ++c) {
            EXPECT_NEAR(a.Get(r, c), t.Get(r, c), 1e-6f);
            EXPECT_NEAR(q.Get(r, c), t.Get(r, c), 1e-6f);
        }
}

// The same scaled values go through both integer forms: -2.7 becomes -2 for a coordinate and -3
// for a vector, and 2.5 becomes 2 and 3.
TEST(AffineTransform3, IntArraysTruncateCoordsAndRoundVectors) {
    AffineTransform3 t;
    t.SetScale(-2.7f, 2.5f, 1.0f);
    Array<int> xs(1, 1), ys(1, 1), zs(1, 1);
    t.TransformCoord(0, xs, ys, zs);
    EXPECT_EQ(xs[0], -2);
    EXPECT_EQ(ys[0], 2);
    Array<int> vx(1, 1), vy(1, 1), vz(1, 1);
    t.TransformVector(0, vx, vy, vz);
    EXPECT_EQ(vx[0], -3);
    EXPECT_EQ(vy[0], 3);
    EXPECT_EQ(vz[0], 1);
}

TEST(AffineTransform3, CompositionOrderAndRigidInverse) {
    AffineTransform3 rot;
    rot.SetZRotation(kPi / 2);
    AffineTransform3 move;
    move.SetTranslate(10, 0, 0);

    AffineTransform3 rotThenMove = rot;
    rotThenMove.Append(move);
    // The turn takes (1, 0, 0) to (0, 1, 0), then the move adds 10 to x.
    ExpectPoint(rotThenMove, 1, 0, 0, 10, 1, 0);

    AffineTransform3 moveThenRot = rot;
    moveThenRot.Prepend(move);
    // The move comes first here, giving (11, 0, 0), and the turn then carries that to (0, 11, 0).
    ExpectPoint(moveThenRot, 1, 0, 0, 0, 11, 0);

    AffineTransform3 m;
    // Multiply applies its first argument first, so it must match the prepended form above.
    m.Multiply(move, rot);
    ExpectPoint(m, 1, 0, 0, 0, 11, 0);

    AffineTransform3 inv;
    inv.SetInverse(&moveThenRot);
    AffineTransform3 round = moveThenRot;
    round.Append(inv);
    ExpectPoint(round, 3, 4, 5, 3, 4, 5);

    AffineTransform3 undo = moveThenRot;
    undo.PrependInverse(moveThenRot);  // inverse first, then the transform: identity
    ExpectPoint(undo, 3, 4, 5, 3, 4, 5);

    Array<float> o = Out(3);
    moveThenRot.TransformCoord(3, 4, 5, o);
    // The one-argument form reads the point from the array and writes the result back into it.
    moveThenRot.InvTransformCoord(o);
    EXPECT_NEAR(o[0], 3, 1e-5f);
    EXPECT_NEAR(o[1], 4, 1e-5f);
    EXPECT_NEAR(o[2], 5, 1e-5f);
    // Only the linear part is compared: the two composites differ in translation but share the
    // same quarter turn, while move has no turn at all.
    EXPECT_TRUE(AffineTransform3::HasSameRotation(rotThenMove, moveThenRot));
    EXPECT_FALSE(AffineTransform3::HasSameRotation(rotThenMove, move));
}

TEST(AffineTransform3, LookAtMapsSideUpAndForward) {
    AffineTransform3 t;
    t.SetLookAt(0, 0, -10, 0, 0, 0, 0, 1, 0);
    // The eye sits at z = -10 looking at the origin, so the target lands 10 units along positive
    // z.
    ExpectPoint(t, 0, 0, 0, 0, 0, 10);
    Array<float> o = Out(3);
    t.TransformCoord(0, 1, -10, o);
    EXPECT_NEAR(o[1], 1, 1e-3f);
    AffineTransform3 r;
    r.SetReflection({0, 1, 0}, -2);
    // The mirror plane is y = 2, as n·p + d = 0 with d = -2; a point at y = 0 lands at 2 · 2 - 0 =
    // 4.
    ExpectPoint(r, 1, 0, 0, 1, 4, 0);
}

TEST(AffineTransform3, QuaternionForms) {
    // A non-unit quaternion scales by its squared length in the general form only.
    AffineTransform3 g;
    g.FromQuaternion({0, 0, 0, 2});
    EXPECT_EQ(g.Get(0, 0), 4);
    AffineTransform3 u;
    u.SetQuaternion(0, 0, 0, 2);
    EXPECT_EQ(u.Get(0, 0), 1);
    ::tvk::math::Matrix44T<float> m(std::array<float, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The array fills the matrix row by row, so flat index 12 is the entry [3][0] that is read
    // again below.
    EXPECT_EQ(m(12), 13);
    ::tvk::math::FromQuaternion(m, ::tvk::math::QuaternionT<float>(0, 0, 0, 1));
    EXPECT_EQ(m[0][0], 1);
    EXPECT_EQ(m[0][1], 0);
    EXPECT_EQ(m[0][3], 4);   // kept
    EXPECT_EQ(m[3][0], 13);  // kept
}

TEST(AffineTransform3, InPlaceAffineMultiplyMayAlias) {
    ::tvk::math::Matrix43T<float> m(1, 2, 0, 0, 1, 3, 4, 0, 1, 5, 6, 7);
    // The reference result is computed into a separate matrix first, because the in-place call
    // overwrites the operand it is also reading.
    const auto expect = ::tvk::math::internal::MatrixMultSSE(m, m);
    ::tvk::math::internal::MatrixMultSSEInPlace(m, m);
    EXPECT_EQ(m, expect);
    // The last row also gains the right operand's translation: 5 + 0 + 28 + 5 = 38.
    EXPECT_EQ(expect[3][0], 5 * 1 + 6 * 0 + 7 * 4 + 5);
}

TEST(AffineTransform3, EulerExtractionSecondBranch) {
    ::tvk::math::Matrix44T<float> m;
    m[1][2] = -1;
    m[1][1] = 0;
    m[2][2] = 0;
    // With these entries the x angle must be a quarter turn, and z must be exactly 0, compared
    // without a tolerance.
    const auto e = m.ToEulerAnglesXYZ();
    EXPECT_NEAR(e.x, kPi / 2, 1e-6f);
    EXPECT_EQ(e.z, 0);
}

// A full turn is 2048 units. Radians come out in the range around zero, so 1025, just past the
// half turn, wraps to about -3.1385, while the way back gives non-negative units: -kPi / 2 becomes
// 2048 - 512 = 1536.
TEST(Conversion, ClassicAngles) {
    EXPECT_FLOAT_EQ(game::Conversion::OldTorvikAngleToRadians(1024), kPi);
    const float above = game::Conversion::OldTorvikAngleToRadians(1025);
    EXPECT_LT(above, -3.13f);
    EXPECT_GT(above, -kPi);
    EXPECT_NEAR(game::Conversion::OldTorvikAngleToRadians(-512), -kPi / 2, 1e-6f);
    EXPECT_EQ(game::Conversion::RadiansToOldTorvikAngle(-kPi / 2), 1536);
    EXPECT_EQ(game::Conversion::RadiansToOldTorvikAngle(0.0f), 0);
}

}  // namespace
}  // namespace tvk::quellmark::math
