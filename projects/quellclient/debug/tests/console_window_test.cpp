// The console's window and widgets on the classic canvas: the window drawn
// with the usage guide, compared with a golden picture with its rows,
// bounds and thumb asserted; scrolling by rows, dragging, opacity, copying
// the output, and the widgets' layout rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filled_canvas.h"
#include "golden_image.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/debug/widgets/command_line_widget.h"
#include "quellclient/debug/widgets/draw_context.h"
#include "quellclient/debug/widgets/output_widget.h"
#include "quellclient/debug/widgets/scroll_bar_widget.h"
#include "quellclient/debug/widgets/snow_quellmark.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "recording_client.h"

namespace tvk::quellmark {
namespace {

// The fill behind the window. Checks mask off its alpha byte, so a pixel that still reads 0x305070
// shows that the console did not paint there.
constexpr uint32_t kGameColour = 0xff305070;

struct Canvas : tvk::test::FilledCanvas {
    Canvas(int w, int h) : FilledCanvas(w, h, kGameColour) {}
};

// Works on the console's UI directly rather than through the input handler. SetUp sets the font
// but draws nothing, so a test that reads the rows on screen or the drag areas calls Draw first.
class ConsoleWindowTest : public ::tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        ui().SetFont(jstring::test::MakeTestFont());
    }
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    QuellClientConsoleUI& ui() { return console().GetConsoleUI(); }
    // The numbering restarts at 0 on each call, so lines added by two calls can have the same
    // text.
    void Lines(int n) {
        for (int i = 0; i < n; ++i) console().AddMessage(console::LINETYPE_RESULT, "line %d", i);
    }
    // Draws to a canvas that is dropped on return; what stays behind is the UI's layout and drawn
    // opacity.
    void Draw(bool focused = true) {
        Canvas canvas(640, 480);
        ui().Draw(focused, canvas.pix);
    }
};

TEST_F(ConsoleWindowTest, TheWindowWithTheUsageGuide) {
    console().ToggleConsole();
    console().QueueCommand("?", "", -1, true);
    console().QueueCommand("? consolebounds", "", -1, true);
    // Runs both queued commands now, so their echoes and output are in the window before it is
    // drawn.
    console().MainLogic(0.0f);
    console().GetCommandLineObject().SetText("cls");
    console().GetCommandLineObject().SetPos(3);
    // Fixing the tick keeps the blinking cursor in the same phase on every run, which the golden
    // picture depends on.
    ui().GetCommandLineWidget().SetTickForTesting(20);  // the cursor lit
    // On a canvas of 420 by 170 this leaves a margin of 10 pixels on every side, where the
    // background checks below sample.
    ui().SetBounds(math::Rect<int>(10, 10, 400, 150));
    Canvas canvas(420, 170);
    ui().Draw(true, canvas.pix);
    // The bounds, the rows and the thumb behind the picture.
    EXPECT_EQ(ui().GetBounds().width, 400);
    EXPECT_EQ(ui().GetBounds().height, 150);
    EXPECT_EQ(ui().GetLines().size(), 14u) << "three welcome lines, two echoes, the guide's seven and two of help";
    // Rows are counted apart from lines, so the total may exceed the 14 lines but cannot fall
    // below them.
    EXPECT_GE(ui().GetTotalRows(), 14);
    const int32_t onScreen = ui().GetOnScreenLines().first;
    EXPECT_LT(onScreen, ui().GetTotalRows());
    EXPECT_EQ(ui().GetBottomLine(), 0);
    ASSERT_TRUE(ui().GetScrollBar().ThumbIsVisible());
    EXPECT_EQ(ui().GetScrollBar().GetThumbBounds().Bottom(), ui().GetScrollBar().GetContentBounds().Bottom())
        << "at the newest rows";
    EXPECT_EQ(ui().GetDrawnOpacity(), 216);
    EXPECT_EQ(canvas.At(5, 5), kGameColour & 0xffffff) << "nothing outside the window";
    EXPECT_EQ(canvas.At(415, 165), kGameColour & 0xffffff);
    tvk::test::GoldenTolerance tolerance;
    // A colour channel may differ from the picture by up to 2, which leaves room for small
    // rounding differences in blending.
    tolerance.channelTolerance = 2;
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(tvk::test::golden::ToRgba(canvas.pixels.data(), 420, 170), 420, 170,
                                                 std::string(TVK_CONSOLE_GOLDEN_DIR) + "/console_guide.png", tolerance),
              "");
    // Scrolled to the oldest rows, the thumb is at the top.
    ui().Home();
    ui().Draw(true, canvas.pix);
    EXPECT_EQ(ui().GetBottomLine(), ui().GetTotalRows() - onScreen);
    EXPECT_EQ(ui().GetScrollBar().GetThumbBounds().y, ui().GetScrollBar().GetContentBounds().y);
}

