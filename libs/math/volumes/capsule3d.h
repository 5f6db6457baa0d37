#pragma once
// Capsule: a segment from start to end swept by a sphere of the radius.
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"

namespace tvk::math {

struct alignas(16) Capsule3D {
    Vector3T<float> m_start;
    float m_pad = 0.0f;
    Vector3T<float> m_end;
    float m_radius = 0.0f;

    Capsule3D() = default;
    Capsule3D(const Vector3T<float>& start, const Vector3T<float>& end, float radius)
        : m_start(start), m_pad(0.0f), m_end(end), m_radius(radius) {}

    float GetCylinderLength() const { return (m_start - m_end).Length(); }
    // From end towards start; (0, 1, 0) for a (near) zero-length capsule.
    Vector3T<float> GetUpDirection() const;
    Vector3T<float> GetCentrePos() const { return (m_start + m_end) * 0.5f; }
    // Rotation with the up direction as its y row, at the centre.
    Matrix44T<float> GetTransform() const;
    float GetRadiusSq() const { return m_radius * m_radius; }
};

}  // namespace tvk::math
