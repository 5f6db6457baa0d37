// The emoji names chat text turns into sprite tags: which names are taken,
// the prefixes and shortest length a scanner reads, and the substitution.
#include "graphics/fonts/emoji_registry.h"

#include <gtest/gtest.h>

namespace tvk {
namespace {

TEST(EmojiRegistry, NamesStartWithPunctuationAndFitTenBytes) {
    struct Case {
        const char* name;
        bool taken;
    };
    const Case kCases[] = {{":)", true},     {"abc", false},       {"<b>", false},      {"", false},
                           {":0123456789", false}, {":012345678", true}, {"`x", false},   {"~~", true},
                           {"[x]", true},   {"\x80x", false},     {"1a", false}};
    for (const Case& c : kCases) {
        EmojiRegistry registry;
        EXPECT_EQ(registry.Add(c.name, 5, 0), c.taken) << c.name;
        EXPECT_EQ(registry.GetEmojis().size(), c.taken ? 1u : 0u) << c.name;
    }
}

TEST(EmojiRegistry, PrefixesAndShortestLengthFollowEveryChange) {
    EmojiRegistry registry;
    EXPECT_EQ(registry.GetShortestLength(), 2147483647);
    EXPECT_FALSE(registry.GetAutoChatLine());
    ASSERT_TRUE(registry.Add(":-)", 5, 1));
    ASSERT_TRUE(registry.Add(";)", 6, 0));
    ASSERT_TRUE(registry.Add(":(", 7, 0));
    // A name already held keeps its old entry.
    ASSERT_TRUE(registry.Add(":(", 9, 9));
    EXPECT_EQ(registry.GetEmojis().at(":("), std::make_pair(7, 0));
    EXPECT_EQ(registry.GetPrefixes(), ":;");
    EXPECT_EQ(registry.GetShortestLength(), 2);
    registry.Remove(":(");
    registry.Remove(";)");
    EXPECT_EQ(registry.GetPrefixes(), ":");
    EXPECT_EQ(registry.GetShortestLength(), 3);
    registry.RemoveAll();
    EXPECT_EQ(registry.GetShortestLength(), 2147483647);
    EXPECT_EQ(registry.GetPrefixes(), "");
    EXPECT_TRUE(registry.GetEmojis().empty());
}

TEST(EmojiRegistry, SubstitutesNamesOutsideTags) {
    EmojiRegistry plain;
    ASSERT_TRUE(plain.Add(":)", 5, 0));
    EmojiRegistry indexed;
    ASSERT_TRUE(indexed.Add(":)", 5, 2));
    EmojiRegistry nested;  // ":" before ":)" before ":))" in byte order
    ASSERT_TRUE(nested.Add(":))", 8, 0));
    ASSERT_TRUE(nested.Add(":)", 7, 0));
    ASSERT_TRUE(nested.Add("~~", 9, 3));
    EmojiRegistry empty;
    struct Case {
        const EmojiRegistry* registry;
        const char* text;
        const char* out;
    };
    const Case kCases[] = {
        {&plain, "hi :)", "hi <sprite=5>"},
        {&indexed, "hi :)", "hi <sprite=5,2>"},
        {&plain, "<col=ff0000>:)</col>", "<col=ff0000><sprite=5></col>"},  // right after a tag
        {&plain, "<b:)>:)", "<b:)><sprite=5>"},                            // never inside one
        {&plain, "<unclosed :)", "<unclosed :)"},
        {&plain, ":):)", "<sprite=5><sprite=5>"},
        {&plain, ":", ":"},  // a name that does not fit the rest is not read past the end
        {&plain, "a:(b", "a:(b"},
        {&nested, ":))", "<sprite=7>)"},  // the shorter name wins
        {&nested, "~~~", "<sprite=9,3>~"},
        {&empty, "<b>:)</b>", "<b>:)</b>"},
        {&plain, "", ""},
    };
    for (const Case& c : kCases) {
        EmojiText out("stale");
        c.registry->Substitute(out, c.text);
        EXPECT_EQ(out.view(), c.out) << c.text;
    }
}

TEST(EmojiRegistry, ALongSubstitutionGrowsInsteadOfCutting) {
    EmojiRegistry registry;
    ASSERT_TRUE(registry.Add(":)", 123456, 78));
    std::string text;
    for (int i = 0; i < 100; ++i) text += ":)";
    EmojiText out;
    registry.Substitute(out, text);
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "<sprite=123456,78>";
    EXPECT_GT(expected.size(), 512u);
    EXPECT_EQ(out.view(), expected);
}

}  // namespace
}  // namespace tvk
