/*
 * Checks the two hashed string classes and StringEnum, including the asserts raised on misuse.
 * AssertCapture records failed asserts so that a test can count them and read their expressions;
 * it has to exist before the call under test. The hash tests compare with fixed numbers, so a
 * changed formula fails here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assert_capture.h"
#include "tvl/string/hashed_string.h"
#include "tvl/string_enum.h"

namespace tvk {
namespace {

const char* const kName = "u_WorldMatrix";

TEST(HashedStringTest, EqualOnlyForTheSamePointer) {
    HashedString a(kName);
    HashedString b(kName);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    char copy[32];
    std::strcpy(copy, kName);
    HashedString c(copy);
    // The hash depends on the text alone, while equality depends on the address, which differs for
    // the buffer.
    EXPECT_EQ(c.GetHash(), a.GetHash());
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a != c);
}

TEST(HashedStringTest, HashIsThirtyTwoBitFNV1) {
    EXPECT_EQ(HashedString("").GetHash(), 2166136261u);
    // The start value times the prime is 0x050C5D1F in 32 bits, and xor with 0x61 gives this
    // result.
    EXPECT_EQ(HashedString("a").GetHash(), 0x050C5D7Eu);
    EXPECT_EQ(HashedString("foobar").GetHash(), 0x31F0B262u);
}

TEST(HashedStringTest, NullTextIsReported) {
    test::AssertCapture capture;
    HashedString s(nullptr);
    HashedString32 t(nullptr);
    // Each constructor raises one assert and then goes on with a hash of 0.
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "str != nullptr");
    EXPECT_EQ(t.GetHash(), 0u);
}

TEST(HashedString32Test, CombinesSignedBytes) {
    EXPECT_EQ(HashedString32("").GetHash(), 0u);
    // From a seed of 0 the shifted terms vanish, leaving 0x61 + 0x9E3779B9.
    EXPECT_EQ(HashedString32("a").GetHash(), 0x9E377A1Au);
    EXPECT_EQ(HashedString32("\xFF").GetHash(), 0x9E3779B8u);  // -1, sign-extended
    // Second step: h ^= c + k + (h << 6) + (h >> 2) with h = 0x9E377A1A.
    uint32_t h = 0x9E377A1Au;
    h ^= 0x62u + 0x9E3779B9u + (h << 6) + (h >> 2);
    EXPECT_EQ(HashedString32("ab").GetHash(), h);
}

// Each id equals its position, so lookups by id and by name give the same number.
const StringEnumEntry kLevels[] = {
    {0, "(0) None"},  {1, "(1) Fatal"},  {2, "(2) Error"},  {3, "(3) Warn"},  {4, "(4) Perf"},
    {5, "(5) Info"},  {6, "(6) Trace"},  {7, "(7) Printf"}, {8, "(8) Debug"},
};

TEST(StringEnumTest, LooksUpByNameAndId) {
    StringEnum levels(kLevels, 9);
    EXPECT_EQ(levels.GetIndex("info", false), -1);
    EXPECT_EQ(levels.GetIndex("(5) INFO", false), 5);
    EXPECT_EQ(levels.GetIndex("(5) INFO", true), -1);
    EXPECT_EQ(levels.GetIndex("(5) Info", true), 5);
    EXPECT_EQ(levels.GetIndex("(5)", false), -1);  // a prefix is not a match
    EXPECT_EQ(levels.GetIndex(5), 5);
    EXPECT_EQ(levels.GetIndex(42), -1);
    EXPECT_EQ(levels.GetNumEnums(), 9);
    EXPECT_STREQ(levels.GetEntry(8)->name, "(8) Debug");
    EXPECT_EQ(levels.GetEntry(9), nullptr);
}

TEST(StringEnumTest, ContractChecks) {
    StringEnum levels(kLevels, 9);
    test::AssertCapture capture;
    levels.SetEnumList(kLevels, 3, false);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_pEnumList == nullptr");
    EXPECT_EQ(capture.Asserts()[1].expression, "m_NumEnums == 0");
    capture.Clear();

    // The table is borrowed, so its count may change; ids 0 to 3 stay visible and 5 falls outside.
    levels.SetEnumCount(4);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(levels.GetIndex(5), -1);

    StringEnum owned;
    // The array comes from new[] because the destructor of owned releases it with delete[].
    owned.SetEnumList(new StringEnumEntry[2]{{1, "one"}, {2, "two"}}, 2, true);
    EXPECT_EQ(owned.GetIndex("TWO", false), 1);
    owned.SetEnumCount(1);
    EXPECT_EQ(capture.Asserts().back().expression, "m_OwnsData == false");
    EXPECT_EQ(owned.GetNumEnums(), 2);

    StringEnum empty;
    // Nothing is owned by default, so the first check passes and the missing table is what gets
    // reported.
    empty.SetEnumCount(1);
    EXPECT_EQ(capture.Asserts().back().expression, "m_pEnumList");
}

}  // namespace
}  // namespace tvk
