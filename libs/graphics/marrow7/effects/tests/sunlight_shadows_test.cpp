// The sun-shadow module on Mesa: each graphics quality builds the cascade
// manager's atlas at its size and depth format with the quality's
// cascades, and the module's update hands over the manager's constants.
#include <array>
#include <cmath>
#include <string>

#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"
#include "math/matrix/projection.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics::test {
namespace {

class SunlightShadowsTest : public tvk::test::MW7CoreFixture {
protected:
    // Enabling comes before the lookup, so a test can call this first and needs no other
    // preparation of the effect manager.
    SunlightShadows& Shadows() {
        EffectManager& effects = m_core->GetEffectManager();
        effects.EnableEffect(SUNLIGHT_SHADOWS, true);
        return effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS);
    }
    // A camera with a default view matrix, a 60 degree field of view (1.0471976 radians), a square
    // aspect and a depth range from 1 to 20000.
    static ViewTransforms Camera() {
        math::Matrix44T<float> projection;
        math::Matrix44PerspectiveFovLH(projection, 1.0471976f, 1.0f, 1.0f, 20000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        return ViewTransforms(math::Matrix44T<float>(), projection);
    }
};

// One manager goes through all four qualities in turn, so each pass also checks that a change of
// quality replaces the atlas, the cascades and the config left by the one before.
TEST_F(SunlightShadowsTest, EachQualityBuildsItsAtlasAndCascades) {
    SunlightShadows& shadows = Shadows();
    const DirLightCsmManager& manager = shadows.GetSunlightCsmManager();
    EXPECT_EQ(manager.GetShadowMapAtlasRT(), nullptr) << "no atlas before a quality";
    // Ultra asks for up to 24 depth bits, but the device may offer fewer. The expected depth is
    // therefore taken from the device caps, while the other qualities expect 16 everywhere.
    const uint32_t maxBits24 =
        render::GetMaxDepthBufferBits(render::RenderDevice::Instance().GetDeviceCaps(), 24);
    struct Case {
        GraphicsQuality quality;
        uint32_t atlasSide, cascades, depthBits;
        float farClip;
        LightProjectionFit fit;
    };
    const Case kCases[] = {{GRAPHICS_QUALITY_LOW, 2048, 2, 16, 10000.0f, BOUNDING_SPHERE_FIT},
                           {GRAPHICS_QUALITY_MEDIUM, 2048, 3, 16, 12500.0f, BOUNDING_SPHERE_FIT},
                           {GRAPHICS_QUALITY_HIGH, 2048, 4, 16, 17500.0f, VIEW_FRUSTUM_FIT},
                           {GRAPHICS_QUALITY_ULTRA, 4096, 4, maxBits24, 25000.0f, VIEW_FRUSTUM_FIT}};
    // The manager reference stays valid over the quality changes, but the atlas and its textures
    // are fetched again in each pass, because a new quality may have replaced them.
    for (const Case& c : kCases) {
        ASSERT_TRUE(shadows.OnQualityChange(c.quality)) << c.quality;
        ASSERT_NE(manager.GetShadowMapAtlasRT(), nullptr) << c.quality;
        EXPECT_EQ(manager.GetShadowMapAtlasRT()->GetName(), std::string("DirLightShadowMapAtlas"));
        const render::Texture* depth = manager.GetShadowDepthMapAtlas();
        const render::Texture* translucency = manager.GetShadowTranslucencyMapAtlas();
        ASSERT_NE(depth, nullptr);
        ASSERT_NE(translucency, nullptr);
        EXPECT_EQ(depth->GetDesc().m_Width, c.atlasSide) << c.quality;
        EXPECT_EQ(depth->GetDesc().m_Height, c.atlasSide) << c.quality;
        EXPECT_EQ(translucency->GetDesc().m_Width, c.atlasSide) << c.quality;
        // The format is checked both ways: the one chosen for the bit count must be the texture's
        // format, and that format must report the same bit count back.
        EXPECT_EQ(depth->GetDesc().m_Format, render::GetFormatFromDepthStencilBits(c.depthBits, 0, false));
        EXPECT_EQ(render::GetFormatDepthBits(depth->GetDesc().m_Format), c.depthBits) << c.quality;
        EXPECT_EQ(translucency->GetDesc().m_Format,
                  render::GetAlpha8TextureFormat(render::RenderDevice::Instance().GetDeviceCaps()));
        EXPECT_EQ(manager.GetShadowMapAtlasViewport().m_Width, int(c.atlasSide));
        EXPECT_EQ(manager.GetCascadeCount(), c.cascades) << c.quality;
        EXPECT_FLOAT_EQ(manager.GetMaxShadowDistance(), c.farClip);
        // The fit is read from cascade 3 even where the quality uses only two or three cascades,
        // so the config has to fill in all four entries whatever the count.
        EXPECT_EQ(manager.GetCascadeLightProjFit(3), c.fit);
        EXPECT_FLOAT_EQ(manager.GetConfig().m_CascadeNearClip, 5.0f);
        EXPECT_FLOAT_EQ(manager.GetShadowMapClip2TexMat(0).m[3].z, -0.0065f);
        EXPECT_EQ(shadows.GetCurrentConfig().m_CascadeUpdateInterval[3], 3u);
        // The last quadrant's viewport inside its one-texel border.
        const render::Viewport& last = manager.GetShadowMapCascade(3).GetShadowMapViewport();
        // The atlas is split into four quadrants. With a side of 2048 the last one starts at 1024,
        // so its viewport starts at 1025 and is 1022 wide, which leaves one texel free on either
        // side.
        EXPECT_EQ(last.m_X, int(c.atlasSide / 2) + 1);
        EXPECT_EQ(last.m_Width, int(c.atlasSide / 2) - 2);
        // Cascades beyond the quality's count must have their occlusion test switched off. Low
        // uses two, so 0 and 1 have it on while 2 and 3 have it off.
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_EQ(manager.GetShadowMapCascade(i).GetCascadeOcclusionTestEnabled(), i < c.cascades)
                << c.quality << " " << i;
        }
        RenderTargetData data;
        manager.GetShadowMapAtlasRenderTargetData(data);
        EXPECT_EQ(data.m_renderTargets, manager.GetShadowMapAtlasRT().get());
        EXPECT_EQ(data.m_flags, 2u);
        EXPECT_EQ(data.m_clearColour.x, 1.0f);
        // A fresh stack each time: one pushed on top pops, the base stays.
        DirLightCsmManager::Config top = shadows.GetCurrentConfig();
        // No quality uses 321 as its far clip, so reading it back proves that the pushed config
        // took effect at once. The first pop then restores the quality's config, and the second
        // finds only the base and must leave it.
        top.m_CascadeFarClip = 321.0f;
        shadows.PushConfig(top);
        EXPECT_FLOAT_EQ(manager.GetCascadeFarClip(), 321.0f);
        shadows.PopConfig();
        shadows.PopConfig();
        EXPECT_FLOAT_EQ(manager.GetCascadeFarClip(), c.farClip);
    }
    // Quality NONE gives the atlas back, which returns the manager to the state it had before the
    // first quality was set.
    shadows.OnQualityChange(GRAPHICS_QUALITY_NONE);
    EXPECT_EQ(manager.GetShadowMapAtlasRT(), nullptr);
}

