#pragma once
// Bounding sphere: centre and radius.
#include "math/vector/vector3.h"

namespace tvk::math {

struct Sphere {
    Vector3T<float> m_centre;
    float m_radius = 0.0f;

    Sphere() = default;
    Sphere(const Vector3T<float>& centre, float radius) : m_centre(centre), m_radius(radius) {}

    void Set(const Vector3T<float>& centre, float radius) {
        m_centre = centre;
        m_radius = radius;
    }
    void Set(float x, float y, float z, float radius) { Set(Vector3T<float>(x, y, z), radius); }
    void SetToZero() { Set(Vector3T<float>(), 0.0f); }
    void Translate(const Vector3T<float>& v) { m_centre += v; }
    float GetRadiusSq() const { return m_radius * m_radius; }
    const Vector3T<float>& GetCentre() const { return m_centre; }
    float GetRadius() const { return m_radius; }

    // The rim counts as inside.
    bool IsInside(const Vector3T<float>& p) const { return (p - m_centre).LengthSq() <= GetRadiusSq(); }
    // Centres no farther apart than the summed radii.
    bool TestIntersection(const Sphere& o) const {
        const float r = m_radius + o.m_radius;
        return (o.m_centre - m_centre).LengthSq() <= r * r;
    }

    // Fraction of the movement start..start + delta at which it enters the
    // sphere: 0 for a miss, 1e-6 for no movement or a crossing outside the
    // segment, negative when the start is already inside.
    float TimeIntersection(const Vector3T<float>& start, const Vector3T<float>& delta) const;
};

}  // namespace tvk::math
