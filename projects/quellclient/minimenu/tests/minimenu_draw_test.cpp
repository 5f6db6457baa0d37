// What the minimenu draws, compared with golden pictures: the open menu with
// and without its "Choose Option" header, the hovered row, the global
// palette of touch mode, and the click feedback (the red cross frames and
// the popup text). The state behind each picture is asserted too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filled_canvas.h"
#include "golden_image.h"
#include "hal/haptics/haptics.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/options/game_options.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "recording_client.h"

namespace tvk::quellmark::minimenu {
namespace {

// Differs from the colours the tests look for, so an untouched pixel is easy to tell. Canvas reads
// come without the alpha byte, hence the masks with 0xffffff further down.
constexpr uint32_t kBackground = 0xff203040;

struct Canvas : tvk::test::FilledCanvas {
    Canvas(int w, int h) : FilledCanvas(w, h, kBackground, TVK_MINIMENU_GOLDEN_DIR) {}
};

// Four 12 x 12 crosses: two yellow frames, then two red ones, each frame a
// shade darker.
std::shared_ptr<Array<graphics::Pix32>> CrossFrames() {
    auto frames = std::make_shared<Array<graphics::Pix32>>(4);
    const uint32_t colours[4] = {0xffffff00, 0xffc0c000, 0xffff0000, 0xffc00000};
    for (int f = 0; f < 4; ++f) {
        graphics::Pix32& sprite = (*frames)[size_t(f)];
        sprite.Create(12, 12);
        // Only the two diagonals are coloured. The corner 0, 0 lies on one of them, so a single
        // pixel at the sprite's top left tells which frame was drawn.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) sprite.m_pixels[size_t(y * 12 + x)] = (x == y || x == 11 - y) ? colours[f] : 0;
    }
    return frames;
}

class MinimenuDraw : public tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        font = jstring::test::MakeTestFont();
        // The haptics object is a singleton and this sink holds a pointer to the fixture, so
        // TearDown must remove it before the fixture is gone.
        hal::Haptics::Instance().SetPresetSink([this](hal::Haptics::Preset p) { presets.push_back(p); });
    }
    void TearDown() override {
        hal::Haptics::Instance().SetPresetSink({});
        RecordingClientTest::TearDown();
    }
    // With Cancel from the reset, the rows are Cancel 0, Walk here 1, Tag 2 and Talk-to 3; the
    // tests rely on these indexes. The menu needs its font before this is called.
    void Fill(Minimenu& menu) {
        menu.ResetMinimenu();
        menu.SetSimulatedShiftActive(true);
        menu.AddEntry("Walk here", MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, -1, 0, -1),
                      MinimenuOps::OP_WALK, false, 0, 0, 0, 0);
        menu.AddEntry("Tag", MinimenuSubject::CreateSubject("", MinimenuSubjType::NPC, -1, 0, -1),
                      MinimenuOps::OP_GLOBAL_NPC, false, 0, 0, 0, MinimenuEntry::FLAG_GLOBAL);
        menu.AddEntry("Talk-to", MinimenuSubject::CreateSubject("<col=ffff00>Guard", MinimenuSubjType::NPC, -1, 0, -1),
                      MinimenuOps::OP_NPC1, false, 0, 0, 0, 0);
        // Comes last because the size depends on the entries added above.
        menu.CalculateMinimenuDimensions(80, 10, MinimenuRect {0, 0, 160, 90});
    }
    void PointAt(int32_t x, int32_t y) { client().GetInputHandler().MouseMove(x, y, 0); }
    // The client's menu with the font, the cross frames and the popup text.
    Minimenu& FeedbackMenu() {
        Minimenu& menu = client().GetMinimenu();
        menu.SetFont(font.get());
        menu.SetFeedbackSprites(CrossFrames());
        menu.SetFeedbackShowPopupText(true);
        return menu;
    }

    shared_ptr<jstring::PixfontGeneric> font;
    std::vector<hal::Haptics::Preset> presets;
};