// Each update records one mark per cascade, x for drawn and a dot for skipped, so the strings
// below read as timelines over six frames.
TEST_F(SunlightShadowsTest, CascadesWithIntervalsSkipFramesOnlyWhenAllowed) {
    SunlightShadows& shadows = Shadows();
    ASSERT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_HIGH));
    DirLightCsmManager& manager = shadows.GetSunlightCsmManager();
    // The counters belong to the caller and carry the skipping from one update to the next, so the
    // same array has to be passed every time. A fresh one in each frame would start the intervals
    // over.
    std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
    const math::Vector3T<float> light = math::Vector3Normalize(math::Vector3T<float>(0.3f, -0.8f, 0.5f));
    std::string drawn[4];
    for (int frame = 0; frame < 6; ++frame) {
        manager.Update(Camera(), light, counters, true);
        for (unsigned i = 0; i < 4; ++i) drawn[i] += manager.GetShadowMapCascade(i).GetMayRender() ? 'x' : '.';
    }
    EXPECT_EQ(drawn[0], "xxxxxx");
    // Cascade 2 is drawn every second frame and cascade 3 every third. Starting from zeroed
    // counters, each first waits out its interval: cascade 3 skips two frames and draws on the
    // third.
    EXPECT_EQ(drawn[2], ".x.x.x");
    EXPECT_EQ(drawn[3], "..x..x");
    // This is the seventh update, on which cascade 3 would be skipped by its interval of three,
    // having just drawn on the sixth. That it may render comes from the last argument alone.
    manager.Update(Camera(), light, counters, false);
    EXPECT_TRUE(manager.GetShadowMapCascade(3).GetMayRender()) << "skipping not allowed";
    shadows.OnQualityChange(GRAPHICS_QUALITY_NONE);
}

