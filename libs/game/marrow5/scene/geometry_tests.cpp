/*
 * Works without state on plain numbers: a quadratic finds where an endless line meets a sphere,
 * and the signs of three edge crosses place a 2-D point in or out of a triangle.
 */
#include "game/marrow5/scene/geometry_tests.h"

#include <cmath>

namespace tvk::math {

bool GeometryTests::SphereLineTest(Intersection& out, const Vector3T<double>& origin,
                                   const Vector3T<double>& direction, const Vector3T<double>& centre,
                                   double radius) {
    const Vector3T<double> d = origin - centre;
    const double b = Vector3Dot(direction, d);
    // Points on the line are origin + t * direction, with t = -b - root and -b + root. From z = -5
    // towards +z, radius 3 around 0: b = -5, disc = 9, t = 2 and 8.
    const double disc = radius * radius - Vector3Dot(d, d) + b * b;
    if (disc < 0.0) return false;
    out.first = origin;
    // Below this the line only grazes the sphere: one point.
    if (disc >= 0.0009765625) {
        const double root = std::sqrt(disc);
        out.first = origin - direction * (root + b);
        out.second = origin + direction * (root - b);
        out.count = 2;
    } else {
        // `second` keeps its old value here, so read it only when count is 2.
        out.first = origin - direction * b;
        out.count = 1;
    }
    return true;
}

float GeometryTests::Cross(const Vector2T<float>& p, const Vector2T<float>& a, const Vector2T<float>& b) {
    // Twice the signed area: p (0, 1), a (0, 0), b (1, 0) gives 1.
    return (b.y - p.y) * (a.x - b.x) + (a.y - b.y) * (p.x - b.x);
}

bool GeometryTests::PointTriangle2DTest(const Vector2T<float>& p, const Vector2T<float>& a, const Vector2T<float>& b,
                                        const Vector2T<float>& c) {
    const bool s1 = Cross(p, a, b) >= 0.0f;
    const bool s2 = Cross(p, b, c) >= 0.0f;
    const bool s3 = Cross(p, c, a) >= 0.0f;
    return s1 == s2 && s2 == s3;
}

}  // namespace tvk::math
