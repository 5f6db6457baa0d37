/*
 * Builds, combines, inverts and converts 3x3 matrices, and defines the Vector3T and QuaternionT
 * members that need the complete matrix type. Angles enter through the rotation functions,
 * directions through LookAt and quaternions through Set, while FromRotationMatrix leads back to a
 * quaternion with the same sign convention. Because vectors multiply from the left, a * b applies
 * a first and then b. Transpose, Invert, Orthonormalise and LookAt overwrite the matrix they are
 * called on.
 */
#pragma once
// 3x3 rotation-and-scale matrix: rows Right, Up and Look are the transformed
// x, y and z axes; row vectors multiply it from the left (p' = p * M).
#include <cmath>

#include "core/assert.h"
#include "math/matrix/matrix_row.h"
#include "math/scalar/scalar.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::math {

// Nothing forces the rows to stay unit length or perpendicular; code that needs a pure rotation
// must start from one or call Orthonormalise.
template <class T>
struct Matrix33T {
    Vector3T<T> m[3] = {Vector3T<T>(T(1), T(0), T(0)), Vector3T<T>(T(0), T(1), T(0)), Vector3T<T>(T(0), T(0), T(1))};

    static const Matrix33T IDENTITY;

    constexpr Matrix33T() = default;
    constexpr Matrix33T(T m00, T m01, T m02, T m10, T m11, T m12, T m20, T m21, T m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}
    constexpr Matrix33T(const Vector3T<T>& r0, const Vector3T<T>& r1, const Vector3T<T>& r2) : m{r0, r1, r2} {}
    explicit Matrix33T(const QuaternionT<T>& q) { Set(q); }

    void Set(T m00, T m01, T m02, T m10, T m11, T m12, T m20, T m21, T m22) {
        *this = Matrix33T(m00, m01, m02, m10, m11, m12, m20, m21, m22);
    }
    void Set(const Vector3T<T>& r0, const Vector3T<T>& r1, const Vector3T<T>& r2) {
        m[0] = r0;
        m[1] = r1;
        m[2] = r2;
    }
    // Expects a unit quaternion, as nothing here divides by its length. A quarter turn about z has
    // z = w = 0.7071, which gives Right = (0, 1, 0) and Up = (-1, 0, 0), the same as
    // Matrix33RotationZ.
    void Set(const QuaternionT<T>& q) {
        const T x = q.x, y = q.y, z = q.z, w = q.w;
        m[0].Set(T(1) - T(2) * y * y - T(2) * z * z, T(2) * x * y + T(2) * w * z, T(2) * x * z - T(2) * w * y);
        m[1].Set(T(2) * x * y - T(2) * w * z, T(1) - T(2) * x * x - T(2) * z * z, T(2) * y * z + T(2) * w * x);
        m[2].Set(T(2) * x * z + T(2) * w * y, T(2) * y * z - T(2) * w * x, T(1) - T(2) * x * x - T(2) * y * y);
    }
    void SetToIdentity() { *this = Matrix33T(); }
    void SetToDiagonal(T x, T y, T z) { Set(x, T(0), T(0), T(0), y, T(0), T(0), T(0), z); }

    Vector3T<T>& Right() { return m[0]; }
    Vector3T<T>& Up() { return m[1]; }
    Vector3T<T>& Look() { return m[2]; }
    const Vector3T<T>& Right() const { return m[0]; }
    const Vector3T<T>& Up() const { return m[1]; }
    const Vector3T<T>& Look() const { return m[2]; }

    Vector3T<T>& operator[](unsigned row) { return MatrixRow(m, row); }
    const Vector3T<T>& operator[](unsigned row) const { return MatrixRow(m, row); }

    // Swaps the three off-diagonal pairs in place. For a pure rotation the result is also the
    // inverse, at far less cost than Invert.
    Matrix33T& Transpose() {
        std::swap(m[0].y, m[1].x);
        std::swap(m[0].z, m[2].x);
        std::swap(m[1].z, m[2].y);
        return *this;
    }

    // Rule of Sarrus.
    T Determinant() const {
        return m[0].x * m[1].y * m[2].z + m[0].y * m[1].z * m[2].x + m[0].z * m[1].x * m[2].y -
               m[0].z * m[1].y * m[2].x - m[0].y * m[1].x * m[2].z - m[0].x * m[1].z * m[2].y;
    }

