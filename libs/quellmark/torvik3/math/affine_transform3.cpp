/*
 * Holds a transform as twelve floats: a 3x3 linear part in elements 0 to 8, row after row, and a
 * translation in 9 to 11. A point is a row vector multiplied from the left, so appending adds a
 * step after those already there and prepending adds one before them. The Set methods replace the
 * transform, while the append and prepend methods build on it. The inverse methods use the
 * transpose as the inverse of the linear part, so they need a pure rotation or reflection there,
 * without scale.
 */
#include "affine_transform3.h"

#include <array>
#include <cfloat>
#include <cmath>

#include "quellmark/torvik3/math/fast_sqrt.h"
#include <cstdio>

#include "math/scalar/scalar.h"
#include "rot_trans.h"

namespace tvk::quellmark::math {

namespace {

// The result must not share memory with either input, as it is written while both are still being
// read; callers pass a local array.
void Mul3(const float a[9], const float b[9], float out[9]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}

// A 3x3 linear part, row after row.
using Linear = std::array<float, 9>;

// Rotation about any axis, which must have length 1. With the axis (0, 0, 1) the rows become (c,
// s, 0), (-s, c, 0) and (0, 0, 1), the same as SetZRotation.
Linear AxisAngle(float x, float y, float z, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    return {x * x * k + c,     x * y * k + z * s, x * z * k - y * s, x * y * k - z * s, y * y * k + c,
            y * z * k + x * s, x * z * k + y * s, y * z * k - x * s, z * z * k + c};
}

// Needs a quaternion of length 1. For example (0, 0, 1, 0) gives -1, -1, 1 on the diagonal, a half
// turn about z.
Linear UnitQuaternion(float x, float y, float z, float w) {
    return {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z),        2.0f * (x * z - w * y),
            2.0f * (x * y - w * z),        1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x),
            2.0f * (x * z + w * y),        2.0f * (y * z - w * x),        1.0f - 2.0f * (x * x + y * y)};
}

}  // namespace

void AffineTransform3::SetIdenity() {
    for (float& v : m_m) v = 0.0f;
    m_m[0] = m_m[4] = m_m[8] = 1.0f;
}

// The arguments come as three rows of four with the translation at the end of each, the layout
// ToString prints. Storage is by columns of that layout, hence the reordering: a4, a8 and a12 land
// in elements 9 to 11.
void AffineTransform3::Set(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                           float a10, float a11, float a12) {
    const float v[12] = {a1, a5, a9, a2, a6, a10, a3, a7, a11, a4, a8, a12};
    for (int i = 0; i < 12; ++i) m_m[i] = v[i];
}

// The order matters: translation comes last, so it is neither scaled nor turned.
void AffineTransform3::Set(const RotTrans& rt) {
    SetScale(rt.GetScale());
    AppendRotation(rt.GetRotation());
    AppendTranslate(rt.GetTranslation());
}

// Also clears the translation, so every setter that ends here drops what the transform held
// before.
void AffineTransform3::SetLinear(const float l[9]) {
    for (int i = 0; i < 9; ++i) m_m[i] = l[i];
    m_m[9] = m_m[10] = m_m[11] = 0.0f;
}

// The translation is multiplied too, since the new step acts on points that have already been
// moved. Both results are built in locals because each element needs old values from its whole
// row.
void AffineTransform3::AppendLinear(const float r[9]) {
    float l[9];
    Mul3(m_m, r, l);
    float t[3];
    for (int c = 0; c < 3; ++c) t[c] = m_m[9] * r[c] + m_m[10] * r[3 + c] + m_m[11] * r[6 + c];
    for (int i = 0; i < 9; ++i) m_m[i] = l[i];
    for (int c = 0; c < 3; ++c) m_m[9 + c] = t[c];
}

// The translation stays as it is: the new step acts before it, on the point alone.
void AffineTransform3::PrependLinear(const float r[9]) {
    float l[9];
    Mul3(r, m_m, l);
    for (int i = 0; i < 9; ++i) m_m[i] = l[i];
}

void AffineTransform3::SetScale(float x, float y, float z) {
    const float l[9] = {x, 0, 0, 0, y, 0, 0, 0, z};
    SetLinear(l);
}

void AffineTransform3::SetTranslate(float x, float y, float z) {
    SetIdenity();
    m_m[9] = x;
    m_m[10] = y;
    m_m[11] = z;
}

