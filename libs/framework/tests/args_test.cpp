#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/args.h"
#include "framework/system_init_params.h"

namespace tvk {
namespace {

std::vector<std::string> Strings(const Args& args) {
    std::vector<std::string> out;
    for (size_t i = 0; i < args.GetArgc(); ++i) out.push_back(args.GetArgv(i));
    return out;
}

TEST(ArgsTest, TokenisesACommandLine) {
    struct Case {
        const char* program;
        const char* line;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {nullptr, "  a  \"b c\" d", {"a", "b c", "d"}},
        {"p", "", {"p"}},
        {"p", "    ", {"p"}},
        {"p", "x", {"p", "x"}},
        {nullptr, "one two   three ", {"one", "two", "three"}},
        // Text before an opening quote in the same token is dropped...
        {nullptr, "ab\"cd\"", {"cd"}},
        // ...and so is text glued to a closing quote, up to the next blank.
        {nullptr, "\"cd\"ef g", {"cd", "g"}},
        {nullptr, "\"\" x", {"", "x"}},
        // An unterminated quote drops its text.
        {nullptr, "a \"b c", {"a"}},
        // Quotes are never escaped.
        {nullptr, "\"a\\\"b\"", {"a\\"}},
        // Only the space counts as a blank.
        {nullptr, "a\tb c", {"a\tb", "c"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Strings(Args(c.program, c.line)), c.expected);
    }
}

TEST(ArgsTest, FromArgvAndVectors) {
    const char* argv[] = {"prog", "-server", "", "x"};
    Args args(4, argv);
    EXPECT_EQ(Strings(args), (std::vector<std::string>{"prog", "-server", "", "x"}));
    Args copy = args;
    Args other(std::vector<std::string>{"q"});
    swap(copy, other);
    EXPECT_EQ(Strings(copy), (std::vector<std::string>{"q"}));
    EXPECT_EQ(Strings(other), Strings(args));
}

TEST(ArgsDeathTest, NullArgvElementIsFatal) {
    const char* argv[] = {"prog", nullptr};
    EXPECT_DEATH(Args(2, argv), "argv\\[i\\]");
}

TEST(GoogleArgsTest, CStyleArrayWithNullForEmptyArguments) {
    Args args(std::vector<std::string>{"prog", "", "--flag=1"});
    GoogleArgs google(args);
    ASSERT_EQ(google.argc, 3);
    EXPECT_STREQ(google.argv[0], "prog");
    EXPECT_EQ(google.argv[1], nullptr);
    EXPECT_STREQ(google.argv[2], "--flag=1");
    EXPECT_EQ(google.argv[3], nullptr);
    // Each argument has its own buffer, not a view of the Args.
    EXPECT_NE(google.argv[0], args.GetArgv(0).c_str());
    google.argv[0][0] = 'P';
    EXPECT_EQ(args.GetArgv(0), "prog");
}

TEST(GoogleArgsTest, EmptyArgs) {
    GoogleArgs google{Args()};
    EXPECT_EQ(google.argc, 0);
    EXPECT_EQ(google.argv[0], nullptr);
}

TEST(SystemInitParamsTest, DefaultsAndCopies) {
    SystemInitParams params;
    EXPECT_EQ(params.width, 1280u);
    EXPECT_EQ(params.height, 720u);
    EXPECT_TRUE(params.resizable);
    EXPECT_EQ(params.platformData, 0u);
    EXPECT_EQ(params.args.GetArgc(), 0u);

    const char* argv[] = {"prog", "-port", "43594"};
    SystemInitParams fromArgv(3, argv);
    fromArgv.width = 800;
    SystemInitParams copy(fromArgv);
    EXPECT_EQ(copy.width, 800u);
    EXPECT_EQ(copy.GetParameter("-port"), "43594");
    SystemInitParams moved(std::move(copy));
    EXPECT_EQ(moved.GetParameter("-port"), "43594");
}

TEST(SystemInitParamsTest, ParametersAreStrictNameValuePairs) {
    struct Case {
        const char* line;
        const char* name;
        const char* expected;
    };
    const Case kCases[] = {
        {"-server host", "-server", "host"},
        {"x -server host", "-server", ""},  // the name sits at an even position
        {"-port 1 -server", "-server", ""},  // last, without a value
        {"-server", "-server", ""},
        {"-server a -server b", "-server", "a"},  // first match wins
        {"-port -server -server h", "-server", "h"},  // a value that looks like a name is skipped
        {"-port 1 -server h", "-server", "h"},
        {"-server h", "-Server", ""},
        {"", "-server", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        SystemInitParams params;
        params.args = Args("prog", c.line);
        EXPECT_EQ(params.GetParameter(c.name), c.expected);
    }
    // The program itself (position 0) is never a name.
    SystemInitParams params;
    params.args = Args("-server", "host");
    EXPECT_EQ(params.GetParameter("-server"), "");
}

}  // namespace
}  // namespace tvk
