// The luminance filters on Mesa, pixel passes and compute passes alike,
// their 1 x 1 results read back as floats: the geometric mean of the
// scene's luminance, the eye's adaptation towards it over time, and the
// manager measuring it from its down-sampled level 1 for the colour-grading
// pass (with compute where the device has it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assert_capture.h"
#include "hal/render/device/tests/caps_override.h"
#include "log_capture.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/avg_luminance_filter.h"
#include "graphics/postprocess/avg_luminance_filter_compute.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/view_render_targets.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/device/render_device.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/textures/texture.h"

namespace tvk::postprocess {
namespace {

constexpr float LUM_WHITE = 1.0f + 0.00001f;

class AvgLuminanceFilterTest : public test::PostProcessFixture {
protected:
    // `size` square, rows below half the height `top`, the rest `bottom`.
    void MakeSource(unsigned size, uint8_t top, uint8_t bottom) {
        std::vector<uint8_t> texels(size * size * 4, 255);
        for (unsigned y = 0; y < size; ++y) {
            for (unsigned x = 0; x < size; ++x) {
                for (unsigned c = 0; c < 3; ++c) texels[(y * size + x) * 4 + c] = y < size / 2 ? top : bottom;
            }
        }
        m_source = test::RGBATexture(size, size, texels);
        ASSERT_TRUE(m_source);
    }
    float Read(const shared_ptr<render::RenderTargets>& set) {
        float value = -1.0f;
        Primary().ReadColourTargetData(set.get(), &value, render::FORMAT_R32_FLOAT, 0, 0, 0, 0, 1, 1);
        return value;
    }
    // The filters the device can run, each initialised.
    std::vector<std::unique_ptr<AvgLuminanceFilter>> MakeFilters() {
        const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
        std::vector<std::unique_ptr<AvgLuminanceFilter>> filters;
        filters.push_back(std::make_unique<AvgLuminanceFilterDownsample>(*m_targets));
        if (caps.m_ComputeShaders && caps.m_ImageLoadStore) {
            filters.push_back(std::make_unique<AvgLuminanceFilterCompute>(*m_targets));
        }
        for (auto& filter : filters) EXPECT_TRUE(filter->Init());
        return filters;
    }
    static float Lum(uint8_t grey) { return float(grey) / 255.0f * (0.2125f + 0.7154f + 0.0721f) + 0.00001f; }
};

TEST_F(AvgLuminanceFilterTest, TheAverageIsTheGeometricMeanAndTheEyeAdaptsTowardsIt) {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    const bool compute = caps.m_ComputeShaders && caps.m_ImageLoadStore;
    std::vector<std::unique_ptr<AvgLuminanceFilter>> filters;
    filters.push_back(std::make_unique<AvgLuminanceFilterDownsample>(*m_targets));
    if (compute) filters.push_back(std::make_unique<AvgLuminanceFilterCompute>(*m_targets));
    // The manager holds a filter of its own: these use other names.
    m_manager.reset();
    for (std::unique_ptr<AvgLuminanceFilter>& filter : filters) {
        const bool isCompute = filter.get() != filters[0].get();
        SCOPED_TRACE(isCompute ? "compute" : "pixel");
        ASSERT_TRUE(filter->Init());
        EXPECT_EQ(filter->GetShaderOutputFormat(), LuminanceShaderOutputFormat::RED_FLOAT);
        AvgLuminanceFilter& f = *filter;

        // Half white, half a quarter grey: the logarithms are averaged, so
        // the result is the root of the product, well below the plain mean.
        ASSERT_NO_FATAL_FAILURE(MakeSource(256, 255, 64));
        f.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 0.0f, 0.5f, nullptr);
        const float geometric = std::sqrt(LUM_WHITE * Lum(64));
        EXPECT_NEAR(Read(f.GetAvgLuminanceRT()), geometric, 0.002f);
        // No time passed: still the starting adaptation of 1.
        EXPECT_NEAR(Read(f.GetAdaptedLuminanceRT()), 1.0f, 0.001f);

        // One second towards a flat half grey at speed 0.5 (a time constant
        // between the rods' 0.2 s and the cones' 0.4 s).
        ASSERT_NO_FATAL_FAILURE(MakeSource(64, 128, 128));
        f.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 1.0f, 0.5f, nullptr);
        const float average = Lum(128);
        EXPECT_NEAR(Read(f.GetAvgLuminanceRT()), average, 0.002f);
        const float rods = 0.04f / (0.04f + average);
        const float tau = rods * 0.2f + (1.0f - rods) * 0.4f;
        const float expected = 1.0f + (average - 1.0f) * (1.0f - std::exp(-1.0f / (tau * 2.0f)));
        EXPECT_NEAR(Read(f.GetAdaptedLuminanceRT()), expected, 0.002f);
        // A long time later it has arrived.
        f.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 100.0f, 0.5f, nullptr);
        EXPECT_NEAR(Read(f.GetAdaptedLuminanceRT()), average, 0.002f);
        if (isCompute) {
            // The first pass leaves one value a 64th of the picture each.
            ASSERT_TRUE(static_cast<AvgLuminanceFilterCompute&>(f).GetAvgLuminanceRT8x8());
            EXPECT_EQ(static_cast<AvgLuminanceFilterCompute&>(f).GetAvgLuminanceRT8x8()
                          ->GetColourTargetTextures()[0]->GetDesc().m_Width, 8u);
        }
        filter->Destroy();
    }
}

