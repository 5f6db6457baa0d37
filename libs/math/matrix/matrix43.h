#pragma once
// Affine 4x3 matrix: the 4x4 form without its constant last column
// (0, 0, 0, 1); three axis rows and the translation row.
#include "core/assert.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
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

    Vector3T<T>& operator[](unsigned row) {
        TVK_ASSERT(row < 4);
        return m[row & 3];
    }
    const Vector3T<T>& operator[](unsigned row) const {
        TVK_ASSERT(row < 4);
        return m[row & 3];
    }

    // Keeps x, y, z of each row.
    Matrix43T& operator=(const Matrix44T<T>& o) {
        for (int i = 0; i < 4; ++i) m[i] = o.m[i].GetXYZ();
        return *this;
    }

    // Affine product: this then b.
    Matrix43T operator*(const Matrix43T& b) const {
        Matrix43T r;
        for (int i = 0; i < 3; ++i) r.m[i] = b.m[0] * m[i].x + b.m[1] * m[i].y + b.m[2] * m[i].z;
        r.m[3] = b.m[0] * m[3].x + b.m[1] * m[3].y + b.m[2] * m[3].z + b.m[3];
        return r;
    }
    Matrix43T& operator*=(const Matrix43T& b) { return *this = *this * b; }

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

}  // namespace tvk::math
