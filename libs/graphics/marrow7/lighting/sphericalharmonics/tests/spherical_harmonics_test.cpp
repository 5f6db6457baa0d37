// Spherical harmonics: the basis against its closed forms, the arithmetic,
// the products of every order against a numerical projection, the
// rotations, the analytic lights, and the cube-map projection of uniform
// and one-texel faces with its refusals.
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
    // At the pole only the m = 0 terms remain, at l * (l + 1): indices 0, 2 and 6. The last is
    // 0.9461747 - 0.31539157 = 0.6307831.
    const float up[9] = {0.2820948f, 0, 0.48860252f, 0, 0, 0, 0.63078313f, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(b[i], up[i], 1e-6f) << i;

    // A general direction through bands 0 to 3.
    const float x = 0.48f, y = -0.6f, z = 0.64f;
    ASSERT_NE(SHEvalDirection(b, 6, math::Vector4T<float>(x, y, z, 0)), nullptr);
    // Entries 10 and 11 only hold places so that index 12, (l, m) = (3, 0), lines up; the loop
    // below skips them.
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

    // 49 floats would hold order 7, so a refusal that stopped working would show as a failed check
    // and not as a write past the array.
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
    // Order 2 must read only the first four coefficients: -3 - 2.5 - 2 - 1.5 = -9.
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
            // For example (l, m) = (2, -1) lies at 5. In C++ -1 % 2 is -1, so the test for odd m
            // below compares with 0, not with 1.
            const int i = l * (l + 1) + m;
            EXPECT_NEAR(out[i], (m % 2 != 0 ? -1.0f : 1.0f) * a[i], 1e-4f) << i;
        }
    }
    // Writing over the input is refused here, although SHMultiply allows it.
    EXPECT_EQ(SHRotateZ(a, 3, 1.0f, a), nullptr);
    EXPECT_EQ(SHRotateZ(out, 7, 1.0f, a), nullptr);
    // Rotating a direction's basis about z gives the basis of the rotated
    // direction.
    float basis[36], turned[36], expected[36];
    // A quarter turn takes (0.6, 0, 0.8) to (0, 0.6, 0.8), which fixes the sign of the angle: x
    // goes towards y.
    SHEvalDirection(basis, 4, math::Vector4T<float>(0.6f, 0.0f, 0.8f, 0));
    SHRotateZ(turned, 4, 1.5707964f, basis);
    SHEvalDirection(expected, 4, math::Vector4T<float>(0.0f, 0.6f, 0.8f, 0));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(turned[i], expected[i], 1e-5f) << i;

    // Times the constant function: unchanged.
    const float one[4] = {1.0f / 0.2820948f, 0, 0, 0};
    ASSERT_EQ(SHMultiply2(out, a, one), out);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], a[i], 1e-5f) << i;
}

// An SH vector of 36 coefficients that differ.
std::vector<float> Sample(float seed) {
    std::vector<float> v(36);
    // i / 9 is an integer division, so the amplitude drops in steps: 1 for indices 0 to 8, then
    // 1/2, 1/3 and 1/4. The same seed gives the same vector on every run.
    for (int i = 0; i < 36; ++i) v[i] = std::sin(seed * float(i + 1) + 0.3f) * (1.0f / float(1 + i / 9));
    return v;
}

// The function of the coefficients at a direction.
float At(const float* coefficients, unsigned long order, const math::Vector4T<float>& dir) {
    // Room for order 6. The order must be in 2..6, as SHEvalDirection leaves the array unset for
    // others and the sum would then read it.
    float basis[36];
    SHEvalDirection(basis, order, dir);
    return SHDot(order, coefficients, basis);
}

