// The engine core over local packs on Mesa: the clipping rectangle that all
// 2-D drawing is cut to; the viewport size; and the managers it owns, ticked
// by its logic step and its frame: materials load, a material's atlas
// fills and goes once nobody holds it, and the device's end of frame
// reaches the GUI manager.
#include "graphics/marrow7/mw7_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "assert_capture.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using Core = test::MW7CoreFixture;

// Each step starts from the rectangle the step before it left, so the rows can't be reordered or
// dropped on their own. Calls give a position and a size, while the stored rectangle holds edges:
// 10,20 with 30x40 becomes left 10, top 20, right 40, bottom 60.
TEST_F(Core, TheClippingRectangleOnlyNarrowsUnlessReplaced) {
    struct Step {
        int32_t x, y, w, h;
        bool replace;
        ClippingRectangle expected;
    };
    // The fourth row shows the narrowing on all sides: it spans 20 to 120 across and 10 to 40
    // down, so against 10,20,40,60 the larger left and top (20, 20) and the smaller right and
    // bottom (40, 40) win. The last row has no overlap with that result, so only replacing can
    // give it.
    const Step kSteps[] = {
        {10, 20, 30, 40, false, {10, 20, 40, 60}},  // none active: taken as it is
        {10, 20, 30, 40, false, {10, 20, 40, 60}},  // the same again changes nothing
        {0, 0, 100, 100, false, {10, 20, 40, 60}},  // never widens
        {20, 10, 100, 30, false, {20, 20, 40, 40}},
        {0, 0, 5, 5, true, {0, 0, 5, 5}},
    };
    for (const Step& s : kSteps) {
        m_core->SetClippingRectangle(s.x, s.y, s.w, s.h, s.replace);
        const ClippingRectangle& r = m_core->GetClippingRectangle();
        EXPECT_EQ((std::array<int32_t, 4>{r.m_left, r.m_top, r.m_right, r.m_bottom}),
                  (std::array<int32_t, 4>{s.expected.m_left, s.expected.m_top, s.expected.m_right,
                                          s.expected.m_bottom}))
            << s.x << ',' << s.y << ' ' << s.w << 'x' << s.h;
    }
    // Edges count as inside.
    struct Test {
        int32_t x0, y0, x1, y1;
        bool visible;
    };
    // These run against the 0,0,5,5 that the last step left. A box starting at 5,5 still touches
    // the corner and one ending at 0,0 touches the origin, while a left of 6 or a top of 6 is one
    // past the edge.
    const Test kTests[] = {{5, 5, 9, 9, true}, {6, 0, 9, 9, false}, {-4, -4, 0, 0, true}, {0, 6, 3, 9, false}};
    for (const Test& t : kTests) EXPECT_EQ(m_core->ClippingTest(t.x0, t.y0, t.x1, t.y1), t.visible) << t.x0 << ',' << t.y0;
    // The scissor has the context's bottom-left origin.
    const math::Rect<int> scissor = m_core->GetScissorRectFromClippingRect();
    // The rectangle's bottom edge is 5 below the top, so in a window 64 high the scissor starts at
    // y = 64 - 5 = 59.
    EXPECT_EQ((std::array<int, 4>{scissor.x, scissor.y, scissor.width, scissor.height}),
              (std::array<int, 4>{0, int(WINDOW_HEIGHT) - 5, 5, 5}));
    // This has to replace the active 5x5 rectangle; narrowing it would leave the right and bottom
    // edges at 5.
    m_core->SetClippingRectToViewport();
    EXPECT_EQ(m_core->GetClippingRectangle().m_right, int32_t(WINDOW_WIDTH));
    EXPECT_EQ(m_core->GetClippingRectangle().m_bottom, int32_t(WINDOW_HEIGHT));
}

TEST_F(Core, NoClippingRectangleLetsEverythingThrough) {
    // A left edge of -1 is how a core with no active rectangle reports itself; the first step of
    // the test above starts from this state.
    EXPECT_EQ(m_core->GetClippingRectangle().m_left, -1);
    EXPECT_TRUE(m_core->ClippingTest(-100000, -100000, -99999, -99999));
    EXPECT_TRUE(m_core->ClippingTest(5000, 5000, 6000, 6000));
}

