/*
 * Composes, inverts and applies 4x4 transforms, stored as four row vectors. Construction,
 * SetToIdentity and IDENTITY all rest on the default row values, while the matrix products funnel
 * into the static Multiply, which picks an SSE or a plain path at compile time. Invert works on a
 * flat copy of the elements and writes back only on success; Matrix44Inverse wraps it. The vector
 * operators at the end treat a Vector3T as a point and a Vector4T as a full homogeneous vector.
 */
#pragma once
// 4x4 matrix for row vectors: rows 0..2 are the transformed axes and row 3
// the translation, so composing A then B is A * B. Rows are 16-byte units
// and the float products run row by row on four-float vector instructions.
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "core/assert.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix_row.h"
#include "math/vector/hash_util.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {

// Forward declaration only, because matrix43.h itself includes this header. The conversions from
// Matrix43T are defined there, so code that uses them must include matrix43.h.
template <class T>
struct Matrix43T;

template <class T>
struct alignas(16) Matrix44T {
    // These initialisers make a default-constructed matrix the identity, which SetToIdentity,
    // IDENTITY and Matrix44Identity depend on. Change them and all three change.
    Vector4T<T> m[4] = {{T(1), T(0), T(0), T(0)}, {T(0), T(1), T(0), T(0)}, {T(0), T(0), T(1), T(0)},
                        {T(0), T(0), T(0), T(1)}};

    static const Matrix44T IDENTITY;
    static const Matrix44T ZERO;

