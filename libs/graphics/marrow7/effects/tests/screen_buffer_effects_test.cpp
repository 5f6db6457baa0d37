// The modules that bind screen-sized results of other passes: SSAO with the
// occlusion target on unit 10 and the mode the device can run, and
// DEFERRED_SHADOWS with the shadow buffer on unit 8; each asserts when a
// draw lists it without its target. A lit model drawn over a half-dark
// shadow buffer and a half-dark occlusion target shows the four mixes of
// the two (golden picture).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "golden_image.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/effects/ssao/ssao_effect.h"
#include "graphics/marrow7/effects/shadows/deferred_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/time/frame_time.h"

namespace tvk::graphics::test {
namespace {

// Checks the modules that feed screen-sized occlusion and shadow results into a forward-lit draw.
// SetUp turns the effects on, sets the sun, uploads one quad and builds a model shader that
// includes both modules. The tests then hand the modules their targets and either call
// SetShaderConstants directly, to inspect the bindings, or render the quad and inspect the pixels.
// The targets belong to the fixture, and TearDown detaches them from the modules before it
// releases them and the core.
class ScreenBufferEffectsTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the core is used.
        if (IsSkipped() || HasFatalFailure()) return;
        EffectManager& effects = m_core->GetEffectManager();
        for (EffectType type : {SSAO, DEFERRED_SHADOWS, SUNLIGHT_SHADOWS, VIEWPORTLOOKUPSCALE}) {
            effects.EnableEffect(type, true);
        }
        ASSERT_TRUE(effects.IsEnabled(SSAO));
        ASSERT_TRUE(effects.IsEnabled(DEFERRED_SHADOWS));
        const uint64_t now = FrameTime::GetCurrentTimeMS();
        SunlightDirectLighting& sun = effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
        // The light travels along +z and the quad's normals point along -z, so the quad faces the
        // sun squarely and is lit evenly.
        sun.SetDirection({0.0f, 0.0f, 1.0f}, 0, now);
        sun.SetColour({0.5f, 0.5f, 0.5f}, 0, now);
        // The ambient part keeps shadowed areas above black, which leaves occlusion something to
        // darken there.
        sun.SetAmbientColour({0.25f, 0.25f, 0.25f}, 0, now);
        render::Viewport viewport;
        viewport.m_Width = int32_t(WINDOW_WIDTH);
        viewport.m_Height = int32_t(WINDOW_HEIGHT);
        // Viewport and target have the same size, so a screen position looks up the matching texel
        // in both buffers.
        effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE)
            .SetViewportLookupScale(viewport, {float(WINDOW_WIDTH), float(WINDOW_HEIGHT)});