TEST_F(MinimenuDraw, TheOpenMenuWithItsHeaderAndTheHoveredRow) {
    Minimenu& menu = client().GetMinimenu();
    menu.SetFont(font.get());
    Fill(menu);
    const int32_t talkTo = menu.GetNumEntries() - 1;
    PointAt(80, menu.RowTop(talkTo) + 2);
    Canvas canvas(160, 90);
    menu.Draw(canvas.pix);
    EXPECT_EQ(menu.GetHoveredIndex(), talkTo) << "a closed menu answers its default; the hover is stored";
    const MinimenuRect r = menu.GetMenuRect();
    EXPECT_EQ(canvas.At(r.left, r.bottom - 1), 0x5d5447u) << "the background";
    EXPECT_EQ(canvas.At(r.left + 1, r.top + 1), 0u) << "the black header bar";
    EXPECT_EQ(canvas.Golden("minimenu_header"), "");

    // Without the header the outline starts one pixel down, at the top padding.
    menu.SetDrawHeader(false);
    // The stored rectangle still has room for the header, so the size is worked out again before
    // the next draw.
    menu.CalculateMinimenuDimensions(80, 10, MinimenuRect {0, 0, 160, 90});
    Canvas bare(160, 90);
    // Outside the canvas, so no row is drawn as hovered in the picture.
    PointAt(-1, -1);
    menu.Draw(bare.pix);
    EXPECT_EQ(bare.At(menu.GetMenuRect().left + 1, menu.GetMenuRect().top + 1), 0u);
    EXPECT_EQ(bare.At(menu.GetMenuRect().left + 1, menu.GetMenuRect().top), 0x5d5447u);
    EXPECT_EQ(bare.Golden("minimenu_no_header"), "");
}

TEST_F(MinimenuDraw, TouchModeFillsRowsWithTheirPalettes) {
    // A separate menu and not the client's own, since touch mode and the font are given at
    // construction.
    Minimenu touch(true, font.get());
    Fill(touch);
    const int32_t tag = 2;
    ASSERT_TRUE(touch.GetEntry(tag).IsGlobalEntry());
    PointAt(-1, -1);
    Canvas canvas(160, 90);
    touch.Draw(canvas.pix);
    const MinimenuRect r = touch.GetMenuRect();
    EXPECT_EQ(touch.GetLineHeight(), 2 * font->m_maxAscent);
    // The palette depends on the kind of entry and on whether its row is even: Tag is row 2, the
    // plain walk entry row 1.
    EXPECT_EQ(canvas.At(r.left + 2, touch.RowTop(tag)), 0x656585u) << "an even global row";
    EXPECT_EQ(canvas.At(r.left + 2, touch.RowTop(1)), 0x6d6457u) << "an odd plain row";
    EXPECT_EQ(canvas.Golden("minimenu_touch"), "");
}

TEST_F(MinimenuDraw, HoveringANewRowVibratesOnceWithTheOption) {
    option::GameOptions& options = client().GetGameOptions();
    options.SetHapticsEnabled(true);
    ASSERT_TRUE(options.GetOptionByName("HapticOnMinimenuEntryHover")->SetValueFromString("1"));
    Minimenu& menu = client().GetMinimenu();
    menu.SetFont(font.get());
    Fill(menu);
    Canvas canvas(160, 90);
    PointAt(80, menu.RowTop(1) + 1);
    menu.Draw(canvas.pix);
    // The pointer has not moved, so this second draw must stay silent. Only the change to row 2
    // further down adds another vibration, two in all.
    menu.Draw(canvas.pix);
    PointAt(80, menu.RowTop(2) + 1);
    menu.Draw(canvas.pix);
    // The vibrations are queued for the main thread, so the sink has received nothing until these
    // events run.
    m_app->ExecuteMainThreadEvents();
    EXPECT_EQ(presets, (std::vector<hal::Haptics::Preset> {hal::Haptics::IMPACT_LIGHT, hal::Haptics::IMPACT_LIGHT}));
    options.SetHapticsEnabled(false);
}

