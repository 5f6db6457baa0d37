// The sun's module on Mesa: the "Sunlight" block in its history-cached
// buffer, read back, and the three plain uniforms each draw gets on a
// device without uniform buffers.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "graphics/marrow7/tests/uniform_probe.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/device/tests/caps_override.h"

namespace tvk::graphics::test {
namespace {

using V3 = math::Vector3T<float>;
using Floats = std::vector<float>;

class SunlightDirectLightingTest : public tvk::test::MW7CoreFixture {
protected:
    SunlightDirectLighting& Sun() { return EnabledEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING); }
};

// The capability has to be off before Sun() enables the module, since that is when it finds no
// uniform buffers and leaves its history uncreated. From then on the constants can only reach a
// shader as plain uniforms, which the probe reads back.
TEST_F(SunlightDirectLightingTest, WithoutUniformBuffersEachDrawGetsTheThreeUniforms) {
    tvk::test::CapsOverride caps;
    caps.Get().m_UniformBuffers = false;
    SunlightDirectLighting& sun = Sun();
    EXPECT_FALSE(sun.GetBufferHistory().IsCreated());
    tvk::test::UniformProbe probe({{"uInvSunDirection", 3}, {"uAmbientColour", 3}, {"uSunColour", 3}});
    ASSERT_TRUE(probe.Create(m_core->GetEffectManager()));

    struct Case {
        V3 direction, ambient, colour;
        Floats invDirection;
    };
    // The expected vector is the negated, normalised direction. (3, 0, -4) has length 5, so it
    // normalises to (0.6, 0, -0.8) and is sent as (-0.6, 0, 0.8).
    const Case cases[] = {
        {{0.0f, -2.0f, 0.0f}, {0.5f, 0.25f, 0.125f}, {2.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},
        {{3.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {-0.6f, 0.0f, 0.8f}},
        // A zero direction stays zero when normalised: no light direction at all.
        {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        sun.SetDirection(c.direction, 0, 0);
        sun.SetAmbientColour(c.ambient, 0, 0);
        sun.SetColour(c.colour, 0, 0);
        render::DrawCallState state;
        sun.SetShaderConstants(state, MW7Core::GetRenderContext(), probe.GetShader());
        EXPECT_TRUE(state.GetRenderPipelineState().GetPSConstBuffers().empty());
        const Floats inv = probe.Read("uInvSunDirection");
        ASSERT_EQ(inv.size(), 3u);
        // Normalising can round, so the direction gets a tolerance, while the colours pass through
        // unchanged and are compared exactly.
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(inv[i], c.invDirection[i], 1e-6f) << i;
        EXPECT_EQ(probe.Read("uAmbientColour"), (Floats{c.ambient.x, c.ambient.y, c.ambient.z}));
        EXPECT_EQ(probe.Read("uSunColour"), (Floats{c.colour.x, c.colour.y, c.colour.z}));
        const DirectionalLight::ShaderConsts& consts = sun.GetShaderConsts();
        // The plain uniforms carry three components, so the fourth can only be checked in the
        // constants themselves: 0 for the direction, 1 for both colours.
        EXPECT_EQ(consts.m_invDirection.w, 0.0f);
        EXPECT_EQ(consts.m_ambientColour.w, 1.0f);
        EXPECT_EQ(consts.m_colour.w, 1.0f);
    }
}

TEST_F(SunlightDirectLightingTest, TheBlockHoldsTheConstantsAndOldBuffersAgeOutAtTheEndOfFrames) {
    if (!EffectUniformBuffersSupported()) GTEST_SKIP() << "no uniform buffers";
    SunlightDirectLighting& sun = Sun();
    sun.SetDirection(V3(0.0f, 0.0f, 0.0f), 0, 0);
    sun.SetAmbientColour(V3(0.1f, 0.2f, 0.3f), 0, 0);
    sun.SetColour(V3(4.0f, 5.0f, 6.0f), 0, 0);
    ASSERT_TRUE(sun.GetBufferHistory().HasCurrentBuffer());
    // The block is three vectors of four floats, in the order inverse direction, ambient, sun
    // colour. The zero direction keeps the first four floats at zero.
    EXPECT_EQ(tvk::test::ReadBlock(sun.GetBufferHistory().CurrentBuffer(), 12),
              (Floats{0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 1, 4, 5, 6, 1}));
    // A draw binds the current buffer at the block's slot, plain uniforms untouched.
    render::DrawCallState state;
    tvk::test::UniformProbe probe({{"uSunColour", 3}});
    ASSERT_TRUE(probe.Create(m_core->GetEffectManager()));
    sun.SetShaderConstants(state, MW7Core::GetRenderContext(), probe.GetShader());
    EXPECT_FALSE(state.GetRenderPipelineState().GetPSConstBuffers().empty());
    // A uniform nobody has set reads zero in GL, so zeros here show that the colour went by the
    // block alone.
    EXPECT_EQ(probe.Read("uSunColour"), (Floats{0, 0, 0}));

    // Every change of the frame keeps its own buffer; rotations drop the
    // ones no longer current.
    const size_t held = sun.GetBufferHistory().GetHeldBufferCount();
    EXPECT_GE(held, 2u);
    // The bound is inclusive, so this ends HISTORY_FRAMES + 1 frames, one more than the history
    // length, which is enough for every buffer but the current one to age out.
    for (uint32_t frame = 0; frame <= render::TypedShaderConstBuffer<int>::HISTORY_FRAMES; ++frame) sun.OnEndFrame();
    EXPECT_EQ(sun.GetBufferHistory().GetHeldBufferCount(), 1u);
    // Float 8 is the first component of the sun colour. Finding 4 there shows that the surviving
    // buffer is the latest one, with its contents intact.
    EXPECT_EQ(tvk::test::ReadBlock(sun.GetBufferHistory().CurrentBuffer(), 12)[8], 4.0f);
}

}  // namespace
}  // namespace tvk::graphics::test
