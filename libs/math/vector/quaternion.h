/*
 * Stores a rotation in four components and supplies the products, blends and vector rotations
 * built on them. The compound operators, Normalise and Interpolate compute a complete temporary
 * with the plain operators and then assign it, so an operand may be the object itself. Rotating a
 * vector assumes unit length; products and sums do not restore it, so callers that accumulate them
 * need Normalise. q and -q stand for the same rotation, which is why the shortest-path blends test
 * the sign of the dot product first.
 */
#pragma once
// Rotation quaternion (x, y, z, w with w the scalar part), float and double.
// operator* is the Hamilton product: q1 * q2 applies q2 first, then q1, and
// `v * q` rotates a row vector by q.
#include <cmath>

#include "math/scalar/scalar.h"
#include "math/vector/packet_concepts.h"
#include "math/vector/vector3.h"

namespace tvk::math {

// A declaration is enough here because the matrix is taken by reference; this keeps the matrix
// header out of this one.
template <class T>
struct Matrix33T;

template <class T>
struct QuaternionT {
    T x = T(0);
    T y = T(0);
    T z = T(0);
    // With w = 1 a default-constructed quaternion is the identity rotation and not a zero
    // quaternion.
    T w = T(1);

    // The type is still incomplete at this point, so the constant is defined after the class; it
    // is inline there so that several sources can include the header.
    static const QuaternionT IDENTITY;

