// The modules of one material or instance on Mesa: the stipple cut-out's
// parameters and what it sends, the four developer views' uniforms, and the
// diffuse and mask maps bound to their units.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/marrow7/materials/shadereffects/debug_effects.h"
#include "graphics/marrow7/materials/shadereffects/diffuse_map.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/stipple_cutout_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "graphics/marrow7/tests/uniform_probe.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics::test {
namespace {

using V3 = math::Vector3T<float>;
using Floats = std::vector<float>;

// A box 100 wide whose upright focus segment is at the eye's height, its
// near side `distance` away along z once the focus point is moved towards
// the eye by the box's width.
StippleCutoutParameters SetUpAt(float distance) {
    // Cancels the move towards the eye, which is the box's width of 100. For a distance of 4000
    // the centre lies at 4100, and the moved focus point ends at 4000.
    const float centre = distance + 100.0f;
    // The box spans 0 to 10 in height, so the eye's height of 7.5 falls within it.
    const math::AABB box(V3(-50.0f, 0.0f, centre - 50.0f), V3(50.0f, 10.0f, centre + 50.0f));
    StippleCutoutParameters parameters;
    // With default matrices the focus point keeps its coordinates, which is why the tests expect a
    // screen position of (0, 7.5).
    parameters.Setup(box, 0.75f, V3(0.0f, 7.5f, 0.0f), math::Matrix44T<float>(), math::Matrix44T<float>());
    return parameters;
}

TEST(StippleCutoutParameters, TheFadeScalesWithTheFocusPointsDistance) {
    struct Case {
        float distance, start, range;
    };
    // The scale s is 2000 / distance, held between 0.05 and 1. The start is 0.2 * s and the range
    // 1.25 * s, so a distance of 4000 gives s = 0.5, start 0.1 and range 0.625. The first and
    // third rows lie within the limits, and the other two each hit one.
    const Case cases[] = {
        {4000.0f, 0.1f, 0.625f},   // s = 0.5
        {1000.0f, 0.2f, 1.25f},    // s = 2 clamped to 1
        {2000.0f, 0.2f, 1.25f},    // s = 1
        {80000.0f, 0.01f, 0.0625f},  // s = 0.025 clamped to 0.05
    };
    for (const Case& c : cases) {
        const StippleCutoutParameters p = SetUpAt(c.distance);
        // The tolerance grows with the distance, from 0.1 at 1000 to 8 at 80000, as float error
        // does.
        EXPECT_NEAR(p.GetViewDistance(), c.distance, c.distance * 1e-4f);
        EXPECT_NEAR(p.GetStart(), c.start, 1e-5f) << c.distance;
        EXPECT_NEAR(p.GetRange(), c.range, 1e-5f) << c.distance;
        // Neither the minimum transparency nor the visibility depends on the distance, so the same
        // values hold for every case.
        EXPECT_FLOAT_EQ(p.GetMinimumTransparency(), 0.1f);
        EXPECT_FLOAT_EQ(p.GetVisibility(), 0.75f);
        EXPECT_NEAR(p.GetScreenPosition().x, 0.0f, 1e-5f);
        EXPECT_NEAR(p.GetScreenPosition().y, 7.5f, 1e-4f);
    }
}

TEST(StippleCutoutParameters, ANewRecordIsTheNeutralSetAndSoSendsAFiniteRange) {
    const StippleCutoutParameters fresh;
    // Starts from a set-up record, so that SetToIdentity has values other than the neutral ones to
    // clear.
    StippleCutoutParameters reset = SetUpAt(4000.0f);
    reset.SetToIdentity();
    const StippleCutoutParameters& identity = reset;
    for (const StippleCutoutParameters* p : {&fresh, &identity}) {
        EXPECT_EQ(p->GetScreenPosition().x, 0.0f);
        EXPECT_EQ(p->GetViewDistance(), 0.0f);
        EXPECT_EQ(p->GetVisibility(), 0.0f);
        EXPECT_EQ(p->GetStart(), 0.0f);
        // The range is the one neutral value that is not zero, because the effect sends one over
        // it.
        EXPECT_EQ(p->GetRange(), 1.0f);
        EXPECT_EQ(p->GetMinimumTransparency(), 0.0f);
    }
}

class MaterialEffectsTest : public tvk::test::MW7CoreFixture {
protected:
    // The probe's program goes before the device's shader managers.
    void TearDown() override {
        m_probe.reset();
        MW7CoreFixture::TearDown();
    }
    // The values a draw through the effect manager left in the probe.
    tvk::test::UniformProbe& Drawn(EffectType type, std::vector<std::pair<std::string, int>> uniforms) {
        EffectManager& effects = m_core->GetEffectManager();
        effects.EnableEffect(type, true);
        // These checks are EXPECT and not ASSERT because a function that returns a value cannot
        // use gtest's fatal assertions.
        EXPECT_TRUE(effects.IsEnabled(type));
        EXPECT_TRUE(effects.GetModuleEffects().Contains(type));
        // Replaces the probe of an earlier call, so the values read come from this draw alone. A
        // reference returned by that earlier call is no longer valid.
        m_probe = std::make_unique<tvk::test::UniformProbe>(std::move(uniforms));
        EXPECT_TRUE(m_probe->Create(effects));
        render::DrawCallState state;
        EffectList list;
        list.Add(type);
        effects.SetShaderConstants(state, MW7Core::GetRenderContext(), m_probe->GetShader(), list);
        return *m_probe;
    }
    // Held by the fixture so that the reference from Drawn outlives the call and TearDown can
    // choose when to release the program.
    std::unique_ptr<tvk::test::UniformProbe> m_probe;
};

TEST_F(MaterialEffectsTest, TheStippleCutoutSendsItsVectorsWithOneOverRange) {
    EffectManager& effects = m_core->GetEffectManager();
    // Enabled before any set-up: the neutral set, range term 1.
    Floats second = Drawn(STIPPLE_TRANSPARENCY_CUTOUT, {{"uStippleCutoutPosDepthVisibility", 4},
                                                        {"uStippleCutoutStartRangeAndMinAlpha", 4}})
                        .Read("uStippleCutoutStartRangeAndMinAlpha");
    // The second value is one over the neutral range of 1.
    EXPECT_EQ(second, (Floats{0.0f, 1.0f, 0.0f, 0.0f}));
    // Writes over the effect's own record, so the next draw sends these parameters without a
    // further call.
    effects.GetEffect<StippleCutoutEffect>(STIPPLE_TRANSPARENCY_CUTOUT).GetParameters() = SetUpAt(4000.0f);
    tvk::test::UniformProbe& probe = Drawn(STIPPLE_TRANSPARENCY_CUTOUT, {{"uStippleCutoutPosDepthVisibility", 4},
                                                                          {"uStippleCutoutStartRangeAndMinAlpha", 4}});
    second = probe.Read("uStippleCutoutStartRangeAndMinAlpha");
    ASSERT_EQ(second.size(), 4u);
    EXPECT_NEAR(second[0], 0.1f, 1e-5f);
    // The range at this distance is 0.625, and 1 / 0.625 = 1.6.
    EXPECT_NEAR(second[1], 1.6f, 1e-4f);
    EXPECT_NEAR(second[2], 0.1f, 1e-6f);
    const Floats first = probe.Read("uStippleCutoutPosDepthVisibility");
    ASSERT_EQ(first.size(), 4u);
    // The third component carries the view distance and the fourth the visibility given to Setup.
    EXPECT_NEAR(first[2], 4000.0f, 0.05f);
    EXPECT_FLOAT_EQ(first[3], 0.75f);
}

TEST_F(MaterialEffectsTest, TheDebugViewsSendTheirGlobals) {
    // These are the terms for 256 texels a tile. The end of the test repeats the first three at
    // 128, where each is half as large.
    EXPECT_EQ(Drawn(DEBUG_TEXEL_DENSITY, {{"uDebugTexelDensity", 4}}).Read("uDebugTexelDensity"),
              (Floats{8.0f, 2.0f, 0.5f, 0.25f}));
    // The id is sent as a float without change, negative and zero values included.
    for (int id : {-1, 0, 7}) {
        DebugMaterialHighlightEffect::m_materialHighlightID = id;
        EXPECT_EQ(Drawn(DEBUG_MATERIAL_HIGHLIGHT, {{"uDebugMaterialHighlight", 1}}).Read("uDebugMaterialHighlight"),
                  (Floats{float(id)}));
    }
    // The debug settings are static, so a value left here would carry into later tests of the same
    // process. The other settings changed below are put back for the same reason.
    DebugMaterialHighlightEffect::m_materialHighlightID = -1;
    tvk::test::UniformProbe& emissive =
        Drawn(DEBUG_EMISSIVE_SCALE, {{"uDebugEmissiveScale", 1}, {"uDebugEmissiveMaskMultiplier", 1}});
    // Both values have to be read before the next Drawn call, which destroys the probe this
    // reference names.
    EXPECT_EQ(emissive.Read("uDebugEmissiveScale"), (Floats{0.0f}));
    EXPECT_EQ(emissive.Read("uDebugEmissiveMaskMultiplier"), (Floats{1.0f}));
    // The exponent override travels in the second component. The first stays at -1, which shows
    // that the two are set apart from each other.
    DebugTerrainSpecularEffect::m_exponentOverride = 12.0f;
    EXPECT_EQ(Drawn(DEBUG_TERRAIN_SPECULAR_MAX, {{"uDebugTerrainSpecular", 4}}).Read("uDebugTerrainSpecular"),
              (Floats{-1.0f, 12.0f, 0.0f, 0.0f}));
    DebugTerrainSpecularEffect::m_exponentOverride = -1.0f;
    // A different tile resolution and target change the density terms.
    DebugTexelDensityEffect::m_resolutionPerTile = 128.0f;
    // Asks for the terms directly, without a draw. Halving the resolution halves each checked
    // term: 8 to 4, 2 to 1 and 0.5 to 0.25.
    float density[4];
    DebugTexelDensityEffect::GetTexelDensity(density);
    EXPECT_FLOAT_EQ(density[0], 4.0f);
    EXPECT_FLOAT_EQ(density[1], 1.0f);
    EXPECT_FLOAT_EQ(density[2], 0.25f);
    DebugTexelDensityEffect::m_resolutionPerTile = 256.0f;
}

TEST_F(MaterialEffectsTest, TheDiffuseAndMaskMapsGoToTheirUnitsWithTheirSamplers) {
    tvk::test::UniformProbe probe({{"uDiffuseMap", 0}, {"uMaskMap", 0}});
    ASSERT_TRUE(probe.Create(m_core->GetEffectManager()));
    // The textures are never given any content, since the test compares only their addresses.
    render::Texture2D diffuse, mask;
    const render::SamplerState* linear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    render::DrawCallState state;
    DiffuseMap::SetShaderConstants(state, MW7Core::GetRenderContext(), probe.GetShader(), diffuse, 3, linear);
    DiffuseMap::SetShaderConstantsMask(state, MW7Core::GetRenderContext(), probe.GetShader(), mask, 5, nullptr);
    const auto& bound = state.GetRenderPipelineState().GetPSTextureSamplerPairs();
    // Guards the indexing below. The pairs are expected in the order of the two calls above.
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0].m_pTexture, &diffuse);
    EXPECT_EQ(bound[0].m_pSamplerState, linear);
    // The sampler index is the location of the uniform looked up by name, not the number passed in
    // the call.
    EXPECT_EQ(bound[0].m_SamplerIndex, probe.Program().GetUniformLocationIndex(HashedString("uDiffuseMap")));
    // A uniform that is not found has a negative location. Without this check the comparison above
    // could pass with both sides missing.
    EXPECT_GE(bound[0].m_SamplerIndex, 0);
    EXPECT_FALSE(bound[0].m_Optional);
    EXPECT_EQ(bound[1].m_pTexture, &mask);
    EXPECT_EQ(bound[1].m_SamplerIndex, probe.Program().GetUniformLocationIndex(HashedString("uMaskMap")));
    // Two maps in one slot would displace each other, so the slots have to differ.
    EXPECT_NE(bound[0].m_TextureSlot, bound[1].m_TextureSlot);
}

}  // namespace
}  // namespace tvk::graphics::test
