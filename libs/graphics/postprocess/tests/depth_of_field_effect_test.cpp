// Depth of field on Mesa, run through the chain and read back from its
// destination. The scenes are columns of colour at chosen view depths
// (written as window depths for a perspective camera): what lies at the
// focal plane stays exactly as it was, what lies far behind or close in
// front is blurred, sharp objects do not bleed into the far blur, and
// bokeh brightens highlights. The targets follow the configuration's
// levels and the debug views keep them for the collector.
#include "graphics/postprocess/screeneffects/depth_of_field_effect.h"

#include <gtest/gtest.h>

#include <memory>

#include <array>
#include <functional>
#include <vector>

#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/state/builtin_states.h"
#include "math/matrix/projection.h"

namespace tvk::postprocess {
namespace {

using Colour = std::array<uint8_t, 4>;

constexpr unsigned WIDTH = 64;
constexpr unsigned HEIGHT = 32;
constexpr float NEAR_PLANE = 10.0f;
constexpr float FAR_PLANE = 100000.0f;
// View depths against the default configuration (focal point 5500, far
// blur full from 18800 behind it, near blur full from 3500 in front).
constexpr float IN_FOCUS = 5500.0f;
constexpr float FAR_AWAY = 50000.0f;
constexpr float CLOSE_UP = 500.0f;

// The window depth of a view depth for the perspective camera below.
float WindowDepth(float viewDepth) {
    return FAR_PLANE * (viewDepth - NEAR_PLANE) / (viewDepth * (FAR_PLANE - NEAR_PLANE));
}

// A column's colour by its x.
using Pattern = std::function<Colour(unsigned x)>;

Colour Stripes(unsigned x) { return x % 2 == 0 ? Colour{255, 255, 255, 255} : Colour{0, 0, 0, 255}; }

class DepthOfFieldTest : public test::PostProcessFixture {
protected:
    void SetUp() override {
        PostProcessFixture::SetUp();
        if (IsSkipped()) return;
        m_scene = MakeColourSet("scene", WIDTH, HEIGHT, render::FORMAT_D24_S8_UINT);
        m_destination = MakeColourSet("destination", WIDTH, HEIGHT);
        ASSERT_TRUE(m_scene && m_destination);
        m_effect = make_shared<DepthOfFieldEffect>();
        ASSERT_TRUE(m_effect->Init());
        ASSERT_TRUE(m_effect->HasPrograms());
        m_effect->SetEnabled(true);
        m_manager->AddEffect(m_effect);
        ASSERT_TRUE(PrimitiveShaderFamily::Create());
        m_helper = std::make_unique<graphicutils::RenderToTextureHelper>();
    }
    void TearDown() override {
        if (m_effect) m_effect->DestroyRenderTargets(*m_targets);
        m_manager.reset();
        m_effect.reset();
        m_helper.reset();
        m_scene.reset();
        PrimitiveShaderFamily::Destroy();
        PostProcessFixture::TearDown();
    }

