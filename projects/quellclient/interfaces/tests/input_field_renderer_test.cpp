// Input fields drawn on the classic 2-D canvas with the test font: text
// before, inside and after the selection, the selection's background, the
// cursor with its shadow, and the clip to the field's box, checked against
// golden pictures and by the pixels that matter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filled_canvas.h"
#include "golden_image.h"
#include "quellclient/interfaces/input_field_renderer.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"

namespace tvk::quellmark {
namespace {

// The four colours differ from one another, so counting one of them on the canvas tells which part
// was drawn.
constexpr uint32_t kBackground = 0xFF202020;
constexpr uint32_t kText = 0xFFFFFFFF;
constexpr uint32_t kSelectedText = 0xFF000000;
constexpr uint32_t kSelection = 0xFF3070FF;

struct Canvas : tvk::test::FilledCanvas {
    Canvas(int w, int h) : FilledCanvas(w, h, kBackground, TVK_INTERFACES_GOLDEN_DIR) {}
};

// Fixture that takes only the contents from the field. Box, selection and cursor are handed to the
// renderer in the layout, so a test can vary them without touching the field's own state.
class InputFieldDraw : public ::testing::Test {
protected:
    void SetUp() override {
        font = jstring::test::MakeTestFont();
        ASSERT_TRUE(font);
        field.SetFont(*font);
        field.SetSize(60, 14);
        field.SetText("Hi box");
    }
    // The field at (4, 3), 60 x 14, its selection as given.
    void Draw(Canvas& c, uint64_t start, uint64_t end, bool cursor, int32_t shadow = -1, int32_t width = 60) {
        InputFieldLayoutParams layout;
        layout.x = 4;
        layout.y = 3;
        // Separate from the field's own width of 60, so a test can draw the same contents into a
        // narrower box.
        layout.width = width;
        layout.height = 14;
        // Start may lie after end; the two are passed on as given, not sorted.
        layout.selectionStart = start;
        layout.selectionEnd = end;
        layout.cursorVisible = cursor;
        InputFieldColourParams colours;
        colours.textColour = kText;
        colours.shadowColour = shadow;
        colours.selectedTextColour = kSelectedText;
        colours.selectionBackgroundColour = kSelection;
        InputFieldRenderer::Draw(layout, colours, field.GetContents(), font.get(), c.pix);
    }

    shared_ptr<jstring::PixfontGeneric> font;
    vd2lib::InputField field;
};

TEST_F(InputFieldDraw, SelectionAndCursorMatchTheGolden) {
    Canvas c(72, 20);
    // Positions 1 to 4 of "Hi box" enclose "i b". The shadow is 0xFF000001, one step off the black
    // of the selected text, so shadow pixels do not count as selected text below.
    Draw(c, 1, 4, true, 0xFF000001);
    EXPECT_EQ(c.Golden("input_field_selection"), "");
    EXPECT_GT(c.Count(kSelection), 0);
    EXPECT_GT(c.Count(kSelectedText), 0);
}

// Without a cursor, 1 to 4 and 4 to 1 must give equal pictures. With one they must differ, since
// it stands at position 1 in the first and at 4 in the second.
TEST_F(InputFieldDraw, AReversedSelectionDrawsTheSameButTheCursorStaysAtItsStart) {
    Canvas forward(72, 20), reversed(72, 20);
    Draw(forward, 1, 4, false);
    Draw(reversed, 4, 1, false);
    // Copied into vectors so that the comparison covers every pixel's value.
    EXPECT_EQ(std::vector<uint32_t>(forward.pixels.data(), forward.pixels.data() + forward.pixels.size()),
              std::vector<uint32_t>(reversed.pixels.data(), reversed.pixels.data() + reversed.pixels.size()));
    Canvas atStart(72, 20), atEnd(72, 20);
    Draw(atStart, 1, 4, true);
    Draw(atEnd, 4, 1, true);
    EXPECT_EQ(atEnd.Golden("input_field_cursor_at_start"), "");
    EXPECT_NE(std::vector<uint32_t>(atStart.pixels.data(), atStart.pixels.data() + atStart.pixels.size()),
              std::vector<uint32_t>(atEnd.pixels.data(), atEnd.pixels.data() + atEnd.pixels.size()))
        << "the cursor follows the selection start";
}

TEST_F(InputFieldDraw, NothingIsDrawnOutsideTheBoxOrWithoutAFont) {
    Canvas clipped(72, 20);
    // The box is 10 wide here, columns 4 to 13 and rows 3 to 16. All six characters are selected
    // and the cursor is on, so text, background and cursor all have to respect the clip.
    Draw(clipped, 0, 6, true, -1, 10);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 72; ++x) {
            if (x < 4 || x >= 14 || y < 3 || y >= 17) {
                // An assertion rather than an expectation, so a failed clip reports its first
                // stray pixel and stops.
                ASSERT_EQ(clipped.pix.GetPixel(x, y), kBackground) << x << "," << y;
            }
        }
    Canvas none(72, 20);
    InputFieldRenderer::Draw({}, {}, field.GetContents(), nullptr, none.pix);
    // All 1440 pixels keep the background when the font is null.
    EXPECT_EQ(none.Count(kBackground), 72 * 20);
}

}  // namespace
}  // namespace tvk::quellmark
