/*
 * Drives the console's edit line through its editing calls and checks the text, the cursor and the
 * selection anchor that result. The selection is the span between anchor and cursor, in either
 * order, and an anchor of -1 means there is none. Most tests build a line with a helper, apply one
 * or more operations and read the state back; the wider ones walk a table of cases. The clipboard
 * tests go through a fixture that first starts a dummy video driver, and each holds a lock object
 * while it touches the clipboard.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "clipboard_lock.h"
#include "dummy_video.h"
#include "console/command_line.h"
#include "hal/clipboard/clipboard.h"

namespace tvk::game::console {
namespace {

// The text must go in before the cursor, because SetPos clamps to the current length: position 5
// on a still empty line would end up as 0. The anchor is left at -1, so a test that wants a
// selection sets one itself.
CommandLine Make(const char* text, int32_t pos) {
    CommandLine line;
    line.SetText(text);
    line.SetPos(pos);
    return line;
}

TEST(CommandLine, StartsEmptyWithTheCursorShown) {
    CommandLine line;
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(line.GetPos(), 0);
    // -1 is "no anchor". 0 would not do for that, since it is a valid anchor at the start of the
    // text.
    EXPECT_EQ(line.GetSelectionStart(), -1);
    EXPECT_TRUE(line.GetCursorShown());
}

TEST(CommandLine, WordMovesStopAtWordStarts) {
    // The words start at offsets 0 and 3 and the text ends at 5. Leftward the cursor goes 5, 3, 0
    // and then stays; rightward it goes 0, 3, 5 and then stays, the end of the text counting as
    // the last stop.
    CommandLine line = Make("ab cd", 5);
    line.WordLeft();
    EXPECT_EQ(line.GetPos(), 3);
    line.WordLeft();
    EXPECT_EQ(line.GetPos(), 0);
    line.WordLeft();
    EXPECT_EQ(line.GetPos(), 0);
    line.WordRight();
    EXPECT_EQ(line.GetPos(), 3);
    line.WordRight();
    EXPECT_EQ(line.GetPos(), 5);
    line.WordRight();
    EXPECT_EQ(line.GetPos(), 5);

    struct Case {
        const char* text;
        // Start offset for both moves; left and right are the offsets expected after one step each
        // way.
        int32_t from;
        int32_t left;
        int32_t right;
    };
    // Runs of blanks are crossed in one step. From 4 in "ab   cd", inside the gap, left skips the
    // blanks and then "ab" to reach 0, while right stops at 5 where "cd" begins. With only blanks
    // before the cursor, as at 2 in "  ab", left goes to 0. The last case shows a tab separating
    // words like a space.
    const Case cases[] = {
        {"ab   cd", 7, 5, 7}, {"ab   cd", 4, 0, 5}, {"  ab", 4, 2, 4},
        {"  ab", 2, 0, 4},    {"ab cd", 1, 0, 3},   {"a\tb", 3, 2, 3},
    };
    for (const Case& c : cases) {
        CommandLine left = Make(c.text, c.from);
        left.WordLeft();
        EXPECT_EQ(left.GetPos(), c.left) << c.text << " from " << c.from;
        // A second line is built so that the right move starts at the case's offset and not where
        // the left move ended.
        CommandLine right = Make(c.text, c.from);
        right.WordRight();
        EXPECT_EQ(right.GetPos(), c.right) << c.text << " from " << c.from;
    }
}

TEST(CommandLine, SelectAllThenTypingReplacesEverything) {
    // The cursor at 3 must not matter: SelectAll covers 0 to 11 wherever the cursor was.
    CommandLine line = Make("hello world", 3);
    line.SelectAll();
    int32_t start = 0;
    int32_t end = 0;
    CommandLine::Text selected;
    ASSERT_TRUE(line.GetSelection(start, end, selected));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 11);
    EXPECT_EQ(selected, "hello world");
    // Insert removes the selection first, so the eleven characters go, 'x' lands at 0 and the
    // cursor ends at 1 with nothing selected.
    line.Insert('x');
    EXPECT_STREQ(line.GetText(), "x");
    EXPECT_EQ(line.GetPos(), 1);
    EXPECT_FALSE(line.GetSelection(start, end));
}

// SelectNone puts cursor and anchor both at 0, which is an empty selection and not the same as no
// anchor. DeleteSelection then returns false and leaves the text alone, yet it still resets the
// anchor to -1.
TEST(CommandLine, SelectNoneLeavesAnEmptySelectionAtTheStart) {
    CommandLine line = Make("abc", 2);
    line.SelectNone();
    int32_t start = 0;
    int32_t end = 0;
    EXPECT_FALSE(line.GetSelection(start, end));
    EXPECT_EQ(line.GetPos(), 0);
    EXPECT_EQ(line.GetSelectionStart(), 0);
    EXPECT_FALSE(line.DeleteSelection());
    EXPECT_EQ(line.GetSelectionStart(), -1);
    EXPECT_STREQ(line.GetText(), "abc");
}

// With a selection, an arrow key jumps to that side's end instead of moving one character: from
// cursor 3 with anchor 1, Left gives 1 and not 2. The anchor may lie on either side of the cursor,
// and it is dropped afterwards.
TEST(CommandLine, LeftAndRightCollapseASelectionToItsEnds) {
    CommandLine left = Make("abcd", 3);
    left.SetSelectionStart(1);
    left.Left();
    EXPECT_EQ(left.GetPos(), 1);
    EXPECT_EQ(left.GetSelectionStart(), -1);

    CommandLine right = Make("abcd", 1);
    right.SetSelectionStart(3);
    right.Right();
    EXPECT_EQ(right.GetPos(), 3);
    EXPECT_EQ(right.GetSelectionStart(), -1);

    // Without a selection the arrows stop at 0 and at the text length.
    CommandLine edges = Make("ab", 0);
    edges.Left();
    EXPECT_EQ(edges.GetPos(), 0);
    edges.End();
    edges.Right();
    EXPECT_EQ(edges.GetPos(), 2);
}

TEST(CommandLine, SelectingExtendsTheSelection) {
    CommandLine line = Make("abcdef", 1);
    line.SetSelectionStart(1);
    // While selecting is on, moves keep the anchor instead of collapsing the selection. The anchor
    // stays at 1 as the cursor goes 2, 3 and then 6, which selects "bcdef".
    line.SetSelecting(true);
    line.Right();
    line.Right();
    line.WordRight();
    // Leaving selecting mode keeps the selection already made, so the Backspace below deletes all
    // of it and not one character.
    line.SetSelecting(false);
    CommandLine::Text selected;
    int32_t start = 0;
    int32_t end = 0;
    ASSERT_TRUE(line.GetSelection(start, end, selected));
    EXPECT_EQ(selected, "bcdef");
    line.Backspace();
    EXPECT_STREQ(line.GetText(), "a");
    EXPECT_EQ(line.GetPos(), 1);
}

// Backspace takes the character before the cursor and moves back by one; Delete takes the one
// after it and leaves the cursor in place. Each has nothing to remove at its own edge of the text.
TEST(CommandLine, DeletionsAtTheEdgesChangeNothing) {
    CommandLine start = Make("abc", 0);
    start.Backspace();
    EXPECT_STREQ(start.GetText(), "abc");
    EXPECT_EQ(start.GetPos(), 0);
    CommandLine end = Make("abc", 3);
    end.Delete();
    EXPECT_STREQ(end.GetText(), "abc");
    end.Backspace();
    EXPECT_STREQ(end.GetText(), "ab");
    EXPECT_EQ(end.GetPos(), 2);
    CommandLine middle = Make("abc", 1);
    middle.Delete();
    EXPECT_STREQ(middle.GetText(), "ac");
    EXPECT_EQ(middle.GetPos(), 1);
}

TEST(CommandLine, WordAndLineDeletions) {
    struct Case {
        const char* text;
        int32_t pos;
        // A pointer to member lets one loop run a different deletion for each case.
        void (CommandLine::*op)();
        const char* after;
        int32_t posAfter;
    };
    // The word deletions remove what the matching word move would cross, blanks included. At 3 in
    // "ab cd", DelWordLeft removes "ab " and leaves "cd"; at 1, DelWordRight removes "b " and
    // leaves "acd".
    const Case cases[] = {
        {"ab cd", 5, &CommandLine::DelWordLeft, "ab ", 3},
        {"ab cd", 3, &CommandLine::DelWordLeft, "cd", 0},
        {"ab cd", 0, &CommandLine::DelWordLeft, "ab cd", 0},
        {"ab cd", 0, &CommandLine::DelWordRight, "cd", 0},
        {"ab cd", 1, &CommandLine::DelWordRight, "acd", 1},
        {"ab cd", 5, &CommandLine::DelWordRight, "ab cd", 5},
        {"ab cd", 2, &CommandLine::DelToStartOfLine, " cd", 0},
        {"ab cd", 2, &CommandLine::DelToEndOfLine, "ab", 2},
    };
    for (const Case& c : cases) {
        CommandLine line = Make(c.text, c.pos);
        (line.*c.op)();
        EXPECT_STREQ(line.GetText(), c.after) << c.text << " at " << c.pos;
        EXPECT_EQ(line.GetPos(), c.posAfter) << c.text << " at " << c.pos;
    }
}

// Deleting words while selecting shrinks the text under the anchor: the
// anchor must follow the text, or the selection would reach past its end.
TEST(CommandLine, DeletionsWhileSelectingKeepTheAnchorInsideTheText) {
    struct Case {
        const char* text;
        int32_t pos;
        int32_t anchor;
        void (CommandLine::*op)();
        const char* after;
        const char* selectedAfter;  // nullptr: no selection left
    };
    // In the first case DelWordRight removes the 4 bytes "def ", so the anchor drops from 11 to 7,
    // the new length, and 4 to 7 selects "ghi". In the fourth, the anchor at 5 lies inside the
    // deleted span 4 to 7, so nothing stays selected.
    const Case cases[] = {
        {"abc def ghi", 4, 11, &CommandLine::DelWordRight, "abc ghi", "ghi"},
        {"abc def ghi", 4, 10, &CommandLine::DelWordRight, "abc ghi", "gh"},
        {"abc def ghi", 8, 11, &CommandLine::DelWordLeft, "abc ghi", "ghi"},
        {"abc def", 7, 5, &CommandLine::DelWordLeft, "abc ", nullptr},
        {"abc def", 4, 7, &CommandLine::DelToStartOfLine, "def", "def"},
        {"abc def", 3, 7, &CommandLine::DelToEndOfLine, "abc", nullptr},
    };
    for (const Case& c : cases) {
        CommandLine line = Make(c.text, c.pos);
        line.SetSelectionStart(c.anchor);
        line.SetSelecting(true);
        (line.*c.op)();
        EXPECT_STREQ(line.GetText(), c.after) << c.text;
        // This holds for -1 as well, and it catches an anchor beyond the text even in the cases
        // that expect no selection.
        EXPECT_LE(line.GetSelectionStart(), static_cast<int32_t>(std::strlen(line.GetText()))) << c.text;
        int32_t start = 0;
        int32_t end = 0;
        CommandLine::Text selected;
        if (c.selectedAfter == nullptr) {
            EXPECT_FALSE(line.GetSelection(start, end, selected)) << c.text << ": " << selected.c_str();
        } else {
            ASSERT_TRUE(line.GetSelection(start, end, selected)) << c.text;
            EXPECT_EQ(selected, c.selectedAfter) << c.text;
        }
    }
}

// A long line lives on the heap and a short one inline: an anchor left past a
// shrunken text would read freed or foreign bytes (the sanitizer build shows it).
TEST(CommandLine, SelectionNeverReachesPastTheText) {
    CommandLine line = Make("short", 5);
    // An anchor of 400 on a 5 byte text counts as 5. With the cursor at 5 the selection is empty;
    // with the cursor at 1 it covers 1 to 5.
    line.SetSelectionStart(400);
    int32_t start = 0;
    int32_t end = 0;
    CommandLine::Text selected;
    EXPECT_FALSE(line.GetSelection(start, end, selected)) << "the cursor is at the end: nothing lies beyond it";
    line.SetPos(1);
    ASSERT_TRUE(line.GetSelection(start, end, selected));
    EXPECT_EQ(selected, "hort");

    const std::string text(300, 'x');
    // Cursor and anchor both sit at 300, so deleting to the start empties the text and the anchor
    // has to come down with it.
    CommandLine grown = Make(text.c_str(), 300);
    grown.SetSelecting(true);
    grown.SetSelectionStart(300);
    grown.DelToStartOfLine();
    EXPECT_FALSE(grown.GetSelection(start, end, selected));
}

// Shorter text clamps the cursor from 6 to 2 and the anchor from 5 to 2; the anchor is pulled in,
// not cleared.
TEST(CommandLine, SetTextPullsTheCursorAndAnchorBack) {
    CommandLine line = Make("abcdef", 6);
    line.SetSelectionStart(5);
    line.SetText("ab");
    EXPECT_EQ(line.GetPos(), 2);
    EXPECT_EQ(line.GetSelectionStart(), 2);
    line.SetText("abcdef");
    EXPECT_EQ(line.GetPos(), 2) << "a longer text does not move the cursor";
    line.SetPos(-4);
    EXPECT_EQ(line.GetPos(), 0);
    line.SetPos(99);
    EXPECT_EQ(line.GetPos(), 6);
}

TEST(CommandLine, InsertingAStringAndGrowingPastTheInlineRoom) {
    CommandLine line = Make("ad", 1);
    line.Insert(StringView("bc"));
    EXPECT_STREQ(line.GetText(), "abcd");
    EXPECT_EQ(line.GetPos(), 3);
    const std::string longText(300, 'z');
    // The cursor is at 3, before the 'd', so it has to move to the end for the long text to be
    // appended: 4 + 300 gives 304.
    line.End();
    line.Insert(StringView(longText));
    EXPECT_EQ(std::string(line.GetText()), "abcd" + longText);
    EXPECT_EQ(line.GetPos(), 304);
}

TEST(CommandLine, ResetAndSwap) {
    CommandLine a = Make("one", 2);
    a.SetSelectionStart(0);
    CommandLine b = Make("second", 6);
    // Text, cursor and anchor travel together: the line without an anchor passes its -1 on, and
    // the other line receives the 0.
    a.swap(b);
    EXPECT_STREQ(a.GetText(), "second");
    EXPECT_EQ(a.GetPos(), 6);
    EXPECT_EQ(a.GetSelectionStart(), -1);
    EXPECT_STREQ(b.GetText(), "one");
    EXPECT_EQ(b.GetSelectionStart(), 0);
    b.Reset();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetPos(), 0);
    EXPECT_EQ(b.GetSelectionStart(), -1);
}

// The clipboard needs the video layer; the dummy driver keeps its text in
// memory, so these need no display.
class CommandLineClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine where the driver cannot
        // start reports a skip and not a failure.
        if (!m_video.Start()) GTEST_SKIP() << "no video layer: " << SDL_GetError();
    }
    static std::string ClipboardText() { return ::tvk::test::DummyVideo::ClipboardText(); }
    ::tvk::test::DummyVideo m_video;
};

TEST_F(CommandLineClipboard, CopyCutAndPaste) {
    const ::tvk::test::ClipboardLock clipboardLock;
    // "kept" is a marker: if the copy below wrote anything, even an empty string, the marker would
    // be gone.
    ASSERT_TRUE(Clipboard::SetText("kept", 4));
    CommandLine line = Make("hello world", 5);
    line.ClipboardCopy();
    EXPECT_EQ(ClipboardText(), "kept") << "an empty selection copies nothing";

    // Anchor 0 and cursor 5 select "hello". Cutting copies it before deleting it, and the cursor
    // falls back to 0.
    line.SetSelectionStart(0);
    line.ClipboardCut();
    EXPECT_EQ(ClipboardText(), "hello");
    EXPECT_STREQ(line.GetText(), " world");
    EXPECT_EQ(line.GetPos(), 0);

    line.End();
    line.ClipboardPaste();
    EXPECT_STREQ(line.GetText(), " worldhello");
    EXPECT_EQ(line.GetPos(), 11);

    ASSERT_TRUE(Clipboard::SetText("a\nb", 3));
    line.SelectAll();
    line.ClipboardPaste();
    EXPECT_STREQ(line.GetText(), "a\nb") << "pastes replace the selection, line breaks included";

    // Pasting from an empty clipboard leaves the line as it was.
    ASSERT_TRUE(Clipboard::SetText("", 0));
    line.ClipboardPaste();
    EXPECT_STREQ(line.GetText(), "a\nb");
}

TEST_F(CommandLineClipboard, CopyAfterDeletingWordsWhileSelectingCopiesOnlyLiveText) {
    const ::tvk::test::ClipboardLock clipboardLock;
    ASSERT_TRUE(Clipboard::SetText("kept", 4));
    CommandLine line = Make("one two three", 4);
    line.SetSelecting(true);
    // The selection is 4 to 13. The first deletion removes "two " and brings the anchor to 9, the
    // second removes "three" and brings it to 4, where the cursor is, so the copy finds an empty
    // selection.
    line.SetSelectionStart(13);
    line.DelWordRight();
    line.DelWordRight();
    EXPECT_STREQ(line.GetText(), "one ");
    line.ClipboardCopy();
    EXPECT_EQ(ClipboardText(), "kept") << "every selected byte was deleted: nothing to copy";
}

}  // namespace
}  // namespace tvk::game::console
