// The point-light shadow modules on Mesa: each graphics quality rebuilds the
// shadow-map manager with its configuration and the shaders' disk filter,
// every light the quality promises finds room in its atlas, a device
// without hardware shadow comparison keeps the effect off, the held lights'
// constants land in their ids' entries, and the cube-face module's block.
#include <cmath>
#include <string>
#include <vector>

#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/shadows/point_light_sm_pass_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "tweaky/container.h"
#include "tweaky/check_box.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics::test {
namespace {

using V4 = math::Vector4T<float>;
using tvk::test::CapsOverride;

// Drives the two point-light shadow modules on a real core through their public calls. The usual
// path is to enable the effect, pick a quality, which rebuilds the manager and its atlas, allocate
// lights from the manager, and let Update write their constants. The disk filter is static state
// that a quality change overwrites, so the fixture remembers its value from before the test and
// puts it back. TearDown also hands back lights a test still holds, while the core that owns the
// manager exists.
class PointLightShadowsTest : public tvk::test::MW7CoreFixture {
protected:
    void TearDown() override {
        if (!IsSkipped() && m_core) {
            PointLightSMManager& manager = Module().GetPointLightSMManager();
            // Ends only because freeing a light also takes it off the active list; taking from the
            // back avoids walking a list that shrinks meanwhile.
            while (!manager.GetActivePointLightSMs().empty()) {
                manager.FreePointLightSM(manager.GetActivePointLightSMs().back());
            }
            PointLightShadowMapping::SetDiskFilter(m_savedFilter);
        }
        MW7CoreFixture::TearDown();
    }
    // Fetches the module whether or not the effect is on, which the support test and TearDown rely
    // on.
    PointLightShadows& Module() {
        return m_core->GetEffectManager().GetEffect<PointLightShadows>(POINT_LIGHT_SHADOWS);
    }
    PointLightShadows& Enabled() { return EnabledEffect<PointLightShadows>(POINT_LIGHT_SHADOWS); }

