/*
 * Maintains an axis-aligned box as a minimum and a maximum corner, and answers distance and
 * overlap queries against points, spheres, segments, other boxes and rays. A box can be reset and
 * grown point by point, or derived from an oriented box. The methods here that change the corners
 * also set the cached radius to -1, and GetMaximumRadius recomputes it on demand. New code that
 * moves a corner must do the same, or a stale radius is returned.
 */
#include "math/volumes/aabb.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "math/matrix/matrix33.h"
#include "math/volumes/obb.h"

namespace tvk::math {

namespace {
constexpr float FLOAT_MAX = 3.4028235e38f;
}

// Starts with the corners inverted at the float limits, so the first finite point added becomes
// both minimum and maximum.
void AABB::Reset() {
    m_min.Set(FLOAT_MAX, FLOAT_MAX, FLOAT_MAX);
    m_pad = 0;
    m_max.Set(-FLOAT_MAX, -FLOAT_MAX, -FLOAT_MAX);
    m_maxRadius = -1.0f;
}

void AABB::Set(const OBB& obb) {
    const Matrix33T<float>& r = obb.m_rotation;
    const Vector3T<float>& h = obb.m_halfExtents;
    // The rows of the rotation are the oriented box's axes. Summing their absolute values,
    // weighted by half extent, gives the reach along each world axis: a square of half extent 1
    // turned 45 degrees reaches 0.707 + 0.707 = 1.414.
    const Vector3T<float> e = Vector3Abs(r[0]) * h.x + Vector3Abs(r[1]) * h.y + Vector3Abs(r[2]) * h.z;
    m_min = obb.m_centre - e;
    m_pad = 0;
    m_max = obb.m_centre + e;
    m_maxRadius = -1.0f;
}

void AABB::AddPoint(const Vector3T<float>& p) {
    for (unsigned i = 0; i < 3; ++i) {
        // Two independent tests, not an else-if, because the first point after Reset has to set
        // both corners.
        if (!(p[i] >= m_min[i])) m_min[i] = p[i];
        if (p[i] > m_max[i]) m_max[i] = p[i];
    }
    m_maxRadius = -1.0f;
}

// Compares minimum with minimum and maximum with maximum, so merging a box that has just been
// Reset changes nothing. Union adds both corners as points, which would stretch the result to the
// float limits for such a box; hence its validity assertion.
void AABB::AddAABB(const AABB& o) {
    for (unsigned i = 0; i < 3; ++i) {
        if (o.m_min[i] < m_min[i]) m_min[i] = o.m_min[i];
        if (o.m_max[i] > m_max[i]) m_max[i] = o.m_max[i];
    }
    m_maxRadius = -1.0f;
}

void AABB::Union(const AABB& other) {
    TVK_ASSERT(other.IsValid());
    AddPoint(other.m_min);
    AddPoint(other.m_max);
}

AABB AABB::Union(const AABB& a, const AABB& b) {
    TVK_ASSERT(a.IsValid() && b.IsValid());
    AABB r(a);
    r.AddPoint(b.m_min);
    r.AddPoint(b.m_max);
    return r;
}

// Disjoint boxes leave the minimum above the maximum: x ranges 0..1 and 2..3 give minimum 2 and
// maximum 1. Callers have to check for this before using the result as a box.
void AABB::Intersection(const AABB& other) {
    TVK_ASSERT(IsValid());
    TVK_ASSERT(other.IsValid());
    m_min = Vector3Max(m_min, other.m_min);
    m_max = Vector3Min(m_max, other.m_max);
    m_maxRadius = -1.0f;
}

void AABB::Translate(const Vector3T<float>& v) {
    TVK_ASSERT(IsValid());
    m_min += v;
    m_max += v;
    m_maxRadius = -1.0f;
}

// Scales about the world origin, so an off-centre box also moves. Factors must not be negative,
// because the corners are not reordered.
void AABB::Scale(const Vector3T<float>& v) {
    m_min *= v;
    m_max *= v;
    m_maxRadius = -1.0f;
}

void AABB::Transform(const Matrix44T<float>& m) {
    const Vector3T<float> oldMin = m_min, oldMax = m_max;
    // Both corners start at the translation, then each matrix term adds its smaller product to the
    // minimum and its larger to the maximum. This bounds all eight transformed corners without
    // visiting them. With a term of -2 and an old range 1..3, the products -2 and -6 add -6 to the
    // minimum and -2 to the maximum.
    m_min = m_max = m.GetPos();
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            const float e = m[j][i] * oldMin[j];
            const float f = m[j][i] * oldMax[j];
            m_min[i] += std::min(e, f);
            m_max[i] += std::max(e, f);
        }
    }
    m_maxRadius = -1.0f;
}

float AABB::GetMaximumRadius() const {
    // A negative value means stale; the radius is half the box diagonal. The cache is written even
    // though the method is const.
    if (m_maxRadius < 0.0f) m_maxRadius = (m_max - m_min).Length() * 0.5f;
    return m_maxRadius;
}

OBB AABB::GetOBB() const { return OBB(GetCentrePos(), Matrix33T<float>(), GetDimensions() * 0.5f); }

Matrix44T<float> AABB::GetTransform() const {
    return Matrix44T<float>(Matrix33Scaling(GetWidth(), GetHeight(), GetLength()), GetCentrePos());
}

Vector3T<float> AABB::GetCornerPos(BoxCorner boxCorner) const {
    TVK_ASSERT(boxCorner < BOX_CORNER_NTYPES);
    const int c = static_cast<int>(boxCorner);
    // Bits 0 and 2 select the maximum x and z when set, but bit 1 selects the minimum y, so corner
    // 0 is (min x, max y, min z).
    return {(c & 1) ? m_max.x : m_min.x, (c & 2) ? m_min.y : m_max.y, (c & 4) ? m_max.z : m_min.z};
}

