// The engine's start-up constants: the z flip turns animation data over
// and leaves x and y, the orthogonal turn, and the render-target names.
#include "graphics/view/engine_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tvk::graphics {
namespace {

TEST(EngineConstants, TheAnimationMatrixFlipsZAlone) {
    const math::Vector3 flipped = MAYA_ANIM_INVERT_MATRIX.TransformPoint(math::Vector3(2.0f, 3.0f, 5.0f));
    EXPECT_FLOAT_EQ(flipped.x, 2.0f);
    EXPECT_FLOAT_EQ(flipped.y, 3.0f);
    EXPECT_FLOAT_EQ(flipped.z, -5.0f);
}

TEST(EngineConstants, TheOrthogonalTurnIsMinusAQuarterOnXAndY) {
    EXPECT_FLOAT_EQ(WORLD_ORTHOGONAL.x, -float(M_PI / 2));
    EXPECT_FLOAT_EQ(WORLD_ORTHOGONAL.y, -float(M_PI / 2));
    EXPECT_FLOAT_EQ(WORLD_ORTHOGONAL.z, 0.0f);
}

TEST(EngineConstants, RenderTargetNames) {
    EXPECT_STREQ(VIEWRT_LUMINANCE_ADAPTED.c_str(), "LUMINANCE_ADAPTED");
    EXPECT_STREQ(VIEWRT_LUMINANCE_ADAPTED_PREVIOUS.c_str(), "LUMINANCE_ADAPTED_PREVIOUS");
    EXPECT_STREQ(VIEWRT_LUMINANCE_AVERAGE.c_str(), "VIEWRT_LUMINANCE_AVERAGE");
    EXPECT_EQ(VIEWRT_LUMINANCE_AVERAGE.GetHash(), HashedString32("VIEWRT_LUMINANCE_AVERAGE").GetHash());
    EXPECT_NE(VIEWRT_LUMINANCE_ADAPTED.GetHash(), VIEWRT_LUMINANCE_ADAPTED_PREVIOUS.GetHash());
}

}  // namespace
}  // namespace tvk::graphics
