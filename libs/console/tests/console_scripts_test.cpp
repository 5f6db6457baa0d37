#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console_test_support.h"

namespace tvk::console {
namespace {

// Records every "note" argument with its source and line number.
class ConsoleScripts : public ::testing::Test {
protected:
    void SetUp() override {
        m_console.AddCommand("note", [this](const CommandArgs& args) {
            std::string text;
            for (StringView a : args) text += (text.empty() ? "" : " ") + std::string(a);
            m_notes.push_back(text);
        }, -1).SetFlags(CommandData::FLAG_APPEND_LINE_NUMBER);
        m_console.SetScriptFolder(Filename(m_folder.Path()));
    }

    TempFolder m_folder;
    Console m_console;
    std::vector<std::string> m_notes;
};

TEST_F(ConsoleScripts, ScriptLinesAreQueuedWithoutBlankLinesAndRunInOrder) {
    ASSERT_TRUE(WriteText(m_folder / "boot.txt", "note a\r\n\r\n\n  note b\t\r\rnote c"));
    m_console.RunScript("boot.txt", false);
    ASSERT_EQ(m_console.GetPendingCommands().size(), 3u);
    EXPECT_EQ(m_console.GetPendingCommands()[1].m_text, "note b") << "trimmed of spaces and tabs";
    EXPECT_EQ(m_console.GetPendingCommands()[1].m_sourceName, m_folder / "boot.txt");
    m_console.RunPendingCommands(0.016f);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"a 1", "b 2", "c 3"}));
    EXPECT_TRUE(m_console.GetPendingCommands().empty());
    // Each line is echoed before it runs.
    EXPECT_EQ(Texts(m_console), (std::vector<std::string>{"note a", "note b", "note c"}));
    EXPECT_EQ(m_console.GetMessageHistory()[0].m_type, LINETYPE_ECHO);
    EXPECT_TRUE(m_console.GetCommandHistory().empty()) << "script lines stay out of the history";
}

TEST_F(ConsoleScripts, IncludedLinesRunBeforeLinesQueuedEarlier) {
    ASSERT_TRUE(WriteText(m_folder / "inner.txt", "note i1\nnote i2\n"));
    m_console.QueueCommand("include inner.txt", "typed", -1, true);
    m_console.QueueCommand("note later", "typed", -1, true);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"i1 1", "i2 2", "later -1"}));
    EXPECT_EQ(m_console.GetCommandHistory().size(), 2u);
}

TEST_F(ConsoleScripts, AMissingScriptIsReportedAsAWarning) {
    m_console.RunScript("nope.txt", false);
    EXPECT_EQ(LastText(m_console), "Error reading nope.txt: No such file or directory");
    EXPECT_EQ(m_console.GetMessageHistory().back().m_type, LINETYPE_WARNING);
}

TEST_F(ConsoleScripts, PathsOutsideTheScriptFolderAreRefused) {
    TempFolder outside;
    ASSERT_TRUE(WriteText(outside / "x", "note escaped"));
    const std::string absolute = outside / "x";
    const std::string relative = "../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/x";
    for (const std::string& path : {std::string("../x"), relative, absolute, std::string("a/../../x")}) {
        m_console.RunScript(StringView(path), false);
        EXPECT_EQ(LastText(m_console), "Error reading " + path + ": the path leaves the script folder") << path;
        EXPECT_TRUE(m_console.GetPendingCommands().empty()) << path;
    }
    m_console.QueueCommand(("include " + relative).c_str(), "", -1, false);
    m_console.RunPendingCommands(0.0f);
    EXPECT_TRUE(m_notes.empty());

    // "..x" and "x.." are plain names, not the parent folder.
    ASSERT_TRUE(WriteText(m_folder / "..x", "note dots"));
    m_console.RunScript("..x", false);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes, std::vector<std::string>{"dots 1"});

    m_console.SetAllowScriptsOutsideScriptFolder(true);
    m_console.RunScript(StringView(relative), false);
    m_console.RunScript(StringView(absolute), false);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"dots 1", "escaped 1", "escaped 1"}));
}

TEST_F(ConsoleScripts, AScriptFindsItsNeighboursThroughTheLastScriptFolder) {
    ASSERT_TRUE(Filename(m_folder / "sub").CreateDirectories());
    ASSERT_TRUE(WriteText(m_folder / "sub/main.txt", "include next.txt\nnote main"));
    ASSERT_TRUE(WriteText(m_folder / "sub/next.txt", "note next"));
    m_console.RunScript("sub/main.txt", false);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"next 1", "main 2"}));
}

TEST_F(ConsoleScripts, EmptyAndOversizedScriptsAreIgnoredSilently) {
    ASSERT_TRUE(WriteText(m_folder / "empty.txt", ""));
    ASSERT_TRUE(WriteText(m_folder / "huge.txt", std::string(1048577, '\n')));
    ASSERT_TRUE(WriteText(m_folder / "max.txt", "note max" + std::string(1048576 - 8, '\n')));
    for (const char* name : {"empty.txt", "huge.txt"}) {
        m_console.RunScript(name, false);
        EXPECT_TRUE(m_console.GetPendingCommands().empty()) << name;
    }
    EXPECT_TRUE(Texts(m_console).empty());
    m_console.RunScript("max.txt", false);
    EXPECT_EQ(m_console.GetPendingCommands().size(), 1u);
}

TEST_F(ConsoleScripts, PauseHoldsLaterLines) {
    m_console.QueueCommand("pause 2", "", -1, false);
    m_console.QueueCommand("note after", "", -1, false);
    m_console.RunPendingCommands(0.0f);
    EXPECT_TRUE(m_notes.empty());
    m_console.RunPendingCommands(1.5f);
    EXPECT_TRUE(m_notes.empty());
    m_console.RunPendingCommands(0.5f);
    EXPECT_EQ(m_notes, std::vector<std::string>{"after -1"});

    m_console.QueueCommand("pause", "", -1, false);
    m_console.QueueCommand("note five", "", -1, false);
    m_console.RunPendingCommands(0.0f);
    m_console.RunPendingCommands(4.9f);
    EXPECT_EQ(m_notes.size(), 1u);
    m_console.RunPendingCommands(0.1f);
    EXPECT_EQ(m_notes.size(), 2u);
}

TEST_F(ConsoleScripts, TestScriptsRunOneLinePerService) {
    ScriptLines lines;
    lines.push_back("note 1");
    lines.push_back("note 2");
    lines.push_back("note 3");
    m_console.RunTestScript(lines, "test");
    m_console.QueueCommand("note typed", "", -1, false);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes.size(), 1u);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes.size(), 2u);
    // The last test line ends the stepping; the rest of the queue runs with it.
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"1 1", "2 2", "3 3", "typed -1"}));
}

TEST_F(ConsoleScripts, SourceLinesAtTheFrontKeepTheirOrder) {
    m_console.QueueCommand("note queued", "", -1, false);
    ScriptLines lines;
    lines.push_back("note x");
    lines.push_back("");
    lines.push_back("note y");
    m_console.RunScriptFromSource(lines, "src", true);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"x 1", "y 3", "queued -1"}));
}

}  // namespace
}  // namespace tvk::console