        // A square of 200 units around the origin, made of two triangles that share the diagonal
        // from corner 0 to corner 2.
        const std::vector<math::Vector3T<float>> positions = {
            {-100.0f, -100.0f, 0.0f}, {-100.0f, 100.0f, 0.0f}, {100.0f, 100.0f, 0.0f}, {100.0f, -100.0f, 0.0f}};
        const std::vector<math::Vector3T<float>> normals(4, math::Vector3T<float>(0.0f, 0.0f, -1.0f));
        const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
        m_batch = UploadedBatch(positions, normals.data(), indices, true);
        ASSERT_TRUE(m_batch && m_batch->RenderingResourcesCreated());
        m_model = std::make_unique<Model>();
        m_model->AddBatch(m_batch);
        // Comes after the model is made, because the pass effect that receives the shader is
        // reached through the model's first batch.
        ASSERT_NO_FATAL_FAILURE(BuildShader(
            Instance().GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING), SHADER_TYPE_MODEL_GEOMETRY,
            {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, FORCE_OPAQUE, SUNLIGHT_SHADOWS, DEFERRED_SHADOWS, SSAO,
             VIEWPORTLOOKUPSCALE},
            GeometryBatchRenderer::GetVertexDecl(), RenderPassType::FORWARD_LIGHTING));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // Empty pointers go in first, so that the modules do not refer to targets which are
            // about to be reset.
            SSAO_().SetSSAORT(shared_ptr<render::RenderTargets>());
            Shadows().SetShadowBufferRT(shared_ptr<render::RenderTargets>());
        }
        render::RenderTargets::SafeReset(m_occlusion);
        render::RenderTargets::SafeReset(m_shadowBuffer);
        // Model and batch go before the base TearDown, while the core they were created with still
        // exists.
        m_model.reset();
        m_batch.reset();
        RendererFixture::TearDown();
    }
    GeometryBatchInstance& Instance() { return *m_model->GetBatchList()[0]; }
    // The trailing underscore keeps the name apart from the enumerator SSAO, which a member of
    // that name would hide inside this class.
    SSAOEffect& SSAO_() { return m_core->GetEffectManager().GetEffect<SSAOEffect>(SSAO); }
    DeferredShadows& Shadows() { return m_core->GetEffectManager().GetEffect<DeferredShadows>(DEFERRED_SHADOWS); }
    Shader& ModelShader() {
        return *Instance().GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShader(false);
    }
    // A window-sized target whose red is 0 where `dark` says so, else 255.
    template <class Dark>
    shared_ptr<render::RenderTargets> HalfDark(const char* name, Dark dark) {
        auto targets = make_shared<render::RenderTargets>();
        render::Texture::Desc colour;
        colour.m_Width = WINDOW_WIDTH;
        colour.m_Height = WINDOW_HEIGHT;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        EXPECT_TRUE(targets->Create(name, render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0));
        // Texels are opaque black or opaque white, so swapping red and blue would change nothing
        // and only the dark pattern matters.
        std::vector<uint32_t> texels(size_t(WINDOW_WIDTH) * WINDOW_HEIGHT);
        for (uint32_t y = 0; y < WINDOW_HEIGHT; ++y)  // bottom row first
            for (uint32_t x = 0; x < WINDOW_WIDTH; ++x) texels[size_t(y) * WINDOW_WIDTH + x] = dark(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
        // The cast holds because the target was created just above as TEXTURE_TYPE_2D.
        static_cast<render::Texture2D*>(targets->GetColourTargetTextures()[0])
            ->UpdateOnCurrentThread(0, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, render::FORMAT_R8G8B8A8_UNORM,
                                    texels.data());
        return targets;
    }
    // One target is split left and right, the other bottom and top, so together they divide the
    // window into four quarters, one for each mix.
    void GiveBothTargets() {
        m_shadowBuffer = HalfDark("ShadowBuffer", [](uint32_t x, uint32_t) { return x < WINDOW_WIDTH / 2; });
        m_occlusion = HalfDark("SSAO", [](uint32_t, uint32_t y) { return y < WINDOW_HEIGHT / 2; });
        Shadows().SetShadowBufferRT(m_shadowBuffer);
        SSAO_().SetSSAORT(m_occlusion);
    }

    shared_ptr<GeometryBatch> m_batch;
    std::unique_ptr<Model> m_model;
    // Held here for the whole test, because the occlusion module does not keep its target alive.
    shared_ptr<render::RenderTargets> m_shadowBuffer;
    shared_ptr<render::RenderTargets> m_occlusion;
};

TEST_F(ScreenBufferEffectsTest, TheModeAndSupportFollowTheDevice) {
    tvk::test::CapsOverride caps;
    // The offset limit picks the mode: 3 gives mode 1, while 8 gives mode 2, except on ARM, where
    // it stays at 1. The vendor is the real device's, so the expected value is worked out at run
    // time.
    caps.Get().m_MaxTextureOffset = 3;
    EXPECT_EQ(SSAOEffect::GetHighestSupporedMode(), 1);
    caps.Get().m_MaxTextureOffset = 8;
    EXPECT_EQ(SSAOEffect::GetHighestSupporedMode(),
              render::RenderDevice::Instance().GetGPUVendor() == hardware::GPU_VENDOR_ARM ? 1 : 2);
    caps.Get().m_GLVerMajor = 3;
    caps.Get().m_FloatTextures = true;
    caps.Get().m_HalfFloatTextures = true;
    // This is the full set of requirements. Below, one capability at a time is taken away and then
    // restored, which shows that each is needed by itself.
    EXPECT_TRUE(SSAO_().IsSupported());
    caps.Get().m_HalfFloatTextures = false;
    EXPECT_FALSE(SSAO_().IsSupported());
    caps.Get().m_HalfFloatTextures = true;
    caps.Get().m_FloatTextures = false;
    EXPECT_FALSE(SSAO_().IsSupported());
    caps.Get().m_FloatTextures = true;
    caps.Get().m_GLVerMajor = 2;
    EXPECT_FALSE(SSAO_().IsSupported());
}

