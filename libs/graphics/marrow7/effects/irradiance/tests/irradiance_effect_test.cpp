// The irradiance record: packing nine coefficients a channel into the
// seven rows the shaders evaluate, the default sky, the component-wise
// arithmetic that eases one record into another, and the order check.
#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "assert_capture.h"
#include "graphics/marrow7/materials/textures/texture_data.h"

namespace tvk::graphics {
namespace {

using Rows = std::array<math::Vector4T<float>, IrradianceSHCoefConsts::ROWS>;

// What the shaders compute for a unit normal.
math::Vector3T<float> Evaluate(const IrradianceSHCoefConsts& c, float x, float y, float z) {
    float out[3];
    // Rows 0 to 2 hold the x, y, z and constant terms of red, green and blue. Rows 3 to 5 hold
    // their xy, yz, zz and zx terms, and row 6 has one x*x - y*y factor per channel in x, y and z.
    // For the normal (0, -1, 0) the sum is l.w - l.y - last.
    for (int ch = 0; ch < 3; ++ch) {
        const math::Vector4T<float>& l = c.m_rows[size_t(ch)];
        const math::Vector4T<float>& q = c.m_rows[size_t(3 + ch)];
        const float last = ch == 0 ? c.m_rows[6].x : ch == 1 ? c.m_rows[6].y : c.m_rows[6].z;
        out[ch] = l.x * x + l.y * y + l.z * z + l.w + q.x * x * y + q.y * y * z + q.z * z * z + q.w * z * x +
                  last * (x * x - y * y);
    }
    return math::Vector3T<float>(out[0], out[1], out[2]);
}

// Compares all four components, including the w of row 6 that Evaluate leaves out. The streamed
// row number tells which row differed.
void ExpectRows(const IrradianceSHCoefConsts& got, const Rows& want) {
    for (size_t r = 0; r < want.size(); ++r) {
        EXPECT_FLOAT_EQ(got.m_rows[r].x, want[r].x) << r;
        EXPECT_FLOAT_EQ(got.m_rows[r].y, want[r].y) << r;
        EXPECT_FLOAT_EQ(got.m_rows[r].z, want[r].z) << r;
        EXPECT_FLOAT_EQ(got.m_rows[r].w, want[r].w) << r;
    }
}

TEST(IrradianceSHCoefConsts, ADefaultRecordIsTheDefaultSky) {
    float red[9], green[9], blue[9];
    GetDefaultIrradianceSHCoefs(red, green, blue);
    EXPECT_FLOAT_EQ(red[0], 1.3302392f);
    EXPECT_FLOAT_EQ(blue[8], 0.5907138f);
    IrradianceSHCoefConsts packed;
    // Zeroed because a new record already holds the sky; otherwise the comparison would pass even
    // if packing wrote nothing.
    packed.m_rows.fill(math::Vector4T<float>(0, 0, 0, 0));
    ComputeIrradianceSHCoefs(packed, 3, red, green, blue, 1.0f, 1.0f, 1.0f);
    ExpectRows(IrradianceSHCoefConsts(), packed.m_rows);
    EXPECT_FLOAT_EQ(IrradianceSHCoefConsts().m_rows[6].w, 1.0f);
    // The sky is brighter from above than from below, and blue.
    const math::Vector3T<float> up = Evaluate(IrradianceSHCoefConsts(), 0, 1, 0);
    const math::Vector3T<float> down = Evaluate(IrradianceSHCoefConsts(), 0, -1, 0);
    // The normal's +y is up, and z of the result is the blue channel.
    EXPECT_GT(up.z, down.z);
    EXPECT_GT(up.z, up.x);
}

TEST(IrradianceSHCoefConsts, PackingPlacesEachBandAndItsScale) {
    struct Case {
        const char* name;
        // One set of coefficients, passed for red, green and blue alike, which is why the expected
        // rows repeat per channel.
        float k[9];
        // Scales of the three bands: s0 acts on k[0], s1 on k[1] to k[3], s2 on k[4] to k[8].
        float s0, s1, s2;
        Rows rows;  // of every channel alike
    };
    // C0 scales the constant, C1 the linear terms, C2 the xy, yz and zx terms, and C4 the x*x -
    // y*y term. C3 belongs to k[6], which is split in two: 3 * C3 = 0.23652834 goes to zz and -C3
    // to the constant.
    const float C0 = 0.2820765f, C1 = 0.3257139f, C2 = 0.27311942f, C3 = 0.07884278f, C4 = 0.13655971f;
    // The linear case shows order and sign: k[1] = 1 gives y = -C1, k[2] = 2 gives z = 2 * C1,
    // k[3] = 3 gives x = -3 * C1. With band 2 off the constant must be C0, not C0 - C3, so the
    // scale has to reach the share of k[6] in w as well.
    const Case cases[] = {
        {"constant only", {1, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, 1,
         {{{0, 0, 0, C0}, {0, 0, 0, C0}, {0, 0, 0, C0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}},
        {"linear terms", {0, 1, 2, 3, 0, 0, 0, 0, 0}, 1, 1, 1,
         {{{-3 * C1, -C1, 2 * C1, 0}, {-3 * C1, -C1, 2 * C1, 0}, {-3 * C1, -C1, 2 * C1, 0}, {0, 0, 0, 0},
           {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}},
        {"quadratic terms", {0, 0, 0, 0, 1, 2, 1, 4, 2}, 1, 1, 1,
         {{{0, 0, 0, -C3}, {0, 0, 0, -C3}, {0, 0, 0, -C3}, {C2, -2 * C2, 0.23652834f, -4 * C2},
           {C2, -2 * C2, 0.23652834f, -4 * C2}, {C2, -2 * C2, 0.23652834f, -4 * C2}, {2 * C4, 2 * C4, 2 * C4, 1}}}},
        {"band 1 off", {1, 1, 1, 1, 0, 0, 0, 0, 0}, 1, 0, 1,
         {{{0, 0, 0, C0}, {0, 0, 0, C0}, {0, 0, 0, C0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}},
        {"band 2 off", {1, 0, 0, 0, 1, 1, 1, 1, 1}, 1, 1, 0,
         {{{0, 0, 0, C0}, {0, 0, 0, C0}, {0, 0, 0, C0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IrradianceSHCoefConsts packed;
        ComputeIrradianceSHCoefs(packed, 3, c.k, c.k, c.k, c.s0, c.s1, c.s2);
        ExpectRows(packed, c.rows);
    }
    // The constant band alone lights every direction alike.
    const float k[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    IrradianceSHCoefConsts constant;
    ComputeIrradianceSHCoefs(constant, 3, k, k, k, 1, 1, 1);
    for (const auto& n : {math::Vector3T<float>(1, 0, 0), math::Vector3T<float>(0, -1, 0),
                          math::Vector3T<float>(0.6f, 0, 0.8f)}) {
        EXPECT_FLOAT_EQ(Evaluate(constant, n.x, n.y, n.z).y, C0);
    }
}

TEST(IrradianceSHCoefConsts, ArithmeticIsComponentWiseOverAllRows) {
    const IrradianceSHCoefConsts sky;
    float k[9] = {2, 1, -1, 0.5f, 3, -2, 1, 0.25f, 4};
    IrradianceSHCoefConsts other;
    ComputeIrradianceSHCoefs(other, 3, k, k, k, 1, 1, 1);
    // Adding and then subtracting rounds twice, so the result is compared with a tolerance rather
    // than as equal floats.
    const IrradianceSHCoefConsts back = (sky + other) - other;
    for (size_t r = 0; r < sky.m_rows.size(); ++r) {
        EXPECT_NEAR(back.m_rows[r].x, sky.m_rows[r].x, 1e-6f);
        EXPECT_NEAR(back.m_rows[r].w, sky.m_rows[r].w, 1e-6f);
    }
    const IrradianceSHCoefConsts halved = sky * 0.5f;
    EXPECT_FLOAT_EQ(halved.m_rows[6].w, 0.5f);  // the w of row 6 too
    EXPECT_FLOAT_EQ(halved.m_rows[0].w, sky.m_rows[0].w * 0.5f);
    const IrradianceSHCoefConsts product = sky * other;
    EXPECT_FLOAT_EQ(product.m_rows[3].x, sky.m_rows[3].x * other.m_rows[3].x);
    // The constant 1 in row 6 survives a product, 1 * 1, but not a scaling, as the 0.5 above
    // shows. Easing by a + (b - a) * t keeps it at 1.
    EXPECT_FLOAT_EQ(product.m_rows[6].w, 1.0f);
}

TEST(IrradianceSHCoefConsts, AUniformCubeMapLightsEveryDirectionAlike) {
    // 8 x 8 faces with two mip levels each, every texel grey 128.
    TextureData texture;
    texture.m_width = texture.m_height = 8;
    texture.m_mipCount = 2;
    // Six faces, each an 8 x 8 level followed by a 4 x 4 one, at 4 bytes a texel: 6 * 80 * 4 =
    // 1920 bytes.
    texture.m_size = 6 * (8 * 8 + 4 * 4) * 4;
    texture.m_rgbData = std::make_unique<uint8_t[]>(texture.m_size);
    std::fill(texture.m_rgbData.get(), texture.m_rgbData.get() + texture.m_size, uint8_t(128));
    IrradianceSHCoefConsts out;
    CalculateIrradianceFromCubeMap(out, texture, render::FORMAT_R8G8B8A8_UNORM);
    // A constant 0.5 projected on the first basis function over the whole sphere (4 pi =
    // 12.566371), about 1.7725. Times 0.2820765 that gives about 0.49997. Grey 128 thus counts as
    // 128 / 256; 128 / 255 would give 0.5019 and miss the tolerance.
    const float k0 = 0.2820948f * 12.566371f * 0.5f;
    for (const auto& n : {math::Vector3T<float>(1, 0, 0), math::Vector3T<float>(0, -1, 0),
                          math::Vector3T<float>(0, 0.6f, 0.8f)}) {
        EXPECT_NEAR(Evaluate(out, n.x, n.y, n.z).x, 0.2820765f * k0, 1e-4f);
    }
    // Too few bytes for six faces and their chains: nothing read, nothing set.
    texture.m_size -= 1;
    const IrradianceSHCoefConsts sky;
    IrradianceSHCoefConsts kept;
    CalculateIrradianceFromCubeMap(kept, texture, render::FORMAT_R8G8B8A8_UNORM);
    EXPECT_FLOAT_EQ(kept.m_rows[0].w, sky.m_rows[0].w);
}

TEST(IrradianceSHCoefConsts, AnOrderOtherThanThreeStops) {
    const float k[9] = {};
    // The orders on either side of the accepted one; order 3 stands for the nine coefficients a
    // channel.
    for (int order : {2, 4}) {
        // Made anew for each order, so the count of 1 below covers a single call.
        tvk::test::AssertCapture asserts;
        IrradianceSHCoefConsts out;
        const IrradianceSHCoefConsts before = out;
        // The zero coefficients would pack to a w of 0 in row 0, so the comparison below shows
        // whether the record was written.
        ComputeIrradianceSHCoefs(out, order, k, k, k, 1, 1, 1);
        ASSERT_EQ(asserts.Count(), 1u) << order;
        EXPECT_EQ(asserts.Asserts()[0].expression, "order == 3");
        EXPECT_FLOAT_EQ(out.m_rows[0].w, before.m_rows[0].w);
    }
}

}  // namespace
}  // namespace tvk::graphics
