// Scroll bars: held buttons and their repeats, handle drags and track
// presses in both orientations (following the pointer over the owner's area
// while held), the clamping of proposals, auto-hide, and a picture on Mesa
// of a vertical and a horizontal bar against its golden PNG.
#include "ui/components/scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "golden_image.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "ui/tests/band_sprites.h"

namespace tvk::ui {
namespace {

// A vertical bar at (100, 0), 16 x 100 with 10-pixel buttons, over content of 400.
constexpr int32_t kX = 100, kW = 16, kH = 100, kContent = 400, kStep = 20;
// The area runs from x 0 to the bar's right edge at 100 + 16 = 116, so a pointer at x 20 is off
// the bar and still inside its owner.
const math::Rect<int> kArea(0, 0, 116, 100);

// A press sets both flags, pressed and held; the updates after it set only held, and a release
// clears both.
MouseState Mouse(float x, float y, bool pressed, bool held) {
    MouseState m;
    m.m_x = x;
    m.m_y = y;
    m.m_pressed = pressed;
    m.m_held = held;
    return m;
}

// Gives whether the bar took the input and the position it proposes. The caller passes the current
// position in on each update, so a test must feed the proposal back if it wants the scrolling to
// go on.
std::pair<bool, uint32_t> Update(ScrollBar& bar, const MouseState& m, int32_t position, int32_t content = kContent) {
    return bar.ProcessInputImpl(m, kX, 0, kW, kH, kArea, position, content, kStep);
}

TEST(ScrollBar, HeldDecreaseStepsAtThePressThen20ThenEvery5) {
    ScrollBar bar;
    int32_t position = 300;
    std::vector<int> steps;
    // Only update 0 carries the press; the other thirty just hold, so the steps after it come from
    // the repeat timing alone.
    for (int update = 0; update <= 30; ++update) {
        const auto r = Update(bar, Mouse(kX + 5, 5, update == 0, true), position);
        EXPECT_TRUE(r.first);
        // Compared before position is overwritten, as a step shows only as a difference from what
        // was passed in.
        if (int32_t(r.second) != position) steps.push_back(update);
        position = int32_t(r.second);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 20, 25, 30}));
    // Four steps of 20 take 300 through 280, 260 and 240 to 220.
    EXPECT_EQ(position, 300 - 4 * kStep);
    EXPECT_EQ(bar.GetInteractionTarget(), ScrollBar::BUTTON_DECREASE);
    EXPECT_EQ(Update(bar, Mouse(kX + 5, 5, false, false), position).first, true);  // released inside
    EXPECT_FALSE(bar.GetInteractionHeld());
    // The increase button at the far end, clamped to content - view.
    ScrollBar inc;
    // A step from 295 would give 315, past the last position of 400 - 100 = 300.
    EXPECT_EQ(Update(inc, Mouse(kX + 5, 95, true, true), 295).second, uint32_t(kContent - kH));
}

// Content of 80 fits the view of 100, so the bar hides without being told to. The second bar has
// content of 400 and is refused for its visibility alone.
TEST(ScrollBar, AutoHideWithShortContentTakesNothing) {
    ScrollBar bar;
    const auto r = Update(bar, Mouse(kX + 5, 5, true, true), 0, 80);
    EXPECT_FALSE(r.first);
    EXPECT_EQ(bar.GetInteractionTarget(), ScrollBar::NONE);
    ScrollBar hidden;
    hidden.SetVisible(false);
    EXPECT_FALSE(Update(hidden, Mouse(kX + 5, 5, true, true), 0).first);
}

