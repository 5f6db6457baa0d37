/*
 * Scales elevation by half pi, so 0.5 means 45 degrees; raising it from 0 to 1 takes y from 0 to
 * -1.
 */
#include "graphics/marrow7/materials/shadereffects/sunlight_options.h"

#include <cmath>

namespace tvk::graphics {

void SunlightOptions::CalculateSunDirection() {
    const float e = m_sunElevation * 1.5707964f;
    const float a = m_sunAngle;
    m_sunDirection = {std::cos(a) * std::cos(e), -std::sin(e), std::cos(e) * std::sin(a)};
    m_sunDirection.NormalizeSafe();
}

}  // namespace tvk::graphics
