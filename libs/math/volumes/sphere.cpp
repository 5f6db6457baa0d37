/*
 * Projects points onto lines and segments, and times a moving point against a sphere with the same
 * projection.
 */
#include "math/volumes/sphere.h"

#include <cmath>

#include "core/assert.h"
#include "math/scalar/scalar.h"
#include "math/volumes/line.h"

namespace tvk::math {

float NearestPointOnInfiniteLine(const Vector3T<float>& a, const Vector3T<float>& b, const Vector3T<float>& p,
                                 Vector3T<float>& q) {
    const Vector3T<float> d = b - a;
    const float dRdR = d.LengthSq();
    TVK_ASSERT(std::abs(dRdR) > literals_float::REAL_APPROX_ZERO);
    const float t = -Vector3Dot(a - p, d) / dRdR;
    q = a + d * t;
    return t;
}

Vector3T<float> LineSegment::ClosestPoint(const Vector3T<float>& p) const {
    const Vector3T<float> d = b - a;
    const float lengthSq = d.LengthSq();
    // The clamp keeps the result between the ends; a zero-length segment yields a.
    const float t = lengthSq > 0.0f ? Clamp(Vector3Dot(p - a, d) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return a + d * t;
}

float Sphere::TimeIntersection(const Vector3T<float>& start, const Vector3T<float>& delta) const {
    if (delta.LengthSq() < 1e-6f) return 1e-6f;
    const float rSq = GetRadiusSq();
    Vector3T<float> q;
    // t marks the closest approach to the centre, not the entry, hence the extra checks on start
    // and end below.
    const float t = NearestPointOnInfiniteLine(start, start + delta, m_centre, q);
    const float missSq = (q - m_centre).LengthSq();
    if (missSq > rSq) return 0.0f;
    const bool startInside = (start - m_centre).LengthSq() < rSq;
    if (t < 0.0f && !startInside) return 1e-6f;
    if (t > 1.0f && (start + delta - m_centre).LengthSq() >= rSq) return 1e-6f;
    using literals_float::REAL_APPROX_ZERO;
    const float lineLength = delta.Length();
    TVK_ASSERT(lineLength > REAL_APPROX_ZERO);
    // Steps back from q by half the chord. Start x = -3, delta 4, radius 1: q is 0, entry is -1,
    // and the result is 2 / 4 = 0.5.
    const Vector3T<float> entry = q - delta * (math::sqrt(rSq - missSq) / lineLength);
    const float r = (entry - start).Length() / lineLength;
    return startInside ? -r : r;
}

}  // namespace tvk::math