TEST_F(ConsoleWindowTest, WithThreeRowsAndRoomForTenAnyScrollPutsThemAtTheTop) {
    Lines(3);
    Draw();
    ASSERT_EQ(ui().GetTotalRows(), 3);
    ASSERT_GE(ui().GetOnScreenLines().first, 10);
    // The height is built from the UI's own measures, so ten rows fit whatever the size of the
    // test font.
    ui().SetBounds(math::Rect<int>(0, 0, 500, 1 + 1 + ui().GetCommandLineHeight() * 2 + ui().GetLineHeight() * 10));
    Draw();
    ASSERT_EQ(ui().GetOnScreenLines().first, 10);
    // The unary plus turns each lambda into a plain function pointer. Without it the four would
    // have different types and could not share one braced list.
    for (auto scroll : {+[](QuellClientConsoleUI& u) { u.ScrollLines(1); }, +[](QuellClientConsoleUI& u) { u.Home(); },
                        +[](QuellClientConsoleUI& u) { u.PageUp(); }, +[](QuellClientConsoleUI& u) { u.End(); }}) {
        scroll(ui());
        // The total less the rows on screen, 3 - 10, is used even when negative: the three rows
        // stand at the top with seven empty ones below. End gives the same value here, not the 0
        // it gives in a full window.
        EXPECT_EQ(ui().GetBottomLine(), -7);
    }
    EXPECT_FALSE(ui().GetScrollBar().ThumbIsVisible());
}

TEST_F(ConsoleWindowTest, ScrollingKeepsTheRowsInViewAndStopsAtTheOldest) {
    Lines(60);
    Draw();
    const int32_t onScreen = ui().GetOnScreenLines().first;
    ui().PageUp();
    EXPECT_EQ(ui().GetBottomLine(), onScreen);
    Lines(2);  // new output while scrolled up keeps the same rows in view
    // The bottom line is an offset from the newest row, so it must grow by the two rows added or
    // the view would slide.
    EXPECT_EQ(ui().GetBottomLine(), onScreen + 2);
    ui().Home();
    EXPECT_EQ(ui().GetBottomLine(), ui().GetTotalRows() - onScreen);
    // The bar runs the other way from the bottom line: its value is 0 at the oldest rows, where
    // the bottom line is largest.
    EXPECT_FLOAT_EQ(ui().GetScrollBar().Value(), 0.0f);
    ui().End();
    EXPECT_EQ(ui().GetBottomLine(), 0);
    Lines(1);
    EXPECT_EQ(ui().GetBottomLine(), 0) << "at the bottom the new line shows";
}

TEST_F(ConsoleWindowTest, TheOldestLineLeavesAfter1024) {
    Lines(1030);
    EXPECT_EQ(ui().GetLines().size(), 1024u);
    EXPECT_STREQ(ui().GetLines().back().m_text.c_str(), "line 6");
}

TEST_F(ConsoleWindowTest, DragsMoveAndResizeWithinTheirLimits) {
    Draw();
    struct Case {
        math::Point<int> at;
        ConsoleDragType type;
    };
    // The right edge can be grabbed from both sides: 490 lies inside the 500 wide window and 515
    // outside it, and both resize the width. Near the corner the two directions combine.
    const Case hits[] = {
        {{100, 50}, CONSOLE_DRAG_MOVE},      {{490, 50}, CONSOLE_DRAG_RESIZE_WIDTH},
        {{515, 50}, CONSOLE_DRAG_RESIZE_WIDTH}, {{100, 190}, CONSOLE_DRAG_RESIZE_HEIGHT},
        {{495, 195}, CONSOLE_DRAG_RESIZE_BOTH}, {{600, 50}, CONSOLE_DRAG_NONE},
    };
    for (const Case& c : hits) EXPECT_EQ(ui().GetDragTypeAtPosition(c.at), c.type) << c.at.x << "," << c.at.y;
    // The point is a distance to move by, not a position. Shrinking by far more than the window's
    // size shows the smallest size it can take, 200 by 100.
    ui().HandlePointerDrag(CONSOLE_DRAG_RESIZE_BOTH, math::Point<int>(-1000, -1000));
    EXPECT_EQ(ui().GetBounds().width, 200);
    EXPECT_EQ(ui().GetBounds().height, 100);
    // The left and top edges stop at 0 and the excess is not remembered, so the next move of 30,
    // 40 lands exactly there.
    ui().HandlePointerDrag(CONSOLE_DRAG_MOVE, math::Point<int>(-50, -50));
    EXPECT_EQ(ui().GetBounds().x, 0);
    EXPECT_EQ(ui().GetBounds().y, 0);
    ui().HandlePointerDrag(CONSOLE_DRAG_MOVE, math::Point<int>(30, 40));
    EXPECT_EQ(ui().GetBounds().x, 30);
    EXPECT_EQ(ui().GetBounds().y, 40);
}

TEST_F(ConsoleWindowTest, FocusSetsTheOpacity) {
    Draw(true);
    EXPECT_EQ(ui().GetDrawnOpacity(), 216);
    // The lost focus is given to SetOpacity as well as to the Draw that follows, and the drawn
    // value falls from 216 to 127.
    ui().SetOpacity(false);
    Draw(false);
    EXPECT_EQ(ui().GetDrawnOpacity(), 127);
}

