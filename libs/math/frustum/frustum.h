#pragma once
// View frustum: six inward-facing planes taken from a view-projection matrix
// (or from a quad and an apex), its corners and edges, and the culling tests.
// The tests only read the frustum, so several threads may share one.
#include <array>

#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "math/volumes/box_corner.h"
#include "math/volumes/capsule3d.h"
#include "math/volumes/obb.h"
#include "math/volumes/plane.h"
#include "math/volumes/sphere.h"

namespace tvk::math {

enum FrustumPlane : int {
    FRUSTUM_PLANE_RIGHT = 0,   // x <= w
    FRUSTUM_PLANE_LEFT = 1,    // x >= -w
    FRUSTUM_PLANE_BOTTOM = 2,  // y >= -w
    FRUSTUM_PLANE_TOP = 3,     // y <= w
    FRUSTUM_PLANE_FAR = 4,     // z <= w
    FRUSTUM_PLANE_NEAR = 5,    // z >= -w
    FRUSTUM_PLANE_NTYPES = 6,
};

class alignas(16) Frustum {
public:
    Frustum() = default;
    Frustum(const Matrix44T<float>& view, const Matrix44T<float>& projection) { Set(view, projection); }

    void Set(const Matrix44T<float>& view, const Matrix44T<float>& projection);
    // quad: bottom-left, bottom-right, top-left, top-right; the near plane
    // faces the far one at distance from the apex. The matrix is left as it was.
    void Set(const Vector3T<float> (&quad)[4], const Vector3T<float>& apex, float distance);

    PlaneT<float>& GetPlane(FrustumPlane plane) { return m_planes[plane]; }
    const PlaneT<float>& GetPlane(FrustumPlane plane) const { return m_planes[plane]; }
    const Matrix44T<float>& GetViewProjMatrix() const { return m_viewProj; }

    Vector3T<float> GetCornerPos(BoxCorner frustumCorner) const;
    Vector3T<float> GetNearTopLeft() const { return GetCornerPos(BOX_CORNER_NEAR_TOP_LEFT); }
    Vector3T<float> GetNearTopRight() const { return GetCornerPos(BOX_CORNER_NEAR_TOP_RIGHT); }
    Vector3T<float> GetNearBottomLeft() const { return GetCornerPos(BOX_CORNER_NEAR_BOTTOM_LEFT); }
    Vector3T<float> GetNearBottomRight() const { return GetCornerPos(BOX_CORNER_NEAR_BOTTOM_RIGHT); }
    Vector3T<float> GetFarTopLeft() const { return GetCornerPos(BOX_CORNER_FAR_TOP_LEFT); }
    Vector3T<float> GetFarTopRight() const { return GetCornerPos(BOX_CORNER_FAR_TOP_RIGHT); }
    Vector3T<float> GetFarBottomLeft() const { return GetCornerPos(BOX_CORNER_FAR_BOTTOM_LEFT); }
    Vector3T<float> GetFarBottomRight() const { return GetCornerPos(BOX_CORNER_FAR_BOTTOM_RIGHT); }
    std::array<Vector3T<float>, 8> GetBoundaryPoints() const;
    BoxEdges GetBoundaryEdges() const;
    AABB GetMinimumEnclosingAABB() const;

    // Positive t moves every plane inwards.
    void Translate(float t);
    void Resize(float t);
    void Translate(const Vector3T<float>& v);

    // Near and far normals exactly opposite.
    bool IsValid() const;
    // All eight corners of the other frustum inside this one.
    bool IsInside(const Frustum& other) const;

    // Points on a plane are inside.
    bool TestIntersection(const Vector3T<float>& p) const;
    IntersectionType TestIntersection(const Sphere& s) const;
    // True unless some plane has the whole box behind it.
    bool TestIntersection(const AABB& box) const { return TestIntersectionSSE(box); }
    bool TestIntersectionSSE(const AABB& box) const;
    bool TestIntersectionScalar(const AABB& box) const;
    IntersectionType TestIntersection(const OBB& obb) const { return TestIntersectionSSE(obb); }
    IntersectionType TestIntersectionSSE(const OBB& obb) const;
    IntersectionType TestIntersectionScalar(const OBB& obb) const;
    IntersectionType TestIntersection(const Capsule3D& capsule) const;
    // INTERSECTS when the plane splits the corners, otherwise OUTSIDE.
    IntersectionType TestIntersection(const PlaneT<float>& plane) const;
    // OUTSIDE or INTERSECTS.
    IntersectionType TestIntersection(const Frustum& other) const;
    // Segment a..b swept by a sphere of the radius; point receives the plane
    // crossing that decided an INTERSECTS.
    IntersectionType TestIntersection(Vector3T<float>& point, const Vector3T<float>& a, const Vector3T<float>& b,
                                      float radius) const;

private:
    PlaneT<float> m_planes[FRUSTUM_PLANE_NTYPES];
    Matrix44T<float> m_viewProj;
};

}  // namespace tvk::math