TEST_F(AvgLuminanceFilterTest, TheManagerTakesComputeWhereTheDeviceHasIt) {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    const bool compute = caps.m_ComputeShaders && caps.m_ImageLoadStore;
    ASSERT_NE(m_manager->GetAvgLuminanceFilter(), nullptr);
    ASSERT_TRUE(m_manager->GetAvgLuminanceFilter()->GetAvgLuminanceRT());
    EXPECT_STREQ(m_manager->GetAvgLuminanceFilter()->GetAvgLuminanceRT()->GetName(),
                 compute ? "AvgLumRT1x1" : "AvgLumIntermediateRT3");
}

TEST_F(AvgLuminanceFilterTest, TheManagerMeasuresFromItsQuarterLevelForEffectsThatAskForLuminance) {
    struct Asks final : public PostProcessEffect {
        Asks() : PostProcessEffect(7, 0) {}
        void Render(render::RenderContext&, const render::RenderTargets*, const render::Texture*,
                    const render::Texture*, const render::Viewport&, graphics::ViewRenderTargets*,
                    PostProcessManager& manager) override {
            for (const auto& level : manager.GetDownSampledSourceRTs()) {
                sizes.push_back(level->GetColourTargetTextures()[0]->GetDesc().m_Width);
            }
        }
        uint8_t GetRequirements() const override { return AVG_LUMINANCE; }
        std::vector<unsigned> sizes;
    };
    auto effect = make_shared<Asks>();
    effect->SetEnabled(true);
    m_manager->AddEffect(effect);
    ASSERT_NO_FATAL_FAILURE(MakeSource(256, 64, 64));
    auto destination = MakeColourSet("out", 256, 256);
    ASSERT_TRUE(destination);
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = 256;
    m_manager->RenderEffects(Primary(), destination.get(), m_source.get(), nullptr, viewport,
                             graphics::ViewTransforms(), 100.0f, 2, false, nullptr);
    EXPECT_EQ(effect->sizes, (std::vector<unsigned>{128, 64}));
    EXPECT_TRUE(m_manager->GetDownSampledSourceRTs().empty());  // given back after the call
    EXPECT_NEAR(Read(m_manager->GetAvgLuminanceFilter()->GetAvgLuminanceRT()), Lum(64), 0.002f);
    EXPECT_NEAR(Read(m_manager->GetAvgLuminanceFilter()->GetAdaptedLuminanceRT()), Lum(64), 0.002f);
}

