// The engine console window's command line and snow: the keys of the line
// (characters it takes and refuses, Shift selections, word deletes with
// Control, the edges), its scrolling, and pictures through a real core's GUI
// manager with the sans sprite font: a line with a selection and a recall
// match, and snow on a fixed clock with its piles on the area's bottom.
#include "console/window/console_edit_line.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "math/random/random.h"
#include "console/window/console_snow.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

std::string Text(const ConsoleEditLine& line) { return line.GetText(); }

// Characters: 32 to 191 but 128 go in; every character counts as used.
TEST(ConsoleEditLine, OnlyPlainCharactersGoInButAllAreUsed) {
    ConsoleEditLine line;
    for (const int c : {int('a'), 31, 128, 192, 0x263A, int(' '), 191, int('z')}) EXPECT_TRUE(line.HandleChar(c)) << c;
    EXPECT_EQ(Text(line), std::string("a \xbfz"));
}

// Shift and Left twice at the end of "abc" select "bc"; Left without Shift
// then puts the cursor at the selection's start and drops it.
TEST(ConsoleEditLine, ShiftExtendsTheSelectionAndLeftCollapsesIt) {
    ConsoleEditLine line;
    line.SetText("abc");
    line.SetPos(3);
    EXPECT_FALSE(line.HandleKeyDown(input::KEY_SHIFT_LEFT));
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_LEFT));
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_LEFT));
    int lo = 0, hi = 0;
    ASSERT_TRUE(line.GetSelectionRange(lo, hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    EXPECT_FALSE(line.HandleKeyUp(input::KEY_SHIFT_LEFT));
    line.HandleKeyDown(input::KEY_LEFT);
    EXPECT_FALSE(line.GetSelectionRange(lo, hi));
    EXPECT_EQ(line.GetPos(), 1);
    // Typing replaces a selection.
    line.SetSelectionStart(3);
    line.HandleChar('X');
    EXPECT_EQ(Text(line), "aX");
}

// The edges, the word delete with Control and the keys the line leaves to
// others.
TEST(ConsoleEditLine, EditingKeysAsTheirTableSays) {
    ConsoleEditLine line;
    line.SetText("one two");
    line.SetPos(0);
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_BACKSPACE));
    EXPECT_EQ(Text(line), "one two") << "nothing before the start";
    line.HandleKeyDown(input::KEY_END);
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_DEL));
    EXPECT_EQ(Text(line), "one two") << "nothing after the end";
    input::InputState::OnKeyDown(input::KEY_CONTROL_LEFT);
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_BACKSPACE));
    input::InputState::OnKeyUp(input::KEY_CONTROL_LEFT);
    EXPECT_EQ(Text(line), "one ") << "the word goes, the space stays";
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_SPACE));
    EXPECT_EQ(Text(line), "one ") << "space arrives as a character";
    EXPECT_TRUE(line.HandleKeyUp(input::KEY_SPACE));
    EXPECT_FALSE(line.HandleKeyDown(input::KEY_UP));
    EXPECT_TRUE(line.HandleKeyDown(input::KEY_A)) << "A without Control is used, selecting nothing";
    int lo = 0, hi = 0;
    EXPECT_FALSE(line.GetSelectionRange(lo, hi));
    input::InputState::OnKeyDown(input::KEY_CONTROL_LEFT);
    line.HandleKeyDown(input::KEY_A);
    input::InputState::OnKeyUp(input::KEY_CONTROL_LEFT);
    ASSERT_TRUE(line.GetSelectionRange(lo, hi));
    EXPECT_EQ(hi - lo, 4);
    // A shorter text pulls the cursor and the anchor into it.
    line.SetText("ab");
    EXPECT_EQ(line.GetPos(), 2);
    EXPECT_LE(line.GetSelectionStart(), 2);
}

class ConsoleEditLineDrawTest : public test::UIDrawFixture {
protected:
    static constexpr int kW = 240, kH = 60;
    void SetUp() override {
        test::UIDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
    }
    std::vector<uint32_t> Frame(const std::function<void()>& draw) {
        graphics::GUIManager& gui = m_core->GetGUIManager();
        m_core->BeginFrame();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, kW, kH);
        gui.Begin(PictureState(math::Vector4T<float>(0.1f, 0.1f, 0.15f, 1.0f), kW, kH));
        draw();
        gui.End();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        return picture;
    }
    int WidthOf(const std::string& text) const {
        return graphics::FontHelpers::GetStringWidth(text, m_font->GetFontMetrics(), true);
    }
};

