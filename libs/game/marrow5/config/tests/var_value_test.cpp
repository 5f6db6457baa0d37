/*
 * Checks that VarValue compares, orders, hashes and reassigns its values by the kind it holds. The
 * ordering and hash tests run tables of cases, each with a name that is printed when it fails. The
 * other two tests exercise equality and replacement directly; the last one reuses a single object,
 * so that a kind left over from an earlier step would show.
 */
#include "game/marrow5/config/var_value.h"

#include <gtest/gtest.h>

namespace tvk::game {
namespace {

TEST(VarValue, OrdersWithinAKindOnly) {
    struct Case {
        const char* what;
        VarValue a;
        VarValue b;
        bool aLess;
        bool bLess;
    };
    // Both directions are listed because a false a < b alone could mean equal, greater or
    // unordered. Int 2 and long 3 give false both ways: the kinds differ, so the numbers are not
    // compared.
    const Case cases[] = {
        {"ints", VarValue(int32_t(2)), VarValue(int32_t(3)), true, false},
        {"negative int", VarValue(int32_t(-1)), VarValue(int32_t(0)), true, false},
        {"equal ints", VarValue(int32_t(4)), VarValue(int32_t(4)), false, false},
        {"longs", VarValue(int64_t(-5000000000)), VarValue(int64_t(1)), true, false},
        {"int and long", VarValue(int32_t(2)), VarValue(int64_t(3)), false, false},
        {"int and string", VarValue(int32_t(2)), VarValue(std::string("2")), false, false},
        {"prefix first", VarValue(std::string("ab")), VarValue(std::string("abc")), true, false},
        {"last byte", VarValue(std::string("abc")), VarValue(std::string("abd")), true, false},
        // Bytes compare unsigned: UTF-8 continuation bytes sort after ASCII.
        {"high byte", VarValue(std::string("z")), VarValue(std::string("\xC3\xA9")), true, false},
        {"empty", VarValue(std::string()), VarValue(std::string("a")), true, false},
        {"undefined", VarValue(), VarValue(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.aLess) << c.what;
        EXPECT_EQ(c.b < c.a, c.bLess) << c.what;
    }
}

TEST(VarValue, HashesByKind) {
    struct Case {
        const char* what;
        VarValue value;
        uint64_t hash;
    };
    // The string "a" works out as 0x811C9DC5 * 0x01000193 = 0x050C5D1F in 32 bits, then 0x1F ^
    // 0x61 = 0x7E in the low byte. The coordinate multipliers are exact as floats, so a position
    // of 1.0 gives exactly the integers listed.
    const Case cases[] = {
        {"int", VarValue(int32_t(7)), 7},
        {"negative int sign-extends", VarValue(int32_t(-1)), 0xFFFFFFFFFFFFFFFFull},
        {"long", VarValue(int64_t(1) << 40), uint64_t(1) << 40},
        {"empty string", VarValue(std::string()), 0x811C9DC5u},
        // FNV-1 multiplies before the exclusive-or (FNV-1a would give 0xE40C292C).
        {"string a", VarValue(std::string("a")), 0x050C5D7Eu},
        {"coordinate at the origin", VarValue(CoordFine(1, 0.0f, 0.0f, 0.0f)), uint64_t(1) << 30},
        {"coordinate x 1", VarValue(CoordFine(0, 1.0f, 0.0f, 0.0f)), 73856096u},
        {"coordinate x 1, z 1", VarValue(CoordFine(0, 1.0f, 0.0f, 1.0f)), uint64_t(73856096 ^ 83492792)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.hash(), c.hash) << c.what;
}

TEST(VarValue, EqualityNeedsTheSameKindAndValue) {
    EXPECT_TRUE(VarValue(int32_t(5)) == VarValue(int32_t(5)));
    // Both values hash to 5; equality still tells them apart because it compares the kinds first.
    EXPECT_FALSE(VarValue(int32_t(5)) == VarValue(int64_t(5)));
    EXPECT_TRUE(VarValue(std::string("x")) == VarValue(std::string("x")));
    EXPECT_TRUE(VarValue(CoordFine(2, 1.0f, 2.0f, 3.0f)) == VarValue(CoordFine(2, 1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(VarValue(CoordFine(2, 1.0f, 2.0f, 3.0f)) == VarValue(CoordFine(1, 1.0f, 2.0f, 3.0f)));
    // Undefined is no value: it equals nothing, itself included.
    const VarValue undefined;
    EXPECT_FALSE(undefined == undefined);
    EXPECT_TRUE(undefined != VarValue());
}

TEST(VarValue, SetAndAssignReplaceTheKind) {
    VarValue v;
    v.Set(int64_t(9));
    EXPECT_TRUE(v.IsInt64());
    v.Set(std::string("t"));
    EXPECT_EQ(v.GetString(), "t");
    v.Set(CoordFine(3, 1.0f, 2.0f));
    EXPECT_EQ(v.GetCoordFine().level, 3);
    // The constructors are explicit, so this line relies on the int32_t assignment operator.
    v = int32_t(4);
    EXPECT_EQ(v.GetInt(), 4);
    v = std::string("s");
    EXPECT_EQ(v.GetString(), "s");
    VarValue copy;
    copy = v;
    EXPECT_EQ(copy.GetString(), "s");
    // Changes the source after the copy: the copy must keep its own text.
    v.Set(int32_t(1));
    EXPECT_EQ(copy.GetString(), "s");
}

}  // namespace
}  // namespace tvk::game