TEST(SphericalHarmonics, ProductsByTheConstantFunctionReturnTheirInput) {
    const std::vector<float> a = Sample(0.7f);
    std::vector<float> one(36, 0.0f);
    one[0] = 1.0f / 0.2820948f;
    using Multiply = float* (*)(float*, const float*, const float*);
    // Listed by rising order, so that order - 2 is the index.
    const Multiply products[] = {SHMultiply2, SHMultiply3, SHMultiply4, SHMultiply5, SHMultiply6};
    for (unsigned long order = 2; order <= 6; ++order) {
        float out[36];
        ASSERT_EQ(products[order - 2](out, a.data(), one.data()), out) << order;
        for (unsigned long i = 0; i < order * order; ++i) EXPECT_NEAR(out[i], a[i], 1e-5f) << order << " " << i;
        float dispatched[36];
        // The constant is on the left here and on the right above, so the dispatcher is checked
        // together with the exchange of sides.
        ASSERT_EQ(SHMultiply(dispatched, order, one.data(), a.data()), dispatched);
        for (unsigned long i = 0; i < order * order; ++i) EXPECT_NEAR(dispatched[i], out[i], 1e-5f);
    }
    float out[36];
    EXPECT_EQ(SHMultiply(out, 7, a.data(), one.data()), nullptr);
    EXPECT_EQ(SHMultiply(out, 1, a.data(), one.data()), nullptr);
    EXPECT_EQ(SHMultiply4(out, nullptr, one.data()), nullptr);
    EXPECT_EQ(SHMultiply6(nullptr, a.data(), one.data()), nullptr);
}

TEST(SphericalHarmonics, AProductIsTheProjectionOfTheFunctionsProduct) {
    // The projection summed over many evenly spread directions.
    const std::vector<float> a = Sample(0.4f);
    // A second seed keeps the two factors different, so that mixing up a and b inside a product
    // can show.
    const std::vector<float> b = Sample(1.9f);
    for (unsigned long order : {3ul, 5ul, 6ul}) {
        SCOPED_TRACE(order);
        float expected[36] = {};
        constexpr int kPoints = 40000;
        for (int p = 0; p < kPoints; ++p) {
            // Equal steps in z cut the sphere into bands of equal area, so each point counts the
            // same. The half-step offset keeps z off the poles: the first is 1 - 1/40000.
            const float z = 1.0f - (2.0f * float(p) + 1.0f) / float(kPoints);
            const float r = std::sqrt(1.0f - z * z);
            // The fixed turn from one point to the next spreads them around the axis as z falls.
            const float phi = float(p) * 2.3999632f;
            const math::Vector4T<float> dir(r * std::cos(phi), r * std::sin(phi), z, 0.0f);
            float basis[36];
            SHEvalDirection(basis, order, dir);
            // Both functions are evaluated at the direction and multiplied as plain numbers, so
            // the expected values do not depend on the product code under test.
            const float product = At(a.data(), order, dir) * At(b.data(), order, dir);
            for (unsigned long k = 0; k < order * order; ++k) expected[k] += product * basis[k];
        }
        float out[36];
        ASSERT_NE(SHMultiply(out, order, a.data(), b.data()), nullptr);
        for (unsigned long k = 0; k < order * order; ++k) {
            // Each point stands for 4 pi / 40000 of the sphere. The tolerance is wider than
            // elsewhere because the expected side is a finite sum in floats.
            EXPECT_NEAR(out[k], expected[k] * 12.566371f / float(kPoints), 2e-3f) << k;
        }
        // The product does not care which side is which, and may write over a side.
        float swapped[36];
        SHMultiply(swapped, order, b.data(), a.data());
        for (unsigned long k = 0; k < order * order; ++k) EXPECT_NEAR(swapped[k], out[k], 1e-5f);
        // A copy, because the product overwrites it and `a` is needed again for the next order.
        std::vector<float> inPlace = a;
        SHMultiply(inPlace.data(), order, inPlace.data(), b.data());
        for (unsigned long k = 0; k < order * order; ++k) EXPECT_NEAR(inPlace[k], out[k], 1e-5f);
    }
}

