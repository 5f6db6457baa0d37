// The chain as a picture: a view that covers a rectangle of its source is
// resolved into a target of its own size, tone-mapped, bloomed and
// colour-graded, then anti-aliased, and drawn back into its rectangle of
// the destination. Compared with a golden within 2 per channel; the sets
// the chain registered on the way are checked while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "golden_image.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::postprocess {
namespace {

constexpr unsigned WIDTH = 128;
constexpr unsigned HEIGHT = 96;

// Hands its input on unchanged and notes the chain's sets while it runs.
class Probe final : public PostProcessEffect {
public:
    Probe() : PostProcessEffect(20, 1) {}
    void Render(render::RenderContext& context, const render::RenderTargets* destination, const render::Texture* source,
                const render::Texture*, const render::Viewport& viewport, graphics::ViewRenderTargets*,
                PostProcessManager& manager) override {
        auto note = [&](const shared_ptr<render::RenderTargets>& set) {
            if (!set || !set->HasColourTargets()) return;
            const render::Texture::Desc& d = set->GetColourTargetTextures()[0]->GetDesc();
            m_sets.push_back(std::string(set->GetName()) + " " + std::to_string(d.m_Width) + "x" +
                             std::to_string(d.m_Height));
        };
        note(manager.GetViewportResolveRT());
        note(manager.GetSrcRT());
        note(manager.GetDstRT());
        for (const auto& level : manager.GetDownSampledSourceRTs()) note(level);
        manager.CopyTexture(context, destination, source, viewport);
    }
    bool Init() override { return true; }
    std::vector<std::string> m_sets;
};

// A diagonal gradient with a white square (bright enough to bloom) and a
// hard-edged red disc for the anti-aliasing to soften.
std::vector<uint8_t> Scene() {
    std::vector<uint8_t> texels(WIDTH * HEIGHT * 4);
    for (unsigned y = 0; y < HEIGHT; ++y) {
        for (unsigned x = 0; x < WIDTH; ++x) {
            uint8_t* t = &texels[(y * WIDTH + x) * 4];
            t[0] = uint8_t(x * 255 / WIDTH / 3);
            t[1] = uint8_t(y * 255 / HEIGHT / 2);
            t[2] = uint8_t(96);
            t[3] = 255;
            if (x >= 40 && x < 56 && y >= 30 && y < 46) t[0] = t[1] = t[2] = 255;
            const float dx = float(x) - 84.0f, dy = float(y) - 52.0f;
            if (dx * dx + dy * dy < 18.0f * 18.0f) {
                t[0] = 230;
                t[1] = 20;
                t[2] = 20;
            }
        }
    }
    return texels;
}

class ChainPictureTest : public test::PostProcessFixture {
protected:
    void TearDown() override {
        m_grading.reset();
        m_fxaa.reset();
        m_probe.reset();
        PostProcessFixture::TearDown();
    }
    shared_ptr<ColourGradingBloomEffect> m_grading;
    shared_ptr<FXAAEffect> m_fxaa;
    shared_ptr<Probe> m_probe;
};

TEST_F(ChainPictureTest, AResolvedViewIsGradedAntiAliasedAndDrawnBackIntoItsRectangle) {
    const bool halfFloat = render::RenderDevice::Instance().GetDeviceCaps().m_HalfFloatColourTargets;
    auto scene = MakeColourSet("scene", WIDTH, HEIGHT);
    auto shown = MakeColourSet("shown", WIDTH, HEIGHT);
    ASSERT_TRUE(scene && shown);
    if (halfFloat) {
        // The scene as the engine renders it: a half-float target.
        scene = TargetSet("sceneHDR", SizedDesc(WIDTH, HEIGHT, render::FORMAT_R16G16B16A16_FLOAT));
        ASSERT_TRUE(scene);
    }
    const std::vector<uint8_t> texels = Scene();
    auto picture = test::RGBATexture(WIDTH, HEIGHT, texels);
    ASSERT_TRUE(picture);
    ASSERT_NO_FATAL_FAILURE(Paint(scene.get(), picture.get()));
    const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    Primary().SetRenderTargets(shown.get());
    Primary().ClearRenderTargets(&black, 1);

    m_grading = make_shared<ColourGradingBloomEffect>();
    ColourGradingBloomEffectConfig config;
    config.m_toneMappingEnabled = true;
    config.m_bloomEnabled = true;
    config.m_brightPassLumThreshold = 0.8f;
    config.m_bloomScale = 0.6f;
    config.m_outputSRGB = true;
    config.m_colourCorrection.m_enabled = true;  // the identity table: unchanged colours
    m_grading->SetConfig(config);
    ASSERT_TRUE(m_grading->Init());
    m_grading->SetEnabled(true);
    m_fxaa = make_shared<FXAAEffect>();
    ASSERT_TRUE(m_fxaa->Init());
    m_fxaa->SetEnabled(true);
    m_probe = make_shared<Probe>();
    m_probe->SetEnabled(true);
    m_manager->AddEffect(m_grading);
    m_manager->AddEffect(m_probe);
    m_manager->AddEffect(m_fxaa);

    render::Viewport view;
    view.m_X = 16;
    view.m_Y = 8;
    view.m_Width = 96;
    view.m_Height = 80;
    // Two frames, so the eye has adapted a little to what the first saw.
    for (int frame = 0; frame < 2; ++frame) {
        m_manager->RenderEffects(Primary(), shown.get(), scene->GetColourTargetTextures()[0], nullptr, view,
                                 graphics::ViewTransforms(), 0.5f, 2, true, nullptr);
    }
    EXPECT_EQ(m_probe->m_sets,
              (std::vector<std::string>{"ViewportResolveRT 96x80", "PostProcessEffectSrcRT 96x80",
                                        "PostProcessEffectDstRT 96x80", "PostProcessDownsampleRT0 48x40",
                                        "PostProcessDownsampleRT1 24x20", "ViewportResolveRT 96x80",
                                        "PostProcessEffectSrcRT 96x80", "PostProcessEffectDstRT 96x80",
                                        "PostProcessDownsampleRT0 48x40", "PostProcessDownsampleRT1 24x20"}));
    EXPECT_FALSE(m_manager->GetViewportResolveRT());

    std::vector<uint8_t> rgba(WIDTH * HEIGHT * 4);
    Primary().ReadColourTargetData(shown.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, WIDTH, HEIGHT);
    // Outside the view's rectangle nothing was drawn.
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[(4 * WIDTH + 4) * 4 + 1], 0);
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string golden =
        std::string(TVK_GOLDEN_DIR) + (halfFloat ? "/chain_resolve_grade_fxaa.png" : "/chain_resolve_grade_fxaa_ldr.png");
    const std::string failure = tvk::test::CompareWithGoldenWithin(rgba, int(WIDTH), int(HEIGHT), golden, tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
}

}  // namespace
}  // namespace tvk::postprocess