    // Columns [x0, x1) of the scene take the pattern at the view depth.
    void Paint(unsigned x0, unsigned x1, const Pattern& pattern, float viewDepth) {
        const unsigned width = x1 - x0;
        std::vector<uint8_t> texels(width * HEIGHT * 4);
        for (unsigned y = 0; y < HEIGHT; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                const Colour c = pattern(x0 + x);
                for (unsigned k = 0; k < 4; ++k) texels[(y * width + x) * 4 + k] = c[k];
            }
        }
        shared_ptr<render::Texture2D> texture = test::RGBATexture(width, HEIGHT, texels);
        ASSERT_TRUE(texture);
        render::Viewport region;
        region.m_X = int32_t(x0);
        region.m_Width = int32_t(width);
        region.m_Height = int32_t(HEIGHT);
        WriteDepthQuad(*m_helper, m_scene.get(), texture.get(), WindowDepth(viewDepth), region);
    }
    void Run() {
        math::Matrix44T<float> projection;
        math::Matrix44PerspectiveFovLH(projection, 1.0f, float(WIDTH) / float(HEIGHT), NEAR_PLANE, FAR_PLANE,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        render::Viewport viewport;
        viewport.m_Width = int32_t(WIDTH);
        viewport.m_Height = int32_t(HEIGHT);
        m_manager->RenderEffects(Primary(), m_destination.get(), m_scene->GetColourTargetTextures()[0],
                                 m_scene->GetDepthStencilTargetTexture(), viewport,
                                 graphics::ViewTransforms(math::Matrix44T<float>(), projection), 0.0f, 2, false,
                                 nullptr);
    }
    Colour Out(unsigned x) { return PixelOf(m_destination.get(), x, HEIGHT / 2); }
    // The mean of a channel over columns [x0, x1) of the middle row.
    float Mean(unsigned x0, unsigned x1, unsigned channel) {
        float sum = 0.0f;
        for (unsigned x = x0; x < x1; ++x) sum += float(Out(x)[channel]);
        return sum / float(x1 - x0);
    }
    void Configure(const std::function<void(DepthOfFieldEffectConfig&)>& edit) {
        DepthOfFieldEffectConfig config;
        edit(config);
        m_effect->SetConfig(config);
    }

    shared_ptr<render::RenderTargets> m_scene;
    shared_ptr<DepthOfFieldEffect> m_effect;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_helper;
};

TEST_F(DepthOfFieldTest, TheDefaultsBlurOnlyWhatLiesFarBehindTheFocalPlane) {
    ASSERT_NO_FATAL_FAILURE(Paint(0, 32, Stripes, IN_FOCUS));
    ASSERT_NO_FATAL_FAILURE(Paint(32, 64, Stripes, FAR_AWAY));
    EXPECT_TRUE(m_effect->IsReady());
    EXPECT_EQ(m_effect->GetRequirements(), uint8_t(DEPTH));
    m_effect->m_showBlurRTs = true;  // keeps the targets for a look at them
    Run();
    // In focus: every column keeps its own colour, up to the edge of the far
    // region, as the far weight is taken again from the full-size depth.
    for (unsigned x = 0; x < 32; ++x) EXPECT_EQ(Out(x), Stripes(x)) << x;
    // Far behind: the one-pixel stripes average out to grey.
    for (unsigned x = 36; x < 64; ++x) {
        EXPECT_NEAR(Out(x)[0], 128, 24) << x;
        EXPECT_EQ(Out(x)[3], 255) << x;
    }
    // The far blur read the full-size scene into a half-size target; the
    // near blur, off, has none.
    ASSERT_TRUE(m_effect->GetBlurFarRT());
    const render::Texture::Desc& blur = m_effect->GetBlurFarRT()->GetColourTargetTextures()[0]->GetDesc();
    EXPECT_EQ(blur.m_Width, WIDTH / 2);
    EXPECT_EQ(blur.m_Height, HEIGHT / 2);
    EXPECT_FALSE(m_effect->GetBlurNearRT());
    // The focus targets are an eighth of the depth's size.
    ASSERT_TRUE(m_effect->GetFocusRT1() && m_effect->GetFocusRT2());
    const render::Texture::Desc& focus = m_effect->GetFocusRT2()->GetColourTargetTextures()[0]->GetDesc();
    EXPECT_EQ(focus.m_Width, WIDTH / 8);
    EXPECT_EQ(focus.m_Height, HEIGHT / 8);
    EXPECT_EQ(focus.m_Format, render::FORMAT_R5G6B5_UNORM);
}

TEST_F(DepthOfFieldTest, WithoutADebugViewTheTargetsGoBackToThePool) {
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, Stripes, FAR_AWAY));
    Run();
    // The pool now holds what a frame takes; a second frame takes the same.
    const size_t held = m_targets->GetCount();
    Run();
    EXPECT_FALSE(m_effect->GetBlurFarRT());
    EXPECT_FALSE(m_effect->GetFocusRT1());
    EXPECT_EQ(m_targets->GetCount(), held);
    EXPECT_NEAR(Out(40)[0], 128, 24);
}

TEST_F(DepthOfFieldTest, TheFocusCanReadTheMinimumDepthChain) {
    ASSERT_NO_FATAL_FAILURE(Paint(0, 32, Stripes, IN_FOCUS));
    ASSERT_NO_FATAL_FAILURE(Paint(32, 64, Stripes, FAR_AWAY));
    Configure([](DepthOfFieldEffectConfig& c) { c.m_depthSourceLevel = 2; });
    ASSERT_TRUE(m_effect->GetRequirements() & DOWNSAMPLED_DEPTH_MIN);
    Run();
    // The quarter-size nearest depths still put the right half far away;
    // the left half keeps its pixels by the full-size far weight.
    for (unsigned x = 0; x < 32; ++x) EXPECT_EQ(Out(x), Stripes(x)) << x;
    for (unsigned x = 40; x < 64; ++x) EXPECT_NEAR(Out(x)[0], 128, 24) << x;
}