TEST(ScrollBar, GrabbingTheHandleWithoutMovingKeepsThePosition) {
    // Vertical: handle length 80 x 100/400 = 20 at 10 + 100 x 80/400 = 30.
    ScrollBar bar;
    // The span is start and length along the bar, and the start counts the 10 pixels of the
    // decrease button.
    EXPECT_EQ(bar.HandleSpan(kW, kH, 100, kContent, false), (std::pair<int32_t, int32_t>(30, 20)));
    // A press at 35 grabs the handle 5 pixels below its top at 30. That offset has to survive the
    // drag, or the handle would jump to the pointer: (35 - 5 - 10) x 400 / 80 is 100 again.
    auto r = Update(bar, Mouse(kX + 8, 35, true, true), 100);
    EXPECT_EQ(bar.GetInteractionTarget(), ScrollBar::HANDLE);
    EXPECT_EQ(r.second, 100u);
    r = Update(bar, Mouse(kX + 8, 35, false, true), 100);
    EXPECT_EQ(r.second, 100u);
    // Ten pixels down moves 10 x 400 / 80 = 50.
    r = Update(bar, Mouse(kX + 8, 45, false, true), 100);
    EXPECT_EQ(r.second, 150u);
    // Horizontal: 100 wide, 16 high.
    ScrollBar across;
    // No orientation is passed; the shape of 100 x 16 makes the bar horizontal. Its handle spans
    // 30 to 50 along x, so x 35 grabs it.
    const MouseState grab = Mouse(35, 8, true, true);
    const auto h1 = across.ProcessInputImpl(grab, 0, 0, 100, 16, math::Rect<int>(0, 0, 100, 40), 100, kContent, kStep);
    EXPECT_EQ(across.GetInteractionTarget(), ScrollBar::HANDLE);
    EXPECT_EQ(h1.second, 100u);
    const auto h2 = across.ProcessInputImpl(Mouse(35, 8, false, true), 0, 0, 100, 16, math::Rect<int>(0, 0, 100, 40),
                                            100, kContent, kStep);
    EXPECT_EQ(h2.second, 100u);
}

TEST(ScrollBar, TrackPressFollowsThePointerOverTheOwnersArea) {
    ScrollBar bar;
    // At position 0 the handle covers 10 to 30, which leaves 80 on the track.
    auto r = Update(bar, Mouse(kX + 8, 80, true, true), 0);  // below the handle
    EXPECT_EQ(bar.GetInteractionTarget(), ScrollBar::TRACK);
    EXPECT_EQ(r.second, 0u);  // the jump comes at the next update
    r = Update(bar, Mouse(kX + 8, 80, false, true), 0);
    // (80 - 10) x 400 / 80 - 10 = 340, clamped to 300.
    EXPECT_EQ(r.second, 300u);
    // The press began on the track, so the bar goes on following y while the pointer is at x 20.
    // Here (50 - 10) x 400 / 80 - 10 gives 190, within the limits.
    r = Update(bar, Mouse(20, 50, false, true), int32_t(r.second));  // off the bar, in the area
    EXPECT_TRUE(r.first);
    EXPECT_EQ(r.second, uint32_t((50 - 10) * 400 / 80 - 10));
    // A release inside the area ends the hold but keeps the target, unlike the release at (500,
    // 500) below.
    r = Update(bar, Mouse(20, 50, false, false), int32_t(r.second));  // released in the area
    EXPECT_TRUE(r.first);
    EXPECT_FALSE(bar.GetInteractionHeld());
    EXPECT_EQ(bar.GetInteractionTarget(), ScrollBar::TRACK);
    // Released outside everything: the target goes too.
    ScrollBar other;
    Update(other, Mouse(kX + 8, 80, true, true), 0);
    Update(other, Mouse(500, 500, false, false), 0);
    EXPECT_EQ(other.GetInteractionTarget(), ScrollBar::NONE);
}

TEST(ScrollBar, CallbackOnlyForAChangeAndNoButtonsMeansAllTrack) {
    ScrollBar bar;
    std::vector<int32_t> scrolled;
    // The callback records each position it is given, so the vector shows both how often it ran
    // and with what.
    const auto scroll = [&](int32_t to) { scrolled.push_back(to); };
    bar.ProcessInput(Mouse(kX + 8, 50, false, false), kX, 0, kW, kH, kArea, 0, kContent, kStep, scroll);  // hover
    EXPECT_TRUE(scrolled.empty());
    // The step down from 0 is clamped back to 0, and a proposal equal to the current position does
    // not reach the callback.
    bar.ProcessInput(Mouse(kX + 5, 5, true, true), kX, 0, kW, kH, kArea, 0, kContent, kStep, scroll);  // at 0 already
    EXPECT_TRUE(scrolled.empty());
    bar.ProcessInput(Mouse(kX + 5, 95, false, false), kX, 0, kW, kH, kArea, 0, kContent, kStep, scroll);
    ScrollBar inc;
    inc.ProcessInput(Mouse(kX + 5, 95, true, true), kX, 0, kW, kH, kArea, 0, kContent, kStep, scroll);
    // One entry for the whole test: the hovers and the clamped press added nothing, and the
    // increase gave 0 + 20.
    EXPECT_EQ(scrolled, std::vector<int32_t>{kStep});
    ScrollBar plain;
    plain.SetButtonSize(0);
    // Without buttons the track is the full 100, so the handle is 100 x 100 / 400 = 25 long and
    // starts at 0.
    EXPECT_EQ(plain.HandleSpan(kW, kH, 0, kContent, false), (std::pair<int32_t, int32_t>(0, 25)));
    plain.SetAutoHide(false);
    EXPECT_EQ(plain.HandleSpan(kW, kH, 0, 0, true), (std::pair<int32_t, int32_t>(0, 100)));  // empty content fills
    // The view over the content is 100 / 50 = 2; uncapped, the handle would be twice as long as
    // its track.
    EXPECT_EQ(plain.HandleSpan(kW, kH, 0, 50, true), (std::pair<int32_t, int32_t>(0, 100)));  // capped at 1
}

