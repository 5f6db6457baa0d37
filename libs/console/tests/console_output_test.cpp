/*
 * Checks the console's output side: the bounded message history, the listeners told about it, the
 * copy written to a file, and how lines and variables are formatted. Messages are added directly
 * or by running commands, then read back from the history, from a recording listener or from the
 * file. A listener has to be detached before its console is destroyed. The last two tests cover
 * static text helpers that need no console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "console/console.h"
#include "console_test_support.h"

namespace tvk::console {
namespace {

// Records each notification. The text is copied out of the line, so the record stays usable after
// the history has dropped or cleared that entry.
struct RecordingListener : HistoryListener {
    void OnHistoryEntryAdded(const Line& line, bool droppedOldest) override {
        texts.emplace_back(line.m_text.c_str());
        dropped.push_back(droppedOldest);
    }
    void OnHistoryCleared() override { ++clears; }
    std::vector<std::string> texts;
    std::vector<bool> dropped;
    int clears = 0;
};

TEST(ConsoleOutput, The1025thLineDropsTheFirstAndTellsListeners) {
    Console console;
    RecordingListener a;
    RecordingListener b;
    console.AttachHistoryListener(&a);
    console.AttachHistoryListener(&b);
    console.AttachHistoryListener(&a);  // a set: told once
    for (int i = 0; i < 1025; ++i) console.AddMessage(LINETYPE_PLAIN, "line %d", i);
    ASSERT_EQ(console.GetMessageHistory().size(), 1024u);
    EXPECT_STREQ(console.GetMessageHistory()[0].m_text.c_str(), "line 1");
    EXPECT_EQ(LastText(console), "line 1024");
    for (RecordingListener* listener : {&a, &b}) {
        ASSERT_EQ(listener->dropped.size(), 1025u);
        EXPECT_FALSE(listener->dropped[1023]);
        EXPECT_TRUE(listener->dropped[1024]);
    }
    console.ClearMessageHistory();
    EXPECT_TRUE(console.GetMessageHistory().empty());
    EXPECT_EQ(a.clears, 1);
    EXPECT_EQ(b.clears, 1);
    console.DetachHistoryListener(&a);
    console.AddMessage(LINETYPE_PLAIN, "after");
    // Still 1025: the message added after detaching did not reach this listener.
    EXPECT_EQ(a.texts.size(), 1025u);
    EXPECT_EQ(b.texts.back(), "after");
    // The other listener was detached above; leaving this one attached when the console is
    // destroyed would be a contract fault.
    console.DetachHistoryListener(&b);
}

TEST(ConsoleOutput, ClsAndClearEmptyTheOutput) {
    for (const char* command : {"cls", "clear"}) {
        Console console;
        console.AddMessage(LINETYPE_PLAIN, "x");
        Exec(console, command);
        EXPECT_TRUE(console.GetMessageHistory().empty()) << command;
    }
}

TEST(ConsoleOutput, DestroyingWithAnAttachedListenerIsAContractFault) {
    // Created before the inner block so that it is still active when the console is destroyed
    // there.
    tvk::test::AssertCapture capture;
    RecordingListener listener;
    {
        Console console;
        console.AttachHistoryListener(&listener);
    }
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(ConsoleOutput, OutputFileGetsEveryLineAndIsTruncatedWhenReopened) {
    TempFolder folder;
    const std::string path = folder / "console.log";
    Console console;
    // Added before a file is set, so it must not appear in the file: only lines added while the
    // file is open are written.
    console.AddMessage(LINETYPE_PLAIN, "before");
    ASSERT_TRUE(console.SetMessageHistoryOutputFile(Filename(path)));
    console.AddMessage(LINETYPE_ERROR, "one %d", 1);
    console.AddMessage(LINETYPE_HELP, "%s", "two");
    // Read while the file is still open, so each line has to reach the disk without waiting for
    // the close.
    EXPECT_EQ(ReadFile(path), "one 1\ntwo\n");

    // Setting the same path again empties the file, which is why only "three" is found at the end.
    ASSERT_TRUE(console.SetMessageHistoryOutputFile(Filename(path)));
    console.AddMessage(LINETYPE_PLAIN, "three");
    console.CloseMessageHistoryOutputFile();
    console.AddMessage(LINETYPE_PLAIN, "not written");
    EXPECT_EQ(ReadFile(path), "three\n");

    // The folder does not exist, so opening fails with false, and adding messages afterwards still
    // has to work.
    EXPECT_FALSE(console.SetMessageHistoryOutputFile(Filename(folder / "missing/dir/x.log")));
    console.AddMessage(LINETYPE_PLAIN, "still fine");
}

TEST(ConsoleOutput, LongLinesAreKeptWhole) {
    Console console;
    const std::string text(700, 'q');
    // Passed as an argument to "%s", so the text itself is not read as a format; all 700
    // characters must survive the formatting.
    console.AddMessage(LINETYPE_PLAIN, "%s", text.c_str());
    EXPECT_EQ(LastText(console), text);
}

TEST(ConsoleOutput, LineColoursAndTags) {
    struct Case {
        LineType type;
        uint32_t colour;
        bool tags;
    };
    // Result and help lines share a colour, as do the two error types, but in each pair only one
    // supports tags. Picking a type by its colour alone would therefore change how its text is
    // treated.
    const Case cases[] = {
        {LINETYPE_PLAIN, 0x808080FF, false},   {LINETYPE_TAGGED, 0xE0E0E0FF, true},
        {LINETYPE_RESULT, 0xA0FFA0FF, false},  {LINETYPE_HELP, 0xA0FFA0FF, true},
        {LINETYPE_WARNING, 0xC0C040FF, false}, {LINETYPE_ERROR, 0xFF6060FF, false},
        {LINETYPE_DECODING_ERROR, 0xFF6060FF, true}, {LINETYPE_ECHO, 0xC0C0A0FF, false},
    };
    for (const Case& c : cases) {
        Line line;
        line.m_type = c.type;
        EXPECT_EQ(line.GetColour(), c.colour) << c.type;
        EXPECT_EQ(line.SupportsTags(), c.tags) << c.type;
    }
}

TEST(ConsoleOutput, VariablesPrintByType) {
    Console console;
    struct Case {
        Value value;
        const char* text;
    };
    // 4000000000 is above the int32_t maximum of 2147483647, so printing it as signed would give a
    // negative number. Floats print with six decimals, and a value of a custom type shows only its
    // type name.
    const Case cases[] = {
        {Value(int32_t{-4}), "Var $v is -4"},
        {Value(uint32_t{4000000000u}), "Var $v is 4000000000"},
        {Value(2.5f), "Var $v is 2.500000"},
        {Value(true), "Var $v is true"},
        {Value(false), "Var $v is false"},
        {Value(std::string("hello")), "Var $v is hello"},
        {Value(VarAny("Coord", "\x01\x02", 2)), "Var $v is a non-printable type (Coord)"},
    };
    for (const Case& c : cases) {
        console.PrintStoredVariable("$v", c.value);
        EXPECT_EQ(LastText(console), c.text);
        EXPECT_EQ(console.GetMessageHistory().back().m_type, LINETYPE_RESULT);
    }
}

TEST(ConsoleOutput, VarsListsVariablesInNameOrderAndClearvarsEmptiesThem) {
    Console console;
    // $b is set before $a so that the listing shows name order and not the order of assignment.
    Exec(console, "$b = 2");
    Exec(console, "$a = 1.5");
    // Removes any earlier output, so that only what vars prints is compared.
    console.ClearMessageHistory();
    Exec(console, "vars");
    EXPECT_EQ(Texts(console), (std::vector<std::string>{"Stored variables:", "Var $a is 1.500000", "Var $b is 2"}));
    Exec(console, "clearvars");
    EXPECT_TRUE(console.GetStoredVariables().empty());
}

TEST(ConsoleOutput, ColouriseWrapsEachPlaceholderInTurn) {
    // Five placeholders against four colours: the fifth, a third letter after x and y, starts
    // again with the first colour, the one x has.
    std::string usage = "tp <lt>x<gt> <lt>y<gt> <lt>a<gt> <lt>b<gt> <lt>c<gt>";
    std::string help = "moves to <lt>y<gt> then <lt>x<gt>, twice <lt>x<gt>";
    // Both strings are changed in place. Each placeholder in the help takes the colour it has in
    // the usage, and only its first occurrence is wrapped: the second x stays plain.
    Console::ColouriseCommandAndHelp(usage, help);
    EXPECT_EQ(usage,
              "tp <col=ffffa0><lt>x<gt></col> <col=a0ffa0><lt>y<gt></col> <col=ffa0a0><lt>a<gt></col> "
              "<col=a0ffff><lt>b<gt></col> <col=ffffa0><lt>c<gt></col>");
    EXPECT_EQ(help, "moves to <col=a0ffa0><lt>y<gt></col> then <col=ffffa0><lt>x<gt></col>, twice <lt>x<gt>");
}

TEST(ConsoleOutput, StripVariablePromptPartsCutsBeforeTheFirstTag) {
    // Everything from the first '<' is cut and the rest is trimmed at both ends, so " a b <"
    // becomes "a b". Without a tag the string is not touched, and "  plain  " keeps its blanks.
    const std::pair<std::string, std::string> cases[] = {
        {"name  <col=ff>x", "name"}, {"  plain  ", "  plain  "}, {"<x>", ""}, {" a b <", "a b"}};
    for (const auto& [in, out] : cases) {
        std::string s = in;
        Console::StripVariablePromptParts(s);
        EXPECT_EQ(s, out) << in;
    }
}

}  // namespace
}  // namespace tvk::console
