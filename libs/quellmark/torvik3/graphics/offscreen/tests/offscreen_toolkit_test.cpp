/*
 * Tests the off-screen toolkit by drawing with known colours and then counting or reading back
 * pixels of the buffer its drawers share. ItemView supplies the tables, toolkit and cleared
 * buffer. Calls that must leave the image alone are checked by their captured assertions or log
 * lines, and by a buffer that is still all zero.
 */
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "render_fixture.h"

namespace tvk::quellmark::graphics {
namespace {

using namespace test;

TEST(OffscreenSoftwarePixToolkit, ScreenSizeGivesBothDrawersOneFreshBuffer) {
    ItemView v;
    EXPECT_EQ(v.width(), 36);
    EXPECT_EQ(v.height(), 32);
    EXPECT_EQ(v.toolkit->GetPix2D().GetWidth(), 36);
    // Drawn counts non-zero pixels, so 0 means that all 36 x 32 = 1152 are clear.
    EXPECT_EQ(v.Drawn(), 0);
    v.toolkit->GetPix2D().FillRect(0, 0, 2, 2, 0xFF00FF00u);
    v.pix3D().FlatTriangle(10, 10, 20, 30, 20, 20, 0xFFFF0000u);
    EXPECT_EQ(v.Count(0xFF00FF00u), 4);
    EXPECT_GT(v.Count(0xFFFF0000u), 0);
    // The renderers must hold the toolkit's own rasteriser, not a copy, to follow it to each new
    // destination.
    EXPECT_EQ(v.toolkit->GetWorldRenderer().GetPix3D(), v.toolkit->GetPix3D());
    EXPECT_EQ(v.renderer().GetPix3D(), v.toolkit->GetPix3D());

    // A new size starts from a cleared buffer with a whole-buffer clip.
    v.toolkit->GetPix2D().SetClipping(0, 0, 1, 1);
    v.toolkit->SetScreenSize(8, 4);
    EXPECT_EQ(v.Drawn(), 0);
    EXPECT_EQ(v.pixels().size(), 32u);
    // Had the 1 x 1 clip survived the resize, this fill would colour fewer than 32 pixels.
    v.toolkit->GetPix2D().FillRect(0, 0, 8, 4, 0xFF0000FFu);
    EXPECT_EQ(v.Count(0xFF0000FFu), 32);
}

TEST(OffscreenSoftwarePixToolkit, DrawsIntoASprite) {
    // No ItemView is made here to build the tables.
    InitTablesOnce();
    auto toolkit = std::make_unique<OffscreenSoftwarePixToolkit>();
    Pix32 sprite(6, 5);
    toolkit->SetDestination(sprite);
    toolkit->GetPix3D()->FlatTriangle(0, 0, 5, 6, 0, 0, 0xFF654321u);
    // The rectangle covers x and y from 1 to 2, so (2, 2) is its last pixel, while (0, 0) keeps
    // the triangle's colour and neither shape reaches (5, 4).
    toolkit->GetPix2D().FillRect(1, 1, 2, 2, 0xFF123456u);
    EXPECT_EQ(sprite.GetPixel(0, 0), 0xFF654321u);
    EXPECT_EQ(sprite.GetPixel(2, 2), 0xFF123456u);
    EXPECT_EQ(sprite.GetPixel(5, 4), 0u);
}

TEST(OffscreenSoftwarePixToolkit, IsNeverPresented) {
    ItemView v;
    // Must exist before the Render calls, so that their assertion stops are recorded and the test
    // runs on.
    tvk::test::AssertCapture asserts;
    v.toolkit->Render(0, 0);
    v.toolkit->Render(0, 0, 36, 32);
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.Asserts()[0].message, "What part of \"Offscreen\" do you not understand?");
    EXPECT_EQ(asserts.Asserts()[1].message, "What part of \"Offscreen\" do you not understand?");
    v.toolkit->Set2DOnlyFrame();
    v.toolkit->SetGamma(0.5f);
    EXPECT_EQ(v.Drawn(), 0);
}

TEST(SoftwareWorldRenderer, GroundOperationsLogAndDrawNothing) {
    ItemView v;
    const Array<int32_t> heights(4);  // one level of a single tile's corners
    dash3d::world w(1, 1, 1, 25, heights, nullptr);
    // The ground record is never looked at.
    alignas(std::max_align_t) unsigned char groundBytes[64] = {};
    const dash3d::Ground& ground = *reinterpret_cast<const dash3d::Ground*>(groundBytes);
    tvk::test::LogCapture log;
    dash3d::SoftwareWorldRenderer& r = v.toolkit->GetWorldRenderer();
    // The argument values are fillers, since each call is expected only to log one error.
    r.PrepareRender(1);
    r.RenderQuickGround(w, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
    r.RenderGround(w, ground, 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(log.Count("[ERROR][MAIN] SoftwareWorldRenderer::PrepareRender is not implemented"), 1u);
    EXPECT_EQ(log.Count("[ERROR][MAIN] SoftwareWorldRenderer::RenderQuickGround is not implemented"), 1u);
    EXPECT_EQ(log.Count("[ERROR][MAIN] SoftwareWorldRenderer::RenderGround is not implemented"), 1u);
    EXPECT_EQ(v.Drawn(), 0);
}

}  // namespace
}  // namespace tvk::quellmark::graphics
