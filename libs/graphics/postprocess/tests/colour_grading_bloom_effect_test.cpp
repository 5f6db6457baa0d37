// The colour-grading composite on Mesa, read back from its destination: the
// output curve, look-up tables in both layouts mixed by their weights, the
// identity table standing in for missing ones, the weight limit, and the
// program cache that builds once per combination of text-changing switches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "hal/render/textures/texture.h"

namespace tvk::postprocess {
namespace {

using Colour = std::array<uint8_t, 4>;
constexpr unsigned SIZE = 4;

// A configuration without tone mapping or bloom (there is no luminance
// measurement to drive them), curve and correction as given.
ColourGradingBloomEffectConfig Plain(bool curve, bool correction) {
    ColourGradingBloomEffectConfig c;
    c.m_toneMappingEnabled = false;
    c.m_bloomEnabled = false;
    c.m_outputSRGB = curve;
    c.m_colourCorrection.m_enabled = correction;
    return c;
}

class ColourGradingBloomEffectTest : public test::PostProcessFixture {
protected:
    void SetUp() override { SetUpWithDestination("graded", SIZE, SIZE); }
    void TearDown() override {
        m_effect.Destroy();
        PostProcessFixture::TearDown();
    }
    void MakeSource(const Colour& colour) {
        m_source = test::SolidTexture(SIZE, SIZE, colour);
        ASSERT_TRUE(m_source);
    }
    Colour Run(const Colour& source) {
        MakeSource(source);
        render::Viewport viewport;
        viewport.m_Width = SIZE;
        viewport.m_Height = SIZE;
        m_effect.Render(Primary(), m_destination.get(), m_source.get(), nullptr, viewport, nullptr, *m_manager);
        return PixelOf(m_destination.get(), 1, 2);
    }
    static void ExpectNear(const Colour& got, const Colour& want, int tolerance, const char* what) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(int(got[size_t(c)]), int(want[size_t(c)]), tolerance) << what << " " << c;
    }

