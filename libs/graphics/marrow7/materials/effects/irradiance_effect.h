#pragma once
// Diffuse ambient light as second-order spherical harmonics, packed into
// the seven 4-vectors the shaders evaluate for a normal ("uIrradianceSHCoefs").
// Each drawable that is lit this way holds one IrradianceEffect, lit by the
// built-in default sky until its owner gives it coefficients.
#include <array>

#include "math/vector/vector4.h"

namespace tvk::graphics {

class Shader;

// Aligned for the device's vector uploads.
struct alignas(16) IrradianceSHCoefConsts {
    static constexpr int ROWS = 7;
    // The default sky, not zeros.
    IrradianceSHCoefConsts();
    std::array<math::Vector4T<float>, ROWS> m_rows;
};

// Component-wise over all 28 floats, so the record can be the value of a
// Transitionable when a square's irradiance fades to the next.
IrradianceSHCoefConsts operator+(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b);
IrradianceSHCoefConsts operator-(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b);
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b);
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, float s);

// Packs nine coefficients per channel; `order` must be 3.
void ComputeIrradianceSHCoefs(IrradianceSHCoefConsts& out, int order, const float* red, const float* green,
                              const float* blue, float band0Scale, float band1Scale, float band2Scale);
void GetDefaultIrradianceSHCoefs(float (&red)[9], float (&green)[9], float (&blue)[9]);

class IrradianceEffect {
public:
    void SetCoefficients(const IrradianceSHCoefConsts& coefficients) { m_coefficients = coefficients; }
    const IrradianceSHCoefConsts& GetCoefficients() const { return m_coefficients; }
    void SetShaderConstants(Shader& shader) const;
    // Constants under which every normal gets irradiance (1, 1, 1): used
    // while irradiance is softly disabled.
    static void SetIdentityShaderConstants(Shader& shader);

private:
    IrradianceSHCoefConsts m_coefficients;
};

}  // namespace tvk::graphics
