// The emoji names chat text turns into sprite tags: which names are taken,
// and the prefixes and shortest length a scanner reads.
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

}  // namespace
}  // namespace tvk
