// What the engine offers over its effect manager, on a real core: the
// standard set (with the one vendor that gets no model levels of detail),
// the quality of every module through the core, and the check box that
// turns post-processing off for a debug effect.
#include "graphics/marrow7/effects/standard_effects.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/tests/caps_override.h"
#include "tweaky/check_box.h"

namespace tvk::graphics {
namespace {

class StandardEffectsTest : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_core->InitPostProcessing());
    }
};

TEST_F(StandardEffectsTest, TheStandardSetLeavesModelLodOutOnOneVendor) {
    struct Case {
        hardware::GPUVendor vendor;
        bool modelLod;
    };
    for (const Case& c : {Case{hardware::GPU_VENDOR_ARM, false}, Case{hardware::GPU_VENDOR_NVIDIA, true},
                          Case{hardware::GPU_VENDOR_UNKNOWN, true}}) {
        EffectManager& effects = m_core->GetEffectManager();
        effects.DisableEffect(MODEL_LOD);
        EnableStandardEffects(effects, c.vendor);
        EXPECT_EQ(effects.IsEnabled(MODEL_LOD), c.modelLod) << int(c.vendor);
        for (EffectType on : {GAMMA_CORRECT_INPUTS, VIEW_TRANSFORMS, CLIP_PLANE, TRANSITIONS, SOFT_PARTICLES, TINT,
                              REFRACTION, VIEWPORTMAP}) {
            EXPECT_TRUE(effects.IsEnabled(on)) << EffectTypeStrings[on];
        }
        // Ends with the shadow pass and the material highlight off; types
        // outside the set stay off.
        for (EffectType off : {POINT_LIGHT_SHADOWS_PASS, DEBUG_MATERIAL_HIGHLIGHT, DEBUG_WIREFRAME, SSAO, WATER_FOAM_MAP}) {
            EXPECT_FALSE(effects.IsEnabled(off)) << EffectTypeStrings[off];
        }
    }
}

TEST_F(StandardEffectsTest, TheCoresQualityReachesEveryInitialisedModule) {
    EnableStandardEffects(*m_core);
    EffectManager& effects = m_core->GetEffectManager();
    const PostProcessController::Config before = m_core->GetPostProcessController().GetCurrentConfig();
    SetEffectsQuality(*m_core, GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(effects.GetEffectQuality(VIEW_TRANSFORMS), GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(effects.GetEffectQuality(CLIP_PLANE), GRAPHICS_QUALITY_HIGH);
    // A full profile keeps the post-processing's FXAA and bloom quality.
    const PostProcessController::Config& after = m_core->GetPostProcessController().GetCurrentConfig();
    EXPECT_EQ(after.m_fxaaQuality, before.m_fxaaQuality);
    EXPECT_EQ(after.m_colourGradingBloom.m_bloomQualityLevel, before.m_colourGradingBloom.m_bloomQualityLevel);
}

// The real Mesa context reports its own version, not the minimum profile,
// once the stand-in ends.
TEST_F(StandardEffectsTest, AMinimumCoreProfileZeroesFxaaAndBloomQualityButKeepsTheBlurKernels) {
    EnableStandardEffects(*m_core);
    render::ImmediateRenderContext& context = MW7Core::GetRenderContext().GetImmediateContext();
    ASSERT_FALSE(context.IsMinCoreProfile());
    PostProcessController::Config& config = m_core->GetPostProcessController().GetCurrentConfig();
    config.m_fxaaQuality = 3;
    config.m_colourGradingBloom.SetBloomQuality(postprocess::BLOOM_QUALITY_HIGH);
    const postprocess::ColourGradingBloomEffectConfig high = config.m_colourGradingBloom;
    {
        test::MinimumCoreProfile minimum(context);
        ASSERT_TRUE(context.IsMinCoreProfile());
        SetEffectsQuality(*m_core, GRAPHICS_QUALITY_HIGH);
    }
    EXPECT_FALSE(context.IsMinCoreProfile());
    EXPECT_EQ(config.m_fxaaQuality, 0);
    EXPECT_EQ(config.m_colourGradingBloom.m_bloomQualityLevel, postprocess::BLOOM_QUALITY_LOW);
    // Stored as it is: the kernels stay those of the high quality.
    EXPECT_EQ(config.m_colourGradingBloom.m_kawaseKernelSize, high.m_kawaseKernelSize);
    EXPECT_EQ(config.m_colourGradingBloom.m_dualFilteringKernelSize, high.m_dualFilteringKernelSize);
    EXPECT_EQ(config.m_colourGradingBloom.m_bloomSourceLevel, high.m_bloomSourceLevel);
    EXPECT_EQ(config.m_colourGradingBloom.m_gaussianPasses, high.m_gaussianPasses);
    // The modules get the quality all the same.
    EXPECT_EQ(m_core->GetEffectManager().GetEffectQuality(VIEW_TRANSFORMS), GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(m_core->GetEffectManager().GetEffectQuality(CLIP_PLANE), GRAPHICS_QUALITY_HIGH);
}

TEST_F(StandardEffectsTest, ADebugEffectsCheckBoxTurnsPostProcessingOff) {
    auto box = make_shared<tweak::CheckBox>("Albedo", true);
    PostProcessController::Config& config = m_core->GetPostProcessController().GetCurrentConfig();
    config.m_postProcessingEnabled = true;
    Tweaky_LambdaToggleEffectDisablePostProcessing(*m_core, tweak::Event(box, tweak::Event::Changed), DEBUG_ALBEDO);
    EXPECT_TRUE(m_core->GetEffectManager().IsEnabled(DEBUG_ALBEDO));
    EXPECT_FALSE(config.m_postProcessingEnabled);
    box->SetTicked(false);
    Tweaky_LambdaToggleEffectDisablePostProcessing(*m_core, tweak::Event(box, tweak::Event::Changed), DEBUG_ALBEDO);
    EXPECT_FALSE(m_core->GetEffectManager().IsEnabled(DEBUG_ALBEDO));
    EXPECT_TRUE(config.m_postProcessingEnabled);
    // Asked for its value, the box shows the type; the post-processing is left.
    Tweaky_LambdaToggleEffectDisablePostProcessing(*m_core, tweak::Event(box, tweak::Event::Shown), DEBUG_ALBEDO);
    EXPECT_FALSE(box->IsTicked());
    EXPECT_TRUE(config.m_postProcessingEnabled);
}

}  // namespace
}  // namespace tvk::graphics