    constexpr Matrix44T() = default;
    constexpr Matrix44T(T m00, T m01, T m02, T m03, T m10, T m11, T m12, T m13, T m20, T m21, T m22, T m23, T m30,
                        T m31, T m32, T m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
    constexpr Matrix44T(const Vector4T<T>& r0, const Vector4T<T>& r1, const Vector4T<T>& r2, const Vector4T<T>& r3)
        : m{r0, r1, r2, r3} {}
    explicit Matrix44T(const T* values) { Set(values); }
    // Row order: element k goes to row k / 4, column k % 4.
    explicit Matrix44T(const std::array<T, 16>& values) { Set(values.data()); }
    Matrix44T(const Matrix33T<T>& rot, const Vector3T<T>& pos) { Set(rot, pos); }
    Matrix44T(const QuaternionT<T>& q, const Vector3T<T>& pos) { Set(q, pos); }
    Matrix44T(const QuaternionT<T>& q, const Vector3T<T>& pos, const Vector3T<T>& scale) { Set(q, pos, scale); }
    // Defined with Matrix43T.
    explicit Matrix44T(const Matrix43T<T>& o);

    void Set(const Vector4T<T>& r0, const Vector4T<T>& r1, const Vector4T<T>& r2, const Vector4T<T>& r3) {
        m[0] = r0;
        m[1] = r1;
        m[2] = r2;
        m[3] = r3;
    }
    // Reads v[0] to v[15] in row order, so v must point at 16 elements or more; v[12], v[13] and
    // v[14] become the translation.
    void Set(const T* v) {
        for (int i = 0; i < 4; ++i) m[i].Set(v[i * 4], v[i * 4 + 1], v[i * 4 + 2], v[i * 4 + 3]);
    }
    void Set(const Matrix33T<T>& rot, const Vector3T<T>& pos) {
        m[0] = Vector4T<T>(rot.m[0], T(0));
        m[1] = Vector4T<T>(rot.m[1], T(0));
        m[2] = Vector4T<T>(rot.m[2], T(0));
        m[3] = Vector4T<T>(pos, T(1));
    }
    void Set(const QuaternionT<T>& q, const Vector3T<T>& pos) { Set(Matrix33T<T>(q), pos); }
    // Scale, then rotation, then translation.
    void Set(const QuaternionT<T>& q, const Vector3T<T>& pos, const Vector3T<T>& scale) {
        // Multiplying whole rows of the rotation gives S * R, so the scale acts along the object's
        // own axes before it is turned. With scale (2, 1, 1) only row 0 doubles; scaling columns
        // instead would stretch along the axes after rotation.
        const Matrix33T<T> r(q);
        Set(Matrix33T<T>(r.m[0] * scale.x, r.m[1] * scale.y, r.m[2] * scale.z), pos);
    }
    void Set(const Matrix43T<T>& o);

    void SetToIdentity() { *this = Matrix44T(); }
    void SetToDiagonal(T x, T y, T z) { SetToDiagonal(x, y, z, T(1)); }
    void SetToDiagonal(T x, T y, T z, T w) {
        *this = Matrix44T(x, T(0), T(0), T(0), T(0), y, T(0), T(0), T(0), T(0), z, T(0), T(0), T(0), T(0), w);
    }
    Vector4T<T> GetDiagonal() const { return {m[0].x, m[1].y, m[2].z, m[3].w}; }
    Vector3T<T> GetPos() const { return m[3].GetXYZ(); }
    void SetPos(const Vector3T<T>& p) { m[3].SetXYZ(p); }
    // Returns the upper 3x3 as it stands, so any scale or shear in the matrix comes along with the
    // rotation.
    Matrix33T<T> GetRot() const { return {m[0].GetXYZ(), m[1].GetXYZ(), m[2].GetXYZ()}; }
    void SetRot(const Matrix33T<T>& r) {
        for (int i = 0; i < 3; ++i) m[i].SetXYZ(r.m[i]);
    }

    Vector4T<T>& operator[](unsigned row) { return MatrixRow(m, row); }
    const Vector4T<T>& operator[](unsigned row) const { return MatrixRow(m, row); }
    // Flat row-major access: index 6 is row 1, column 2. If the assert does not stop a bad index,
    // the masks wrap it, so 17 reads row 0, column 1, unlike operator[], which falls back to row
    // 0.
    T& operator()(unsigned index) {
        TVK_ASSERT(index < 16);
        return m[(index >> 2) & 3][index & 3];
    }
    T operator()(unsigned index) const {
        TVK_ASSERT(index < 16);
        return m[(index >> 2) & 3][index & 3];
    }

    Matrix44T operator+(const Matrix44T& o) const { return {m[0] + o.m[0], m[1] + o.m[1], m[2] + o.m[2], m[3] + o.m[3]}; }
    // Scales all 16 elements, [3][3] included, so an affine matrix no longer has 1 there
    // afterwards.
    Matrix44T& operator*=(T s) {
        for (auto& r : m) r *= s;
        return *this;
    }

    Matrix44T operator*(const Matrix44T& b) const {
        Matrix44T r;
        Multiply(r, *this, b);
        return r;
    }
    Matrix44T& operator*=(const Matrix44T& b) {
        Multiply(*this, *this, b);
        return *this;
    }
    // B taken as the 4x4 matrix with B in the upper 3x3 and 1 at [3][3].
    Matrix44T operator*(const Matrix33T<T>& b) const {
        // All four rows go through b, so the translation is rotated too, while each row's w is
        // carried over. The separate result keeps the elements of this matrix intact while they
        // are read.
        Matrix44T r;
        for (int i = 0; i < 4; ++i)
            r.m[i] = Vector4T<T>(b.m[0] * m[i].x + b.m[1] * m[i].y + b.m[2] * m[i].z, m[i].w);
        return r;
    }
    Matrix44T& operator*=(const Matrix33T<T>& b) { return *this = *this * b; }

    bool operator==(const Matrix44T& o) const {
        return m[0] == o.m[0] && m[1] == o.m[1] && m[2] == o.m[2] && m[3] == o.m[3];
    }
    bool operator!=(const Matrix44T& o) const { return !(*this == o); }

    // Cofactor inverse. det (when given) always receives the determinant; a
    // singular matrix is left unchanged. Returns whether it was inverted.
    bool Invert(T* det = nullptr);

    // T(v) * M.
    Matrix44T& Translate(const Vector3T<T>& v) {
        // v is taken in the matrix's local frame: if row 0 is (2, 0, 0, 0), moving by x = 1 adds 2
        // to the translation. Whole rows are summed, so the w column of a projective matrix is
        // updated as well.
        m[3] += m[0] * v.x + m[1] * v.y + m[2] * v.z;
        return *this;
    }
    // M * S(v), translation included.
    Matrix44T& Scale(const Vector3T<T>& v) {
        // Scales columns, which is a scale applied after the existing transform: with v.x = 2 a
        // translation x of 5 becomes 10. ApplyScaling leaves that 5 alone.
        for (auto& r : m) {
            r.x *= v.x;
            r.y *= v.y;
            r.z *= v.z;
        }
        return *this;
    }
    // Upper 3x3 only.
    Matrix44T& ApplyScaling(const Vector3T<T>& v) {
        for (int i = 0; i < 3; ++i) {
            m[i].x *= v.x;
            m[i].y *= v.y;
            m[i].z *= v.z;
        }
        return *this;
    }
    // For directions: neither the translation row nor the w column takes part. TransformPoint adds
    // the translation to this result.
    Vector3T<T> TransformVector(const Vector3T<T>& v) const {
        return m[0].GetXYZ() * v.x + m[1].GetXYZ() * v.y + m[2].GetXYZ() * v.z;
    }
    Vector3T<T> TransformPoint(const Vector3T<T>& v) const { return TransformVector(v) + m[3].GetXYZ(); }
    // Row lengths equal the scale when it was applied before the rotation, as Set(q, pos, scale)
    // does. Lengths carry no sign, so a mirrored axis comes back positive.
    Vector3T<T> ExtractScale() const { return {m[0].GetXYZ().Length(), m[1].GetXYZ().Length(), m[2].GetXYZ().Length()}; }
    Vector3T<T> ToEulerAnglesXYZ() const {
        Vector3T<T> r;
        // Needs an unscaled rotation: asin gives NaN once m[1].z leaves -1..1.
        r.x = -std::asin(m[1].z);
        // The gimbal test and the two angles are worked in double precision.
        if (std::fabs(std::cos(double(r.x))) > 0.005) {
            // Both atan2 pairs share the factor cos(x), which is positive here and cancels. Within
            // about 0.3 degrees of +-90 degrees that factor nearly vanishes and the pairs hold
            // mostly rounding error, hence the other branch, which fixes z at 0 and reads y from
            // row 0.
            r.y = T(std::atan2(double(m[0].z), double(m[2].z)));
            r.z = T(std::atan2(double(m[1].x), double(m[1].y)));
        } else {
            r.y = std::atan2(m[0].y, m[0].x);
            r.z = T(0);
        }
        return r;
    }

    std::size_t hash() const {
        std::size_t seed = 0;
        for (const auto& r : m) {
            // Each row is folded into its own hash before joining the seed, so regrouping or
            // reordering these folds can change the resulting values.
            std::size_t rh = 0;
            detail::HashFold(rh, r.x);
            detail::HashFold(rh, r.y);
            detail::HashFold(rh, r.z);
            detail::HashFold(rh, r.w);
            detail::HashFold(seed, rh);
        }
        return seed;
    }

    // out = a * b; out may alias a (it is written row by row after that row
    // of a has been read) but not b.
    static void Multiply(Matrix44T& out, const Matrix44T& a, const Matrix44T& b) {
        // Without SSE, kHasSse is false and float takes the plain path too; the flag keeps the
        // preprocessor's empty branch from ever being selected.
        if constexpr (std::is_same_v<T, float> && kHasSse) {
#if defined(__SSE__)
            // All of b is in registers before the first store, so m *= m still multiplies by the
            // old values. Each load takes four floats starting at x, so x, y, z, w must stay
            // consecutive in Vector4T.
            const __m128 b0 = _mm_loadu_ps(&b.m[0].x), b1 = _mm_loadu_ps(&b.m[1].x);
            const __m128 b2 = _mm_loadu_ps(&b.m[2].x), b3 = _mm_loadu_ps(&b.m[3].x);
            for (int i = 0; i < 4; ++i) {
                const __m128 row = _mm_loadu_ps(&a.m[i].x);
                // The shuffle masks 0x00, 0x55, 0xAA and 0xFF copy x, y, z and w of the row into
                // all four lanes, giving x * b0 + y * b1 + z * b2 + w * b3.
                __m128 r = _mm_mul_ps(_mm_shuffle_ps(row, row, 0x00), b0);
                r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(row, row, 0x55), b1));
                r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(row, row, 0xAA), b2));
                r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(row, row, 0xFF), b3));
                _mm_storeu_ps(&out.m[i].x, r);
            }
