#pragma once
// The sun and ambient light of a scene: colours with their intensities, the
// sun's direction (set outright or worked out from an elevation and an
// angle) and the shadow settings.
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

class SunlightOptions {
public:
    // The direction is worked out from the default elevation and angle.
    SunlightOptions() { CalculateSunDirection(); }
    // The direction from the elevation (1.0 a quarter turn up) and the angle
    // (radians round the vertical), normalised.
    void CalculateSunDirection();
    math::Vector3T<float> GetAdjustedSunColour() const { return m_sunColour * m_sunIntensity; }
    math::Vector3T<float> GetAdjustedAmbientColour() const { return m_ambientColour * m_ambientIntensity; }
    void SetSunColour(float r, float g, float b) { m_sunColour = {r, g, b}; }
    // Stored as given, not normalised.
    void SetSunDirection(const math::Vector3T<float>& direction) { m_sunDirection = direction; }
    void SetSunDirection(float x, float y, float z) { m_sunDirection = {x, y, z}; }
    void SetAmbientColour(float r, float g, float b) { m_ambientColour = {r, g, b}; }
    // The elevation and the angle both steer the sun, so each recomputes its
    // direction.
    void SetSunElevation(float elevation) {
        m_sunElevation = elevation;
        CalculateSunDirection();
    }
    void SetSunAngle(float radians) {
        m_sunAngle = radians;
        CalculateSunDirection();
    }
    void SetSunIntensity(float intensity) { m_sunIntensity = intensity; }
    void SetAmbientIntensity(float intensity) { m_ambientIntensity = intensity; }
    void SetShadowStrength(float strength) { m_shadowStrength = strength; }
    void SetShadowQuality(GraphicsQuality quality) { m_shadowQuality = quality; }

    math::Vector3T<float> m_sunColour {1.0f, 1.0f, 1.0f};
    float m_sunElevation = 0.5f;
    float m_sunAngle = 0.0f;
    math::Vector3T<float> m_sunDirection {0.0f, -1.0f, 0.0f};
    float m_sunIntensity = 0.75f;
    math::Vector3T<float> m_ambientColour {1.0f, 1.0f, 1.0f};
    float m_ambientIntensity = 0.25f;
    float m_shadowStrength = 0.6f;
    GraphicsQuality m_shadowQuality = GRAPHICS_QUALITY_ULTRA;
};

}  // namespace tvk::graphics
