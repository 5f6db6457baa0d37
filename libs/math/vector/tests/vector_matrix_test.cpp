/*
 * Checks vectors, matrices, quaternions and projections against hand-worked values and against
 * each other. The thread through it is the row-vector convention: v * m applies m, and in a matrix
 * product the left factor acts first, while in a quaternion product the right one does. Several
 * tests build the same transform by two routes and compare within a tolerance; exact comparison is
 * kept for cases whose arithmetic has no rounding or whose two sides are computed alike. Index
 * errors are provoked under an AssertCapture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"
#include "math/matrix/matrix22.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix43.h"
#include "math/matrix/matrix44.h"
#include "math/matrix/projection.h"
#include "math/vector/quaternion.h"
#include "math/vector/tests/expect_near.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {
namespace {

using V3 = Vector3T<float>;
using V4 = Vector4T<float>;
using M33 = Matrix33T<float>;
using M44 = Matrix44T<float>;
using Q = QuaternionT<float>;

TEST(Vector3, ConstantsAndBasics) {
    EXPECT_EQ(V3::RIGHT, V3(1, 0, 0));
    EXPECT_EQ(V3::UP, V3(0, 1, 0));
    EXPECT_EQ(V3::LOOK, V3(0, 0, 1));
    EXPECT_EQ(Vector3T<double>::LOOK, Vector3T<double>(0, 0, 1));
    // The free constant points the opposite way to LOOK.
    EXPECT_EQ(zAxis, V3(0, 0, -1));
    EXPECT_EQ(V3::ONE, V3(1.0f));
    EXPECT_EQ(Vector3T<int>::ZERO, Vector3T<int>(0, 0, 0));
    EXPECT_EQ(V4::IDENTITY, V4(0, 0, 0, 1));
    EXPECT_EQ(Vector2T<float>::ONE, Vector2T<float>(1, 1));
    // The order matters: up cross right would give -LOOK.
    EXPECT_EQ(Vector3Cross(V3::RIGHT, V3::UP), V3::LOOK);
    EXPECT_EQ(Vector3Dot(V3(1, 2, 3), V3(4, 5, 6)), 32.0f);
    EXPECT_TRUE(V3(1, 2, 3) >= V3(1, 2, 3));
    // One smaller component is enough to make the comparison false.
    EXPECT_FALSE(V3(1, 2, 3) >= V3(1, 2.5f, 3));
    EXPECT_EQ(V3(3, 1, 2).MinElement(), 1.0f);
    EXPECT_EQ(V3(3, 1, 2).MaxElement(), 3.0f);
    EXPECT_EQ(Vector3Abs(V3(-1, 2, -3)), V3(1, 2, 3));
    EXPECT_EQ(Vector3Min(V3(1, 5, 3), V3(2, 4, 6)), V3(1, 4, 3));
    EXPECT_EQ(Vector3Max(V3(1, 5, 3), V3(2, 4, 6)), V3(2, 5, 6));
    V3 v(2, 4, 8);
    v /= 2.0f;
    EXPECT_EQ(v, V3(1, 2, 4));
    EXPECT_TRUE(V3(2, 2, 2).IsUniform());
    ExpectNear(Lerp(V3(0, 0, 0), V3(2, 4, 6), 0.5f), V3(1, 2, 3));
    V3 i(0, 0, 0);
    i.Interpolate(V3(4, 4, 4), 0.25f);
    ExpectNear(i, V3(1, 1, 1));
    // The same components in another order must hash differently, so the hash has to depend on
    // position.
    EXPECT_NE(V3(1, 2, 3).hash(), V3(3, 2, 1).hash());
    EXPECT_EQ(V3(1, 2, 3).hash(), V3(1, 2, 3).hash());
}

TEST(Vector4, MinMaxNormalize) {
    EXPECT_EQ(Vector4Min(V4(1, 5, 3, -1), V4(2, 4, 6, 0)), V4(1, 4, 3, -1));
    EXPECT_EQ(Vector4Max(V4(1, 5, 3, -1), V4(2, 4, 6, 0)), V4(2, 5, 6, 0));
    V4 v(0, 3, 0, 4);
    // The length is 5, with w counted like the other components.
    v.Normalize();
    ExpectNear(v, V4(0, 0.6f, 0, 0.8f));
    V4 z;
    z.Normalize();
    EXPECT_EQ(z, V4::ZERO);
    EXPECT_EQ(V4(V3(1, 2, 3), 4).GetXYZ(), V3(1, 2, 3));
    EXPECT_EQ(Vector4Dot(V4(1, 2, 3, 4), V4(1, 1, 1, 1)), 10.0f);
    const Float4 f(V4(1, 2, 3, 4));
    EXPECT_EQ(f[3], 4.0f);
    // Aligned SIMD loads need an address that is a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&f) % 16, 0u);
}

TEST(Vector3, LengthsAndNormalisation) {
    // A zero vector has inverse length 0 and not infinity; the two normalising calls below must
    // leave it at zero as well.
    EXPECT_EQ(V3(0, 0, 0).InvLength(), 0.0f);
    V3 z(0, 0, 0);
    z.Normalize();
    EXPECT_EQ(z, V3(0, 0, 0));
    z.NormalizeSafe();
    EXPECT_EQ(z, V3(0, 0, 0));
    EXPECT_NEAR(V3(3, 4, 0).Length(), 5.0f, 1e-5f);
    V3 n(3, 4, 0);
    n.Normalize();
    EXPECT_TRUE(n.IsNormal());
    ExpectNear(n, V3(0.6f, 0.8f, 0));
    EXPECT_FALSE(V3(1, 1, 0).IsNormal());
    EXPECT_TRUE(V3(1, 2, 3).SloppyCompare(V3(1.05f, 2, 3), 0.1f));
    // 1.1f - 1.0f is about 0.10000002, just over 0.1f, so this is outside whether or not the limit
    // itself counts.
    EXPECT_FALSE(V3(1, 2, 3).SloppyCompare(V3(1.1f, 2, 3), 0.1f));
}

TEST(Vector3, ElementAccessAsserts) {
    V3 v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    test::AssertCapture capture;
    (void)v[3];
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "index < 3");
    V4 w;
    (void)w[4];
    // The capture is still the same one, so this count includes the vector's assert.
    EXPECT_EQ(capture.Count(), 2u);
}

TEST(Vector3, Slerp) {
    ExpectNear(Vector3Slerp(V3::RIGHT, V3::LOOK, 0.5f), V3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    ExpectNear(Vector3Slerp(V3::RIGHT, V3::LOOK, 1.0f), V3::LOOK);
    // The last argument is an angle in radians and not a fraction.
    ExpectNear(Vector3SlerpAngle(V3::RIGHT, V3::LOOK, 0.1f), V3(std::cos(0.1f), 0, std::sin(0.1f)));
    // The inputs are pi / 2 apart; a step of 3 radians must stop at the target and not swing past
    // it.
    ExpectNear(Vector3SlerpAngle(V3::RIGHT, V3::LOOK, 3.0f), V3::LOOK);
}

TEST(Matrix33, RotationsFollowTheLeftHandedRowConvention) {
    struct Case { V3 in; M33 m; V3 out; };
    // A unit axis as row vector picks out a row of the matrix, so these cases read the rotation
    // rows directly: x times the y rotation is its first row, (0, 0, -1).
    const Case cases[] = {
        {V3(1, 0, 0), Matrix33RotationY(HALF_PI), V3(0, 0, -1)},
        {V3(0, 0, 1), Matrix33RotationX(HALF_PI), V3(0, -1, 0)},
        {V3(1, 0, 0), Matrix33RotationZ(HALF_PI), V3(0, 1, 0)},
        {V3(1, 0, 0), Matrix33Scaling(2.0f, 3.0f, 4.0f), V3(2, 0, 0)},
    };
    for (const Case& c : cases) ExpectNear(c.in * c.m, c.out);
    V3 v(1, 0, 0);
    v *= Matrix33RotationY(HALF_PI);
    ExpectNear(v, V3(0, 0, -1));
    // Column form uses the rows' dot products: the inverse rotation here.
    ExpectNear(Matrix33RotationY(HALF_PI) * V3(1, 0, 0), V3(0, 0, 1));
}

TEST(Matrix33, CompositeRotations) {
    const float yaw = 0.3f, pitch = -0.7f, roll = 1.1f;
    const M33 ypr = Matrix33RotationYawPitchRoll(yaw, pitch, roll);
    // With row vectors the leftmost factor acts first: roll, then pitch, then yaw.
    const M33 ref = Matrix33RotationZ(roll) * Matrix33RotationX(pitch) * Matrix33RotationY(yaw);
    for (unsigned i = 0; i < 3; ++i) ExpectNear(ypr[i], ref[i]);
    const M33 xy = Matrix33RotationXY(0.4f, 0.9f);
    const M33 xyRef = Matrix33RotationX(0.4f) * Matrix33RotationY(0.9f);
    for (unsigned i = 0; i < 3; ++i) ExpectNear(xy[i], xyRef[i]);
    // Exact equality works because sin(0) and cos(0) are exactly 0 and 1.
    EXPECT_EQ(Matrix33RotationXY(0.0f, 0.0f), M33::IDENTITY);
}

TEST(Matrix33, DeterminantInvertAndTranspose) {
    M33 m(2, 0, 0, 0, 4, 0, 1, 0, 1);
    // The matrix is triangular, so the determinant is the diagonal's product, 2 * 4 * 1.
    EXPECT_FLOAT_EQ(m.Determinant(), 8.0f);
    M33 inv = m;
    float det = 0;
    EXPECT_TRUE(inv.Invert(&det));
    EXPECT_FLOAT_EQ(det, 8.0f);
    const M33 id = m * inv;
    for (unsigned i = 0; i < 3; ++i) ExpectNear(id[i], M33::IDENTITY[i]);

    // The second row is twice the first, so the determinant is 0.
    M33 singular(1, 2, 3, 2, 4, 6, 0, 1, 0);
    float untouched = 42.0f;
    EXPECT_FALSE(singular.Invert(&untouched));
    // A failed 3x3 inversion writes neither the determinant nor the matrix; the 4x4 form below
    // does set the determinant to 0.
    EXPECT_EQ(untouched, 42.0f);
    EXPECT_EQ(singular, M33(1, 2, 3, 2, 4, 6, 0, 1, 0));

    M33 t;
    Matrix33Transpose(t, M33(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(t, M33(1, 4, 7, 2, 5, 8, 3, 6, 9));
}

TEST(Matrix33, LookAtAndOrthonormalise) {
    M33 m;
    // A zero direction has no heading, and the result is the identity.
    m.LookAt(V3(0, 0, 0), V3::UP);
    EXPECT_EQ(m, M33::IDENTITY);
    m.LookAt(V3(2, 0, 0), V3::UP);
    ExpectNear(m.Look(), V3(1, 0, 0));
    // Right is up cross look: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    ExpectNear(m.Right(), V3(0, 0, -1));
    ExpectNear(m.Up(), V3(0, 1, 0));
    // Looking straight up swaps the up hint for x.
    m.LookAt(V3(0, 1, 0), V3::UP);
    ExpectNear(m.Look(), V3(0, 1, 0));
    ExpectNear(m.Right(), V3(0, 0, 1));
    // This form takes an eye and a target; their difference (0, 0, 4) already points along look.
    const M33 ml = Matrix33LookAt(V3(1, 1, 1), V3(1, 1, 5));
    for (unsigned i = 0; i < 3; ++i) ExpectNear(ml[i], M33::IDENTITY[i]);

    M33 o;
    // The right row (5, 5, 5) is perpendicular to neither of the others, so it has to be replaced
    // for the last check to hold. The up row keeps its direction and loses its length.
    o.Orthonormalise(M33(V3(5, 5, 5), V3(0, 2, 0), V3(0.1f, 0, 3)));
    ExpectNear(o.Up(), V3(0, 1, 0));
    EXPECT_TRUE(o.Look().IsNormal());
    EXPECT_NEAR(Vector3Dot(o.Right(), o.Look()), 0.0f, 1e-6f);
}

TEST(Quaternion, AxisAngleMatchesMatrixRotation) {
    const float angles[] = {0.0f, 0.5f, HALF_PI, 2.0f, -1.3f};
    for (float a : angles) {
        Q q;
        q.FromAxisAngle(V3::UP, a);
        ExpectNear(V3(1, 0, 0) * q, V3(1, 0, 0) * Matrix33RotationY(a));
        ExpectNear(V3(0.3f, -2, 5) * q, V3(0.3f, -2, 5) * Matrix33(q));
        // q * v rotates by the conjugate.
        ExpectNear(q * (V3(0.3f, -2, 5) * q), V3(0.3f, -2, 5));
        V3 r(1, 0, 0);
        r.Rotate(q);
        ExpectNear(r, V3(1, 0, 0) * q);
    }
}

TEST(Quaternion, ProductOrder) {
    Q a, b;
    a.FromAxisAngle(V3::UP, 0.7f);
    b.FromAxisAngle(V3::RIGHT, 1.2f);
    const V3 p(0.2f, 0.5f, -1.0f);
    // a * b applies b first; its matrix is matrix(b) * matrix(a).
    ExpectNear(p * (a * b), (p * b) * a);
    const M33 m(a * b);
    // The operands swap places because the matrix product applies its left factor first and the
    // quaternion product its right one.
    const M33 ref = M33(b) * M33(a);
    for (unsigned i = 0; i < 3; ++i) ExpectNear(m[i], ref[i]);
    Q out;
    QuaternionMultiply(out, a, b);
    // The function takes its arguments in order of application, the reverse of operator*.
    EXPECT_EQ(out, b * a);
}

TEST(Quaternion, FromRotationMatrixRoundTrips) {
    const V3 axes[] = {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), Vector3Normalize(V3(1, 2, 3))};
    // Angles near pi make w small, about 0.02 for 3.1, where a conversion that divides by w loses
    // precision. The different axes make x, y and z in turn the largest component.
    const float angles[] = {0.3f, 2.5f, 3.1f, -2.9f};
    for (const V3& axis : axes) {
        for (float a : angles) {
            Q q;
            q.FromAxisAngle(axis, a);
            const Q back{Matrix33(q)};
            // The matrix cannot tell q from -q, so the result is brought onto q's side before
            // components are compared.
            const float s = back.Dot(q) < 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(back.x * s, q.x, 1e-5f);
            EXPECT_NEAR(back.y * s, q.y, 1e-5f);
            EXPECT_NEAR(back.z * s, q.z, 1e-5f);
            EXPECT_NEAR(back.w * s, q.w, 1e-5f);
        }
    }
}

TEST(Quaternion, YawPitchRollAndAxes) {
    Q q;
    q.FromYawPitchRoll(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(q, Q::IDENTITY);
    q.FromYawPitchRoll(0.8f, 0.0f, 0.0f);
    Q y;
    y.FromAxisAngle(V3::UP, 0.8f);
    // For unit quaternions a dot product of 1 means they are equal.
    EXPECT_NEAR(q.Dot(y), 1.0f, 1e-6f);
    const M33 m(y);
    ExpectNear(y.GetXAxis(), m.Right());
    ExpectNear(y.GetYAxis(), m.Up());
    ExpectNear(y.GetZAxis(), m.Look());
    EXPECT_EQ(QuaternionYawPitchRoll(V3(0.8f, 0, 0)), q);
}

TEST(Quaternion, InterpolationForms) {
    Q a, b;
    a.FromAxisAngle(V3::UP, 0.0f);
    b.FromAxisAngle(V3::UP, 1.0f);
    Q half;
    half.FromAxisAngle(V3::UP, 0.5f);
    const Q s = QuaternionSLerp(a, b, 0.5f);
    EXPECT_NEAR(s.Dot(half), 1.0f, 1e-5f);
    EXPECT_EQ(a.SLerp(b, 0.5f), s);
    // Nearly equal inputs fall back to the linear form.
    EXPECT_EQ(QuaternionSLerp(a, a, 0.3f), a);
    // The shortest forms flip b onto a's side.
    const Q shortest = QuaternionSLerpShortest(a, -b, 0.5f);
    EXPECT_NEAR(shortest.Dot(half), 1.0f, 1e-5f);
    const Q lerp = QuaternionLerpShortest(a, -b, 0.5f);
    // This form is not normalised: here its length is cos(0.25), about 0.969, so the check is for
    // the right side and not for equality with half.
    EXPECT_GT(lerp.Dot(half), 0.0f);
    Q interp = a;
    interp.Interpolate(-b, 0.5f);
    EXPECT_NEAR(interp.Length(), 1.0f, 1e-5f);
    // After the flip the blend is symmetric between a and b, so normalising it gives the true
    // halfway rotation.
    EXPECT_NEAR(interp.Dot(half), 1.0f, 1e-5f);
}

TEST(Quaternion, ConjugateInverse) {
    // The squared length is 30, so the conjugate alone would give w = 30 and not 1; this shows
    // that Inverse divides.
    const Q q(1, 2, 3, 4);
    EXPECT_EQ(q.Conjugate(), Q(-1, -2, -3, 4));
    const Q p = q * q.Inverse();
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.w, 1, 1e-6f);
    QuaternionT<double> d;
    d.FromAxisAngle(Vector3T<double>(0, 1, 0), 1.0);
    // Turning x by one radian about y gives z = -sin(1). The tight tolerance would fail if a step
    // went through float.
    EXPECT_NEAR((Vector3T<double>(1, 0, 0) * d).z, -std::sin(1.0), 1e-12);
}

TEST(Matrix44, ProductsAndVectors) {
    const M44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const M44 b(2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 2, 0, 0, 4, 0, 1);
    M44 ref = M44::ZERO;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            for (unsigned k = 0; k < 4; ++k) ref[i][j] += a[i][k] * b[k][j];
    EXPECT_EQ(a * b, ref);
    // The in-place form must not read elements it has already overwritten.
    M44 inPlace = a;
    inPlace *= b;
    EXPECT_EQ(inPlace, ref);
    // A vector of ones gives the column sums, such as 1 + 5 + 9 + 13 = 28.
    EXPECT_EQ(V4(1, 1, 1, 1) * a, V4(28, 32, 36, 40));
    V4 v(1, 0, 0, 1);
    v *= a;
    EXPECT_EQ(v, V4(14, 16, 18, 20));
    // A three-component vector counts as w = 1, so the last row is added. The resulting w of 20 is
    // dropped and not divided by.
    EXPECT_EQ(V3(1, 0, 0) * a, V3(14, 16, 18));
    // In column form the fourth column takes the translation's place: 1 + 4 comes from the first
    // row.
    EXPECT_EQ(a * V3(1, 0, 0), V3(1 + 4, 5 + 8, 9 + 12));
    const M44 r33 = a * Matrix33RotationZ(0.0f);
    ExpectNear(r33, a);
    // The single index runs along the rows, so 6 is row 1, column 2.
    EXPECT_EQ(a(6), 7.0f);
    test::AssertCapture capture;
    (void)a[4];
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(Matrix44, InvertAndDeterminant) {
    const M44 m(Matrix33RotationYawPitchRoll(0.3f, 0.2f, 0.1f) * Matrix33Scaling(2.0f, 3.0f, 0.5f), V3(1, 2, 3));
    M44 inv;
    float det = 0;
    Matrix44Inverse(inv, &det, m);
    // The rotation contributes 1 and the scaling 2 * 3 * 0.5 = 3.
    EXPECT_NEAR(det, 3.0f, 1e-4f);
    ExpectNear(m * inv, M44::IDENTITY);
    M44 singular = M44::ZERO;
    singular[0][0] = 1;
    det = 5;
    EXPECT_FALSE(singular.Invert(&det));
    // The determinant is reported as 0 on failure, while the matrix keeps its contents.
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(singular[0][0], 1.0f);
}

TEST(Matrix44, TranslateScaleAndTransforms) {
    M44 m(Matrix33RotationY(HALF_PI), V3(10, 0, 0));
    M44 t = m;
    // The offset is in the matrix's own frame: (1, 0, 0) is rotated to (0, 0, -1) before it is
    // added to the position.
    t.Translate(V3(1, 0, 0));
    ExpectNear(t.GetPos(), V3(10, 0, -1));
    ExpectNear(V3(0, 0, 0) * t, V3(1, 0, 0) * m);
    M44 s = m;
    // Scale acts after the whole transform and doubles the position as well; ApplyScaling below
    // changes the axes and leaves the position at 10.
    s.Scale(V3(2, 2, 2));
    ExpectNear(s.GetPos(), V3(20, 0, 0));
    M44 a = m;
    a.ApplyScaling(V3(2, 2, 2));
    ExpectNear(a.GetPos(), V3(10, 0, 0));
    ExpectNear(a.ExtractScale(), V3(2, 2, 2));
    // A vector ignores the translation; the point in the next check gets it added.
    ExpectNear(m.TransformVector(V3(1, 0, 0)), V3(0, 0, -1));
    ExpectNear(m.TransformPoint(V3(1, 0, 0)), V3(10, 0, -1));
    Q q;
    q.FromAxisAngle(V3::UP, HALF_PI);
    const M44 qs(q, V3(1, 2, 3), V3(2, 3, 4));
    ExpectNear(qs.ExtractScale(), V3(2, 3, 4));
    // Scale acts first, then rotation, then translation: (2, 0, 0) turns to (0, 0, -2), and adding
    // (1, 2, 3) gives (1, 2, 1).
    ExpectNear(V3(1, 0, 0) * qs, V3(1, 2, 1));
    // The trip through the narrower matrix is lossless because the last column of m is (0, 0, 0,
    // 1).
    EXPECT_EQ(M44(Matrix43T<float>(m)), m);
    EXPECT_EQ(V3(1, 2, 3) * Matrix43T<float>(m), V3(1, 2, 3) * m);
    EXPECT_EQ(M44::IDENTITY.hash(), Matrix44Identity().hash());
    EXPECT_NE(M44::IDENTITY.hash(), m.hash());
}

TEST(Matrix44, EulerAngles) {
    const float x = 0.4f, y = -0.6f, z = 0.2f;
    const M44 m(Matrix33RotationZ(z) * Matrix33RotationX(x) * Matrix33RotationY(y), V3());
    const V3 e = m.ToEulerAnglesXYZ();
    // x = -asin(m12) with m12 = sin(x) * ... of this composition
    EXPECT_NEAR(e.x, -std::asin(m[1][2]), 1e-6f);
    EXPECT_NEAR(e.y, std::atan2(m[0][2], m[2][2]), 1e-6f);
    EXPECT_NEAR(e.z, std::atan2(m[1][0], m[1][1]), 1e-6f);
    // With a quarter turn about x, the y and z angles turn about the same line and cannot be told
    // apart, so z is fixed at 0.
    const V3 g = M44(Matrix33RotationX(-HALF_PI), V3()).ToEulerAnglesXYZ();
    EXPECT_EQ(g.z, 0.0f);
}

TEST(Projection, PerspectiveMapsNearAndFar) {
    M44 full, half;
    Matrix44PerspectiveFovLH(full, HALF_PI, 2.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    Matrix44PerspectiveFovLH(half, HALF_PI, 2.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    struct Case { float z; float fullNdc; float halfNdc; };
    // The near plane maps to -1 or 0 depending on the range, and the far plane to 1 in both.
    const Case cases[] = {{1.0f, -1.0f, 0.0f}, {100.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        const V4 f = V4(0, 0, c.z, 1) * full;
        const V4 h = V4(0, 0, c.z, 1) * half;
        EXPECT_NEAR(f.z / f.w, c.fullNdc, 1e-5f);
        EXPECT_NEAR(h.z / h.w, c.halfNdc, 1e-5f);
    }
    // At z = 1 a field of view of pi / 2 reaches tan(pi / 4) = 1 in y, and the aspect ratio of 2
    // makes that 2 in x, so this point is the corner of the view.
    const V4 edge = V4(2, 1, 1, 1) * full;
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);
    EXPECT_NEAR(edge.y / edge.w, 1.0f, 1e-5f);
}

TEST(Projection, OrthographicAndTorvik) {
    M44 full, half;
    Matrix44OrthographicLH(full, -2, 6, -1, 3, 1, 11, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    Matrix44OrthographicLH(half, -2, 6, -1, 3, 1, 11, MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    // Opposite corners of the box must land on opposite corners of clip space; w stays 1, so no
    // division is needed.
    ExpectNear(V4(-2, -1, 1, 1) * full, V4(-1, -1, -1, 1));
    ExpectNear(V4(6, 3, 11, 1) * full, V4(1, 1, 1, 1));
    ExpectNear(V4(-2, -1, 1, 1) * half, V4(-1, -1, 0, 1));
    ExpectNear(V4(6, 3, 11, 1) * half, V4(1, 1, 1, 1));
    M44 p;
    // The centre (320, 240) is the middle of a 640 by 480 image, which is why a point on the axis
    // projects to 0.
    Matrix44TorvikPerspective(p, 320, 240, 500, 500, 1, 100, 640, 480);
    const V4 c = V4(0, 0, 10, 1) * p;
    EXPECT_NEAR(c.x / c.w, 0.0f, 1e-6f);
    EXPECT_NEAR(c.y / c.w, 0.0f, 1e-6f);
    const V4 nearP = V4(0, 0, 1, 1) * p;
    EXPECT_NEAR(nearP.z / nearP.w, -1.0f, 1e-5f);
    const V4 farP = V4(0, 0, 100, 1) * p;
    EXPECT_NEAR(farP.z / farP.w, 1.0f, 1e-5f);
}

TEST(Projection, LookAtTakesAUnitTargetAsADirection) {
    M44 byPoint, byDir;
    Matrix44LookAtLH(byPoint, V3(1, 2, 3), V3(1, 2, 13), V3::UP, 0.0f);
    // A unit second argument is a direction, and the last argument says how far along it the
    // target lies: (1, 2, 3) + 10 * (0, 0, 1) is the point used above.
    Matrix44LookAtLH(byDir, V3(1, 2, 3), V3(0, 0, 1), V3::UP, 10.0f);
    ExpectNear(byPoint, byDir);
    ExpectNear(V3(1, 2, 3) * byPoint, V3(0, 0, 0));
    ExpectNear(V3(1, 2, 13) * byPoint, V3(0, 0, 10));
    // Non-unit second argument: a point, whatever the distance.
    M44 point2;
    Matrix44LookAtLH(point2, V3(0, 0, 0), V3(0, 0, 2), V3::UP, 50.0f);
    ExpectNear(V3(0, 0, 2) * point2, V3(0, 0, 2));
    M44 d;
    Matrix44LookAtLH(d, Vector3T<double>(1, 2, 3), Vector3T<double>(1, 2, 13), Vector3T<double>(0, 1, 0), 0.0);
    ExpectNear(d, byPoint);
}

TEST(Projection, ViewAxisOriginAndReflection) {
    const M33 rot = Matrix33RotationY(0.5f);
    const V3 pos(3, 1, -2);
    M44 view;
    Matrix44View(view, rot, pos);
    // The view matrix undoes the camera's placement, so the two must cancel in either order.
    ExpectNear(view * M44(rot, pos), M44::IDENTITY);
    ExpectNear(M44(rot, pos) * view, M44::IDENTITY);
    M44 ao;
    // The axes come in with lengths 3 and 2, so the match with view requires them to be
    // normalised.
    Matrix44AxisOriginLH(ao, pos, rot.Look() * 3.0f, rot.Right(), rot.Up() * 2.0f);
    ExpectNear(ao, view);
    const M44 refl = Matrix44Reflection(V3(0, 1, 0), -2.0f);
    // The plane is y - 2 = 0, so a point one above it at y = 3 moves to one below it at y = 1.
    ExpectNear(V3(5, 3, 1) * refl, V3(5, 1, 1));
}

TEST(Projection, ObliqueClipsAtThePlane) {
    M44 proj;
    Matrix44PerspectiveFovLH(proj, HALF_PI, 1.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const V4 plane(0, 0, 1, -5);  // z = 5
    M44 ob;
    Matrix44Oblique(ob, proj, plane);
    const V4 onPlane = V4(0.5f, 0.3f, 5, 1) * ob;
    // The given plane takes over from the near plane, so points on it get depth -1.
    EXPECT_NEAR(onPlane.z / onPlane.w, -1.0f, 1e-4f);
    const V4 farPt = V4(0, 0, 100, 1) * ob;
    EXPECT_NEAR(farPt.z / farPt.w, 1.0f, 1e-3f);
    for (unsigned i = 0; i < 4; ++i) {
        // Columns 0 and 3 produce clip x and w; they must stay untouched, or points would shift on
        // the screen.
        EXPECT_EQ(ob[i][0], proj[i][0]);
        EXPECT_EQ(ob[i][3], proj[i][3]);
    }
}

TEST(Matrix22, Rotation) {
    const Matrix22T<float> r = Matrix22Rotation(HALF_PI);
    EXPECT_NEAR(r[0].x, 0.0f, 1e-6f);
    // The first row is (cos, -sin), the opposite sense to the first row of Matrix33RotationZ.
    EXPECT_NEAR(r[0].y, -1.0f, 1e-6f);
    EXPECT_NEAR(r[1].x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace tvk::math
