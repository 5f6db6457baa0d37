// Carousels: the typed part (text and icon entries, the decoded selection
// kept inside the entries, refused records), stepping past disabled entries
// with wrap-around from the buttons, the wheel and a swipe raised by the
// touch-gesture recogniser, the value's pending change, and a picture.
#include "ui/components/carousel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "hal/input/gesture/gesture_swipe.h"
#include "hal/input/input_handler.h"
#include "log_capture.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

bool Decode(Carousel& c, const cachegen::UICarouselRecord& record) {
    cachegen::Bytes bytes;
    cachegen::AppendUICarousel(bytes, record, 9);
    Packet packet(bytes.data(), bytes.size());
    return c.DecodeTypedComponentProperties(packet, 9);
}

// 300 x 40, no margins, buttons 20 x 20 at 10 from each side.
shared_ptr<Carousel> Three() {
    auto c = make_shared<Carousel>();
    c->SetCurrentWidth(300);
    c->SetCurrentHeight(40);
    c->SetMargin(MarginType(0), Margin(0));
    for (int32_t id : {100, 200, 300}) EXPECT_TRUE(c->AddEntry(id, "entry " + std::to_string(id)));
    return c;
}

// A press on a button and its release; the pointer stays over the carousel.
void Click(Carousel& c, bool next) {
    ComponentDependencies deps;
    deps.m_mouse.m_x = next ? 280.0f : 20.0f;
    deps.m_mouse.m_y = 20.0f;
    c.MainLogic(deps, 0, 0, true, true, true, false);
    c.MainLogic(deps, 0, 0, false, false, true, false);
    for (int frame = 0; frame < 2; ++frame)  // the press animation ends: the button takes the next press
        c.MainDraw(ComponentDependencies(), 0, 0, ButtonElement::PRESS_DURATION);
}

void Wheel(Carousel& c, int32_t units) {
    ComponentDependencies deps;
    deps.m_mouse.m_x = 150.0f;  // over the entry, away from the buttons
    deps.m_mouse.m_y = 20.0f;
    deps.m_mouse.m_wheel = units;
    c.MainLogic(deps, 0, 0, false, false, true, false);
}

