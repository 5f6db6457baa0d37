/*
 * Supplies vector arithmetic, lengths, comparisons, hashing and packet output, followed by free
 * functions for products, component-wise limits and turning one direction towards another. The
 * binary operators return new values, and the compound operators are built on them. Normalisation
 * runs through Length and InvLength, which turn a zero length into a zero factor, so a zero vector
 * stays zero; the slerp functions rely on that when their inputs coincide. Matrix and quaternion
 * operations are only declared here, so code that calls them also needs the headers that define
 * them.
 */
#pragma once
// Three-component vector, the workhorse of the geometry code: positions,
// directions and extents in the left-handed frame (x right, y up, z forward).
// Row vector: it multiplies matrices from the left.
#include <cstddef>
#include <cstdint>

#include "core/assert.h"
#include "math/scalar/scalar.h"
#include "math/vector/hash_util.h"
#include "math/vector/packet_concepts.h"

namespace tvk::math {

// Forward declarations are enough because the members below take these types by reference;
// including the matrix and quaternion headers here could create an include cycle.
template <class T>
struct Matrix33T;
template <class T>
struct Matrix44T;
template <class T>
struct QuaternionT;

template <class T>
struct Vector3T {
    T x = T(0);
    T y = T(0);
    T z = T(0);

    static const Vector3T ZERO;
    static const Vector3T ONE;
    static const Vector3T RIGHT;
    static const Vector3T UP;
    static const Vector3T LOOK;

