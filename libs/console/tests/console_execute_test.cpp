/*
 * Runs whole command lines through a console and checks what they leave behind: stored variables,
 * the last result, the messages, the command history and the calls that reached a handler. A line
 * is either a variable operation starting with '$' or a command name with arguments, which are
 * decoded to the handler's parameter types before it runs. Each command or assignment also updates
 * the last result, so the order of lines within a test matters. Handlers record their arguments in
 * locals captured by reference, which the test then compares.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "console/console.h"
#include "console_test_support.h"
#include "log_capture.h"

namespace tvk::console {
namespace {

// The test framework builds a new fixture for each test, so variables, commands and the last
// result never carry over from one test to the next.
class ConsoleExecute : public ::testing::Test {
protected:
    Console m_console;
};

TEST_F(ConsoleExecute, AssignmentsStoreTheReadValue) {
    struct Case {
        const char* line;
        Value expected;
    };
    // The text decides the type: a decimal point gives a float, even in "3.", otherwise the value
    // is an int. Reading stops at the first character that does not fit, so "12abc" stores 12.
    const Case cases[] = {
        {"$x = 5", Value(int32_t{5})},          {"$x = -7", Value(int32_t{-7})},
        {"$x = 12abc", Value(int32_t{12})},     {"$x = 2.5", Value(2.5f)},
        {"$x = 1.0e3", Value(1000.0f)},         {"$x = 3.", Value(3.0f)},
    };
    for (const Case& c : cases) {
        Exec(m_console, c.line);
        const std::optional<Value> stored = m_console.FindStoredVariable("$x");
        ASSERT_TRUE(stored.has_value()) << c.line;
        EXPECT_EQ(*stored, c.expected) << c.line;
        // The assigned value is also the last result, which is what a later $last reads.
        EXPECT_EQ(m_console.GetLastCommandExecutionResult(), c.expected) << c.line;
    }
}

TEST_F(ConsoleExecute, VariableAlonePrintsItAndBecomesTheLastResult) {
    Exec(m_console, "$x = 5");
    Exec(m_console, "cls");  // any command clears the last result
    EXPECT_FALSE(m_console.GetLastCommandExecutionResult().has_value());
    // Naming the variable alone prints it and sets the last result again, after cls had emptied
    // it.
    Exec(m_console, "$x");
    EXPECT_EQ(LastText(m_console), "Var $x is 5");
    EXPECT_EQ(m_console.GetMessageHistory().back().m_type, LINETYPE_RESULT);
    EXPECT_EQ(m_console.GetLastCommandExecutionResult(), Value(int32_t{5}));
}

TEST_F(ConsoleExecute, LastCopiesThePreviousResult) {
    Exec(m_console, "$a = 7");
    Exec(m_console, "$b = $last");
    EXPECT_EQ(m_console.FindStoredVariable("$b"), Value(int32_t{7}));
}

TEST_F(ConsoleExecute, UnparsableValueReportsAndKeepsThePreviousResult) {
    // The failed parse is reported, but the assignment still goes ahead with whatever the last
    // result is. Here there is none, so $x ends up without a value; further down the 4 left by $y
    // is stored in $x.
    Exec(m_console, "$x = abc");
    EXPECT_EQ(LastText(m_console), "could not parse 'abc' as an int/float");
    EXPECT_EQ(m_console.GetMessageHistory().back().m_type, LINETYPE_ERROR);
    EXPECT_FALSE(m_console.FindStoredVariable("$x").has_value()) << "no last result: the variable is erased";

    Exec(m_console, "$y = 4");
    Exec(m_console, "$x = abc");
    EXPECT_EQ(m_console.FindStoredVariable("$x"), Value(int32_t{4}));
}

TEST_F(ConsoleExecute, AssigningACommandWithoutResultErasesTheVariable) {
    Exec(m_console, "$x = 5");
    // The right-hand side runs as a command. cls leaves no result, and assigning no result removes
    // the variable instead of keeping the old 5.
    Exec(m_console, "$x = cls");
    EXPECT_FALSE(m_console.FindStoredVariable("$x").has_value());
    EXPECT_TRUE(Texts(m_console).empty()) << "cls ran";
}

// A lone unknown variable gets its own message. Text after the name without '=', and '=' with
// nothing behind it, both get the usage message.
TEST_F(ConsoleExecute, BadVariableUsesReportTheirMessages) {
    Exec(m_console, "$y");
    EXPECT_EQ(LastText(m_console), "Var $y does not exist");
    Exec(m_console, "$x 5");
    EXPECT_EQ(LastText(m_console), "Invalid var operation - supported usage is '$x' or '$x = <lt>command<gt>");
    Exec(m_console, "$x =");
    EXPECT_EQ(LastText(m_console), "Invalid var operation - supported usage is '$x' or '$x = <lt>command<gt>");
}

TEST_F(ConsoleExecute, MissingIntArgumentReportsAndDoesNotRun) {
    std::vector<int32_t> calls;
    // The last argument is the index of an argument to hide, and -1 hides none, so the reports
    // below show the received text in clear.
    m_console.AddCommand("count", [&calls](int32_t n) { calls.push_back(n); }, -1);
    Exec(m_console, "count");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m_console.GetMessageHistory().back().m_type, LINETYPE_DECODING_ERROR);
    EXPECT_EQ(LastText(m_console),
              "Could not execute 'count':<br><col=CCCCCCFF>- arg 0: </col>expected 'int' but received "
              "'<lt>null<gt>'<br><col=CCCCCCFF>- usage: <col=CCCCCCFF>'<col=33CC55FF>count<col=448866FF> "
              "<lt>int<gt></col><col=CCCCCCFF>' </col>");

    Exec(m_console, "count 12abc");
    EXPECT_EQ(calls, std::vector<int32_t>{12});

    // A float variable is not converted for an int parameter, so the handler does not run and the
    // count of calls stays at 1. The report quotes the argument as typed, '$v', and not its value.
    Exec(m_console, "$v = 2.5");
    Exec(m_console, "count $v");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_NE(LastText(m_console).find("- arg 0: </col>expected 'int' but received '$v'"), std::string::npos);
    EXPECT_FALSE(m_console.GetLastCommandExecutionResult().has_value()) << "a decoding failure clears $last";

    Exec(m_console, "$w = 9");
    // An int variable is replaced by its value before the call, so the handler receives 9.
    Exec(m_console, "count $w");
    EXPECT_EQ(calls, (std::vector<int32_t>{12, 9}));
}

TEST_F(ConsoleExecute, NamedArgumentsAndExampleAppearInTheReport) {
    // Argument 1 has a null name and argument 2 has no entry in the list; both are then described
    // by type alone. The usage line puts the optional parameter in square brackets.
    m_console.AddCommand("tp", [](int32_t, std::optional<uint32_t>, std::string) {}, -1)
        .SetArgNames({"x", nullptr})
        .SetExample("tp 3200 1");
    // All three arguments fail, and the report lists each one and not just the first. The '-'
    // shows that optional covers only a missing argument: one that is present but unreadable is
    // still an error.
    Exec(m_console, "tp a -");
    EXPECT_EQ(LastText(m_console),
              "Could not execute 'tp':"
              "<br><col=CCCCCCFF>- arg 0 (x): </col>expected 'int' but received 'a'"
              "<br><col=CCCCCCFF>- arg 1: </col>expected 'uint' but received '-'"
              "<br><col=CCCCCCFF>- arg 2: </col>expected 'string' but received '<lt>null<gt>'"
              "<br><col=CCCCCCFF>- usage: <col=CCCCCCFF>'<col=33CC55FF>tp<col=448866FF> <lt>x (int)<gt> "
              "[<lt>uint<gt>] <lt>string<gt></col><col=CCCCCCFF>' </col>"
              "<col=CCCCCCFF>for example: '<col=33CC55FF>tp 3200 1<col=CCCCCCFF>'</col>");
}

TEST_F(ConsoleExecute, ArgumentsDecodeByParameterType) {
    struct Case {
        const char* line;
        // False means that decoding must fail: the handler is not called and the newest message is
        // a decoding error.
        bool runs;
        std::string seen;
    };
    std::string seen;
    m_console.AddCommand("i", [&seen](int32_t v) { seen = std::to_string(v); }, -1);
    m_console.AddCommand("u", [&seen](uint32_t v) { seen = std::to_string(v); }, -1);
    m_console.AddCommand("b", [&seen](bool v) { seen = v ? "T" : "F"; }, -1);
    m_console.AddCommand("s", [&seen](const std::string& a, StringView b) { seen = a + "|" + std::string(b); }, -1);
    // Tells an absent argument, "none", from a decoded one.
    m_console.AddCommand("o", [&seen](std::optional<int32_t> v) { seen = v ? std::to_string(*v) : "none"; }, -1);
    // A CommandArgs parameter receives the complete argument list, including what earlier
    // parameters already took: "all 3 x y" gives first 3 and size 3.
    m_console.AddCommand("all", [&seen](int32_t first, const CommandArgs& args) {
        seen = std::to_string(first) + ":" + std::to_string(args.size());
    }, -1);
    // Surplus arguments are ignored, as in "i 1 2 3". A bool accepts lower-case true and false or
    // a number, where any non-zero value such as 2 is true; "yes" and "True" are refused.
    const Case cases[] = {
        {"i 42", true, "42"},        {"i -3x", true, "-3"},      {"i x3", false, ""},
        {"i", false, ""},            {"i 1 2 3", true, "1"},     {"u 7", true, "7"},
        {"u z", false, ""},          {"b true", true, "T"},      {"b false", true, "F"},
        {"b 0", true, "F"},          {"b 2", true, "T"},         {"b yes", false, ""},
        {"b True", false, ""},       {"s 'a b' c", true, "a b|c"}, {"s one", false, ""},
        {"o", true, "none"},         {"o 5", true, "5"},         {"o q", false, ""},
        {"all 3 x y", true, "3:3"},
    };
    for (const Case& c : cases) {
        // Without this, text left by an earlier case could hide that a handler did not run, since
        // the refused cases expect an empty string.
        seen.clear();
        Exec(m_console, c.line);
        EXPECT_EQ(seen, c.seen) << c.line;
        if (!c.runs) {
            EXPECT_EQ(m_console.GetMessageHistory().back().m_type, LINETYPE_DECODING_ERROR) << c.line;
        }
    }
}

// Variable lookup comes first: an existing $n of type int is refused for a string parameter, not
// turned into "5". Only when no such variable exists does the typed text itself become the
// argument.
TEST_F(ConsoleExecute, StringVariablesFeedStringParametersOnly) {
    std::string seen;
    m_console.AddCommand("s", [&seen](StringView v) { seen = std::string(v); }, -1);
    m_console.AddCommand("i", [&seen](int32_t v) { seen = std::to_string(v); }, -1);
    Exec(m_console, "$n = 5");
    Exec(m_console, "s $n");
    EXPECT_EQ(seen, "") << "an int variable is not a string";
    EXPECT_NE(LastText(m_console).find("expected 'string' but received '$n'"), std::string::npos);
    Exec(m_console, "s $unset");
    EXPECT_EQ(seen, "$unset") << "a name that is no variable is plain text";
}

TEST_F(ConsoleExecute, UnknownCommandsAreReportedWithTheirSource) {
    Exec(m_console, "nope a b");
    EXPECT_EQ(LastText(m_console), "Unknown developer command: nope");
    // The source prefix needs a line number: 3 gives "boot.cfg(3): ", while -1 drops the file name
    // along with the number.
    m_console.ExecuteCommand("nope", false, "boot.cfg", 3, false);
    EXPECT_EQ(LastText(m_console), "boot.cfg(3): Unknown developer command: nope");
    m_console.ExecuteCommand("nope", false, "boot.cfg", -1, false);
    EXPECT_EQ(LastText(m_console), "Unknown developer command: nope");
    Exec(m_console, "%s%n");
    EXPECT_EQ(LastText(m_console), "Unknown developer command: %s%n") << "names are never a format";
}

// Once a server handler is set, an unknown line goes to it instead of producing the unknown
// command message. It receives the line exactly as given, outer blanks included, together with the
// caller's pass-through flag.
TEST_F(ConsoleExecute, UnknownLinesGoToTheServerHandler) {
    std::vector<std::string> lines;
    std::vector<bool> passThrough;
    m_console.SetServerCommandHandler([&](StringView line, bool pass, bool search) {
        EXPECT_FALSE(search);
        lines.emplace_back(line);
        passThrough.push_back(pass);
    });
    m_console.ExecuteCommand("  ::tele 1 2  ", true, "", -1, false);
    EXPECT_EQ(lines, std::vector<std::string>{"  ::tele 1 2  "});
    EXPECT_EQ(passThrough, std::vector<bool>{true});
    EXPECT_TRUE(Texts(m_console).empty());
}

TEST_F(ConsoleExecute, OverlongNamesFailTheSplit) {
    // 127 characters is the longest accepted name. One more fails before any lookup, so the
    // message is the general error and does not contain the name.
    const std::string ok(127, 'a');
    Exec(m_console, ok.c_str());
    EXPECT_EQ(LastText(m_console), "Unknown developer command: " + ok);
    const std::string tooLong(128, 'a');
    Exec(m_console, tooLong.c_str());
    EXPECT_EQ(LastText(m_console), "There was an error executing the command");
}

TEST_F(ConsoleExecute, EmptyLineDoesNothing) {
    // The final true asks for the line to be kept in the history, and an empty line is still not
    // recorded.
    m_console.ExecuteCommand("", false, "", -1, true);
    EXPECT_TRUE(Texts(m_console).empty());
    EXPECT_TRUE(m_console.GetCommandHistory().empty());
}

TEST_F(ConsoleExecute, ReRegisteringReplacesTheHandlerAndWarns) {
    int which = 0;
    m_console.AddCommand("go", [&which]() { which = 1; }, -1).SetExample("go");
    tvk::test::LogCapture log;
    // Registering an existing name swaps the handler but keeps the entry's other data, so the
    // example set on the first registration survives.
    m_console.AddCommand("go", [&which]() { which = 2; }, -1);
    EXPECT_TRUE(log.Contains("Overwriting existing command 'go'"));
    Exec(m_console, "go");
    EXPECT_EQ(which, 2);
    EXPECT_STREQ(m_console.GetCommands().Find("go")->m_example, "go") << "the example is kept";
}

TEST_F(ConsoleExecute, FlagsAppendTheLineNumberAndForwardToTheServer) {
    std::vector<std::string> args;
    std::vector<std::string> forwarded;
    m_console.SetServerCommandHandler([&](StringView line, bool, bool) { forwarded.emplace_back(line); });
    m_console.AddCommand("where", [&](const CommandArgs& all) {
        for (StringView a : all) args.emplace_back(a);
    }, -1).SetFlags(CommandData::FLAG_APPEND_LINE_NUMBER | CommandData::FLAG_FORWARD_TO_SERVER);
    // The handler sees 17, the line number of the source, as an extra last argument. The server
    // gets the original line without it, and forwarding does not stop the local handler from
    // running.
    m_console.ExecuteCommand("where a", false, "s.txt", 17, false);
    EXPECT_EQ(args, (std::vector<std::string>{"a", "17"}));
    EXPECT_EQ(forwarded, std::vector<std::string>{"where a"});
    EXPECT_TRUE(m_console.GetCommands().Find("where")->HasFlag(CommandData::FLAG_FORWARD_TO_SERVER));
}

TEST_F(ConsoleExecute, HandlersMayRegisterCommandsAndReEnter) {
    // Registering from a handler moves the command table under the running
    // handler; its own state must be unharmed.
    std::string seen;
    std::string tag = "mine";
    // tag is captured by value, so it is stored inside the handler object itself. That makes it
    // the state that would be damaged if the handler moved while running.
    m_console.AddCommand("zz_grow", [this, &seen, tag]() {
        static const char* names[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"};
        for (const char* name : names) m_console.AddCommand(name, []() {}, -1);
        Exec(m_console, "a1");
        // Read last on purpose, after eight registrations and a nested command have run.
        seen = tag;
    }, -1);
    Exec(m_console, "zz_grow");
    EXPECT_EQ(seen, "mine");
    ASSERT_NE(m_console.GetCommands().Find("a8"), nullptr);
}

TEST_F(ConsoleExecute, CommandsAreKeptInByteOrder) {
    m_console.AddCommand("Zed", []() {}, -1);
    m_console.AddCommand("alpha", []() {}, -1);
    std::vector<std::string> names;
    for (const auto& entry : m_console.GetCommands()) names.push_back(entry.first);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // 'Z' is 0x5A and 'a' is 0x61, so upper case sorts first. Comparing without regard to case
    // would put "alpha" ahead of "Zed".
    EXPECT_EQ(names.front(), "Zed");
}

TEST_F(ConsoleExecute, HistoryKeepsExecutedLinesOldestFirstUpTo128) {
    // 130 lines exceed the limit of 128 by two, so cmd0 and cmd1 are dropped and index 0 holds
    // cmd2.
    for (int i = 0; i < 130; ++i) Exec(m_console, ("cmd" + std::to_string(i)).c_str());
    const Console::CommandHistory& history = m_console.GetCommandHistory();
    ASSERT_EQ(history.size(), 128u);
    EXPECT_EQ(history[0], "cmd2");
    EXPECT_EQ(history[127], "cmd129");
    // The final false keeps a line out of the history although it is executed.
    m_console.ExecuteCommand("quiet", false, "", -1, false);
    EXPECT_EQ(history[127], "cmd129");
}

}  // namespace
}  // namespace tvk::console
