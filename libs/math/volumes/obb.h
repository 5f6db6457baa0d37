#pragma once
// Oriented box: centre, half extents and a rotation whose rows are the box's
// local axes in world space. The dummy words let centre and extents load as
// four floats; they must stay 0.
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "math/volumes/box_corner.h"
#include "math/volumes/sphere.h"

namespace tvk::math {

struct alignas(16) OBB {
    Vector3T<float> m_centre;
    float m_dummy1 = 0.0f;
    Vector3T<float> m_halfExtents;
    float m_dummy2 = 0.0f;
    Matrix33T<float> m_rotation;

    OBB() = default;
    explicit OBB(const AABB& box) { Set(box); }
    OBB(const Vector3T<float>& centre, const Matrix33T<float>& rotation, const Vector3T<float>& halfExtents) {
        Set(centre, rotation, halfExtents);
    }

    void Set(const Vector3T<float>& centre, const Matrix33T<float>& rotation, const Vector3T<float>& halfExtents) {
        m_centre = centre;
        m_rotation = rotation;
        m_halfExtents = halfExtents;
    }
    void Set(const AABB& box) { Set(box.GetCentrePos(), Matrix33T<float>(), box.GetDimensions() * 0.5f); }

    const Vector3T<float>& GetCentre() const { return m_centre; }
    const Vector3T<float>& GetHalfSize() const { return m_halfExtents; }
    void SetHalfSize(const Vector3T<float>& h) { m_halfExtents = h; }
    const Matrix33T<float>& GetRotation() const { return m_rotation; }

    // Maps the cube -1..1 onto the box.
    Matrix44T<float> GetTransform() const;
    void GetMinimumEnclosingAABB(AABB& out) const { out.Set(*this); }
    AABB GetMinimumEnclosingAABB() const { return AABB(*this); }
    // The cube of half size GetMinimumRadius around the centre.
    AABB GetMaximumContainedAABB() const;
    float GetMinimumRadius() const { return m_halfExtents.MinElement(); }
    float GetMaximumRadius() const { return m_halfExtents.Length(); }
    Sphere GetMinimumEnclosingSphere() const { return {m_centre, GetMaximumRadius()}; }
    Sphere GetMaximumContainedSphere() const { return {m_centre, GetMinimumRadius()}; }
    Sphere GetApproxMinimumEnclosingSphere() const { return {m_centre, m_halfExtents.MaxElement()}; }
    Vector3T<float> GetLocalCornerPos(BoxCorner boxCorner) const;
    Vector3T<float> GetCornerPos(BoxCorner boxCorner) const;

    // Faces count as inside.
    bool IsInside(const Vector3T<float>& p) const;
    // All eight corners of the other box inside this one.
    bool IsInside(const OBB& other) const;
    // Moves and turns the box by m; scale in m stays in the rotation rows.
    void Transform(const Matrix44T<float>& m);
};

}  // namespace tvk::math