TEST_F(ScreenBufferEffectsTest, ADrawWithoutTheTargetsAsserts) {
    // The core's scene passes hand the modules the core's own targets.
    EXPECT_EQ(Shadows().GetShadowBufferRT(), m_core->GetShadowBufferRT());
    // Takes the core's targets away again, since the modules would otherwise have something valid
    // to bind.
    SSAO_().SetSSAORT(shared_ptr<render::RenderTargets>());
    Shadows().SetShadowBufferRT(shared_ptr<render::RenderTargets>());
    render::DrawCallState state;
    // Records the asserts, so that the test can go on past them and read their number and text.
    tvk::test::AssertCapture asserts;
    SSAO_().SetShaderConstants(state, MW7Core::GetRenderContext(), ModelShader());
    EXPECT_EQ(asserts.LastMessage(), "No valid SSAO render target required for SSAO effect");
    Shadows().SetShaderConstants(state, MW7Core::GetRenderContext(), ModelShader());
    // The count runs on from the occlusion call: one assert from each module.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(),
              "(m_shadowBufferRT.get() != nullptr) && (m_shadowBufferRT->GetColourTargetTextures()[0] != nullptr)");
    // Beyond asserting, neither module may leave a half-made binding in the draw state.
    EXPECT_TRUE(state.GetRenderPipelineState().GetPSTextureSamplerPairs().empty());
    // The occlusion module only looks: once the pass's targets go, so does its binding.
    {
        // The local pointer is the only owner, so resetting it destroys the targets while the
        // module still has them set.
        shared_ptr<render::RenderTargets> gone = HalfDark("Gone", [](uint32_t, uint32_t) { return false; });
        SSAO_().SetSSAORT(gone);
        render::RenderTargets::SafeReset(gone);
    }
    // Without this the two earlier asserts would count towards the total checked below.
    asserts.Clear();
    SSAO_().SetShaderConstants(state, MW7Core::GetRenderContext(), ModelShader());
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(ScreenBufferEffectsTest, EachTargetIsBoundOnItsUnitWithARequiredSampler) {
    GiveBothTargets();
    render::DrawCallState state;
    tvk::test::AssertCapture asserts;
    SSAO_().SetShaderConstants(state, MW7Core::GetRenderContext(), ModelShader());
    // The pairs are listed in call order, occlusion first and shadows second, and the table of
    // cases below follows the same order.
    Shadows().SetShaderConstants(state, MW7Core::GetRenderContext(), ModelShader());
    EXPECT_EQ(asserts.Count(), 0u) << asserts.LastMessage();
    const auto& pairs = state.GetRenderPipelineState().GetPSTextureSamplerPairs();
    // Stops here on a wrong count, because the loop indexes both pairs.
    ASSERT_EQ(pairs.size(), 2u);
    render::ShaderProgram& program = ModelShader().GetProgram();
    struct Case {
        const char* sampler;
        uint32_t slotID;
        const render::Texture* texture;
    } const cases[] = {{"uSSAOMap", SSAOEffect::TEXTURE_SLOT_ID, m_occlusion->GetColourTargetTextures()[0]},
                       {"uShadowBuffer", DeferredShadows::TEXTURE_SLOT_ID, m_shadowBuffer->GetColourTargetTextures()[0]}};
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(pairs[i].m_pTexture, c.texture) << c.sampler;
        // TEXTURE_SLOT_ID is an id, not the slot itself; the slot manager translates it, and the
        // pair has to carry the translated value.
        EXPECT_EQ(int(pairs[i].m_TextureSlot), m_core->GetPSTextureSlotManager().GetTextureSlot(c.slotID)) << c.sampler;
        // Needed beside the equality below, which would also hold if the shader lacked the sampler
        // and both sides were negative.
        EXPECT_GE(pairs[i].m_SamplerIndex, 0) << c.sampler;
        EXPECT_EQ(pairs[i].m_SamplerIndex, program.GetUniformLocationIndex(HashedString(c.sampler))) << c.sampler;
        // No sampler state is given with the pair, and the binding is marked as required rather
        // than optional.
        EXPECT_EQ(pairs[i].m_pSamplerState, nullptr) << c.sampler;
        EXPECT_FALSE(pairs[i].m_Optional) << c.sampler;
    }
    // Pins the ids to the literal values 10 and 8, where the loop above used the modules' own
    // constants.
    EXPECT_EQ(SSAO_().GetTextureSlot(), m_core->GetPSTextureSlotManager().GetTextureSlot(10));
    EXPECT_EQ(Shadows().GetTextureSlot(), m_core->GetPSTextureSlotManager().GetTextureSlot(8));
}

