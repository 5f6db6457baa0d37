/*
 * Packs nine spherical harmonics coefficients per colour channel into seven shader rows, so that
 * irradiance for a normal comes from a few dot products. Coefficients go through
 * ComputeIrradianceSHCoefs once; the packed rows can then be added, subtracted and scaled without
 * unpacking, as packing is linear apart from one fixed component. The result goes to a single
 * uniform array, which the identity constants also use.
 */
#include "graphics/marrow7/materials/effects/irradiance_effect.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"

namespace tvk::graphics {

namespace {
constexpr float DEFAULT_RED[9] = {1.3302392f,  -0.44519386f, 0.0193812f,  0.09358648f, -0.032141857f,
                                  -0.0143130245f, 0.09865848f, 0.03754163f, 0.27928373f};
constexpr float DEFAULT_GREEN[9] = {1.9653078f,   -0.6943697f, 0.007591078f, 0.14445055f, -0.050623804f,
                                    0.014076753f, 0.19546963f, 0.02476755f,  0.520908f};
constexpr float DEFAULT_BLUE[9] = {2.5657918f,   -1.1702732f, 0.052266583f,  0.060212087f, 0.06884041f,
                                   0.049855206f, 0.24441338f, -0.013941364f, 0.5907138f};

constexpr float C0 = 0.2820765f;
constexpr float C1 = 0.3257139f;
constexpr float C2 = 0.27311942f;
constexpr float C3 = 0.07884278f;
// Three times C3, for the z squared part of the 3z² - 1 term.
constexpr float C3_TIMES_3 = 0.23652834f;
constexpr float C4 = 0.13655971f;
}  // namespace

void GetDefaultIrradianceSHCoefs(float (&red)[9], float (&green)[9], float (&blue)[9]) {
    std::copy(std::begin(DEFAULT_RED), std::end(DEFAULT_RED), red);
    std::copy(std::begin(DEFAULT_GREEN), std::end(DEFAULT_GREEN), green);
    std::copy(std::begin(DEFAULT_BLUE), std::end(DEFAULT_BLUE), blue);
}

IrradianceSHCoefConsts::IrradianceSHCoefConsts() {
    // ComputeIrradianceSHCoefs may return without writing, so the rows get defined values first.
    m_rows.fill(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f));
    float red[9], green[9], blue[9];
    GetDefaultIrradianceSHCoefs(red, green, blue);
    ComputeIrradianceSHCoefs(*this, 3, red, green, blue, 1.0f, 1.0f, 1.0f);
}

// s0, s1 and s2 scale the constant, linear and quadratic bands, that is coefficients 0, 1 to 3 and
// 4 to 8. Any order but 3 leaves `out` untouched.
void ComputeIrradianceSHCoefs(IrradianceSHCoefConsts& out, int order, const float* red, const float* green,
                              const float* blue, float s0, float s1, float s2) {
    TVK_ASSERT(order == 3);
    if (order != 3) return;
    const float* channels[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        const float* k = channels[c];
        // The linear row is dotted with (x, y, z, 1) of the normal. Its w also takes the -1 part
        // of the 3z² - 1 term, since that does not vary with the normal. For the default red at
        // scale 1 this is 0.2821 * 1.3302 - 0.0788 * 0.0987, about 0.367.
        out.m_rows[c] = math::Vector4T<float>(-(C1 * s1) * k[3], -(C1 * s1) * k[1], (C1 * s1) * k[2],
                                              (C0 * s0) * k[0] - (C3 * s2) * k[6]);
        // The quadratic row is dotted with (xy, yz, z², zx); here k[6] supplies the remaining 3z²
        // part.
        out.m_rows[3 + c] = math::Vector4T<float>((C2 * s2) * k[4], -(C2 * s2) * k[5], (C3_TIMES_3 * s2) * k[6],
                                                  -(C2 * s2) * k[7]);
    }
    // The x² - y² term has one coefficient per channel, so the three channels share the last row.
    out.m_rows[6] = math::Vector4T<float>((C4 * s2) * red[8], (C4 * s2) * green[8], (C4 * s2) * blue[8], 1.0f);
}

namespace {

// `out` starts with the default coefficients, but each of its 28 components is overwritten.
template <class F>
IrradianceSHCoefConsts EachComponent(F f) {
    IrradianceSHCoefConsts out;
    for (int r = 0; r < IrradianceSHCoefConsts::ROWS; ++r)
        for (unsigned c = 0; c < 4; ++c) out.m_rows[size_t(r)][c] = f(size_t(r), c);
    return out;
}

}  // namespace

// The fixed 1 at the end of the last row is summed like the rest, so a blend keeps it at 1 only
// when its weights add up to 1.
IrradianceSHCoefConsts operator+(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b) {
    return EachComponent([&](size_t r, unsigned c) { return a.m_rows[r][c] + b.m_rows[r][c]; });
}

IrradianceSHCoefConsts operator-(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b) {
    return EachComponent([&](size_t r, unsigned c) { return a.m_rows[r][c] - b.m_rows[r][c]; });
}

// Multiplies component by component; this is not a matrix product.
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b) {
    return EachComponent([&](size_t r, unsigned c) { return a.m_rows[r][c] * b.m_rows[r][c]; });
}

IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, float s) {
    return EachComponent([&](size_t r, unsigned c) { return a.m_rows[r][c] * s; });
}

// Writes the same uniform as SetShaderConstants, so whichever ran last on the program decides what
// a draw sees.
void IrradianceEffect::SetIdentityShaderConstants(Shader& shader) {
    // Linear rows (0, 0, 0, 1) and nothing else: the evaluation is exactly 1.
    static const float disabledSHCoefConsts[IrradianceSHCoefConsts::ROWS * 4] = {
        0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    shader.GetProgram().SetShaderConstFloat4Array((*SV_U_IRRADIANCE_SHCOEFS).m_name, IrradianceSHCoefConsts::ROWS,
                                                  disabledSHCoefConsts, 1);
}

void IrradianceEffect::SetShaderConstants(Shader& shader) const {
    shader.GetProgram().SetShaderConstVector4((*SV_U_IRRADIANCE_SHCOEFS).m_name, IrradianceSHCoefConsts::ROWS,
                                              m_coefficients.m_rows.data(), 1);
}

}  // namespace tvk::graphics