TEST_F(ConsoleWindowTest, CopyingTheOutputDropsTheMarkUp) {
    EXPECT_EQ(ui().GetEntireBufferText(), "");
    console().AddMessage(console::LINETYPE_RESULT, "<col=ffa0ff>cls</col> : clear the output window.");
    console().AddMessage(console::LINETYPE_RESULT, "a<lt>b");
    // Every run from "<" to ">" goes, "<lt>" too.
    EXPECT_EQ(ui().GetEntireBufferText(), "cls : clear the output window.\nab\n");
}

TEST_F(ConsoleWindowTest, ClsEmptiesTheWindowButNotTheCore) {
    Lines(5);
    console().ExecuteCommand("cls", false, "", -1, false);
    EXPECT_TRUE(ui().GetLines().empty());
    // The console keeps its own message history beside the window's lines, and clearing the window
    // must leave it alone.
    EXPECT_GE(console().GetMessageHistory().size(), 5u);
}

// A widget that counts its layouts.
class CountingWidget : public widgets::Widget {
public:
    int layouts = 0;

protected:
    void DrawContents(widgets::DrawContext&) override {}
    void LayoutOverride() override { ++layouts; }
};

TEST(ConsoleWidgets, LayoutAppliesBordersAndPaddingOnce) {
    CountingWidget widget;
    widget.SetPadding(widgets::Padding(8, 4, 8, 4));
    widget.SetBorderTop(true);
    widget.Layout(10, 20, 100, 30);
    // The rectangle and the settings are unchanged, so this call must not reach LayoutOverride a
    // second time.
    widget.Layout(10, 20, 100, 30);
    EXPECT_EQ(widget.layouts, 1);
    EXPECT_EQ(widget.GetContentBounds().x, 18);
    // The top border adds one pixel to the padding: 20 + 4 + 1 is 25. The height loses the same
    // pixel, 30 - 4 - 4 - 1 being 21, while the width loses the padding alone, 100 - 16.
    EXPECT_EQ(widget.GetContentBounds().y, 25);
    EXPECT_EQ(widget.GetContentBounds().width, 84);
    EXPECT_EQ(widget.GetContentBounds().height, 21);
    widget.SetPadding(50);
    // Padding of 50 on both sides would leave 40 - 100 pixels; the content size stops at 0 instead
    // of turning negative.
    widget.Layout(0, 0, 40, 40);
    EXPECT_EQ(widget.GetContentBounds().width, 0);
    EXPECT_EQ(widget.GetContentBounds().height, 0);
}

TEST(ConsoleWidgets, TheScrollBarClampsAndHidesItsThumb) {
    widgets::ScrollBarWidget bar;
    bar.SetPadding(2);
    // Padding of 2 leaves a track 100 pixels high, starting at y 2.
    bar.Layout(0, 0, 16, 104);
    bar.Value(2.0f);
    EXPECT_EQ(bar.Value(), 1.0f);
    bar.SetThumbRelativeHeight(-1.0f);
    EXPECT_EQ(bar.GetThumbRelativeHeight(), 0.0f);
    EXPECT_EQ(bar.GetThumbBounds().width, 0) << "hidden: empty";
    bar.SetThumbRelativeHeight(0.25f);
    bar.SetThumbVisible(true);
    EXPECT_EQ(bar.GetThumbBounds().height, 25);
    // The value is still 1 from the clamp above, so the thumb sits at the end of its travel: the
    // 100 pixel track less the 25 pixel thumb.
    EXPECT_EQ(bar.GetThumbBounds().y, 2 + 75);
    // Moving by the whole 75 pixels of travel takes the value from 1 to 0.
    bar.MoveThumb(-75);
    EXPECT_EQ(bar.Value(), 0.0f);
}

TEST(ConsoleWidgets, SnowPilesAreWhiteColumnsFromTheBottom) {
    Canvas canvas(40, 30);
    widgets::DrawContext context(canvas.pix, jstring::test::MakeTestFont());
    widgets::Snow_Quellmark snow(&context);
    snow.MainDraw(0, 0, 40, 30);  // the piles take the width
    snow.AddToPile(20);
    ASSERT_EQ(snow.GetSnowPiles()[20], 1);
    // Wipes what MainDraw painted, so that the pixels read below come from the piles alone.
    canvas.pix.FillRect(0, 0, 40, 30, 0);
    snow.DrawSnowPiles(0, 0, 40, 30);
    const uint32_t pile = canvas.At(20, 29);
    // White at alpha 40 over black gives 255 * 40 / 255, about 40, in every channel; the margin of
    // 2 allows for rounding.
    EXPECT_NEAR(int(pile >> 16), 40, 2) << "white at alpha 40 over black";
    EXPECT_EQ(pile >> 16, pile & 0xff);
    EXPECT_EQ(canvas.At(19, 29), 0u);
    // A pile of height 1 stands on the bottom row, 29, so two rows further up must still be black.
    EXPECT_EQ(canvas.At(20, 27), 0u) << "only as high as the pile";
}

}  // namespace
}  // namespace tvk::quellmark