    // Read when the fixture is constructed, so before SetUp or a test body can change the quality.
    ShadowMapFilter m_savedFilter = PointLightShadowMapping::m_diskFilter;
};

TEST_F(PointLightShadowsTest, EachQualityRebuildsTheManagerWithItsConfigurationAndFilter) {
    PointLightShadows& shadows = Enabled();
    // Taken once and read again after every quality change, so the rebuild has to happen inside
    // the same manager object.
    const PointLightSMManager& manager = shadows.GetPointLightSMManager();
    EXPECT_EQ(manager.GetShadowCubeMapAtlasRT(), nullptr) << "no atlas before a quality";
    EXPECT_NE(shadows.GetShadowMapTextureSlot(), -1);
    // A light needs six faces at every level of detail. Counted in the smallest level's squares,
    // low needs 2 x 6 x (4 + 1) = 60 of the 64 squares of 128 in a 1024 atlas, and medium 2 x 6 x
    // (16 + 4 + 1) = 252 of the 256 squares of 64. Ultra needs 4 x 6 x (64 + 16 + 4 + 1) = 2040
    // squares of 64, more than the 1024 in a 2048 atlas, hence 4096.
    struct Case {
        GraphicsQuality quality;
        uint32_t lights, lods, faceRes;
        float maxViewDistance;
        ShadowMapFilter filter;
        uint32_t atlasSide;
    } const cases[] = {
        // The 60 and 252 slots of the two lower qualities would fit atlases
        // of 1024, but not every light's faces would: their atlases double.
        {GRAPHICS_QUALITY_LOW, 2, 2, 256, 10000.0f, SHADOW_MAP_FILTER_POISSON_8, 2048},
        {GRAPHICS_QUALITY_MEDIUM, 2, 3, 256, 12500.0f, SHADOW_MAP_FILTER_POISSON_8, 2048},
        {GRAPHICS_QUALITY_HIGH, 3, 3, 512, 50000.0f / 3.0f, SHADOW_MAP_FILTER_POISSON_12, 4096},
        {GRAPHICS_QUALITY_ULTRA, 4, 4, 512, 25000.0f, SHADOW_MAP_FILTER_POISSON_12, 4096},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(shadows.OnQualityChange(c.quality)) << c.quality;
        const PointLightSMManager::Config& config = manager.GetConfig();
        EXPECT_EQ(config.m_maxShadowCastingPointLights, c.lights) << c.quality;
        EXPECT_EQ(config.m_maxPointLightShadowMapLODs, c.lods) << c.quality;
        EXPECT_EQ(config.m_shadowCubeMapFaceRes, c.faceRes) << c.quality;
        // An exact comparison: for the high quality the configuration must hold the same float as
        // 50000 / 3, about 16666.67.
        EXPECT_EQ(config.m_maxViewDistance, c.maxViewDistance) << c.quality;
        EXPECT_EQ(config.m_shadowMapFilter, uint32_t(c.filter)) << c.quality;
        EXPECT_FLOAT_EQ(config.m_startFadeDistance, 0.85f);
        EXPECT_EQ(PointLightShadowMapping::m_diskFilter, c.filter) << c.quality;
        ASSERT_NE(manager.GetShadowCubeMapAtlasDepthTexture(), nullptr);
        EXPECT_EQ(manager.GetShadowCubeMapAtlasDepthTexture()->GetDesc().m_Width, c.atlasSide) << c.quality;

        // Every light the quality promises finds room for all its faces.
        PointLightSMManager& mutableManager = shadows.GetPointLightSMManager();
        for (uint32_t i = 0; i < c.lights; ++i) EXPECT_NE(mutableManager.AllocPointLightSM(), nullptr) << c.quality;
        // The promised number is also the ceiling: at low quality two calls succeed and the third
        // returns null.
        EXPECT_EQ(mutableManager.AllocPointLightSM(), nullptr);
        // Hands the lights back so that the next round's rebuild starts with none held.
        while (!manager.GetActivePointLightSMs().empty()) {
            mutableManager.FreePointLightSM(manager.GetActivePointLightSMs().back());
        }
    }
    // Leaving the qualities releases the atlas.
    EXPECT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_NONE));
    EXPECT_EQ(manager.GetShadowCubeMapAtlasRT(), nullptr);
}

TEST_F(PointLightShadowsTest, WithoutHardwareShadowComparisonTheEffectStaysOff) {
    EffectManager& effects = m_core->GetEffectManager();
    ASSERT_TRUE(Module().IsSupported());
    {
        // The override lasts for its block only; enabling the effect further down works because
        // the device's own capabilities are back by then.
        CapsOverride caps;
        caps.Get().m_HardwarePCF = false;
        EXPECT_FALSE(Module().IsSupported());
        // Enabling an unsupported effect is refused quietly, so the state has to be asked for
        // afterwards.
        effects.EnableEffect(POINT_LIGHT_SHADOWS, true);
        EXPECT_FALSE(effects.IsEnabled(POINT_LIGHT_SHADOWS));
    }
    effects.EnableEffect(POINT_LIGHT_SHADOWS, true);
    ASSERT_TRUE(effects.IsEnabled(POINT_LIGHT_SHADOWS));
    {
        CapsOverride caps;
        caps.Get().m_HardwarePCF = false;
        // Support is checked again on a quality change: an effect that was already on is switched
        // off, and the call reports failure.
        EXPECT_FALSE(effects.SetEffectQuality(POINT_LIGHT_SHADOWS, GRAPHICS_QUALITY_HIGH));
        EXPECT_FALSE(effects.IsEnabled(POINT_LIGHT_SHADOWS));
    }
    {
        CapsOverride caps;
        // Uniform buffers are a requirement of their own; hardware comparison is available again
        // in this block.
        caps.Get().m_UniformBuffers = false;
        EXPECT_FALSE(Module().IsSupported());
    }
}

