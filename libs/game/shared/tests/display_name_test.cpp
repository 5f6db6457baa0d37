/*
 * Checks how a display name is reduced to its base form: separators at the ends are dropped, inner
 * ones become underscores, and letters are lowered or folded one code point at a time. The ns
 * argument sets the length limit, 20 for 2 and 12 for 0. A name over the limit, or one made only
 * of separators, gives an empty string.
 */
#include "game/shared/display_name.h"

#include <gtest/gtest.h>

namespace {

using tvk::game::ToBaseDisplayName;

TEST(ToBaseDisplayName, ReducesNamesToTheirBaseForm) {
    struct Case {
        const char* name;
        int ns;
        const char* expected;
    };
    const Case cases[] = {
        {" Ab_", 0, "ab"},
        {"Ab Cd", 0, "ab_cd"},
        {"a-b_c", 0, "a_b_c"},
        {"\xC3\x89lan", 0, "elan"},           // É folds to e
        {"x\xC5\xB8", 0, "x\xC5\xB8"},        // Ÿ (U+0178) is kept
        {"\xC3\x85Sa", 0, "\xC3\x85sa"},      // Å (197) is kept: only A to Z are lowered
        {"Tag[#1]", 0, "tag[#1]"},
        {"", 0, ""},
        {" - _", 0, ""},                      // only separators
        {"Abcdefghijklm", 0, ""},             // 13 code points
        {"Abcdefghijklm", 2, "abcdefghijklm"},
        {"Abcdefghijkl", 0, "abcdefghijkl"},  // 12 is the limit
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 0,
         "eeeeeeeeeeee"},                     // counts code points, not bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToBaseDisplayName(c.name, c.ns), c.expected) << '"' << c.name << "\" in " << c.ns;
    }
}

TEST(ToBase, FoldsTheLatinLettersOfTheTable) {
    struct Case {
        uint32_t in, out;
    };
    // Size alone does not decide what is folded: 338 and 353 become s, while 376 and 0x20AC pass
    // through unchanged. 204 stays too, although 205 becomes i.
    const Case cases[] = {{160, '_'}, {170, 's'}, {338, 's'}, {353, 's'}, {192, 'a'}, {228, 'a'}, {199, 'c'},
                          {235, 'e'}, {205, 'i'}, {204, 204}, {209, 'n'}, {214, 'o'}, {246, 'o'}, {220, 'u'},
                          {253, 'y'}, {223, 'b'}, {208, 208}, {'Z', 'z'}, {'z', 'z'}, {376, 376}, {0x20AC, 0x20AC}};
    for (const Case& c : cases) EXPECT_EQ(tvk::game::ToBase(c.in), c.out) << c.in;
    // Where char is signed this byte is negative, yet it must still count as 160, the no-break
    // space.
    EXPECT_TRUE(tvk::game::IsSpace('\xA0'));
    EXPECT_FALSE(tvk::game::IsSpace('.'));
    EXPECT_EQ(tvk::game::MaxDisplayLen(2), 20);
    EXPECT_EQ(tvk::game::MaxDisplayLen(1), 12);
}

}  // namespace
