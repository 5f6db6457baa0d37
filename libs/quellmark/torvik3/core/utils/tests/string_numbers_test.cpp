/*
 * Runs the number, splitting, joining and capitalisation helpers over tables of inputs and
 * expected results, along with the UTF-8 decoder from the shared text library. Most tables hold
 * the edge cases: the ends of the 32-bit range, empty texts and signs without digits. A failing
 * row prints its input, so a new case needs only a new row.
 */
#include "quellmark/torvik3/core/utils/string_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdint>

#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::core::stringtools::general {
namespace {

TEST(CheckedParseInt, AcceptsSignsPrefixesAndEveryDigitCase) {
    struct Case {
        const char* text;
        int radix;
        bool allowPlus;
        bool ok;
        int value;
    };
    // Rows with ok false carry the value 0, which the loop relies on. "zz" fails in radix 16
    // because z counts 35, but gives 35 * 36 + 35 in radix 36.
    const Case cases[] = {
        {"123", 10, true, true, 123},
        {"-17", 10, true, true, -17},
        {"+17", 10, true, true, 17},
        {"+17", 10, false, false, 0},
        {"ff00ff", 16, true, true, 0xFF00FF},
        {"0xff00FF", 16, true, true, 0xFF00FF},
        {"-0x10", 16, true, true, -16},
        {"0x", 16, true, false, 0},
        {"zz", 16, true, false, 0},
        {"zz", 36, true, true, 35 * 36 + 35},
        {"", 10, true, false, 0},
        {"-", 10, true, false, 0},
        {"12 ", 10, true, false, 0},
        {"2147483647", 10, true, true, 2147483647},
        {"2147483648", 10, true, false, 0},
        {"-2147483648", 10, true, true, INT32_MIN},
        {"-2147483649", 10, true, false, 0},
        {"7fffffff", 16, true, true, 0x7FFFFFFF},
        {"80000000", 16, true, false, 0},
        {"102", 2, true, false, 0},
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(StringTools::CheckedParseInt(value, c.text, c.radix, c.allowPlus), c.ok) << c.text;
        // value started at 0, so this also catches a failed parse that wrote a partial number.
        EXPECT_EQ(value, c.ok ? c.value : 0) << c.text;
    }
    // A start value other than 0 shows that failure leaves the output as it was, rather than
    // clearing it.
    int kept = 5;
    EXPECT_FALSE(StringTools::CheckedParseInt(kept, "x"));
    EXPECT_EQ(kept, 5);
    EXPECT_TRUE(StringTools::CheckedParseInt(kept, "+9"));
    EXPECT_EQ(kept, 9);
}

TEST(FromInt, SignOnlyWhenAskedAndNeverDoubled) {
    struct Case {
        int value;
        bool plus;
        const char* text;
    };
    // Zero takes the plus sign, and a negative value keeps its single minus whether or not plus is
    // set.
    const Case cases[] = {{12, false, "12"},   {12, true, "+12"},   {0, true, "+0"}, {-5, true, "-5"},
                          {-5, false, "-5"},   {INT32_MIN, true, "-2147483648"}, {INT32_MAX, false, "2147483647"}};
    for (const Case& c : cases) EXPECT_EQ(StringTools::FromInt(c.value, c.plus), c.text) << c.value;
}

TEST(GetUTF8NextChar16, DecodesOneToThreeByteSequences) {
    // One, two and three bytes for the three characters, which makes the final position 6.
    const char text[] = "a\xC3\xA9\xE2\x82\xAC";
    int pos = 0;
    EXPECT_EQ(tvk::stringtools::GetUTF8NextChar16(text, pos), u'a');
    EXPECT_EQ(tvk::stringtools::GetUTF8NextChar16(text, pos), u'\u00E9');
    EXPECT_EQ(tvk::stringtools::GetUTF8NextChar16(text, pos), u'\u20AC');
    EXPECT_EQ(pos, 6);
}

TEST(StringTools, SplitByCharKeepsEmptyParts) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"0,50,50", {"0", "50", "50"}}, {",a,", {"", "a", ""}}, {"", {""}}, {"abc", {"abc"}}};
    // The array is shared by all rows: the first shrinks it from 7 to 3, the second finds 3
    // entries already there and must overwrite each of them.
    Array<std::string> parts(7);  // resized to what the text has
    for (const Case& c : cases) {
        StringTools::SplitByChar(c.text, ',', parts);
        EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.end()), c.parts) << c.text;
    }
}

TEST(StringTools, DecimalIntegersWithAnOptionalSign) {
    EXPECT_TRUE(StringTools::IsInt("+12"));
    EXPECT_EQ(StringTools::ParseInt("-12"), -12);
    EXPECT_FALSE(StringTools::IsInt("1a"));
    EXPECT_FALSE(StringTools::IsInt(""));
    // One above INT32_MAX: digits alone are not enough, the value has to fit as well.
    EXPECT_FALSE(StringTools::IsInt("2147483648"));
    EXPECT_EQ(StringTools::ParseInt("x"), 0);
}

TEST(StringTools, JoinConcatenatesARangeWithoutSeparators) {
    const std::string parts[] = {"a", "bc", "", "d"};
    // Takes the entries 1 to 3, "bc", "" and "d"; the empty one leaves no trace.
    EXPECT_EQ(StringTools::Join(parts, 1, 3), "bcd");
    EXPECT_EQ(StringTools::Join(parts, 0, 4), "abcd");
    // With count 0 no entry is read, whatever first is.
    EXPECT_EQ(StringTools::Join(parts, 2, 0), "");
}

TEST(StringTools, ForceCapitalisationOfWordsCases) {
    struct Case {
        std::string text, shown;
    };
    // The accented literals are split after their escapes because a hex escape takes every hex
    // digit that follows: the C of "COLE" would otherwise become part of the escape before it.
    const Case cases[] = {
        {"hello WORLD. bye", "Hello World. Bye"},
        {"3RD place!  wow", "3Rd place!  Wow"},
        {"", ""},
        {"what?yes", "What?Yes"},
        {"a\tb\nc", "A\tb\nc"},            // whitespace after a letter keeps the next case
        {"  lead", "  Lead"},                  // whitespace at the start still capitalises
        {"x-RAY @hOME", "X-Ray @home"},        // after other characters the first letter keeps its case
        {"\xC3\xA9" "COLE \xC3\x89" "T\xC3\x89", "\xC3\x89" "cole \xC3\x89" "t\xC3\xA9"},  // accented letters of the code page
    };
    for (const Case& c : cases) {
        // The function changes its argument in place, and the rows are const, so each one is
        // copied first.
        std::string text = c.text;
        StringTools::ForceCapitalisationOfWords(text);
        EXPECT_EQ(text, c.shown) << c.text;
    }
}


}  // namespace
}  // namespace tvk::quellmark::core::stringtools::general