// The cursor stays a fifth of the box from its right edge: with a
// 100-pixel box it scrolls to 2 x 20 + cursor - 100.
TEST_F(ConsoleEditLineDrawTest, TheLineScrollsToKeepTheCursorInView) {
    if (IsSkipped()) return;
    ConsoleEditLine line;
    const std::string text = "teleport 3200 3200 0 then again";
    line.SetText(text.c_str());
    line.SetCursorShown(false);
    struct Case {
        int pos;
    };
    for (const Case& c : {Case{2}, Case{int(text.size())}, Case{14}, Case{0}}) {
        line.SetPos(c.pos);
        const int before = line.GetScrollX();
        Frame([&] { line.Draw(10, 10, 110, 30, m_font, m_core.get(), &m_helpers, 0, nullptr); });
        const int cursor = WidthOf(text.substr(0, size_t(c.pos)));
        int expected = before;
        if (before > 0 && cursor - before < 20) {
            expected = WidthOf(text) < 100 ? 0 : std::max(0, cursor - 40);
        } else if (cursor - before > 80) {
            expected = std::max(0, 40 + cursor - 100);
        }
        EXPECT_EQ(line.GetScrollX(), expected) << c.pos;
    }
    EXPECT_EQ(line.GetScrollX(), 0) << "back at the start";
}

// A selection, a recall match and a formatter that shows the text in
// capitals, as the golden shows.
TEST_F(ConsoleEditLineDrawTest, ASelectionAndAMatchAsTheGoldenShows) {
    if (IsSkipped()) return;
    ConsoleEditLine line;
    line.SetText("highlight_add 12");
    line.SetPos(16);
    line.SetSelectionStart(10);
    line.SetCursorShown(false);
    const ConsoleEditLine::Formatter upper = [](StringView text, ConsoleEditLine::DisplayText& out) {
        for (const char c : std::string_view(text.data(), text.size())) out.push_back(char(std::toupper(c)));
    };
    const std::vector<uint32_t> picture = Frame([&] {
        line.Draw(8, 8, 232, 26, m_font, m_core.get(), &m_helpers, 5, nullptr);
        line.Draw(8, 32, 232, 50, m_font, m_core.get(), &m_helpers, 0, &upper);
    });
    EXPECT_EQ(CompareWithGolden(picture, kW, kH, "console_edit_line.png"), "");
}

// Snow on a fixed clock and seed over an area away from the top: flakes
// fall inside it and the piles stand on its bottom edge.
TEST_F(ConsoleEditLineDrawTest, SnowFallsAndPilesOnTheAreasBottom) {
    if (IsSkipped()) return;
    static uint64_t now = SystemTimer::ConvertMStoNS(5000000);
    SystemTimer::SetTimeSourceForTesting([] { return now; });
    FrameTime::NewFrame();
    math::g_Rand.SetSeed(7);
    {
        ConsoleSnow snow(*m_core);
        std::vector<uint32_t> picture;
        for (int frame = 0; frame < 150; ++frame) {
            now += SystemTimer::ConvertMStoNS(40);
            FrameTime::NewFrame();
            picture = Frame([&] { snow.MainDraw(20, 10, 200, 40); });
        }
        int piled = 0;
        for (uint16_t p : snow.GetSnowPiles()) piled += p;
        EXPECT_GT(piled, 0);
        EXPECT_GT(snow.GetSnowFlakes().size(), 0u);
        // Nothing above the area's top or below its bottom.
        const uint32_t clear = picture[0];
        for (int x = 0; x < kW; ++x) {
            for (int y : {0, 5, 55, 59}) EXPECT_EQ(picture[size_t(y) * kW + size_t(x)], clear) << x << ", " << y;
        }
        EXPECT_EQ(CompareWithGolden(picture, kW, kH, "console_snow.png"), "");
    }
    SystemTimer::SetTimeSourceForTesting(nullptr);
}

}  // namespace
}  // namespace tvk::ui
