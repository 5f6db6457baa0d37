// Display names and their base forms: the character rules, the length of
// each name space, the validity tests and the hash and order the social
// lists key on.
#include "quellmark/vd2lib/social/display_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tvk::quellmark::vd2lib::social {
namespace {

// Pins down how a display name is reduced to its base form and what rests on that form. The
// reduction follows character rules and the length limit of the name space, 20 in name space 5 and
// 12 in the others tried here. The validity tests say which names may be shown, newly chosen or
// typed, partly by rules of their own. DisplayName then hashes, orders and compares by the base
// form, so two spellings of one name act as the same key.
TEST(DisplayNameTools, BaseForms) {
    struct Case {
        const char* name;
        NameSpace nameSpace;
        const char* base;
    };
    // Separators such as spaces and hyphens are trimmed at the ends and become underscores inside.
    // A name past its limit gives an empty base, not a shortened one. Splitting a literal after an
    // escape keeps a following b from being read as another hex digit.
    const Case cases[] = {
        {"-Oak_", 0, "oak"},
        {"  Foo Bar  ", 0, "foo_bar"},
        {"FOO-BAR", 0, "foo_bar"},
        {"foo\xC2\xA0" "bar", 0, "foo_bar"},  // a no-break space
        {"A\xC3\xAB" "ra", 0, "aera"},         // Aëra
        {"\xC3\xBF\xC5\xB8", 0, "yy"},         // ÿ Ÿ
        {"a\xC3\x8C" "b", 0, "ab"},            // Ì is dropped
        {"\xC3\x9F" "x", 0, "bx"},             // ß
        {"\xC3\x87\xC3\xB1\xC3\x80", 0, "cna"},
        {"[x]#", 0, "[x]#"},
        {"a!b", 0, "ab"},
        {"abcdefghijklm", 0, ""},
        {"abcdefghijklm", 5, "abcdefghijklm"},
        {"abcdefghijkl", -200, "abcdefghijkl"},
        {"abcdefghijklmnopqrstu", 5, ""},
        {" -_ ", 0, ""},
        {"", 0, ""},
        {"!!", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayNameTools::ToBaseDisplayName(c.name, c.nameSpace), c.base) << c.name << " in " << c.nameSpace;
    }
}

TEST(DisplayNameTools, ValidityTests) {
    struct Case {
        const char* name;
        bool display;        // IsValidDisplayName
        bool fresh;          // IsValidNewDisplayName, one space at a time
        bool freshSpaces;    // IsValidNewDisplayName with runs of spaces
        bool system;         // IsSystemGeneratedDisplayName
    };
    // A leading space passes while a trailing one does not. Names with brackets or "#" may be
    // shown but not newly chosen, and count as system generated; an accented letter bars a new
    // name without making it one of those.
    const Case cases[] = {
        {"Oak", true, true, true, false},
        {"A\xC3\xAB" "ra", true, false, false, false},
        {"a  b", true, false, true, false},
        {"ab ", false, false, false, false},
        {" ab", true, true, true, false},
        {"[x]", true, false, false, true},
        {"#x", true, false, false, true},
        {"a !b", false, false, false, false},  // "!" is no valid character
        {"!_a", false, false, false, false},   // the base form would start with "_"
        {"abcdefghijklm", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayNameTools::IsValidDisplayName(c.name), c.display);
        EXPECT_EQ(DisplayNameTools::IsValidNewDisplayName(c.name), c.fresh);
        EXPECT_EQ(DisplayNameTools::IsValidNewDisplayName(c.name, true), c.freshSpaces);
        EXPECT_EQ(DisplayNameTools::IsSystemGeneratedDisplayName(c.name), c.system);
    }
    EXPECT_TRUE(DisplayNameTools::IsValidBase(" ab", false, 0));
    EXPECT_TRUE(DisplayNameTools::IsValidBase("abcdefghijklm", false, 5));
}

TEST(DisplayNameTools, TypingANameCharacterByCharacter) {
    // A separator cannot open a name, though the same space is accepted once a letter stands
    // before it.
    EXPECT_FALSE(DisplayNameTools::IsValidAddition("", u' '));
    EXPECT_FALSE(DisplayNameTools::IsValidAddition("", u'_'));
    EXPECT_TRUE(DisplayNameTools::IsValidAddition("", u'a'));
    EXPECT_TRUE(DisplayNameTools::IsValidAddition("", u'['));
    EXPECT_TRUE(DisplayNameTools::IsValidAddition("a", u' '));
    EXPECT_FALSE(DisplayNameTools::IsValidAddition("a", u'!'));
    // Twelve characters fill name space 0, while the thirteenth still fits in name space 5.
    EXPECT_FALSE(DisplayNameTools::IsValidAddition("abcdefghijkl", u'm', 0));
    EXPECT_TRUE(DisplayNameTools::IsValidAddition("abcdefghijkl", u'm', 5));
}

TEST(DisplayNameTools, CharacterClassesAndNameSpaces) {
    EXPECT_FALSE(DisplayNameTools::IsValidChar(u'\x1F'));
    EXPECT_FALSE(DisplayNameTools::IsValidChar(u'\x7F'));
    EXPECT_FALSE(DisplayNameTools::IsValidChar(204));  // Ì
    EXPECT_TRUE(DisplayNameTools::IsValidChar(376));   // Ÿ
    EXPECT_FALSE(DisplayNameTools::IsValidNewNameChar(233));
    EXPECT_FALSE(DisplayNameTools::IsValidNewNameChar(u'#'));
    EXPECT_TRUE(DisplayNameTools::IsValidNewNameChar(160));
    EXPECT_EQ(DisplayNameTools::GetMaxLength(5), 20);
    EXPECT_EQ(DisplayNameTools::GetMaxLength(2), 12);
    EXPECT_EQ(DisplayNameTools::GetMaxLength(), 12);
    EXPECT_EQ(DisplayNameTools::GetNameSpaceWithLongestAllowedName(), 5);
    // Asked a second time, so that an answer kept from the first call would be checked too.
    EXPECT_EQ(DisplayNameTools::GetNameSpaceWithLongestAllowedName(), 5);
    EXPECT_TRUE(DisplayNameTools::BaseEqual("Foo Bar", "foo_bar"));
    // Both names reduce to nothing, and two empty bases count as equal.
    EXPECT_TRUE(DisplayNameTools::BaseEqual("!!", "--"));
    EXPECT_EQ(DisplayNameTools::SanitiseUnknownDisplayName("#abc"), "");
    EXPECT_EQ(DisplayNameTools::SanitiseUnknownDisplayName("abc"), "abc");
}

TEST(DisplayName, HashAndOrderFollowTheBaseForm) {
    const DisplayName upper("OAK");
    const DisplayName lower("oak");
    EXPECT_EQ(upper.HashCode(), 846824008);
    EXPECT_EQ(lower.HashCode(), 846824008);
    EXPECT_EQ(upper.CompareTo(lower), 0);
    EXPECT_TRUE(upper == lower);
    EXPECT_EQ(upper.ToString(), "OAK");

    // Separators alone make a valid name without a base. It hashes to 0, sorts after a name that
    // has one, and ties with a default DisplayName.
    const DisplayName separators(" -_ ");
    EXPECT_TRUE(separators.IsValid());
    EXPECT_EQ(separators.GetBaseDisplayName(), "");
    EXPECT_EQ(separators.HashCode(), 0);
    EXPECT_EQ(separators.CompareTo(upper), 1);
    EXPECT_EQ(upper.CompareTo(separators), -1);
    EXPECT_EQ(separators.CompareTo(DisplayName()), 0);
    EXPECT_LT(DisplayName("abc").CompareTo(DisplayName("abd")), 0);

    // A null pointer is treated like a name without a base, so it equals this one but not OAK.
    EXPECT_TRUE(separators.Equals(std::shared_ptr<DisplayName>()));
    EXPECT_FALSE(upper.Equals(std::shared_ptr<DisplayName>()));
    // Inner separators stay as underscores, so o_a_k differs from oak, while the spaces around Oak
    // fall away.
    EXPECT_TRUE(upper.Equals(std::make_shared<DisplayName>("o-a-k", 0)) == false);
    EXPECT_TRUE(upper.Equals(std::make_shared<DisplayName>(" Oak ", 0)));

    // Thirteen characters have a base form only in name space 5.
    EXPECT_FALSE(DisplayName("abcdefghijklm", 0) == DisplayName("abcdefghijklm", 5));
    // In name space 0 the same thirteen letters have an empty base, which is why the two names
    // above are unequal.
    EXPECT_EQ(DisplayName("abcdefghijklm", 5).GetBaseDisplayName().size(), 13u);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::social