TEST_F(MinimenuDraw, TheRedCrossRunsThroughItsFramesThenTheTextStaysAlone) {
    Minimenu& menu = FeedbackMenu();
    EXPECT_EQ(menu.GetFeedbackDuration(), 20) << "at least 20 ticks";
    EXPECT_EQ(menu.GetFeedbackTick(), 20) << "nothing showing";
    menu.StartFeedback(40, 30, true, "<col=ffff00>Guard", "Attack");

    Canvas first(160, 60);
    menu.DrawFeedback(first.pix);
    EXPECT_EQ(first.At(32, 22), 0xff0000u) << "the first red frame at the click less 8";
    EXPECT_EQ(first.Golden("minimenu_feedback_red"), "");

    // The duration is 20 ticks, so tick 10 is the point where the second red frame takes over.
    for (int i = 0; i < 10; ++i) menu.AdvanceFeedback();
    Canvas later(160, 60);
    menu.DrawFeedback(later.pix);
    EXPECT_EQ(later.At(32, 22), 0xc00000u) << "the second red frame from half the duration";

    // Tick 20 ends the cross. The text lasts for a second duration and is gone at tick 40, after
    // the 20 further ticks below.
    for (int i = 0; i < 10; ++i) menu.AdvanceFeedback();
    Canvas textOnly(160, 60);
    menu.DrawFeedback(textOnly.pix);
    EXPECT_EQ(textOnly.At(32, 22), kBackground & 0xffffff) << "no cross after one duration";
    EXPECT_EQ(textOnly.At(40 + 12 + 8 - 4, 30 - 7), 0x666666u) << "the popup text box stays";

    for (int i = 0; i < 20; ++i) menu.AdvanceFeedback();
    Canvas gone(160, 60);
    menu.DrawFeedback(gone.pix);
    EXPECT_EQ(gone.At(40 + 12 + 8 - 4, 30 - 7), kBackground & 0xffffff);
}

TEST_F(MinimenuDraw, AFadingCrossAndTextGoTranslucent) {
    Minimenu& menu = FeedbackMenu();
    // No sprite archive: the group stays pending and the frames stay.
    menu.SetFeedbackSprite(77, true);
    menu.StartFeedback(40, 30, true, "", "Attack");
    Canvas opaque(160, 60);
    menu.DrawFeedback(opaque.pix);
    EXPECT_EQ(opaque.At(32, 22), 0xff0000u) << "alpha 255 at the start";
    // Halfway through the cross its alpha is about half, so the frame's red c0 mixes with the
    // background's 20 to around 70. The checks allow for rounding: the pixel may be neither pure
    // colour, and its red must exceed the background's.
    for (int i = 0; i < 10; ++i) menu.AdvanceFeedback();
    Canvas half(160, 60);
    menu.DrawFeedback(half.pix);
    const uint32_t blended = half.At(32, 22);
    EXPECT_NE(blended, 0xc00000u);
    EXPECT_NE(blended, kBackground & 0xffffff);
    EXPECT_GT(blended >> 16 & 0xff, 0x20u) << "the red shows through at about half";
    // The text box stays opaque for the first duration, then fades out over
    // the second.
    EXPECT_EQ(half.At(40 + 12 + 8 - 4, 30 - 7), 0x666666u);
    // Tick 30 in total, halfway through the second duration, so the box must lie between its own
    // grey and the background.
    for (int i = 0; i < 20; ++i) menu.AdvanceFeedback();
    Canvas fading(160, 60);
    menu.DrawFeedback(fading.pix);
    const uint32_t box = fading.At(40 + 12 + 8 - 4, 30 - 7);
    EXPECT_NE(box, 0x666666u);
    EXPECT_NE(box, kBackground & 0xffffff);
}

TEST_F(MinimenuDraw, AWalkClickIsAYellowCrossWithoutText) {
    Minimenu& menu = FeedbackMenu();
    // Without the red flag the yellow frames are used. The cross again starts 8 pixels up and left
    // of the click: 120, 30 gives 112, 22.
    menu.StartFeedback(120, 30, false);
    Canvas canvas(160, 60);
    menu.DrawFeedback(canvas.pix);
    EXPECT_EQ(canvas.At(112, 22), 0xffff00u);
    EXPECT_EQ(canvas.Golden("minimenu_feedback_yellow"), "");
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