TEST_F(SunlightShadowsTest, UpdateHandsOverTheStrengthTheLightViewAndTheConstants) {
    SunlightShadows& shadows = Shadows();
    ASSERT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_LOW));
    DirLightCsmManager& manager = shadows.GetSunlightCsmManager();
    std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
    // The manager has to be updated first, because the split distances and the light view that the
    // module passes on are worked out for a camera and a light direction.
    manager.Update(Camera(), math::Vector3Normalize(math::Vector3T<float>(0.3f, -0.8f, 0.5f)), counters, false);
    // Without TRANSITIONS every transition reads its target at once.
    m_core->GetEffectManager().EnableEffect(TRANSITIONS, false);
    // With transitions off the 5000 given here causes no gradual change, so a single Update is
    // enough to read the full 0.4.
    shadows.SetSunlightShadowStrength(0.4f, 5000, 0);
    shadows.Update();
    EXPECT_FLOAT_EQ(manager.GetShadowStrength(), 0.4f);
    const DirLightCsmManager::ShaderConsts& consts = shadows.GetShaderConsts();
    EXPECT_FLOAT_EQ(consts.m_mappingParams.z, 0.4f);
    EXPECT_FLOAT_EQ(consts.m_mappingParams.w, 2.0f);
    // Low has two cascades, and the fourth component is expected to hold the split distance at
    // index 1 rather than one at index 3.
    EXPECT_FLOAT_EQ(consts.m_cascadeFrustumViewDepths.w, manager.GetSplitDistances()[1]);
    EXPECT_EQ(shadows.GetSunlightViewTransform().m[2].z, manager.GetLightViewMatrix().m[2].z);
    shadows.OnQualityChange(GRAPHICS_QUALITY_NONE);
}

TEST_F(SunlightShadowsTest, TheSunTweaksSetTheDirectionAndTheGammaCorrectedColours) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(SUNLIGHT_DIRECT_LIGHTING, true);
    effects.EnableEffect(TRANSITIONS, false);
    SunlightDirectLighting& sun = effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
    // These values are the starting point of the sliders. The half-grey colour makes the gamma
    // step visible, since 0.5 to the power 2.2 is about 0.218.
    sun.SetTweakValues(math::Vector3T<float>(0.0f, -1.0f, 0.0f), math::Vector3T<float>(0.5f, 0.5f, 0.5f), 2.0f, 1.0f,
                       1.0f, true);
    tweak::Container root;
    sun.InitialiseTweakVars(root, effects);
    tweak::Container* panel = root.FindGroup("Sunlight");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->FindGroup("Sun Position"), nullptr);
    tweak::test::Show(*panel);
    tweak::Slider* x = panel->FindGroup("Sun Position")->FindSlider("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetMin(), -100.0f);
    tweak::test::Drag(x, 100.0f);  // direction (100, -1, 0)
    const math::Vector4T<float>& inverse = sun.GetShaderConsts().m_invDirection;
    // Normalised and negated, (100, -1, 0) becomes about (-0.99995, 0.01, 0): x lies just above
    // -1, and y is small but positive.
    EXPECT_LT(inverse.x, -0.99f);
    EXPECT_GT(inverse.y, 0.0f);

    tweak::Slider* intensity = panel->FindSlider("Intensity");
    ASSERT_NE(intensity, nullptr);
    tweak::test::Drag(intensity, 2.0f);
    const float linear = std::pow(0.5f, 2.2f);
    // The corrected 0.218 times the intensity of 2 gives about 0.435. The correction applies to
    // the colour before the intensity, not to the product.
    EXPECT_NEAR(sun.GetShaderConsts().m_colour.x, linear * 2.0f, 1e-5f);
    // Ambient: the colour times (offset + 1) times the ambient level.
    tweak::Slider* ambient = panel->FindSlider("Ambient");
    ASSERT_NE(ambient, nullptr);
    tweak::test::Drag(ambient, 3.0f);
    // The offset is 1, so the factor is 2, and the ambient level of 3 makes it about 0.218 * 2 * 3
    // = 1.306.
    EXPECT_NEAR(sun.GetShaderConsts().m_ambientColour.y, linear * 2.0f * 3.0f, 1e-4f);
    sun.UseGammaCorrection(false);
    tweak::test::Drag(ambient, 1.0f);
    // Without the correction the colour stays at 0.5, and 0.5 * 2 * 1 gives 1. The drag after the
    // switch is what puts new values into the constants.
    EXPECT_NEAR(sun.GetShaderConsts().m_ambientColour.z, 0.5f * 2.0f, 1e-4f);
}

}  // namespace
}  // namespace tvk::graphics::test
