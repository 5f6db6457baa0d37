#pragma once
// Plane n . p + d = 0; the signed distance is positive on the side the
// normal points to.
#include <cmath>

#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/matrix/projection.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/box_corner.h"

namespace tvk::math {

template <class T>
struct PlaneT {
    Vector3T<T> normal;
    T d = T(0);

    constexpr PlaneT() = default;
    constexpr PlaneT(const Vector3T<T>& n, T d_) : normal(n), d(d_) {}

    // Through three points; the normal is normalise((p0 - p1) x (p0 - p2)).
    void Set(const Vector3T<T>& p0, const Vector3T<T>& p1, const Vector3T<T>& p2) {
        normal = Vector3Normalize(Vector3Cross(p0 - p1, p0 - p2));
        d = -Vector3Dot(normal, p0);
    }
    void Set(const Vector3T<T>& n, T d_) {
        normal = n;
        d = d_;
    }
    void Normalise() {
        const T inv = T(1) / normal.Length();
        normal *= inv;
        d *= inv;
    }
    T SignedDistanceTo(const Vector3T<T>& p) const { return Vector3Dot(normal, p) + d; }
    // A point on the plane is not on the positive side.
    bool OnPositiveSide(const Vector3T<T>& p) const { return SignedDistanceTo(p) > T(0); }
    // Positive t moves the plane along its normal.
    void Translate(T t) { d -= t; }
    void Translate(const Vector3T<T>& v) {
        d -= Vector3Dot(normal, v);
        Normalise();
    }

    // Where the line meets the plane, and the angle between them. A line
    // within eps of a parallel plane reports its own point and angle 0.
    IntersectionType TestIntersection(Vector3T<T>& point, T& angle, const Vector3T<T>& linePoint,
                                      const Vector3T<T>& lineDir, T eps) const {
        const T c = Vector3Dot(normal, lineDir);
        if (c == T(0)) {
            if (std::fabs(SignedDistanceTo(linePoint)) > eps) return OUTSIDE;
            point = linePoint;
            angle = T(0);
            return INTERSECTS;
        }
        point = linePoint + lineDir * (-(Vector3Dot(normal, linePoint) + d) / c);
        angle = std::asin(std::fabs(c / (lineDir.Length() * normal.Length())));
        return INTERSECTS;
    }

    // Cramer's rule on the three normals; parallel planes give non-finite values.
    static Vector3T<T> GetIntersectionPoint(const PlaneT& a, const PlaneT& b, const PlaneT& c) {
        const Matrix33T<T> m(a.normal, b.normal, c.normal);
        const Vector3T<T> r(-a.d, -b.d, -c.d);
        const T inv = T(1) / m.Determinant();
        const Matrix33T<T> mx(r.x, m[0].y, m[0].z, r.y, m[1].y, m[1].z, r.z, m[2].y, m[2].z);
        const Matrix33T<T> my(m[0].x, r.x, m[0].z, m[1].x, r.y, m[1].z, m[2].x, r.z, m[2].z);
        const Matrix33T<T> mz(m[0].x, m[0].y, r.x, m[1].x, m[1].y, r.y, m[2].x, m[2].y, r.z);
        return {mx.Determinant() * inv, my.Determinant() * inv, mz.Determinant() * inv};
    }

    bool operator==(const PlaneT& o) const { return normal == o.normal && d == o.d; }
};

using Plane = PlaneT<float>;

// The four coefficients as a row vector times the matrix.
template <class T>
PlaneT<T> operator*(const PlaneT<T>& p, const Matrix44T<T>& m) {
    const Vector4T<T> v = Vector4T<T>(p.normal, p.d) * m;
    return {v.GetXYZ(), v.w};
}

inline Matrix44T<float>& Matrix44Oblique(Matrix44T<float>& m, const Matrix44T<float>& projection,
                                         const PlaneT<float>& clipPlane) {
    return Matrix44Oblique(m, projection, Vector4T<float>(clipPlane.normal, clipPlane.d));
}

}  // namespace tvk::math