bool AABB::TestIntersection(const Sphere& s) const {
    // Sums the squared overshoot per axis, giving the squared distance from the centre to the box.
    // Overshoots of 2 and 1 give 5, which misses a sphere of radius 2 (4); exact contact counts as
    // a hit.
    float distSq = 0.0f;
    for (unsigned i = 0; i < 3; ++i) {
        const float c = s.m_centre[i];
        if (c < m_min[i]) distSq += (m_min[i] - c) * (m_min[i] - c);
        else if (c > m_max[i]) distSq += (c - m_max[i]) * (c - m_max[i]);
    }
    return distSq <= s.GetRadiusSq();
}

// Separating-axis test with h the box half size, w half the segment and m the offset between their
// midpoints. The loop tries the box axes, the last three checks their cross products with the
// segment. For a box of half size 1 at the origin, the segment (3, 0, 0) to (0, 3, 0) passes the
// loop but fails the last check, 4.5 > 3.
bool AABB::TestIntersection(const Vector3T<float>& a, const Vector3T<float>& b) const {
    const Vector3T<float> h = GetDimensions() * 0.5f;
    const Vector3T<float> w = (b - a) * 0.5f;
    const Vector3T<float> m = GetCentrePos() - (a + b) * 0.5f;
    const Vector3T<float> aw = Vector3Abs(w);
    for (unsigned i = 0; i < 3; ++i)
        if (std::fabs(m[i]) > h[i] + aw[i]) return false;
    if (std::fabs(m.y * w.z - m.z * w.y) > h.y * aw.z + h.z * aw.y) return false;
    if (std::fabs(m.z * w.x - m.x * w.z) > h.x * aw.z + h.z * aw.x) return false;
    if (std::fabs(m.x * w.y - m.y * w.x) > h.x * aw.y + h.y * aw.x) return false;
    return true;
}

Vector3T<float> AABB::GetClosestPoint(const Vector3T<float>& p) const {
    return {Clamp(p.x, m_min.x, m_max.x), Clamp(p.y, m_min.y, m_max.y), Clamp(p.z, m_min.z, m_max.z)};
}

Vector3T<float> AABB::GetFurthestPoint(const Vector3T<float>& p) const {
    Vector3T<float> r;
    for (unsigned i = 0; i < 3; ++i)
        r[i] = std::fabs(p[i] - m_min[i]) > std::fabs(p[i] - m_max[i]) ? m_min[i] : m_max[i];
    return r;
}

float AABB::GetDistanceToPointSquared(const Vector3T<float>& p) const {
    if (IsInside(p)) return 0.0f;
    return (GetClosestPoint(p) - p).LengthSq();
}

float AABB::GetDistanceToPoint(const Vector3T<float>& p) const {
    if (IsInside(p)) return 0.0f;
    return (GetClosestPoint(p) - p).Length();
}

// Height is ignored, so a point straight above the box is at distance 0.
float AABB::GetDistanceToPointXZSquared(const Vector3T<float>& p) const {
    if (IsInside(p)) return 0.0f;
    Vector3T<float> d = GetClosestPoint(p) - p;
    d.y = 0.0f;
    return d.LengthSq();
}

float AABB::GetDistanceToPointXZ(const Vector3T<float>& p) const {
    if (IsInside(p)) return 0.0f;
    Vector3T<float> d = GetClosestPoint(p) - p;
    d.y = 0.0f;
    return d.Length();
}

float AABB::GetDistanceAABBXZSquared(const AABB& other) const {
    // At most one difference is positive for separated ranges, and 0 wins when they overlap.
    // Ranges 0..1 and 4..6 give max(0, 3, -6) = 3.
    const float gx = std::max({0.0f, other.m_min.x - m_max.x, m_min.x - other.m_max.x});
    const float gz = std::max({0.0f, other.m_min.z - m_max.z, m_min.z - other.m_max.z});
    return gx * gx + gz * gz;
}

bool AABB::SloppyCompare(const AABB& other, float eps) const {
    return m_min.SloppyCompare(other.m_min, eps) && m_max.SloppyCompare(other.m_max, eps);
}

// Slab test of a ray against a box placed by m, whose rows must be unit length because box extents
// are added directly to projections on them. t counts in multiples of direction, is 0 when the
// origin is inside, and is written only on a hit.
bool TestIntersection(float& t, const Vector3T<float>& origin, const Vector3T<float>& direction, const AABB& box,
                      const Matrix44T<float>& m) {
    float tMin = 0.0f;
    float tMax = 100000.0f;
    const Vector3T<float> delta = m.GetPos() - origin;
    for (unsigned i = 0; i < 3; ++i) {
        const Vector3T<float> axis = m[i].GetXYZ();
        const float e = Vector3Dot(axis, delta);
        const float f = Vector3Dot(direction, axis);
        const float lo = box.GetMin()[i], hi = box.GetMax()[i];
        if (std::fabs(f) > 0.001f) {
            // Entry and exit for one slab: with the box centre 10 ahead, extents -1..1 and f = 1,
            // they are 9 and 11. A negative f reverses them, hence the swap.
            float t1 = (e + lo) / f;
            float t2 = (e + hi) / f;
            if (t1 > t2) std::swap(t1, t2);
            tMax = std::min(tMax, t2);
            tMin = std::max(tMin, t1);
            if (tMin > tMax) return false;
        } else if (lo + e > 0.0f || hi + e < 0.0f) {
            // Parallel to the slab: the origin sits at -e along the axis.
            return false;
        }
    }
    t = tMin;
    return true;
}

}  // namespace tvk::math
