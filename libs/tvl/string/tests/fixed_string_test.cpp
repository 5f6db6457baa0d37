/*
 * Pins down how fixed_string behaves around its inline capacity: text that does not fit is kept
 * whole, and the results are the same on either side of that limit. Small capacities such as 4 and
 * 8 force both cases. Several checks read c_str as well as the size, so a misplaced terminator
 * also fails.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "tvl/fixed_string.h"

namespace tvk {
namespace {

TEST(FixedStringTest, GrowsPastInlineCapacityWithoutCutting) {
    fixed_string<4> s("abc");
    EXPECT_FALSE(s.has_overflowed());
    s.append("defgh");
    EXPECT_TRUE(s.has_overflowed());
    EXPECT_STREQ(s.c_str(), "abcdefgh");
    EXPECT_EQ(s.size(), 8u);
    s += 'i';
    s += std::string("jk");
    EXPECT_EQ(s, "abcdefghijk");
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.c_str(), "");
}

TEST(FixedStringTest, SprintfFormatsBeyondInlineRoom) {
    fixed_string<8> s;
    // The result counts the characters without the terminator: "42-x" has 4.
    EXPECT_EQ(s.sprintf("%d-%s", 42, "x"), 4);
    EXPECT_EQ(s, "42-x");
    std::string longText(300, 'z');
    s.append_sprintf("[%s]", longText.c_str());
    // 302 is the 300 letters plus the two brackets.
    EXPECT_EQ(s.size(), 4u + 302u);
    EXPECT_EQ(s.view().substr(0, 5), "42-x[");
    EXPECT_EQ(s.back(), ']');
    // sprintf replaces the old text, where append_sprintf adds to it.
    s.sprintf("%s", "again");
    EXPECT_EQ(s, "again");
}

TEST(FixedStringTest, AppendingItselfIsSafe) {
    fixed_string<4> s("abc");
    s.append(s);
    EXPECT_EQ(s, "abcabc");
    // The source lies in the string's own storage, which growth may replace, so it must be read
    // before that storage is released.
    s.append(s.c_str() + 1, 2);
    EXPECT_EQ(s, "abcabcbc");
    // Source and target overlap here, and the text moves to the front of its own storage.
    s.assign(s.c_str() + 3, 3);
    EXPECT_EQ(s, "abc");
}

TEST(FixedStringTest, CopyAndMoveKeepContents) {
    for (const char* text : {"short", "a text much longer than the inline room"}) {
        SCOPED_TRACE(text);
        fixed_string<8> a(text);
        fixed_string<8> copy(a);
        EXPECT_EQ(copy, a);
        fixed_string<8> moved(std::move(copy));
        EXPECT_EQ(moved, a);
        // A moved-from string must be empty, not merely valid.
        EXPECT_TRUE(copy.empty());
        fixed_string<8> assigned("x");
        assigned = std::move(moved);
        EXPECT_EQ(assigned, a);
        fixed_string<64> wider(a);
        EXPECT_EQ(wider, a);
        const auto& self = assigned;  // self-assignment keeps it (through a reference: no warning)
        assigned = self;
        EXPECT_EQ(assigned, a);
    }
}

TEST(FixedStringTest, EditingAndSearching) {
    fixed_string<16> s("hello world");
    EXPECT_EQ(s.find('o'), 4u);
    EXPECT_EQ(s.rfind('o'), 7u);
    EXPECT_EQ(s.find("world"), 6u);
    EXPECT_EQ(s.find('#'), fixed_string<16>::npos);
    EXPECT_EQ(s.substr(6), "world");
    // A start past the end gives an empty result, where std::string::substr throws.
    EXPECT_EQ(s.substr(20), "");
    s.erase(5, 6);
    EXPECT_EQ(s, "hello");
    s.insert(0, ">> ");
    EXPECT_EQ(s, ">> hello");
    s.resize(2);
    EXPECT_EQ(s, ">>");
    s.resize(4, '.');
    EXPECT_EQ(s, ">>..");
    s.pop_back();
    EXPECT_EQ(s, ">>.");
}

// Assigning an empty text empties the string's characters too, inline
// and on the heap.
TEST(FixedStringTest, AssigningNothingEmptiesIt) {
    for (const char* start : {"abc", "a longer text than the room"}) {
        fixed_string<8> s(start);
        s.assign("", 0);
        EXPECT_TRUE(s.empty());
        EXPECT_STREQ(s.c_str(), "") << start;
        s = start;
        s.assign(size_t(0), 'x');
        EXPECT_STREQ(s.c_str(), "") << start;
        s = start;
        // A default string_view has a null data pointer, so this also covers assigning zero
        // characters from null.
        s = std::string_view();
        EXPECT_STREQ(s.c_str(), "") << start;
    }
}

TEST(FixedStringTest, OrdersAsMapKey) {
    // The keys go in out of order, and "alpha" must sort before "alphabet", of which it is a
    // prefix.
    std::map<fixed_string<32>, int> m;
    m[fixed_string<32>("beta")] = 2;
    m[fixed_string<32>("alpha")] = 1;
    m[fixed_string<32>("alphabet")] = 3;
    auto it = m.begin();
    EXPECT_EQ(it->first, "alpha");
    ++it;
    EXPECT_EQ(it->first, "alphabet");
    EXPECT_TRUE(fixed_string<4>("a") < fixed_string<8>("b"));
    EXPECT_TRUE(fixed_string<4>("abc") != fixed_string<8>("abd"));
}

}  // namespace
}  // namespace tvk
