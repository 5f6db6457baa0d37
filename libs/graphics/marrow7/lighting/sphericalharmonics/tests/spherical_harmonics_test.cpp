// Spherical harmonics: the basis against its closed forms, the arithmetic,
// the rotation about z, and the cube-map projection of uniform and
// one-texel faces with its refusals.
#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics_texture_functions.h"
#include "hal/render/targets/buffered_render_targets.h"

namespace tvk::graphics {
namespace {

TEST(SphericalHarmonics, TheBasisMatchesItsClosedForms) {
    float b[36];
    ASSERT_EQ(SHEvalDirection(b, 3, math::Vector4T<float>(0, 0, 1, 0)), b);
    const float up[9] = {0.2820948f, 0, 0.48860252f, 0, 0, 0, 0.63078313f, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(b[i], up[i], 1e-6f) << i;

    // A general direction through bands 0 to 3.
    const float x = 0.48f, y = -0.6f, z = 0.64f;
    ASSERT_NE(SHEvalDirection(b, 6, math::Vector4T<float>(x, y, z, 0)), nullptr);
    const float expected[13] = {0.2820948f,
                                -0.48860252f * y,
                                0.48860252f * z,
                                -0.48860252f * x,
                                1.0925485f * x * y,
                                -1.0925485f * y * z,
                                0.9461747f * z * z - 0.31539157f,
                                -1.0925485f * x * z,
                                0.54627424f * (x * x - y * y),
                                -0.5900436f * (3 * x * x * y - y * y * y),
                                0, 0,
                                (1.8658817f * z * z - 1.119529f) * z};
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) EXPECT_NEAR(b[i], expected[i], 1e-5f) << i;
    // The basis is orthonormal: its square summed over a band is (2l+1)/4pi
    // whatever the direction.
    for (int l = 0; l < 6; ++l) {
        float sum = 0.0f;
        for (int i = l * l; i < (l + 1) * (l + 1); ++i) sum += b[i] * b[i];
        EXPECT_NEAR(sum, float(2 * l + 1) / (4.0f * 3.1415927f), 1e-5f) << l;
    }

    float untouched[49];
    for (float& v : untouched) v = 7.0f;
    EXPECT_EQ(SHEvalDirection(untouched, 1, math::Vector4T<float>(0, 0, 1, 0)), nullptr);
    EXPECT_EQ(SHEvalDirection(untouched, 7, math::Vector4T<float>(0, 0, 1, 0)), nullptr);
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST(SphericalHarmonics, ArithmeticRotationAndProducts) {
    float a[36], b[36], out[36];
    for (int i = 0; i < 36; ++i) {
        a[i] = float(i) * 0.5f - 3.0f;
        b[i] = 1.0f;
    }
    ASSERT_EQ(SHAdd(out, 6, a, b), out);
    EXPECT_FLOAT_EQ(out[35], a[35] + 1.0f);
    ASSERT_EQ(SHScale(out, 6, a, 2.0f), out);
    EXPECT_FLOAT_EQ(out[7], a[7] * 2.0f);
    EXPECT_FLOAT_EQ(SHDot(2, a, b), a[0] + a[1] + a[2] + a[3]);
    EXPECT_EQ(SHAdd(out, 2, nullptr, b), nullptr);
    EXPECT_EQ(SHScale(nullptr, 2, a, 1.0f), nullptr);
    EXPECT_FLOAT_EQ(SHDot(2, a, nullptr), 0.0f);

    // About z by a whole turn nothing changes; by half a turn every odd m
    // changes sign.
    ASSERT_EQ(SHRotateZ(out, 6, 6.2831853f, a), out);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(out[i], a[i], 1e-4f) << i;
    SHRotateZ(out, 6, 3.1415927f, a);
    for (int l = 0; l < 6; ++l) {
        for (int m = -l; m <= l; ++m) {
            const int i = l * (l + 1) + m;
            EXPECT_NEAR(out[i], (m % 2 != 0 ? -1.0f : 1.0f) * a[i], 1e-4f) << i;
        }
    }
    EXPECT_EQ(SHRotateZ(a, 3, 1.0f, a), nullptr);
    EXPECT_EQ(SHRotateZ(out, 7, 1.0f, a), nullptr);
    // Rotating a direction's basis about z gives the basis of the rotated
    // direction.
    float basis[36], turned[36], expected[36];
    SHEvalDirection(basis, 4, math::Vector4T<float>(0.6f, 0.0f, 0.8f, 0));
    SHRotateZ(turned, 4, 1.5707964f, basis);
    SHEvalDirection(expected, 4, math::Vector4T<float>(0.0f, 0.6f, 0.8f, 0));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(turned[i], expected[i], 1e-5f) << i;

    // Times the constant function: unchanged.
    const float one[4] = {1.0f / 0.2820948f, 0, 0, 0};
    ASSERT_EQ(SHMultiply2(out, a, one), out);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], a[i], 1e-5f) << i;
}

// Six faces of `side` texels, every texel `value` in red, green and blue.
struct Faces {
    std::vector<uint8_t> texels;
    render::ImageData images[6];
    Faces(unsigned side, uint8_t value, unsigned secondWidth = 0) : texels(side * side * 4, value) {
        for (render::ImageData& face : images) {
            face.m_width = side;
            face.m_height = side;
            face.m_format = render::FORMAT_R8G8B8A8_UNORM;
            face.m_pixelData.m_pData = texels.data();
            face.m_pixelData.m_RowPitch = side * 4;
        }
        if (secondWidth != 0) images[0].m_width = secondWidth;
    }
};

TEST(SphericalHarmonics, AUniformCubeMapProjectsToItsConstantBand) {
    for (unsigned side : {16u, 1u}) {
        SCOPED_TRACE(side);
        Faces faces(side, 128);
        float r[9], g[9];
        ASSERT_EQ(SHProjectCubeMap(3, faces.images, 6, r, g, nullptr), 0);
        EXPECT_NEAR(r[0], 0.2820948f * 12.566371f * 128.0f / 256.0f, 1e-4f);
        EXPECT_FLOAT_EQ(g[0], r[0]);
        for (int i = 1; i < 9; ++i) EXPECT_NEAR(r[i], 0.0f, 1e-4f) << i;
    }
    // One bright face (+X) leans the linear band towards x: (l, m) = (1, 1)
    // carries -x, so it goes negative.
    Faces faces(4, 0);
    std::vector<uint8_t> bright(4 * 4 * 4, 255);
    faces.images[0].m_pixelData.m_pData = bright.data();
    float r[9];
    ASSERT_EQ(SHProjectCubeMap(3, faces.images, 6, r, nullptr, nullptr), 0);
    EXPECT_LT(r[3], -0.1f);
    EXPECT_NEAR(r[1], 0.0f, 1e-4f);
}

TEST(SphericalHarmonics, TheProjectionRefusesWhatItCannotRead) {
    float r[9];
    for (float& v : r) v = 5.0f;
    Faces notSquare(4, 100, 3);
    EXPECT_EQ(SHProjectCubeMap(3, notSquare.images, 6, r, nullptr, nullptr), 1);
    Faces five(4, 100);
    EXPECT_EQ(SHProjectCubeMap(3, five.images, 5, r, nullptr, nullptr), 1);
    EXPECT_EQ(SHProjectCubeMap(7, five.images, 6, r, nullptr, nullptr), 1);
    EXPECT_EQ(r[0], 5.0f);
}

}  // namespace
}  // namespace tvk::graphics