#endif
        } else {
            // The copy serves the same purpose as the register loads above: writes to out cannot
            // disturb b when both are one matrix.
            const Matrix44T bb = b;
            for (int i = 0; i < 4; ++i) {
                const Vector4T<T> row = a.m[i];
                out.m[i] = bb.m[0] * row.x + bb.m[1] * row.y + bb.m[2] * row.z + bb.m[3] * row.w;
            }
        }
    }

private:
#if defined(__SSE__)
    static constexpr bool kHasSse = true;
#else
    static constexpr bool kHasSse = false;
#endif
};

template <class T>
inline const Matrix44T<T> Matrix44T<T>::IDENTITY{};
// The rows have to be passed explicitly, since empty braces would give the identity.
template <class T>
inline const Matrix44T<T> Matrix44T<T>::ZERO{Vector4T<T>(), Vector4T<T>(), Vector4T<T>(), Vector4T<T>()};

using Matrix44 = Matrix44T<float>;

template <class T>
bool Matrix44T<T>::Invert(T* det) {
    // Works from a flat row-major copy, a[row * 4 + column], so the matrix itself stays untouched
    // until the final Set.
    T a[16];
    for (unsigned i = 0; i < 16; ++i) a[i] = (*this)(i);
    T inv[16];
    // inv is the adjugate, the transposed cofactors: inv[4] is the cofactor of a[1], not of a[4].
    // For diag(2, 4, 5, 1), inv[0] is 4 * 5 * 1 = 20.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row, whose cofactors sit in the first column of inv. In the diagonal
    // example d is 2 * 20 = 40, so inv[0] ends as 20 / 40 = 0.5.
    const T d = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det) *det = d;
    // Only an exact zero counts as singular; a tiny determinant goes on and yields very large
    // elements. A caller wanting a tolerance has to test det itself.
    if (d == T(0)) return false;
    const T r = T(1) / d;
    for (int i = 0; i < 16; ++i) inv[i] *= r;
    Set(inv);
    return true;
}