    // Adjugate over the determinant. A singular matrix is left unchanged and
    // det is not written; returns whether the matrix was inverted.
    bool Invert(T* det = nullptr) {
        // These cofactors of the first row serve twice: for the determinant, expanded along that
        // row, and as the first column of the inverse.
        const T c00 = m[1].y * m[2].z - m[1].z * m[2].y;
        const T c01 = m[1].z * m[2].x - m[1].x * m[2].z;
        const T c02 = m[1].x * m[2].y - m[1].y * m[2].x;
        const T d = m[0].x * c00 + m[0].y * c01 + m[0].z * c02;
        // Only an exact zero counts as singular; a tiny determinant still inverts, with
        // correspondingly large elements.
        if (d == T(0)) return false;
        const T inv = T(1) / d;
        // Filled separately because later elements still read the original rows.
        Matrix33T r;
        r.m[0].Set(c00 * inv, (m[0].z * m[2].y - m[0].y * m[2].z) * inv, (m[0].y * m[1].z - m[0].z * m[1].y) * inv);
        r.m[1].Set(c01 * inv, (m[0].x * m[2].z - m[0].z * m[2].x) * inv, (m[0].z * m[1].x - m[0].x * m[1].z) * inv);
        r.m[2].Set(c02 * inv, (m[0].y * m[2].x - m[0].x * m[2].y) * inv, (m[0].x * m[1].y - m[0].y * m[1].x) * inv);
        *this = r;
        // This is the determinant of the matrix before inversion.
        if (det) *det = d;
        return true;
    }

    // Rebuilds an orthonormal frame from src's Up and Look.
    Matrix33T& Orthonormalise(const Matrix33T& src) {
        // Up keeps its direction, while Look only fixes the plane and is rebuilt below. Both must
        // be nonzero and not parallel, or the cross product has no direction. Both results are
        // computed before any row is written, so src may be this matrix.
        const Vector3T<T> up = Vector3Normalize(src.Up());
        const Vector3T<T> right = Vector3Normalize(Vector3Cross(up, src.Look()));
        m[1] = up;
        m[0] = right;
        m[2] = Vector3Cross(right, up);
        TVK_ASSERT(Look().IsNormal());
        return *this;
    }

    // Frame looking along dir; identity for a (near) zero direction.
    Matrix33T& LookAt(const Vector3T<T>& dir, const Vector3T<T>& upIn) {
        const T len = dir.Length();
        if (len < T(1e-6)) {
            SetToIdentity();
            return *this;
        }
        Vector3T<T> up = upIn;
        if (std::fabs(Vector3Dot(up, dir)) + T(1.1920929e-7) > T(1)) up = Vector3T<T>(T(1), T(0), T(0));
        m[2] = dir / len;
        // The operand order fixes the handedness: with up = y and Look = z, Right is y x z = x,
        // and then Up is z x x = y. Right needs normalising because up need not be perpendicular
        // to Look.
        m[0] = Vector3Cross(up, m[2]);
        m[0].NormalizeSafe();
        m[1] = Vector3Cross(m[2], m[0]);
        return *this;
    }

    Matrix33T operator*(const Matrix33T& b) const {
        Matrix33T r;
        // Row i of the product is row i of this matrix transformed by b, which is why v * (a * b)
        // equals (v * a) * b.
        for (int i = 0; i < 3; ++i) r.m[i] = b.m[0] * m[i].x + b.m[1] * m[i].y + b.m[2] * m[i].z;
        return r;
    }
    Matrix33T& operator*=(const Matrix33T& b) { return *this = *this * b; }

    bool operator==(const Matrix33T& o) const { return m[0] == o.m[0] && m[1] == o.m[1] && m[2] == o.m[2]; }
    bool operator!=(const Matrix33T& o) const { return !(*this == o); }
};

template <class T>
inline const Matrix33T<T> Matrix33T<T>::IDENTITY{};

using Matrix33 = Matrix33T<float>;

// Row form: v * M.
template <class T>
Vector3T<T> operator*(const Vector3T<T>& v, const Matrix33T<T>& m) {
    // A sum of rows weighted by v, so (1, 0, 0) yields Right.
    return m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z;
}

// Column form: each component the dot product of a row with v.
template <class T>
Vector3T<T> operator*(const Matrix33T<T>& m, const Vector3T<T>& v) {
    // Equals v times the transpose, so for a pure rotation this form undoes v * m.
    return {Vector3Dot(m.m[0], v), Vector3Dot(m.m[1], v), Vector3Dot(m.m[2], v)};
}

template <class T>
Vector3T<T>& Vector3T<T>::operator*=(const Matrix33T<T>& m) {
    return *this = *this * m;
}

// The input is copied before transposing, so it stays unchanged unless out is the same object.
template <class T>
Matrix33T<T>& Matrix33Transpose(Matrix33T<T>& out, const Matrix33T<T>& in) {
    out = in;
    out.Transpose();
    return out;
}

template <class T>
QuaternionT<T>::QuaternionT(const Matrix33T<T>& m) {
    FromRotationMatrix(m);
}

