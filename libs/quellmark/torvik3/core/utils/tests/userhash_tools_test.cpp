/*
 * Checks the base-37 name hash with literal names and boundary values: which spellings share a
 * hash, how it reads back as text, where the valid range ends and how hashes are ordered.
 */
#include "quellmark/torvik3/core/utils/userhash_tools.h"

#include <gtest/gtest.h>

namespace {

using tvk::quellmark::core::stringtools::general::UserhashTools;

TEST(UserhashTools, NamesNormaliseToOneHash) {
    const int64_t h = UserhashTools::ToUserhash("Zezima");
    EXPECT_EQ(UserhashTools::ToUserhash("ZEZIMA"), h);
    EXPECT_EQ(UserhashTools::ToUserhash("zezima__"), h);
    EXPECT_EQ(UserhashTools::ToUserhash("zezima  "), h);
    // Leading zero digits add nothing to the number, while the trailing ones in the two cases
    // above are divided away.
    EXPECT_EQ(UserhashTools::ToUserhash("__zezima"), h);
    EXPECT_EQ(UserhashTools::ToRawUsername(h), "zezima");
    EXPECT_EQ(UserhashTools::ToScreenName(h), "Zezima");
}

TEST(UserhashTools, SpacesBecomeNoBreakSpacesWithCapitalAfter) {
    const int64_t h = UserhashTools::ToUserhash("ab cd");
    EXPECT_EQ(UserhashTools::ToRawUsername(h), "ab_cd");
    // The literal is split because a hex escape takes in every hex digit that follows, and C and d
    // are hex digits.
    EXPECT_EQ(UserhashTools::ToScreenName(h), "Ab\xC2\xA0" "Cd");
    EXPECT_EQ(UserhashTools::ToScreenName(std::string("ab cd")), "Ab\xC2\xA0" "Cd");
}

TEST(UserhashTools, LimitsAndValidity) {
    EXPECT_EQ(UserhashTools::ToUserhash("abcdefghijklm"), UserhashTools::ToUserhash("abcdefghijkl"));
    EXPECT_FALSE(UserhashTools::IsValidUserhash(0));
    // 37 would spell "a_" (1 * 37 + 0), which ToUserhash shortens to 1.
    EXPECT_FALSE(UserhashTools::IsValidUserhash(37));
    EXPECT_TRUE(UserhashTools::IsValidUserhash(1));
    EXPECT_TRUE(UserhashTools::IsValidUserhash(6582952005840035280LL));
    EXPECT_FALSE(UserhashTools::IsValidUserhash(6582952005840035281LL));
    EXPECT_EQ(UserhashTools::ToRawUsername(int64_t(37)), "");
    EXPECT_EQ(UserhashTools::POWERS[11], 177917621779460413LL);
}

TEST(UserhashTools, CompareOrdersByCharacters) {
    const int64_t ab = UserhashTools::ToUserhash("ab");
    // As plain numbers ab is 39 and b is 2, so comparing the hashes directly would give the
    // opposite order.
    EXPECT_EQ(UserhashTools::CompareUserhashes(ab, UserhashTools::ToUserhash("b")), -1);
    EXPECT_EQ(UserhashTools::CompareUserhashes(UserhashTools::ToUserhash("a9"), ab), 1);
    EXPECT_EQ(UserhashTools::CompareUserhashes(ab, ab), 0);
}

}  // namespace