TEST_F(PointLightShadowsTest, TheHeldLightsConstantsGoToTheirIdsAndKeepUntilTheNextQuality) {
    PointLightShadows& shadows = Enabled();
    ASSERT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_ULTRA));
    PointLightSMManager& manager = shadows.GetPointLightSMManager();
    PointLightSM* first = manager.AllocPointLightSM();
    PointLightSM* second = manager.AllocPointLightSM();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Ids are handed out from the top: with ultra's four lights the first gets 3 and the second 2,
    // leaving 0 and 1 unused.
    ASSERT_EQ(first->GetID(), 3);
    ASSERT_EQ(second->GetID(), 2);
    first->SetLODLevel(0);
    second->SetLODLevel(2);
    shadows.Update();

    // The configured start of the fade is a fraction of the view distance: 0.85 x 25000 = 21250.
    const float fadeStart = 25000.0f * 0.85f;
    // Expected values come from the lights themselves, so this loop proves that each set lands at
    // its light's id; the literals after it check the numbers.
    for (const PointLightSM* light : {first, second}) {
        PointLightSM::ShaderConsts expected;
        light->GetShaderConsts(expected, fadeStart, 25000.0f);
        const PointLightSM::ShaderConsts& entry = shadows.GetShaderConsts()[size_t(light->GetID())];
        EXPECT_EQ(entry.m_enabledFadeViewParams, expected.m_enabledFadeViewParams);
        EXPECT_EQ(entry.m_filterBiasParams, expected.m_filterBiasParams);
        EXPECT_EQ(entry.m_atlasFaceUVExtents[3], expected.m_atlasFaceUVExtents[3]);
    }
    // Index 2 is the third entry but belongs to the second light, which was set to level of detail
    // 2.
    const PointLightSM::ShaderConsts& third = shadows.GetShaderConsts()[2];
    // The last component is the reciprocal of the fade's length, 1 / (25000 - 21250) = 1 / 3750.
    EXPECT_EQ(third.m_enabledFadeViewParams, V4(1.0f, fadeStart, 25000.0f, 1.0f / (25000.0f - fadeStart)));
    EXPECT_EQ(third.m_filterBiasParams, V4(5.0f, -50.0f, -0.0145f, 1.0f));
    // Level 2 halves the 512 face twice, to 128 texels of the 4096 atlas, which gives a scale of
    // 0.03125.
    EXPECT_FLOAT_EQ(third.m_atlasFaceUVScale.x, 128.0f / 4096.0f);
    EXPECT_EQ(shadows.GetShaderConsts()[0].m_filterBiasParams, V4(0, 0, 0, 0)) << "no light holds id 0";

    // A freed light's entry keeps its values; a quality change clears them.
    const V4 kept = shadows.GetShaderConsts()[3].m_filterBiasParams;
    first->Destroy();
    // Update writes entries for held lights and does not clear the one that the freed light left.
    shadows.Update();
    EXPECT_EQ(shadows.GetShaderConsts()[3].m_filterBiasParams, kept);
    second->Destroy();
    ASSERT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_LOW));
    for (const PointLightSM::ShaderConsts& entry : shadows.GetShaderConsts()) {
        EXPECT_EQ(entry.m_filterBiasParams, V4(0, 0, 0, 0));
        EXPECT_EQ(entry.m_atlasFaceUVExtents[0], V4(0, 0, 0, 0));
    }
}

