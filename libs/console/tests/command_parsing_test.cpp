/*
 * Checks the three parsing helpers beneath the console: splitting text into arguments, separating
 * a command name from its arguments, and matching names against a glob pattern. Arguments come
 * back as string views, which the tests turn into owned strings before comparing them. No console
 * object is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_parsing.h"

namespace tvk::console {
namespace {

// Copies each view into a string, so the result does not depend on args, which ends with this
// call.
std::vector<std::string> Split(const char* text) {
    CommandArgs args;
    SplitArguments(text, args);
    std::vector<std::string> out;
    for (StringView a : args) out.emplace_back(a);
    return out;
}

TEST(CommandParsing, ArgumentsSplitAtWhiteSpaceAndQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    // A quote counts only at the start of an argument, so "don't" stays whole, and the closing
    // quote ends the argument even with no blank after it: "x y"z gives two. An unclosed quote
    // takes the rest of the text and keeps its quote character. An empty quoted pair is still an
    // argument.
    const Case cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {"'a b' c", {"a b", "c"}},
        {"\"x y\"z w", {"x y", "z", "w"}},
        {"'it\"s' \"it's\"", {"it\"s", "it's"}},
        {"'open rest", {"'open rest"}},
        {"a \"open", {"a", "\"open"}},
        {"'' x", {"", "x"}},
        {"don't stop", {"don't", "stop"}},
        {"a;b c", {"a;b", "c"}},
        {"\t a\tb \n", {"a", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.args) << c.text;
}

TEST(CommandParsing, TheNameEndsAtTheFirstSpaceOrTab) {
    StringView name;
    CommandArgs args;
    ASSERT_TRUE(GetCommandAndArguments("  tele\t1 2  ", name, args));
    EXPECT_EQ(std::string(name), "tele");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(std::string(args[1]), "2");
    ASSERT_TRUE(GetCommandAndArguments("a;b;c", name, args));
    EXPECT_EQ(std::string(name), "a;b;c") << "';' separates nothing";
    EXPECT_TRUE(args.empty());
    // A name of 128 characters is refused; the call returns false.
    EXPECT_FALSE(GetCommandAndArguments(std::string(128, 'n') + " x", name, args));
}

TEST(CommandParsing, GlobMatchesWholeNamesWithLiteralCharacters) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // '*' matches any run, even an empty one, and '?' exactly one character; brackets, dots, plus
    // signs and backslashes are literal, and case matters. "abcbcd" against "a*bcd" needs a second
    // try: "bc" at offset 1 is followed by 'b', so the star has to grow to cover it before "bcd"
    // fits at 3.
    const Case cases[] = {
        {"clear", "c*", true},     {"clear", "*", true},        {"", "*", true},
        {"", "", true},            {"a", "", false},            {"cls", "c?s", true},
        {"cls", "c?", false},      {"cls", "cl", false},        {"clear", "*ea*", true},
        {"clearvars", "c*r", false}, {"clearvars", "c*s", true}, {"abcbcd", "a*bcd", true},
        {"a(b", "a(b", true},      {"a(b", "a(*", true},        {"abc", "(", false},
        {"x.y", "x.y", true},      {"xay", "x.y", false},       {"a", "[a]", false},
        {"[a]", "[a]", true},      {"aaa", "a+", false},        {"a+", "a+", true},
        {"ab", "a\\b", false},     {"Clear", "c*", false},      {"abc", "???", true},
        {"abc", "????", false},    {"abc", "**c", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchGlob(c.name, c.pattern), c.match) << c.name << " / " << c.pattern;
}

}  // namespace
}  // namespace tvk::console
