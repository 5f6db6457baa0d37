/*
 * Checks the parts of Filename that work on text alone, and the Error class, without touching the
 * disk. Tables of cases pin down how names are joined, split and cleaned. Joining, which may add a
 * separator, is kept apart from plus, which does not, and the stored text is otherwise compared
 * just as it was given.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "hal/file/error.h"
#include "hal/file/filename.h"

namespace tvk {
namespace {

TEST(Filename, JoiningAddsOneSeparatorOnlyWhenNeeded) {
    struct Case {
        const char* base;
        const char* part;
        const char* expected;
    };
    // An empty base gets no separator, or a relative name would become an absolute one. A slash or
    // backslash at the end is enough, but a colon still gets a slash; an empty part leaves the
    // base with a trailing one.
    const Case cases[] = {
        {"", "a", "a"},         {"x", "a", "x/a"},  {"x/", "a", "x/a"}, {"x\\", "a", "x\\a"},
        {"x:", "a", "x:/a"},    {"/", "a", "/a"},   {"x", "", "x/"},    {"a/b", "c/d", "a/b/c/d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(Filename(c.base) / c.part), c.expected) << c.base << " / " << c.part;
        Filename inPlace(c.base);
        inPlace /= c.part;
        EXPECT_EQ(std::string(inPlace), c.expected) << c.base << " /= " << c.part;
    }
}

TEST(Filename, EveryPartTypeJoinsTheSameWay) {
    const Filename base("dir");
    EXPECT_EQ(base / std::string("f"), "dir/f");
    EXPECT_EQ(base / fixed_string<64>("f"), "dir/f");
    EXPECT_EQ(base / Filename("f"), "dir/f");
    // Wide text is stored as UTF-8, so the single character here becomes two bytes.
    EXPECT_EQ(base / L"f\u00e9", "dir/f\xc3\xa9");
    EXPECT_EQ(base / std::wstring(L"\u20ac"), "dir/\xe2\x82\xac");
    Filename self("s");
    const Filename& alias = self;  // joining a name onto itself must not read a half-written buffer
    self /= alias;
    EXPECT_EQ(self, "s/s");
}

TEST(Filename, PlusConcatenatesWithoutSeparator) {
    Filename name("db/Settings");
    EXPECT_EQ(name + "-3", "db/Settings-3");
    EXPECT_EQ(name + std::string(".tcache"), "db/Settings.tcache");
    name += Filename(".x");
    EXPECT_EQ(name, "db/Settings.x");
}

TEST(Filename, GetFileAndGetParentPathSplitOnAllThreeSeparators) {
    struct Case {
        const char* path;
        const char* file;
        const char* parent;
    };
    // The split is at the last slash, backslash or colon, and that one separator is dropped:
    // "a//b" keeps a slash in its parent "a/". The parent is empty both for "/x" and for a bare
    // name, so it does not tell the two apart.
    const Case cases[] = {
        {"a/b/c", "c", "a/b"}, {"a/b/", "", "a/b"},   {"/x", "x", ""},  {"/", "", ""},
        {"name", "name", ""},  {"dir:name", "name", "dir"}, {"x:y", "y", "x"}, {"a\\b", "b", "a"},
        {"", "", ""},          {"a//b", "b", "a/"},
    };
    for (const Case& c : cases) {
        const Filename path(c.path);
        EXPECT_EQ(std::string(path.GetFile()), c.file) << c.path;
        EXPECT_EQ(std::string(path.GetParentPath()), c.parent) << c.path;
    }
    const char text[] = "a/bc";
    const std::string_view view = Filename::GetFile(text, 4);
    EXPECT_EQ(view, "bc");
    // The view owns nothing and holds good only as long as the text it was taken from.
    EXPECT_EQ(view.data(), text + 2);  // a view into the same characters
}

TEST(Filename, SanitiseReplacesControlAndReservedCharacters) {
    EXPECT_EQ(Filename::SanitiseFileName("a<b>|c\t"), "a-b--c-");
    // Nine reserved characters give nine dashes: each is replaced on its own, so the length stays
    // the same.
    EXPECT_EQ(Filename::SanitiseFileName("\"*/:<>?\\|"), "---------");
    EXPECT_EQ(Filename::SanitiseFileName("\x01\x1f plain.txt"), "-- plain.txt");
    EXPECT_EQ(Filename::SanitiseFileName("caf\xc3\xa9\x7f"), "caf\xc3\xa9\x7f");  // 127 and UTF-8 stay
}

TEST(Filename, TextQueriesAndComparison) {
    // An empty name gives a null pointer, not an empty string, so a caller must check before using
    // it as text.
    EXPECT_EQ(Filename().GetName(), nullptr);
    EXPECT_TRUE(Filename().IsEmpty());
    EXPECT_STREQ(Filename("p").GetName(), "p");
    std::string copied;
    Filename("abc").GetName(copied);
    EXPECT_EQ(copied, "abc");
    EXPECT_TRUE(Filename("a/").hasTrailingSlash());
    EXPECT_TRUE(Filename("a\\").hasTrailingSlash());
    // The colon separates in GetFile and GetParentPath but does not count as a trailing slash.
    EXPECT_FALSE(Filename("a:").hasTrailingSlash());
    EXPECT_TRUE(Filename("Ab") != Filename("ab"));  // case-sensitive
    EXPECT_TRUE(Filename("a/./b") != "a/b");           // never normalised
    Filename a("one"), b("two");
    a.swap(b);
    EXPECT_EQ(a, "two");
    EXPECT_EQ(b, "one");
}

TEST(Filename, LongPathsAreNeverCut) {
    const std::string part(300, 'x');
    const Filename path = Filename("/root") / part / part;
    // The root's 5 characters, then twice a separator and 300 more: 607 in all.
    EXPECT_EQ(path.size(), 5 + 1 + 300 + 1 + 300u);
    EXPECT_EQ(std::string(path.GetFile()), part);
    EXPECT_EQ(path.GetParentPath(), Filename("/root") / part);
}

TEST(Error, CodesAndTexts) {
    Error none;
    EXPECT_FALSE(none.IsError());
    Error exists(EEXIST);
    EXPECT_EQ(exists.GetCode(), 17);
    EXPECT_TRUE(exists.IsError());
    EXPECT_TRUE(exists.IsErrorFileExists());
    EXPECT_EQ(exists.GetErrorString(), std::strerror(EEXIST));
    fixed_string<256> text;
    // This form writes the text into the caller's buffer and returns it as well; both are checked.
    EXPECT_STREQ(Error(ENOENT).GetErrorString(text), std::strerror(ENOENT));
    EXPECT_EQ(text, std::strerror(ENOENT));
    // Codes the system has no name for still give a text.
    EXPECT_FALSE(Error(987654).GetErrorString().empty());
    // A negative code is no system error either, but it must still give a readable text.
    EXPECT_FALSE(Error(-1).GetErrorString().empty());
    Error set;
    Filename::SetErrorCode(5, &set);
    EXPECT_EQ(set.GetCode(), 5);
    Filename::SetErrorCode(5, nullptr);  // no report asked for
}

}  // namespace
}  // namespace tvk
