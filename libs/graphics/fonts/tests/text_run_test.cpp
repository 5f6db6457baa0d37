/*
 * Checks a text run that stores characters with their positions and lays them out again when the
 * text, wrapping, spacing, alignment or visibility changes. Laid() builds a run under given limits
 * from a font with small advances, and Utf8() reads the text back, so a test can edit a run and
 * then compare both text and positions. Slices are checked as ranges over a run. A newline belongs
 * to the line it starts, which shifts the expected indices and coordinates wherever text has
 * several lines.
 */
#include "graphics/fonts/text_run.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "graphics/fonts/font_helpers.h"

#include <cstring>

namespace tvk::graphics {
namespace {

shared_ptr<FontMetrics> Metrics() {
    fixed_vector<FontGlyphInfo, 256> glyphs(256);
    glyphs['a'] = {5, 7, 6, 0, 2};
    glyphs['*'] = {4, 4, 5, 0, 3};
    glyphs[' '] = {0, 0, 3, 0, 0};
    // Each call makes a new object, so a test can clear its own metrics without touching
    // another's. Tab and newline get no advance, which the tab rule below relies on.
    shared_ptr<FontMetrics> m = make_shared<FontMetrics>();
    m->SetCoreMetricData(7, std::move(glyphs), 12, 9, 6, 10, 3);
    return m;
}

TEST(FontMetrics, CoreMetricDataSetsTheMeasuresAndLeavesTheTypeInvalid) {
    shared_ptr<FontMetrics> m = Metrics();
    EXPECT_EQ(m->GetID(), 7u);
    EXPECT_EQ(m->GetVerticalSpacing(), 12);
    EXPECT_EQ(m->GetBaseLine(), 12);
    EXPECT_EQ(m->GetUpperCaseAscent(), 9);
    EXPECT_EQ(m->GetMaxAscent(), 10);
    EXPECT_EQ(m->GetMaxDescent(), 3);
    EXPECT_EQ(m->GetAscentDescentDelta(), 13);
    EXPECT_EQ(m->GetGlyphAdvance('a'), 6);
    EXPECT_EQ(m->GetGlyphInfo(300).advance, 0);
    EXPECT_EQ(m->GetKerning('a', 'a'), 0);
    // The capture has to exist before the call that asserts. SetCoreMetricData sets no font type,
    // so asking for the kind of font is an error.
    tvk::test::AssertCapture capture;
    m->IsVectorFont();
    EXPECT_EQ(capture.Asserts().at(0).expression, "m_fontSourceType != FontSourceType::INVALID");
    m->Clear();
    EXPECT_EQ(m->GetVerticalSpacing(), 0);
    EXPECT_EQ(m->GetGlyphAdvance('a'), 0);
}

TEST(TextRunSlice, SlicesHidingAndTheLastCursorPosition) {
    TextRun run(Metrics());
    run.SetContents({{'a', 0, 0}, {'a', 6, 0}, {' ', 12, 0}, {9, 0, 12}});
    const TextRunSlice all = run;
    EXPECT_EQ(all.GetCodepointCount(), 4u);
    // A slice runs between two positions with the end left out, given in either order, so (3, 1)
    // covers characters 1 and 2. An end past the run's 4 characters gives an empty slice and is
    // not cut back to 4.
    EXPECT_TRUE(run.Slice(2, 2).IsEmpty());
    EXPECT_TRUE(run.Slice(0, 9).IsEmpty());
    EXPECT_EQ(run.Slice(3, 1).GetCodepointCount(), 2u);
    EXPECT_EQ(TextRunSlice().GetLastCursorPosition(), (std::pair<int, int>{0, 0}));

    // A tab with no advance of its own takes three spaces.
    EXPECT_EQ(all.GetLastCursorPosition(), (std::pair<int, int>{9, 12}));
    EXPECT_EQ(run.Slice(0, 2).GetLastCursorPosition(), (std::pair<int, int>{12, 0}));

    run.SetContentVisibility(TextContentVisibility::HIDDEN);
    // This slice was made before the visibility changed and still gives the new answer, so it
    // looks at the run's current state.
    for (const TextRunCharacter& c : all) EXPECT_TRUE(all.ShouldHide(c));
    // Hiding lays the run out again with the 5-pixel "*" advances.
    EXPECT_EQ(run.Slice(0, 2).GetLastCursorPosition(), (std::pair<int, int>{10, 0}));

    run.SetContentVisibility(TextContentVisibility::HIDDEN_EXCEPT_LAST);
    const TextRunSlice whole = run;
    EXPECT_TRUE(whole.ShouldHide(whole.begin()[0]));
    EXPECT_FALSE(whole.ShouldHide(whole.back()));
    const TextRunSlice head = run.Slice(0, 2);  // does not end at the run's end
    EXPECT_TRUE(head.ShouldHide(head.back()));
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

// 'a' advances 6, ' ' 3 and '*' 5; lines are 12 high.
TextRun Laid(const char* text, uint8_t maxLines = 255, int width = TextRun::UNLIMITED_WIDTH) {
    TextRun run(Metrics());
    // The limits go in before the text so that the first layout already follows them. Word wrap is
    // set by the tests afterwards, which lays the run out again.
    run.SetMaxLineCount(maxLines);
    run.SetMaxLineWidth(width);
    run.Set(text, strlen(text));
    return run;
}

std::string Utf8(const TextRun& run) {
    std::string out;
    run.ConvertToUTF8(out);
    return out;
}

TEST(TextRun, InsertionStopsAtTheLengthLimitAndReportsAFullRun) {
    TextRun run(Metrics());
    run.Set("a", 1);
    // The limit of 3 is for the whole run, so two of the five letters go in. Such a partial
    // insertion does not raise limitReached; the next one, where nothing fits, does, and its index
    // stays at the insertion point 1.
    const TextRunInsertResult some = run.Insert("aaaaa", 5, 1, 3);
    EXPECT_EQ(run.GetCodepointCount(), 3u);
    EXPECT_EQ(some.index, 3u);
    EXPECT_FALSE(some.limitReached);
    const TextRunInsertResult none = run.Insert("a", 1, 1, 3);
    EXPECT_EQ(none.index, 1u);
    EXPECT_TRUE(none.limitReached);
    EXPECT_EQ(run.GetCodepointCount(), 3u);
}

TEST(TextRun, FiltersCountOrStopOnRejections) {
    const TextRunFilter onlyA = [](int32_t code) { return code == 'a'; };
    TextRun run(Metrics());
    // The fifth argument chooses between skipping rejected characters and stopping at the first
    // one. Skipping counts the two hyphens, while stopping keeps only the letter before the first.
    // The final 0 sets no length limit.
    const TextRunInsertResult counted = run.InsertFiltered("a-a-a", 5, 0, onlyA, false, 0);
    EXPECT_EQ(Utf8(run), "aaa");
    EXPECT_EQ(counted.rejected, 2);
    EXPECT_FALSE(counted.limitReached);
    run.Clear();
    const TextRunInsertResult stopped = run.InsertFiltered("a-a-a", 5, 0, onlyA, true, 0);
    EXPECT_EQ(Utf8(run), "a");
    EXPECT_TRUE(stopped.limitReached);
    EXPECT_EQ(stopped.index, 1u);
}

TEST(TextRun, NewlinesStartLinesAndHaveNoAdvance) {
    const TextRun run = Laid("aa\na");
    EXPECT_EQ(run.GetNumLines(), 2);
    EXPECT_EQ(run.GetCharacter(2).x, 0);  // the newline leads the second line
    EXPECT_EQ(run.GetCharacter(2).y, 12);
    EXPECT_EQ(run.GetCharacterAdvance(size_t(2)), 0);
    EXPECT_EQ(run.GetCharacter(3).x, 0);
    EXPECT_EQ(run.GetWidth(), 12);
    EXPECT_EQ(run.GetHeight(), 24);
}

TEST(TextRun, WordWrapBreaksAtTheLastSpaceAndTheLineLimitTakesTextBack) {
    // 30 pixels hold "aaaa" (24) but not "aaaa a" (33).
    TextRun run = Laid("aaaa aaaa", 4, 30);
    run.SetWrapMode(TextWrapMode::WORD);
    EXPECT_EQ(run.GetNumLines(), 2);
    EXPECT_EQ(run.GetCharacter(4).y, 12);  // the space starts the next line
    EXPECT_EQ(run.GetCharacter(5).x, 3);

    TextRun two = Laid("", 2, 30);
    two.SetWrapMode(TextWrapMode::WORD);
    // These nine characters use up both lines, 24 pixels and then 3 + 24 = 27. Another word would
    // need a third line, so the limit is reported.
    two.Append("aaaa aaaa", 9, 0);
    const TextRunInsertResult third = two.Append(" aaaa", 5, 0);
    EXPECT_TRUE(third.limitReached);
    EXPECT_EQ(two.GetNumLines(), 2);
    EXPECT_EQ(Utf8(two).substr(0, 9), "aaaa aaaa");
}

TEST(TextRun, ALineSpacingSetOnALaidRunMovesItsLaterLines) {
    TextRun run = Laid("aa\na");
    run.SetLineSpacing(14);
    EXPECT_EQ(run.GetCharacter(3).y, 14);
    run.SetLineSpacing(0);  // back to the font's 12
    EXPECT_EQ(run.GetCharacter(3).y, 12);
}

TEST(TextRun, NarrowWidthsAreUnlimited) {
    TextRun run(Metrics());
    run.SetMaxLineWidth(23);  // below twice the 12-pixel spacing
    EXPECT_EQ(run.GetMaxLineWidth(), TextRun::UNLIMITED_WIDTH);
    run.SetMaxLineWidth(24);
    EXPECT_EQ(run.GetMaxLineWidth(), 24);
}

TEST(TextRun, AlignmentMovesLinesByTheirWidth) {
    TextRun run = Laid("aa\naaaa", 4);
    EXPECT_TRUE(run.SetAlignment(TextHorizontalAlignment::RIGHT, TextVerticalAlignment::BOTTOM));
    EXPECT_FALSE(run.SetAlignment(TextHorizontalAlignment::RIGHT, TextVerticalAlignment::BOTTOM));
    // Positions are relative to the alignment anchor: right-aligned lines end at 0, so widths of
    // 12 and 24 start at -12 and -24. Adding the offset 40 below puts their ends at the right edge
    // of a box 40 wide.
    EXPECT_EQ(run.GetCharacter(0).x, -12);
    EXPECT_EQ(run.GetCharacter(3).x, -24);
    EXPECT_EQ(run.GetCharacter(0).y, -24);
    EXPECT_EQ(run.GetLeftOffsetForHorizontalAlignment(40), 40);
    EXPECT_EQ(run.GetTopOffsetForVerticalAlignment(40), 40);
    run.SetAlignment(TextHorizontalAlignment::CENTRE, TextVerticalAlignment::CENTRE);
    EXPECT_EQ(run.GetCharacter(0).x, -6);
    EXPECT_EQ(run.GetLeftOffsetForHorizontalAlignment(40), 20);
}

TEST(TextRun, IndexAtPosition) {
    const TextRun run = Laid("aaa\naa", 4);  // line 2: "\n" at 0, then 0 and 6
    struct Case {
        int x, y;
        size_t index;
    };
    // The character that holds the point is returned, without rounding to the nearer edge: 17 lies
    // late in 12 to 18 and still gives 2. A point below both lines gives the end of the text, 6,
    // even at x 3.
    const Case cases[] = {
        {1, 1, 0},    {7, 1, 1},   {17, 1, 2},  {40, 1, 3},  // right of the first line's end
        {-5, 13, 2},  // left of a line: the character before it
        {7, 13, 5},   {20, 13, 6}, {3, 40, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(run.GetIndexAtPos(c.x, c.y), c.index) << c.x << "," << c.y;
    EXPECT_EQ(Laid("").GetIndexAtPos(3, 3), 0u);
}

TEST(TextRun, IndexAtLineOffset) {
    const TextRun run = Laid("aaa\naaa", 4);
    EXPECT_EQ(run.GetIndexAtLineOffset(0, -1), 0u);
    EXPECT_EQ(run.GetIndexAtLineOffset(2, 1), 6u);  // after two characters, two along the next line
    EXPECT_EQ(run.GetIndexAtLineOffset(6, -1), 2u);
    EXPECT_EQ(run.GetIndexAtLineOffset(7, 1), 7u);  // down from the last line: the end
    EXPECT_EQ(run.GetIndexAtLineOffset(0, 1), 4u);  // after the newline that leads the line
}

TEST(TextRun, RemovalRelaysTheRestAndReturnsTheLowerIndex) {
    TextRun run = Laid("aa\naa", 4);
    // The positions come in reverse order. Characters 1 and 2, a letter and the newline, go, so
    // the two lines join.
    EXPECT_EQ(run.Remove(3, 1), 1u);
    EXPECT_EQ(Utf8(run), "aaa");
    EXPECT_EQ(run.GetCharacter(2).x, 12);
    EXPECT_EQ(run.GetNumLines(), 1);
}

TEST(TextRun, Utf8OfTheCodeMap) {
    const std::string euro = "\xE2\x82\xAC";
    TextRun run = Laid("");
    run.Set(euro.data(), euro.size());
    EXPECT_EQ(run.GetCharacter(0).code, 128);
    EXPECT_EQ(Utf8(run), euro);
    const std::string other = "\xC4\x80";  // U+0100 has no code
    run.Set(other.data(), other.size());
    EXPECT_EQ(Utf8(run), "?");
    // 63 is "?", the fallback in both directions for values without a counterpart.
    EXPECT_EQ(FontHelpers::FromCodeMap(129), 63u);
    EXPECT_EQ(FontHelpers::ToCodeMap(0), 63u);
}

}  // namespace
}  // namespace tvk::graphics

namespace tvk::graphics {
namespace {

// An edit on a line that a newline leads lays that line out again from the
// newline: it must stay where it is and not open an empty line first.
TEST(TextRun, RelayingALineLedByANewlineKeepsItsPlace) {
    // The newlines are at 2 and 7, and removing 5 and 6 moves the second to index 5. At 200 wide
    // nothing wraps, so the three lines come from the newlines alone.
    TextRun run = Laid("aa\naa a\naa", 4, 200);
    run.SetWrapMode(TextWrapMode::WORD);
    const std::vector<TextRunCharacter> before = run.GetContents();
    run.Remove(5, 7);  // "a a" loses " a" after the space search
    ASSERT_EQ(Utf8(run), "aa\naa\naa");
    EXPECT_EQ(run.GetCharacter(2).y, 12);
    EXPECT_EQ(run.GetCharacter(5).y, 24);
    EXPECT_EQ(run.GetNumLines(), 3);
    run.Insert("a", 1, 4, 0);
    EXPECT_EQ(run.GetCharacter(4).y, 12);
    EXPECT_EQ(run.GetNumLines(), 3);
}

}  // namespace
}  // namespace tvk::graphics