TEST_F(Core, AnUnchangedViewportSizeIsReportedAndLogsNothing) {
    // The capture has to exist before Initialise, which logs the first resolution line.
    test::LogCapture log;
    ASSERT_TRUE(m_core->Initialise(nullptr));
    EXPECT_TRUE(log.Contains("MW7Core Main Render Target Viewport Resolution: 96, 64"));
    EXPECT_EQ(m_core->GetViewportWidth(), WINDOW_WIDTH);
    // Without this the line from Initialise would still be in the capture and the check for no new
    // line would fail.
    log.Clear();
    EXPECT_FALSE(m_core->SetViewportRTSize(WINDOW_WIDTH, WINDOW_HEIGHT));
    EXPECT_FALSE(log.Contains("Viewport Resolution"));
    EXPECT_TRUE(m_core->SetViewportRTSize(200, 100));
    EXPECT_TRUE(log.Contains("MW7Core Main Render Target Viewport Resolution: 200, 100"));
    // Only the render target's size changed, so the back buffer is still reported at 96 by 64.
    EXPECT_TRUE(log.Contains("Render Context Back Buffer Resolution: 96, 64"));
}

TEST_F(Core, ItsTicksLoadMaterialsAndItsFramesFillAndEmptyTheirAtlases) {
    EXPECT_FALSE(m_core->GetMaterialManager().MaterialsReady());
    test::LogCapture log;
    // Loading is spread over ticks, and the atlas below needs the loaded materials, so the test
    // stops here if they never become ready.
    ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    EXPECT_TRUE(log.Contains("MaterialManager: Loaded 2 materials from pack!"));
    // The result is the slot's index, not the ID passed in: the first ID registered gets slot 0.
    EXPECT_EQ(m_core->GetPSTextureSlotManager().RegisterSlotID(7), 0);

    TextureAtlasManager& atlases = m_core->GetTextureManager().GetTextureAtlasManager();
    shared_ptr<TextureAtlasReference> reference =
        atlases.GetSharedAtlasRefFromMaterialIDs(&graphicutils::TextureAtlasUsage::UNCOMPRESSED, {TEXTURED});
    ASSERT_TRUE(reference && reference->GetTextureAtlas());
    EXPECT_TRUE(FramesUntil([&] { return reference->CheckTexturesLoaded(); }));
    // This was the test's only hold on the atlas. It is dropped before BeginFrame, after which the
    // manager must list no atlas.
    reference.reset();
    m_core->BeginFrame();
    int count = 0;
    atlases.IterateAtlases([&](shared_ptr<TextureAtlas>&) { return ++count, true; });
    EXPECT_EQ(count, 0);
    // Closes the frame opened by the BeginFrame above, as the two have to be paired.
    m_core->OnEndFrame();
}

TEST_F(Core, TheDevicesEndOfFrameReachesTheGUIManagerAfterABeginFrame) {
    m_core->BeginFrame();
    GUIManager& gui = m_core->GetGUIManager();
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    gui.AddColouredRectangle(1, 1, 4, 4, 0xFF0000FF, GUIManager::BLEND_NONE);
    gui.Render();
    EXPECT_EQ(gui.RenderCallsThisFrame(), 1u);
    gui.End();
    // The end of frame is raised on the device, not on the core, so the counters below move only
    // if the core passes it on: this frame's 1 becomes last frame's count and the current one
    // returns to 0.
    Device().OnEndFrame();
    EXPECT_EQ(gui.RenderCallsThisFrame(), 0u);
    EXPECT_EQ(gui.RenderCallsLastFrame(), 1u);
}

TEST_F(Core, AnEndOfFrameWithoutABeginFrameAsserts) {
    // Installed before the call so that the failed condition is recorded as text and can be
    // compared.
    test::AssertCapture asserts;
    m_core->OnEndFrame();
    EXPECT_EQ(asserts.LastMessage(), "m_beginFrameCalled");
}

}  // namespace
}  // namespace tvk::graphics