TEST(SphericalHarmonics, RotationTurnsADirectionsBasisIntoTheTurnedDirections) {
    const std::vector<float> a = Sample(1.3f);
    float out[36];
    for (unsigned long order = 2; order <= 6; ++order) {
        // A default-constructed matrix has to act as the identity for this check to hold.
        ASSERT_EQ(SHRotate(out, order, math::Matrix44T<float>(), a.data()), out) << order;
        for (unsigned long i = 0; i < order * order; ++i) EXPECT_NEAR(out[i], a[i], 1e-5f) << order << " " << i;
    }
    std::vector<float> same = a;
    EXPECT_EQ(SHRotate(same.data(), 3, math::Matrix44T<float>(), same.data()), nullptr);
    EXPECT_EQ(SHRotate(out, 7, math::Matrix44T<float>(), a.data()), nullptr);
    EXPECT_EQ(out[0], a[0]);  // written before the order is refused
    EXPECT_EQ(SHRotate(out, 3, math::Matrix44T<float>(), nullptr), nullptr);

    // A rotation about an oblique axis, as rows: d * m.
    const float angle = 1.1f;
    // The axis must have unit length for the matrix below to be a rotation: 0.2304 + 0.36 + 0.4096
    // = 1.
    const float ax = 0.48f, ay = 0.6f, az = 0.64f;
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // The signs of the sine terms are those for row vectors: with the axis along z the first row
    // would be (c, s, 0), which takes x towards y. Transposing the matrix would turn the other
    // way.
    const math::Matrix44T<float> m(t * ax * ax + c, t * ax * ay + s * az, t * ax * az - s * ay, 0.0f,
                                   t * ax * ay - s * az, t * ay * ay + c, t * ay * az + s * ax, 0.0f,
                                   t * ax * az + s * ay, t * ay * az - s * ax, t * az * az + c, 0.0f,
                                   0.0f, 0.0f, 0.0f, 1.0f);
    const math::Vector4T<float> d(0.36f, -0.48f, 0.8f, 0.0f);
    // The product d * m is written out, so the expected direction does not rely on the matrix
    // class's own multiplication or its convention.
    const math::Vector4T<float> turned(d.x * m.m[0].x + d.y * m.m[1].x + d.z * m.m[2].x,
                                       d.x * m.m[0].y + d.y * m.m[1].y + d.z * m.m[2].y,
                                       d.x * m.m[0].z + d.y * m.m[1].z + d.z * m.m[2].z, 0.0f);
    float basis[36], expected[36];
    // `d` has unit length (0.1296 + 0.2304 + 0.64 = 1), as the basis needs, and the rotation keeps
    // it so.
    SHEvalDirection(basis, 6, d);
    SHEvalDirection(expected, 6, turned);
    ASSERT_EQ(SHRotate(out, 6, m, basis), out);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(out[i], expected[i], 1e-4f) << i;
    // About z it agrees with the rotation about z: x goes towards y.
    const math::Matrix44T<float> quarter(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    float byZ[36];
    // The angle and the matrix describe the same quarter turn, and all bands are compared, so a
    // sign or index slip in just one of the two functions shows up.
    SHRotateZ(byZ, 6, 1.5707964f, a.data());
    SHRotate(out, 6, quarter, a.data());
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(out[i], byZ[i], 1e-4f) << i;
}

TEST(SphericalHarmonics, AnalyticLights) {
    const math::Vector4T<float> dir(0.0f, 0.6f, 0.8f, 0.0f);
    const math::Vector4T<float> colour(1.0f, 0.5f, 0.25f, 1.0f);
    for (unsigned long order = 2; order <= 6; ++order) {
        SCOPED_TRACE(order);
        float r[36], g[36], b[36], basis[36];
        ASSERT_TRUE(SHEvalDirectionalLight(order, dir, colour, r, g, b));
        SHEvalDirection(basis, order, dir);
        // The divisor depends on the order: 2 has its own, 3 and 4 share one, and 5 and 6 share
        // one. For order 3 each coefficient is the basis value times 3.1415927 / 1.0625, about
        // 2.957.
        const float weight = order <= 2 ? 0.75f : order <= 4 ? 1.0625f : 0.96875f;
        for (unsigned long i = 0; i < order * order; ++i) {
            // Red is 1 in `colour`, so no colour factor appears here; blue is 0.25, hence the next
            // check.
            EXPECT_NEAR(r[i], basis[i] * 3.1415927f / weight, 1e-5f);
            EXPECT_NEAR(b[i], r[i] * 0.25f, 1e-5f);
        }
        // A cone this narrow is the directional light.
        float cone[36], coneG[36];
        // 0.00005 lies below the 1e-4 limit where the cone becomes the directional light, so the
        // values are compared for exact equality. The null blue channel must be skipped without
        // failing the call.
        ASSERT_TRUE(SHEvalConeLight(order, dir, 0.00005f, colour, cone, coneG, nullptr));
        for (unsigned long i = 0; i < order * order; ++i) {
            EXPECT_EQ(cone[i], r[i]);
            EXPECT_EQ(coneG[i], g[i]);
        }
        // Equal colours above and below: a constant.
        float hemisphere[36];
        // Only band 0 can be left when both halves have the same colour, as a constant function
        // has no direction.
        ASSERT_TRUE(SHEvalHemisphereLight(order, dir, colour, colour, hemisphere, nullptr, nullptr));
        EXPECT_GT(hemisphere[0], 0.0f);
        for (unsigned long i = 1; i < order * order; ++i) EXPECT_NEAR(hemisphere[i], 0.0f, 1e-6f) << i;
    }
    float r[36];
    EXPECT_FALSE(SHEvalConeLight(3, dir, 3.2f, colour, r, nullptr, nullptr));
    EXPECT_FALSE(SHEvalConeLight(3, dir, -0.1f, colour, r, nullptr, nullptr));
    // Not-a-number compares false with every bound, so a check written only as "below 0 or above
    // the limit" would let it through.
    EXPECT_FALSE(SHEvalConeLight(3, dir, std::nanf(""), colour, r, nullptr, nullptr));
    // 3.1416 is slightly above pi, so the upper limit must leave some room for a rounded pi; 3.2
    // above is beyond it.
    EXPECT_TRUE(SHEvalConeLight(3, dir, 3.1416f, colour, r, nullptr, nullptr));
    EXPECT_FALSE(SHEvalDirectionalLight(7, dir, colour, r, nullptr, nullptr));
    // Red must be present even when another channel is given.
    EXPECT_FALSE(SHEvalDirectionalLight(3, dir, colour, nullptr, r, nullptr));
    EXPECT_FALSE(SHEvalSphericalLight(3, dir, -1.0f, colour, r, nullptr, nullptr));
    EXPECT_FALSE(SHEvalHemisphereLight(1, dir, colour, colour, r, nullptr, nullptr));

    // A light over the whole upper hemisphere (a cone of a right angle) and
    // a sphere around the viewer both light every direction of their cap:
    // the sphere's band 0 is the cap integral of a constant over it.
    float sphere[9];
    ASSERT_TRUE(SHEvalSphericalLight(3, math::Vector4T<float>(0.0f, 0.0f, 2.0f, 0.0f), 1.0f, colour, sphere, nullptr,
                                     nullptr));
    const float cap = std::sqrt(3.141593f) * (1.0f - std::cos(std::asin(0.5f)));
    EXPECT_NEAR(sphere[0], 0.2820948f * cap * 2.0f * std::sqrt(3.1415927f), 1e-5f);
    EXPECT_NEAR(sphere[1], 0.0f, 1e-6f);  // symmetric about z: only m = 0 terms
    EXPECT_NEAR(sphere[3], 0.0f, 1e-6f);
    // The light lies towards +z, so the z term of band 1 must be positive.
    EXPECT_GT(sphere[2], 0.0f);
    // Inside the sphere: the whole half-space, whatever the distance.
    float inside[9], closer[9];
    // Here radius over distance is 2, and 4 in the next call; neither has an arcsine, so a viewer
    // inside needs a case of its own.
    SHEvalSphericalLight(3, math::Vector4T<float>(0.0f, 0.0f, 0.5f, 0.0f), 1.0f, colour, inside, nullptr, nullptr);
    SHEvalSphericalLight(3, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 0.0f), 1.0f, colour, closer, nullptr, nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(inside[i], closer[i]);
}

// Six faces of `side` texels, every texel `value` in red, green and blue.
struct Faces {
    std::vector<uint8_t> texels;
    // The six images point into the one buffer `texels`, so it must not be resized or freed while
    // they are in use.
    render::ImageData images[6];
    Faces(unsigned side, uint8_t value, unsigned secondWidth = 0) : texels(side * side * 4, value) {
        for (render::ImageData& face : images) {
            face.m_width = side;
            face.m_height = side;
            face.m_format = render::FORMAT_R8G8B8A8_UNORM;
            face.m_pixelData.m_pData = texels.data();
            // Four bytes a texel with no padding between rows; alpha gets the same value as the
            // colours.
            face.m_pixelData.m_RowPitch = side * 4;
        }
        // Changes the first face's width but not its height, which makes it non-square; 0 leaves
        // all six square.
        if (secondWidth != 0) images[0].m_width = secondWidth;
    }
};

TEST(SphericalHarmonics, AUniformCubeMapProjectsToItsConstantBand) {
    // Side 1 covers the single-texel case, where the texel step is 0 and each face is sampled at
    // its centre.
    for (unsigned side : {16u, 1u}) {
        SCOPED_TRACE(side);
        Faces faces(side, 128);
        float r[9], g[9];
        ASSERT_EQ(SHProjectCubeMap(3, faces.images, 6, r, g, nullptr), 0);
        // A byte of 128 counts as 128 / 256 = 0.5, so band 0 is 0.2820948 * 12.566371 * 0.5, about
        // 1.7725, whatever the face size.
        EXPECT_NEAR(r[0], 0.2820948f * 12.566371f * 128.0f / 256.0f, 1e-4f);
        EXPECT_FLOAT_EQ(g[0], r[0]);
        // The higher bands cancel through the symmetry of six equal faces: opposite texels cancel
        // band 1, and the three axes balance each other in band 2.
        for (int i = 1; i < 9; ++i) EXPECT_NEAR(r[i], 0.0f, 1e-4f) << i;
    }
    // One bright face (+X) leans the linear band towards x: (l, m) = (1, 1)
    // carries -x, so it goes negative.
    Faces faces(4, 0);
    std::vector<uint8_t> bright(4 * 4 * 4, 255);
    // Only face 0 is redirected; the other five keep the shared zero texels and still count in the
    // total weight.
    faces.images[0].m_pixelData.m_pData = bright.data();
    float r[9];
    ASSERT_EQ(SHProjectCubeMap(3, faces.images, 6, r, nullptr, nullptr), 0);
    EXPECT_LT(r[3], -0.1f);
    // The +X face is symmetric in y, so the y term of band 1 cancels.
    EXPECT_NEAR(r[1], 0.0f, 1e-4f);
}

TEST(SphericalHarmonics, TheProjectionRefusesWhatItCannotRead) {
    float r[9];
    // A marker value; the last check reads it after all three refusals, so a write by any of them
    // to the first coefficient would show.
    for (float& v : r) v = 5.0f;
    Faces notSquare(4, 100, 3);
    EXPECT_EQ(SHProjectCubeMap(3, notSquare.images, 6, r, nullptr, nullptr), 1);
    Faces five(4, 100);
    // The array does hold six faces, so the refusal comes from the count passed in.
    EXPECT_EQ(SHProjectCubeMap(3, five.images, 5, r, nullptr, nullptr), 1);
    EXPECT_EQ(SHProjectCubeMap(7, five.images, 6, r, nullptr, nullptr), 1);
    EXPECT_EQ(r[0], 5.0f);
}

}  // namespace
}  // namespace tvk::graphics
