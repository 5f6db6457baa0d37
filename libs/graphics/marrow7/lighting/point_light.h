#pragma once
// A point light of the newer engine: where it is (engine units, y up), how
// far it reaches, its colour, how its intensity falls off towards the edge
// of its radius, how much of it lights the faces turned away from it, and
// whether it casts shadows.
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class PointLight {
public:
    PointLight() = default;
    PointLight(const math::Vector3T<float>& position, float radius, const math::Vector4T<float>& colour,
               float attenuationFalloff, float backLightRatio, bool castsShadows)
        : m_position(position),
          m_radius(radius),
          m_colour(colour),
          m_attenuationFalloff(attenuationFalloff),
          m_backLightRatio(backLightRatio),
          m_castsShadows(castsShadows) {}

    const math::Vector3T<float>& GetPosition() const { return m_position; }
    void SetPosition(const math::Vector3T<float>& position) { m_position = position; }
    float GetRadius() const { return m_radius; }
    const math::Vector4T<float>& GetColour() const { return m_colour; }
    float GetAttenuationFalloff() const { return m_attenuationFalloff; }
    float GetBackLightRatio() const { return m_backLightRatio; }
    bool CastsShadows() const { return m_castsShadows; }

private:
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    float m_radius = 0.0f;
    math::Vector4T<float> m_colour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_attenuationFalloff = 0.0f;
    float m_backLightRatio = 0.0f;
    bool m_castsShadows = false;
};

}  // namespace tvk::graphics