    constexpr QuaternionT() = default;
    constexpr QuaternionT(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Defined with the matrix type.
    explicit QuaternionT(const Matrix33T<T>& m);
    // x, y, z, w as four floats.
    template <FloatPacketReader P>
    explicit QuaternionT(P& packet, bool platformEndian = false) {
        // Separate statements fix the read order, which arguments of a function call would leave
        // unspecified.
        x = T(ReadPacketFloat(packet, platformEndian));
        y = T(ReadPacketFloat(packet, platformEndian));
        z = T(ReadPacketFloat(packet, platformEndian));
        w = T(ReadPacketFloat(packet, platformEndian));
    }
    template <FloatPacketWriter P>
    void Serialise(P& packet, bool platformEndian = false) const {
        // Components are narrowed to float whatever T is, so a double quaternion also takes 16
        // bytes and loses precision on the way.
        WritePacketFloat(packet, float(x), platformEndian);
        WritePacketFloat(packet, float(y), platformEndian);
        WritePacketFloat(packet, float(z), platformEndian);
        WritePacketFloat(packet, float(w), platformEndian);
    }

    void Set(T x_, T y_, T z_, T w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    void Set(const Vector3T<T>& v, T w_) { Set(v.x, v.y, v.z, w_); }
    void SetToIdentity() { Set(T(0), T(0), T(0), T(1)); }

    // The axis is used as given (not normalised).
    QuaternionT& FromAxisAngle(const Vector3T<T>& axis, T angle) {
        // The half angle is needed because rotating a vector applies the quaternion twice. A
        // quarter turn about y gives (0, 0.7071, 0, 0.7071); an axis that is not of unit length
        // gives a quaternion that is not either.
        const T s = std::sin(angle * T(0.5));
        Set(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * T(0.5)));
        return *this;
    }

    QuaternionT& FromYawPitchRoll(T yaw, T pitch, T roll) {
        const T sy = std::sin(yaw * T(0.5)), cy = std::cos(yaw * T(0.5));
        const T sp = std::sin(pitch * T(0.5)), cp = std::cos(pitch * T(0.5));
        const T sr = std::sin(roll * T(0.5)), cr = std::cos(roll * T(0.5));
        // These are the terms of qYaw * qPitch * qRoll multiplied out: roll about z acts first,
        // then pitch about x, then yaw about y. With yaw 0.8 alone the result is (0, sin 0.4, 0,
        // cos 0.4).
        x = cr * sp * cy + cp * sy * sr;
        y = cr * cp * sy - sp * cy * sr;
        z = cp * cy * sr - cr * sp * sy;
        w = sp * sy * sr + cp * cy * cr;
        return *this;
    }
    // (yaw, pitch, roll) in x, y, z.
    QuaternionT& FromYawPitchRoll(const Vector3T<T>& v) { return FromYawPitchRoll(v.x, v.y, v.z); }
    // Defined with the matrix type.
    QuaternionT& FromRotationMatrix(const Matrix33T<T>& m);

    T LengthSq() const { return x * x + y * y + z * z + w * w; }
    T Length() const { return math::sqrt(LengthSq()); }
    QuaternionT& Normalise() {
        const T l = Length();
        // A zero quaternion is left as it is. For float, math::sqrt also returns 0 when the
        // squared length is below the smallest normal number, so such tiny values stay unscaled
        // too.
        if (l != T(0)) *this = *this * (T(1) / l);
        return *this;
    }
    T Dot(const QuaternionT& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    QuaternionT Conjugate() const { return {-x, -y, -z, w}; }
    // Dividing by the squared length makes this correct for non-unit quaternions; the length must
    // not be zero. For a unit quaternion it equals the conjugate.
    QuaternionT Inverse() const { return Conjugate() * (T(1) / LengthSq()); }
    void Negate() { *this = -*this; }

    QuaternionT operator-() const { return {-x, -y, -z, -w}; }
    QuaternionT operator+(const QuaternionT& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    QuaternionT operator-(const QuaternionT& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    QuaternionT operator*(T s) const { return {x * s, y * s, z * s, w * s}; }
    QuaternionT& operator+=(const QuaternionT& o) { return *this = *this + o; }
    QuaternionT& operator*=(T s) { return *this = *this * s; }
    QuaternionT& operator/=(T s) { return *this = *this * (T(1) / s); }

    // Hamilton product.
    QuaternionT operator*(const QuaternionT& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // b goes on the right, so its rotation acts before the one already held.
    QuaternionT& operator*=(const QuaternionT& b) { return *this = *this * b; }

    // Exact comparison of components: q and -q differ here although they rotate alike.
    bool operator==(const QuaternionT& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const QuaternionT& o) const { return !(*this == o); }

    // Rows of the rotation matrix, normalised.
    Vector3T<T> GetXAxis() const {
        // This is where (1, 0, 0) ends up. For (0, 0.7071, 0, 0.7071) it gives (0, 0, -1).
        return Vector3Normalize(Vector3T<T>(T(1) - T(2) * (y * y + z * z), T(2) * (x * y + w * z), T(2) * (x * z - w * y)));
    }
    Vector3T<T> GetYAxis() const {
        return Vector3Normalize(Vector3T<T>(T(2) * (x * y - w * z), T(1) - T(2) * (x * x + z * z), T(2) * (y * z + w * x)));
    }
    Vector3T<T> GetZAxis() const {
        return Vector3Normalize(Vector3T<T>(T(2) * (x * z + w * y), T(2) * (y * z - w * x), T(1) - T(2) * (x * x + y * y)));
    }

    // Blends towards `other` (taken on the near side of the sphere) and
    // renormalises.
    QuaternionT& Interpolate(const QuaternionT& other, T t) {
        const QuaternionT target = Dot(other) < T(0) ? -other : other;
        *this = *this * (T(1) - t) + target * t;
        // A straight blend cuts through the sphere: halfway between two perpendicular unit
        // quaternions its length is only 0.7071.
        return Normalise();
    }

    QuaternionT SLerp(const QuaternionT& b, T t) const;
};

template <class T>
inline const QuaternionT<T> QuaternionT<T>::IDENTITY{T(0), T(0), T(0), T(1)};

using Quaternion = QuaternionT<float>;

template <class T>
T QuaternionDot(const QuaternionT<T>& a, const QuaternionT<T>& b) {
    return a.Dot(b);
}

template <class T>
QuaternionT<T> operator*(T s, const QuaternionT<T>& q) {
    return q * s;
}

// out = b * a: rotation a first, then b.
template <class T>
QuaternionT<T>& QuaternionMultiply(QuaternionT<T>& out, const QuaternionT<T>& a, const QuaternionT<T>& b) {
    // The product is finished before the assignment, so out may be the same object as a or b.
    out = b * a;
    return out;
}

// Rotates v by q.
template <class T>
Vector3T<T> operator*(const Vector3T<T>& v, const QuaternionT<T>& q) {
    const Vector3T<T> u(q.x, q.y, q.z);
    // Two cross products replace the full q v q* product, which holds for unit q. With v = (1, 0,
    // 0) and a quarter turn about y, t is (0, 0, -1.4142), and the sum is (1, 0, -1) + (-1, 0, 0)
    // = (0, 0, -1).
    const Vector3T<T> t = Vector3Cross(u, v) * T(2);
    return v + t * q.w + Vector3Cross(u, t);
}

// Rotates v by the conjugate of q.
template <class T>
Vector3T<T> operator*(const QuaternionT<T>& q, const Vector3T<T>& v) {
    const Vector3T<T> u(q.x, q.y, q.z);
    // Swapping the operands of both cross products has the effect of negating u, which is the
    // conjugate.
    const Vector3T<T> t = Vector3Cross(v, u) * T(2);
    return v + t * q.w + Vector3Cross(t, u);
}

// Defined here because it needs the operator above, so code that calls Rotate has to include this
// header.
template <class T>
Vector3T<T>& Vector3T<T>::Rotate(const QuaternionT<T>& q) {
    *this = *this * q;
    return *this;
}

// No sign flip and no normalisation; near-parallel inputs fall back to Lerp.
template <class T>
QuaternionT<T> QuaternionSLerp(const QuaternionT<T>& a, const QuaternionT<T>& b, T t) {
    // Rounding can push the dot product of unit inputs just past 1, where acos would return NaN.
    const T c = Clamp(a.Dot(b), T(-1), T(1));
    const T theta = std::acos(c);
    const T s = std::sin(theta);
    // The sine also vanishes when the inputs are nearly opposite, so they take this path as well
    // and the divisions below stay clear of zero.
    if (s < T(1e-5)) return Lerp(a, b, t);
    return a * (std::sin((T(1) - t) * theta) / s) + b * (std::sin(t * theta) / s);
}

template <class T>
QuaternionT<T> QuaternionT<T>::SLerp(const QuaternionT& b, T t) const {
    return QuaternionSLerp(*this, b, t);
}

template <class T>
QuaternionT<T> QuaternionSLerpShortest(const QuaternionT<T>& a, const QuaternionT<T>& b, T t) {
    T c = Clamp(a.Dot(b), T(-1), T(1));
    QuaternionT<T> target = b;
    if (c < T(0)) {
        // c changes sign together with the target, so theta is the angle to the flipped quaternion
        // and at most pi / 2.
        c = -c;
        target = -b;
    }
    const T theta = std::acos(c);
    const T s = std::sin(theta);
    if (s < T(1e-5)) return Lerp(a, target, t);
    return a * (std::sin((T(1) - t) * theta) / s) + target * (std::sin(t * theta) / s);
}

// Component-wise, not normalised.
template <class T>
QuaternionT<T> QuaternionLerpShortest(const QuaternionT<T>& a, const QuaternionT<T>& b, T t) {
    return Lerp(a, a.Dot(b) < T(0) ? -b : b, t);
}

template <class T>
QuaternionT<T> QuaternionYawPitchRoll(const Vector3T<T>& v) {
    QuaternionT<T> q;
    q.FromYawPitchRoll(v);
    return q;
}

}  // namespace tvk::math
