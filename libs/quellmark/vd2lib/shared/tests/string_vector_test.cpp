/*
 * Checks the string list's edits, lookups and changed flag. The edits run from one table, each on
 * a fresh list, so a case depends on nothing before it. Besides the resulting text, the table
 * checks that an edit which alters nothing leaves the flag clear.
 */
#include "quellmark/vd2lib/shared/string_vector.h"

#include <gtest/gtest.h>

#include <functional>

namespace tvk::quellmark::vd2lib {
namespace {

// Append sets the changed flag, so it is cleared before the list is handed out; otherwise every
// case would start out changed and the flag checks would prove nothing.
StringVector Of(std::initializer_list<const char*> items) {
    StringVector v;
    for (const char* s : items) v.Append(s);
    v.MarkClean();
    return v;
}

// The comma follows each item, so an empty list gives "" while a list holding one empty string
// gives ",".
std::string Joined(const StringVector& v) {
    std::string s;
    for (const std::string& item : v.GetStrings()) s += item + ",";
    return s;
}

// Each operation on the list "a", "b", "a": the list after it and whether
// it set the changed flag.
TEST(StringVector, OperationsAndTheChangedFlag) {
    struct Case {
        const char* name;
        std::function<void(StringVector&)> op;
        const char* after;
        bool changed;
    };
    // "B" is new to the exact AppendUnique but present to the case-insensitive one. Insert at
    // Size() does nothing, since the index must name an existing element: on these three items 2
    // is the last that works.
    const Case cases[] = {
        {"append", [](StringVector& v) { v.Append("c"); }, "a,b,a,c,", true},
        {"append unique present", [](StringVector& v) { v.AppendUnique("b"); }, "a,b,a,", false},
        {"append unique new", [](StringVector& v) { v.AppendUnique("B"); }, "a,b,a,B,", true},
        {"append unique any case present", [](StringVector& v) { v.AppendUniqueCaseInsensitive("B"); }, "a,b,a,", false},
        {"insert before first", [](StringVector& v) { v.Insert(0, "x"); }, "x,a,b,a,", true},
        {"insert before last", [](StringVector& v) { v.Insert(2, "x"); }, "a,b,x,a,", true},
        {"insert at size", [](StringVector& v) { v.Insert(v.Size(), "x"); }, "a,b,a,", false},
        {"insert below 0", [](StringVector& v) { v.Insert(-1, "x"); }, "a,b,a,", false},
        {"set other text", [](StringVector& v) { v.SetIndex(1, "y"); }, "a,y,a,", true},
        {"set same text", [](StringVector& v) { v.SetIndex(1, "b"); }, "a,b,a,", false},
        {"set past end", [](StringVector& v) { v.SetIndex(3, "y"); }, "a,b,a,", false},
        {"erase all equal", [](StringVector& v) { v.Erase("a"); }, "b,", true},
        {"erase absent", [](StringVector& v) { v.Erase("A"); }, "a,b,a,", false},
        {"erase any case", [](StringVector& v) { v.EraseCaseInsensitive("A"); }, "b,", true},
        {"erase index", [](StringVector& v) { v.EraseIndex(0); }, "b,a,", true},
        {"erase bad index", [](StringVector& v) { v.EraseIndex(3); }, "a,b,a,", false},
        {"clear", [](StringVector& v) { v.Clear(); }, "", true},
    };
    for (const Case& c : cases) {
        // The repeated "a" shows whether an erase takes every match or just the first, and the "b"
        // between them shows that order is kept.
        StringVector v = Of({"a", "b", "a"});
        c.op(v);
        EXPECT_EQ(Joined(v), c.after) << c.name;
        EXPECT_EQ(v.IsDirty(), c.changed) << c.name;
    }
    // Clearing a list that is already empty is no change.
    StringVector empty;
    empty.Clear();
    EXPECT_FALSE(empty.IsDirty());
}

TEST(StringVector, NeighbouringDuplicatesAreAllErased) {
    // Erasing by index while stepping forward would skip the second "x", because it moves into the
    // slot just left.
    StringVector v = Of({"x", "x", "y", "x"});
    v.Erase("x");
    EXPECT_EQ(Joined(v), "y,");
}

TEST(StringVector, GetIndexOutsideTheListIsEmpty) {
    const StringVector v = Of({"a"});
    EXPECT_EQ(v.GetIndex(0), "a");
    EXPECT_EQ(v.GetIndex(1), "");
    EXPECT_EQ(v.GetIndex(-1), "");
}

TEST(StringVector, ContainsWithAndWithoutPatterns) {
    struct Case {
        std::initializer_list<const char*> list;
        const char* text;
        bool patterns;
        bool found;
        bool foundAnyCase;
    };
    // The list's elements are the patterns, never the text searched for, so "Bob" does not match
    // "B*" even with patterns on. "b%b" finds "BOB" only once both are lower-cased. An empty list
    // finds nothing, not even the empty text.
    const Case cases[] = {
        {{"B*"}, "Bob", true, true, true},
        {{"B*"}, "Bob", false, false, false},
        {{"Bob"}, "B*", true, false, false},
        {{"Bob"}, "B*", false, false, false},
        {{"alice"}, "ALICE", false, false, true},
        {{"b%b"}, "BOB", true, false, true},
        {{"room #"}, "room 7", true, true, true},
        {{"room #"}, "room x", true, false, false},
        {{"room #"}, "ROOM #", true, false, true},  // equal after lower-casing
        {{}, "", true, false, false},
    };
    for (const Case& c : cases) {
        const StringVector v = Of(c.list);
        EXPECT_EQ(v.Contains(c.text, c.patterns), c.found) << c.text;
        // Both lookups run on the same row, so each row also pins where they differ.
        EXPECT_EQ(v.ContainsCaseInsensitive(c.text, c.patterns), c.foundAnyCase) << c.text;
    }
}

TEST(StringVector, CopiesCarryTheChangedFlag) {
    StringVector strings;
    strings.Append("a");
    StringVector copy;
    // The flag is an ordinary member, so assignment carries it over with the strings; afterwards
    // each list has its own, and clearing the copy's does not touch the source's.
    copy = strings;
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetIndex(0), "a");
    copy.MarkClean();
    EXPECT_FALSE(copy.IsDirty());
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
