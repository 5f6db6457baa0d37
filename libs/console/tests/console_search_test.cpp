#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console_test_support.h"

namespace tvk::console {
namespace {

std::vector<std::string> HelpNames(Console& console, const char* line) {
    console.ClearMessageHistory();
    Exec(console, line);
    std::vector<std::string> names;
    for (size_t i = 0; i < console.GetMessageHistory().size(); ++i) {
        const Line& entry = console.GetMessageHistory()[i];
        EXPECT_EQ(entry.m_type, LINETYPE_HELP);
        std::string text = entry.m_text.c_str();
        names.push_back(text.substr(0, text.find('<')));
    }
    return names;
}

TEST(ConsoleHelp, PatternsSelectCommandsInNameOrder) {
    Console console;
    struct Case {
        const char* line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"help c*", {"clear", "clearvars", "cls", "commands"}},
        {"commands cl?ar", {"clear"}},
        {"help", {"clear", "clearvars", "cls", "commands", "help", "include", "pause", "vars"}},
        {"help *s", {"clearvars", "cls", "commands", "vars"}},
        {"help x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpNames(console, c.line), c.names) << c.line;
}

TEST(ConsoleHelp, LinesShowUsageOrTheBareName) {
    Console console;
    Exec(console, "help pause");
    EXPECT_EQ(Texts(console), std::vector<std::string>{"pause<col=448866FF> [<lt>int<gt>]</col>"});
    console.ClearMessageHistory();
    Exec(console, "help cls");
    EXPECT_EQ(Texts(console), std::vector<std::string>{"cls"});
}

TEST(ConsoleHelp, PatternCharactersOtherThanWildcardsAreLiteral) {
    // Regular-expression characters in a pattern used to break every match.
    Console console;
    static const char* names[] = {"gfx.reload", "gfxxreload", "a(b", "a+b", "[x]", "x", "^y$", "q|r", "back\\slash"};
    for (const char* name : names) console.AddCommand(name, []() {}, -1);
    struct Case {
        const char* line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"help gfx.*", {"gfx.reload"}},  {"help a(*", {"a(b"}},   {"help a+b", {"a+b"}},
        {"help [x]", {"[x]"}},           {"help ^y$", {"^y$"}},   {"help q|r", {"q|r"}},
        {"help back\\slash", {"back\\slash"}}, {"help (", {}}, {"help *(*", {"a(b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpNames(console, c.line), c.names) << c.line;
}

TEST(ConsoleSearch, CompletesTheCommonPrefixOrTheOnlyMatch) {
    Console console;
    SearchResult several = console.SearchCommands("cl", 2);
    EXPECT_TRUE(several);
    EXPECT_EQ(several.m_matches, (std::vector<std::string>{"clear", "clearvars", "cls"}));
    EXPECT_EQ(several.m_completion, "cl");
    EXPECT_EQ(several.m_cursorPos, 2);

    SearchResult one = console.SearchCommands("clearv", 6);
    EXPECT_EQ(one.m_completion, "clearvars");
    EXPECT_EQ(one.m_cursorPos, 9);
    EXPECT_TRUE(one.m_matches.empty());

    SearchResult common = console.SearchCommands("c", 1);
    EXPECT_EQ(common.m_completion, "c") << "clear and commands share only 'c'";
    console.AddCommand("gfx_reload", []() {}, -1);
    console.AddCommand("gfx_reset", []() {}, -1);
    SearchResult longer = console.SearchCommands("g", 1);
    EXPECT_EQ(longer.m_completion, "gfx_re");
    EXPECT_EQ(longer.m_cursorPos, 6);
}

TEST(ConsoleSearch, NothingMatchesGivesAnEmptyResult) {
    Console console;
    EXPECT_FALSE(console.SearchCommands("", 0));
    EXPECT_FALSE(console.SearchCommands("zz", 2));
    EXPECT_FALSE(console.SearchCommands("cl", 5)) << "the cursor lies beyond the name";
}

TEST(ConsoleSearch, LongCommonPrefixesExtendTheLineUpToTheLimit) {
    // Names that agree on more characters than completion extends by used to
    // leave the typed text as it was.
    struct Case {
        size_t shared;    // characters the two names agree on
        size_t extended;  // length of the completion
    };
    const Case cases[] = {
        {49, 49},
        {50, 50},
        {60, 50},
    };
    for (const Case& c : cases) {
        // Declared first: registered names must outlive the console.
        const std::string a = std::string(c.shared, 'k') + "a";
        const std::string b = std::string(c.shared, 'k') + "b";
        Console console;
        console.AddCommand(a.c_str(), []() {}, -1);
        console.AddCommand(b.c_str(), []() {}, -1);
        SearchResult result = console.SearchCommands("kk", 2);
        EXPECT_EQ(result.m_matches.size(), 2u) << c.shared;
        EXPECT_EQ(result.m_completion, std::string(c.extended, 'k')) << c.shared;
        EXPECT_EQ(result.m_cursorPos, int32_t(c.extended)) << c.shared;

        // After a variable prefix the cursor lands past the prefix as well.
        SearchResult assigned = console.SearchCommands("$v = kk", 7);
        EXPECT_EQ(assigned.m_completion, "$v = " + std::string(c.extended, 'k')) << c.shared;
        EXPECT_EQ(assigned.m_cursorPos, int32_t(5 + c.extended)) << c.shared;
    }
}

TEST(ConsoleSearch, VariableAssignmentsCompleteTheirCommand) {
    Console console;
    SearchResult result = console.SearchCommands("$x = clearv", 11);
    EXPECT_EQ(result.m_completion, "$x = clearvars");
    EXPECT_EQ(result.m_cursorPos, 14);
    EXPECT_EQ(std::string(console.GetAutocompletionPrefix()), "$x = ");
    console.AddCommand("gfx_reload", []() {}, -1);
    console.AddCommand("gfx_reset", []() {}, -1);
    SearchResult common = console.SearchCommands("$x = g", 6);
    EXPECT_EQ(common.m_completion, "$x = gfx_re");
    EXPECT_EQ(common.m_cursorPos, 11);
    console.SearchCommands("cl", 2);
    EXPECT_EQ(std::string(console.GetAutocompletionPrefix()), "");
}

TEST(ConsoleSearch, AServerHandlerTakesTheSearch) {
    Console console;
    std::vector<std::string> seen;
    console.SetServerCommandHandler([&](StringView text, bool pass, bool search) {
        EXPECT_FALSE(pass);
        EXPECT_TRUE(search);
        seen.emplace_back(text);
    });
    EXPECT_FALSE(console.SearchCommands("cl", 2));
    EXPECT_EQ(seen, std::vector<std::string>{"cl"});
}

class ConsoleHistoryWalk : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* line : {"alpha 1", "beta", "alpha 2", "gamma"}) Exec(m_console, line);
    }
    std::string Prev(const char* prefix) { return std::string(m_console.GetPreviousCommandFromHistory(prefix)); }
    std::string Next(const char* prefix) { return std::string(m_console.GetNextCommandFromHistory(prefix)); }
    Console m_console;
};

TEST_F(ConsoleHistoryWalk, StepsBackAndForthWithoutAPrefix) {
    EXPECT_EQ(Prev(""), "gamma");
    EXPECT_EQ(Prev(""), "alpha 2");
    EXPECT_EQ(Prev(""), "beta");
    EXPECT_EQ(Prev(""), "alpha 1");
    EXPECT_EQ(Prev(""), "") << "past the oldest: the walk ends";
    EXPECT_EQ(Prev(""), "gamma");
    EXPECT_EQ(Next(""), "") << "past the newest: the walk ends";
    EXPECT_EQ(Next(""), "alpha 1");
    EXPECT_EQ(Next(""), "beta");
}

TEST_F(ConsoleHistoryWalk, APrefixFindsMatchingEntriesAndWraps) {
    EXPECT_EQ(Prev("al"), "alpha 2");
    EXPECT_EQ(Prev("al"), "alpha 1");
    EXPECT_EQ(Prev("al"), "alpha 2");
    EXPECT_EQ(Next("al"), "alpha 1");
    EXPECT_EQ(Prev("zz"), "zz");
    m_console.ResetCommandHistoryCursor();
    EXPECT_EQ(Next("al"), "alpha 1");
    m_console.ResetCommandHistoryCursor();
    EXPECT_EQ(Prev("gam"), "gamma") << "the newest entry is a candidate when a walk starts";
}

TEST_F(ConsoleHistoryWalk, ExecutingEndsTheWalk) {
    EXPECT_EQ(Prev(""), "gamma");
    Exec(m_console, "delta");
    EXPECT_EQ(Prev(""), "delta");
}

TEST(ConsoleHistoryWalkSingle, AOneEntryHistoryIsFoundByPrefix) {
    Console console;
    EXPECT_EQ(std::string(console.GetPreviousCommandFromHistory("he")), "he");
    Exec(console, "help");
    EXPECT_EQ(std::string(console.GetPreviousCommandFromHistory("he")), "help");
    console.ResetCommandHistoryCursor();
    EXPECT_EQ(std::string(console.GetNextCommandFromHistory("he")), "help");
}

}  // namespace
}  // namespace tvk::console
