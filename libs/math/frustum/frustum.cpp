/*
 * Builds six inward-facing planes and answers culling queries by signed distance to them, where
 * negative means behind. A Set must run before any query. Corners, edges and the enclosing box are
 * worked out from the planes on each call, so they follow Translate and Resize, while m_viewProj
 * keeps the matrix of the last matrix Set. The sphere, box and capsule tests reject only when a
 * single plane has the whole volume behind it, so another answer means not rejected rather than
 * proven to overlap.
 */
#include "math/frustum/frustum.h"

#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "core/assert.h"
#include "math/scalar/scalar.h"

namespace tvk::math {

void Frustum::Set(const Matrix44T<float>& view, const Matrix44T<float>& projection) {
    m_viewProj = view * projection;
    const Matrix44T<float>& m = m_viewProj;
    // Points are row vectors, so a clip coordinate is the dot product of (p, 1) with a column. x
    // <= w then reads dot((p, 1), c3 - c0) >= 0, which makes c3 - c0 the right plane. The list
    // below must keep the order of FrustumPlane.
    auto column = [&m](unsigned c) { return Vector4T<float>(m[0][c], m[1][c], m[2][c], m[3][c]); };
    const Vector4T<float> c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    const Vector4T<float> planes[FRUSTUM_PLANE_NTYPES] = {c3 - c0, c3 + c0, c3 + c1, c3 - c1, c3 - c2, c3 + c2};
    for (int i = 0; i < FRUSTUM_PLANE_NTYPES; ++i) {
        m_planes[i].Set(planes[i].GetXYZ(), planes[i].w);
        // Unit normals make SignedDistanceTo a true distance, which the tests with a radius or an
        // extent rely on.
        m_planes[i].Normalise();
    }
}

void Frustum::Set(const Vector3T<float> (&quad)[4], const Vector3T<float>& apex, float distance) {
    // The order of the three points fixes which way each normal faces; swapping two would turn the
    // plane outwards. The side planes all pass through the apex.
    m_planes[FRUSTUM_PLANE_FAR].Set(quad[2], quad[3], quad[0]);
    m_planes[FRUSTUM_PLANE_LEFT].Set(quad[2], quad[0], apex);
    m_planes[FRUSTUM_PLANE_RIGHT].Set(quad[1], quad[3], apex);
    m_planes[FRUSTUM_PLANE_TOP].Set(quad[3], quad[2], apex);
    m_planes[FRUSTUM_PLANE_BOTTOM].Set(quad[0], quad[1], apex);
    const Vector3T<float> farNormal = m_planes[FRUSTUM_PLANE_FAR].normal;
    // The two dot products cancel at the apex, so its signed distance equals distance. A positive
    // distance puts the near plane on the side of the apex away from the quad.
    m_planes[FRUSTUM_PLANE_NEAR].Set(-farNormal, Vector3Dot(farNormal, apex) + distance);
}

Vector3T<float> Frustum::GetCornerPos(BoxCorner frustumCorner) const {
    TVK_ASSERT(static_cast<int>(frustumCorner) < BOX_CORNER_NTYPES);
    const int c = static_cast<int>(frustumCorner);
    // Bit 0 of the index picks right over left, bit 1 bottom over top, bit 2 far over near: 5 is
    // far, top, right. BoxCorner must keep this numbering.
    const PlaneT<float>& x = m_planes[(c & 1) ? FRUSTUM_PLANE_RIGHT : FRUSTUM_PLANE_LEFT];
    const PlaneT<float>& y = m_planes[(c & 2) ? FRUSTUM_PLANE_BOTTOM : FRUSTUM_PLANE_TOP];
    const PlaneT<float>& z = m_planes[(c & 4) ? FRUSTUM_PLANE_FAR : FRUSTUM_PLANE_NEAR];
    return PlaneT<float>::GetIntersectionPoint(z, y, x);
}

std::array<Vector3T<float>, 8> Frustum::GetBoundaryPoints() const {
    std::array<Vector3T<float>, 8> points;
    for (int i = 0; i < 8; ++i) points[i] = GetCornerPos(static_cast<BoxCorner>(i));
    return points;
}

BoxEdges Frustum::GetBoundaryEdges() const {
    Vector3T<float> corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = GetCornerPos(static_cast<BoxCorner>(i));
    return GetBoxEdges(corners);
}

AABB Frustum::GetMinimumEnclosingAABB() const {
    AABB box;
    for (int i = 0; i < 8; ++i) box.AddPoint(GetCornerPos(static_cast<BoxCorner>(i)));
    return box;
}

void Frustum::Translate(float t) {
    for (auto& p : m_planes) p.Translate(t);
}

void Frustum::Resize(float t) { Translate(t); }

void Frustum::Translate(const Vector3T<float>& v) {
    for (auto& p : m_planes) p.Translate(v);
}

bool Frustum::IsValid() const {
    return Vector3Dot(m_planes[FRUSTUM_PLANE_NEAR].normal, m_planes[FRUSTUM_PLANE_FAR].normal) == -1.0f;
}

bool Frustum::IsInside(const Frustum& other) const {
    // The planes bound a convex region, so eight corners inside mean the whole other frustum is
    // inside.
    for (int i = 0; i < 8; ++i)
        if (!TestIntersection(other.GetCornerPos(static_cast<BoxCorner>(i)))) return false;
    return true;
}

bool Frustum::TestIntersection(const Vector3T<float>& p) const {
    for (const auto& plane : m_planes)
        if (plane.SignedDistanceTo(p) < 0.0f) return false;
    return true;
}

IntersectionType Frustum::TestIntersection(const Sphere& s) const {
    bool crossed = false;
    // A crossed plane does not end the loop, since a later plane may still reject the sphere.
    for (const auto& plane : m_planes) {
        const float d = plane.SignedDistanceTo(s.m_centre);
        if (d < -s.m_radius) return OUTSIDE;
        if (d <= s.m_radius) crossed = true;
    }
    return crossed ? INTERSECTS : INSIDE;
}

#if defined(__SSE__)
namespace {

// Normal x, y, z and d of three planes, one plane per lane (lane 3 repeats
// lane 2).
struct PlaneTriple {
    __m128 nx, ny, nz, d;
};

// Loads three planes as rows and transposes them, so each register holds one component of all
// three. This needs d stored right after the normal.
PlaneTriple LoadPlanes(const PlaneT<float>* p) {
    static_assert(sizeof(PlaneT<float>) == 16);
    __m128 r0 = _mm_loadu_ps(&p[0].normal.x);
    __m128 r1 = _mm_loadu_ps(&p[1].normal.x);
    __m128 r2 = _mm_loadu_ps(&p[2].normal.x);
    // Repeating plane 2 avoids loading p[3], which for the second triple would lie past the end of
    // m_planes.
    __m128 r3 = r2;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {r0, r1, r2, r3};
}

__m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

}  // namespace
#endif

bool Frustum::TestIntersectionSSE(const AABB& box) const {
#if defined(__SSE__)
    const __m128 minX = _mm_set1_ps(box.GetMin().x), minY = _mm_set1_ps(box.GetMin().y);
    const __m128 minZ = _mm_set1_ps(box.GetMin().z);
    const __m128 maxX = _mm_set1_ps(box.GetMax().x), maxY = _mm_set1_ps(box.GetMax().y);
    const __m128 maxZ = _mm_set1_ps(box.GetMax().z);
    for (int base = 0; base < FRUSTUM_PLANE_NTYPES; base += 3) {
        const PlaneTriple p = LoadPlanes(&m_planes[base]);
        // Corner farthest along each normal.
        __m128 dist = _mm_max_ps(_mm_mul_ps(p.nx, minX), _mm_mul_ps(p.nx, maxX));
        dist = _mm_add_ps(dist, _mm_max_ps(_mm_mul_ps(p.ny, minY), _mm_mul_ps(p.ny, maxY)));
        dist = _mm_add_ps(dist, _mm_max_ps(_mm_mul_ps(p.nz, minZ), _mm_mul_ps(p.nz, maxZ)));
        dist = _mm_add_ps(dist, p.d);
        // Mask 7 ignores the repeated lane. The strict compare keeps a touching box: against the
        // plane x <= 1, a box from x 1 to 2 gives max(-1, -2) + 1 = 0 and stays.
        if (_mm_movemask_ps(_mm_cmplt_ps(dist, _mm_setzero_ps())) & 7) return false;
    }
    return true;
#else
    return TestIntersectionScalar(box);
#endif
}

bool Frustum::TestIntersectionScalar(const AABB& box) const {
    for (const auto& plane : m_planes) {
        bool anyInFront = false;
        for (int c = 0; c < BOX_CORNER_NTYPES && !anyInFront; ++c)
            anyInFront = plane.SignedDistanceTo(box.GetCornerPos(static_cast<BoxCorner>(c))) >= 0.0f;
        if (!anyInFront) return false;
    }
    return true;
}

IntersectionType Frustum::TestIntersectionSSE(const OBB& obb) const {
    TVK_ASSERT(obb.m_dummy1 == 0.0f && obb.m_dummy2 == 0.0f);
#if defined(__SSE__)
    const Matrix33T<float>& r = obb.m_rotation;
    const __m128 hx = _mm_set1_ps(obb.m_halfExtents.x), hy = _mm_set1_ps(obb.m_halfExtents.y);
    const __m128 hz = _mm_set1_ps(obb.m_halfExtents.z);
    int passed = 0;
    for (int base = 0; base < FRUSTUM_PLANE_NTYPES; base += 3) {
        const PlaneTriple p = LoadPlanes(&m_planes[base]);
        auto dot = [&p](const Vector3T<float>& v) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p.nx, _mm_set1_ps(v.x)), _mm_mul_ps(p.ny, _mm_set1_ps(v.y))),
                              _mm_mul_ps(p.nz, _mm_set1_ps(v.z)));
        };
        // The reach of the box along each normal: every half extent times the absolute dot product
        // of its axis with the normal, summed.
        const __m128 extent = _mm_add_ps(_mm_add_ps(_mm_mul_ps(Abs(dot(r[0])), hx), _mm_mul_ps(Abs(dot(r[1])), hy)),
                                         _mm_mul_ps(Abs(dot(r[2])), hz));
        const __m128 s = _mm_add_ps(dot(obb.m_centre), p.d);
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(s, extent), _mm_setzero_ps())) & 7) return OUTSIDE;
        // Without the mask the repeated lane would be counted too, and a fully contained box would
        // reach 8 instead of 6.
        passed += __builtin_popcount(_mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(s, extent), _mm_setzero_ps())) & 7);
    }
    return passed == FRUSTUM_PLANE_NTYPES ? INSIDE : INTERSECTS;