// A positive angle turns +y towards +z. The y rotation turns +z towards +x, and the z rotation +x
// towards +y.
void AffineTransform3::SetXRotation(float a) {
    const float c = std::cos(a), s = std::sin(a);
    const float l[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    SetLinear(l);
}

void AffineTransform3::SetYRotation(float a) {
    const float c = std::cos(a), s = std::sin(a);
    const float l[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    SetLinear(l);
}

void AffineTransform3::SetZRotation(float a) {
    const float c = std::cos(a), s = std::sin(a);
    const float l[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    SetLinear(l);
}

void AffineTransform3::SetRotation(float ax, float ay, float az, float angle) {
    SetLinear(AxisAngle(ax, ay, az, angle).data());
}

void AffineTransform3::SetQuaternion(float x, float y, float z, float w) {
    SetLinear(UnitQuaternion(x, y, z, w).data());
}

// The diagonal is replaced by sums of squares, which equal the unit form at length 1. At another
// length the whole matrix is scaled by the squared length: (0, 0, 0, 2) gives 4 on the diagonal,
// where SetQuaternion gives 1.
void AffineTransform3::FromQuaternion(const Quat& q) {
    Linear l = UnitQuaternion(q.x, q.y, q.z, q.w);
    l[0] = q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z;
    l[4] = q.w * q.w + q.y * q.y - q.x * q.x - q.z * q.z;
    l[8] = q.w * q.w + q.z * q.z - q.x * q.x - q.y * q.y;
    SetLinear(l.data());
}

// Each group of three is a row, the place where the x, y or z axis ends up.
void AffineTransform3::SetCoordinateFrame(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                                          float m21, float m22) {
    const float l[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    SetLinear(l);
}

// Builds a world to view transform: the view axes stand in the columns and the direction of sight
// becomes +z. The target must differ from the eye, and up must not be parallel to the line of
// sight, or an axis has no length to divide by.
void AffineTransform3::SetLookAt(double ex, double ey, double ez, double tx, double ty, double tz, double ux,
                                 double uy, double uz) {
    const Vec3 eye{float(ex), float(ey), float(ez)};
    // Subtracted as doubles before narrowing, which keeps small distances between large
    // coordinates.
    Vec3 f{float(tx - ex), float(ty - ey), float(tz - ez)};
    const Vec3 up{float(ux), float(uy), float(uz)};
    Vec3 side = ::tvk::math::Vector3Cross(up, f);
    f = f * (1.0f / FastSqrt(::tvk::math::Vector3Dot(f, f)));
    side = side * (1.0f / FastSqrt(::tvk::math::Vector3Dot(side, side)));
    // Needs no scaling of its own, being the cross product of two unit vectors at right angles.
    const Vec3 u = ::tvk::math::Vector3Cross(f, side);
    const float l[9] = {side.x, u.x, f.x, side.y, u.y, f.y, side.z, u.z, f.z};
    SetLinear(l);
    // The eye, turned into view axes and negated, so that the eye itself lands on the origin.
    m_m[9] = -::tvk::math::Vector3Dot(side, eye);
    m_m[10] = -::tvk::math::Vector3Dot(u, eye);
    m_m[11] = -::tvk::math::Vector3Dot(f, eye);
}

// Mirrors in the plane where n . p + d = 0; n must have length 1. With n = (0, 1, 0) and d = -3, y
// becomes 6 - y, so 1 goes to 5.
void AffineTransform3::SetReflection(const Vec3& n, float d) {
    const float nv[3] = {n.x, n.y, n.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m_m[r * 3 + c] = (r == c ? 1.0f : 0.0f) - 2.0f * nv[r] * nv[c];
    for (int r = 0; r < 3; ++r) m_m[9 + r] = -2.0f * d * nv[r];
}

void AffineTransform3::SetInverse(const AffineTransform3* o) {
    // Transposing in place would overwrite elements still to be read, so this goes through Invert,
    // which calls back with a copy and therefore takes the other branch.
    if (o == this) {
        Invert();
        return;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m_m[r * 3 + c] = o->m_m[c * 3 + r];
    // Undoing the move comes first in the inverse, so the negated translation has to pass through
    // the transposed linear part.
    for (int r = 0; r < 3; ++r)
        m_m[9 + r] = -(o->m_m[r * 3] * o->m_m[9] + o->m_m[r * 3 + 1] * o->m_m[10] + o->m_m[r * 3 + 2] * o->m_m[11]);
}

void AffineTransform3::Invert() {
    const AffineTransform3 copy(*this);
    SetInverse(&copy);
}

void AffineTransform3::Append(const AffineTransform3& o) {
    AppendLinear(o.m_m);
    // AppendLinear has already taken the old translation through the other linear part; only the
    // other translation is left to add.
    for (int c = 0; c < 3; ++c) m_m[9 + c] += o.m_m[9 + c];
}

void AffineTransform3::Prepend(const AffineTransform3& o) {
    float t[3];
    // Worked out before PrependLinear, because the other translation must pass through the linear
    // part as it is now.
    for (int c = 0; c < 3; ++c)
        t[c] = o.m_m[9] * m_m[c] + o.m_m[10] * m_m[3 + c] + o.m_m[11] * m_m[6 + c] + m_m[9 + c];
    PrependLinear(o.m_m);
    for (int c = 0; c < 3; ++c) m_m[9 + c] = t[c];
}

// Undoes the other transform first and then applies this one.
void AffineTransform3::PrependInverse(const AffineTransform3& o) {
    AffineTransform3 inv;
    inv.SetInverse(&o);
    Prepend(inv);
}

// Points go through a first and then b.
void AffineTransform3::Multiply(const AffineTransform3& a, const AffineTransform3& b) {
    *this = a;
    Append(b);
}

void AffineTransform3::AppendRotation(float ax, float ay, float az, float angle) {
    AppendLinear(AxisAngle(ax, ay, az, angle).data());
}

void AffineTransform3::AppendQuaternion(float x, float y, float z, float w) {
    AppendLinear(UnitQuaternion(x, y, z, w).data());
}

void AffineTransform3::PrependRotation(float ax, float ay, float az, float angle) {
    PrependLinear(AxisAngle(ax, ay, az, angle).data());
}

void AffineTransform3::PrependQuaternion(float x, float y, float z, float w) {
    PrependLinear(UnitQuaternion(x, y, z, w).data());
}

// Same result as AppendLinear with the x rotation, but touches only the two columns that change.
// The fourth row is the translation, which turns as well.
void AffineTransform3::AppendXRotation(float a) {
    const float c = std::cos(a), s = std::sin(a);
    for (int r = 0; r < 4; ++r) {
        const float y = m_m[r * 3 + 1], z = m_m[r * 3 + 2];
        m_m[r * 3 + 1] = y * c - z * s;
        m_m[r * 3 + 2] = z * c + y * s;
    }
}

void AffineTransform3::AppendYRotation(float a) {
    const float c = std::cos(a), s = std::sin(a);
    for (int r = 0; r < 4; ++r) {
        const float x = m_m[r * 3], z = m_m[r * 3 + 2];
        m_m[r * 3] = x * c + z * s;
        m_m[r * 3 + 2] = z * c - x * s;
    }
}

void AffineTransform3::AppendZRotation(float a) {
    const float c = std::cos(a), s = std::sin(a);
    for (int r = 0; r < 4; ++r) {
        const float x = m_m[r * 3], y = m_m[r * 3 + 1];
        m_m[r * 3] = x * c - y * s;
        m_m[r * 3 + 1] = y * c + x * s;
    }
}

void AffineTransform3::AppendTranslate(float x, float y, float z) {
    m_m[9] += x;
    m_m[10] += y;
    m_m[11] += z;
}

// The move passes through the linear part: after a scale of 2, prepending 1 shifts the result by
// 2, while appending 1 shifts it by 1.
void AffineTransform3::PrependTranslate(float x, float y, float z) {
    for (int c = 0; c < 3; ++c) m_m[9 + c] += x * m_m[c] + y * m_m[3 + c] + z * m_m[6 + c];
}

// Acts after the present transform, so columns are scaled and the translation with them.
void AffineTransform3::Scale(float x, float y, float z) {
    for (int r = 0; r < 4; ++r) {
        m_m[r * 3] *= x;
        m_m[r * 3 + 1] *= y;
        m_m[r * 3 + 2] *= z;
    }
}

void AffineTransform3::TransformCoord(float x, float y, float z, Array<float>& out) const {
    for (unsigned c = 0; c < 3; ++c) out[c] = x * m_m[c] + y * m_m[3 + c] + z * m_m[6 + c] + m_m[9 + c];
}

void AffineTransform3::TransformCoord(unsigned i, Array<float>& xs, Array<float>& ys, Array<float>& zs) const {
    const float x = xs[i], y = ys[i], z = zs[i];
    xs[i] = x * m_m[0] + y * m_m[3] + z * m_m[6] + m_m[9];
    ys[i] = x * m_m[1] + y * m_m[4] + z * m_m[7] + m_m[10];
    zs[i] = x * m_m[2] + y * m_m[5] + z * m_m[8] + m_m[11];
}

// The conversion drops the fraction towards zero, so -1.7 becomes -1; the integer TransformVector
// rounds through RoundFloatToInt instead.
void AffineTransform3::TransformCoord(unsigned i, Array<int>& xs, Array<int>& ys, Array<int>& zs) const {
    const float x = float(xs[i]), y = float(ys[i]), z = float(zs[i]);
    xs[i] = int(x * m_m[0] + y * m_m[3] + z * m_m[6] + m_m[9]);
    ys[i] = int(x * m_m[1] + y * m_m[4] + z * m_m[7] + m_m[10]);
    zs[i] = int(x * m_m[2] + y * m_m[5] + z * m_m[8] + m_m[11]);
}

// For directions: the translation is left out.
void AffineTransform3::TransformVector(float x, float y, float z, Array<float>& out) const {
    for (unsigned c = 0; c < 3; ++c) out[c] = x * m_m[c] + y * m_m[3 + c] + z * m_m[6 + c];
}

void AffineTransform3::TransformVector(unsigned i, Array<float>& xs, Array<float>& ys, Array<float>& zs) const {
    const float x = xs[i], y = ys[i], z = zs[i];
    xs[i] = x * m_m[0] + y * m_m[3] + z * m_m[6];
    ys[i] = x * m_m[1] + y * m_m[4] + z * m_m[7];
    zs[i] = x * m_m[2] + y * m_m[5] + z * m_m[8];
}

void AffineTransform3::TransformVector(unsigned i, Array<int>& xs, Array<int>& ys, Array<int>& zs) const {
    const float x = float(xs[i]), y = float(ys[i]), z = float(zs[i]);
    xs[i] = ::tvk::math::RoundFloatToInt(x * m_m[0] + y * m_m[3] + z * m_m[6]);
    ys[i] = ::tvk::math::RoundFloatToInt(x * m_m[1] + y * m_m[4] + z * m_m[7]);
    zs[i] = ::tvk::math::RoundFloatToInt(x * m_m[2] + y * m_m[5] + z * m_m[8]);
}

// Takes the translation off first, then undoes the linear part, the reverse of the order in
// TransformCoord.
void AffineTransform3::InvTransformCoord(float x, float y, float z, Array<float>& out) const {
    InvTransformVector(x - m_m[9], y - m_m[10], z - m_m[11], out);
}

void AffineTransform3::InvTransformCoord(Array<float>& out) const { InvTransformCoord(out[0], out[1], out[2], out); }

// Dot products with the rows multiply by the transpose, which is the inverse only while the rows
// are of length 1 and at right angles.
void AffineTransform3::InvTransformVector(float x, float y, float z, Array<float>& out) const {
    float r[3];
    for (int k = 0; k < 3; ++k) r[k] = m_m[k * 3] * x + m_m[k * 3 + 1] * y + m_m[k * 3 + 2] * z;
    for (unsigned k = 0; k < 3; ++k) out[k] = r[k];
}

void AffineTransform3::InvTransformVector(Array<float>& out) const { InvTransformVector(out[0], out[1], out[2], out); }

void AffineTransform3::GetTranslationComponent(Array<float>& out) const {
    for (unsigned c = 0; c < 3; ++c) out[c] = m_m[9 + c];
}

void AffineTransform3::ToLinearMatrix3x3(Array<float>& out) const {
    for (unsigned i = 0; i < 9; ++i) out[i] = m_m[i];
}

void AffineTransform3::ToTransposedLinearMatrix3x3(Array<float>& out) const {
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c) out[r * 3 + c] = m_m[c * 3 + r];
}

// The fourth column is zero instead of the translation, for turning directions only.
void AffineTransform3::ToTransposedLinearMatrix3x4(Array<float>& out) const {
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c) out[r * 4 + c] = m_m[c * 3 + r];
        out[r * 4 + 3] = 0.0f;
    }
}

void AffineTransform3::ToTransposedAffineMatrix3x4(Array<float>& out) const {
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c) out[r * 4 + c] = m_m[c * 3 + r];
        out[r * 4 + 3] = m_m[9 + r];
    }
}

// Writes 16 elements from index k on, with the translation in the last row; the transposed form
// below has it in the last column.
void AffineTransform3::ToAffineMatrix4x4(Array<float>& out, unsigned k) const {
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 3; ++c) out[k + r * 4 + c] = m_m[r * 3 + c];
        out[k + r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

void AffineTransform3::ToTransposedAffineMatrix4x4(Array<float>& out, unsigned k) const {
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c) out[k + r * 4 + c] = m_m[c * 3 + r];
        out[k + r * 4 + 3] = m_m[9 + r];
    }
    out[k + 12] = out[k + 13] = out[k + 14] = 0.0f;
    out[k + 15] = 1.0f;
}

// Compares exactly, without a tolerance, and ignores the translation; equal rotations reached by
// different steps may differ in the last bits.
bool AffineTransform3::HasSameRotation(const AffineTransform3& a, const AffineTransform3& b) {
    for (int i = 0; i < 9; ++i)
        if (a.m_m[i] != b.m_m[i]) return false;
    return true;
}

std::string AffineTransform3::ToString() const {
    std::string s;
    // Large enough for any row: a float printed this way takes at most 47 characters, so four with
    // commas make 191.
    char line[256];
    for (int r = 0; r < 3; ++r) {
        std::snprintf(line, sizeof line, "%f,%f,%f,%f", double(m_m[r]), double(m_m[3 + r]), double(m_m[6 + r]),
                      double(m_m[9 + r]));
        s += line;
        if (r < 2) s += '\n';
    }
    return s;
}

}  // namespace tvk::quellmark::math
