/*
 * Pins down the edge cases of the string helpers: case-blind comparison, trimming, splitting,
 * tokenizing, key=value parsing, escaping, word movement and common prefixes. The larger tests put
 * inputs and expected results in a table, loop over it and stream the input into the failure
 * message so that a bad row can be told from the others. The tests share no state and can run in
 * any order. Several output arguments are filled beforehand, so that leftovers of an earlier value
 * would show.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tvl/fixed_string.h"
#include "tvl/fixed_vector.h"
#include "tvl/string/common_length.h"
#include "tvl/string/string_tools.h"

namespace tvk {
namespace {

// Folds any int to -1, 0 or 1, so the table does not depend on how large a comparison result is: 7
// gives 1 - 0 = 1 and -7 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(StringToolsTest, CaseInsensitiveCompareNeedsWholeStrings) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"hello", "HELLO", 0},  {"Hello", "HELLO WORLD", -1}, {"ab", "ABC", -1}, {"ABC", "ab", 1},
        {"", "", 0},            {"", "x", -1},                {"x", "", 1},      {"abc", "abd", -1},
        {"A", "_", 1},  // compares lowered bytes: 'a' > '_' though 'A' < '_'
    };
    for (const Case& c : cases) EXPECT_EQ(Sign(stricmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    // The first six characters, "hello " with its space, agree; the seventh compares 'w' with 't'.
    EXPECT_EQ(strnicmp("HELLO world", "hello there", 6), 0);
    EXPECT_NE(strnicmp("HELLO world", "hello there", 7), 0);
    // A limit beyond the end of "ab" still sees its terminator differ from 'C'.
    EXPECT_NE(strnicmp("ab", "ABC", 3), 0);
    EXPECT_EQ(strnicmp("ab", "ABC", 2), 0);
    EXPECT_EQ(strnicmp("ab", "xy", 0), 0);
}

TEST(StringToolsTest, StrdupCopies) {
    const char* text = "copy me";
    char* copy = strdup(text);
    EXPECT_STREQ(copy, text);
    EXPECT_NE(copy, text);
    // The caller owns the copy and frees it with delete[], so its memory has to come from new[].
    delete[] copy;
}

TEST(StringToolsTest, SpacesAndTrimming) {
    for (char c : {' ', '\t', '\n', '\r'}) EXPECT_TRUE(is_space(c));
    for (char c : {'\v', '\f', 'a', '\0'}) EXPECT_FALSE(is_space(c));
    EXPECT_EQ(trim(std::string(" \t a b \r\n")), "a b");
    EXPECT_EQ(trim(std::string(" \t\r\n")), "");
    EXPECT_EQ(trim(std::string("\va\v")), "\va\v");  // the copying form keeps \v
    // Unlike the copying form above, the in-place form also strips \v and \f.
    std::string s = "\v x \f";
    trim(s);
    EXPECT_EQ(s, "x");
    std::string l = "  left ";
    trim_left(l);
    EXPECT_EQ(l, "left ");
    std::string r = "  right ";
    trim_right(r);
    EXPECT_EQ(r, "  right");
    EXPECT_TRUE(is_equal_ignore_case("MiXed", "mixed"));
    EXPECT_FALSE(is_equal_ignore_case("mix", "mixed"));
}

TEST(StringToolsTest, SplitKeepsEmptyParts) {
    // Each delimiter adds a part, even at the end: three commas give four parts, and an empty text
    // still gives one.
    EXPECT_EQ(split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(split("abc", ','), (std::vector<std::string>{"abc"}));
}

TEST(StringToolsTest, TokenizeSkipsDelimiterRuns) {
    fixed_vector<fixed_string<16>, 4> tokens;
    // The leftover element shows that tokenize empties the output before filling it.
    tokens.emplace_back("stale");
    EXPECT_EQ(tokenize(tokens, ",,a,,b,", ","), 2);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], "a");
    EXPECT_EQ(tokens[1], "b");
    EXPECT_EQ(tokenize(tokens, "one two\tthree", " \t"), 3);
    EXPECT_EQ(tokens[2], "three");
    // An explicit length lets the delimiter set hold a zero byte.
    EXPECT_EQ(tokenize(tokens, StringView("x\0y", 3), "\0", 1), 2);
    EXPECT_EQ(tokenize(tokens, "a;b", std::string(";")), 2);
    EXPECT_EQ(tokenize(tokens, "", ","), 0);
    EXPECT_EQ(tokenize(tokens, ",,,", ","), 0);
}

TEST(StringToolsTest, ParseCfgFirstKeyWins) {
    // Only the first '=' of an entry separates key from value, so c gets "2=3". A key without '='
    // gets an empty value, and the later a=9 does not replace a=1.
    std::map<std::string, std::string> cfg = parse_cfg("a=1 b c=2=3 a=9");
    EXPECT_EQ(cfg, (std::map<std::string, std::string>{{"a", "1"}, {"b", ""}, {"c", "2=3"}}));
    EXPECT_TRUE(parse_cfg(" \n\t ").empty());
}

TEST(StringToolsTest, Escaping) {
    // Where char is signed this byte is negative; the two expected digits would expose a
    // sign-extended value.
    EXPECT_EQ(percent_encode("\xE9"), "%E9");
    EXPECT_EQ(percent_encode("a b"), "a%20b");
    EXPECT_EQ(percent_encode("Az09-._~/"), "Az09-._~%2F");
    EXPECT_EQ(percent_encode(StringView("\0", 1)), "%00");
    EXPECT_EQ(mask_string_with_underscores("user@mail.com!"), "user_mail.com_");
    // Beyond escaping the markup characters, '|' turns into a line break tag.
    EXPECT_EQ(make_html_safe("<a href=\"x\">'&'|"), "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;<br/>");
}

TEST(StringToolsTest, WordWiseCursor) {
    struct Case {
        int pos;
        int previous;
        int next;
    };
    // "one  two three"
    //  0123456789...
    const Case cases[] = {
        {0, 0, 5}, {2, 0, 5}, {3, 0, 5}, {5, 0, 9}, {6, 5, 9}, {9, 5, 14}, {14, 9, 14}, {20, 9, 14}, {-3, 0, 5},
    };
    // Words start at 0, 5 and 9 and the text is 14 long. Position 5 is itself a start, so the
    // previous one is 0 and the next is 9. Positions outside the text behave like its nearest end:
    // 20 like 14, -3 like 0.
    StringView text("one  two three");
    for (const Case& c : cases) {
        EXPECT_EQ(ScanPreviousWordStart(text, c.pos), c.previous) << c.pos;
        EXPECT_EQ(ScanNextWordStart(text, c.pos), c.next) << c.pos;
    }
    EXPECT_EQ(ScanPreviousWordStart("", 0), 0);
    EXPECT_EQ(ScanNextWordStart("", 0), 0);
}

TEST(StringToolsTest, CommonLengthStopsAtTheFirstDifferenceOrTheLimit) {
    const std::string sixty(60, 'x');
    struct Case {
        std::vector<std::string> strings;
        int limit;
        int expected;
    };
    const Case cases[] = {
        {{}, 50, 0},
        {{"abc"}, 0, 0},
        {{"abc"}, 50, 3},
        {{"teleA", "teleB", "teleC"}, 50, 4},
        {{"tele", "telephone"}, 50, 4},  // the shorter one ends the run
        {{"telephone", "tele"}, 50, 4},  // in either order
        {{"same", "same"}, 50, 4},       // all agree below the limit: the shortest length
        {{sixty, sixty}, 50, 50},        // agreeing past the limit: the limit
        {{sixty, sixty + "y"}, 60, 60},
        {{"abc", "xbc"}, 50, 0},
        {{"", "abc"}, 50, 0},
        {{"abcd", "abcd", "abxd"}, 50, 2},  // the last string differs
    };
    for (const Case& c : cases) {
        // front() may not be called on an empty vector, hence the placeholder in the message.
        EXPECT_EQ(GetStringsMinimumCommonLength(c.strings, c.limit), c.expected)
            << (c.strings.empty() ? "(none)" : c.strings.front()) << " " << c.limit;
    }
    // Views into a name table count the same way.
    const std::vector<StringView> views = {StringView("gfx_reload"), StringView("gfx_reset")};
    // The shared part is "gfx_re"; then 'l' meets 's'.
    EXPECT_EQ(GetStringsMinimumCommonLength(views, 50), 6);
    EXPECT_EQ(GetStringsMinimumCommonLength(views, 3), 3);
}

}  // namespace
}  // namespace tvk
