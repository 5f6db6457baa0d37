/*
 * Treats points as row vectors: a local point times m_rotation plus m_centre is in world space,
 * and IsInside goes the other way by dotting with the rotation rows. Half extents are compared
 * directly with those dot products, so the rows need unit length.
 */
#include "math/volumes/obb.h"

#include <cmath>

#include "core/assert.h"

namespace tvk::math {

Matrix44T<float> OBB::GetTransform() const {
    // Scaling stands first so that the extents stretch the box's own axes, before the turn.
    return Matrix44T<float>(Matrix33Scaling(m_halfExtents.x, m_halfExtents.y, m_halfExtents.z) * m_rotation, m_centre);
}

AABB OBB::GetMaximumContainedAABB() const {
    const Vector3T<float> r(GetMinimumRadius());
    return AABB(m_centre - r, m_centre + r);
}

Vector3T<float> OBB::GetLocalCornerPos(BoxCorner boxCorner) const {
    TVK_ASSERT(static_cast<int>(boxCorner) < BOX_CORNER_NTYPES);
    const int c = static_cast<int>(boxCorner);
    // Bit 1 works in reverse: corner 2 is (-x, -y, -z), corner 0 has +y.
    return {(c & 1) ? m_halfExtents.x : -m_halfExtents.x, (c & 2) ? -m_halfExtents.y : m_halfExtents.y,
            (c & 4) ? m_halfExtents.z : -m_halfExtents.z};
}

Vector3T<float> OBB::GetCornerPos(BoxCorner boxCorner) const {
    return GetLocalCornerPos(boxCorner) * m_rotation + m_centre;
}

bool OBB::IsInside(const Vector3T<float>& p) const {
    const Vector3T<float> d = p - m_centre;
    return std::fabs(Vector3Dot(d, m_rotation[0])) <= m_halfExtents.x &&
           std::fabs(Vector3Dot(d, m_rotation[1])) <= m_halfExtents.y &&
           std::fabs(Vector3Dot(d, m_rotation[2])) <= m_halfExtents.z;
}

bool OBB::IsInside(const OBB& other) const {
    // Boxes are convex, so the corners decide for the whole volume.
    for (int c = 0; c < BOX_CORNER_NTYPES; ++c)
        if (!IsInside(other.GetCornerPos(static_cast<BoxCorner>(c)))) return false;
    return true;
}

void OBB::Transform(const Matrix44T<float>& m) {
    const Matrix44T<float> t = Matrix44T<float>(m_rotation, m_centre) * m;
    m_centre = t.GetPos();
    m_rotation = t.GetRot();
}

}  // namespace tvk::math