TEST_F(DepthOfFieldTest, TheNearBlurSoftensWhatIsCloseAndLeavesTheFocalPlaneSharp) {
    // Finer focus targets and the smallest dilation, for this small picture:
    // the default 23x23 dilation of eighth-size focus texels spreads the
    // near blur over 48 pixels.
    Configure([](DepthOfFieldEffectConfig& c) {
        c.m_nearEnabled = true;
        c.m_farEnabled = false;
        c.m_focusDownsampleExponent = 1;
        c.m_focusKernelSize = 0;
    });
    ASSERT_NO_FATAL_FAILURE(Paint(0, 32, Stripes, CLOSE_UP));
    ASSERT_NO_FATAL_FAILURE(Paint(32, 64, Stripes, IN_FOCUS));
    Run();
    for (unsigned x = 0; x < 28; ++x) EXPECT_NEAR(Out(x)[0], 128, 24) << x;
    // The near blur spreads a little over the edge of what is close (that
    // softens it); further inside the focal plane nothing changes.
    EXPECT_NE(Out(32), Stripes(32));
    for (unsigned x = 40; x < 64; ++x) EXPECT_EQ(Out(x), Stripes(x)) << x;
}

TEST_F(DepthOfFieldTest, BlurSourcesFollowTheLevelsAndTheDoubleResolutionFlag) {
    struct Case {
        int nearLevel;
        bool twoX;
        unsigned width;  // of the near blur target
        uint8_t requirements;
    };
    const Case cases[] = {
        {1, true, WIDTH / 2, DEPTH},                         // full-size source, halved
        {1, false, WIDTH / 2, DEPTH | DOWNSAMPLED_COLOUR},   // down-sampled level 0
        {2, false, WIDTH / 4, DEPTH | DOWNSAMPLED_COLOUR},   // level 1, a quarter
        {2, true, WIDTH / 4, DEPTH | DOWNSAMPLED_COLOUR},    // level 0, halved
        {0, false, WIDTH, DEPTH},                            // the source as it is
        {3, false, WIDTH / 4, DEPTH | DOWNSAMPLED_COLOUR},   // past the two levels: the last
    };
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, Stripes, CLOSE_UP));
    m_effect->m_showBlurRTs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nearLevel << " " << c.twoX);
        Configure([&c](DepthOfFieldEffectConfig& config) {
            config.m_nearEnabled = true;
            config.m_farEnabled = false;
            config.m_nearSourceLevel = c.nearLevel;
            config.m_farSourceLevel = c.nearLevel;
            config.m_twoXSourceResolution = c.twoX;
        });
        EXPECT_EQ(m_effect->GetRequirements(), c.requirements);
        Run();
        ASSERT_TRUE(m_effect->GetBlurNearRT());
        EXPECT_EQ(m_effect->GetBlurNearRT()->GetColourTargetTextures()[0]->GetDesc().m_Width, c.width);
        EXPECT_NEAR(Out(20)[0], 128, 32);
    }
}

TEST_F(DepthOfFieldTest, RequirementsAndReadiness) {
    struct Case {
        int depthLevel;
        bool nearOn, farOn;
        uint8_t requirements;
        bool ready;
    };
    const Case cases[] = {
        {0, false, true, DEPTH, true},
        {2, false, true, DEPTH | DOWNSAMPLED_DEPTH_MIN, true},
        {1, true, false, DEPTH | DOWNSAMPLED_DEPTH_MIN, true},
        {0, false, false, DEPTH, false},
    };
    for (const Case& c : cases) {
        Configure([&c](DepthOfFieldEffectConfig& config) {
            config.m_depthSourceLevel = c.depthLevel;
            config.m_nearEnabled = c.nearOn;
            config.m_farEnabled = c.farOn;
        });
        EXPECT_EQ(m_effect->GetRequirements(), c.requirements) << c.depthLevel;
        EXPECT_EQ(m_effect->IsReady(), c.ready) << c.depthLevel;
    }
    DepthOfFieldEffect unbuilt;
    unbuilt.SetEnabled(true);
    EXPECT_FALSE(unbuilt.IsReady());
    // With both sides off the enabled effect is skipped, and the scene is
    // copied over unchanged so that the frame is not lost.
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, Stripes, FAR_AWAY));
    Primary().SetRenderTargets(m_destination.get());
    const math::Vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    Primary().ClearRenderTargets(&blue, 1);
    Run();
    for (unsigned x : {0u, 31u, 40u}) EXPECT_EQ(Out(x), Stripes(x)) << x;
}

TEST_F(DepthOfFieldTest, WithoutADepthTextureTheSceneIsHandedOnSharp) {
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, Stripes, FAR_AWAY));
    render::Viewport viewport;
    viewport.m_Width = int32_t(WIDTH);
    viewport.m_Height = int32_t(HEIGHT);
    m_effect->Render(Primary(), m_destination.get(), m_scene->GetColourTargetTextures()[0], nullptr, viewport, nullptr,
                     *m_manager);
    for (unsigned x = 30; x < 40; ++x) EXPECT_EQ(Out(x), Stripes(x)) << x;
}

