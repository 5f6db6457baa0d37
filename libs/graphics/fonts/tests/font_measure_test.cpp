/*
 * Checks how marked-up text is measured, wrapped, truncated, justified and searched, using one
 * small made-up font whose advances are easy to add up by hand. Metrics() builds that font on
 * first use and shares it between the tests, and Split() turns a wrapping call into strings that
 * can be compared with literals. The expected numbers are sums of those advances, so changing one
 * glyph moves results in several tests. The markup state test needs no font: it feeds tag names to
 * a FontState and compares colours, the shadow switch and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// Letters 6 wide, space 3, hyphen 4, full stop 2, "<" 5, the right single
// quote (code 146) 7, tab 12; line spacing 12, ascent 10, descent 3.
const FontMetrics& Metrics() {
    static FontMetrics m;
    // A vertical spacing of 0 marks the table as not yet filled. SetCoreMetricData below sets it
    // to 12, so later calls return here.
    if (m.GetVerticalSpacing() != 0) return m;
    fixed_vector<FontGlyphInfo, 256> glyphs(256);
    for (int c = 'a'; c <= 'z'; ++c) glyphs[size_t(c)] = {5, 7, 6, 0, 2};
    glyphs[' '] = {0, 0, 3, 0, 0};
    glyphs['-'] = {3, 1, 4, 0, 5};
    glyphs['.'] = {1, 1, 2, 0, 8};
    glyphs['<'] = {4, 5, 5, 0, 3};
    glyphs[146] = {2, 3, 7, 0, 1};
    glyphs['\t'] = {0, 0, 12, 0, 0};
    m.SetCoreMetricData(3, std::move(glyphs), 12, 9, 6, 10, 3);
    return m;
}

std::vector<std::string> Split(std::string_view text, int width, TextFlags flags = {}) {
    const FontMetrics& m = Metrics();
    FontLines lines;
    // A width of 0 or less becomes a null pointer, which turns wrapping off, so that only markup
    // can end a line.
    const int count = FontHelpers::SplitString(lines, text, m, width > 0 ? &width : nullptr, flags);
    EXPECT_EQ(size_t(count), lines.size());
    return std::vector<std::string>(lines.begin(), lines.end());
}

TEST(FontMeasure, ElementsAreWholeTagsOrOneCodePoint) {
    const std::string_view text = "a<col=ff0000>\xE2\x80\x99<b";
    size_t pos = 0;
    // Each call moves pos past the element it reports, so these calls depend on their order. The
    // pair holds the element's length and its character code, which is 0 for the colour tag.
    EXPECT_EQ(FontHelpers::GetNextElementLength(text, pos, {}), (std::pair<int, uint32_t>{1, 'a'}));
    EXPECT_EQ(FontHelpers::GetNextElementLength(text, pos, {}), (std::pair<int, uint32_t>{12, 0}));
    EXPECT_EQ(pos, 13u);
    // The length counts code points, not bytes: the quote is reported as 1 although pos goes from
    // 13 to 16. Its code is the font table's index 146, not the Unicode value.
    EXPECT_EQ(FontHelpers::GetNextElementLength(text, pos, {}), (std::pair<int, uint32_t>{1, 146}));
    EXPECT_EQ(pos, 16u);
    // A "<" never closed is a character and the walk goes on after it.
    EXPECT_EQ(FontHelpers::GetNextElementLength(text, pos, {}), (std::pair<int, uint32_t>{1, '<'}));
    EXPECT_EQ(pos, 17u);
    EXPECT_EQ(FontHelpers::GetNextElementLength(text, pos, {}), (std::pair<int, uint32_t>{1, 'b'}));
    pos = 1;
    EXPECT_EQ(FontHelpers::GetNextElementLength(text, pos, TextFlags::IGNORE_TAGS),
              (std::pair<int, uint32_t>{1, '<'}));
}

TEST(FontMeasure, LineWidths) {
    const FontMetrics& m = Metrics();
    struct Case {
        const char* text;
        bool ignoreTags;
        int width;
    };
    // A named character such as "<lt>" takes the width of what it stands for, 5, while an empty
    // "<>" or a name in the wrong case takes none. "a<br>b" gives 12 because this function does
    // not split lines: it adds up the letters on both sides of the break.
    const Case kCases[] = {
        {"", false, 0},
        {"<col=ff0000>", false, 0},
        {"<col=ff0000>ab</col>", false, 12},
        {"<lt>", false, 5},
        {"<LT>", false, 0},  // names are compared exactly
        {"<>", false, 0},
        {"a<b", false, 6 + 5 + 6},
        {"<col=ff0000>", true, 5 + 5 * 6},  // "=", "0" and ">" have no glyph here
        {"\xE2\x80\x99", true, 7},
        {"a\tb", false, 24},
        {"a<br>b", false, 12},
    };
    for (const Case& c : kCases) EXPECT_EQ(FontHelpers::GetStringWidth(c.text, m, c.ignoreTags), c.width) << c.text;
    EXPECT_EQ(FontHelpers::GetEllipsisWidth(m), 6);
}

TEST(FontMeasure, SpriteTagsWithoutACallbackWarnAndMeasureNothing) {
    const FontMetrics& m = Metrics();
    test::LogCapture log;
    EXPECT_EQ(FontHelpers::GetStringWidth("a<sprite=12,3>a<img=0>", m, false), 12);
    EXPECT_TRUE(log.Contains("sprite=12,3 in text, but no sprite reference callback has been set"));
    // Leaving out the comma and the second number is allowed and sets index to 0, replacing the 3
    // from the call before. A comma with nothing after it is a failure.
    int sprite = 0, index = 9;
    EXPECT_TRUE(ParseSpriteData("12,3", sprite, index));
    EXPECT_EQ(sprite, 12);
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(ParseSpriteData("12", sprite, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(ParseSpriteData("a,3", sprite, index));
    EXPECT_FALSE(ParseSpriteData("12,", sprite, index));
}

TEST(FontMeasure, NamedCharactersAndDrawableCodePoints) {
    EXPECT_EQ(FontHelpers::ConvertTagCharCodes("nbsp"), 160u);
    EXPECT_EQ(FontHelpers::ConvertTagCharCodes("euro"), 128u);
    EXPECT_EQ(FontHelpers::ConvertTagCharCodes("NBSP"), std::nullopt);
    EXPECT_TRUE(FontHelpers::IsDrawableCodepoint(10));
    EXPECT_TRUE(FontHelpers::IsDrawableCodepoint(0x7F));
    // The argument is a Unicode code point, not a font code: 0x80 is refused although the font has
    // a code 128, and the euro is accepted as 0x20AC.
    EXPECT_FALSE(FontHelpers::IsDrawableCodepoint(0x80));
    EXPECT_TRUE(FontHelpers::IsDrawableCodepoint(0x20AC));
    EXPECT_FALSE(FontHelpers::IsDrawableCodepoint(0x0100));
}

// Each case starts from the colour 0x102030C0 with no shadow, or with the
// shadow 0x0A0B0CFF, and applies its tags in order.
TEST(FontState, MarkupTagsChangeColoursAndLines) {
    using State = FontHelpers::FontState;
    constexpr uint32_t NONE = State::NONE;
    struct Case {
        std::vector<const char*> tags;
        bool shadow;
        uint32_t colour, strikethrough, underline, shadowColour;
        bool shadowOn;
        const char* warning;
    };
    // Colours hold red, green, blue and alpha from the high byte down. A "col" value of up to six
    // digits gets alpha FF, so "ff" is blue, 0x0000FFFF, while the seven digits f000080 are read
    // as a whole colour, 0x0F000080. "argb" has its alpha first, so 80ff0000 becomes 0xFF000080.
    // "/col" after "col=ff0000" ends at 0x102030FF, the base colour with the tag's alpha still in
    // place, whereas "/argb" brings back C0.
    const Case kCases[] = {
        {{}, false, 0x102030C0, NONE, NONE, 0, false, nullptr},
        {{"col=ff0000"}, false, 0xFF0000FF, NONE, NONE, 0, false, nullptr},
        {{"col=0xff0000"}, false, 0xFF0000FF, NONE, NONE, 0, false, nullptr},
        {{"col=ff"}, false, 0x0000FFFF, NONE, NONE, 0, false, nullptr},
        {{"col=ff000080"}, false, 0xFF000080, NONE, NONE, 0, false, nullptr},
        {{"col=f000080"}, false, 0x0F000080, NONE, NONE, 0, false, nullptr},
        {{"col=red"}, false, 0x102030C0, NONE, NONE, 0, false, "Failed to parse colour tag value from col=red"},
        {{"col=ff0000", "/col"}, false, 0x102030FF, NONE, NONE, 0, false, nullptr},
        {{"argb=80ff0000"}, false, 0xFF000080, NONE, NONE, 0, false, nullptr},
        {{"argb=80ff0000", "/argb"}, false, 0x102030C0, NONE, NONE, 0, false, nullptr},
        {{"argb=zz"}, false, 0x102030C0, NONE, NONE, 0, false, "Failed to parse argb tag value from argb=zz"},
        {{"str"}, false, 0x102030C0, 0x800000C0, NONE, 0, false, nullptr},
        {{"str=00ff00"}, false, 0x102030C0, 0x00FF00C0, NONE, 0, false, nullptr},
        {{"str", "/str"}, false, 0x102030C0, NONE, NONE, 0, false, nullptr},
        {{"str=g"}, false, 0x102030C0, NONE, NONE, 0, false, "Failed to parse strikethrough tag value from str=g"},
        {{"u"}, false, 0x102030C0, NONE, 0x000000C0, 0, false, nullptr},
        {{"u=0000ff", "str"}, false, 0x102030C0, 0x800000C0, 0x0000FFC0, 0, false, nullptr},
        {{"u", "/u"}, false, 0x102030C0, NONE, NONE, 0, false, nullptr},
        {{"u=?"}, false, 0x102030C0, NONE, NONE, 0, false, "Failed to parse m_underline tag value from u=?"},
        // Shadow tags change the colour but never switch a shadow on.
        {{"shad=00ff00"}, false, 0x102030C0, NONE, NONE, 0x00FF00C0, false, nullptr},
        {{"shad=nope"}, true, 0x102030C0, NONE, NONE, 0, true, nullptr},
        {{"shad=ffffffff"}, true, 0x102030C0, NONE, NONE, 0, true, nullptr},
        {{"shad"}, true, 0x102030C0, NONE, NONE, 0x000000C0, true, nullptr},
        {{"shad", "/shad"}, true, 0x102030C0, NONE, NONE, 0x0A0B0CFF, true, nullptr},
        // "br" resets to the base colours and switches the shadow on.
        {{"col=ff0000", "str", "u", "br"}, false, 0x102030C0, NONE, NONE, 0, true, nullptr},
        {{"COL=ff0000", "b", "/col"}, false, 0x102030C0, NONE, NONE, 0, false, nullptr},
    };
    for (const Case& c : kCases) {
        test::LogCapture log;
        State state;
        // Set to something other than 0 before ResetState, so that the check for 0 below shows
        // that the reset clears it.
        state.m_extraSpaceWidth = 7;
        state.ResetState(0x102030C0, c.shadow ? std::optional<uint32_t>(0x0A0B0CFF) : std::nullopt);
        std::string what;
        for (const char* tag : c.tags) {
            state.UpdateState(tag);
            what += std::string(tag) + " ";
        }
        EXPECT_EQ(state.m_colour, c.colour) << what;
        EXPECT_EQ(state.m_baseColour, 0x102030C0u) << what;
        EXPECT_EQ(state.m_strikethroughColour, c.strikethrough) << what;
        EXPECT_EQ(state.m_underlineColour, c.underline) << what;
        EXPECT_EQ(state.m_shadowColour, c.shadowColour) << what;
        EXPECT_EQ(state.m_shadowOn, c.shadowOn) << what;
        EXPECT_EQ(state.m_extraSpaceWidth, 0) << what;
        // A case without a warning demands an empty log, so the unknown tag "b" and the refused
        // shadow values must pass silently.
        if (c.warning) EXPECT_TRUE(log.Contains(c.warning)) << what;
        else EXPECT_TRUE(log.Lines().empty()) << what;
    }
}

// The width limit is inclusive: 18 + 3 + 6 = 27 still fits in 27. In the hyphen case "aa-" takes
// 16 and two more letters reach 28, but the third overflows 30, so the break goes back to the
// hyphen.
TEST(FontMeasure, WordWrap) {
    using L = std::vector<std::string>;
    // 27 holds "aaa", the space and one b.
    EXPECT_EQ(Split("aaa bbb", 27), (L{"aaa", "bbb"}));
    EXPECT_EQ(Split("aaa bbb", 27, TextFlags::KEEP_WRAP_SPACE), (L{"aaa ", "bbb"}));
    EXPECT_EQ(Split("aaa bbb", 27, TextFlags::BREAK_ANYWHERE), (L{"aaa b", "bb"}));
    // After a hyphen, which stays.
    EXPECT_EQ(Split("aa-bbbb", 30), (L{"aa-", "bbbb"}));
    // Only "<br>" ends a line without wrapping; it stays at the line's end.
    EXPECT_EQ(Split("ab<br>cd\ne", 0), (L{"ab<br>", "cd\ne"}));
    // A closing "<br>" adds no empty line to the list, although the caret position after it,
    // tested further down, is on a new line.
    EXPECT_EQ(Split("ab<br>", 0), (L{"ab<br>"}));
    EXPECT_EQ(Split("<br><br>", 0), (L{"<br>", "<br>"}));
    EXPECT_EQ(Split("ab<br>cd", 0, TextFlags::IGNORE_TAGS), (L{"ab<br>cd"}));
    // Tags take no room and are no break points.
    EXPECT_EQ(Split("aa<col=ff0000>aa aa", 24), (L{"aa<col=ff0000>aa", "aa"}));
    // A word wider than the box breaks before its overflowing letter.
    EXPECT_EQ(Split("aaaaa", 12), (L{"aa", "aa", "a"}));
    // An element wider than the box that starts a line gets an empty line before it.
    EXPECT_EQ(Split("\xE2\x80\x99", 5), (L{"", "\xE2\x80\x99"}));
    EXPECT_EQ(Split("", 10), L{});
}

TEST(FontMeasure, TruncationKeepsWhatFitsBeforeTheEllipsis) {
    const FontMetrics& m = Metrics();
    struct Case {
        const char* text;
        int maxWidth;
        bool force;
        const char* out;
    };
    // The limit 3 * 6 + 6 + 1 is 25: three letters take 18, the ellipsis 6, and the 1 left over is
    // too little for a fourth letter. With force set, text that would fit gets an ellipsis too,
    // but empty text does not.
    const Case kCases[] = {
        {"abcdefgh", 3 * 6 + 6 + 1, false, "abc..."},
        {"abc", 3 * 6 + 6 + 1, true, "abc..."},
        {"abc", 3 * 6, false, "abc"},  // fits as it is
        {"", 10, true, ""},
        {"abcdefgh", 4, false, "abcdefgh"},  // no room even for the ellipsis: nothing kept
        {"<col=ff0000>abcdefgh", 3 * 6 + 6 + 1, false, "<col=ff0000>abc..."},
    };
    for (const Case& c : kCases) {
        std::string out = "stale";
        FontHelpers::TruncateString(out, c.text, m, c.maxWidth, {}, c.force);
        EXPECT_EQ(out, c.out) << c.text << " at " << c.maxWidth;
    }
    // The text may be a view into the output.
    std::string out = "abcdefgh";
    FontHelpers::TruncateString(out, out, m, 25, {}, false);
    EXPECT_EQ(out, "abc...");
    // The override is a static that counts the characters kept, so one letter stays although three
    // would fit. It goes back to -1 right after the call, because a value left behind would carry
    // over to later truncations in the same process.
    FontHelpers::m_overrideTruncatedStringLength = 1;
    FontHelpers::TruncateString(out, "abcdefgh", m, 25, {}, false);
    FontHelpers::m_overrideTruncatedStringLength = -1;
    EXPECT_EQ(out, "a...");
}

TEST(FontMeasure, JustifyAndVerticalPlacement) {
    const FontMetrics& m = Metrics();
    EXPECT_EQ(FontHelpers::CalculateExtraSpaceWidthForJustify("abc", 18, 40, false), 0);
    // The 10 pixels left over, 50 - 40, are shared among the spaces. Read as markup, "<c d>" hides
    // its space and the remaining one gets 10; read as plain text there are two spaces with 5
    // each.
    EXPECT_EQ(FontHelpers::CalculateExtraSpaceWidthForJustify("a b<c d>c", 40, 50, false), 10);
    EXPECT_EQ(FontHelpers::CalculateExtraSpaceWidthForJustify("a b<c d>c", 40, 50, true), 5);
    EXPECT_LE(FontHelpers::CalculateExtraSpaceWidthForJustify("a b c", 40, 30, false), 0);

    int spacing = 12;
    EXPECT_EQ(FontHelpers::GetAlignedYOffset(m, FontAlign::LEFT_TOP, spacing, 100, 3, 5), 15);
    // The last baseline lies above the bottom by the descent, 3, and the first is two spacings of
    // 12 higher: 100 - 24 = 76.
    EXPECT_EQ(FontHelpers::GetAlignedYOffset(m, FontAlign::RIGHT_BOTTOM, spacing, 100, 3, 5), 5 + 76 - 3);
    EXPECT_EQ(spacing, 12);
    // Three rows in 100: the 64 left over beyond one spacing is split four ways.
    EXPECT_EQ(FontHelpers::GetAlignedYOffset(m, FontAlign::JUSTIFY_SPREAD, spacing, 100, 3, 5), 5 + 10 + 16);
    EXPECT_EQ(spacing, 28);
    // The spread call wrote its wider spacing back through the argument, so it has to be 12 again.
    // Three rows need 36 and the box has 20, so nothing is spread and the top position comes back.
    spacing = 12;
    EXPECT_EQ(FontHelpers::GetAlignedYOffset(m, FontAlign::JUSTIFY_SPREAD, spacing, 20, 3, 5), 15);
    EXPECT_EQ(spacing, 12);
    test::AssertCapture capture;
    FontHelpers::GetAlignedYOffset(m, FontAlign::LEFT_TOP, spacing, 20, 0, 5);
    EXPECT_EQ(capture.Asserts().at(0).expression, "contentRows >= 1");
}

TEST(FontMeasure, PredictionsOfLinesWidthsAndCarets) {
    const FontMetrics& m = Metrics();
    EXPECT_EQ(FontHelpers::PredictLines("aaa bbb cc", 27, m, {}), 3);
    EXPECT_EQ(FontHelpers::GetPredictLinesLine("aaa bbb cc", 27, m, 1, {}), "bbb");
    EXPECT_EQ(FontHelpers::GetPredictLinesLine("aaa bbb cc", 27, m, 3, {}), "");
    EXPECT_EQ(FontHelpers::PredictWidthMultiLine("aaa bbb cc", 27, m, {}), 18);
    EXPECT_EQ(FontHelpers::PredictWidthMultiLine("", 27, m, {}), 0);
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndex("a<lt>b", m, 0, false), 0);
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndex("ab b", m, 3, false), 15);
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndex("ab", m, 9, false), 12);

    using P = std::pair<int, int>;
    // The pair is x and the baseline y: the ascent 10 on the first line and 12 more on the second.
    // The optional last argument used below replaces that 12.
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndexMultiline("aaa bbb", 27, 0, m, {}), (P{0, 10}));
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndexMultiline("aaa bbb", 27, 2, m, {}), (P{12, 10}));
    // The dropped space is not in the lines: index 5 is two letters into the second.
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndexMultiline("aaa bbb", 27, 5, m, {}), (P{12, 22}));
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndexMultiline("aaa bbb", 27, 99, m, {}, 20), (P{18, 30}));
    // Index 6 is inside the text but past the six letters the two lines
    // hold: the end of the last line.
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndexMultiline("aaa bbb", 27, 6, m, {}), (P{18, 22}));
    // Right after a closing "<br>" is the start of the line after it.
    EXPECT_EQ(FontHelpers::PredictCharPosAtIndexMultiline("ab<br>", 0, 6, m, {}), (P{0, 22}));

    const int wrap = 27;
    // A click on the left half of a letter lands before it, on the right half after it.
    EXPECT_EQ(FontHelpers::PredictCharAtPosMultiline("aaa bbb", &wrap, 8, 0, m, {}), 1);
    // The second letter covers 6 to 12 with its middle at 9, so 8 falls before it and 10 after it.
    EXPECT_EQ(FontHelpers::PredictCharAtPosMultiline("aaa bbb", &wrap, 10, 0, m, {}), 2);
    EXPECT_EQ(FontHelpers::PredictCharAtPosMultiline("aaa bbb", &wrap, 0, 13, m, {}), 3);
    EXPECT_EQ(FontHelpers::PredictCharAtPosMultiline("aaa bbb", &wrap, 500, 500, m, {}), 6);
    // Far to the right of the first line the index stops before the "<br>", at 2, not after it.
    EXPECT_EQ(FontHelpers::PredictCharAtPosMultiline("ab<br>cd", nullptr, 500, 0, m, {}), 2);
    EXPECT_EQ(FontHelpers::PredictCharAtPosMultiline("", &wrap, 5, 5, m, {}), 0);
}

}  // namespace
}  // namespace tvk::graphics
