#include "quellmark/vd2lib/shared/string_vector.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::vd2lib {
namespace {

TEST(StringVector, EveryChangeMarksItDirtyUntilMarkedClean) {
    StringVector strings;
    EXPECT_FALSE(strings.IsDirty());
    strings.Add("a");
    EXPECT_TRUE(strings.IsDirty());
    strings.MarkClean();
    EXPECT_TRUE(strings.Set(3, "d"));
    EXPECT_TRUE(strings.IsDirty());
    EXPECT_EQ(strings.Size(), 4);
    EXPECT_EQ(strings.GetIndex(3), "d");
    EXPECT_EQ(strings.GetIndex(1), "");
    strings.MarkClean();
    EXPECT_TRUE(strings.Remove(0));
    EXPECT_TRUE(strings.IsDirty());
    EXPECT_EQ(strings.GetIndex(2), "d");
}

TEST(StringVector, RefusedChangesLeaveItClean) {
    StringVector strings;
    EXPECT_FALSE(strings.Set(-1, "x"));
    EXPECT_FALSE(strings.Remove(0));
    strings.Clear();
    EXPECT_FALSE(strings.IsDirty());
    EXPECT_EQ(strings.GetIndex(-1), "");
}

TEST(StringVector, CopiesCarryTheDirtyFlag) {
    StringVector strings;
    strings.Add("a");
    StringVector copy;
    copy = strings;
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetIndex(0), "a");
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
