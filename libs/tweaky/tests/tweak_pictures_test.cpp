// Tweak panels drawn through a real engine core's GUI manager on Mesa, with
// the sans sprite font our encoder made, into a render target compared with
// golden PNGs; the placements behind the pictures are asserted too. The main
// draw thread queue is the test's, run between steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/tests/queued_gui_host.h"
#include "tvl/string/string_enum.h"
#include "tweaky/button.h"
#include "tweaky/check_box.h"
#include "tweaky/colour_picker.h"
#include "tweaky/container.h"
#include "tweaky/edit_field.h"
#include "tweaky/enum_chooser.h"
#include "tweaky/gradient_slider.h"
#include "tweaky/label.h"
#include "tweaky/size_control.h"
#include "tweaky/slider.h"
#include "tweaky/dropdown_group.h"
#include "hal/input/key_codes.h"
#include "tweaky/tab_group.h"
#include "tweaky/swatch.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {
namespace {

constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 320;

using TestGuiHost = graphics::test::QueuedGuiHost;

class TweakPicturesTest : public test::SansSpriteFontFixture {
protected:
    void SetUp() override {
        test::SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        m_previousHost = GetTweakyHost();
        SetTweakyHost(&m_host);
        Tweaky::SetControlMinHeight(15);
        ASSERT_TRUE(LoadFont());
        m_root = tvk::make_shared<Tweaky>(m_core.get(), &m_helpers, nullptr);
        m_root->SetFont(m_font);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            m_root.reset();
            m_host.queue.clear();
            SetTweakyHost(m_previousHost);
        }
        test::SansSpriteFontFixture::TearDown();
    }
    // One frame of the panel in a kWidth x kHeight picture.
    std::vector<uint32_t> DrawFrame() {
        m_core->BeginFrame();
        graphics::GUIManager& gui = m_core->GetGUIManager();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
        m_helpers.Initialise(&gui);
        gui.Begin(PictureState(math::Vector4T<float>(0.1f, 0.1f, 0.12f, 1.0f), kWidth, kHeight));
        m_root->Draw(0, 0, int(kWidth), int(kHeight));
        gui.End();
        m_helpers.Shutdown();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        ++m_host.loop;
        m_host.Drain();
        return picture;
    }
    std::string Compare(const std::vector<uint32_t>& picture, const char* name) {
        return test::CompareWithGolden(picture.data(), int(kWidth), int(kHeight),
                                       std::string(TVK_GOLDEN_DIR) + "/" + name);
    }

    TestGuiHost m_host;
    TweakyHost* m_previousHost = nullptr;
    graphics::FontHelpers m_helpers;
    shared_ptr<Tweaky> m_root;
};

StringEnumEntry kModes[] = {{0, "Off"}, {1, "Low"}, {2, "High"}};

TEST_F(TweakPicturesTest, MixedPanelAsTheGoldenShows) {
    bool ticked = true;
    float level = 0.5f;
    int mode = 1;
    StringEnum modes(kModes, 3);
    m_root->Add(tvk::make_shared<Label>("Lighting"));
    shared_ptr<Container> group = m_root->AddGroup("Sun");
    group->AddCheckBox("Shadows", ticked);
    group->AddSlider("Level", 0.0f, 1.0f, 0.25f, &level);
    group->AddButton("Reload", 100, Handler());
    group->AddEnum("Quality", &modes, &mode);
    shared_ptr<EditField> field = group->AddEditField("Name", 80, Handler());
    field->SetValue("sun");
    m_root->AddGlobalControls();
    DrawFrame();  // shows the tree: the bound values arrive
    const std::vector<uint32_t> picture = DrawFrame();
    EXPECT_TRUE(group->FindCheckBox("Shadows")->IsTicked());
    EXPECT_FLOAT_EQ(group->FindSlider("Level")->GetCurrentValue(), 0.5f);
    // The size strip sits in the top-right corner of the drawn area.
    auto* strip = static_cast<SizeControl*>(m_root->GetRoot()->GetChildren().back().get());
    int sw = 0;
    int sh = 0;
    ASSERT_TRUE(strip->Container::GetControlSize(sw, sh));
    EXPECT_EQ(strip->GetChildren().front()->GetPlacement().x1, m_root->GetPlacement().x2 - sw - 2 + 4);
    const Placement reload = group->FindButton("Reload")->GetPlacement();
    EXPECT_EQ(reload.x2 - reload.x1, 100);
    EXPECT_EQ(Compare(picture, "mixed_panel.png"), "");
}

