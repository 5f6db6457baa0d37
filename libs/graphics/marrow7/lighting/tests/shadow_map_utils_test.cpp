// The cascade geometry helpers that fitting does not call: box corners, the
// sphere through two points and the snapping of a light-space box.
#include <gtest/gtest.h>

#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"

namespace tvk::graphics {
namespace {

using V4 = math::Vector4T<float>;

TEST(ShadowMapUtils, AABBPointsRunTheMinusZFaceFirstWithXFastest) {
    CascadePoints points;
    CreateAABBPoints(points, V4(10.0f, 20.0f, 30.0f, 1.0f), V4(1.0f, 2.0f, 3.0f, 0.0f));
    const float expected[8][3] = {{11, 22, 27}, {9, 22, 27}, {11, 18, 27}, {9, 18, 27},
                                  {11, 22, 33}, {9, 22, 33}, {11, 18, 33}, {9, 18, 33}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(points[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(points[i].z, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(points[i].w, 1.0f) << i;
    }
}

TEST(ShadowMapUtils, TheSphereOfTwoPointsHasThemOnItsSurface) {
    math::Sphere sphere;
    CreateFrustumBoundingSphere(sphere, V4(-4.0f, 2.0f, 0.0f, 1.0f), V4(4.0f, 2.0f, 0.0f, 1.0f));
    EXPECT_NEAR(sphere.GetCentre().x, 0.0f, 1e-4f);
    EXPECT_NEAR(sphere.GetCentre().y, 2.0f, 1e-4f);
    EXPECT_NEAR(sphere.GetCentre().z, 0.0f, 1e-4f);
    EXPECT_NEAR(sphere.GetRadius(), 4.0f, 1e-3f);
}

TEST(ShadowMapUtils, TheBoxSnapRoundsXAndYToTexelsAndKeepsZAndW) {
    struct Case {
        V4 min, max;
        uint32_t resolution;
        V4 snappedMin, snappedMax;
    };
    const Case cases[] = {
        // Resolution 10 over 10 wide: texels of 1.
        {{0.4f, 0.4f, 5.0f, 1.0f}, {10.4f, 10.4f, 9.0f, 1.0f}, 10, {0, 0, 5, 1}, {10, 10, 9, 1}},
        // Halves round away from zero.
        {{-0.5f, 0.5f, -3.0f, 2.0f}, {9.5f, 10.5f, 3.0f, 2.0f}, 10, {-1, 1, -3, 2}, {10, 11, 3, 2}},
        // Texels of 2 in x, 0.5 in y.
        {{1.2f, 0.3f, 0, 1}, {21.2f, 5.3f, 0, 1}, 10, {2, 0.5f, 0, 1}, {22, 5.5f, 0, 1}},
    };
    for (const Case& c : cases) {
        V4 min = c.min, max = c.max;
        SnapProjectionToTexelBoundaries(&min, &max, c.resolution);
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_NEAR(min[i], c.snappedMin[i], 1e-5f) << i;
            EXPECT_NEAR(max[i], c.snappedMax[i], 1e-5f) << i;
        }
    }
}

}  // namespace
}  // namespace tvk::graphics
