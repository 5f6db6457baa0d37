// What the effects draw when their configuration or the frame lets them
// down: a bloom level the chain did not make, a tone-map operator nobody
// knows, look-up-table weights above one, and no room for the outline
// effect's intermediate target. Each still writes the frame, and each case
// is compared with the picture of the nearest sound configuration.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "hal/render/textures/texture.h"
#include "log_capture.h"

namespace tvk::postprocess {
namespace {

using Colour = std::array<uint8_t, 4>;
constexpr unsigned SIZE = 4;
const Colour MARK{255, 0, 255, 255};

class EffectMendsTest : public test::PostProcessFixture {
protected:
    void SetUp() override {
        SetUpWithDestination("mended", SIZE, SIZE);
        if (IsSkipped() || HasFatalFailure()) return;
        m_source = test::SolidTexture(SIZE, SIZE, {40, 200, 90, 255});
        ASSERT_TRUE(m_source);
        // A measured scene, so that both pictures of a case expose alike.
        if (const AvgLuminanceFilter* filter = m_manager->GetAvgLuminanceFilter()) {
            const_cast<AvgLuminanceFilter*>(filter)->CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 0.0f,
                                                                                 0.5f, nullptr);
        }
    }
    render::Viewport Whole() const {
        render::Viewport viewport;
        viewport.m_Width = viewport.m_Height = SIZE;
        return viewport;
    }
    // The grading pass over the source, outside a chain call (so the chain
    // holds no down-sampled level), into a destination marked beforehand.
    Colour Grade(const ColourGradingBloomEffectConfig& config, bool invertFirstTable = false) {
        ColourGradingBloomEffect effect;
        effect.SetConfig(config);
        EXPECT_TRUE(effect.Init());
        if (invertFirstTable) effect.GetConfig().m_colourCorrection.m_textures[0] = test::InvertingLUT(false);
        Mark();
        effect.Render(Primary(), m_destination.get(), m_source.get(), nullptr, Whole(), nullptr, *m_manager);
        const Colour c = PixelOf(m_destination.get(), 1, 2);
        effect.Destroy();
        return c;
    }
    void Mark() {
        const math::Vector4 mark(1.0f, 0.0f, 1.0f, 1.0f);
        Primary().SetRenderTargets(m_destination.get());
        Primary().ClearRenderTargets(&mark, 1);
    }
};

void ExpectNear(const Colour& got, const Colour& want, int tolerance, const std::string& what) {
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(int(got[c]), int(want[c]), tolerance) << what << " channel " << c;
}

TEST_F(EffectMendsTest, TheGradingPassStillDrawsTheFrameWhenItsInputsLetItDown) {
    ASSERT_TRUE(m_manager->HasAvgLuminanceFilter());
    ColourGradingBloomEffectConfig base;
    base.m_toneMappingEnabled = true;
    base.m_bloomEnabled = false;
    base.m_outputSRGB = false;
    base.m_colourCorrection.m_enabled = false;
    struct Case {
        const char* what;
        std::function<void(ColourGradingBloomEffectConfig&)> faulty;
        std::function<void(ColourGradingBloomEffectConfig&)> sound;
        const char* logged;  // null: nothing to report
        bool invertFirstTable;
    };
    const Case cases[] = {
        {"a bloom level the chain did not make: no bloom, but the frame",
         [](ColourGradingBloomEffectConfig& c) {
             c.m_bloomEnabled = true;
             c.m_bloomSourceLevel = 1;
         },
         [](ColourGradingBloomEffectConfig& c) { c.m_bloomEnabled = false; }, nullptr, false},
        {"an operator of 7: drawn with the default one",
         [](ColourGradingBloomEffectConfig& c) { c.m_toneMapOperator = ToneMapOperator(7); },
         [](ColourGradingBloomEffectConfig& c) { c.m_toneMapOperator = REINHARD_ADVANCED_RGB; },
         "Unknown tone map operator", false},
        {"weights of 0.75 and 0.75: as 0.5 and 0.5",
         [](ColourGradingBloomEffectConfig& c) {
             c.m_toneMappingEnabled = false;
             c.m_colourCorrection.m_enabled = true;
             c.m_colourCorrection.SetColourRemap({{{1, 0.75f}, {2, 0.75f}}}, 0, 0);
         },
         [](ColourGradingBloomEffectConfig& c) {
             c.m_toneMappingEnabled = false;
             c.m_colourCorrection.m_enabled = true;
             c.m_colourCorrection.SetColourRemap({{{1, 0.5f}, {2, 0.5f}}}, 0, 0);
         },
         "Total colour remap weightings should never be over 1!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColourGradingBloomEffectConfig sound = base;
        c.sound(sound);
        const Colour want = Grade(sound, c.invertFirstTable);
        ASSERT_NE(want, MARK);
        ColourGradingBloomEffectConfig faulty = base;
        c.faulty(faulty);
        tvk::test::LogCapture log;
        tvk::test::AssertCapture asserts;
        const Colour got = Grade(faulty, c.invertFirstTable);
        EXPECT_EQ(asserts.Count(), 0u);
        if (c.logged != nullptr) {
            EXPECT_GE(log.Count(c.logged), 1u);
        }
        ExpectNear(got, want, 1, c.what);
    }
    // Half the inverse and half the colour itself: the scene keeps no share.
    ColourGradingBloomEffectConfig halves = base;
    cases[2].faulty(halves);
    ExpectNear(Grade(halves, true), Colour{128, 128, 128, 255}, 2, "normalised weights");
}

TEST_F(EffectMendsTest, WithoutItsIntermediateTheOutlineEffectDrawsTheClampPassAlone) {
    if (!render::RenderDevice::Instance().GetDeviceCaps().m_CompressedTexturesDXT) {
        GTEST_SKIP() << "no DXT textures on this device";
    }
    // A compressed icon, which no target can be made like: one opaque white
    // texel at (1, 1), the rest transparent (DXT1's three-colour mode).
    const uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF};
    shared_ptr<render::Texture2D> icon = graphicutils::CreateHALTexture2D(
        SIZE, SIZE, block, 1, sizeof(block), false, false, false, render::TextureFormatType::DXT1, 0);
    ASSERT_TRUE(icon);
    OutlineAndShadowEffect effect;
    ASSERT_TRUE(effect.Init());
    OutlineAndShadowEffectConfig config;
    config.m_outline = 1;
    effect.SetConfig(config);
    ASSERT_EQ(effect.GetPassCount(), 2u);
    Mark();
    tvk::test::AssertCapture asserts;
    effect.Render(Primary(), m_destination.get(), icon.get(), nullptr, Whole(), nullptr, *m_manager);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "intermediateRT != nullptr");
    // No outline grew round the texel; every texel was written.
    unsigned opaque = 0, clear = 0;
    for (unsigned y = 0; y < SIZE; ++y) {
        for (unsigned x = 0; x < SIZE; ++x) {
            const Colour c = PixelOf(m_destination.get(), x, y);
            if (c == Colour{255, 255, 255, 255}) ++opaque;
            if (c == Colour{0, 0, 0, 0}) ++clear;
        }
    }
    EXPECT_EQ(opaque, 1u);
    EXPECT_EQ(clear, SIZE * SIZE - 1);
    effect.Destroy();
}

}  // namespace
}  // namespace tvk::postprocess
