// Distance fog and simple scattering on Mesa: their blocks read back from
// the history-cached buffers, the plain uniforms each draw gets without
// uniform buffers.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "graphics/marrow7/tests/uniform_probe.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/device/tests/caps_override.h"

namespace tvk::graphics::test {
namespace {

using Floats = std::vector<float>;
using V4 = math::Vector4T<float>;
using V3 = math::Vector3T<float>;

class FogScatteringTest : public tvk::test::MW7CoreFixture {
protected:
    // Enables the effect before setting it, and calls Update so that the constants are current
    // when a test reads them. The distances are in world units, 64 of which make one unit in the
    // expected block.
    FogEffect& Fog() {
        FogEffect& fog = EnabledEffect<FogEffect>(FOG_DISTANCE);
        fog.SetFogColour(V4(1.0f, 0.5f, 0.0f, 1.0f), 0, 0);
        fog.SetFogDistance({6400.0f, 12800.0f}, 0, 0);
        fog.Update();
        return fog;
    }
    // The constants of fog and scattering set for the probe's program.
    void SetBothEffects(tvk::test::UniformProbe& probe, render::DrawCallState& state) {
        // Fog is added first on purpose or not, the result is the same: the binding test finds
        // scattering first, so the order of adding does not decide the order of binding.
        EffectList list;
        list.Add(FOG_DISTANCE);
        list.Add(LIGHT_SCATTERING);
        m_core->GetEffectManager().SetShaderConstants(state, MW7Core::GetRenderContext(), probe.GetShader(), list);
    }
    // Sets only m_parameters. The scattering amounts and the tint keep the defaults of
    // SimpleScatteringParams, and the expected block includes them.
    LightScatteringEffect& Scattering() {
        LightScatteringEffect& scattering = EnabledEffect<LightScatteringEffect>(LIGHT_SCATTERING);
        SimpleScatteringParams params;
        params.m_parameters = {0.00002f, 500.0f, 8.0f, 1.5f};
        scattering.SetScatteringParams(params, 0, 0);
        scattering.Update();
        return scattering;
    }
};

// The colour set in Fog(), (1, 0.5, 0, 1), arrives halved, alpha included. The fifth value is one
// over the fog's depth, 64 / (12800 - 6400) = 0.01, and the sixth is its far end, 12800 / 64 =
// 200.
const Floats kFogBlock = {0.5f, 0.25f, 0.0f, 0.5f, 0.01f, 200.0f, 0.125f, 0.0f};
// Three colours, each padded with a zero to four floats, then the parameters. The first parameter
// is sent a thousand times larger, so 0.00002 becomes 0.02; the other three pass unchanged.
const Floats kScatteringBlock = {0.3f, 0.3f, 0.3f, 0.0f, 0.3f, 0.3f, 0.5f, 0.0f,
                                 0.6f, 0.6f, 0.6f, 0.0f, 0.02f, 500.0f, 8.0f, 1.5f};

// The size check guards the indexing below. A failed ASSERT leaves only this helper, so the
// calling test goes on to its next comparison.
void ExpectNear(const Floats& actual, const Floats& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

TEST_F(FogScatteringTest, TheBlocksReadBackAndADrawBindsThemAtTheirSlots) {
    if (!EffectUniformBuffersSupported()) GTEST_SKIP() << "no uniform buffers";
    FogEffect& fog = Fog();
    LightScatteringEffect& scattering = Scattering();
    // Asserted, because the reads below need a current buffer.
    ASSERT_TRUE(fog.GetBufferHistory().HasCurrentBuffer());
    ASSERT_TRUE(scattering.GetBufferHistory().HasCurrentBuffer());
    // The counts are floats: two groups of four for fog, and four groups of four for scattering.
    ExpectNear(tvk::test::ReadBlock(fog.GetBufferHistory().CurrentBuffer(), 8), kFogBlock);
    ExpectNear(tvk::test::ReadBlock(scattering.GetBufferHistory().CurrentBuffer(), 16), kScatteringBlock);

    // The probe declares a plain fog colour so the test can show that a draw with bound blocks
    // does not write it.
    tvk::test::UniformProbe probe({{"uFogColour", 4}});
    ASSERT_TRUE(probe.Create(m_core->GetEffectManager()));
    render::DrawCallState state;
    SetBothEffects(probe, state);
    const auto& bound = state.GetRenderPipelineState().GetPSConstBuffers();
    // Both indexed reads below depend on this size.
    ASSERT_EQ(bound.size(), 2u);
    // In type order: LIGHT_SCATTERING (48) before FOG_DISTANCE.
    EXPECT_EQ(bound[0].first, 3u);
    EXPECT_EQ(bound[1].first, 8u);
    EXPECT_EQ(probe.Read("uFogColour"), (Floats{0, 0, 0, 0})) << "no plain uniform with blocks";
}

TEST_F(FogScatteringTest, WithoutUniformBuffersEachDrawGetsThePlainUniforms) {
    tvk::test::CapsOverride caps;
    // Must come before Fog() and Scattering(), which enable the effects. That way no buffer is
    // made for them, as the two checks below confirm.
    caps.Get().m_UniformBuffers = false;
    FogEffect& fog = Fog();
    LightScatteringEffect& scattering = Scattering();
    EXPECT_FALSE(fog.GetBufferHistory().IsCreated());
    EXPECT_FALSE(scattering.GetBufferHistory().IsCreated());
    tvk::test::UniformProbe probe({{"uFogColour", 4},
                                   {"uFogParams", 4},
                                   {"uOutscatteringAmount", 3},
                                   {"uInscatteringAmount", 3},
                                   {"uScatteringTintColour", 3},
                                   {"uScatteringParameters", 4}});
    ASSERT_TRUE(probe.Create(m_core->GetEffectManager()));
    render::DrawCallState state;
    SetBothEffects(probe, state);
    // The values must arrive through the uniforms alone, with no block bound beside them.
    EXPECT_TRUE(state.GetRenderPipelineState().GetPSConstBuffers().empty());
    // Both paths are held to the same expected numbers. The first half of the fog block is its
    // colour and the second half its parameters.
    ExpectNear(probe.Read("uFogColour"), Floats(kFogBlock.begin(), kFogBlock.begin() + 4));
    ExpectNear(probe.Read("uFogParams"), Floats(kFogBlock.begin() + 4, kFogBlock.end()));
    // The colours go out as three floats, without the zero that pads them in the block.
    ExpectNear(probe.Read("uOutscatteringAmount"), Floats{0.3f, 0.3f, 0.3f});
    ExpectNear(probe.Read("uInscatteringAmount"), Floats{0.3f, 0.3f, 0.5f});
    ExpectNear(probe.Read("uScatteringTintColour"), Floats{0.6f, 0.6f, 0.6f});
    ExpectNear(probe.Read("uScatteringParameters"), Floats{0.02f, 500.0f, 8.0f, 1.5f});
}

}  // namespace
}  // namespace tvk::graphics::test
