// Post-processing control on the device: the configuration stack and what
// it pushes into the chain's effects, the chain helpers reading back their
// targets, the spherical capture's cube map and switches, and the water
// reflection target and scissor box.
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"

#include <gtest/gtest.h>

#include <array>

#include "assert_capture.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/occlusion/occlusion_switches.h"
#include "graphics/marrow7/postprocesscontrol/equirectangular_renderer.h"
#include "graphics/marrow7/postprocesscontrol/post_process_utils.h"
#include "graphics/marrow7/reflection/reflection_manager.h"
#include "graphics/marrow7/tests/core_draw_fixture.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "math/matrix/projection.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics {
namespace {

using Pixel = std::array<uint8_t, 4>;

// Gives each test a core with its post-processing chain set up, plus small helpers that clear a
// target set to one colour and read one pixel back.
class PostProcessControlTest : public test::CoreDrawFixture {
protected:
    void SetUp() override {
        CoreDrawFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this test the code
        // would go on to use a core that may not exist.
        if (IsSkipped()) return;
        ASSERT_TRUE(m_core->InitPostProcessing());
    }
    PostProcessController& Controller() { return m_core->GetPostProcessController(); }
    // Dereferences the lookup at once, so the id must belong to an effect that the core has added.
    postprocess::PostProcessEffect& Effect(int id) { return *m_core->GetPostProcessManager().GetEffect(id); }
    shared_ptr<render::RenderTargets> MakeSet(const char* name) {
        // At 16 by 8 the set is small, yet the pixel that Read samples at 4, 4 lies away from its
        // edges.
        auto set = TargetSet(name, SizedDesc(16, 8));
        EXPECT_TRUE(set);
        return set;
    }
    void Fill(const render::RenderTargets* set, const math::Vector4& c) {
        // The clear acts on whatever is bound, so binding has to come first; the set stays bound
        // afterwards.
        Primary().SetRenderTargets(set);
        Primary().ClearRenderTargets(&c, 1);
    }
    Pixel Read(const render::RenderTargets* set) {
        Pixel p{};
        Primary().ReadColourTargetData(set, p.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 4, 4, 1, 1);
        return p;
    }
};

TEST_F(PostProcessControlTest, TheCoreAddsFiveEffectsWithOnlyColourGradingOn) {
    std::vector<int> ids;
    for (const auto& e : m_core->GetPostProcessManager().GetEffects()) ids.push_back(e->GetID());
    // The comparison covers order as well as membership: depth of field, id 6, stands ahead of
    // colour grading, id 1, and FXAA, id 2, comes after it. Adding or moving an effect in the core
    // means changing this list.
    EXPECT_EQ(ids, (std::vector<int>{4, 6, 1, 2, 3}));
    EXPECT_EQ(m_core->GetPostProcessManager().GetEnabledEffectCount(), 1u);
    EXPECT_TRUE(Effect(1).GetEnabled());
    EXPECT_EQ(Controller().GetStackSize(), 1u);
    const PostProcessController::Config& base = Controller().GetCurrentConfig();
    EXPECT_EQ(base.m_fxaaQuality, 3);
    // Eased values have no plain float to compare, so they are sampled at time 0.
    EXPECT_FLOAT_EQ(base.m_settings.m_params.m_exposureKey.GetValue(0), 0.55f);
    EXPECT_FLOAT_EQ(base.m_settings.m_params.m_maxAutoExposure.GetValue(0), 3.0f);
    // The manager has its luminance filter: bloom and tone mapping stay on.
    ASSERT_TRUE(m_core->GetPostProcessManager().HasAvgLuminanceFilter());
    // Reads the effect's own configuration rather than the stack's, since ApplyConfig would have
    // turned both flags off in its copy if the filter were absent.
    const auto& grading = static_cast<postprocess::ColourGradingBloomEffect&>(Effect(1));
    EXPECT_TRUE(grading.GetConfig().m_bloomEnabled);
    EXPECT_TRUE(grading.GetConfig().m_toneMappingEnabled);
    // Ambient occlusion has its own set-up call, separate from the one in SetUp.
    ASSERT_TRUE(m_core->InitSSAO());
    EXPECT_FLOAT_EQ(m_core->GetSSAOContext().GetSSAOParams().m_radius, 250.0f);
    EXPECT_FLOAT_EQ(m_core->GetSSAOContext().GetSSAOParams().m_powerExponent, 2.75f);
    EXPECT_FALSE(m_core->GetSSAOContext().HasNativeContext());
}

TEST_F(PostProcessControlTest, PoppingTheBaseDoesNothingAndAPoppedPushRestoresFXAA) {
    // The base has FXAA off, so if the pop below applied the base again the effect would be
    // switched off and the next check would fail.
    Effect(2).SetEnabled(true);  // not what the base says
    Controller().PopConfig();
    EXPECT_TRUE(Effect(2).GetEnabled());  // nothing was applied
    EXPECT_EQ(Controller().GetStackSize(), 1u);

    Controller().GetCurrentConfig().m_fxaaEnabled = true;
    Controller().GetCurrentConfig().m_fxaaQuality = 1;
    // Editing the entry alone does not reach the effect; this call does it without waiting for an
    // update.
    Controller().ApplyConfig(Controller().GetCurrentConfig());
    PostProcessController::Config noFXAA = Controller().GetCurrentConfig();
    noFXAA.m_fxaaEnabled = false;
    noFXAA.m_fxaaQuality = 0;
    // Changes in the opposite direction to FXAA, so the push and the pop are each seen to turn one
    // effect on and another off.
    noFXAA.m_outlineAndShadowEnabled = true;
    Controller().PushConfig(noFXAA);
    EXPECT_FALSE(Effect(2).GetEnabled());
    EXPECT_EQ(static_cast<postprocess::FXAAEffect&>(Effect(2)).GetQuality(), 0);
    EXPECT_TRUE(Effect(3).GetEnabled());
    // Must bring back quality 1 as well as the switch, which shows that the whole entry is applied
    // and not just its flags.
    Controller().PopConfig();
    EXPECT_TRUE(Effect(2).GetEnabled());
    EXPECT_EQ(static_cast<postprocess::FXAAEffect&>(Effect(2)).GetQuality(), 1);
    EXPECT_FALSE(Effect(3).GetEnabled());
}

TEST_F(PostProcessControlTest, ColourRemapTexturesComeFromTheCoresTextureManager) {
    PostProcessController::Config config = Controller().GetCurrentConfig();
    // Only the first of the three slots names a texture; the ids of -1 mark the others as unused.
    config.m_colourGradingBloom.m_colourCorrection.m_current = {{{int32_t(kTexture), 1.0f}, {-1, 0.0f}, {-1, 0.0f}}};
    Controller().PushConfig(config);
    auto& grading = static_cast<postprocess::ColourGradingBloomEffect&>(Effect(postprocess::ColourGradingBloomEffect::ID));
    // The texture arrives from the store over a few frames.
    EXPECT_TRUE(FramesUntil([&] {
        // The texture is asked for again on each apply, so repeating the call frame after frame is
        // how a late arrival gets into the effect.
        Controller().ApplyConfig(Controller().GetCurrentConfig());
        return grading.GetConfig().m_colourCorrection.m_textures[0] != nullptr;
    }));
    const auto& textures = grading.GetConfig().m_colourCorrection.m_textures;
    // Stops the test here if the texture is missing, because the next line reads through it.
    ASSERT_TRUE(textures[0]);
    EXPECT_EQ(textures[0]->GetDesc().m_Width, kStoredSide);
    EXPECT_FALSE(textures[1]);
    EXPECT_FALSE(textures[2]);
    // Popping back to no remaps clears them.
    Controller().PopConfig();
    EXPECT_FALSE(grading.GetConfig().m_colourCorrection.m_textures[0]);
}

TEST_F(PostProcessControlTest, ChainHelpersCopyAndRestoreTheConfiguration) {
    auto source = MakeSet("source");
    auto destination = MakeSet("destination");
    // Green over a black destination, so an untouched target and a processed one cannot be
    // confused.
    Fill(source.get(), math::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    Fill(destination.get(), math::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    render::Viewport vp;
    vp.m_Width = 16;
    vp.m_Height = 8;
    // PostProcessRenderTarget reads this flag straight from the current entry, so no apply is
    // needed before the call.
    Controller().GetCurrentConfig().m_postProcessingEnabled = false;
    PostProcessRenderTarget(destination.get(), source.get(), *m_core, vp, ViewTransforms(), 0.0f);
    EXPECT_EQ(Read(destination.get()), (Pixel{0, 0, 0, 255}));
    Controller().GetCurrentConfig().m_postProcessingEnabled = true;
    // The expected byte follows from the graded value: 0.712 times 255 is 181.6, stored as 182.
    // Red and blue start at 0 and stay there.
    PostProcessRenderTarget(destination.get(), source.get(), *m_core, vp, ViewTransforms(), 0.0f);
    // Graded: the base's filmic curve at exposure 0.55 (no time passed, so
    // the adapted luminance is still its starting 1), white point 1.5,
    // black 0.01, then the square-root output curve: 1.0 becomes 0.712.
    EXPECT_EQ(Read(destination.get()), (Pixel{0, 182, 0, 255}));

    // Set in the entry but not applied by the test. The effect is on after the copy below only
    // because the pop applies the base again.
    Controller().GetCurrentConfig().m_fxaaEnabled = true;
    Fill(source.get(), math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    // Blue must arrive as a full 255. With tone mapping left on, a full channel would come out at
    // 182, as green did above.
    CopyRenderTarget(destination.get(), source.get(), *m_core, vp, ViewTransforms(), 0.0f);
    EXPECT_EQ(Read(destination.get()), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(Controller().GetStackSize(), 1u);
    EXPECT_TRUE(Effect(2).GetEnabled());  // the base's FXAA is back

    // A third colour, so that a result left over from the earlier draws cannot pass for this copy.
    Fill(source.get(), math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    // This overload takes no viewport and works out the area from the destination.
    CopyRenderTarget(destination.get(), source.get(), *m_core);
    EXPECT_EQ(Read(destination.get()), (Pixel{255, 0, 0, 255}));
    // Created after the valid calls, so the count covers just the null source below.
    tvk::test::AssertCapture asserts;
    CopyRenderTarget(destination.get(), nullptr, *m_core, vp, ViewTransforms(), 0.0f);
    ASSERT_EQ(asserts.Count(), 1u);
    // The text is the checked expression as written in CopyRenderTarget, so renaming that
    // parameter means changing this line too.
    EXPECT_EQ(asserts.Asserts()[0].expression, "pSrcRT != nullptr");
}

TEST_F(PostProcessControlTest, TweaksEditTheBaseConfiguration) {
    tweak::Container panel;
    Controller().RegisterTweaks(panel);
    // The controls are looked up by their labels, which makes the label strings part of what these
    // tests hold fixed.
    tweak::Container* menu = panel.FindGroup("PostProcessing");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindButton("Reload Shaders"), nullptr);
    EXPECT_FLOAT_EQ(menu->FindSlider("MaxWhiteLum")->GetMax(), 25.0f);
    // Checked in both places: the handler must write the flag into the base entry and then apply
    // it to the effect.
    tweak::test::Toggle(menu->FindCheckBox("FXAAEnabled"));
    EXPECT_TRUE(Controller().GetCurrentConfig().m_fxaaEnabled);
    EXPECT_TRUE(Effect(2).GetEnabled());
    tweak::test::Drag(menu->FindSlider("Focal Point"), 1000.0f);
    // The slider runs from 0 to 50000 in a thousand steps of 50, so the tolerance allows for one
    // step.
    EXPECT_NEAR(Controller().GetCurrentConfig().m_depthOfField.m_focalPoint, 1000.0f, 50.0f);
    // The click destroys the rendering resources and creates them again; the checks after it prove
    // that the programs came back.
    tweak::test::Click(menu->FindButton("Reload Shaders"));
    EXPECT_TRUE(static_cast<postprocess::FXAAEffect&>(Effect(2)).HasProgram());
    EXPECT_TRUE(static_cast<postprocess::DepthOfFieldEffect&>(Effect(6)).HasPrograms());
    // A pushed entry keeps the panel on the base: registering again asserts.
    Controller().PushConfig(Controller().GetCurrentConfig());
    tvk::test::AssertCapture asserts;
    tweak::Container other;
    // RegisterTweaks insists on a single entry and the stack now holds two, so it reports once and
    // adds nothing.
    Controller().RegisterTweaks(other);
    EXPECT_EQ(asserts.Count(), 1u);
    Controller().PopConfig();
}

TEST_F(PostProcessControlTest, DepthOfFieldTweaksDriveTheEffectsConfiguration) {
    auto& dof = static_cast<postprocess::DepthOfFieldEffect&>(Effect(postprocess::DepthOfFieldEffect::ID));
    // The base configuration carries the effect's own defaults.
    EXPECT_EQ(Controller().GetCurrentConfig().m_depthOfField, postprocess::DepthOfFieldEffectConfig());
    EXPECT_EQ(dof.GetConfig(), postprocess::DepthOfFieldEffectConfig());
    EXPECT_FALSE(dof.GetEnabled());

    tweak::Container panel;
    Controller().RegisterTweaks(panel);
    // The group sits inside PostProcessing, so this lookup from the panel's root has to search
    // nested groups.
    tweak::Container* group = panel.FindGroup("Depth of Field");
    ASSERT_NE(group, nullptr);
    struct Range {
        const char* name;
        float max;
    };
    // The maximums mirror the ranges in RegisterDepthOfFieldTweaks, so a changed range or label
    // there has to be changed here as well.
    for (const Range& r : {Range{"Near Start", 30000.0f}, Range{"Near Start Distance", 30000.0f},
                           Range{"Far Start", 50000.0f}, Range{"Far Start Distance", 80000.0f},
                           Range{"Focal Point", 50000.0f}, Range{"Near Downsample Factor", 3.0f},
                           Range{"Far Downsample Factor", 3.0f}, Range{"Depth Downsample Factor", 2.0f},
                           Range{"Focus Downsample Factor", 3.0f}, Range{"Bokeh Min", 2.0f}, Range{"Bokeh Max", 2.0f},
                           Range{"Bokeh Near Multiplier", 5.0f}, Range{"Bokeh Far Multiplier", 5.0f},
                           Range{"Far KawaseKernelSize", 5.0f}, Range{"Near KawaseKernelSize", 5.0f},
                           Range{"Focus KawaseKernelSize", 5.0f}}) {
        tweak::Slider* slider = group->FindSlider(r.name);
        // A missing slider ends the test, since the next line would read through a null pointer.
        ASSERT_NE(slider, nullptr) << r.name;
        EXPECT_FLOAT_EQ(slider->GetMax(), r.max) << r.name;
    }
    tweak::test::Toggle(group->FindCheckBox("Enabled"));
    // From here on the checks read the effect and not the entry, so each one covers the handler
    // and ApplyConfig together.
    EXPECT_TRUE(dof.GetEnabled());
    tweak::test::Toggle(group->FindCheckBox("Enable Near"));
    EXPECT_TRUE(dof.GetConfig().m_nearEnabled);
    tweak::test::Toggle(group->FindCheckBox("2x Source Resolution (Near + Far)"));
    // This flag is on by default, so one toggle turns it off, the reverse of the boxes above.
    EXPECT_FALSE(dof.GetConfig().m_twoXSourceResolution);
    tweak::test::Drag(group->FindSlider("Near KawaseKernelSize"), 5.0f);
    // An exact comparison works because this slider moves in whole steps and the handler stores an
    // integer.
    EXPECT_EQ(dof.GetConfig().m_nearKernelSize, 5);
    tweak::test::Drag(group->FindSlider("Depth Downsample Factor"), 2.0f);
    EXPECT_EQ(dof.GetConfig().m_depthSourceLevel, 2);
    tweak::test::Drag(group->FindSlider("Far Start Distance"), 40000.0f);
    // One step is 80000 / 1000 = 80, so a tolerance of 100 allows a landing one step away.
    EXPECT_NEAR(dof.GetConfig().m_farDistance, 40000.0f, 100.0f);
    tweak::test::Toggle(group->FindCheckBox("Show Blur RTs"));
    EXPECT_TRUE(dof.m_showBlurRTs);
    // The flag lives in the effect, outside the configurations, so a pop would not clear it; the
    // test does so by hand.
    dof.m_showBlurRTs = false;
}

TEST_F(PostProcessControlTest, TheChainCopyKeepsDepthOfFieldOnAndBlursWhatIsFarAway) {
    // 64 x 32 one-pixel stripes: the left half at the focal plane, the
    // right half far behind it, for a camera from 10 to 100000.
    constexpr unsigned W = 64, H = 32;
    // The scene needs a depth target because depth of field judges distance from it, while the
    // output needs colour only.
    auto scene = TargetSet("scene", SizedDesc(W, H), render::FORMAT_D24_S8_UINT);
    auto out = TargetSet("out", SizedDesc(W, H));
    ASSERT_TRUE(scene && out);
    // Half the width by the full height at four bytes a texel, 32 * 32 * 4 = 4096 bytes, starting
    // as opaque white.
    std::vector<uint8_t> texels(W / 2 * H * 4, 255);
    for (unsigned y = 0; y < H; ++y) {
        for (unsigned x = 0; x < W / 2; x += 2) {
            // Blackens the odd columns and leaves alpha at 255. For y = 1 and x = 0 the texel is 1
            // * 64 / 2 + 0 + 1 = 33, the second one of the second row, and its bytes start at 132.
            for (unsigned c = 0; c < 3; ++c) texels[(y * W / 2 + x + 1) * 4 + c] = 0;
        }
    }
    shared_ptr<render::Texture2D> stripes = graphicutils::CreateHALTexture2D(
        W / 2, H, texels.data(), 1, uint32_t(texels.size()), false, false, false, render::TextureFormatType::RGBA8, 0);
    ASSERT_TRUE(stripes);
    // The depth writes draw through the primitive programs.
    const bool madeFamily = !PrimitiveShaderFamily::InstancePtr();
    // The family is a single shared instance, so the test creates one only if there is none and at
    // the end destroys only what it created.
    if (madeFamily) {
        ASSERT_TRUE(PrimitiveShaderFamily::Create());
    }
    const float n = 10.0f, f = 100000.0f;
    // Turns a distance into the depth value that a perspective projection stores: 0 at the near
    // plane, 1 at the far one. The scale is far from even: 5500 gives about 0.9983 and 50000 about
    // 0.9999.
    auto windowDepth = [n, f](float z) { return f * (z - n) / (z * (f - n)); };
    render::DrawCallState state;
    // The depth test must not reject the quads, whatever the fresh depth target holds.
    state.GetRenderPipelineState().SetDepthStencilState(
        &render::BuiltinStates::Instance().m_DepthAlwaysDepthStencilState);
    // The first pass fills columns 0 to 31 and the second 32 to 63. Each region is as wide as the
    // 32-texel texture, so one stripe lands on one pixel.
    for (unsigned half = 0; half < 2; ++half) {
        render::Viewport region;
        region.m_X = int32_t(half * W / 2);
        region.m_Width = int32_t(W / 2);
        region.m_Height = int32_t(H);
        m_core->GetRenderToTexture().RenderTextureToQuadDepth(Primary(), state, scene.get(), stripes.get(),
                                                              windowDepth(half == 0 ? 5500.0f : 50000.0f), &region);
    }
    math::Matrix44T<float> projection;
    // Uses the same near and far planes as windowDepth, so that the stored depths stand for the
    // distances meant above; the aspect of 2 matches 64 by 32.
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 2.0f, n, f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    render::Viewport vp;
    vp.m_Width = int32_t(W);
    vp.m_Height = int32_t(H);

    Controller().GetCurrentConfig().m_depthOfFieldEnabled = true;
    Controller().ApplyConfig(Controller().GetCurrentConfig());
    // The copy switches off tone mapping, bloom, colour correction and FXAA but not depth of
    // field, so a difference between the stripes and the output comes from the blur.
    CopyRenderTarget(out.get(), scene.get(), *m_core, vp, ViewTransforms(math::Matrix44T<float>(), projection), 0.0f);
    EXPECT_TRUE(Effect(postprocess::DepthOfFieldEffect::ID).GetEnabled());  // the copy popped back to it
    auto at = [&](unsigned x) {
        Pixel p{};
        Primary().ReadColourTargetData(out.get(), p.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, H / 2, 1, 1);
        // One channel is enough, since the stripes are grey; the row read is the middle one.
        return int(p[1]);
    };
    // Sharp: white and black columns as they were (the output curve keeps
    // both ends); far away: one grey.
    for (unsigned x = 4; x < 28; ++x) EXPECT_EQ(at(x), x % 2 == 0 ? 255 : 0) << x;
    // The bounds shut out both pure black and pure white, so each column has to have mixed with
    // its neighbours. The loop starts eight columns past the seam at 32, just as the sharp check
    // stops four columns short of it.
    for (unsigned x = 40; x < 64; ++x) {
        EXPECT_GT(at(x), 100) << x;
        EXPECT_LT(at(x), 230) << x;
    }
    Controller().GetCurrentConfig().m_depthOfFieldEnabled = false;
    Controller().ApplyConfig(Controller().GetCurrentConfig());
    if (madeFamily) PrimitiveShaderFamily::Destroy();
}

TEST(EquirectangularCubeMap, IsHalfTheLargerBackBufferSide) {
    EXPECT_EQ(EquirectangularRenderer::CubeMapResFor(1920, 1080), 960);
    // Taller than wide and odd: the height is picked and 1281 / 2 rounds down to 640.
    EXPECT_EQ(EquirectangularRenderer::CubeMapResFor(720, 1281), 640);
}

TEST_F(PostProcessControlTest, CaptureOwnsItsCubeMapOnlyWhileEnabledAndHoldsEffectsOff) {
    EquirectangularRenderer capture(m_core.get());
    DirLightCsmManager csm;
    capture.SetSunlightCsmManager(&csm);
    // The count is taken before the first create call, so a set registered while the capture is
    // off would show up as a difference.
    const size_t before = m_core->GetRenderTargetsManager().GetCount();
    EXPECT_FALSE(capture.CreateRenderingResources());
    EXPECT_EQ(m_core->GetRenderTargetsManager().GetCount(), before);
    EXPECT_FALSE(capture.GetCubeMapRT());

    EffectManager& effects = m_core->GetEffectManager();
    // Switched on beforehand so that both changes can be seen: off during the capture and on again
    // after it.
    effects.EnableEffect(SSAO, true);
    capture.SetEnabled(true, effects);
    ASSERT_TRUE(capture.GetCubeMapRT());
    // Half of the larger side, 96 / 2 = 48, replaces the initial resolution of 1024.
    EXPECT_EQ(capture.GetCubeMapResolution(), 48);  // the 96 x 64 window
    EXPECT_EQ(capture.GetCubeMapRT()->GetColourTargetTextures()[0]->GetDesc().m_Width, 48u);
    EXPECT_EQ(capture.GetCubeMapRT()->GetColourTargetTextures()[0]->GetType(), render::TEXTURE_TYPE_CUBE);
    // The effect must hold the very same set, not another one of equal size.
    EXPECT_EQ(m_core->GetEquirectangularEffect()->GetEnvMapRT(), capture.GetCubeMapRT());
    EXPECT_FALSE(OcclusionManagerSwitches::m_OcclusionEnabled);
    EXPECT_FLOAT_EQ(csm.GetCascadeFarClip(), 25000.0f);
    EXPECT_FALSE(effects.IsEnabled(SSAO));
    // Checks the entry and not the effect, since SetEnabled writes the flag without applying it.
    EXPECT_TRUE(Controller().GetCurrentConfig().m_equirectangularEnabled);

    capture.SetEnabled(false, effects);
    EXPECT_FALSE(capture.GetCubeMapRT());
    // The effect's reference has to be cleared too, or the cube map would stay alive after the
    // capture has let go of it.
    EXPECT_FALSE(m_core->GetEquirectangularEffect()->GetEnvMapRT());
    EXPECT_TRUE(OcclusionManagerSwitches::m_OcclusionEnabled);
    EXPECT_FLOAT_EQ(csm.GetCascadeFarClip(), 17500.0f);
    // Proves that the earlier state was given back: SSAO was on before the capture began.
    EXPECT_TRUE(effects.IsEnabled(SSAO));

    tweak::Container panel;
    capture.RegisterTweakVars(panel, effects);
    ASSERT_NE(panel.FindCheckBox("Show bottom face"), nullptr);
    tweak::test::Toggle(panel.FindCheckBox("Show bottom face"));
    // The faces start visible, so one toggle hides this one; bottom is the fourth label, index 3.
    EXPECT_FALSE(capture.GetFaceVisible(3));
    // Goes through the handler to SetEnabled, so the panel must create the cube map just as the
    // direct call did.
    tweak::test::Toggle(panel.FindCheckBox("Enable Spherical Camera"));
    EXPECT_TRUE(capture.IsEnabled());
    EXPECT_TRUE(capture.GetCubeMapRT());
    // The occlusion switch is static and outlives this test, so the capture is turned off to set
    // it back to true for those that follow.
    capture.SetEnabled(false, effects);
}

TEST_F(PostProcessControlTest, ReflectionTargetAndScissorBox) {
    ReflectionManager reflections(m_core->GetRenderTargetsManager());
    ReflectionManager::Config config;
    config.m_width = 64;
    config.m_height = 32;
    // The later checks read through the atlas, so a failed initialisation ends the test here.
    ASSERT_TRUE(reflections.Initialise(config));
    ASSERT_NE(reflections.GetReflectionMapAtlas(), nullptr);
    EXPECT_EQ(reflections.GetReflectionMapAtlas()->GetDesc().m_Width, 64u);
    EXPECT_NE(reflections.GetReflectionMapAtlasDT(), nullptr);
    EXPECT_EQ(reflections.GetReflectionMapViewport().m_Height, 32);
    RenderTargetData data;
    reflections.GetReflectionMapRenderTargets(data);
    EXPECT_NE(data.m_renderTargets, nullptr);

    math::Matrix44T<float> projection;
    // The field of view is a right angle, with aspect 2 and planes at 1 and 1000.
    math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 2.0f, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const ViewTransforms camera(math::Matrix44T<float>(), projection);
    reflections.Update(camera, camera);
    // The view matrix is the default one and the point lies straight ahead at depth 10, well
    // between the two planes.
    EXPECT_TRUE(reflections.GetCullFrustum().TestIntersection(math::Vector3T<float>(0, 0, 10)));
    reflections.ResetScissorRect();
    // Lies wholly at negative z, behind the camera, so adding it must leave the scissor box as the
    // reset made it.
    const math::AABB behind(math::Vector3T<float>(-1, -1, -20), math::Vector3T<float>(1, 1, -10));
    reflections.AddWaterPatchAABB(behind);
    EXPECT_EQ(reflections.GetScissorBox().GetMax(), math::Vector3T<float>(0, 0, 0));
    const math::AABB ahead(math::Vector3T<float>(-1, -1, 10), math::Vector3T<float>(1, 1, 20));
    reflections.AddWaterPatchAABB(ahead);
    // The patch is small and centred on the view axis, so its right edge falls a little past the
    // middle at 0.5 and short of the border at 1.
    EXPECT_GT(reflections.GetScissorBox().GetMax().x, 0.5f);
    EXPECT_LT(reflections.GetScissorBox().GetMax().x, 1.0f);
    reflections.Destroy();
    // After Destroy the getter returns null, so callers must not keep using the atlas.
    EXPECT_EQ(reflections.GetReflectionMapAtlas(), nullptr);

    struct Case { int quality, w, h; };
    // Levels 0 to 2 double both sides each time, starting from 512 by 256. Level 3 takes the 96 by
    // 64 that is passed in, and the unlisted level 7 gives a square of 2048.
    const Case cases[] = {{0, 512, 256}, {1, 1024, 512}, {2, 2048, 1024}, {3, 96, 64}, {7, 2048, 2048}};
    for (const Case& c : cases) {
        const ReflectionManager::Config q = ReflectionManager::ConfigForQuality(c.quality, 96, 64, 4096);
        EXPECT_EQ(q.m_width, c.w) << c.quality;
        EXPECT_EQ(q.m_height, c.h) << c.quality;
    }
    // Level 3 follows the given size only up to a cap: a width of 8192 comes back as 2048, below
    // the 4096 passed as the last argument.
    EXPECT_EQ(ReflectionManager::ConfigForQuality(3, 8192, 64, 4096).m_width, 2048);
}

}  // namespace
}  // namespace tvk::graphics
