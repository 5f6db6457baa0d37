// The point-light indices effects of map squares: their registry by square
// and world position, the square's inset bounds and the clamp limits cut to
// them, the intensities behind index 0, and the visible-light test.
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;
using V4 = math::Vector4T<float>;

class PointLightIndicesEffectTest : public tvk::test::MW7CoreFixture {
protected:
    shared_ptr<PointLightIndicesEffect> Make() { return PointLightIndicesEffectPool::MakeShared(*m_core, 0); }
    void TearDown() override {
        // The registry is static and outlives a test, so an effect left in it would make the next
        // AddEffect for that square assert. The sweep covers the one square used here, (3, 4), and
        // needs no list of what was added, since removing an empty square just returns 0.
        for (int x = 0; x < 60; ++x)
            for (int z = 0; z < 60; ++z) PointLightIndicesEffect::RemoveEffect(x, z);
        MW7CoreFixture::TearDown();
    }
};

// The key is z * 256 + x in whole squares of 8192 units: x = 50.5 and z = 51.25 squares give 51 *
// 256 + 50 = 13106. The second case tells truncation from rounding down: -100 / 8192 becomes 0,
// not -1. The third sits on the border, where 8191 is still square 0 and 8192 is already square 1.
TEST_F(PointLightIndicesEffectTest, KeysAreTheSquareOfThePositionTruncatedTowardsZero) {
    struct Case {
        V3 position;
        uint32_t key;
    } const cases[] = {
        {{50.5f * 8192.0f, 0.0f, 51.25f * 8192.0f}, 13106},
        {{-100.0f, 0.0f, 5.0f}, 0},
        {{8191.0f, 0.0f, 8192.0f}, 256},
    };
    for (const Case& c : cases) EXPECT_EQ(PointLightIndicesEffect::GetKeyFromWorldPos(c.position), c.key);
    EXPECT_EQ(PointLightIndicesEffect::GetKeyFromMapSquare(50, 50), 12850u);
}

TEST_F(PointLightIndicesEffectTest, TheRegistryFindsASquaresEffectByPosition) {
    shared_ptr<PointLightIndicesEffect> effect = Make();
    PointLightIndicesEffect::AddEffect(3, 4, effect);
    EXPECT_EQ(PointLightIndicesEffect::GetEffect(V3(3.5f * 8192.0f, 0.0f, 4.1f * 8192.0f)), effect);
    EXPECT_EQ(PointLightIndicesEffect::GetEffect(3, 4), effect);
    // The exchanged pair has to miss, which shows that x and z keep separate places in the key.
    EXPECT_EQ(PointLightIndicesEffect::GetEffect(4, 3), nullptr);
    // The bounds run (min x, min z, max x, max z), each side 64 units inside the square: x goes
    // from 24640 to 32704, z from 32832 to 40896.
    EXPECT_EQ(effect->GetMapSquareBounds(), V4(3 * 8192 + 64, 4 * 8192 + 64, 3 * 8192 + 8128, 4 * 8192 + 8128));
    // Registering a square twice is a programming error.
    {
        tvk::test::AssertCapture asserts;
        PointLightIndicesEffect::AddEffect(3, 4, Make());
        EXPECT_EQ(asserts.LastMessage(), "s_effectMap.count(key) == 0");
    }
    // The origin lies in square (0, 0), which holds nothing, so the count of removed entries is 0.
    EXPECT_EQ(PointLightIndicesEffect::RemoveEffect(V3(0.0f, 0.0f, 0.0f)), 0u);
    effect->SetTexture(make_shared<render::Texture2D>("PointLightIndices"));
    EXPECT_TRUE(effect->IsReady());
    // Removing releases the texture.
    EXPECT_EQ(PointLightIndicesEffect::RemoveEffect(V3(3.5f * 8192.0f, 0.0f, 4.5f * 8192.0f)), 1u);
    // The test's own pointer keeps the effect alive after removal, so it can still be asked. That
    // this effect lost its texture also shows that the refused second AddEffect did not replace
    // it.
    EXPECT_FALSE(effect->IsReady());
    EXPECT_EQ(PointLightIndicesEffect::GetEffect(3, 4), nullptr);
}

