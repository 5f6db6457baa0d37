/*
 * Tests the non-owning views: WrapArray over runs of elements and StringView over text. Both refer
 * to storage that belongs to someone else, so many checks compare addresses as well as contents.
 * The StringView cases also fix its results at the edges, such as null text, missing separators
 * and ranges past the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "assert_capture.h"
#include "tvl/array.h"
#include "tvl/fixed_string.h"
#include "tvl/fixed_vector.h"
#include "tvl/string/string_view.h"

namespace tvk {
namespace {

TEST(WrapArrayTest, WrapsContainersWithoutCopying) {
    int raw[4] = {1, 2, 3, 4};
    std::array<int, 2> std2{5, 6};
    Array<int> arr{7, 8, 9};
    fixed_vector<int, 4> fv{10};
    WrapArray<int> a(raw);
    WrapArray<int> b(std2);
    WrapArray<int> c(arr);
    WrapArray<int> d(fv);
    // Covers raw[1] and raw[2] only, so e[1] reads 3 and writing e[0] changes raw[1].
    WrapArray<int> e(raw + 1, 2);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(b.data(), std2.data());
    EXPECT_EQ(c.back(), 9);
    EXPECT_EQ(d.front(), 10);
    EXPECT_EQ(e[1], 3);
    e[0] = 42;
    EXPECT_EQ(raw[1], 42);

    static const char* const kNames[] = {"a", "b"};
    WrapArray<const char* const> names(kNames);
    EXPECT_STREQ(names[1], "b");
}

// Index 3 of three elements fails the range check, and the write of 77 lands in a sink object
// instead of memory past the array. A default view fails earlier, on its null pointer, so the
// index is not looked at.
TEST(WrapArrayTest, CheckedAccessReportsAndSkips) {
    int raw[3] = {1, 2, 3};
    WrapArray<int> a(raw);
    test::AssertCapture capture;
    a.at(3) = 77;
    EXPECT_EQ(capture.LastMessage(), "Index of 3 outside range 0 to 2");
    WrapArray<int> empty;
    (void)empty[0];
    EXPECT_EQ(capture.Asserts().back().expression, "m_pData");
    EXPECT_EQ(raw[2], 3);
}

TEST(StringViewTest, ConstructionMeasuresTheText) {
    const char* cstr = "hello";
    char buffer[16] = "hi";
    std::string s("text");
    fixed_string<8> f("fixed");
    char c = 'x';
    EXPECT_EQ(StringView("abc").size(), 3u);
    EXPECT_EQ(StringView(cstr).size(), 5u);
    // The length runs to the terminator, not to the 16 bytes of the array.
    EXPECT_EQ(StringView(buffer).size(), 2u);
    EXPECT_EQ(StringView(s).data(), s.data());
    EXPECT_EQ(StringView(f).size(), 5u);
    EXPECT_EQ(StringView(cstr, 2), StringView("he"));
    StringView one(c);
    EXPECT_EQ(one.size(), 1u);
    // A view of one character points at the variable itself, so that variable must outlive the
    // view.
    EXPECT_EQ(one.data(), &c);
    const char* nullText = nullptr;
    EXPECT_TRUE(StringView(nullText).empty());
}

TEST(StringViewTest, EqualityAndOrder) {
    EXPECT_EQ(StringView("abc"), StringView(std::string("abc")));
    EXPECT_NE(StringView("abc"), StringView("abd"));
    EXPECT_NE(StringView("ab"), StringView("abc"));
    // Bytes after an embedded zero count too.
    EXPECT_NE(StringView("a\0b", 3), StringView("a\0c", 3));
    EXPECT_TRUE(StringView("ab") < StringView("abc"));
    EXPECT_TRUE(StringView("abc") < StringView("abd"));
    // The first differing byte decides, and length counts only when one text is a prefix of the
    // other.
    EXPECT_FALSE(StringView("b") < StringView("abc"));
    EXPECT_TRUE(StringView("") < StringView("a"));
    // Bytes compare as unsigned: as signed char, 0xff would be -1 and sort before 1.
    EXPECT_TRUE(StringView("\x01") < StringView("\xff"));
}

TEST(StringViewTest, CompareRangeLikeStandardView) {
    StringView v("hello world");
    EXPECT_EQ(v.compare(6, 5, "world"), 0);
    // The first difference is the fourth character, 'l' against 'p', hence negative; "hell" is a
    // mere prefix of "hello", hence positive.
    EXPECT_LT(v.compare(0, 5, "help"), 0);
    EXPECT_GT(v.compare(0, 5, "hell"), 0);
    // A range past the end compares as empty.
    EXPECT_EQ(v.compare(6, 9, ""), 0);
    // 6 + 9 = 15 exceeds the 11 characters, so an empty text is compared with "world" and sorts
    // first.
    EXPECT_LT(v.compare(6, 9, "world"), 0);
}

TEST(StringViewTest, FindPositions) {
    StringView v("key=value;x");
    EXPECT_EQ(v.find('='), 3);
    EXPECT_EQ(v.find('#'), -1);
    EXPECT_EQ(v.find(StringView("val")), 4);
    EXPECT_EQ(v.find(StringView("valx")), -1);
    EXPECT_EQ(v.find(StringView("")), 0);
    EXPECT_EQ(v.find_first_of(";="), 3);
    // The search starts at 4, past the '=', but the result 9 still counts from the start of the
    // view.
    EXPECT_EQ(v.find_first_of(";=", 4), 9);
    EXPECT_EQ(v.find_first_of("#"), -1);
    // A needle longer than the text is a plain miss.
    EXPECT_EQ(StringView("ab").find(StringView("abc")), -1);
}

TEST(StringViewTest, SubstrNeverClamps) {
    struct Case {
        size_t pos;
        size_t len;  // SIZE_MAX: the one-argument form
        const char* expected;
    };
    // A length that overruns gives an empty view, not the remainder: from position 2, length 1
    // yields "c" but length 5 yields nothing. The one-argument form takes the rest, and a start at
    // or past the end yields empty.
    const Case cases[] = {
        {0, SIZE_MAX, "abc"}, {1, SIZE_MAX, "bc"}, {3, SIZE_MAX, ""}, {4, SIZE_MAX, ""},
        {0, 2, "ab"},         {2, 1, "c"},         {2, 5, ""},        {3, 0, ""},
        {5, 0, ""},           {1, SIZE_MAX - 1, ""},
    };
    StringView v("abc");
    for (const Case& c : cases) {
        StringView r = c.len == SIZE_MAX ? v.substr(c.pos) : v.substr(c.pos, c.len);
        EXPECT_EQ(r, StringView(c.expected)) << c.pos << "," << c.len;
    }
}

TEST(StringViewTest, PrefixSplitTrim) {
    EXPECT_TRUE(StringView("prefix.rest").starts_with("prefix"));
    EXPECT_FALSE(StringView("pre").starts_with("prefix"));
    EXPECT_EQ(StringView("prefix.rest").suffix_of("prefix."), StringView("rest"));
    EXPECT_TRUE(StringView("other").suffix_of("prefix").empty());

    auto kv = StringView("key=value").split('=');
    EXPECT_EQ(kv.first, StringView("key"));
    EXPECT_EQ(kv.second, StringView("value"));
    // Without a separator the whole text is the first part. "a=" also has an empty second part, so
    // that part alone doesn't tell a missing separator from a missing value.
    auto none = StringView("novalue").split('=');
    EXPECT_EQ(none.first, StringView("novalue"));
    EXPECT_TRUE(none.second.empty());
    auto trailing = StringView("a=").split('=');
    EXPECT_EQ(trailing.first, StringView("a"));
    EXPECT_TRUE(trailing.second.empty());

    // Vertical tab and form feed count as blanks too; the space between x and y stays.
    EXPECT_EQ(StringView(" \t\v x y\f\n").trim(), StringView("x y"));
    EXPECT_TRUE(StringView(" \t ").trim().empty());
}

TEST(StringViewTest, SubviewAndOwnedCopy) {
    const char* text = "hello world";
    StringView whole(text);
    StringView part = whole.substr(6);
    EXPECT_TRUE(part.is_subview_of(whole));
    EXPECT_TRUE(whole.is_subview_of(whole));
    EXPECT_FALSE(whole.is_subview_of(part));
    std::string copy = part.to_owned_string<std::string>();
    EXPECT_EQ(copy, "world");
    // The test is on addresses, not text: the copy also reads "world" but lives in its own
    // storage.
    EXPECT_FALSE(StringView(copy).is_subview_of(whole));
    // The 11 characters exceed the inline room of 4 and must still arrive uncut.
    fixed_string<4> fixed = whole.to_owned_string<fixed_string<4>>();
    EXPECT_STREQ(fixed.c_str(), "hello world");
}

}  // namespace
}  // namespace tvk