TEST_F(DepthOfFieldTest, SharpObjectsDoNotBleedIntoTheFarBlur) {
    // A red bar in front of a blue background: with the bar in focus the
    // far blur beside it drops the taps that land on it; with the bar far
    // away too it is blurred into its surroundings.
    const Pattern bar = [](unsigned x) {
        return x >= 24 && x < 32 ? Colour{255, 0, 0, 255} : Colour{0, 0, 255, 255};
    };
    Configure([](DepthOfFieldEffectConfig& c) { c.m_farKernelSize = 3; });
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, bar, FAR_AWAY));
    Run();
    const float bled = Out(34)[0];
    EXPECT_GT(bled, 25.0f);

    ASSERT_NO_FATAL_FAILURE(Paint(24, 32, bar, IN_FOCUS));
    Run();
    for (unsigned x = 24; x < 32; ++x) EXPECT_EQ(Out(x), bar(x)) << x;
    EXPECT_LT(Out(34)[0], 8) << "bled " << bled;
    EXPECT_GT(Out(34)[2], 240);
}

TEST_F(DepthOfFieldTest, BokehBrightensHighlightsAndOffGivesThePlainAverage) {
    // Thin bright lines on black, all far away.
    const Pattern lines = [](unsigned x) {
        return x % 4 == 0 ? Colour{255, 255, 255, 255} : Colour{0, 0, 0, 255};
    };
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, lines, FAR_AWAY));
    Run();
    const float plain = Mean(16, 48, 1);
    EXPECT_NEAR(plain, 64.0f, 16.0f);
    Configure([](DepthOfFieldEffectConfig& c) { c.m_bokehEnabled = true; });
    Run();
    const float bokeh = Mean(16, 48, 1);
    EXPECT_GT(bokeh, plain + 40.0f);
    // The far multiplier scales the highlights it blends towards.
    Configure([](DepthOfFieldEffectConfig& c) {
        c.m_bokehEnabled = true;
        c.m_bokehFarMultiplier = 0.5f;
    });
    Run();
    EXPECT_LT(Mean(16, 48, 1), bokeh - 20.0f);
}

TEST_F(DepthOfFieldTest, DebugViewsHandTheKeptTargetsToTheCollector) {
    ASSERT_NO_FATAL_FAILURE(Paint(0, 64, Stripes, FAR_AWAY));
    auto scopedCollector = std::make_unique<tvk::test::ScopedDebugCollector>();
    DebugPrimitiveCollectorBasic& collector = **scopedCollector;
    render::Viewport viewport;
    viewport.m_Width = 200;
    viewport.m_Height = 100;

    m_effect->RenderDebug(viewport);  // no debug view: nothing
    EXPECT_EQ(collector.GetImage2Ds().size(), 0u);

    m_effect->m_showFocusRTs = true;
    Run();
    m_effect->RenderDebug(viewport);
    ASSERT_EQ(collector.GetImage2Ds().size(), 2u);
    EXPECT_EQ(collector.GetImage2Ds()[0].m_Texture, m_effect->GetFocusRT1()->GetColourTargetTextures()[0]);
    EXPECT_EQ(collector.GetImage2Ds()[1].m_Texture, m_effect->GetFocusRT2()->GetColourTargetTextures()[0]);
    // Fractions of the viewport: the second at its middle, both the
    // targets' shape on the 2:1 viewport.
    EXPECT_FLOAT_EQ(collector.GetImage2Ds()[0].m_Rect.x, 0.0f);
    EXPECT_FLOAT_EQ(collector.GetImage2Ds()[1].m_Rect.x, 0.5f);
    EXPECT_FLOAT_EQ(collector.GetImage2Ds()[1].m_Rect.width, 0.5f);
    EXPECT_FLOAT_EQ(collector.GetImage2Ds()[1].m_Rect.height, 0.5f);
    collector.Clear();

    // The blur view wins over the focus view; the near target, off, is left out.
    m_effect->m_showBlurRTs = true;
    Run();
    m_effect->RenderDebug(viewport);
    ASSERT_EQ(collector.GetImage2Ds().size(), 1u);
    EXPECT_EQ(collector.GetImage2Ds()[0].m_Texture, m_effect->GetBlurFarRT()->GetColourTargetTextures()[0]);
    collector.Clear();

    // Without a collector the views add nothing anywhere.
    scopedCollector.reset();
    m_effect->RenderDebug(viewport);
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
}

}  // namespace
}  // namespace tvk::postprocess