// Eight pages in a strip wider than the root's area: tabs up to the right
// edge, then a right arrow; the arrow moves the first tab on, never past the
// last page, and the left arrow appears once it is past the first. A click
// on a tab selects its page without an event; a click in the page raises
// Clicked on the group.
TEST_F(TweakPicturesTest, ATabStripWiderThanTheRootScrollsByItsArrows) {
    int clicks = 0, changes = 0;
    auto tabs = tvk::make_shared<TabGroup>("Tabs");
    tabs->SetHandler([&](const Event& e) {
        clicks += e.name == Event::Clicked;
        changes += e.name == Event::Changed;
    });
    m_root->Add(tabs);
    const char* const names[] = {"Lighting", "Shadows", "Water", "Particles", "Postprocessing", "Sky", "Fog",
                                 "Terrain"};
    for (const char* name : names) tabs->AddPage(name)->AddButton((std::string("Reload ") + name).c_str(), Handler());
    EXPECT_EQ(tabs->AddPage("Water"), tabs->GetPage("Water")->page) << "one page a name";
    EXPECT_EQ(tabs->GetPages().size(), 8u);
    DrawFrame();
    std::vector<uint32_t> picture = DrawFrame();
    EXPECT_EQ(tabs->GetFirstTab(), 0);
    EXPECT_LT(tabs->GetLastTab(), 7);
    const Placement right = tabs->GetRightArrowRect();
    ASSERT_GT(right.x2, right.x1) << "the strip needs its right arrow";
    EXPECT_LE(right.x2, m_root->GetPlacement().x2);
    EXPECT_EQ(Compare(picture, "tab_strip.png"), "");

    for (int step = 1; step <= 9; ++step) {
        const Placement arrow = tabs->GetRightArrowRect();
        EXPECT_FALSE(tabs->OnClick(float(arrow.x1 + 2), float(arrow.y1 + 2), false));
        EXPECT_EQ(tabs->GetFirstTab(), std::min(step, 7));
        DrawFrame();
    }
    tabs->OnClick(float(tabs->GetLeftArrowRect().x1 + 2), float(tabs->GetLeftArrowRect().y1 + 2), false);
    EXPECT_EQ(tabs->GetFirstTab(), 6);
    while (tabs->GetFirstTab() > 1) {
        tabs->OnClick(float(tabs->GetLeftArrowRect().x1 + 2), float(tabs->GetLeftArrowRect().y1 + 2), false);
        DrawFrame();
    }
    picture = DrawFrame();
    EXPECT_GT(tabs->GetLeftArrowRect().x2, tabs->GetLeftArrowRect().x1);
    EXPECT_EQ(Compare(picture, "tab_strip_scrolled.png"), "");

    // "Water" is the second tab drawn now.
    const Placement water = tabs->GetPage("Water")->tabRect;
    ASSERT_TRUE(tabs->GetPage("Water")->tabVisible);
    tabs->OnClick(float(water.x1 + 2), float(water.y1 + 2), false);
    EXPECT_EQ(tabs->GetSelectedPage(), 2);
    m_host.Drain();
    EXPECT_EQ(changes, 0);
    DrawFrame();
    tabs->OnClick(float(m_root->GetPlacement().x1 + 5), float(m_root->GetPlacement().y2 - 2), false);
    m_host.Drain();
    EXPECT_EQ(clicks, 1);
    // Selecting through the group: Changed once, nothing for the page in
    // view.
    tabs->SetSelectedPage(2);
    tabs->SetSelectedPage(4);
    m_host.Drain();
    EXPECT_EQ(changes, 1);
}