// Expects a pure rotation. Each path first finds a component from the diagonal, then divides by it
// to get the others from sums or differences of mirrored elements.
template <class T>
QuaternionT<T>& QuaternionT<T>::FromRotationMatrix(const Matrix33T<T>& m) {
    const T t = m[0][0] + m[1][1] + m[2][2];
    // The trace is 4w² - 1, so a positive one means w is above 0.5 and a good divisor. Identity
    // has trace 3: s = 2, w = 1, and x, y and z are 0.
    if (t > T(0)) {
        T s = std::sqrt(t + T(1));
        w = s * T(0.5);
        s = T(0.5) / s;
        x = (m[1][2] - m[2][1]) * s;
        y = (m[2][0] - m[0][2]) * s;
        z = (m[0][1] - m[1][0]) * s;
        return *this;
    }
    // Otherwise the largest diagonal element marks the largest of x, y and z, which keeps the
    // divisor away from zero.
    unsigned i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    // j and k follow i cyclically (i = 1 gives 2 and 0), which keeps the sign of the difference
    // used for w right for each i.
    const unsigned j = (i + 1) % 3;
    const unsigned k = (j + 1) % 3;
    T q[3];
    // For a half turn about z the diagonal is (-1, -1, 1): i = 2, s = sqrt(4) = 2, and the
    // quaternion is (0, 0, 1, 0).
    T s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + T(1));
    q[i] = s * T(0.5);
    // Avoids dividing by zero; if s is 0, the three products below are 0 too.
    if (s != T(0)) s = T(0.5) / s;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
    w = (m[j][k] - m[k][j]) * s;
    x = q[0];
    y = q[1];
    z = q[2];
    return *this;
}

template <class T>
Matrix33T<T> Matrix33Scaling(T x, T y, T z) {
    Matrix33T<T> r;
    r.SetToDiagonal(x, y, z);
    return r;
}

// A positive quarter turn takes y to z.
template <class T>
Matrix33T<T> Matrix33RotationX(T a) {
    const T c = std::cos(a), s = std::sin(a);
    return {T(1), T(0), T(0), T(0), c, s, T(0), -s, c};
}

// A positive quarter turn takes z to x, so the minus sign sits in the first row here.
template <class T>
Matrix33T<T> Matrix33RotationY(T a) {
    const T c = std::cos(a), s = std::sin(a);
    return {c, T(0), -s, T(0), T(1), T(0), s, T(0), c};
}

// A positive quarter turn takes x to y.
template <class T>
Matrix33T<T> Matrix33RotationZ(T a) {
    const T c = std::cos(a), s = std::sin(a);
    return {c, s, T(0), -s, c, T(0), T(0), T(0), T(1)};
}

// RotationX(x) * RotationY(y), without trigonometry for an angle of exactly 0.
template <class T>
Matrix33T<T> Matrix33RotationXY(T x, T y) {
    if (x == T(0)) return y == T(0) ? Matrix33T<T>() : Matrix33RotationY(y);
    if (y == T(0)) return Matrix33RotationX(x);
    return Matrix33RotationX(x) * Matrix33RotationY(y);
}

// From sines and cosines with pitch in x, yaw in y and roll in z; equals
// RotationZ(roll) * RotationX(pitch) * RotationY(yaw).
template <class T>
Matrix33T<T> Matrix33RotationSinCos(const Vector3T<T>& s, const Vector3T<T>& c) {
    const T sp = s.x, sy = s.y, sr = s.z;
    const T cp = c.x, cy = c.y, cr = c.z;
    // With row vectors, roll acts first, then pitch, then yaw. The last row is Look: a pitch of 90
    // degrees gives (0, -1, 0) whatever the yaw, so positive pitch tips it towards -y.
    return {cy * cr + sy * sp * sr, cp * sr, cy * sp * sr - sy * cr,
            sy * sp * cr - cy * sr, cp * cr, sy * sr + cy * sp * cr,
            sy * cp,                -sp,     cy * cp};
}

// The arguments come as yaw, pitch, roll, but the vectors carry pitch in x and yaw in y; keep that
// swap when editing.
template <class T>
Matrix33T<T> Matrix33RotationYawPitchRoll(T yaw, T pitch, T roll) {
    return Matrix33RotationSinCos(Vector3T<T>(std::sin(pitch), std::sin(yaw), std::sin(roll)),
                                  Vector3T<T>(std::cos(pitch), std::cos(yaw), std::cos(roll)));
}

template <class T>
Matrix33T<T> Matrix33RotationQuaternion(const QuaternionT<T>& q) {
    return Matrix33T<T>(q);
}

// Look points from the first position to the second, with +y as the up hint; equal positions give
// the identity.
template <class T>
Matrix33T<T> Matrix33LookAt(const Vector3T<T>& from, const Vector3T<T>& to) {
    Matrix33T<T> r;
    r.LookAt(to - from, Vector3T<T>(T(0), T(1), T(0)));
    return r;
}

}  // namespace tvk::math