// The limits take the larger of the lower corners and the smaller of the upper ones. Square (1, 1)
// spans 8192 + 64 = 8256 to 8192 + 8128 = 16320 on both axes, so a rectangle within it comes back
// unchanged.
TEST_F(PointLightIndicesEffectTest, ClampLimitsAreTheRectangleCutToTheSquare) {
    shared_ptr<PointLightIndicesEffect> effect = Make();
    effect->SetMapSquareFineCoordBounds(1, 1);
    struct Case {
        V4 given, limits;
    } const cases[] = {
        {{0, 0, 100000, 100000}, {8256, 8256, 16320, 16320}},
        {{9000, 9500, 10000, 12000}, {9000, 9500, 10000, 12000}},
        {{0, 0, 100, 100}, {8256, 8256, 100, 100}},  // disjoint: inverted, used as it is
    };
    for (const Case& c : cases) {
        effect->SetFineCoordBounds(c.given);
        EXPECT_EQ(effect->GetClampLimits(), c.limits);
    }
    // A negative level is raised to 0.
    effect->SetLevel(-3);
    EXPECT_EQ(effect->GetLevel(), 0);
}

// Light i of the list lands at index i + 1, because index 0 is kept at intensity 0. An empty list
// therefore still counts one entry, and two lights count three.
TEST_F(PointLightIndicesEffectTest, IntensitiesFollowIndexZeroAndOnlyGrow) {
    shared_ptr<PointLightIndicesEffect> effect = Make();
    effect->SetPointLightIntensities({});
    EXPECT_EQ(effect->GetIntensityCount(), 1u);
    effect->SetPointLightIntensities({0.5f, 0.25f});
    ASSERT_EQ(effect->GetIntensityCount(), 3u);
    EXPECT_EQ(effect->GetIntensities()[0], 0.0f);
    EXPECT_EQ(effect->GetIntensities()[2], 0.25f);
    // A shorter list overwrites only the entries it reaches: index 1 becomes 0.75, while index 2
    // keeps 0.25 from the call before and the count stays at 3.
    effect->SetPointLightIntensities({0.75f});
    EXPECT_EQ(effect->GetIntensityCount(), 3u);
    EXPECT_EQ(effect->GetIntensities()[1], 0.75f);
    EXPECT_EQ(effect->GetIntensities()[2], 0.25f);
    // The table stops at 256 entries with index 0 included, so 255 of the 300 intensities fit and
    // the last 45 are dropped.
    effect->SetPointLightIntensities(std::vector<float>(300, 1.0f));
    EXPECT_EQ(effect->GetIntensityCount(), 256u);
    EXPECT_EQ(effect->GetIntensities()[255], 1.0f);
}

// With no lights the answer is false. The first light is 25 away with radii adding up to 20, so it
// misses; the second is exactly 20 away, and touching counts as meeting. One such light is enough,
// whatever the others do.
TEST_F(PointLightIndicesEffectTest, AVisibleLightInfluencesASphereItMeets) {
    shared_ptr<PointLightIndicesEffect> effect = Make();
    const math::Sphere probe(V3(0.0f, 0.0f, 0.0f), 10.0f);
    EXPECT_FALSE(effect->TestVisiblePointLightInfluence(probe));
    effect->GetVisiblePointLights().push_back(math::Sphere(V3(25.0f, 0.0f, 0.0f), 10.0f));
    EXPECT_FALSE(effect->TestVisiblePointLightInfluence(probe));
    effect->GetVisiblePointLights().push_back(math::Sphere(V3(0.0f, 20.0f, 0.0f), 10.0f));
    EXPECT_TRUE(effect->TestVisiblePointLightInfluence(probe));
}

}  // namespace
}  // namespace tvk::graphics