TEST_F(ScreenBufferEffectsTest, AModelOverHalfDarkShadowAndOcclusionShowsTheirFourMixes) {
    GiveBothTargets();
    tvk::test::AssertCapture asserts;
    // The draw element is built by hand around the fixture's one batch, so the picture holds
    // nothing but the quad.
    GeometryBatch_DE element(math::OBB(), 0, 0.0f, &Instance(), m_model.get(), 0, nullptr);
    element.Render(*m_core, ClearedPicture(), m_view, RenderPassType::FORWARD_LIGHTING, m_core->GetEffectManager());
    EXPECT_EQ(asserts.Count(), 0u) << asserts.LastMessage();
    const std::vector<uint32_t> picture = Picture();
    // Lit and unoccluded top right; shadowed on the left, occluded below.
    const uint32_t litOpen = At(picture, 50.0f, 50.0f);
    const uint32_t shadowOpen = At(picture, -50.0f, 50.0f);
    const uint32_t litOccluded = At(picture, 50.0f, -50.0f);
    const uint32_t shadowOccluded = At(picture, -50.0f, -50.0f);
    // Pixels are packed as ARGB, so red is bits 16 to 23: 0xFF804020 gives 0x80. The lighting is
    // grey, so one channel is enough.
    auto red = [](uint32_t argb) { return int((argb >> 16) & 0xFF); };
    // Four comparisons, each changing one factor: shadow must darken with and without occlusion,
    // and occlusion must darken in and out of shadow. Shadow alone is not ranked against occlusion
    // alone.
    EXPECT_GT(red(litOpen), red(shadowOpen));
    EXPECT_GT(red(litOpen), red(litOccluded));
    EXPECT_GT(red(shadowOpen), red(shadowOccluded));
    EXPECT_GT(red(litOccluded), red(shadowOccluded));
    std::vector<uint8_t> rgba;
    for (uint32_t argb : picture) {
        // Reorders each packed pixel into bytes for the comparison: 0xFF804020 becomes 80, 40, 20,
        // FF.
        rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
    }
    tvk::test::GoldenTolerance tolerance;
    // The ordering checks above say nothing about exact brightness; the golden picture does, with
    // 2 as the tolerance for a channel.
    tolerance.channelTolerance = 2;
    const std::string failure = tvk::test::CompareWithGoldenWithin(
        rgba, int(m_pictureWidth), int(m_pictureHeight), std::string(TVK_GOLDEN_DIR) + "/screen_buffer_effects.png",
        tolerance);
    // An empty string means a match; otherwise the text says what differed and is printed with the
    // failure.
    EXPECT_TRUE(failure.empty()) << failure;
}

}  // namespace
}  // namespace tvk::graphics::test
