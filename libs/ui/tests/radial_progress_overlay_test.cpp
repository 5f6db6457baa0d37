// Radial progress overlays: the range and the timer, refused values, the
// style sheet's flags, the active segment's vertices by octant, and a
// picture on Mesa of the wipe at several points, reversed and flipped.
#include "ui/components/radial_progress_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/stylesheets/style_sheet.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

TEST(RadialProgressOverlayTest, TheTimerRunsToTheEndAndStops) {
    RadialProgressOverlay overlay;
    EXPECT_TRUE(overlay.IsClickthrough());
    EXPECT_FLOAT_EQ(overlay.GetProgressPercentage(), 1.0f);  // no range yet
    overlay.Set(0, 10, RadialProgressOverlay::AUTO_TIMER);
    EXPECT_FLOAT_EQ(overlay.GetProgressPercentage(), 0.0f);
    for (int frame = 0; frame < 20; ++frame) overlay.MainDraw(ComponentDependencies(), 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(overlay.GetCurrentValue(), 10.0f);
    overlay.MainDraw(ComponentDependencies(), 0, 0, 0.5f);
    EXPECT_FLOAT_EQ(overlay.GetCurrentValue(), 10.0f);  // never past the end
    EXPECT_FLOAT_EQ(overlay.GetProgressPercentage(), 1.0f);

    tvk::test::LogCapture log;
    overlay.Set(5, 1, 0);
    EXPECT_EQ(log.Count("invalid params - initial value exceeds end (5.0 vs 1.0)"), 1u);
    EXPECT_EQ(overlay.GetFlags(), RadialProgressOverlay::AUTO_TIMER);  // the range and flags stay
    overlay.Set(2, 6, 0xF2);
    EXPECT_EQ(overlay.GetFlags(), RadialProgressOverlay::REVERSE);  // four flag bits
    EXPECT_FALSE(overlay.SetCurrentValue(2 - 0.01f));
    EXPECT_EQ(log.Count("attempting to set the current value to a value outside of the allowed range ([2.0, 6.0])"), 1u);
    EXPECT_TRUE(overlay.SetCurrentValue(3));
    EXPECT_FLOAT_EQ(overlay.GetProgressPercentage(), 0.25f);
    overlay.AdvanceTimer(1.0f);  // no timer flag
    EXPECT_FLOAT_EQ(overlay.GetCurrentValue(), 3.0f);
    overlay.Set(4, 4, 0);
    EXPECT_FLOAT_EQ(overlay.GetProgressPercentage(), 1.0f);

    RadialProgressOverlay styled;
    shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
    cachegen::StyleSheetRecord record;
    record.entries = {cachegen::StyleValue("radialprogressoverlay.reverse", 1),
                      cachegen::StyleValue("radialprogressoverlay.flip.v", 1)};
    Packet packet(cachegen::EncodeStyleSheet(record));
    ASSERT_TRUE(sheet->LoadFromPacket(1, packet));
    styled.LoadStyleSheetVisuals(*sheet);
    EXPECT_EQ(styled.GetFlags(), RadialProgressOverlay::REVERSE | RadialProgressOverlay::FLIP_V);
}

TEST(RadialProgressOverlayTest, TheSegmentCoversTheRestOfItsQuadrantFromTheSweepPoint) {
    struct Case {
        float progress;
        int32_t octant;
        std::vector<int32_t> xy;  // the four vertices' x, y
    };
    // About (50, 50), half extents 50: the perimeter runs 0 to 100.
    const Case cases[] = {
        {0.3f, 2, {100, 70, 100, 100, 50, 50, 50, 100}},   // on the right edge, on to the bottom's middle
        {0.125f, 1, {100, 0, 100, 50, 50, 50, 50, 50}},    // the top-right corner: a degenerate second triangle
        {0.0625f, 0, {75, 0, 100, 0, 50, 50, 100, 50}},
        {0.9375f, 7, {25, 0, 50, 0, 50, 50, 50, 50}},  // the last octant: the top edge's left half
    };
    const math::Rect<float> uvc(0.5f, 0.5f, 0.5f, 0.5f);
    for (const Case& c : cases) {
        RadialProgressOverlay overlay;
        EXPECT_EQ(overlay.UpdateActiveSegmentGeometry(50, 50, 50, 50, uvc, c.progress), c.octant) << c.progress;
        const std::vector<int32_t>& v = overlay.GetSegmentVertices();
        std::vector<int32_t> xy;
        for (int i = 0; i < 4; ++i) xy.insert(xy.end(), {v[size_t(4 * i)], v[size_t(4 * i + 1)]});
        EXPECT_EQ(xy, c.xy) << c.progress;
    }
    RadialProgressOverlay overlay;
    overlay.UpdateActiveSegmentGeometry(50, 50, 50, 50, uvc, 0.3f);
    EXPECT_EQ(overlay.GetSegmentVertices()[2], 1 << 20);  // u of (1, 0.4): 1.0 with 20 fraction bits
    EXPECT_EQ(overlay.GetSegmentVertices()[10], 1 << 19);  // the centre's u, 0.5
    EXPECT_EQ(RadialProgressOverlay::TriangleIndices(), (std::vector<int32_t>{0, 1, 2, 1, 3, 2}));
}

class RadialProgressDrawTest : public test::UIDrawFixture {};

TEST_F(RadialProgressDrawTest, WipesDrawAsTheGoldenShows) {
    test::TestHost host;
    const ComponentDependencies deps = DrawDependencies(host);
    struct Shown {
        float value;  // of 0 to 8
        uint8_t flags;
    };
    // Whole, 0.3, 0.625, reversed 0.3, mirrored 0.3, done (nothing).
    const Shown shown[] = {{0, 0}, {2.4f, 0}, {5, 0}, {2.4f, RadialProgressOverlay::REVERSE},
                           {2.4f, RadialProgressOverlay::FLIP_H}, {8, 0}};
    std::vector<RadialProgressOverlay> overlays(std::size(shown));
    for (size_t i = 0; i < overlays.size(); ++i) {
        RadialProgressOverlay& o = overlays[i];
        o.SetCurrentWidth(30);
        o.SetCurrentHeight(30);
        o.SetAlpha(255);
        o.SetRGB(0xFFFFFF);
        // A mask of two halves, so the pictures show the UVs follow the shape.
        Give(o.GetMaskSprite(), int32_t(i + 1), {0xE04040FFu, 0x4040E0FFu});
        o.Set(0, 8, shown[i].flags);
        ASSERT_TRUE(o.SetCurrentValue(shown[i].value));
    }
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 210, 40);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 210, 40));
    for (size_t i = 0; i + 1 < overlays.size(); ++i) overlays[i].MainDraw(deps, 5 + int32_t(i) * 35, 5, 0.0f);
    const uint32_t before = gui.GetCurrentBatchSize();
    overlays.back().MainDraw(deps, 180, 5, 0.0f);
    EXPECT_EQ(gui.GetCurrentBatchSize(), before);  // at the end nothing is left to draw
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 10, 10), 0xFFE04040u);  // the whole mask's top half
    EXPECT_EQ(PixelAt(picture, 10, 30), 0xFF4040E0u);  // and its bottom half
    EXPECT_EQ(PixelAt(picture, 40 + 25, 8), 0xFF000000u);   // 0.3: the top right swept away
    EXPECT_EQ(PixelAt(picture, 40 + 5, 8), 0xFFE04040u);    // the top left still covered
    EXPECT_EQ(PixelAt(picture, 145 + 5, 8), 0xFF000000u);   // mirrored: the top left swept instead
    EXPECT_EQ(CompareWithGolden(picture, 210, 40, "radial_progress.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