    ColourGradingBloomEffect m_effect;
};

TEST_F(ColourGradingBloomEffectTest, TheOutputCurveIsASquareRootAndTheUnusedTableChangesNothing) {
    // All remaps unused still counts one mapping: the identity table at weight 0.
    m_effect.SetConfig(Plain(true, true));
    ASSERT_TRUE(m_effect.Init());
    ASSERT_NE(m_effect.GetCurrentProgram(), nullptr);
    ASSERT_TRUE(m_effect.GetIdentityLUT());
    EXPECT_EQ(m_effect.GetIdentityLUT()->GetType(), render::TEXTURE_TYPE_2D);
    // 64/255 is about 0.25, whose root is a half; the scene's alpha is kept.
    ExpectNear(Run(Colour{64, 0, 255, 77}), Colour{128, 0, 255, 77}, 2, "curve");
    EXPECT_EQ(m_effect.GetConfig().m_colourCorrection.m_textures[0], m_effect.GetIdentityLUT());

    m_effect.SetConfig(Plain(false, false));
    ExpectNear(Run(Colour{64, 200, 10, 255}), Colour{64, 200, 10, 255}, 1, "no curve, no correction");
}

TEST_F(ColourGradingBloomEffectTest, TablesInBothLayoutsAreMixedByTheirWeights) {
    ASSERT_TRUE(m_effect.Init());
    struct Case {
        bool volume;
        float weight;
        Colour want;
    };
    // 51, 153, 255 inverted is 204, 102, 0; half inverted is grey.
    const Case cases[] = {
        {false, 1.0f, {204, 102, 0, 255}},
        {true, 1.0f, {204, 102, 0, 255}},
        {false, 0.5f, {128, 128, 128, 255}},
        {true, 0.25f, {89, 140, 191, 255}},
    };
    for (const Case& c : cases) {
        ColourGradingBloomEffectConfig config = Plain(false, true);
        config.m_colourCorrection.m_volumeTextures = c.volume;
        config.m_colourCorrection.SetColourRemap({{{7, c.weight}, {}, {}}}, 0, 0);
        m_effect.SetConfig(config);
        EXPECT_EQ(m_effect.GetIdentityLUT()->GetType(), c.volume ? render::TEXTURE_TYPE_3D : render::TEXTURE_TYPE_2D);
        m_effect.GetConfig().m_colourCorrection.m_textures[0] = test::InvertingLUT(c.volume);
        ExpectNear(Run(Colour{51, 153, 255, 255}), c.want, 3, c.volume ? "volume" : "strip");
    }
    // The debug switch puts the identity table in place of the remap.
    m_effect.m_useIdentityLUT = true;
    ExpectNear(Run(Colour{51, 153, 255, 255}), Colour{51, 153, 255, 255}, 3, "identity");
}

TEST_F(ColourGradingBloomEffectTest, TheTablesDebugViewListsEachTableWithItsWeight) {
    ASSERT_TRUE(m_effect.Init());
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    render::Viewport screen;
    screen.m_Width = 512;
    screen.m_Height = 256;
    m_effect.RenderDebug(screen);  // no view switched on
    EXPECT_TRUE(collector.GetImage2Ds().empty() && collector.GetImage3Ds().empty() && collector.GetText2Ds().empty());

    m_effect.m_showColourCorrectionTextures = true;
    for (bool volume : {false, true}) {
        SCOPED_TRACE(volume);
        ColourGradingBloomEffectConfig config = Plain(false, true);
        config.m_colourCorrection.m_volumeTextures = volume;
        config.m_colourCorrection.SetColourRemap({{{7, 0.25f}, {}, {}}}, 0, 0);
        m_effect.SetConfig(config);
        m_effect.GetConfig().m_colourCorrection.m_textures[0] = test::InvertingLUT(volume);
        m_effect.RenderDebug(screen);
        // Rows from 20 pixels down: the identity table, then the remap; a
        // volume as its sixteen slices side by side, 256 pixels wide.
        const size_t images = volume ? collector.GetImage3Ds().size() : collector.GetImage2Ds().size();
        ASSERT_EQ(images, 2u);
        const math::Rect<float> first = volume ? collector.GetImage3Ds()[0].m_Rect : collector.GetImage2Ds()[0].m_Rect;
        const math::Rect<float> second = volume ? collector.GetImage3Ds()[1].m_Rect : collector.GetImage2Ds()[1].m_Rect;
        EXPECT_FLOAT_EQ(first.y, 20.0f / 256.0f);
        EXPECT_FLOAT_EQ(first.width, 0.5f);
        EXPECT_FLOAT_EQ(first.height, 16.0f / 256.0f);
        EXPECT_FLOAT_EQ(second.y, 36.0f / 256.0f);
        ASSERT_EQ(collector.GetText2Ds().size(), 2u);
        EXPECT_EQ(collector.GetText2Ds()[0].m_Text, "Identity Look-Up Table");
        EXPECT_EQ(collector.GetText2Ds()[1].m_Text, "25.00000%");
        EXPECT_FLOAT_EQ(collector.GetText2Ds()[1].m_Position.x, 0.5f);
        collector.Clear();
    }
}

TEST_F(ColourGradingBloomEffectTest, ThreeRemapsAddUpAndWeightsOverOneAreReportedAndScaledBack) {
    ASSERT_TRUE(m_effect.Init());
    ColourGradingBloomEffectConfig config = Plain(false, true);
    config.m_colourCorrection.SetColourRemap({{{1, 0.5f}, {2, 0.25f}, {3, 0.2500005f}}}, 0, 0);
    ASSERT_EQ(config.m_colourCorrection.CountColourMappings(), 3);
    m_effect.SetConfig(config);
    auto& textures = m_effect.GetConfig().m_colourCorrection.m_textures;
    textures[0] = test::InvertingLUT(false);
    textures[1] = test::InvertingLUT(false);  // textures[2] left empty: the identity table
    {
        tvk::test::AssertCapture asserts;
        // 0.75 of the inverse and 0.25 of the colour itself.
        ExpectNear(Run(Colour{0, 255, 0, 255}), Colour{191, 64, 191, 255}, 3, "three remaps");
        EXPECT_EQ(asserts.Count(), 0u);  // 1.0000005 is within the limit
    }
    config.m_colourCorrection.SetColourRemap({{{1, 0.5f}, {2, 0.25f}, {3, 0.26f}}}, 0, 0);
    m_effect.SetConfig(config);
    textures[0] = test::InvertingLUT(false);
    textures[1] = test::InvertingLUT(false);
    tvk::test::LogCapture log;
    tvk::test::AssertCapture asserts;
    const Colour drawn = Run(Colour{0, 255, 0, 255});
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(log.Count("Total colour remap weightings should never be over 1!"), 1u);
    // Scaled back to a sum of 1: 0.75 / 1.01 of the inverse, no negative
    // share of the colour itself.
    EXPECT_NEAR(int(drawn[0]), 189, 4);
    EXPECT_NEAR(int(drawn[1]), 66, 4);
}

TEST_F(ColourGradingBloomEffectTest, ProgramsAreBuiltOncePerSwitchCombinationForEveryOperator) {
    ASSERT_TRUE(m_effect.Init());
    EXPECT_EQ(m_effect.GetProgramCount(), 1u);
    ColourGradingBloomEffectConfig config = m_effect.GetConfig();
    config.m_bloomScaleT = math::Transitionable<float>(3.0f);
    config.m_bloomScale = 3.0f;
    config.m_brightPassLumThreshold = 0.2f;
    m_effect.SetConfig(config);
    EXPECT_EQ(m_effect.GetProgramCount(), 1u);  // constants only

    // Every operator with tone mapping and bloom, and every table layout and
    // count, builds a working program.
    for (int op = 0; op <= 4; ++op) {
        for (int remaps = 1; remaps <= 3; ++remaps) {
            for (bool volume : {false, true}) {
                ColourGradingBloomEffectConfig c;
                c.m_toneMapOperator = ToneMapOperator(op);
                c.m_colourCorrection.m_volumeTextures = volume;
                ColourCorrectionConfig::Remaps r{};
                for (int i = 0; i < remaps; ++i) r[size_t(i)] = {i, 0.1f};
                c.m_colourCorrection.SetColourRemap(r, 0, 0);
                m_effect.SetConfig(c);
                EXPECT_NE(m_effect.GetCurrentProgram(), nullptr) << op << " " << remaps << " " << volume;
            }
        }
    }
    const size_t built = m_effect.GetProgramCount();
    EXPECT_EQ(built, 1u + 5u * 3u * 2u - 1u);  // the default combination was built by Init
    m_effect.SetConfig(Plain(true, false));
    m_effect.SetConfig(Plain(true, false));
    EXPECT_EQ(m_effect.GetProgramCount(), built + 1);
    m_effect.SetConfig(ColourGradingBloomEffectConfig());
    EXPECT_EQ(m_effect.GetProgramCount(), built + 1);  // back to a cached one

    // An unknown operator is reported and the default one stands in.
    tvk::test::LogCapture log;
    EXPECT_EQ(tonemapoperators::BuildFragment(ToneMapOperator(9)).rfind("#define REINHARD_ADVANCED_RGB\n", 0), 0u);
    EXPECT_EQ(tonemapoperators::BuildFragment(FILMIC_HABLE).rfind("#define FILMIC_HABLE\n", 0), 0u);
    EXPECT_EQ(log.Count("Unknown tone map operator"), 1u);
}

TEST_F(ColourGradingBloomEffectTest, ToneMappingExposesByTheLuminanceTheManagerMeasured) {
    ASSERT_TRUE(m_manager->HasAvgLuminanceFilter());
    ColourGradingBloomEffectConfig config = Plain(false, false);
    config.m_toneMappingEnabled = true;
    config.m_bloomEnabled = true;  // no bright pass yet: adds nothing
    config.m_toneMapOperator = REINHARD_ADVANCED_RGB;
    auto effect = make_shared<ColourGradingBloomEffect>();
    effect->SetConfig(config);
    ASSERT_TRUE(effect->Init());
    m_manager->GetSettings().m_params.m_adaptiveLumEnabled = false;  // the plain average
    effect->SetEnabled(true);
    m_manager->AddEffect(effect);
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = SIZE * 4;
    auto destination = MakeColourSet("mapped", SIZE * 4, SIZE * 4);
    ASSERT_TRUE(destination);
    // A flat scene's luminance is its own average, so every flat grey is
    // scaled alike: key 2.75 against white 5.25 gives 0.8065 of the colour.
    for (uint8_t grey : {uint8_t(64), uint8_t(128)}) {
        std::vector<uint8_t> texels(SIZE * 4 * SIZE * 4 * 4, 255);
        for (size_t i = 0; i < texels.size(); i += 4) texels[i] = texels[i + 1] = texels[i + 2] = grey;
        auto source = test::RGBATexture(SIZE * 4, SIZE * 4, texels);
        ASSERT_TRUE(source);
        m_manager->RenderEffects(Primary(), destination.get(), source.get(), nullptr, viewport,
                                 graphics::ViewTransforms(), 0.0f, 2, false, nullptr);
        const int want = int(std::lround(grey * 0.8065f));
        const Colour got = PixelOf(destination.get(), 3, 5);
        EXPECT_NEAR(int(got[0]), want, 2) << int(grey);
        EXPECT_NEAR(int(got[2]), want, 2) << int(grey);
    }
    m_manager->RemoveEffect(effect);
    effect->Destroy();
}

}  // namespace
}  // namespace tvk::postprocess