#else
    return TestIntersectionScalar(obb);
#endif
}

IntersectionType Frustum::TestIntersectionScalar(const OBB& obb) const {
    const Matrix33T<float>& r = obb.m_rotation;
    const Vector3T<float>& h = obb.m_halfExtents;
    int passed = 0;
    for (const auto& plane : m_planes) {
        const float extent = std::fabs(Vector3Dot(plane.normal, r[0])) * h.x +
                             std::fabs(Vector3Dot(plane.normal, r[1])) * h.y +
                             std::fabs(Vector3Dot(plane.normal, r[2])) * h.z;
        const float s = plane.SignedDistanceTo(obb.m_centre);
        // Half extents of 0.5 turned 45 degrees reach 0.707. Against x <= 1, a centre at 1.6 gives
        // -0.6 + 0.707, not rejected; 1.8 gives -0.8 + 0.707, outside.
        if (s + extent < 0.0f) return OUTSIDE;
        if (s - extent > 0.0f) ++passed;
    }
    return passed == FRUSTUM_PLANE_NTYPES ? INSIDE : INTERSECTS;
}

IntersectionType Frustum::TestIntersection(const Capsule3D& capsule) const {
    const float radius = capsule.m_radius;
    bool crossed = false;
    for (const auto& plane : m_planes) {
        const float d0 = plane.SignedDistanceTo(capsule.m_start);
        const float d1 = plane.SignedDistanceTo(capsule.m_end);
        // A product above the squared radius means both ends are on the same side and at least one
        // is beyond the radius, so the nearer end decides. Otherwise the ends straddle the plane
        // or one lies within the radius: -0.3 and -0.3 with radius 0.5 give 0.09 <= 0.25, a
        // crossing.
        if (d0 * d1 > radius * radius) {
            const float nearer = std::fabs(d0) < std::fabs(d1) ? d0 : d1;
            if (nearer < -radius) return OUTSIDE;
            if (nearer < radius) crossed = true;
        } else {
            crossed = true;
        }
    }
    return crossed ? INTERSECTS : INSIDE;
}

