/*
 * Turns nine spherical harmonics coefficients per colour channel into seven packed 4-vectors and
 * uploads them for a draw. The coefficients come from the built-in defaults or from projecting a
 * cube map, and both routes end in ComputeIrradianceSHCoefs, which alone knows the row layout. The
 * arithmetic operators work on packed records, so blending needs no repacking. At draw time
 * SetShaderConstantsFor chooses between the held record, the identity rows and no upload.
 */
#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics_texture_functions.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/textures/texture_data.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"

namespace tvk::graphics {

namespace {
// Index 0 is the constant band, 1 to 3 the linear band and 4 to 8 the quadratic band, the order in
// which ComputeIrradianceSHCoefs reads each channel.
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
// Must stay three times C3: the two together form C3 x (3z^2 - 1), with the -1 part folded into
// the constant term of rows 0 to 2.
constexpr float C3_TIMES_3 = 0.23652834f;
constexpr float C4 = 0.13655971f;

// Rows 0 to 2 keep only their constant term 1: (0, 0, 0, 1) . (x, y, z, 1).
constexpr float IDENTITY_ROWS[IrradianceSHCoefConsts::ROWS * 4] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0,
                                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

template <class Op>
IrradianceSHCoefConsts Combine(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b, Op op) {
    // Default construction already packs the default sky; the loop then overwrites all seven rows,
    // so none of it reaches the result.
    IrradianceSHCoefConsts out;
    for (int r = 0; r < IrradianceSHCoefConsts::ROWS; ++r) {
        const math::Vector4T<float>& x = a.m_rows[size_t(r)];
        const math::Vector4T<float>& y = b.m_rows[size_t(r)];
        out.m_rows[size_t(r)] = math::Vector4T<float>(op(x.x, y.x), op(x.y, y.y), op(x.z, y.z), op(x.w, y.w));
    }
    return out;
}
}  // namespace

// The w of row 6, which packing sets to 1, is combined like any other float. Easing as a + (b - a)
// * t keeps it at 1 + 0 * t = 1, while a bare sum of two packed records leaves 2 there.
IrradianceSHCoefConsts operator+(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b) {
    return Combine(a, b, [](float x, float y) { return x + y; });
}
IrradianceSHCoefConsts operator-(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b) {
    return Combine(a, b, [](float x, float y) { return x - y; });
}
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, const IrradianceSHCoefConsts& b) {
    return Combine(a, b, [](float x, float y) { return x * y; });
}
// The record is passed twice only to fit Combine's two operands; the second value is ignored.
IrradianceSHCoefConsts operator*(const IrradianceSHCoefConsts& a, float s) {
    return Combine(a, a, [s](float x, float) { return x * s; });
}

void GetDefaultIrradianceSHCoefs(float (&red)[9], float (&green)[9], float (&blue)[9]) {
    std::copy(std::begin(DEFAULT_RED), std::end(DEFAULT_RED), red);
    std::copy(std::begin(DEFAULT_GREEN), std::end(DEFAULT_GREEN), green);
    std::copy(std::begin(DEFAULT_BLUE), std::end(DEFAULT_BLUE), blue);
}

IrradianceSHCoefConsts::IrradianceSHCoefConsts() {
    m_rows.fill(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f));
    float red[9], green[9], blue[9];
    GetDefaultIrradianceSHCoefs(red, green, blue);
    ComputeIrradianceSHCoefs(*this, 3, red, green, blue, 1.0f, 1.0f, 1.0f);
}

