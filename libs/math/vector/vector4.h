/*
 * Extends the three-component vector with w and gives it the same style of value arithmetic, in
 * which compound operators reuse the binary ones. Constructors and accessors move data between the
 * two sizes, while dot product, length and normalisation treat w like the other components. A
 * finished float vector is converted explicitly into the aligned array type at the end, which has
 * indexing but no arithmetic.
 */
#pragma once
// Four-component vector (homogeneous points, plane coefficients, colours) and
// Float4, the 16-byte aligned form handed to shader constants.
#include "core/assert.h"
#include "math/vector/vector3.h"

namespace tvk::math {

template <class T>
struct Vector4T {
    T x = T(0);
    T y = T(0);
    T z = T(0);
    T w = T(0);

    static const Vector4T ZERO;
    static const Vector4T ONE;
    // Only w is 1, the value that leaves a rotation unchanged when the four components are read as
    // a quaternion.
    static const Vector4T IDENTITY;

    constexpr Vector4T() = default;
    constexpr Vector4T(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The caller picks w to suit the row-vector matrix product: with an affine matrix, 1 lets the
    // translation row act on a point and 0 keeps it from moving a direction.
    constexpr Vector4T(const Vector3T<T>& v, T w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    void Set(T x_, T y_, T z_, T w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    // Leaves w as it was, so a caller that changes the meaning of the vector must set w
    // separately.
    void SetXYZ(const Vector3T<T>& v) {
        x = v.x;
        y = v.y;
        z = v.z;
    }
    // Drops w without dividing by it; a projected point needs its perspective division done by the
    // caller.
    Vector3T<T> GetXYZ() const { return {x, y, z}; }

    T& operator[](unsigned index) {
        TVK_ASSERT(index < 4);
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }
    const T& operator[](unsigned index) const {
        TVK_ASSERT(index < 4);
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }

    Vector4T operator+(const Vector4T& o) const { return {T(x + o.x), T(y + o.y), T(z + o.z), T(w + o.w)}; }
    Vector4T operator-(const Vector4T& o) const { return {T(x - o.x), T(y - o.y), T(z - o.z), T(w - o.w)}; }
    Vector4T operator*(const Vector4T& o) const { return {T(x * o.x), T(y * o.y), T(z * o.z), T(w * o.w)}; }
    Vector4T operator*(T s) const { return {T(x * s), T(y * s), T(z * s), T(w * s)}; }
    Vector4T operator/(T s) const { return {T(x / s), T(y / s), T(z / s), T(w / s)}; }
    Vector4T& operator+=(const Vector4T& o) { return *this = *this + o; }
    Vector4T& operator-=(const Vector4T& o) { return *this = *this - o; }
    Vector4T& operator*=(T s) { return *this = *this * s; }
    // Multiplies by one reciprocal, so floating-point results may differ in the last bit from
    // operator/.
    Vector4T& operator/=(T s) { return *this = *this * (T(1) / s); }
    // Row vector times matrix; defined with the matrix.
    Vector4T& operator*=(const Matrix44T<T>& m);

    T LengthSq() const { return x * x + y * y + z * z + w * w; }
    // Leaves the zero vector alone.
    Vector4T& Normalize() {
        // The length includes w: (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8). For a
        // plane this does not make the xyz normal unit length unless w is 0.
        const T l = math::sqrt(LengthSq());
        if (l != T(0)) *this = *this * (T(1) / l);
        return *this;
    }

    bool operator==(const Vector4T& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4T& o) const { return !(*this == o); }
};

template <class T>
inline const Vector4T<T> Vector4T<T>::ZERO{T(0), T(0), T(0), T(0)};
template <class T>
inline const Vector4T<T> Vector4T<T>::ONE{T(1), T(1), T(1), T(1)};
template <class T>
inline const Vector4T<T> Vector4T<T>::IDENTITY{T(0), T(0), T(0), T(1)};

template <class T>
Vector4T<T> operator*(T s, const Vector4T<T>& v) {
    return v * s;
}

template <class T>
T Vector4Dot(const Vector4T<T>& a, const Vector4T<T>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

template <class T>
Vector4T<T> Vector4Min(const Vector4T<T>& a, const Vector4T<T>& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

template <class T>
Vector4T<T> Vector4Max(const Vector4T<T>& a, const Vector4T<T>& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

using Vector4 = Vector4T<float>;

// The alignment also fixes the size at 16 bytes, so consecutive array elements stay aligned with
// no padding between them.
struct alignas(16) Float4 {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    Float4() = default;
    explicit Float4(const Vector4T<float>& o) : v{o.x, o.y, o.z, o.w} {}
    float& operator[](unsigned index) {
        TVK_ASSERT(index < 4);
        // The mask keeps the access within the four floats even if the assertion lets a larger
        // index through: 5 becomes 1.
        return v[index & 3];
    }
    float operator[](unsigned index) const {
        TVK_ASSERT(index < 4);
        return v[index & 3];
    }
};

}  // namespace tvk::math