TEST(ViewRenderTargetsTest, NamesHoldTheirSetsAndSwapThem) {
    graphics::ViewRenderTargets view;
    const HashedString a("first");
    const HashedString b("second");
    EXPECT_EQ(view.Get(a), render::RenderTargets::NullRenderTargets);
    auto one = make_shared<render::RenderTargets>();
    auto two = make_shared<render::RenderTargets>();
    view.Set(a, one);
    view.Set(b, two);
    EXPECT_EQ(view.Get(a), one);
    view.Swap(a, b);
    EXPECT_EQ(view.Get(a), two);
    EXPECT_EQ(view.Get(b), one);
    view.Swap(a, a);  // the same name: nothing changes
    EXPECT_EQ(view.Get(a), two);

    tvk::test::AssertCapture capture;
    view.Set(a, one);  // a name keeps the set it was given
    EXPECT_EQ(capture.LastMessage(), "!destination");
    EXPECT_EQ(view.Get(a), two);
    capture.Clear();
    view.Swap(a, HashedString("missing"));
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(view.Get(a), two);
}

// A view measures into targets of its own, made on its first frame, so its
// eye adapts apart from the filter's and from other views'.
TEST_F(AvgLuminanceFilterTest, AViewKeepsItsOwnMeasurementAndAdaptation) {
    m_manager.reset();
    std::vector<std::unique_ptr<AvgLuminanceFilter>> filters = MakeFilters();
    for (std::unique_ptr<AvgLuminanceFilter>& filter : filters) {
        SCOPED_TRACE(filter.get() == filters[0].get() ? "pixel" : "compute");
        AvgLuminanceFilter& f = *filter;
        ASSERT_NO_FATAL_FAILURE(MakeSource(64, 255, 255));
        f.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 100.0f, 0.5f, nullptr);
        ASSERT_NEAR(Read(f.GetAvgLuminanceRT()), LUM_WHITE, 0.002f);

        auto owned = std::make_unique<graphics::ViewRenderTargets>();
        graphics::ViewRenderTargets& view = *owned;
        ASSERT_NO_FATAL_FAILURE(MakeSource(64, 64, 64));
        f.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 0.0f, 0.5f, &view);
        const shared_ptr<render::RenderTargets>& average = view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_AVERAGE);
        ASSERT_TRUE(average);
        EXPECT_STREQ(average->GetName(), "View_AvgLum1x1RT");
        ASSERT_TRUE(view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED));
        ASSERT_TRUE(view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED_PREVIOUS));
        EXPECT_NEAR(Read(average), Lum(64), 0.002f);
        // A new view starts adapted to 1, whatever the filter's eye saw.
        EXPECT_NEAR(Read(view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED)), 1.0f, 0.001f);
        // The filter's own targets are left as they were.
        EXPECT_NEAR(Read(f.GetAvgLuminanceRT()), LUM_WHITE, 0.002f);
        EXPECT_NEAR(Read(f.GetAdaptedLuminanceRT()), LUM_WHITE, 0.002f);

        // The next frame adapts the view from where it was; the two adapted
        // targets alternate.
        const render::RenderTargets* before = view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED).get();
        f.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 100.0f, 0.5f, &view);
        EXPECT_EQ(view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED_PREVIOUS).get(), before);
        EXPECT_NEAR(Read(view.Get(AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED)), Lum(64), 0.002f);
        EXPECT_NEAR(Read(f.GetAdaptedLuminanceRT()), LUM_WHITE, 0.002f);
        filter->Destroy();
        // The view's sets go back to the manager once the view is gone.
        std::vector<shared_ptr<render::RenderTargets>> sets;
        for (const HashedString* name : {&AvgLuminanceFilter::VIEWRT_LUMINANCE_AVERAGE,
                                         &AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED,
                                         &AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED_PREVIOUS}) {
            sets.push_back(view.Get(*name));
        }
        owned.reset();
        for (shared_ptr<render::RenderTargets>& set : sets) {
            m_targets->Unregister(set);
        }
    }
}

