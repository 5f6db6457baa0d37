// What the water and caustics modules give the shaders: the water's fade
// only while transitions run, the packed UV rotation, the developer
// overrides touching only the flow-noise scale, the emissive map's switch,
// and the caustics defaults as the device holds them; a caustics target
// that cannot be made leaves none of the three behind.
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/batchrender/tests/uniform_readback.h"
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/materials/shadereffects/water_common_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_emissive_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_normal_maps_shader_effect.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "graphics/marrow7/water/water_patch_renderer.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics::test {
namespace {

using Floats = std::vector<float>;

// The rows are (cos, -sin) and (sin, cos), so 90 degrees gives (0, -1) and (1, 0), with the last
// two components of each row left at zero.
TEST(WaterNormalMapTexCoords, ARightAngleUVRotationPacksItsTwoRows) {
    WaterNormalMapParams params;
    params.uvRotationDegrees = 90.0f;
    params.flowRotationDegrees = 0.0f;
    WaterNormalMapsShaderEffect::NormalMapTexCoordTransformParams packed;
    packed.Set(params);
    // The cosine of a right angle is not exactly zero in floating point, hence the tolerance on
    // the two cosine terms.
    EXPECT_NEAR(packed.m_uvRotation[0].x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(packed.m_uvRotation[0].y, -1.0f);
    EXPECT_EQ(packed.m_uvRotation[0].z, 0.0f);
    EXPECT_EQ(packed.m_uvRotation[0].w, 0.0f);
    EXPECT_FLOAT_EQ(packed.m_uvRotation[1].x, 1.0f);
    EXPECT_NEAR(packed.m_uvRotation[1].y, 0.0f, 1e-6f);
    EXPECT_EQ(packed.m_uvRotation[1].z, 0.0f);
    EXPECT_EQ(packed.m_uvRotation[1].w, 0.0f);
    // A rotation of zero has an exact sine and cosine, so the identity rows can be compared as
    // whole vectors without a tolerance.
    EXPECT_EQ(packed.m_flowRotation[0], math::Vector4T<float>(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(packed.m_flowRotation[1], math::Vector4T<float>(0.0f, 1.0f, 0.0f, 0.0f));
}

// The override is applied when the value is read and never written back: with it on, the last
// component reads 0.25 in place of 3, and with it off the stored 3 returns.
TEST(WaterParametersOverrides, OnlyTheFlowNoiseScaleOfTheTextureScalesChanges) {
    WaterParameters water;
    water.SetWaterNormalMapTextureScalesFlowNoiseScale({0.5f, 0.125f, 2.0f, 3.0f});
    WaterParameters::m_overrideEnabled = true;
    const math::Vector4T<float> overridden = water.GetWaterNormalMapTextureScalesFlowNoiseScale();
    // The flag is static and so shared by every WaterParameters. It is reset before any
    // expectation runs, so that neither the next read nor a later test sees the override.
    WaterParameters::m_overrideEnabled = false;
    EXPECT_EQ(overridden, math::Vector4T<float>(0.5f, 0.125f, 2.0f, 0.25f));
    EXPECT_EQ(water.GetWaterNormalMapTextureScalesFlowNoiseScale(), math::Vector4T<float>(0.5f, 0.125f, 2.0f, 3.0f));
}

// The fourth component tells the shader whether there is an emissive map. SetParameters works it
// out anew from the texture each time, so it can go back to zero as well as up to one.
TEST(WaterEmissiveEffect, TheMapTermIsOneOnlyAfterParametersWithATexture) {
    WaterEmissiveShaderEffect emissive;
    WaterParameters water;
    EXPECT_EQ(emissive.GetScaleDepthModeExists().w, 0.0f);
    emissive.SetParameters(water, 3);
    EXPECT_EQ(emissive.GetScaleDepthModeExists().w, 0.0f);
    water.SetEmissiveMapTexture(make_shared<render::Texture2D>("Emissive"));
    emissive.SetParameters(water, 3);
    EXPECT_EQ(emissive.GetScaleDepthModeExists().w, 1.0f);
    // The end of a frame must not clear the term, since parameters set once have to hold for later
    // frames too.
    emissive.OnEndFrame();
    EXPECT_EQ(emissive.GetScaleDepthModeExists().w, 1.0f);
    water.SetEmissiveMapTexture(nullptr);
    emissive.SetParameters(water, 3);
    EXPECT_EQ(emissive.GetScaleDepthModeExists().w, 0.0f);
}

class WaterAndCausticsConstantsTest : public RendererFixture {
protected:
    // The pointer is dereferenced without a check, so BuildShader must have succeeded first. The
    // tests wrap that call in ASSERT_NO_FATAL_FAILURE, which ends them before they get here with
    // no shader.
    Shader& Built(RenderPassEffect& passEffect) { return *passEffect.GetShader(false); }
};

TEST_F(WaterAndCausticsConstantsTest, TheWatersFadeIsSentOnlyWhileTransitionsRun) {
    EffectManager& effects = m_core->GetEffectManager();
    RenderPassEffect passEffect;
    ASSERT_NO_FATAL_FAILURE(BuildShader(passEffect, SHADER_TYPE_WATER, {VIEW_TRANSFORMS, WATER_COMMON},
                                        WaterPatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    WaterParameters water;
    water.SetFade(0.75f);
    WaterCommonShaderEffect& common = effects.GetEffect<WaterCommonShaderEffect>(WATER_COMMON);
    // Both passes draw with the same program, and a uniform keeps its value between draws. Off
    // therefore runs first, while no fade has been sent. After the other pass, a 0.75 left in the
    // program could be mistaken for one sent with transitions off.
    for (bool transitions : {false, true}) {
        effects.EnableEffect(TRANSITIONS, transitions);
        common.SetParameters(water);
        render::DrawCallState state;
        common.SetShaderConstants(state, MW7Core::GetRenderContext(), Built(passEffect));
        const Floats tickFade = UniformOf(Built(passEffect).GetProgram(), "uWaterTickFade", 2);
        // The tick depends on the running time, so it is only required not to be negative. The
        // fade is exact, as 0.75 has an exact float value.
        EXPECT_GE(tickFade[0], 0.0f) << transitions;
        EXPECT_EQ(tickFade[1], transitions ? 0.75f : 0.0f) << transitions;
    }
}

TEST_F(WaterAndCausticsConstantsTest, TheCausticsDefaultsReachTheShader) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(CAUSTICS, true);
    // Enabling is a request that a device without the needed support can turn down, so the state
    // is asked for again before the module is used.
    if (!effects.IsEnabled(CAUSTICS)) GTEST_SKIP() << "caustics unsupported";
    Caustics& caustics = effects.GetEffect<Caustics>(CAUSTICS);
    ASSERT_TRUE(caustics.OnQualityChange(GRAPHICS_QUALITY_LOW));
    // The manager is updated once before the draws, so that the constants are sent from an updated
    // state.
    caustics.GetCausticsManager().Update(ViewTransforms(), 0.0f);
    // The water's stencil variant reads the scale, fade and map size; a
    // surface under water reads the plane height.
    RenderPassEffect stencil;
    ASSERT_NO_FATAL_FAILURE(BuildShader(stencil, SHADER_TYPE_WATER,
                                        {VIEW_TRANSFORMS, WATER_COMMON, CAUSTICS, CAUSTICS_STENCIL},
                                        WaterPatchRenderer::GetVertexDecl(), RenderPassType::WATER_CAUSTICS));
    RenderPassEffect below;
    ASSERT_NO_FATAL_FAILURE(BuildShader(below, SHADER_TYPE_MODEL_GEOMETRY,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, CAUSTICS},
                                        GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    render::DrawCallState state;
    // One state collects both draws, which is why two texture and sampler pairs are expected
    // below, one for each shader.
    for (RenderPassEffect* passEffect : {&stencil, &below}) {
        caustics.SetShaderConstants(state, MW7Core::GetRenderContext(), Built(*passEffect));
    }
    struct Case {
        RenderPassEffect* passEffect;
        const char* name;
        Floats values;
    } const cases[] = {
        {&stencil, "uCausticsScale", {0.005f}},
        {&stencil, "uCausticsFade", {2400.0f, 3.0f, 100.0f, 200.0f}},
        {&stencil, "uCausticsMapSize", {1024.0f, 1024.0f}},
        {&below, "uCausticsPlaneHeight", {-100.0f}},
        {&below, "uCausticsOverWaterFade", {700.0f, 2300.0f}},
    };
    for (const Case& c : cases) {
        // The length of the expected list also gives the number of components to read: one for the
        // scale, four for the fade, two for the map size.
        const Floats sent = UniformOf(Built(*c.passEffect).GetProgram(), c.name, int(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(sent[i], c.values[i]) << c.name << " " << i;
    }
    // The float map on the module's unit, once a draw.
    ASSERT_EQ(state.GetRenderPipelineState().GetPSTextureSamplerPairs().size(), 2u);
    EXPECT_EQ(state.GetRenderPipelineState().GetPSTextureSamplerPairs()[0].m_pTexture,
              caustics.GetCausticsManager().GetCausticsFloatMapAtlas());
    // The maps are given back here, so the module does not hold them beyond the test.
    caustics.OnQualityChange(GRAPHICS_QUALITY_NONE);
}

// The three maps are made together or not at all. Otherwise a failed Initialise would leave some
// set, and a draw could bind a map that has no partners.
TEST_F(WaterAndCausticsConstantsTest, ATargetThatCannotBeMadeLeavesNoneOfTheThree) {
    Caustics& caustics = m_core->GetEffectManager().GetEffect<Caustics>(CAUSTICS);
    CausticsManager& manager = caustics.GetCausticsManager();
    render::RenderTargetsManager& targets = m_core->GetRenderTargetsManager();
    // Sets given back stay with the manager until collected: collected,
    // only the sets somebody holds remain.
    targets.GarbageCollect(true);
    const size_t before = targets.GetCount();
    CausticsManager::Config impossible;
    // Only the compute map gets the impossible size of 1048576 texels. The other two keep their
    // default sizes, so whatever has been made when the failure comes must be released again.
    impossible.m_computeMapSize = 1 << 20;  // beyond any device's texture size
    {
        // The failure is expected to raise asserts, which are captured for this one call. The
        // scope ends the capture, so asserts in the later steps are not swallowed.
        tvk::test::AssertCapture asserts;
        EXPECT_FALSE(manager.Initialise(impossible));
    }
    EXPECT_EQ(manager.GetCausticsIntegerMapAtlas(), nullptr);
    EXPECT_EQ(manager.GetCausticsFloatMapAtlas(), nullptr);
    EXPECT_EQ(manager.GetCausticsComputeMapAtlas(), nullptr);
    targets.GarbageCollect(true);
    // Equal counts after a collection show that nobody still holds a set from the failed attempt,
    // which null getters alone would not prove.
    EXPECT_EQ(targets.GetCount(), before);
    // A draw in that state binds nothing.
    RenderPassEffect passEffect;
    ASSERT_NO_FATAL_FAILURE(BuildShader(passEffect, SHADER_TYPE_MODEL_GEOMETRY,
                                        {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, CAUSTICS},
                                        GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    render::DrawCallState state;
    // The draw has to cope with missing maps: it must return without a null texture in the state,
    // as the module can be asked for constants before its maps exist.
    caustics.SetShaderConstants(state, MW7Core::GetRenderContext(), Built(passEffect));
    EXPECT_TRUE(state.GetRenderPipelineState().GetPSTextureSamplerPairs().empty());
    // The next real configuration makes all three.
    EXPECT_TRUE(manager.Initialise(CausticsManager::Config()));
    EXPECT_NE(manager.GetCausticsComputeMapAtlas(), nullptr);
    // The baseline was taken after a collection, so the three extra sets are the ones the manager
    // now holds, one for each map.
    EXPECT_EQ(targets.GetCount(), before + 3);
    manager.DestroyRenderingResources();
}

}  // namespace
}  // namespace tvk::graphics::test
