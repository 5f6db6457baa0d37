#pragma once
// Diffuse ambient light as second-order spherical harmonics, packed into
// the seven 4-vectors the shaders evaluate for a normal ("uIrradianceSHCoefs").
// Each drawable that is lit this way holds one IrradianceEffect, lit by the
// built-in default sky until its owner gives it coefficients.
#include <array>

#include "hal/render/utils/format.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

struct TextureData;
class EffectList;
class EffectManager;
class Shader;

// Aligned for the device's vector uploads.
struct alignas(16) IrradianceSHCoefConsts {
    static constexpr int ROWS = 7;
    // The default sky, not zeros.
    IrradianceSHCoefConsts();
    std::array<math::Vector4T<float>, ROWS> m_rows;
};

// Component by component over all 28 floats, so that a record can be eased
// from one irradiance to the next.
IrradianceSHCoefConsts operator+(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b);
IrradianceSHCoefConsts operator-(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b);
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b);
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, float s);

// Packs nine coefficients per channel; `order` must be 3.
void ComputeIrradianceSHCoefs(IrradianceSHCoefConsts& out, int order, const float* red, const float* green,
                              const float* blue, float band0Scale, float band1Scale, float band2Scale);
void GetDefaultIrradianceSHCoefs(float (&red)[9], float (&green)[9], float (&blue)[9]);
// Projects a cube map held in memory (six faces, +X, -X, +Y, -Y, -Z, +Z,
// each with its whole mip chain) and packs the result. `out` stays as it
// was when the data is too short for the faces or cannot be projected.
void CalculateIrradianceFromCubeMap(IrradianceSHCoefConsts& out, const TextureData& texture,
                                    const render::Format& format);

class IrradianceEffect {
public:
    void SetCoefficients(const IrradianceSHCoefConsts& coefficients) { m_coefficients = coefficients; }
    const IrradianceSHCoefConsts& GetCoefficients() const { return m_coefficients; }
    void SetShaderConstants(Shader& shader) const;
    // Constants under which every normal gets irradiance (1, 1, 1).
    static void SetIdentityShaderConstants(Shader& shader);
    // What a renderer uploads for a drawable lit by this effect: nothing
    // unless the shader's list has irradiance lighting, the identity while
    // irradiance is softly disabled, else these coefficients.
    void SetShaderConstantsFor(Shader& shader, const EffectList& list, const EffectManager& effects) const;

private:
    IrradianceSHCoefConsts m_coefficients;
};

}  // namespace tvk::graphics
