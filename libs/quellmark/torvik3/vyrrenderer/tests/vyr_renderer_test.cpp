#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "wait_for.h"

namespace tvk::quellmark::dash3d {
namespace {

TEST(VYRRenderCanvas, StartsAtOneByOneAndReallocatesOnlyWhenThePixelCountChanges) {
    VYRRenderCanvas canvas;
    EXPECT_EQ(canvas.GetPixelBuffer().size(), 1u);
    EXPECT_EQ(canvas.GetUIWidth(), 1);
    EXPECT_EQ(canvas.GetScreenWidth(), 1);
    EXPECT_TRUE(canvas.IsUIShown());
    EXPECT_FALSE(canvas.IsSkyboxShown());

    canvas.SetUIRect(4, 5, 3, 2);
    ASSERT_EQ(canvas.GetPixelBuffer().size(), 6u);
    canvas.GetPixelBuffer()[5] = 0xFF123456u;
    const uint32_t* before = canvas.GetPixelBuffer().data();

    canvas.SetUIRect(0, 0, 2, 3);  // same count: same pixels
    EXPECT_EQ(canvas.GetPixelBuffer().data(), before);
    EXPECT_EQ(canvas.GetPixelBuffer()[5], 0xFF123456u);
    EXPECT_EQ(canvas.GetUIWidth(), 2);
    EXPECT_EQ(canvas.GetUIX(), 0);

    canvas.SetUIRect(0, 0, 4, 4);  // new zero-filled buffer
    ASSERT_EQ(canvas.GetPixelBuffer().size(), 16u);
    for (uint64_t i = 0; i < 16; ++i) EXPECT_EQ(canvas.GetPixelBuffer()[i], 0u);
}

TEST(VYRRenderer, PresentMeetsTheRenderThreadAndSwapsCanvasesAndUploads) {
    VYRRenderer renderer;
    renderer.LogicThread_Init();
    VYRRenderCanvas* first = renderer.LogicThread_GetRenderCanvas();
    VYRRenderCanvas* second = renderer.RenderThread_GetRenderCanvas();
    ASSERT_NE(first, second);

    std::atomic<int> serviced{0};
    std::thread render([&] {
        renderer.RenderThread_Init();
        for (int i = 0; i < 3; ++i) {
            renderer.RenderThead_Service(true);
            ++serviced;
        }
    });

    renderer.LogicThread_GetUploads().m_colourTable = Array<uint32_t>(65536);
    renderer.LogicThread_GetUploads().m_textures[3] = Array<uint32_t>(4);
    VYRRenderCanvas* next = renderer.PresentFrontBuffer(first);
    EXPECT_EQ(next, second);
    EXPECT_EQ(renderer.LogicThread_GetRenderCanvas(), second);
    EXPECT_EQ(renderer.RenderThread_GetRenderCanvas(), first);
    // The uploads moved to the render side; the logic side is empty again.
    EXPECT_TRUE(renderer.LogicThread_GetUploads().m_colourTable.empty());
    EXPECT_TRUE(renderer.LogicThread_GetUploads().m_textures.empty());
    EXPECT_EQ(renderer.RenderThread_GetUploads().m_colourTable.size(), 65536u);
    EXPECT_EQ(renderer.RenderThread_GetUploads().m_textures.count(3), 1u);

    EXPECT_EQ(renderer.PresentFrontBuffer(next), first);
    EXPECT_EQ(renderer.PresentFrontBuffer(first), second);
    render.join();
    EXPECT_EQ(serviced.load(), 3);
}

TEST(VYRRenderer, PresentBlocksUntilTheRenderThreadServices) {
    VYRRenderer renderer;
    std::atomic<bool> presented{false};
    std::thread logic([&] {
        renderer.LogicThread_Init();
        renderer.PresentFrontBuffer(renderer.LogicThread_GetRenderCanvas());
        presented = true;
    });
    renderer.RenderThread_Init();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(presented.load());
    renderer.RenderThead_Service(false);
    logic.join();
    EXPECT_TRUE(presented.load());
}

TEST(VYRRenderer, ShutdownReleasesAWaitingLogicThreadAfterOneLastFlip) {
    VYRRenderer renderer;
    VYRRenderCanvas* first = renderer.LogicThread_GetRenderCanvas();
    std::atomic<bool> waiting{false};
    VYRRenderCanvas* returned = nullptr;
    std::thread logic([&] {
        renderer.LogicThread_Init();
        waiting = true;
        returned = renderer.PresentFrontBuffer(first);
        // After shut-down presents return at once, without a flip.
        VYRRenderCanvas* again = renderer.PresentFrontBuffer(returned);
        EXPECT_EQ(again, renderer.RenderThread_GetRenderCanvas());
    });
    renderer.RenderThread_Init();
    ASSERT_TRUE(test::WaitFor([&] { return waiting.load(); }));
    // Give the logic thread time to block in the barrier.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    renderer.Shutdown();
    logic.join();
    EXPECT_NE(returned, first);
    EXPECT_EQ(renderer.LogicThread_GetRenderCanvas(), returned);
}

TEST(VYRRenderer, GammaIsStoredAndStartsAtPointEight) {
    VYRRenderer renderer;
    EXPECT_FLOAT_EQ(renderer.GetGamma(), 0.8f);
    EXPECT_FALSE(renderer.SetGamma(0.6f));  // no texture provider to take it
    EXPECT_FLOAT_EQ(renderer.GetGamma(), 0.6f);
}

TEST(VYRRenderer, TheProcessRendererIsOne) {
    EXPECT_EQ(VYRRenderer::GetInstancePtr(), &VYRRenderer::GetInstance());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