// Rows 0 to 2 hold the linear and constant terms of red, green and blue, rows 3 to 5 their first
// four quadratic terms, and row 6 the last quadratic term of all three channels. s0, s1 and s2
// scale the constant, linear and quadratic bands. With the default red and scales of 1, the w of
// row 0 is 0.2820765 x 1.3302392 - 0.07884278 x 0.09865848, about 0.3675.
void ComputeIrradianceSHCoefs(IrradianceSHCoefConsts& out, int order, const float* red, const float* green,
                              const float* blue, float s0, float s1, float s2) {
    TVK_ASSERT(order == 3);
    // Where the assertion is compiled out, another order still leaves `out` untouched, since the
    // indices below need exactly nine coefficients per channel.
    if (order != 3) return;
    const float* channels[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        const float* k = channels[c];
        out.m_rows[c] = math::Vector4T<float>(-(C1 * s1) * k[3], -(C1 * s1) * k[1], (C1 * s1) * k[2],
                                              (C0 * s0) * k[0] - (C3 * s2) * k[6]);
        out.m_rows[3 + c] = math::Vector4T<float>((C2 * s2) * k[4], -(C2 * s2) * k[5], (C3_TIMES_3 * s2) * k[6],
                                                  -(C2 * s2) * k[7]);
    }
    out.m_rows[6] = math::Vector4T<float>((C4 * s2) * red[8], (C4 * s2) * green[8], (C4 * s2) * blue[8], 1.0f);
}

void IrradianceEffect::SetShaderConstants(Shader& shader) const {
    shader.GetProgram().SetShaderConstVector4((*SV_U_IRRADIANCE_SHCOEFS).m_name, IrradianceSHCoefConsts::ROWS,
                                              m_coefficients.m_rows.data(), 1);
}

void CalculateIrradianceFromCubeMap(IrradianceSHCoefConsts& out, const TextureData& texture,
                                    const render::Format& format) {
    if (texture.m_rgbData == nullptr || texture.m_width == 0 || texture.m_height == 0) return;
    const uint32_t bytesPerTexel = render::GetFormatByteCount(format);
    // Each face carries its whole chain, the sides halving level by level.
    size_t faceBytes = 0;
    // A mip count of 0 is taken as one level. A 4 x 4 face with three tightly packed levels of
    // 4-byte texels takes 64 + 16 + 4 = 84 bytes, so six faces need 504.
    for (uint32_t level = 0; level < std::max(texture.m_mipCount, 1u); ++level) {
        faceBytes += render::GetImageByteSize(texture.m_width >> level, texture.m_height >> level, format, 0);
    }
    // Outside data: faces that would run past the delivered bytes are not read.
    if (faceBytes == 0 || 6 * faceBytes > texture.m_size) return;
    render::ImageData faces[6];
    for (size_t f = 0; f < 6; ++f) {
        faces[f].m_width = texture.m_width;
        faces[f].m_height = texture.m_height;
        faces[f].m_format = format;
        // The stride is the whole chain, so each face starts at its own top level; the smaller
        // levels are skipped and not projected.
        faces[f].m_pixelData.m_pData = texture.m_rgbData.get() + f * faceBytes;
        faces[f].m_pixelData.m_RowPitch = texture.m_width * bytesPerTexel;
    }
    float red[9], green[9], blue[9];
    // The projection writes to local arrays, so a failure here leaves the caller's record
    // unchanged.
    if (SHProjectCubeMap(3, faces, 6, red, green, blue) != 0) return;
    ComputeIrradianceSHCoefs(out, 3, red, green, blue, 1.0f, 1.0f, 1.0f);
}

void IrradianceEffect::SetIdentityShaderConstants(Shader& shader) {
    shader.GetProgram().SetShaderConstFloat4Array((*SV_U_IRRADIANCE_SHCOEFS).m_name, IrradianceSHCoefConsts::ROWS,
                                                  IDENTITY_ROWS, 1);
}

void IrradianceEffect::SetShaderConstantsFor(Shader& shader, const EffectList& list,
                                             const EffectManager& effects) const {
    // The soft switch does not change the shader's list: a shader built with irradiance lighting
    // still reads the uniform, so it is given neutral rows rather than no upload.
    if (!list.Contains(IRRADIANCE_LIGHTING)) return;
    if (effects.IsEnabled(SOFT_DISABLE_IRRADIANCE)) {
        SetIdentityShaderConstants(shader);
    } else {
        SetShaderConstants(shader);
    }
}

}  // namespace tvk::graphics
