/*
 * Checks how a screen derives its UI size from window size, zoom, minimum size and safe area, and
 * how a toolkit passes finished canvases to the render side. The UI size sets the size of the
 * canvas pixel buffer, while the viewport keeps window pixels, so the coordinate conversions scale
 * between the two. In the toolkit tests one thread calls Render while another services the
 * renderer, and results are read after the join. Each hand-over leaves the drawer with another
 * canvas.
 */
#include <gtest/gtest.h>

#include <thread>

#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::graphics {
namespace {

using dash3d::VYRRenderer;

TEST(VYRPixScreen, UIRectFollowsZoomMinimumAndSafeArea) {
    struct Case {
        int screenW, screenH, minW, minH;
        float zoom;
        math::Rect<int> safe;
        int uiW, uiH;
    };
    // The zoom is capped so that the minimum size still fits. In the first row 1000 / 800 = 1.25
    // and 600 / 500 = 1.2, so zoom 2 drops to 1.2 and the UI is 833 x 500. A safe area 300 high
    // caps it at 300 / 500 = 0.6, and the whole screen then measures 1667 x 1000. The last row
    // allows up to 5, so its zoom of 2 stands.
    const Case cases[] = {
        {1000, 600, 800, 500, 2.0f, {0, 0, 1000, 600}, 833, 500},
        {1920, 1080, 800, 500, 1.0f, {0, 0, 1920, 1080}, 1920, 1080},
        {1000, 600, 800, 500, 1.0f, {0, 0, 1000, 300}, 1667, 1000},
        {1000, 600, 800, 500, 4.0f, {0, 0, 1000, 300}, 1667, 1000},
        {2000, 1000, 400, 200, 2.0f, {0, 0, 2000, 1000}, 1000, 500},
    };
    for (const Case& c : cases) {
        VYRRenderer renderer;
        VYRPixScreen screen(c.screenW, c.screenH, c.minW, c.minH, &renderer);
        // Resize has to come before SetSafeArea, since it resets the safe area to the full screen.
        screen.Resize(c.screenW, c.screenH);
        screen.ZoomUI(c.zoom);
        screen.SetSafeArea(c.safe);
        EXPECT_EQ(screen.GetUIWidth(), c.uiW) << c.screenW << "x" << c.screenH << " zoom " << c.zoom;
        EXPECT_EQ(screen.GetUIHeight(), c.uiH) << c.screenW << "x" << c.screenH << " zoom " << c.zoom;
        // The clamped zoom is worked out from the rounded UI width: 1000 / 833, slightly more than
        // 1.2.
        EXPECT_FLOAT_EQ(screen.GetClampedZoomValue(), float(c.screenW) / float(c.uiW));
    }
}

// The requested zoom is held between 1 and 5 here, apart from the cap set by the minimum size.
// With 5 stored, a safe height of 300 still brings the effective zoom down to 0.6 and the UI
// height up to 600 / 0.6 = 1000.
TEST(VYRPixScreen, ZoomIsClampedAndResizeResetsTheSafeArea) {
    VYRRenderer renderer;
    VYRPixScreen screen(1000, 600, 800, 500, &renderer);
    screen.ZoomUI(0.5f);
    EXPECT_FLOAT_EQ(screen.GetZoomValue(), 1.0f);
    screen.ZoomUI(7.0f);
    EXPECT_FLOAT_EQ(screen.GetZoomValue(), 5.0f);
    screen.Resize(1000, 600);
    screen.SetSafeArea(math::Rect<int>(0, 0, 1000, 300));
    EXPECT_EQ(screen.GetUIHeight(), 1000);
    // Even a resize to the size already in use restores the full safe area.
    screen.Resize(1000, 600);
    EXPECT_EQ(screen.GetSafeArea().height, 600);
    // The canvas took the UI size and the viewport rectangle.
    dash3d::VYRRenderCanvas* canvas = screen.GetCurrentRenderCanvas();
    EXPECT_EQ(canvas, renderer.LogicThread_GetRenderCanvas());
    EXPECT_EQ(canvas->GetUIWidth(), screen.GetUIWidth());
    EXPECT_EQ(canvas->GetRenderRectWidth(), 1000);
    // The buffer holds UI pixels, 833 * 500 here, although the render rectangle stays 1000 wide.
    // The screen's pixels are the canvas's own storage, as the next check shows.
    EXPECT_EQ(canvas->GetPixelBuffer().size(), uint64_t(screen.GetUIWidth()) * uint64_t(screen.GetUIHeight()));
    EXPECT_EQ(screen.GetPixels().data(), canvas->GetPixelBuffer().data());
}

TEST(VYRPixScreen, CoordinateConversionsRoundHalfAwayFromZero) {
    VYRRenderer renderer;
    VYRPixScreen screen(1000, 600, 800, 500, &renderer);
    screen.SetViewportPosition(100, 0);
    screen.Resize(800, 500);
    ASSERT_EQ(screen.GetUIWidth(), 800);
    int ux = 0, uy = 0;
    // The viewport starts at window column 100 and the scale is 1, so column 99 lies one pixel to
    // its left and must give -1, not 0.
    screen.UICoordFromWindowCoord(99, 0, ux, uy);
    EXPECT_EQ(ux, -1);
    screen.Resize(1000, 600);
    screen.ZoomUI(2.0f);  // UI 833 x 500
    // Columns 100 and 1099 are the first and last of the viewport. Rounding to a UI pixel loses up
    // to 0.5 * 1.2 = 0.6 of a window pixel and rounding back another 0.5, so the round trip can be
    // off by one.
    for (int x : {100, 151, 487, 1099}) {
        screen.UICoordFromWindowCoord(x, 321, ux, uy);
        int wx = 0, wy = 0;
        screen.CalculateCanvasCoords(ux, uy, wx, wy);
        EXPECT_LE(std::abs(wx - (x - 100)), 1) << x;
        EXPECT_LE(std::abs(wy - 321), 1) << x;
    }
    // Viewport coordinates do not have the 100 column offset subtracted; -3 is scaled as it is, by
    // 833 / 1000 across and 500 / 600 down.
    screen.UICoordFromViewportCoord(-3, -3, ux, uy);
    EXPECT_EQ(ux, -2);  // -2.499 rounds to -2
    EXPECT_EQ(uy, -3);  // -2.5 rounds away from zero
}

TEST(VYRPixToolkit, RenderHandsTheCanvasOverAndTheDrawerGetsTheNextWithAFullClip) {
    VYRRenderer renderer;
    renderer.LogicThread_Init();
    VYRPixToolkit toolkit(1000, 600, 800, 500, &renderer);
    toolkit.SetMinSize(800, 500);
    toolkit.SetScreenSize(1000, 600);
    toolkit.SetViewportRect(0, 0, 1000, 600);
    toolkit.ShowSkybox(true);
    toolkit.SetFogParams(0.25f, 900.0f);
    toolkit.SetScaledUIQuality(ScaledUIQuality{2});
    VYRPix2D& pix = toolkit.GetPix2D();
    EXPECT_EQ(pix.GetWidth(), 1000);
    pix.SetClipping(10, 10, 20, 20);
    pix.FillRect(0, 0, 1000, 600, 0x00FF00);
    dash3d::VYRRenderCanvas* first = toolkit.GetScreen().GetCurrentRenderCanvas();
    // Column 15 of row 15 lies inside the 10 to 20 clip, so the full-size fill reaches it. The row
    // stride is the UI width, 1000.
    EXPECT_EQ(first->GetPixelBuffer()[15 + 15 * 1000], 0xFF00FF00u);

    // The render side runs on its own thread while this one calls Render; the canvases are
    // compared only after the join, when neither thread is changing them.
    std::thread render([&] {
        renderer.RenderThread_Init();
        renderer.RenderThead_Service(true);
    });
    toolkit.Render(0, 0);
    render.join();

    dash3d::VYRRenderCanvas* next = toolkit.GetScreen().GetCurrentRenderCanvas();
    EXPECT_NE(next, first);
    EXPECT_EQ(renderer.RenderThread_GetRenderCanvas(), first);
    EXPECT_EQ(pix.GetClipLeft(), 0);
    EXPECT_EQ(pix.GetClipRight(), 1000);
    EXPECT_EQ(pix.GetClipBottom(), 600);
    EXPECT_EQ(pix.GetPixels().data(), next->GetPixelBuffer().data());
    EXPECT_EQ(next->GetUIWidth(), 1000);
    // Skybox, fog and UI quality were set before the hand-over, and the next canvas must carry
    // them without being told again.
    EXPECT_TRUE(next->IsSkyboxShown());
    EXPECT_FLOAT_EQ(next->GetFogStartDistance(), 900.0f);
    EXPECT_EQ(next->GetScaledUIQuality(), ScaledUIQuality{2});
    // The render thread's canvas keeps what was drawn.
    EXPECT_EQ(first->GetPixelBuffer()[15 + 15 * 1000], 0xFF00FF00u);

    toolkit.Set2DOnlyFrame();
    EXPECT_TRUE(next->Is2DOnlyFrame());
    toolkit.SetGamma(0.5f);
    EXPECT_FLOAT_EQ(toolkit.GetGamma(), 0.5f);
}

// Each hand-over tells the canvas which rows differ from the image handed
// over before it, so that only those are uploaded.
TEST(VYRPixToolkit, EachHandOverNamesTheRowsThatDifferFromTheFrameBefore) {
    VYRRenderer renderer;
    renderer.LogicThread_Init();
    VYRPixToolkit toolkit(400, 300, 400, 300, &renderer);
    toolkit.SetMinSize(400, 300);
    toolkit.SetScreenSize(400, 300);
    toolkit.SetViewportRect(0, 0, 400, 300);
    VYRPix2D& pix = toolkit.GetPix2D();
    // The current canvas is fetched before Render, because afterwards the screen already points to
    // the next one. The returned canvas is the one handed over, which holds the changed rows.
    const auto handOver = [&] {
        dash3d::VYRRenderCanvas* canvas = toolkit.GetScreen().GetCurrentRenderCanvas();
        std::thread render([&] {
            renderer.RenderThread_Init();
            renderer.RenderThead_Service(true);
        });
        toolkit.Render(0, 0);
        render.join();
        return canvas;
    };
    struct Frame {
        int bandTop, bandBottom;  // rows painted in the second colour
        bool known;
        int top, bottom;
    };
    // Rows are given as one span with an exclusive bottom. Moving the band from 100..120 to row 0
    // changes both places, so the span is 0 to 120 and includes the untouched rows between them.
    const Frame frames[] = {
        {-1, -1, false, 0, 0},   // the first frame has nothing to compare with
        {100, 120, true, 100, 120},
        {100, 120, true, 0, 0},  // the same image again: nothing changed
        {0, 1, true, 0, 120},    // the first row, and the band that went
        {299, 300, true, 0, 300},
        {299, 300, true, 0, 0},
    };
    int index = 0;
    for (const Frame& f : frames) {
        // Each frame is repainted in full, so a result of no changed rows has to come from
        // comparing pixels, not from noting what was drawn.
        pix.FillRect(0, 0, 400, 300, 0x112233);
        if (f.bandTop >= 0) pix.FillRect(0, f.bandTop, 400, f.bandBottom - f.bandTop, 0x445566);
        dash3d::VYRRenderCanvas* canvas = handOver();
        // No frame expects -1, so a canvas that reports success without filling in the rows fails
        // the check.
        int top = -1, bottom = -1;
        EXPECT_EQ(canvas->GetChangedUIRows(top, bottom), f.known) << index;
        if (f.known) {
            EXPECT_EQ(top, f.top) << index;
            EXPECT_EQ(bottom, f.bottom) << index;
        }
        ++index;
    }
}

}  // namespace
}  // namespace tvk::quellmark::graphics