// Where a device has no float targets the values are packed into RGBA8:
// logarithms from -16 to 16 and plain values below 1 survive the round
// trip through the shader's encoder and the read-back.
TEST_F(AvgLuminanceFilterTest, PackedLuminanceSurvivesEightBitChannels) {
    struct Case {
        bool exponent;
        float value;
    };
    const Case cases[] = {{true, 0.25f}, {true, 0.7321f}, {false, -3.1f}, {false, 0.0f}, {false, 11.5f}};
    auto target = MakeColourSet("packed", 4, 4);
    ASSERT_TRUE(target);
    graphicutils::RenderToTextureHelper quad;
    ASSERT_NO_FATAL_FAILURE(MakeSource(4, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string body = std::string("uniform sampler2D sSourceTex;\nvoid main() { gl_FragColor = ") +
                                 (c.exponent ? "OutputLuminanceExpFloat(" : "OutputLuminanceLogFloat(") +
                                 std::to_string(c.value) + "); }\n";
        render::PixelShaderSourceStream text(UniformPrecision(render::PRECISION_HIGH));
        text << luminance::BuildFragment(LuminanceShaderOutputFormat::PACKED_RGBA8) << "in vec2 vTexCoord;\n"
             << body;
        std::unique_ptr<render::ShaderProgram> program = BuildPostProcessProgram("PackTest", text.str());
        ASSERT_TRUE(program);
        const render::Viewport viewport = WholeViewport(*target);
        quad.RenderTextureToQuad(Primary(), PostProcessDrawState(), target.get(), m_source.get(),
                                 &render::BuiltinStates::Instance().m_PointClampSamplerState, &viewport,
                                 *program, HashedString("sSourceTex"));
        const float read = luminance::DebugGetLuminance(Primary(), LuminanceShaderOutputFormat::PACKED_RGBA8,
                                                        *target, c.exponent);
        EXPECT_NEAR(read, c.value, c.exponent ? 0.004f : 0.13f);
    }
}

TEST_F(AvgLuminanceFilterTest, AChainHalvesByItsDividerDownToOneTexel) {
    LuminanceShaderOutputFormat format = LuminanceShaderOutputFormat::DEPTH;
    std::array<shared_ptr<render::RenderTargets>, 4> chain;
    chain[0] = luminance::TryCreateRenderTarget(format, *m_targets, "ChainTest", 32, 32, render::SHADER_TYPE_PIXEL);
    ASSERT_TRUE(chain[0]);
    EXPECT_NE(format, LuminanceShaderOutputFormat::DEPTH);
    ASSERT_TRUE(luminance::CreateDownsampleChain(chain.data(), chain.size(), *m_targets, "ChainTest", 4));
    const unsigned sizes[] = {32, 8, 2, 1};
    for (size_t i = 0; i < chain.size(); ++i) {
        ASSERT_TRUE(chain[i]);
        EXPECT_EQ(chain[i]->GetColourTargetTextures()[0]->GetDesc().m_Width, sizes[i]);
        EXPECT_EQ(chain[i]->GetColourTargetTextures()[0]->GetDesc().m_Format,
                  chain[0]->GetColourTargetTextures()[0]->GetDesc().m_Format);
    }
    EXPECT_STREQ(chain[2]->GetName(), "ChainTest2");
    for (auto& set : chain) m_targets->Unregister(set);
    EXPECT_TRUE(luminance::IsPowerOfTwo(0));
    EXPECT_FALSE(luminance::IsPowerOfTwo(6));
}

// A `size` square checkerboard of white and black, white at (0, 0).
shared_ptr<render::Texture2D> Checkerboard(unsigned size) {
    std::vector<uint8_t> texels(size * size * 4, 255);
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            const uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            for (unsigned c = 0; c < 3; ++c) texels[(y * size + x) * 4 + c] = v;
        }
    }
    return test::RGBATexture(size, size, texels);
}

// The first level of a checkerboard of the level's own size, on the CPU:
// the log of the luminance of the mean of 3 x 3 texels (clamped at the
// edges), averaged over the level, and its exponent.
float CheckerboardGeometricMean(unsigned size) {
    double sum = 0.0;
    for (int y = 0; y < int(size); ++y) {
        for (int x = 0; x < int(size); ++x) {
            double white = 0.0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int tx = std::clamp(x + dx, 0, int(size) - 1);
                    const int ty = std::clamp(y + dy, 0, int(size) - 1);
                    white += (tx + ty) % 2 == 0 ? 1.0 : 0.0;
                }
            }
            sum += std::log(white / 9.0 + 0.00001);
        }
    }
    return float(std::exp(sum / double(size * size)));
}