// A drop-down group's pages are kept sorted; typed letters walk the run of
// names they start.
TEST_F(TweakPicturesTest, ADropDownSortsItsPagesAndJumpsByLetters) {
    auto pages = tvk::make_shared<DropdownGroup>("Pages");
    m_root->Add(pages);
    for (const char* name : {"Zeta", "Alpha", "Beta"}) pages->AddPage(name)->AddButton(name, Handler());
    std::vector<std::string> order;
    for (const PageInfo& info : pages->GetPages()) order.push_back(info.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Beta", "Zeta"}));
    pages->AddPage("Amber");
    DrawFrame();
    pages->ShowList();
    struct Case {
        int ch;
        bool used;
        const char* page;  // the cursor's page after it
    };
    for (const Case& c : {Case{'a', true, "Amber"}, Case{'a', true, "Alpha"}, Case{'b', true, "Beta"},
                          Case{'z', true, "Zeta"}, Case{'q', false, "Zeta"}, Case{'A', false, "Zeta"}}) {
        EXPECT_EQ(pages->HandleChar(c.ch), c.used) << char(c.ch);
        EXPECT_EQ(pages->GetPages()[size_t(pages->GetCursor())].name, c.page) << char(c.ch);
    }
}

// Ten pages, a limit of eight rows and room for five: five rows and a
// scroll bar; the wheel moves a row at a time, a drag of more than a row
// scrolls without selecting, a release on a row selects it with Changed,
// Return commits the cursor without.
TEST_F(TweakPicturesTest, AnOpenDropDownScrollsDragsAndSelects) {
    int changes = 0;
    auto pages = tvk::make_shared<DropdownGroup>("Pages", std::string(), 8);
    pages->SetHandler([&](const Event& e) { changes += e.name == Event::Changed; });
    m_root->Add(pages);
    for (int i = 0; i < 10; ++i) {
        const std::string name = std::string("Page ") + char('A' + i);
        pages->AddPage(name)->AddButton(("Reload " + name).c_str(), Handler());
    }
    DrawFrame();
    const int row = pages->GetRowHeight();
    ASSERT_GT(row, 0);
    m_root->SetVisibleArea(int(kWidth), 6 * row + row / 2);
    const Placement header = pages->GetHeaderRect();
    ASSERT_TRUE(pages->OnClick(float(header.x1 + 3), float(header.y1 + 3), true));
    pages->OnClick(float(header.x1 + 3), float(header.y1 + 3), false);
    ASSERT_TRUE(pages->IsListOpen());
    std::vector<uint32_t> picture = DrawFrame();
    EXPECT_EQ(pages->GetVisibleRows(), 5);
    EXPECT_EQ(Compare(picture, "dropdown_open.png"), "");

    const Placement list = pages->GetListRect();
    const float x = float(list.x1 + 5);
    EXPECT_TRUE(pages->OnMouseWheel(x, float(list.y1 + 5), -1.0f));
    EXPECT_EQ(pages->GetFirstRow(), 1) << "max(1, 5 / 4) rows";
    EXPECT_TRUE(pages->OnMouseWheel(x, float(list.y1 + 5), 1.0f));
    EXPECT_EQ(pages->GetFirstRow(), 0);

    // A drag upwards by more than a row scrolls on; the release selects
    // nothing.
    const float y0 = float(list.y1 + row * 3 + 2);
    ASSERT_TRUE(pages->OnClick(x, y0, true));
    EXPECT_TRUE(pages->OnMouseMove(x, y0 - float(row) - 2.0f));
    EXPECT_EQ(pages->GetFirstRow(), 1);
    EXPECT_TRUE(pages->OnClick(x, y0 - float(row) - 2.0f, false));
    EXPECT_TRUE(pages->IsListOpen());
    EXPECT_EQ(pages->GetSelectedPage(), 0);

    // A release on the third row shown selects its page, with Changed.
    DrawFrame();
    ASSERT_TRUE(pages->IsListOpen());
    const float third = float(pages->GetListRect().y1 + row * 2 + 2);
    pages->OnClick(x, third, true);
    pages->OnClick(x, third, false);
    EXPECT_FALSE(pages->IsListOpen());
    EXPECT_EQ(pages->GetSelectedPage(), pages->GetFirstRow() + 2);
    m_host.Drain();
    EXPECT_EQ(changes, 1);

    // Return commits the cursor without Changed.
    pages->ShowList();
    EXPECT_TRUE(pages->HandleKeyDown(input::KEY_END));
    EXPECT_EQ(pages->GetCursor(), 9);
    EXPECT_TRUE(pages->HandleKeyDown(input::KEY_RETURN));
    EXPECT_EQ(pages->GetSelectedPage(), 9);
    EXPECT_FALSE(pages->IsListOpen());
    EXPECT_FALSE(pages->HandleKeyDown(input::KEY_UP)) << "keys only while open";
    m_host.Drain();
    EXPECT_EQ(changes, 1);
    // The settings bar hangs below the page.
    picture = DrawFrame();
    EXPECT_EQ(pages->GetSettingsRect().y1, pages->GetPageRect().y2);
    EXPECT_GT(pages->GetSettingsRect().x2, pages->GetSettingsRect().x1);
    EXPECT_EQ(Compare(picture, "dropdown_closed.png"), "");
}

TEST_F(TweakPicturesTest, OpenColourPickerAsTheGoldenShows) {
    math::Vector3T<float> colour(0.8f, 0.3f, 0.2f);
    // The top container has its root once the first control goes in through
    // the root; a picker added to it before would have none.
    m_root->Add(tvk::make_shared<Label>("Colour"));
    shared_ptr<ColourPicker> picker = m_root->GetRoot()->AddColourPicker("Tint", &colour, {0.0f, 1.0f});
    DrawFrame();
    const Placement bar = picker->GetSwatch()->GetSwatchRect();
    ASSERT_TRUE(m_root->HandleMouseDown(float(bar.x1 + 10), float(bar.y1 + 3)));
    m_root->HandleMouseUp(float(bar.x1 + 10), float(bar.y1 + 3));
    EXPECT_TRUE(picker->GetSwatch()->IsPickerOpen());
    DrawFrame();
    const std::vector<uint32_t> picture = DrawFrame();
    EXPECT_FLOAT_EQ(picker->GetChannels()[0], 0.8f * 255.0f);
    EXPECT_EQ(picker->GetSwatch()->GetPickerRect().y2 - picker->GetSwatch()->GetPickerRect().y1, 125);
    EXPECT_EQ(Compare(picture, "open_colour_picker.png"), "");
}

TEST_F(TweakPicturesTest, TranslucentGradientDrawsTheCheckerboard) {
    shared_ptr<GradientSlider> slider = tvk::make_shared<GradientSlider>("A", 0.0f, 255.0f, 1.0f);
    m_root->Add(slider);
    slider->SetGradient(0xFF000000u, 0x0000FFFFu);
    slider->SetSliderDiscrete(64.0f);
    DrawFrame();
    const std::vector<uint32_t> picture = DrawFrame();
    // Near the left end the red is almost transparent: in the top row the
    // even 7-pixel squares are grey, the odd ones leave the background.
    const Placement bar = slider->GetBarRect();
    const uint32_t square = PixelAt(picture, uint32_t(bar.x1 + 7 * 6 + 3), uint32_t(bar.y1 + 2));
    const uint32_t gap = PixelAt(picture, uint32_t(bar.x1 + 7 * 5 + 3), uint32_t(bar.y1 + 2));
    EXPECT_GT((square >> 8) & 0xFF, ((gap >> 8) & 0xFF) + 0x40u) << std::hex << square << " " << gap;
    // The 235-pixel bar is 58 stripes of 4 (the last from 228) and a 3-pixel
    // end in the right colour, opaque blue; the last stripe is not quite.
    ASSERT_EQ(slider->GetBarWidth(), 235);
    const uint32_t y = uint32_t(bar.y1 + 2);
    for (int x = 232; x < 235; ++x) EXPECT_EQ(PixelAt(picture, uint32_t(bar.x1 + x), y), 0xFF0000FFu) << x;
    EXPECT_NE(PixelAt(picture, uint32_t(bar.x1 + 231), y), 0xFF0000FFu);
    EXPECT_NE(PixelAt(picture, uint32_t(bar.x1 + 235), y), 0xFF0000FFu);
    EXPECT_EQ(Compare(picture, "gradient_checkerboard.png"), "");
}

}  // namespace
}  // namespace tvk::tweak
