// The post-processing chain on the device: effects ordered by priority, the
// plain copy when nothing is enabled, and effects run through pooled
// intermediates into the caller's destination, read back from the targets.
#include "graphics/postprocess/post_process_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/down_sampler_filter.h"
#include "hal/render/state/builtin_states.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets_manager.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"

namespace tvk::postprocess {
namespace {

using Colour = std::array<uint8_t, 4>;

// Fills its destination's viewport with its colour and records what it was given.
class PaintEffect final : public PostProcessEffect {
public:
    // The id is what GetEffect finds the effect by, and the priority places it in the chain. Both
    // go to the base class; only the colour is kept here.
    PaintEffect(int id, int priority, math::Vector4 colour) : PostProcessEffect(id, priority), m_colour(colour) {}
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets*, PostProcessManager& manager) override {
        // The four records grow together, so entry i of each describes the same Render call and
        // their size is the number of times the effect ran.
        m_inputs.push_back(source);
        m_destinations.push_back(destination);
        m_viewports.push_back(viewport);
        m_depths.push_back(depth);
        // The callback comes before the bind and the clear, so it sees the sets the call still
        // holds, and whatever it leaves bound on the context is replaced by the next line.
        if (m_onRender) m_onRender(source, manager);
        context.SetRenderTargets(destination);
        context.ClearRenderTargets(&m_colour, 1);
    }
    bool Init() override { return true; }
    // Enabled and built are separate conditions. An effect with m_programsBuilt false and
    // SetEnabled(true) is enabled but not ready, which is the state one of the tests below needs.
    bool IsReady() const override { return m_programsBuilt && GetEnabled(); }
    uint8_t GetRequirements() const override { return m_requirements; }
    uint8_t m_requirements = 0;
    bool m_programsBuilt = true;
    // Looks at the chain while the effect draws.
    std::function<void(const render::Texture*, PostProcessManager&)> m_onRender;
    math::Vector4 m_colour;
    // These are plain pointers that own nothing. Tests mostly compare them; following one after
    // the call relies on the pool still holding the set it belongs to.
    std::vector<const render::Texture*> m_inputs;
    std::vector<const render::RenderTargets*> m_destinations;
    std::vector<render::Viewport> m_viewports;
    std::vector<const render::Texture*> m_depths;
};

class PostProcessManagerTest : public test::PostProcessFixture {
protected:
    // Starts the tests from a red source with depth and a black destination without it, both 32 x
    // 16. After a run, red in the destination therefore means a copy, black means nothing was
    // drawn, and another colour means an effect painted.
    void SetUp() override {
        PostProcessFixture::SetUp();
        // A skip in the base only returns from the base's SetUp, so it has to be tested again here
        // before anything touches the context.
        if (IsSkipped()) return;
        m_sourceSet = MakeSet("source", true);
        m_destination = MakeSet("destination", false);
        Fill(m_sourceSet.get(), math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
        Fill(m_destination.get(), math::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // The manager goes first, then the source set, because the base's TearDown ends by shutting
    // down the drawing they depend on. The base resets m_manager again, which does nothing on an
    // empty pointer.
    void TearDown() override {
        m_manager.reset();
        m_sourceSet.reset();
        PostProcessFixture::TearDown();
    }
    // A set of `width` x `height`, RGBA8, with `samples` samples (0: one).
    static shared_ptr<render::RenderTargets> MakeSizedSet(const char* name, unsigned width, unsigned height,
                                                          unsigned samples) {
        render::Texture::Desc colour = SizedDesc(width, height);
        // The result can be null when the device has no such sample count, so callers test it
        // before use.
        colour.m_SampleCount = samples;
        return TargetSet(name, colour);
    }
    shared_ptr<render::RenderTargets> MakeSet(const char* name, bool depth) {
        // FORMAT_UNKNOWN asks for a set without a depth texture. A failed creation is reported by
        // the EXPECT below, but the null set is still returned.
        auto set = TargetSet(name, SizedDesc(32, 16), depth ? render::FORMAT_D24_S8_UINT : render::FORMAT_UNKNOWN);
        EXPECT_TRUE(set);
        return set;
    }
    // Clears one colour target and leaves the set bound. The colour is passed by address with a
    // count of 1, so it only has to live for the call.
    void Fill(const render::RenderTargets* set, const math::Vector4& c) {
        Primary().SetRenderTargets(set);
        Primary().ClearRenderTargets(&c, 1);
    }
    Colour Pixel(const render::RenderTargets* set, unsigned x, unsigned y) { return PixelOf(set, x, y); }
    // Borrowed from m_sourceSet, so the pointer is good only while that set lives. Tests compare
    // it with an effect's input to tell whether a copy was made.
    render::Texture* SourceColour() const { return m_sourceSet->GetColourTargetTextures()[0]; }
    // One enabled effect in the chain, painting green, that asks for `requirements`.
    shared_ptr<PaintEffect> AddGreenPainter(uint8_t requirements) {
        // Clearing to green keeps the effect's output apart from the red source and the black
        // destination. The caller gets the same object the chain holds, so its records can be read
        // after a run.
        auto effect = make_shared<PaintEffect>(7, 0, math::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
        effect->m_requirements = requirements;
        effect->SetEnabled(true);
        m_manager->AddEffect(effect);
        return effect;
    }
    // Matches the size MakeSet gives both sets, with the origin left at its default.
    render::Viewport Whole() const {
        render::Viewport vp;
        vp.m_Width = 32;
        vp.m_Height = 16;
        return vp;
    }
    void Run(const render::RenderTargets* destination, const render::Texture* colour, const render::Texture* depth) {
        // The false near the end turns off the resolve of the view's rectangle, so tests that go
        // through Run see the other reasons for a copy on their own. The resolve test calls
        // RenderEffects directly to turn it on.
        m_manager->RenderEffects(Primary(), destination, colour, depth, Whole(), graphics::ViewTransforms(), 0.0f, 2,
                                 false, nullptr);
    }

    shared_ptr<render::RenderTargets> m_sourceSet;
};

// Grading, id 1, is added first yet comes third in the list, so the order is not that of
// insertion.
TEST_F(PostProcessManagerTest, TheCoresFiveEffectsRunByPriorityAndAreFoundById) {
    // Declared before the duplicate add, so the assert is recorded and the test can go on to check
    // that the list kept its five entries.
    tvk::test::AssertCapture asserts;
    auto grading = make_shared<ColourGradingBloomEffect>();
    auto fxaa = make_shared<FXAAEffect>();
    auto outline = make_shared<OutlineAndShadowEffect>();
    auto equirect = make_shared<EquirectangularEffect>();
    auto dof = make_shared<DepthOfFieldEffect>();
    for (const shared_ptr<PostProcessEffect>& e : std::vector<shared_ptr<PostProcessEffect>>{grading, fxaa, outline,
                                                                                            equirect, dof}) {
        m_manager->AddEffect(e);
    }
    std::vector<int> ids;
    for (const auto& e : m_manager->GetEffects()) ids.push_back(e->GetID());
    EXPECT_EQ(ids, (std::vector<int>{4, 6, 1, 2, 3}));
    EXPECT_EQ(m_manager->GetEffect(2).get(), fxaa.get());
    // None of the five effects has id 5, and an unknown id gives an empty pointer.
    EXPECT_FALSE(m_manager->GetEffect(5));
    m_manager->AddEffect(fxaa);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Effect already added!");
    EXPECT_EQ(m_manager->GetEffects().size(), 5u);
    grading->SetEnabled(true);
    EXPECT_EQ(m_manager->GetEnabledEffectCount(), 1u);
    // The local pointer still keeps the effect alive, so the empty result below shows that the
    // chain let go of it, not that the object was destroyed.
    m_manager->RemoveEffect(grading);
    EXPECT_FALSE(m_manager->GetEffect(1));
}

TEST_F(PostProcessManagerTest, NothingEnabledCopiesTheSourceOnceOrLeavesItsOwnTargetAlone) {
    auto effect = make_shared<PaintEffect>(7, 0, math::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    m_manager->AddEffect(effect);
    // Only the luminance filter's own targets are held between calls.
    const size_t held = m_targets->GetCount();
    // The painter is in the chain but was not enabled. Had it run, the pixel would be green and
    // m_inputs would hold an entry.
    Run(m_destination.get(), SourceColour(), nullptr);
    EXPECT_EQ(Pixel(m_destination.get(), 5, 5), (Colour{255, 0, 0, 255}));
    EXPECT_TRUE(effect->m_inputs.empty());
    // The destination's own colour texture: nothing to copy.
    Fill(m_sourceSet.get(), math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    // Source and destination are now the same texture, refilled with blue after the first run so
    // that a leftover red would show. The count below checks that neither run added a set to the
    // pool.
    Run(m_sourceSet.get(), SourceColour(), nullptr);
    EXPECT_EQ(Pixel(m_sourceSet.get(), 5, 5), (Colour{0, 0, 255, 255}));
    EXPECT_EQ(m_targets->GetCount(), held);
}

// The priorities are 5, 3 and 0 and the effects are added in the reverse order, so only sorting
// from high to low can give the expected chain: red source, green intermediate, blue destination.
// The middle one stays disabled and must be passed over.
TEST_F(PostProcessManagerTest, EnabledEffectsChainThroughIntermediatesIntoTheDestination) {
    auto first = make_shared<PaintEffect>(7, 5, math::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    auto notReady = make_shared<PaintEffect>(8, 3, math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    auto last = make_shared<PaintEffect>(9, 0, math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    m_manager->AddEffect(last);
    m_manager->AddEffect(notReady);
    m_manager->AddEffect(first);
    first->SetEnabled(true);
    last->SetEnabled(true);
    Run(m_destination.get(), SourceColour(), nullptr);
    ASSERT_EQ(first->m_inputs.size(), 1u);
    ASSERT_EQ(last->m_inputs.size(), 1u);
    EXPECT_TRUE(notReady->m_inputs.empty());
    EXPECT_EQ(first->m_inputs[0], SourceColour());  // no copy: the caller's texture
    // An effect that is not the last must draw into an intermediate; only the last one gets the
    // caller's set.
    EXPECT_NE(first->m_destinations[0], m_destination.get());
    EXPECT_EQ(first->m_viewports[0].m_Width, 32);
    EXPECT_EQ(last->m_destinations[0], m_destination.get());
    // The link of the chain: what the first effect drew into is exactly what the last one reads.
    EXPECT_EQ(last->m_inputs[0], first->m_destinations[0]->GetColourTargetTextures()[0]);
    EXPECT_EQ(Pixel(m_destination.get(), 3, 3), (Colour{0, 0, 255, 255}));
    // The manager drops its handles at the end of the call while the sets stay in the pool, which
    // is why the second run below need not add to the count.
    EXPECT_FALSE(m_manager->GetSrcRT());
    EXPECT_FALSE(m_manager->GetDstRT());
    // A second run reuses the pooled sets.
    const size_t pooled = m_targets->GetCount();
    Run(m_destination.get(), SourceColour(), nullptr);
    EXPECT_EQ(m_targets->GetCount(), pooled);
}

TEST_F(PostProcessManagerTest, DepthOrTheDestinationsOwnTextureMakesACopyFirst) {
    auto only = AddGreenPainter(DEPTH);
    // The source set has its own depth texture here, and the effect asks for depth. It must be
    // handed copies of both colour and depth, not the caller's textures, while a single effect
    // still draws straight into the destination.
    Run(m_destination.get(), SourceColour(), m_sourceSet->GetDepthStencilTargetTexture());
    ASSERT_EQ(only->m_inputs.size(), 1u);
    EXPECT_NE(only->m_inputs[0], SourceColour());
    ASSERT_NE(only->m_depths[0], nullptr);
    EXPECT_NE(only->m_depths[0], m_sourceSet->GetDepthStencilTargetTexture());
    EXPECT_EQ(only->m_destinations[0], m_destination.get());
    tvk::test::AssertCapture asserts;
    Run(m_destination.get(), SourceColour(), nullptr);  // depth needed, none given
    EXPECT_EQ(asserts.Count(), 1u);
    // Still the one entry from the first run: when the required depth is absent, the call asserts
    // once and the effect is not run.
    EXPECT_EQ(only->m_inputs.size(), 1u);
}

TEST_F(PostProcessManagerTest, FXAAInTheChainHandsAFlatImageOnUnchanged) {
    auto fxaa = make_shared<FXAAEffect>();
    ASSERT_TRUE(fxaa->Init());
    fxaa->SetEnabled(true);
    m_manager->AddEffect(fxaa);
    Run(m_destination.get(), SourceColour(), nullptr);
    // A flat image has no edges to smooth, so the red must come through exactly. The texel lies
    // near the far corner of the 32 x 16 set, so a pass that covered only part of it would leave
    // black.
    EXPECT_EQ(Pixel(m_destination.get(), 30, 14), (Colour{255, 0, 0, 255}));
}

TEST(ColourCorrectionConfig, RemapsFadeInOutAndMergeKeepingTheStrongestThree) {
    ColourCorrectionConfig c;
    // The default remap counts as one mapping, so a fresh config reports 1 and not 0.
    EXPECT_EQ(c.CountColourMappings(), 1);
    // The arguments after the remaps are a duration of 100 and a start of 1000. At 1050 half of it
    // has passed, so remap 5 has weight 0.5 and the default holds the rest; 1101 is just past the
    // end.
    c.SetColourRemap({{{5, 1.0f}, {}, {}}}, 100, 1000);
    c.DoTransition(1050);
    EXPECT_EQ(c.m_current[0].id, 5);
    EXPECT_FLOAT_EQ(c.m_current[0].weight, 0.5f);  // fading in from the default
    c.DoTransition(1101);
    EXPECT_FLOAT_EQ(c.m_current[0].weight, 1.0f);
    c.SetColourRemap({{{6, 0.5f}, {7, 0.3f}, {8, 0.2f}}}, 100, 2000);
    // Halfway again, remap 5 is down to 0.5 and the new ones are at 0.25, 0.15 and 0.1. Dropping
    // id 8 leaves 0.9, and dividing by that gives about 0.556, 0.278 and 0.167, which add up to 1
    // with id 5 still in front.
    c.DoTransition(2050);
    // Four remaps: the weakest goes and the rest share the whole weight.
    float sum = 0.0f;
    for (const auto& r : c.m_current) sum += r.weight;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_EQ(c.m_current[0].id, 5);
    EXPECT_EQ(c.CountColourMappings(), 3);
    // With a duration of zero the new remap is current at once, without a DoTransition call; id -1
    // is the default's.
    c.SetColourRemap(ColourCorrectionConfig::COLOURREMAP_DEFAULT, 0, 3000);
    EXPECT_EQ(c.m_current[0].id, -1);
}

TEST(ColourGradingBloomEffectConfig, QualityTableAndProgramEquality) {
    ColourGradingBloomEffectConfig config;
    config.SetBloomQuality(BLOOM_QUALITY_HIGH);
    EXPECT_EQ(config.m_kawaseKernelSize, 5);
    EXPECT_EQ(config.m_bloomSourceLevel, -1);
    ColourGradingBloomEffectConfig other;
    EXPECT_TRUE(config == other);  // kernels are constants, not program choices
    other.m_toneMapOperator = FILMIC_HABLE;
    EXPECT_FALSE(config == other);
    // The scale moves from 1 to 2 over 100 starting at 0, so at 50 it is 1 + (2 - 1) * 0.5 = 1.5.
    // DoTransition is what writes the value into m_bloomScale.
    config.m_bloomScaleT.SetValue(2.0f, 100, 0);
    config.DoTransition(50);
    EXPECT_FLOAT_EQ(config.m_bloomScale, 1.5f);
}

TEST_F(PostProcessManagerTest, DebugViewsShowTheLastCallsLevelsAndTheLuminanceTargets) {
    // Asking for average luminance makes the manager reduce the source, which gives the debug
    // views something to show: 32 x 16 becomes 16 x 8 and then 8 x 4.
    auto effect = AddGreenPainter(AVG_LUMINANCE);
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    render::Viewport screen;
    screen.m_Width = 256;
    screen.m_Height = 128;

    // Not shown: the levels go back with the call and nothing is drawn.
    Run(m_destination.get(), SourceColour(), nullptr);
    EXPECT_TRUE(m_manager->GetDownSampledSourceRTs().empty());
    m_manager->RenderDebug(screen);
    EXPECT_EQ(collector.GetImage2Ds().size(), 0u);

    m_manager->GetSettings().m_showDownSampledRTs = true;
    m_manager->GetSettings().m_showAvgLumRTs = true;
    // The switches are set before this run because the levels are kept, or given back, by the call
    // that makes them.
    Run(m_destination.get(), SourceColour(), nullptr);
    ASSERT_EQ(m_manager->GetDownSampledSourceRTs().size(), 2u);
    m_manager->RenderDebug(screen);
    const auto& images = collector.GetImage2Ds();
    // Two reduced levels and three luminance targets.
    ASSERT_EQ(images.size(), 5u);
    // The 16 x 8 and 8 x 4 levels stacked down the left edge, in fractions
    // of the viewport.
    EXPECT_EQ(images[0].m_Texture, m_manager->GetDownSampledSourceRTs()[0]->GetColourTargetTextures()[0]);
    EXPECT_FLOAT_EQ(images[0].m_Rect.width, 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(images[0].m_Rect.height, 8.0f / 128.0f);
    // The second level starts where the first one ends, at 8 of 128 pixels.
    EXPECT_FLOAT_EQ(images[1].m_Rect.y, 8.0f / 128.0f);
    EXPECT_FLOAT_EQ(images[1].m_Rect.width, 8.0f / 256.0f);
    // Then the average, adapted and previous adapted luminance as 128-pixel
    // squares side by side.
    ASSERT_TRUE(m_manager->GetAvgLuminanceFilter());
    EXPECT_EQ(images[2].m_Texture, m_manager->GetAvgLuminanceFilter()->GetAvgLuminanceTex());
    EXPECT_EQ(images[3].m_Texture, m_manager->GetAvgLuminanceFilter()->GetAdaptedLuminanceTex());
    // The second square begins 128 pixels along a 256-pixel screen, hence 0.5, and 128 pixels fill
    // the screen's whole height, hence 1.0 below.
    EXPECT_FLOAT_EQ(images[3].m_Rect.x, 0.5f);
    EXPECT_FLOAT_EQ(images[4].m_Rect.height, 1.0f);
    collector.Clear();

    // A later call makes its own levels: the pool gives the kept ones back.
    const size_t held = m_targets->GetCount();
    // If the kept levels were not returned before new ones were requested, the count would grow
    // with each call while the view is shown.
    Run(m_destination.get(), SourceColour(), nullptr);
    EXPECT_EQ(m_targets->GetCount(), held);
    m_manager->GetSettings().m_showDownSampledRTs = false;
    Run(m_destination.get(), SourceColour(), nullptr);
    EXPECT_TRUE(m_manager->GetDownSampledSourceRTs().empty());
}

TEST_F(PostProcessManagerTest, AViewSmallerThanItsSourceIsResolvedToItsOwnRectangleFirst) {
    auto source = MakeSizedSet("wide", 800, 600, 0);
    auto destination = MakeSizedSet("shown", 800, 600, 0);
    ASSERT_TRUE(source && destination);
    Fill(source.get(), math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    render::Viewport view;
    view.m_X = 100;
    view.m_Y = 50;
    view.m_Width = 400;
    view.m_Height = 300;
    // Green in the view's rectangle only.
    const uint8_t green[4] = {0, 255, 0, 255};
    auto greenTexel = graphicutils::CreateHALTexture2D(1, 1, green, 1, 4, false, false, false,
                                                       render::TextureFormatType::RGBA8, 0);
    ASSERT_TRUE(greenTexel);
    ASSERT_NO_FATAL_FAILURE(Paint(source.get(), greenTexel.get(), &view));
    // The texel diagonally just outside the view's corner and the first one inside it, so the
    // green edge is known to be exact before the resolve is judged by it.
    ASSERT_EQ(Pixel(source.get(), 99, 49), (Colour{255, 0, 0, 255}));
    ASSERT_EQ(Pixel(source.get(), 100, 50), (Colour{0, 255, 0, 255}));

    auto effect = make_shared<PaintEffect>(7, 0, math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    effect->SetEnabled(true);
    std::vector<Colour> corners;
    std::string name;
    unsigned width = 0, height = 0;
    // The resolved set is held only during the call, so it has to be inspected from inside Render.
    // The results go into locals captured by reference, and the checks on them follow once the
    // call has returned.
    effect->m_onRender = [&](const render::Texture* input, PostProcessManager& manager) {
        const shared_ptr<render::RenderTargets>& resolved = manager.GetViewportResolveRT();
        ASSERT_TRUE(resolved);
        name = resolved->GetName();
        EXPECT_EQ(input, resolved->GetColourTargetTextures()[0]);
        width = input->GetDesc().m_Width;
        height = input->GetDesc().m_Height;
        // The four corners of the 400 x 300 copy. A rectangle off by a single texel in any
        // direction would bring red into at least one of them.
        for (unsigned y : {0u, 299u}) {
            for (unsigned x : {0u, 399u}) corners.push_back(Pixel(resolved.get(), x, y));
        }
    };
    m_manager->AddEffect(effect);
    m_manager->RenderEffects(Primary(), destination.get(), source->GetColourTargetTextures()[0], nullptr, view,
                             graphics::ViewTransforms(), 0.0f, 2, true, nullptr);
    EXPECT_EQ(name, "ViewportResolveRT");
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    // Only the rectangle: no red texel from around it.
    EXPECT_EQ(corners, std::vector<Colour>(4, Colour{0, 255, 0, 255}));
    ASSERT_EQ(effect->m_viewports.size(), 1u);
    // The resolve changes what the effect reads, not where it draws: the viewport keeps its offset
    // in the 800 x 600 destination.
    EXPECT_EQ(effect->m_viewports[0].m_X, 100);
    EXPECT_EQ(effect->m_viewports[0].m_Width, 400);
    EXPECT_FALSE(m_manager->GetViewportResolveRT());  // given back with the call's other sets

    // Without the switch the effect reads the whole source.
    effect->m_onRender = [&](const render::Texture* input, PostProcessManager&) {
        width = input->GetDesc().m_Width;
    };
    m_manager->RenderEffects(Primary(), destination.get(), source->GetColourTargetTextures()[0], nullptr, view,
                             graphics::ViewTransforms(), 0.0f, 2, false, nullptr);
    EXPECT_EQ(width, 800u);
}

TEST_F(PostProcessManagerTest, AMultisampledSourceIsCopiedIntoTheSourceSetFirst) {
    auto source = MakeSizedSet("multisampled", 32, 16, 4);
    // A null set means the device cannot make four-sample targets, so the test is skipped and not
    // failed.
    if (!source) GTEST_SKIP() << "no multisampled targets on this device";
    Fill(source.get(), math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    auto effect = make_shared<PaintEffect>(7, 0, math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    effect->SetEnabled(true);
    Colour seen{};
    std::string name;
    effect->m_onRender = [&](const render::Texture* input, PostProcessManager& manager) {
        ASSERT_TRUE(manager.GetSrcRT());
        EXPECT_EQ(input, manager.GetSrcRT()->GetColourTargetTextures()[0]);
        // Counts of 0 and 1 both stand for a single sample, hence the upper bound in place of an
        // equality.
        EXPECT_LE(input->GetDesc().m_SampleCount, 1u);  // the effect samples it
        name = manager.GetSrcRT()->GetName();
        seen = Pixel(manager.GetSrcRT().get(), 4, 4);
    };
    m_manager->AddEffect(effect);
    Run(m_destination.get(), source->GetColourTargetTextures()[0], nullptr);
    EXPECT_EQ(name, "PostProcessEffectSrcRT");
    EXPECT_EQ(seen, (Colour{255, 0, 0, 255}));
    // Red seen inside the call and blue here together show that the copy fed the effect and the
    // effect then wrote the destination.
    EXPECT_EQ(Pixel(m_destination.get(), 4, 4), (Colour{0, 0, 255, 255}));
}

TEST_F(PostProcessManagerTest, EnabledEffectsThatAreNotReadyYetLeaveOnePlainCopy) {
    auto waiting = make_shared<PaintEffect>(7, 0, math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    waiting->SetEnabled(true);
    // The effect is enabled but not ready, so a manager that looked only at the enabled flag would
    // run it or set up intermediates for it. The expected result is the plain red copy.
    waiting->m_programsBuilt = false;
    m_manager->AddEffect(waiting);
    const size_t held = m_targets->GetCount();
    Run(m_destination.get(), SourceColour(), nullptr);
    EXPECT_TRUE(waiting->m_inputs.empty());
    EXPECT_EQ(Pixel(m_destination.get(), 5, 5), (Colour{255, 0, 0, 255}));
    EXPECT_EQ(m_targets->GetCount(), held);  // no per-call set was made
}

TEST_F(PostProcessManagerTest, ASourceSetThatCannotBeMadeEndsTheCallBeforeAnyDrawing) {
    auto only = AddGreenPainter(DEPTH);
    // A colour texture handed in as the depth: the source set comes without
    // the depth every effect would read, while the destination set needs
    // no depth and is made.
    tvk::test::LogCapture log;
    Run(m_destination.get(), SourceColour(), m_destination->GetColourTargetTextures()[0]);
    EXPECT_EQ(log.Count("Failed to create PostProcess source resolve target"), 1u);
    EXPECT_TRUE(only->m_inputs.empty());
    // Black is the fill from SetUp, so not even the plain copy took place.
    EXPECT_EQ(Pixel(m_destination.get(), 5, 5), (Colour{0, 0, 0, 255}));  // its previous content
    // The early end must also release both sets, including the destination set that was made
    // successfully.
    EXPECT_FALSE(m_manager->GetSrcRT());
    EXPECT_FALSE(m_manager->GetDstRT());
}

TEST_F(PostProcessManagerTest, ALevelThatIsNotTheIntegerHalfOfItsSourceIsRefused) {
    DownSamplerFilter filter(nullptr);
    graphicutils::RenderToTextureHelper quad;
    filter.SetQuad(&quad);
    auto source = MakeSizedSet("odd", 1281, 721, 0);
    ASSERT_TRUE(source);
    Fill(source.get(), math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    struct Case {
        unsigned width, height;
        bool refused;
    };
    // Half of 1281 x 721 in integer division is 640 x 360. The next two are one texel too large in
    // width or in height, and the last is half of the correct size again.
    const Case cases[] = {{640, 360, false}, {641, 360, true}, {640, 361, true}, {320, 180, true}};
    for (const Case& c : cases) {
        // Packs the size into one number for the failure message: 640 x 360 reads 6400360.
        SCOPED_TRACE(c.width * 10000 + c.height);
        auto level = MakeSizedSet("level", c.width, c.height, 0);
        ASSERT_TRUE(level);
        // Black under a white source: the texel turns white only if the filter drew, and a refused
        // level must keep its black.
        Fill(level.get(), math::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
        // Made anew for each case, so the count starts from zero every time.
        tvk::test::AssertCapture asserts;
        filter.DownSample2x2(Primary(), {level}, source->GetColourTargetTextures()[0], 1);
        EXPECT_EQ(asserts.Count(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(asserts.LastMessage(), "Dest render target must be a 1/4 the size of the src render target");
            EXPECT_EQ(Pixel(level.get(), 3, 3), (Colour{0, 0, 0, 255}));
        } else {
            EXPECT_EQ(Pixel(level.get(), 3, 3), (Colour{255, 255, 255, 255}));
        }
    }
}

}  // namespace
}  // namespace tvk::postprocess
