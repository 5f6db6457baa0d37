// The GPU pixel screen on a real window and Mesa: what the logic thread
// draws into the toolkit reaches the window one frame later, through the
// renderer's frame barrier, the render core's UI layer and its programs.
// Each frame is grabbed by the screenshot grabber and compared pixel for
// pixel with a golden PNG beside this test.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "golden_image.h"
#include "hal/render/context/render_context.h"
#include "png_read.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/tests/core_test_app.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/tests/vyr_window_fixture.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::graphics {
namespace {

using UI = QuellRenderCore_RenderThread_UI;

constexpr int W = int(test::CoreAppFixture::WIDTH);
constexpr int H = int(test::CoreAppFixture::HEIGHT);

void ReadTexture(const render::Texture2D& texture, uint32_t* out) {
    glBindTexture(GL_TEXTURE_2D, texture.GetNativeTextureId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, out);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Fill(const SharedArray<uint32_t>& pixels, int width, int x0, int y0, int w, int h, uint32_t colour) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) pixels[uint64_t(y) * uint64_t(width) + uint64_t(x)] = colour;
    }
}

// Opaque red in one corner, a green bar whose alpha is 0 (drawn opaque), a
// half-transparent white block (blended over the cleared frame), one blue
// pixel, and black with alpha 0 everywhere else (the cleared frame shows).
// `mirrored` puts the red block in the other corner.
void PaintPattern(VYRPixToolkit& toolkit, bool mirrored) {
    const SharedArray<uint32_t>& pixels = toolkit.GetScreen().GetPixels();
    const int width = toolkit.GetScreen().GetUIWidth();
    ASSERT_EQ(width, W);
    Fill(pixels, width, 0, 0, W, H, 0x00000000u);
    Fill(pixels, width, mirrored ? W - 16 : 0, 0, 16, 8, 0xFFFF0000u);
    Fill(pixels, width, 40, 10, 4, 30, 0x0000FF00u);
    Fill(pixels, width, W - 10, H - 10, 8, 8, 0x80FFFFFFu);
    pixels[uint64_t(46) * uint64_t(width) + 1] = 0xFF0000FFu;
}

class PixScreenOnGpuTest : public torvik3::test::VYRWindowFixture {
protected:
    void SetUp() override {
        CoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartCore("pix-screen-gpu");
    }

    void BeforeShutdown() override { StopCore(); }

    // The logic thread: for each step, make the toolkit on the first, run
    // the step (it paints the frame and may change settings, which take
    // effect on the next canvas), then present.
    void StartLogic(std::vector<std::function<void(VYRPixToolkit&)>> steps, int minW = W, int minH = H) {
        m_logic = std::thread([this, steps = std::move(steps), minW, minH] {
            QuellRenderCore_LogicThread_Common& logic = *m_core;
            logic.SetThreadID();
            m_renderer.LogicThread_Init();
            VYRPixToolkit toolkit(W, H, minW, minH, &m_renderer);
            toolkit.SetViewportRect(0, 0, W, H);
            for (const auto& step : steps) {
                step(toolkit);
                toolkit.Render(0, 0);
            }
        });
    }

