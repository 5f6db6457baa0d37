// Bloom's passes on Mesa, read back from their targets: the bright pass
// keeps only what is above its threshold, the Kawase, Gaussian and
// dual-filtering blurs spread a point and end in the destination, and the
// colour-grading pass adds the blurred bright parts around a bright patch
// by each blur method.
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/bloom_filters.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/textures/texture.h"
#include "hal/render/textures/texture_2d_array.h"

namespace tvk::postprocess {
namespace {

// Small pictures with one lit block are run through the bloom filters, and single texels are read
// back from the target to see where the light went. The first two tests check the kernel and
// weight functions as plain numbers without drawing. The others use a filter directly, take one
// from the fixture's manager, or run the whole grading effect through that manager. Block and
// probe positions are chosen together, so moving a block means moving the texels read.
constexpr unsigned SIZE = 32;

class BloomFiltersTest : public test::PostProcessFixture {
protected:
    // Black with a `size` square block of `grey` at (x, y).
    void MakeSource(unsigned x0, unsigned y0, unsigned size, uint8_t grey) {
        // Colour starts at zero and alpha is set to 255 everywhere, so texels outside the block
        // read back as opaque black, not transparent.
        std::vector<uint8_t> texels(SIZE * SIZE * 4, 0);
        for (unsigned i = 0; i < SIZE * SIZE; ++i) texels[i * 4 + 3] = 255;
        // There is no bounds check: x0 + size and y0 + size must not exceed SIZE, or the writes
        // land in the next row or past the end of the vector.
        for (unsigned y = y0; y < y0 + size; ++y) {
            for (unsigned x = x0; x < x0 + size; ++x) {
                for (unsigned c = 0; c < 3; ++c) texels[(y * SIZE + x) * 4 + c] = grey;
            }
        }
        m_source = test::RGBATexture(SIZE, SIZE, texels);
        // A fatal assertion only leaves this helper, not the calling test, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_source);
    }
};

TEST(KawaseKernel, RowsAndPingPong) {
    EXPECT_EQ(KawaseKernel(3), (std::vector<float>{0, 1, 2, 2, 3}));
    EXPECT_EQ(KawaseKernel(5).size(), 10u);
    // Indices outside the table, above or below, fall back to a row of two zero offsets instead of
    // an empty one.
    EXPECT_EQ(KawaseKernel(9), (std::vector<float>{0, 0}));
    EXPECT_EQ(KawaseKernel(-1), (std::vector<float>{0, 0}));
}

TEST(GaussianWeights, ThirteenNormalisedTapsAlongOneAxis) {
    // Sigma 0 gives the weight 1 at any distance, where the plain formula would divide by zero.
    EXPECT_FLOAT_EQ(GaussianWeight(3.0f, 0.0f), 1.0f);
    // At distance 0 with sigma 1 the Gaussian is 1 / sqrt(2 * pi), about 0.39894.
    EXPECT_NEAR(GaussianWeight(0.0f, 1.0f), 0.3989423f, 1e-6f);
    // A zero height leaves y at 0, so the taps run along x only. Tap i lies 6 - i texels from the
    // centre: tap 5 at +1/64, tap 12 at -6/64.
    const auto across = CalcGaussianOffsetsWeights13Tap(64, 0, 2.0f);
    float total = 0.0f;
    for (const auto& t : across) {
        total += t.z;
        EXPECT_EQ(t.y, 0.0f);
        EXPECT_EQ(t.w, 1.0f);
    }
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(across[5].x, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(across[12].x, -6.0f / 64.0f);
    // Taps 4 and 8 lie at +2 and -2 texels, so their weights must match; tap 6 is the centre and
    // the heaviest.
    EXPECT_FLOAT_EQ(across[4].z, across[8].z);
    EXPECT_GT(across[6].z, across[5].z);
    const auto down = CalcGaussianOffsetsWeights13Tap(0, 32, 0.0f);
    EXPECT_EQ(down[0].x, 0.0f);
    EXPECT_FLOAT_EQ(down[0].y, 6.0f / 32.0f);
    // With sigma 0 each raw weight is 1, and normalising over 13 taps makes each 1/13, about
    // 0.0769.
    EXPECT_NEAR(down[3].z, 1.0f / 13.0f, 1e-6f);  // sigma 0: a box
}

TEST_F(BloomFiltersTest, TheBrightPassKeepsOnlyWhatIsAboveItsThreshold) {
    ASSERT_NO_FATAL_FAILURE(MakeSource(8, 8, 8, 200));
    m_destination = MakeColourSet("bright", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    PostProcessParams params;
    // This caps what the pass lets through: 0.5 * 255 is 127.5, read back as 128, although the
    // block itself is 200.
    params.m_maxAutoExposure = math::Transitionable<float>(0.5f);
    BrightPassFilter filter;
    filter.Filter(Primary(), m_destination.get(), m_source.get(), nullptr, REINHARD_ADVANCED_RGB, params, 0.7f,
                  LuminanceShaderOutputFormat::RED_FLOAT);
    // 200/255 is 0.78, above the threshold: kept, clamped to 0.5.
    EXPECT_EQ(PixelOf(m_destination.get(), 10, 10), (std::array<uint8_t, 4>{128, 128, 128, 255}));
    EXPECT_EQ(PixelOf(m_destination.get(), 2, 2), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // A higher threshold removes it.
    filter.Filter(Primary(), m_destination.get(), m_source.get(), nullptr, FILMIC_HABLE, params, 0.9f,
                  LuminanceShaderOutputFormat::RED_FLOAT);
    // The target still held 128 here from the first call, so black shows that the second call
    // really overwrote it.
    EXPECT_EQ(PixelOf(m_destination.get(), 10, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

// The luminance texture is bound, but the plain bright pass never reads it:
// the missing sampler uniform is expected, so nothing is logged, and the
// result is the one without it.
TEST_F(BloomFiltersTest, TheBrightPassTakesALuminanceTextureItDoesNotReadQuietly) {
    ASSERT_NO_FATAL_FAILURE(MakeSource(8, 8, 8, 200));
    m_destination = MakeColourSet("bright", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    const auto luminance = test::RGBATexture(1, 1, {255, 0, 0, 255});
    ASSERT_TRUE(luminance);
    PostProcessParams params;
    params.m_maxAutoExposure = math::Transitionable<float>(0.5f);
    BrightPassFilter filter;
    tvk::test::LogCapture log;
    filter.Filter(Primary(), m_destination.get(), m_source.get(), luminance.get(), REINHARD_ADVANCED_RGB, params,
                  0.7f, LuminanceShaderOutputFormat::RED_FLOAT);
    EXPECT_EQ(log.Count("Sampler uniform"), 0u);
    EXPECT_EQ(PixelOf(m_destination.get(), 10, 10), (std::array<uint8_t, 4>{128, 128, 128, 255}));
    EXPECT_EQ(PixelOf(m_destination.get(), 2, 2), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(BloomFiltersTest, TheKawaseBlurSpreadsAPointAndItsLastPassWritesTheDestination) {
    ASSERT_NO_FATAL_FAILURE(MakeSource(15, 15, 2, 255));
    m_destination = MakeColourSet("blurred", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    const KawaseBlurFilter& kawase = m_manager->GetKawaseBlurFilter();
    // Taken before the first blur, so that the check at the end can tell one pooled temporary from
    // a new one per call.
    const size_t pooled = m_targets->GetCount();
    struct Case {
        int kernel;
        unsigned passes;
    };
    // The pass counts are odd and even on purpose: whichever way the alternation between targets
    // falls, the last pass has to land in the destination.
    for (const Case& c : {Case{3, 5}, Case{0, 2}, Case{7, 2}}) {
        // The filter belongs to the manager and its counter keeps running, so each case compares
        // the difference.
        const unsigned before = kawase.GetPassesDrawn();
        kawase.BlurMultiPass(Primary(), m_destination.get(), m_source.get(), c.kernel, 0);
        EXPECT_EQ(kawase.GetPassesDrawn() - before, c.passes) << c.kernel;
        const auto centre = PixelOf(m_destination.get(), 15, 15);
        // Three texels left of the block, which covers 15 and 16.
        const auto near = PixelOf(m_destination.get(), 12, 15);
        EXPECT_LT(centre[0], 255) << c.kernel;
        EXPECT_GT(centre[0], near[0]) << c.kernel;
        EXPECT_EQ(PixelOf(m_destination.get(), 0, 31)[0], 0) << c.kernel;
    }
    // The wide kernel reaches further than the narrow one.
    kawase.BlurMultiPass(Primary(), m_destination.get(), m_source.get(), 3, 0);
    // Read out before the next blur, which writes into the same destination.
    const uint8_t wide = PixelOf(m_destination.get(), 10, 15)[0];
    kawase.BlurMultiPass(Primary(), m_destination.get(), m_source.get(), 0, 0);
    EXPECT_GT(wide, PixelOf(m_destination.get(), 10, 15)[0]);
    EXPECT_LE(m_targets->GetCount(), pooled + 1);  // the temporary goes back to the pool

    tvk::test::AssertCapture asserts;
    kawase.BlurMultiPass(Primary(), m_destination.get(), m_source.get(), 3, 1);
    EXPECT_EQ(asserts.LastMessage(), "KawaseBlurFiler and texture array support currently disabled");
}

TEST_F(BloomFiltersTest, GaussianAndDualFilteringBlursSpreadAPointSymmetrically) {
    ASSERT_NO_FATAL_FAILURE(MakeSource(15, 15, 2, 255));
    m_destination = MakeColourSet("blurred", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    m_manager->GetGaussianBlurFilter().BlurMultiPass13Tap(Primary(), m_destination.get(), m_source.get(), 2.0f, 2, 0);
    // The 2 x 2 block covers 15 and 16: equal distances either side match.
    EXPECT_LT(PixelOf(m_destination.get(), 15, 15)[0], 255);
    // Texel 12 is three left of 15 and 19 is three right of 16. The source is black there, so any
    // light came from the blur.
    EXPECT_GT(PixelOf(m_destination.get(), 12, 15)[0], 0);
    EXPECT_NEAR(int(PixelOf(m_destination.get(), 12, 15)[0]), int(PixelOf(m_destination.get(), 19, 15)[0]), 1);
    // The same distances vertically, which shows that the blur ran along both axes.
    EXPECT_NEAR(int(PixelOf(m_destination.get(), 15, 12)[0]), int(PixelOf(m_destination.get(), 15, 19)[0]), 1);

    const DualFilteringBlurFilter& dual = m_manager->GetDualFilteringBlurFilter();
    struct Case {
        DualFilteringBlurKernelSize kernel;
        unsigned passes;
    };
    for (const Case& c : {Case{DUAL_7X7, 2}, Case{DUAL_46X46, 6}}) {
        const unsigned before = dual.GetPassesDrawn();
        dual.BlurMultiPass(Primary(), m_destination.get(), m_source.get(), c.kernel, 0);
        EXPECT_EQ(dual.GetPassesDrawn() - before, c.passes);
        EXPECT_LT(PixelOf(m_destination.get(), 15, 15)[0], 255);
        EXPECT_GT(PixelOf(m_destination.get(), 13, 15)[0], 0);
        EXPECT_NEAR(int(PixelOf(m_destination.get(), 13, 15)[0]), int(PixelOf(m_destination.get(), 18, 15)[0]), 2);
    }
    tvk::test::AssertCapture asserts;
    // MAX_KERNEL is not a usable size: the filter reports it through an assert.
    dual.BlurMultiPass(Primary(), m_destination.get(), m_source.get(), MAX_KERNEL, 0);
    EXPECT_EQ(asserts.LastMessage(), "Invalid kernel selected");
}

TEST_F(BloomFiltersTest, TheGaussianBlurReadsOneLayerOfATextureArray) {
    const GaussianBlurFilter& gaussian = m_manager->GetGaussianBlurFilter();
    // The skip has to come before the program check, since a device without texture arrays need
    // not have that program.
    if (!render::RenderDevice::Instance().GetDeviceCaps().m_TextureArrays) GTEST_SKIP() << "no texture arrays";
    ASSERT_TRUE(gaussian.HasTextureArrayProgram());
    // Layer 0 black, layer 1 a white 2 x 2 block in the middle.
    render::Texture::Desc desc;
    desc.m_Width = desc.m_Height = SIZE;
    desc.m_ArraySize = 2;
    desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    render::Texture2DArray layers("layers");
    ASSERT_TRUE(layers.Create(desc, nullptr));
    std::vector<uint8_t> texels(SIZE * SIZE * 4 * 2, 0);
    for (unsigned i = 0; i < SIZE * SIZE * 2; ++i) texels[i * 4 + 3] = 255;
    for (unsigned y = 15; y < 17; ++y) {
        for (unsigned x = 15; x < 17; ++x) {
            // Layer 1 follows layer 0 in the same buffer, so its texels start at 32 * 32 = 1024.
            // The first white one is texel 1024 + 15 * 32 + 15 = 1519.
            for (unsigned c = 0; c < 3; ++c) texels[(SIZE * SIZE + y * SIZE + x) * 4 + c] = 255;
        }
    }
    layers.Update(0, 0, 0, 0, SIZE, SIZE, 2, render::FORMAT_R8G8B8A8_UNORM, texels.data());
    auto destination = TargetSet("blurredLayers", desc, render::FORMAT_UNKNOWN, render::TEXTURE_TYPE_2D_ARRAY);
    ASSERT_TRUE(destination);
    struct Case {
        int slice;
        bool spread;
    };
    // Slice 1 goes first, so the black result of slice 0 must replace the blur already in the
    // destination. A filter that ignored the slice would fail one of the two cases.
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.slice);
        gaussian.BlurMultiPass13Tap(Primary(), destination.get(), &layers, 2.0f, 1, c.slice);
        // Written into the destination's layer 0: the block spread evenly,
        // or the black layer left black.
        const int centre = PixelOf(destination.get(), 15, 15)[0];
        const int left = PixelOf(destination.get(), 12, 15)[0];
        const int right = PixelOf(destination.get(), 19, 15)[0];
        if (c.spread) {
            EXPECT_LT(centre, 255);
            EXPECT_GT(left, 0);
            EXPECT_NEAR(left, right, 1);
            EXPECT_NEAR(int(PixelOf(destination.get(), 15, 12)[0]), int(PixelOf(destination.get(), 15, 19)[0]), 1);
        } else {
            EXPECT_EQ(centre, 0);
            EXPECT_EQ(left, 0);
        }
    }
}

TEST_F(BloomFiltersTest, GradingAddsTheBlurredBrightPartsAroundABrightPatch) {
    ASSERT_NO_FATAL_FAILURE(MakeSource(12, 12, 8, 255));
    m_destination = MakeColourSet("graded", SIZE, SIZE);
    ASSERT_TRUE(m_destination);
    auto grading = make_shared<ColourGradingBloomEffect>();
    ColourGradingBloomEffectConfig config;
    // Tone mapping, output curve and colour correction are all off, so any change to the picture
    // comes from bloom alone.
    config.m_toneMappingEnabled = false;
    config.m_outputSRGB = false;
    config.m_colourCorrection.m_enabled = false;
    config.m_brightPassLumThreshold = 0.5f;
    config.m_bloomScale = 1.0f;
    grading->SetConfig(config);
    ASSERT_TRUE(grading->Init());
    grading->SetEnabled(true);
    m_manager->AddEffect(grading);
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = SIZE;
    auto run = [&](bool bloom) {
        // Starts from the effect's current configuration, so a blur method set before the call
        // survives the bloom switch.
        ColourGradingBloomEffectConfig c = grading->GetConfig();
        c.m_bloomEnabled = bloom;
        grading->SetConfig(c);
        m_manager->RenderEffects(Primary(), m_destination.get(), m_source.get(), nullptr, viewport,
                                 graphics::ViewTransforms(), 0.0f, 2, false, nullptr);
    };
    run(false);
    // The baseline: the patch begins at x = 12, so without bloom this texel two to its left stays
    // black.
    EXPECT_EQ(PixelOf(m_destination.get(), 10, 15)[0], 0);
    // Every blur method: Gaussian, Kawase, dual filtering.
    for (int method : {0, 1, 2}) {
        ColourGradingBloomEffectConfig c = grading->GetConfig();
        c.m_blurMethod = method;
        c.m_gaussianPasses = 2;
        grading->SetConfig(c);
        run(true);
        // Light spills outside the patch, fading with distance.
        const uint8_t near = PixelOf(m_destination.get(), 10, 15)[0];
        EXPECT_GT(near, 10) << method;
        // The patch is already white, so the added bloom saturates at 255.
        EXPECT_EQ(PixelOf(m_destination.get(), 15, 15)[0], 255) << method;
        EXPECT_LT(PixelOf(m_destination.get(), 1, 30)[0], near) << method;
    }
    EXPECT_FALSE(grading->GetBrightPassBlurRT());  // back in the pool
    // The flag is only acted on while rendering, hence another run before the target is looked
    // for.
    grading->m_showBrightPassRTs = true;
    run(true);
    EXPECT_TRUE(grading->GetBrightPassBlurRT());  // kept for the debug view
    // Taken out of the manager first, so the manager no longer holds an effect whose resources are
    // destroyed.
    m_manager->RemoveEffect(grading);
    grading->Destroy();
}

}  // namespace
}  // namespace tvk::postprocess