template <class T>
Matrix44T<T>& Matrix44Inverse(Matrix44T<T>& out, T* det, const Matrix44T<T>& in) {
    // For a singular input out ends up as a plain copy of in. The success flag is not returned, so
    // pass det and compare it with zero to tell.
    out = in;
    out.Invert(det);
    return out;
}

template <class T = float>
Matrix44T<T> Matrix44Identity() {
    return Matrix44T<T>();
}

// A point: the translation row is added, no division by w.
template <class T>
Vector3T<T> operator*(const Vector3T<T>& v, const Matrix44T<T>& m) {
    return m.TransformPoint(v);
}

// Column form: each component the dot product of a row's xyz with v plus its w.
template <class T>
Vector3T<T> operator*(const Matrix44T<T>& m, const Vector3T<T>& v) {
    // Equals v times the transpose of m. For a matrix built by Set(rot, pos) the w of rows 0..2 is
    // 0, so pos has no effect and v is turned by the transposed rotation.
    return {Vector3Dot(m.m[0].GetXYZ(), v) + m.m[0].w, Vector3Dot(m.m[1].GetXYZ(), v) + m.m[1].w,
            Vector3Dot(m.m[2].GetXYZ(), v) + m.m[2].w};
}

template <class T>
Vector4T<T> operator*(const Vector4T<T>& v, const Matrix44T<T>& m) {
    // For float with SSE the result is returned from inside this block; otherwise control reaches
    // the plain sum below.
    if constexpr (std::is_same_v<T, float>) {
#if defined(__SSE__)
        __m128 r = _mm_mul_ps(_mm_set1_ps(v.x), _mm_loadu_ps(&m.m[0].x));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(v.y), _mm_loadu_ps(&m.m[1].x)));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(v.z), _mm_loadu_ps(&m.m[2].x)));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(v.w), _mm_loadu_ps(&m.m[3].x)));
        Vector4T<T> out;
        _mm_storeu_ps(&out.x, r);
        return out;
#endif
    }
    return m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z + m.m[3] * v.w;
}

template <class T>
Vector4T<T>& Vector4T<T>::operator*=(const Matrix44T<T>& m) {
    // The product is returned by value before the assignment, so the components are all read
    // before one is overwritten.
    return *this = *this * m;
}

template <class T>
Vector3T<T>& Vector3T<T>::operator*=(const Matrix44T<T>& m) {
    // Uses the point form, so the translation is included and w is dropped.
    return *this = *this * m;
}

}  // namespace tvk::math
