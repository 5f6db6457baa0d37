/*
 * Checks operator< of VarValue on a table of pairs, comparing each pair in both directions.
 */
#include "game/marrow5/config/var_value.h"

#include <gtest/gtest.h>

namespace tvk::game {
namespace {

// Values of different kinds do not order: int 2 against long 3 gives false both ways. A sort or
// ordered map built on this operator therefore needs values of a single kind.
TEST(VarValue, OrdersWithinAKindOnly) {
    struct Case {
        const char* what;
        VarValue a;
        VarValue b;
        bool aLess;
        bool bLess;
    };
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
    // One false result could mean equal, unordered or greater; asking the other way round rules
    // out greater.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.aLess) << c.what;
        EXPECT_EQ(c.b < c.a, c.bLess) << c.what;
    }
}

}  // namespace
}  // namespace tvk::game