TEST(CarouselTest, TypedPartReadsTextAndIconEntriesAndKeepsTheSelectionInside) {
    struct Case {
        const char* what;
        std::vector<std::string> labels;
        std::vector<int32_t> icons, ids;
        uint16_t index;
        uint16_t selected;
        const char* logged;
    };
    const Case kCases[] = {
        {"text, index 1", {"a", "b", "c"}, {}, {10, 20, 30}, 1, 1, nullptr},
        {"icons, index 0", {}, {501, 502}, {7, 8}, 0, 0, nullptr},
        {"index past the entries", {"a", "b"}, {}, {1, 2}, 5, 0,
         "Carousel decoded selected entry index is invalid - received 5 but we only have 2 entries. Defaulting to 0."},
        {"no entries, index 0", {}, {}, {}, 0, Carousel::NO_ENTRY,
         "Carousel decoded selected entry index is invalid - received 0 but we only have 0 entries. Defaulting to "
         "65535."},
        {"no entries, none selected", {}, {}, {}, 0xFFFF, Carousel::NO_ENTRY, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        tvk::test::LogCapture log;
        cachegen::UICarouselRecord r;
        r.labels = c.labels;
        r.icons = c.icons;
        r.ids = c.ids;
        r.selectedIndex = c.index;
        r.buttonWidth = 16;
        r.transparency = 55;
        Carousel carousel;
        ASSERT_TRUE(Decode(carousel, r));
        EXPECT_EQ(carousel.GetSelectedEntryIndex(), c.selected);
        EXPECT_FALSE(carousel.HasRecentValueChange());
        EXPECT_EQ(carousel.GetAlpha(), 200);
        ASSERT_EQ(carousel.GetEntries().size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(carousel.GetEntries()[i].m_identifier, c.ids[i]);
            EXPECT_EQ(carousel.GetEntries()[i].m_iconSpriteID, c.icons.empty() ? -1 : c.icons[i]);
        }
        const int32_t value = c.selected == Carousel::NO_ENTRY ? 0 : c.ids[c.selected];
        EXPECT_EQ(carousel.GetCurrentValue(), value);
        EXPECT_EQ(carousel.GetPreviousValue(), value);
        if (c.logged != nullptr) {
            EXPECT_EQ(log.Count(c.logged), 1u);
        }
    }
}

TEST(CarouselTest, ACountMismatchRefusesTheRecord) {
    tvk::test::LogCapture log;
    cachegen::UICarouselRecord r;
    r.labels = {"a", "b", "c"};
    r.ids = {1, 2};
    Carousel carousel;
    EXPECT_FALSE(Decode(carousel, r));
    EXPECT_EQ(log.Count("Carousel entry encoding mismatch - expected 3 values but got 2"), 1u);

    cachegen::UICarouselRecord truncated;
    truncated.labels = {"a"};
    truncated.ids = {1};
    cachegen::Bytes bytes;
    cachegen::AppendUICarousel(bytes, truncated, 9);
    bytes.resize(bytes.size() - 3);
    Packet packet(bytes.data(), bytes.size());
    Carousel cut;
    EXPECT_FALSE(cut.DecodeTypedComponentProperties(packet, 9));
}

TEST(CarouselTest, AnEntryCountTheRecordCannotHoldIsRefusedBeforeItsEntries) {
    // Enabled, then 60,000 text entries (a terminator each at least), or no
    // text entries and 60,000 icons (four bytes each), in eight bytes.
    const cachegen::Bytes records[] = {{1, 0xEA, 0x60, 'a', 0, 'b', 0, 0},
                                       {1, 0, 0, 0xEA, 0x60, 0, 0, 0, 1, 0, 0}};
    for (const cachegen::Bytes& bytes : records) {
        const shared_ptr<Carousel> c = Three();
        Packet packet(bytes.data(), bytes.size());
        EXPECT_FALSE(c->DecodeTypedComponentProperties(packet, 9));
        EXPECT_EQ(c->GetEntries().size(), 3u);  // the entries it had
    }
}

TEST(CarouselTest, ButtonsSkipDisabledEntriesAndWrap) {
    auto c = Three();
    ASSERT_TRUE(c->SetEntryEnabled(200, false));
    std::vector<uint16_t> seen;
    for (int i = 0; i < 2; ++i) {
        Click(*c, true);
        seen.push_back(c->GetSelectedEntryIndex());
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{2, 0}));
    Click(*c, false);  // back from 0 wraps to 2, past the disabled 1
    EXPECT_EQ(c->GetSelectedEntryIndex(), 2);
    EXPECT_TRUE(c->HasRecentValueChange());
    EXPECT_EQ(c->GetPreviousValue(), 100);
    EXPECT_EQ(c->GetCurrentValue(), 300);
    c->NotifyRecentValueChangeHandled();
    EXPECT_FALSE(c->HasRecentValueChange());

    // Every entry but the selected one disabled: nothing moves.
    ASSERT_TRUE(c->SetEntryEnabled(100, false));
    Click(*c, true);
    Click(*c, false);
    EXPECT_EQ(c->GetSelectedEntryIndex(), 2);
    EXPECT_FALSE(c->HasRecentValueChange());
}

TEST(CarouselTest, WheelStepsKeepTheirRemainder) {
    auto c = Three();
    Wheel(*c, 3);  // 0.6 of a step
    EXPECT_EQ(c->GetSelectedEntryIndex(), 0);
    Wheel(*c, 3);
    EXPECT_EQ(c->GetSelectedEntryIndex(), 1);
    EXPECT_NEAR(c->GetScrollRemainder(), 0.2f, 1e-5f);
    Wheel(*c, -12);  // 0.2 - 2.4: two steps back at once, 1 -> 2 by wrapping
    EXPECT_EQ(c->GetSelectedEntryIndex(), 2);
    EXPECT_NEAR(c->GetScrollRemainder(), -0.2f, 1e-5f);

    Carousel empty;
    empty.ApplyScroll(0.7f);
    EXPECT_EQ(empty.GetScrollRemainder(), 0.0f);  // with no entries nothing is kept
}

