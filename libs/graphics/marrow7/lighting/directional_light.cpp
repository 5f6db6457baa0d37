/*
 * Holds four values as transitions that the setters start and the getters sample at a time the
 * caller supplies. The colours pass through as given, while the direction is kept at unit length
 * on the way in and again on the way out.
 */
#include "graphics/marrow7/lighting/directional_light.h"

namespace tvk::graphics {

// The starting direction points downwards; normalised, it is about (0, -0.92, 0.39).
DirectionalLight::DirectionalLight()
    : m_direction(math::Vector3Normalize(math::Vector3T<float>(0.0f, -0.7f, 0.3f))),
      m_colour(math::Vector3T<float>(1.5f, 1.5f, 1.5f)),
      m_antiColour(math::Vector3T<float>(0.2f, 0.2f, 0.2f)),
      m_ambientColour(math::Vector3T<float>(0.5f, 0.5f, 0.5f)) {}

void DirectionalLight::SetDirection(const math::Vector3T<float>& direction, int64_t durationMs, uint64_t nowMs) {
    m_direction.SetValue(math::Vector3Normalize(direction), durationMs, nowMs);
}

void DirectionalLight::SetColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_colour.SetValue(colour, durationMs, nowMs);
}

void DirectionalLight::SetAntiColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_antiColour.SetValue(colour, durationMs, nowMs);
}

void DirectionalLight::SetAmbientColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_ambientColour.SetValue(colour, durationMs, nowMs);
}

math::Vector3T<float> DirectionalLight::GetDirection(uint64_t timeMs) const {
    // Normalised once more because interpolation in floats can drift slightly from unit length.
    return math::Vector3Normalize(m_direction.GetSlerpedValue(timeMs));
}

}  // namespace tvk::graphics
