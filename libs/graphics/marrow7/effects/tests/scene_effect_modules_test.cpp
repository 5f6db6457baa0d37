// The modules of the water's planar reflection and of caustics on Mesa:
// the reflection map's size by quality, and the caustics targets, which
// every quality makes at the same sizes and quality -1 releases.
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/textures/texture.h"

namespace tvk::graphics::test {
namespace {

// Checks how graphics quality decides the render targets of the planar reflection and of the
// caustics. The first test calls the static size function alone and needs no device. The others
// run on a real core: they enable an effect, change its quality and look at the textures its
// manager then holds. In both modules enabling alone makes no map, and GRAPHICS_QUALITY_NONE
// returns false while still releasing what was made.
TEST(PlanarReflectionQuality, EachQualityHasItsMapSize) {
    // The field made is the expected return value. Ultra takes the 1280 x 720 passed in when sizes
    // need not be powers of two, and otherwise falls back to 2048 x 1024. An unknown quality such
    // as 7 and GRAPHICS_QUALITY_NONE both end at 2048 x 2048, so only the return value tells them
    // apart.
    struct Case {
        GraphicsQuality quality;
        bool nonPowerOfTwo;
        bool made;
        int32_t width, height;
    };
    const Case kCases[] = {{GRAPHICS_QUALITY_LOW, true, true, 512, 256},
                           {GRAPHICS_QUALITY_MEDIUM, true, true, 1024, 512},
                           {GRAPHICS_QUALITY_HIGH, true, true, 2048, 1024},
                           {GRAPHICS_QUALITY_ULTRA, true, true, 1280, 720},
                           {GRAPHICS_QUALITY_ULTRA, false, true, 2048, 1024},
                           {GraphicsQuality(7), true, true, 2048, 2048},
                           {GRAPHICS_QUALITY_NONE, true, false, 2048, 2048}};
    for (const Case& c : kCases) {
        // A fresh configuration for each case, so that no size carries over from the row before.
        ReflectionManager::Config config;
        EXPECT_EQ(PlanarReflection::GetQualitySize(c.quality, c.nonPowerOfTwo, 1280, 720, config), c.made) << c.quality;
        EXPECT_EQ(config.m_width, c.width) << c.quality;
        EXPECT_EQ(config.m_height, c.height) << c.quality;
    }
}

class SceneEffectModulesTest : public tvk::test::MW7CoreFixture {};

TEST_F(SceneEffectModulesTest, QualityMinusOneReleasesTheReflectionMapAndARealQualityRemakesIt) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(REFLECTION, true);
    ASSERT_TRUE(effects.IsEnabled(REFLECTION));
    PlanarReflection& reflection = effects.GetEffect<PlanarReflection>(REFLECTION);
    // The map waits for a quality; until then callers get null.
    EXPECT_EQ(reflection.GetReflectionManager().GetReflectionMapAtlas(), nullptr);
    ASSERT_TRUE(effects.SetEffectQuality(REFLECTION, GRAPHICS_QUALITY_LOW));
    ASSERT_NE(reflection.GetReflectionManager().GetReflectionMapAtlas(), nullptr);
    EXPECT_EQ(reflection.GetReflectionManager().GetReflectionMapAtlas()->GetDesc().m_Width, 512u);
    // False here means that there is no map to use, not that the release failed.
    EXPECT_FALSE(reflection.OnQualityChange(GRAPHICS_QUALITY_NONE));
    EXPECT_EQ(reflection.GetReflectionManager().GetReflectionMapAtlas(), nullptr);
    EXPECT_TRUE(reflection.OnQualityChange(GRAPHICS_QUALITY_MEDIUM));
    ASSERT_NE(reflection.GetReflectionManager().GetReflectionMapAtlas(), nullptr);
    // Low's map was 512 x 256 and medium's is 1024 x 512, so a height of 512 shows that the map
    // was really made anew.
    EXPECT_EQ(reflection.GetReflectionManager().GetReflectionMapAtlas()->GetDesc().m_Height, 512u);
    reflection.OnQualityChange(GRAPHICS_QUALITY_NONE);
}

TEST_F(SceneEffectModulesTest, EveryQualityMakesTheThreeCausticsMapsAtTheDefaultSizes) {
    EffectManager& effects = m_core->GetEffectManager();
    Caustics& caustics = effects.GetEffect<Caustics>(CAUSTICS);
    // Asked before enabling, because a device that lacks the formats or image access would fail
    // the assertion below instead of skipping.
    if (!caustics.IsSupported()) GTEST_SKIP() << "no alpha-8 targets or image load and store";
    effects.EnableEffect(CAUSTICS, true);
    ASSERT_TRUE(effects.IsEnabled(CAUSTICS));
    // This reference is used across the quality changes, so the manager has to stay in place while
    // its maps are replaced.
    const CausticsManager& manager = caustics.GetCausticsManager();
    EXPECT_EQ(manager.GetCausticsFloatMapAtlas(), nullptr);
    // The two ends of the range stand for the qualities between them; both must give the same
    // sizes and formats.
    for (GraphicsQuality quality : {GRAPHICS_QUALITY_LOW, GRAPHICS_QUALITY_ULTRA}) {
        ASSERT_TRUE(caustics.OnQualityChange(quality)) << quality;
        struct Map {
            const render::Texture* texture;
            uint32_t side;
            render::Format format;
        };
        for (const Map& m : {Map{manager.GetCausticsIntegerMapAtlas(), 1024, render::FORMAT_R32_UINT},
                             Map{manager.GetCausticsFloatMapAtlas(), 1024, render::FORMAT_R16_FLOAT},
                             Map{manager.GetCausticsComputeMapAtlas(), 2048, render::FORMAT_A8_UNORM}}) {
            // Stops the test on a missing map, since the next lines read its description.
            ASSERT_NE(m.texture, nullptr) << quality;
            EXPECT_EQ(m.texture->GetDesc().m_Width, m.side);
            EXPECT_EQ(m.texture->GetDesc().m_Height, m.side);
            EXPECT_EQ(m.texture->GetDesc().m_Format, m.format);
        }
        // The viewports must match their maps, 1024 for the first two and 2048 for the compute
        // map, or drawing would cover only part of a map or run past it.
        EXPECT_EQ(manager.GetCausticsMapViewport().m_Width, 1024);
        EXPECT_EQ(manager.GetCausticsComputeMapViewport().m_Height, 2048);
    }
    EXPECT_FALSE(caustics.OnQualityChange(GRAPHICS_QUALITY_NONE));
    EXPECT_EQ(manager.GetCausticsIntegerMapAtlas(), nullptr);
    EXPECT_EQ(manager.GetCausticsComputeMapAtlas(), nullptr);
}

// Runs without enabling the effect or asking for support, as Update is only expected to keep the
// view and the height.
TEST_F(SceneEffectModulesTest, TheCausticsViewIsKeptWithItsPlaneHeight) {
    CausticsManager& manager = m_core->GetEffectManager().GetEffect<Caustics>(CAUSTICS).GetCausticsManager();
    math::Matrix44T<float> view, projection;
    // The camera sits 100 above the origin and looks straight down, so its up vector has to be z;
    // y would be parallel to the line of sight and give no valid basis.
    math::Matrix44LookAtLH(view, math::Vector3T<float>(0.0f, 100.0f, 0.0f), math::Vector3T<float>(0.0f, -1.0f, 0.0f),
                           math::Vector3T<float>(0.0f, 0.0f, 1.0f), 1.0f);
    math::Matrix44OrthographicLH(projection, -50.0f, 50.0f, -50.0f, 50.0f, 1.0f, 200.0f,
                                 math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    manager.Update(ViewTransforms(view, projection), 12.5f);
    EXPECT_EQ(manager.GetCausticsPlaneHeight(), 12.5f);
    // The product is view first, then projection, the order for row vectors; swapped operands
    // would give another matrix.
    EXPECT_EQ(manager.GetViewTransforms().GetViewProjMatrix(), view * projection);
}

}  // namespace
}  // namespace tvk::graphics::test