TEST(CarouselTest, EntriesAddSilentlyAndClearToNothing) {
    Carousel c;
    EXPECT_EQ(c.GetCurrentValue(), 0);
    ASSERT_TRUE(c.AddEntry(42, "first"));
    EXPECT_EQ(c.GetSelectedEntryIndex(), 0);
    EXPECT_FALSE(c.HasRecentValueChange());
    EXPECT_EQ(c.GetCurrentValue(), 42);
    EXPECT_FALSE(c.AddEntry(42, int32_t(7)));  // the identifier is taken
    ASSERT_TRUE(c.AddEntry(43, int32_t(7)));
    EXPECT_EQ(c.GetEntryIndexById(43), 1);
    EXPECT_EQ(c.GetEntries()[1].m_iconSpriteID, 7);
    EXPECT_FALSE(c.SetSelectedEntry(99, true));
    EXPECT_FALSE(c.GetEntryEnabled(99));

    // A silent selection while a change is pending keeps its previous value.
    ASSERT_TRUE(c.AddEntry(44, "third"));
    ASSERT_TRUE(c.SetSelectedEntry(43, true));
    ASSERT_TRUE(c.SetSelectedEntry(44, false));
    EXPECT_TRUE(c.HasRecentValueChange());
    EXPECT_EQ(c.GetPreviousValue(), 42);
    EXPECT_EQ(c.GetCurrentValue(), 44);
    c.NotifyRecentValueChangeHandled();
    ASSERT_TRUE(c.SetSelectedEntry(42, false));  // nothing pending: silent
    EXPECT_FALSE(c.HasRecentValueChange());

    c.ClearEntries();
    EXPECT_EQ(c.GetSelectedEntryIndex(), Carousel::NO_ENTRY);
    EXPECT_EQ(c.GetCurrentValue(), 0);
    EXPECT_EQ(c.GetPreviousValue(), 0);
}

// Touches go through the input handler to the swipe recogniser, whose event
// the host hands to the carousel as a movement.
TEST(CarouselTest, ASwipeFromTheTouchPathMovesTwoEntriesPerWidth) {
    auto c = Three();
    ASSERT_TRUE(c->AddEntry(400, "four"));
    input::InputHandler handler;
    input::gesture::GestureSwipe swipe;
    std::vector<int32_t> directions;
    input::gesture::GestureSwipe::Listener listener = [&](const input::gesture::GestureEvent_Swipe& e) {
        directions.push_back(e.direction);
        const math::Vector2T<int> start(int(e.start.x), int(e.start.y));
        const math::Vector2T<int> movement(int(e.end.x - e.start.x), int(e.end.y - e.start.y));
        return c->ProcessSwipeMovement(start, movement, 0.0f);
    };
    swipe.RegisterListener(&listener);
    handler.GetGestureManager().AddGesture(&swipe);
    auto stroke = [&](float x0, float x1) {
        handler.OnTouchDown(1, x0, 20);
        for (int step = 1; step <= 3; ++step) handler.OnTouchMove(1, x0 + (x1 - x0) * float(step) / 3.0f, 20);
        handler.OnTouchUp(1, x1, 20);
    };
    stroke(250, 100);  // half the width to the left: one entry forward
    EXPECT_EQ(c->GetSelectedEntryIndex(), 1);
    stroke(0, 300);  // the whole width to the right: two back, wrapping
    EXPECT_EQ(c->GetSelectedEntryIndex(), 3);
    EXPECT_EQ(directions,
              (std::vector<int32_t>{input::gesture::SWIPE_LEFT, input::gesture::SWIPE_RIGHT}));
    c->SetEnabled(false);
    stroke(250, 100);
    EXPECT_EQ(c->GetSelectedEntryIndex(), 3);  // a disabled carousel takes the swipe and stays
    swipe.UnregisterListener(&listener);
}

class CarouselDrawTest : public test::UIDrawFixture {};

TEST_F(CarouselDrawTest, TheSelectedLabelAndBothButtonsDrawAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::TestHost host;
    const ComponentDependencies deps = DrawDependencies(host);
    auto c = Three();
    c->SetCurrentWidth(180);
    c->SetCurrentHeight(30);
    c->SetButtonLayout(16, 20, 4);
    c->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    Give(c->GetBackground(), 1, {0x203040FFu});
    // The button's four bands; the next button shows the same, mirrored.
    Give(c->GetButtonSprite(), 2, {0xC08020FFu, 0xD09030FFu, 0xE0A040FFu, 0x604010FFu});
    ASSERT_TRUE(c->SetSelectedEntry(200, true));
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 190, 40);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 190, 40));
    c->MainDraw(deps, 5, 5, 0.0f);
    gui.End();
    EXPECT_EQ(c->GetCurrentValue(), 200);
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, 7, 7), 0xFF203040u);     // background, above the previous button
    EXPECT_EQ(PixelAt(picture, 12, 20), 0xFFC08020u);   // previous button at 5 + 4
    EXPECT_EQ(PixelAt(picture, 172, 20), 0xFFC08020u);  // next button at 5 + 180 - 4 - 16
    EXPECT_EQ(CompareWithGolden(picture, 190, 40, "carousel.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