TEST_F(PointLightShadowsTest, TheTweaksEditTheManagersConfiguration) {
    PointLightShadows& shadows = Enabled();
    ASSERT_TRUE(shadows.OnQualityChange(GRAPHICS_QUALITY_MEDIUM));
    tweak::Container root;
    shadows.InitialiseTweakVars(root, m_core->GetEffectManager());
    tweak::Container* panel = root.FindGroup("Pointlight Shadows");
    ASSERT_NE(panel, nullptr);
    tweak::Container* debug = panel->FindGroup("DEBUG DISPLAY");
    tweak::Container* config = panel->FindGroup("CONFIG");
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(config, nullptr);
    for (const char* name : {"Show Shadow Map Atlas Depth", "Clear Shadow Map Atlas Depth",
                             "Show Point Light Face Camera Frustums", "Show Shadow Casting Lights",
                             "Show Shadow Casting Light Distances"}) {
        EXPECT_NE(debug->FindAs<tweak::CheckBox>(name, tweak::Control::Type::CHECKBOX), nullptr) << name;
    }
    EXPECT_NE(config->FindAs<tweak::CheckBox>("Enable Forced Updates", tweak::Control::Type::CHECKBOX), nullptr);
    // The bias sliders go up to level 3 even though the medium quality chosen here uses only
    // levels 0 to 2.
    for (const char* name : {"Start Fade Distance", "Max View Distance", "LOD Bias", "Normal Bias",
                             "LOD 0 Shadow Bias", "LOD 3 Shadow Bias", "Min Point Light Shadow Radius",
                             "Disk Filter UV Radius"}) {
        EXPECT_NE(config->FindSlider(name), nullptr) << name;
    }
    // The panel is shown before a slider is read, so that the value checked next is the one in the
    // manager's configuration, medium's 12500.
    tweak::test::Show(*panel);
    tweak::Slider* distance = config->FindSlider("Max View Distance");
    ASSERT_NE(distance, nullptr);
    EXPECT_FLOAT_EQ(distance->GetCurrentValue(), 12500.0f);
    // Dragging writes straight into the live configuration, with no quality change in between.
    tweak::test::Drag(distance, 20000.0f);
    EXPECT_FLOAT_EQ(shadows.GetPointLightSMManager().GetConfig().m_maxViewDistance, 20000.0f);
    tweak::test::Drag(config->FindSlider("LOD 2 Shadow Bias"), -0.5f);
    EXPECT_FLOAT_EQ(shadows.GetPointLightSMManager().GetConfig().m_lodShadowBias[2], -0.5f);
}

TEST_F(PointLightShadowsTest, TheFacePassBlockHoldsTheLightAndItsClipDistances) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(POINT_LIGHT_SHADOWS_PASS, true);
    ASSERT_TRUE(effects.IsEnabled(POINT_LIGHT_SHADOWS_PASS));
    PointLightSMPassEffect& pass = effects.GetEffect<PointLightSMPassEffect>(POINT_LIGHT_SHADOWS_PASS);
    EXPECT_EQ(pass.GetConstBufferSlot(), 12);
    EXPECT_EQ(pass.GetShaderConsts().m_lightPos, V4(0, 0, 0, 0)) << "zero until set";
    EXPECT_EQ(pass.GetShaderConsts().m_lightViewProjTrans.m[0], V4(0, 0, 0, 0));
    // With a far distance of 10 the block holds 100 = 10 x 10, 0.01 = 1 / 100 and 0.1 = 1 / 10,
    // worked out once here on the CPU.
    pass.SetNearFarClip(1.0f, 10.0f);
    EXPECT_EQ(pass.GetShaderConsts().m_nearFarClip, V4(1.0f, 100.0f, 0.01f, 0.1f));
    // The position gets a w of 1, which also tells a light set at the origin from the zeroed
    // block.
    pass.SetLightPos({3.0f, -4.0f, 5.0f});
    EXPECT_EQ(pass.GetShaderConsts().m_lightPos, V4(3.0f, -4.0f, 5.0f, 1.0f));
    math::Matrix44T<float> transform;
    // Marks one row with distinct values; the matrix must come back as it was given, element for
    // element.
    transform.m[3] = V4(7.0f, 8.0f, 9.0f, 1.0f);
    pass.SetLightViewProjTrans(transform);
    EXPECT_EQ(pass.GetShaderConsts().m_lightViewProjTrans, transform);
    EXPECT_TRUE(pass.OnQualityChange(GRAPHICS_QUALITY_ULTRA));
}

}  // namespace
}  // namespace tvk::graphics::test