    constexpr Vector3T() = default;
    constexpr explicit Vector3T(T v) : x(v), y(v), z(v) {}
    constexpr Vector3T(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    void Set(T x_, T y_, T z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    void SetToZero() { x = y = z = T(0); }
    void SetToOne() { x = y = z = T(1); }

    T& operator[](unsigned index) {
        TVK_ASSERT(index < 3);
        return index == 0 ? x : (index == 1 ? y : z);
    }
    const T& operator[](unsigned index) const {
        TVK_ASSERT(index < 3);
        return index == 0 ? x : (index == 1 ? y : z);
    }

    // The T(...) casts matter for element types narrower than int: their arithmetic is promoted to
    // int, and brace initialisation rejects the narrowing conversion back.
    Vector3T operator+(const Vector3T& o) const { return {T(x + o.x), T(y + o.y), T(z + o.z)}; }
    Vector3T operator-(const Vector3T& o) const { return {T(x - o.x), T(y - o.y), T(z - o.z)}; }
    Vector3T operator*(const Vector3T& o) const { return {T(x * o.x), T(y * o.y), T(z * o.z)}; }
    Vector3T operator/(const Vector3T& o) const { return {T(x / o.x), T(y / o.y), T(z / o.z)}; }
    Vector3T operator+(T s) const { return {T(x + s), T(y + s), T(z + s)}; }
    Vector3T operator-(T s) const { return {T(x - s), T(y - s), T(z - s)}; }
    Vector3T operator*(T s) const { return {T(x * s), T(y * s), T(z * s)}; }
    Vector3T operator/(T s) const { return {T(x / s), T(y / s), T(z / s)}; }
    Vector3T operator-() const { return {T(-x), T(-y), T(-z)}; }

    void Negate() { *this = -*this; }
    Vector3T& operator+=(const Vector3T& o) { return *this = *this + o; }
    Vector3T& operator-=(const Vector3T& o) { return *this = *this - o; }
    Vector3T& operator*=(T s) { return *this = *this * s; }
    Vector3T& operator*=(const Vector3T& o) { return *this = *this * o; }
    // Takes one reciprocal and three multiplications, so a floating-point result can differ in the
    // last bit from operator/, which divides each component.
    Vector3T& operator/=(T s) { return *this = *this * (T(1) / s); }
    // Row vector times matrix; defined with the matrix types.
    Vector3T& operator*=(const Matrix33T<T>& m);
    Vector3T& operator*=(const Matrix44T<T>& m);

    T LengthSq() const { return x * x + y * y + z * z; }
    T Length() const { return math::sqrt(LengthSq()); }
    // 0 for the zero vector.
    T InvLength() const {
        const T l = Length();
        return l != T(0) ? T(1) / l : T(0);
    }
    Vector3T& Normalize() { return *this *= InvLength(); }
    // Divides by the length directly where Normalize multiplies by the reciprocal; the two can
    // round differently. A zero vector is returned unchanged.
    Vector3T& NormalizeSafe() {
        const T l = Length();
        if (l != T(0)) *this = *this / l;
        return *this;
    }
    // The tolerance applies to the squared length, which avoids a square root. Near 1 the squared
    // error is about twice the length error, so the default accepts lengths within roughly 5e-7 of
    // 1.
    bool IsNormal(T eps = T(1e-6)) const { return std::fabs(LengthSq() - T(1)) < eps; }
    bool IsUniform() const { return x == y && y == z; }
    T MinElement() const { return std::min(x, std::min(y, z)); }
    T MaxElement() const { return std::max(x, std::max(y, z)); }
    // Each component is tested separately and the limit is strict: a difference equal to eps
    // fails, and an eps of 0 rejects even identical vectors.
    bool SloppyCompare(const Vector3T& o, T eps) const {
        return std::fabs(x - o.x) < eps && std::fabs(y - o.y) < eps && std::fabs(z - o.z) < eps;
    }
    // Overwrites this vector with the blend: t = 0 keeps it, t = 1 yields o, and values outside
    // that range extrapolate. The length is not preserved, so blended directions need normalising
    // afterwards.
    Vector3T& Interpolate(const Vector3T& o, T t) { return *this = *this * (T(1) - t) + o * t; }
    // Rotates by q as `v * q`; defined with the quaternion.
    Vector3T& Rotate(const QuaternionT<T>& q);

    // Folds the components into one seed in the order x, y, z.
    std::size_t hash() const {
        std::size_t seed = 0;
        detail::HashFold(seed, x);
        detail::HashFold(seed, y);
        detail::HashFold(seed, z);
        return seed;
    }

    // Three floats; platformEndian selects the packet's native-order form.
    template <FloatPacketWriter P>
    void Serialise(P& packet, bool platformEndian = false) const {
        // The write order x, y, z is the packet layout, so a reader must take the floats back in
        // the same order and with the same platformEndian choice. Other element types are
        // converted to float first.
        WritePacketFloat(packet, static_cast<float>(x), platformEndian);
        WritePacketFloat(packet, static_cast<float>(y), platformEndian);
        WritePacketFloat(packet, static_cast<float>(z), platformEndian);
    }

    bool operator==(const Vector3T& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3T& o) const { return !(*this == o); }
    // All three components >=.
    bool operator>=(const Vector3T& o) const { return x >= o.x && y >= o.y && z >= o.z; }
};

template <class T>
inline const Vector3T<T> Vector3T<T>::ZERO{T(0), T(0), T(0)};
template <class T>
inline const Vector3T<T> Vector3T<T>::ONE{T(1), T(1), T(1)};
template <class T>
inline const Vector3T<T> Vector3T<T>::RIGHT{T(1), T(0), T(0)};
template <class T>
inline const Vector3T<T> Vector3T<T>::UP{T(0), T(1), T(0)};
template <class T>
inline const Vector3T<T> Vector3T<T>::LOOK{T(0), T(0), T(1)};

// The viewer's forward axis of the older code: (0, 0, -1).
inline const Vector3T<float> zAxis{0.0f, 0.0f, -1.0f};

template <class T>
Vector3T<T> operator*(T s, const Vector3T<T>& v) {
    return v * s;
}

template <class T>
T Vector3Dot(const Vector3T<T>& a, const Vector3T<T>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Order matters: swapping a and b flips the sign. RIGHT x UP gives (0, 0, 1), which is LOOK.
template <class T>
Vector3T<T> Vector3Cross(const Vector3T<T>& a, const Vector3T<T>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class T>
Vector3T<T> Vector3Normalize(const Vector3T<T>& v) {
    Vector3T<T> r = v;
    r.Normalize();
    return r;
}

template <class T>
Vector3T<T> Vector3Abs(const Vector3T<T>& v) {
    return {T(std::abs(v.x)), T(std::abs(v.y)), T(std::abs(v.z))};
}

template <class T>
Vector3T<T> Vector3Min(const Vector3T<T>& a, const Vector3T<T>& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

template <class T>
Vector3T<T> Vector3Max(const Vector3T<T>& a, const Vector3T<T>& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Spherical interpolation between two unit vectors.
template <class T>
Vector3T<T> Vector3Slerp(const Vector3T<T>& a, const Vector3T<T>& b, T t) {
    // Rounding can push the dot product of unit vectors slightly past 1 or -1, where acos returns
    // NaN, hence the clamp.
    const T c = Clamp(Vector3Dot(a, b), T(-1), T(1));
    const T theta = std::acos(c) * t;
    // Removing the part of b that lies along a leaves the perpendicular direction of the turn. For
    // a = (1, 0, 0), b = (0, 1, 0) and t = 0.5, p is (0, 1, 0), theta is 45 degrees and the result
    // is about (0.707, 0.707, 0). If a equals b exactly and c is 1, p is zero and the result is a.
    const Vector3T<T> p = Vector3Normalize(b - a * c);
    return a * std::cos(theta) + p * std::sin(theta);
}

// Turns a towards b by at most maxAngle radians.
template <class T>
Vector3T<T> Vector3SlerpAngle(const Vector3T<T>& a, const Vector3T<T>& b, T maxAngle) {
    const T c = Clamp(Vector3Dot(a, b), T(-1), T(1));
    // The smaller angle wins, so the turn stops at b instead of passing it: with 0.05 radians
    // between them and a maxAngle of 0.1, theta is 0.05. Both inputs must be unit length for the
    // dot product to be a cosine.
    const T theta = std::min(T(std::acos(c)), maxAngle);
    const Vector3T<T> p = Vector3Normalize(b - a * c);
    return a * std::cos(theta) + p * std::sin(theta);
}

using Vector3 = Vector3T<float>;

}  // namespace tvk::math