IntersectionType Frustum::TestIntersection(const PlaneT<float>& plane) const {
    const bool first = plane.OnPositiveSide(GetCornerPos(BOX_CORNER_NEAR_TOP_LEFT));
    for (int c = 1; c < BOX_CORNER_NTYPES; ++c)
        if (plane.OnPositiveSide(GetCornerPos(static_cast<BoxCorner>(c))) != first) return INTERSECTS;
    return OUTSIDE;
}

IntersectionType Frustum::TestIntersection(Vector3T<float>& point, const Vector3T<float>& a,
                                           const Vector3T<float>& b, float radius) const {
    bool crossing = false;
    for (const auto& plane : m_planes) {
        const float d0 = plane.SignedDistanceTo(a);
        const float d1 = plane.SignedDistanceTo(b);
        if (d0 < 0.0f && d1 < 0.0f) return OUTSIDE;
        if (sign(d0) != sign(d1)) crossing = true;
    }
    // No plane separates the ends and none has both behind it, so the whole segment is inside.
    if (!crossing) return INSIDE;
    const Vector3T<float> dir = Vector3Normalize(b - a);
    for (const auto& plane : m_planes) {
        float angle = 0.0f;
        if (plane.TestIntersection(point, angle, a, dir, 1e-6f) == OUTSIDE) continue;
        // A crossing counts only if it lies on or near the frustum itself, not just somewhere on
        // the endless plane. point is reused as planes are tried, so it has meaning only after
        // INTERSECTS.
        if (TestIntersection(Sphere(point, radius)) != OUTSIDE) return INTERSECTS;
    }
    return OUTSIDE;
}

IntersectionType Frustum::TestIntersection(const Frustum& other) const {
    const std::array<Vector3T<float>, 8> mine = GetBoundaryPoints();
    const std::array<Vector3T<float>, 8> theirs = other.GetBoundaryPoints();
    for (const auto& p : theirs)
        if (TestIntersection(p)) return INTERSECTS;
    for (const auto& p : mine)
        if (other.TestIntersection(p)) return INTERSECTS;
    Vector3T<float> point;
    // Two frustums can cross with no corner of either inside the other, so the edges of each are
    // tested as well. The radius of 1 also accepts a crossing up to one unit outside a plane.
    for (const auto& edge : other.GetBoundaryEdges()) {
        // A zero-length edge has no direction to normalise.
        if (edge.first.SloppyCompare(edge.second, 1e-6f)) continue;
        if (TestIntersection(point, edge.first, edge.second, 1.0f) != OUTSIDE) return INTERSECTS;
    }
    for (const auto& edge : GetBoundaryEdges())
        if (other.TestIntersection(point, edge.first, edge.second, 1.0f) != OUTSIDE) return INTERSECTS;
    return OUTSIDE;
}

}  // namespace tvk::math