    // One app frame, grabbed; the picture as 0xAARRGGBB pixels.
    std::vector<uint32_t> FrameGrabbed(const char* name) {
        const test::RgbaImage image = GrabFrame(name);
        std::vector<uint32_t> argb(size_t(image.width) * image.height);
        for (unsigned y = 0; y < image.height; ++y) {
            for (unsigned x = 0; x < image.width; ++x) {
                const uint8_t* p = image.Pixel(x, y);
                argb[size_t(y) * image.width + x] =
                    (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
        m_width = int(image.width);
        m_height = int(image.height);
        return argb;
    }

    std::string Golden(const char* name) const { return std::string(TVK_GOLDEN_DIR) + "/" + name; }

    int m_width = 0;
    int m_height = 0;
};

TEST_F(PixScreenOnGpuTest, TheWindowShowsWhatTheLogicThreadDrewOneFrameEarlier) {
    std::atomic<int> painted{0};
    StartLogic({
        [&](VYRPixToolkit& t) {
            PaintPattern(t, false);
            t.SetScaledUIQuality(ScaledUIQuality::LANCZOS2);  // from the next canvas on
            ++painted;
        },
        [&](VYRPixToolkit& t) {
            PaintPattern(t, true);
            ++painted;
        },
    });
    const std::vector<uint32_t> first = FrameGrabbed("first");
    // The logic thread is already painting the mirrored frame.
    EXPECT_EQ(test::CompareWithGolden(first.data(), m_width, m_height, Golden("gpu_ui_pattern.png")), "");
    EXPECT_EQ(m_core->GetLastDrawnUIProgram(), UI::UI_PROGRAM_PLAIN);

    const std::vector<uint32_t> second = FrameGrabbed("second");
    EXPECT_EQ(painted.load(), 2);
    EXPECT_EQ(test::CompareWithGolden(second.data(), m_width, m_height, Golden("gpu_ui_pattern_mirrored.png")),
              "");
    // A UI image of the output size is drawn with the plain program whatever the quality.
    EXPECT_EQ(m_core->GetLastDrawnUIProgram(), UI::UI_PROGRAM_PLAIN);
    EXPECT_EQ(m_core->GetUIDrawCount(), 2);
}

TEST_F(PixScreenOnGpuTest, AHiddenUIIsUploadedButNotDrawn) {
    StartLogic({
        [](VYRPixToolkit& t) { t.ShowUI(false); },  // the first canvas still shows its (empty) UI
        [](VYRPixToolkit& t) { PaintPattern(t, false); },
    });
    FrameGrabbed("empty");
    const int drawsBefore = m_core->GetUIDrawCount();
    const std::vector<uint32_t> hidden = FrameGrabbed("hidden");
    EXPECT_EQ(m_core->GetUIDrawCount(), drawsBefore);
    size_t lit = 0;
    for (uint32_t p : hidden) lit += (p & 0x00FFFFFFu) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0u);
    // The image went up all the same: the slot just written holds it.
    const render::Texture2D& texture = m_core->GetUITextureRead();
    std::vector<uint32_t> texels(size_t(W) * H);
    ASSERT_EQ(texture.GetDesc().m_Width, unsigned(W));
    {
        std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
        ReadTexture(texture, texels.data());
    }
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[size_t(46) * W + 1], 0xFF0000FFu);
    EXPECT_EQ(texels[size_t(10) * W + 40], 0x0000FF00u);
}

TEST_F(PixScreenOnGpuTest, ASmallerUIImageIsScaledWithTheChosenFilter) {
    StartLogic(
        {
            [](VYRPixToolkit& t) {
                t.ZoomUI(2.0f);
                t.SetScaledUIQuality(ScaledUIQuality::BILINEAR);
            },
            [](VYRPixToolkit& t) {
                const SharedArray<uint32_t>& pixels = t.GetScreen().GetPixels();
                ASSERT_EQ(t.GetScreen().GetUIWidth(), W / 2);
                Fill(pixels, W / 2, 0, 0, W / 2, H / 2, 0xFF00FF00u);
                t.SetScaledUIQuality(ScaledUIQuality::LANCZOS2);
            },
            [](VYRPixToolkit& t) {
                Fill(t.GetScreen().GetPixels(), W / 2, 0, 0, W / 2, H / 2, 0xFF00FF00u);
            },
        },
        W / 2, H / 2);
    FrameGrabbed("before");
    const std::vector<uint32_t> bilinear = FrameGrabbed("bilinear");
    EXPECT_EQ(m_core->GetLastDrawnUIProgram(), UI::UI_PROGRAM_BILINEAR);
    const std::vector<uint32_t> lanczos = FrameGrabbed("lanczos");
    EXPECT_EQ(m_core->GetLastDrawnUIProgram(), UI::UI_PROGRAM_LANCZOS2);
    // A flat image stays flat under either filter, over the whole screen.
    for (const std::vector<uint32_t>* frame : {&bilinear, &lanczos}) {
        size_t green = 0;
        for (uint32_t p : *frame) green += (p & 0x00FFFFFFu) == 0x0000FF00u ? 1 : 0;
        EXPECT_EQ(green, frame->size());
    }
}

}  // namespace
}  // namespace tvk::quellmark::graphics