// Draws with real atlas sprites, and owns the references that keep them loaded while a test runs.
class ScrollBarDrawTest : public tvk::test::MW7CoreFixture {
protected:
    // The texture and the references are let go before the base class tears down, since both
    // belong to the core. A skipped test leaves the core alone.
    void TearDown() override {
        if (!IsSkipped()) m_core->GetGUIManager().RemoveCurrentTexture(m_core->GetGUIManager().GetCurrentTexture());
        m_references.clear();
        MW7CoreFixture::TearDown();
    }
    // Bands are 0xRRGGBBAA, while the picture is read as 0xAARRGGBB. A failed ASSERT leaves only
    // this helper, not the test that called it. Each sprite in a test takes an id of its own.
    void Give(SpriteData& sprite, int32_t id, std::vector<uint32_t> bands) {
        auto reference = test::GiveBandSprite(*m_core, sprite, id, bands);
        ASSERT_TRUE(reference && reference->IsReady());
        m_references.push_back(reference);
    }
    std::vector<shared_ptr<graphics::SpriteAtlasReference>> m_references;
};

TEST_F(ScrollBarDrawTest, BarsDrawAsTheGoldenShows) {
    ScrollBar bar;
    Give(bar.GetBackground(), 1, {0x404040FF});
    // The first band is the normal look, the second the one under the mouse and the fourth the
    // disabled one, as the pixel checks below show.
    Give(bar.GetButton(), 2, {0xC00000FF, 0xFF4040FF, 0xFF8080FF, 0x602020FF});
    Give(bar.GetHandle(), 3, {0x00A000FF, 0x40FF40FF, 0x80FF80FF, 0x206020FF});
    ScrollBar across;
    Give(across.GetBackground(), 4, {0x404040FF});
    Give(across.GetButton(), 5, {0xC00000FF, 0xFF4040FF, 0xFF8080FF, 0x602020FF});
    Give(across.GetHandle(), 6, {0x00A000FF, 0x40FF40FF, 0x80FF80FF, 0x206020FF});
    // Draw takes no mouse state, so the hover has to be set by an input update beforehand.
    Update(bar, Mouse(kX + 8, 50, false, false), 100);  // hovering the track lights the handle
    ScrollBar hidden;  // auto-hide over short content draws nothing
    Give(hidden.GetBackground(), 7, {0xFFFFFFFF});
    Give(hidden.GetHandle(), 8, {0xFFFFFFFF});
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 160, 120);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 160, 120));
    bar.Draw(*m_core, kX, 0, kW, kH, 100, kContent, true, 255);
    across.Draw(*m_core, 0, 104, 100, 16, 0, kContent, false, 255);
    // Read just before the hidden bar is drawn and compared while the batch is still open; an
    // unchanged size means nothing was queued.
    const uint32_t before = gui.GetCurrentBatchSize();
    hidden.Draw(*m_core, 130, 0, 16, 100, 0, 50, true, 255);
    EXPECT_EQ(gui.GetCurrentBatchSize(), before);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, kX + 8, 5), 0xFFC00000u);   // decrease button, normal
    EXPECT_EQ(PixelAt(picture, kX + 8, 40), 0xFF40FF40u);  // handle 30..50, mouse over
    EXPECT_EQ(PixelAt(picture, kX + 8, 70), 0xFF404040u);  // track
    EXPECT_EQ(PixelAt(picture, 5, 112), 0xFF602020u);      // disabled button
    EXPECT_EQ(PixelAt(picture, 140, 50), 0xFF000000u);     // hidden bar
    // The golden allows each channel to differ by 2, while the single pixels above must match
    // exactly.
    tvk::test::GoldenTolerance within;
    within.channelTolerance = 2;
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(tvk::test::golden::ToRgba(picture.data(), 160, 120), 160, 120,
                                                 std::string(TVK_GOLDEN_DIR) + "/scroll_bars.png", within),
              "");
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
