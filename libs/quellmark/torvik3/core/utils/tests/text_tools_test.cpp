#include <gtest/gtest.h>

#include <string>

#include "quellmark/torvik3/core/utils/cp1252_tools.h"
#include "quellmark/torvik3/core/utils/string_tools.h"

namespace {

using tvk::quellmark::core::stringtools::general::CP1252Tools;
using tvk::quellmark::core::stringtools::general::StringTools;

TEST(CP1252Tools, CaseMappingFollowsTheAttributeTable) {
    EXPECT_EQ(CP1252Tools::ToUpper(0xFF), 0x9F);
    EXPECT_EQ(CP1252Tools::ToLower(0x9F), 0xFF);
    EXPECT_EQ(CP1252Tools::ToLower(0xD7), 0xD7);
    EXPECT_EQ(CP1252Tools::ToLower('A'), 'a');
    EXPECT_EQ(CP1252Tools::ToLower(0x8A), 0x9A);
    EXPECT_EQ(CP1252Tools::ToUpper(0xE9), 0xC9);
    EXPECT_EQ(CP1252Tools::ToUpper(0xDF), 0xDF);  // letter without partner
    EXPECT_TRUE(CP1252Tools::IsAlpha(char(0xDF)));
    EXPECT_FALSE(CP1252Tools::IsAlpha('1'));
    EXPECT_EQ(CP1252Tools::m_attribs1252[0x81], 0x00);
    EXPECT_EQ(CP1252Tools::m_attribs1252[0xD7], 0x08);
}

TEST(CP1252Tools, NameHashIsCaseBlind) {
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8(""), 0);
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8("A"), 97);
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8("a"), 97);
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8("ab"), 3105);
    // U+0160 (CP1252 0x8A) hashes like U+0161 (0x9A).
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8("\xC5\xA0"), 0x9A);
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8("\xC5\xA1"), 0x9A);
    // A character the code page lacks counts as 0.
    EXPECT_EQ(CP1252Tools::ComputeLowerCp1252HashFromUtf8("\xE4\xB8\x80"), 0);
}

TEST(CP1252Tools, PrintableCharactersAndTheirBytes) {
    struct Case {
        char16_t c;
        bool printable;
        uint8_t byte;
    };
    const Case cases[] = {
        {0, false, 0},          {0x1F, false, 0x1F},     {u' ', true, 0x20},     {u'~', true, 0x7E},
        {0x7F, false, 0x7F},    {0x80, true, 0x80},      {0x9F, true, 0x9F},     {0xA0, false, 0xA0},
        {0xA1, true, 0xA1},     {u'\u00A3', true, 0xA3}, {0xFF, true, 0xFF},     {u'\u20AC', true, 0x80},
        {u'\u0178', true, 0x9F}, {u'\u2122', true, 0x99}, {u'\u0100', false, 0}, {u'\u4E2D', false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(CP1252Tools::IsPrintableCP1252Char(c.c), c.printable);
        EXPECT_EQ(CP1252Tools::ToCp1252Byte(c.c), c.byte);
    }
}

TEST(StringTools, MaskPasswordIsOneStarPerByte) {
    EXPECT_EQ(StringTools::MaskPassword(""), "");
    EXPECT_EQ(StringTools::MaskPassword("ab\x80 d"), "*****");
}

TEST(StringTools, MatchPatternCases) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"a*c", "abbc", true}, {"a*", "a", true},   {"v#.%", "v1.x", true}, {"v#", "vx", false},
        {"abc", "ab", false},  {"*", "", true},     {"a%", "a", false},     {"*b*", "aaabaaa", true},
        {"A", "a", false},     {"**c", "abc", true}, {"a*b*c*d*e*f*g*h*i*j*k*l*m*n*o*p*q*", "abcdefghijklmnopqx", true},
        // A later star has to take what an earlier one first let through.
        {"*ab*ac", "abxabac", true}, {"*a%c", "abcaxc", true}, {"*#b", "1a2b", true}, {"*#b", "1a2c", false},
        {"a*b", "ab*", false}, {"*", "*", true}, {"%", "*", true}, {"#", "*", false},
        {"%*%", "a", false}, {"*%%", "ab", true}, {"", "", true}, {"", "a", false},
        // Found by fuzzing: each star multiplied the time the full search
        // took by four to six; the answer has to come all the same.
        {"*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"*a*a*a*a*a*a*a*a*a*a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},
        {"*%*%*%*%*%*%*%*%*%*#", "abcdefghijklmnopqrstuvwxyzabcd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringTools::MatchPattern(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    }
    EXPECT_FALSE(StringTools::MatchPattern(nullptr, "a"));
    EXPECT_FALSE(StringTools::MatchPattern("a", static_cast<const char*>(nullptr)));
}

// Every split of every star tried in turn: the full search, slow but plain.
bool FullSearch(const char* p, const char* t) {
    if (*p == '*') return FullSearch(p + 1, t) || (*t != 0 && FullSearch(p, t + 1));
    if (*p == 0) return *t == 0;
    const bool one = *t != 0 && (*p == '%' || *p == *t || (*p == '#' && *t >= '0' && *t <= '9'));
    return one && FullSearch(p + 1, t + 1);
}

// Every pattern of up to five characters from stars, the two single-character
// wildcards and two plain ones, against every text of up to five characters
// from a letter, a digit and a star: the same answers as the full search.
TEST(StringTools, MatchPatternAgreesWithTheFullSearch) {
    const auto each = [](const char* alphabet, size_t maxLength, auto&& visit) {
        const size_t n = std::char_traits<char>::length(alphabet);
        std::string s;
        const auto grow = [&](auto&& self) -> void {
            visit(s);
            if (s.size() == maxLength) return;
            for (size_t i = 0; i < n; ++i) {
                s.push_back(alphabet[i]);
                self(self);
                s.pop_back();
            }
        };
        grow(grow);
    };
    size_t pairs = 0;
    each("*%#a1", 5, [&](const std::string& pattern) {
        each("a1*", 5, [&](const std::string& text) {
            ++pairs;
            ASSERT_EQ(StringTools::MatchPattern(pattern.c_str(), text.c_str()),
                      FullSearch(pattern.c_str(), text.c_str()))
                << pattern << " / " << text;
        });
    });
    EXPECT_EQ(pairs, size_t(3906) * 364);
}

TEST(StringTools, ReplaceCharsWithSubstitute) {
    std::string s = "a-b_c d";
    StringTools::ReplaceCharsWithSubstitute(s, {'-', '_'}, ' ');
    EXPECT_EQ(s, "a b c d");
}

TEST(StringTools, EqualsIgnoreCaseCases) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Hidden", "hidden", true},     {"Hidden", "HIDDEN", true},   {"Hidden", "hidden ", false},
        {"Hidden", "Hiddenx", false},   {"", "", true},               {"Hidden", "Hiddem", false},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},  // accented letters of the code page
        {std::string("a\0b", 3), std::string("a\0c", 3), true},     // a code 0 ends the comparison
    };
    for (const Case& c : cases) EXPECT_EQ(StringTools::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << "|" << c.b;
}

}  // namespace
