#pragma once
// Affine 4x3 matrix: the 4x4 form without its constant last column
// (0, 0, 0, 1); three axis rows and the translation row.
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/matrix/matrix_row.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::math {

template <class T>
struct Matrix43T {
    Vector3T<T> m[4] = {{T(1), T(0), T(0)}, {T(0), T(1), T(0)}, {T(0), T(0), T(1)}, {T(0), T(0), T(0)}};

    static const Matrix43T IDENTITY;

    constexpr Matrix43T() = default;
    constexpr Matrix43T(T m00, T m01, T m02, T m10, T m11, T m12, T m20, T m21, T m22, T m30, T m31, T m32)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}, {m30, m31, m32}} {}
    Matrix43T(const Matrix33T<T>& rot, const Vector3T<T>& pos) { Set(rot, pos); }
    constexpr Matrix43T(const Vector3T<T>& r0, const Vector3T<T>& r1, const Vector3T<T>& r2, const Vector3T<T>& r3)
        : m{r0, r1, r2, r3} {}
    explicit Matrix43T(const Matrix44T<T>& o) { *this = o; }

    void Set(T m00, T m01, T m02, T m10, T m11, T m12, T m20, T m21, T m22, T m30, T m31, T m32) {
        *this = Matrix43T(m00, m01, m02, m10, m11, m12, m20, m21, m22, m30, m31, m32);
    }
    void Set(const Matrix33T<T>& rot, const Vector3T<T>& pos) {
        m[0] = rot.m[0];
        m[1] = rot.m[1];
        m[2] = rot.m[2];
        m[3] = pos;
    }
    void Set(const QuaternionT<T>& q, const Vector3T<T>& pos) { Set(Matrix33T<T>(q), pos); }
    void SetToIdentity() { *this = Matrix43T(); }
    // T(v) * M.
    Matrix43T& Translate(const Vector3T<T>& v) {
        m[3] += m[0] * v.x + m[1] * v.y + m[2] * v.z;
        return *this;
    }
    Matrix33T<T> GetRot() const { return {m[0], m[1], m[2]}; }

    Vector3T<T>& operator[](unsigned row) { return MatrixRow(m, row); }
    const Vector3T<T>& operator[](unsigned row) const { return MatrixRow(m, row); }

    // Keeps x, y, z of each row.
    Matrix43T& operator=(const Matrix44T<T>& o) {
        for (int i = 0; i < 4; ++i) m[i] = o.m[i].GetXYZ();
        return *this;
    }

    // Affine product: this then b.
    Matrix43T operator*(const Matrix43T& b) const;
    Matrix43T& operator*=(const Matrix43T& b);

    Matrix44T<T> ToMatrix44() const { return Matrix44T<T>(*this); }

    bool operator==(const Matrix43T& o) const {
        return m[0] == o.m[0] && m[1] == o.m[1] && m[2] == o.m[2] && m[3] == o.m[3];
    }
    bool operator!=(const Matrix43T& o) const { return !(*this == o); }
};

template <class T>
inline const Matrix43T<T> Matrix43T<T>::IDENTITY{};

using Matrix43 = Matrix43T<float>;

// x row0 + y row1 + z row2 + row3.
template <class T>
Vector3T<T> operator*(const Vector3T<T>& v, const Matrix43T<T>& m) {
    return m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z + m.m[3];
}

template <class T>
Matrix44T<T>::Matrix44T(const Matrix43T<T>& o) {
    Set(o);
}

template <class T>
void Matrix44T<T>::Set(const Matrix43T<T>& o) {
    for (int i = 0; i < 3; ++i) m[i] = Vector4T<T>(o.m[i], T(0));
    m[3] = Vector4T<T>(o.m[3], T(1));
}

namespace internal {

// First a, then b, a whole row at a time. b is read completely before
// anything is written, so the in-place form may be given a as b.
template <class T>
void MatrixMultSSEInPlace(Matrix43T<T>& a, const Matrix43T<T>& b) {
    const Vector3T<T> b0 = b.m[0], b1 = b.m[1], b2 = b.m[2], b3 = b.m[3];
    for (int i = 0; i < 3; ++i) a.m[i] = b0 * a.m[i].x + b1 * a.m[i].y + b2 * a.m[i].z;
    a.m[3] = b0 * a.m[3].x + b1 * a.m[3].y + b2 * a.m[3].z + b3;
}

template <class T>
Matrix43T<T> MatrixMultSSE(const Matrix43T<T>& a, const Matrix43T<T>& b) {
    Matrix43T<T> r = a;
    MatrixMultSSEInPlace(r, b);
    return r;
}

}  // namespace internal

template <class T>
Matrix43T<T> Matrix43T<T>::operator*(const Matrix43T& b) const {
    return internal::MatrixMultSSE(*this, b);
}

template <class T>
Matrix43T<T>& Matrix43T<T>::operator*=(const Matrix43T& b) {
    internal::MatrixMultSSEInPlace(*this, b);
    return *this;
}

// The general quaternion matrix into the 3x3 part of m; a non-unit q gives
// the rotation scaled by its squared length. Every other element is kept.
template <class T>
Matrix44T<T>& FromQuaternion(Matrix44T<T>& m, const QuaternionT<T>& q) {
    const T x = q.x, y = q.y, z = q.z, w = q.w;
    m.m[0].x = w * w + x * x - y * y - z * z;
    m.m[0].y = T(2) * (x * y + w * z);
    m.m[0].z = T(2) * (x * z - w * y);
    m.m[1].x = T(2) * (x * y - w * z);
    m.m[1].y = w * w + y * y - x * x - z * z;
    m.m[1].z = T(2) * (y * z + w * x);
    m.m[2].x = T(2) * (x * z + w * y);
    m.m[2].y = T(2) * (y * z - w * x);
    m.m[2].z = w * w + z * z - x * x - y * y;
    return m;
}

}  // namespace tvk::math
