#pragma once
// Axis-aligned bounding box. Empty (and invalid) until a point is added; the
// half-diagonal is cached on first use. Min and max are laid out as 16-byte
// groups (the filler word stays 0) so frustum tests can load them whole.
#include <cstdint>

#include "math/matrix/matrix44.h"
#include "math/vector/packet_concepts.h"
#include "math/vector/vector3.h"
#include "math/volumes/box_corner.h"
#include "math/volumes/sphere.h"

namespace tvk::math {

struct OBB;

struct alignas(16) AABB {
    AABB() { Reset(); }
    AABB(const Vector3T<float>& min, const Vector3T<float>& max) : m_min(min), m_max(max) {}
    explicit AABB(const OBB& obb) { Set(obb); }
    // min.x, min.y, min.z, max.x, max.y, max.z as floats.
    template <FloatPacketReader P>
    explicit AABB(P& packet) {
        for (unsigned i = 0; i < 3; ++i) m_min[i] = packet.gFloat();
        for (unsigned i = 0; i < 3; ++i) m_max[i] = packet.gFloat();
    }
    template <FloatPacketWriter P>
    void Serialise(P& packet) const {
        for (unsigned i = 0; i < 3; ++i) packet.pFloat(m_min[i]);
        for (unsigned i = 0; i < 3; ++i) packet.pFloat(m_max[i]);
    }
    AABB(const AABB& o) : m_min(o.m_min), m_pad(0), m_max(o.m_max), m_maxRadius(-1.0f) {}
    AABB& operator=(const AABB& o) {
        m_min = o.m_min;
        m_pad = 0;
        m_max = o.m_max;
        m_maxRadius = o.m_maxRadius;
        return *this;
    }

    void Reset();
    void Set(const Vector3T<float>& min, const Vector3T<float>& max) {
        m_min = min;
        m_max = max;
        m_maxRadius = -1.0f;
    }
    void Set(const AABB& o) { Set(o.m_min, o.m_max); }
    void Set(const OBB& obb);
    bool IsValid() const { return m_max >= m_min; }

    const Vector3T<float>& GetMin() const { return m_min; }
    const Vector3T<float>& GetMax() const { return m_max; }

    // A NaN coordinate also replaces the minimum.
    void AddPoint(const Vector3T<float>& p);
    // Without a validity check.
    void AddAABB(const AABB& o);
    void Union(const AABB& other);
    static AABB Union(const AABB& a, const AABB& b);
    // May leave the box invalid, meaning empty.
    void Intersection(const AABB& other);
    void Translate(const Vector3T<float>& v);
    void Scale(const Vector3T<float>& v);
    // The box enclosing this one transformed by m.
    void Transform(const Matrix44T<float>& m);

    Vector3T<float> GetCentrePos() const { return (m_max + m_min) * 0.5f; }
    Vector3T<float> GetDimensions() const { return m_max - m_min; }
    float GetWidth() const { return m_max.x - m_min.x; }
    float GetHeight() const { return m_max.y - m_min.y; }
    float GetLength() const { return m_max.z - m_min.z; }
    float GetMaximumRadius() const;
    float GetMinimumRadius() const { return GetDimensions().MinElement() * 0.5f; }
    Sphere GetMinimumEnclosingSphere() const { return {GetCentrePos(), GetMaximumRadius()}; }
    Sphere GetMaximumContainedSphere() const { return {GetCentrePos(), GetMinimumRadius()}; }
    OBB GetOBB() const;
    // Scaling by the full dimensions, translated to the centre.
    Matrix44T<float> GetTransform() const;
    Vector3T<float> GetCornerPos(BoxCorner boxCorner) const;

    // Faces count as inside.
    bool IsInside(const Vector3T<float>& p) const { return p >= m_min && m_max >= p; }
    // This box lies within the other.
    bool IsInside(const AABB& other) const { return m_min >= other.m_min && other.m_max >= m_max; }
    // Touching counts.
    bool TestIntersection(const AABB& other) const { return other.m_max >= m_min && m_max >= other.m_min; }
    bool TestIntersection(const Sphere& s) const;
    bool TestIntersection(const Vector3T<float>& a, const Vector3T<float>& b) const;

    Vector3T<float> GetClosestPoint(const Vector3T<float>& p) const;
    Vector3T<float> GetFurthestPoint(const Vector3T<float>& p) const;
    float GetDistanceToPoint(const Vector3T<float>& p) const;
    float GetDistanceToPointSquared(const Vector3T<float>& p) const;
    float GetDistanceToPointXZ(const Vector3T<float>& p) const;
    float GetDistanceToPointXZSquared(const Vector3T<float>& p) const;
    // Squared horizontal gap between the boxes; 0 where they overlap in x and z.
    float GetDistanceAABBXZSquared(const AABB& other) const;
    bool SloppyCompare(const AABB& other, float eps) const;

    bool operator==(const AABB& o) const { return m_min == o.m_min && m_max == o.m_max; }
    bool operator!=(const AABB& o) const { return !(*this == o); }

private:
    Vector3T<float> m_min;
    uint32_t m_pad = 0;
    Vector3T<float> m_max;
    mutable float m_maxRadius = -1.0f;
};

// Ray against a box given in the frame of m (rows 0..2 the axes, row 3 the
// position): slab method, hits from 0 to 100000 along dir. Stores the entry
// parameter into t on a hit.
bool TestIntersection(float& t, const Vector3T<float>& origin, const Vector3T<float>& direction, const AABB& box,
                      const Matrix44T<float>& m);

}  // namespace tvk::math
