#pragma once
// Nearest points on lines and segments.
#include "math/vector/vector3.h"

namespace tvk::math {

// Nearest point q to p on the infinite line through a and b; returns the
// line parameter t (q = a + (b - a) t).
float NearestPointOnInfiniteLine(const Vector3T<float>& a, const Vector3T<float>& b, const Vector3T<float>& p,
                                 Vector3T<float>& q);

struct LineSegment {
    Vector3T<float> a;
    Vector3T<float> b;

    LineSegment() = default;
    LineSegment(const Vector3T<float>& a_, const Vector3T<float>& b_) : a(a_), b(b_) {}
    Vector3T<float> ClosestPoint(const Vector3T<float>& p) const;
};

}  // namespace tvk::math