TEST_F(AvgLuminanceFilterTest, TheFirstLevelTakesTheLogOfTheMeanColourNotTheMeanOfTheLogs) {
    m_manager.reset();  // its filter holds the same names
    AvgLuminanceFilterDownsample filter(*m_targets);
    ASSERT_TRUE(filter.Init());
    struct Case {
        const char* what;
        shared_ptr<render::Texture2D> scene;
        float want, tolerance;
    };
    const std::vector<uint8_t> black(64 * 64 * 4, 0);
    const Case cases[] = {
        // A mean of logs would sink to about 0.006 here.
        {"black and white texels", Checkerboard(64), CheckerboardGeometricMean(64), 0.003f},
        {"an all-black scene sits on the luminance floor",
         graphicutils::CreateHALTexture2D(64, 64, black.data(), 1, uint32_t(black.size()), false, false, false,
                                          render::TextureFormatType::RGBA8, 0),
         0.00001f, 0.000001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.scene);
        filter.CalcAvgAndAdaptedLuminance(Primary(), c.scene.get(), 0.0f, 0.5f, nullptr);
        EXPECT_NEAR(Read(filter.GetAvgLuminanceRT()), c.want, c.tolerance);
    }
    EXPECT_NEAR(CheckerboardGeometricMean(64), std::sqrt(5.0f / 9.0f * 4.0f / 9.0f), 0.02f);
}

TEST_F(AvgLuminanceFilterTest, WithoutComputeTheManagerMeasuresByThePixelPasses) {
    m_manager.reset();
    tvk::test::CapsOverride caps;
    caps.Get().m_ComputeShaders = false;
    tvk::test::LogCapture log;
    PostProcessManager manager(m_targets.get(), 8);
    ASSERT_TRUE(manager.Init());
    EXPECT_TRUE(log.Contains("PostProcessManager: Using Vertex/Pixel AvgLuminanceFilter"));
    ASSERT_NE(manager.GetAvgLuminanceFilter(), nullptr);
    EXPECT_STREQ(manager.GetAvgLuminanceFilter()->GetAvgLuminanceRT()->GetName(), "AvgLumIntermediateRT3");
}

TEST_F(AvgLuminanceFilterTest, WithoutFloatTargetsThePixelPassesPackAndComputeCannotStart) {
    m_manager.reset();
    ASSERT_NO_FATAL_FAILURE(MakeSource(256, 255, 64));
    float measured = 0.0f;
    {
        AvgLuminanceFilterDownsample filter(*m_targets);
        ASSERT_TRUE(filter.Init());
        filter.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 0.0f, 0.5f, nullptr);
        measured = Read(filter.GetAvgLuminanceRT());
    }
    tvk::test::CapsOverride caps;
    caps.Get().m_HalfFloatColourTargets = false;
    caps.Get().m_FloatColourTargets = false;
    AvgLuminanceFilterDownsample packed(*m_targets);
    ASSERT_TRUE(packed.Init());
    EXPECT_EQ(packed.GetShaderOutputFormat(), LuminanceShaderOutputFormat::PACKED_RGBA8);
    EXPECT_EQ(packed.GetAvgLuminanceRT()->GetColourTargetTextures()[0]->GetDesc().m_Format,
              render::FORMAT_R8G8B8A8_UNORM);
    packed.CalcAvgAndAdaptedLuminance(Primary(), m_source.get(), 1.0f, 0.5f, nullptr);
    const float packedMean =
        luminance::DebugGetLuminance(Primary(), packed.GetShaderOutputFormat(), *packed.GetAvgLuminanceRT(), true);
    EXPECT_NEAR(packedMean, measured, 0.01f);
    EXPECT_NEAR(packedMean, std::sqrt(LUM_WHITE * Lum(64)), 0.01f);
    // The eye moved from 1 towards it through the packed targets too.
    const float adapted =
        luminance::DebugGetLuminance(Primary(), packed.GetShaderOutputFormat(), *packed.GetAdaptedLuminanceRT(), true);
    EXPECT_LT(adapted, 1.0f);
    EXPECT_GT(adapted, packedMean);

    tvk::test::LogCapture log;
    AvgLuminanceFilterCompute compute(*m_targets);
    EXPECT_FALSE(compute.Init());
    EXPECT_TRUE(log.Contains("Failed to determine AvgLuminanceFilterCompute render target format"));
}

}  // namespace
}  // namespace tvk::postprocess
