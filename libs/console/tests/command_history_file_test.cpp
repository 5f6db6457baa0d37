// The command history on disk: newest first, read up to the limit or the
// first empty line, written newest first, and left alone when there is
// nothing to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/command_history_file.h"
#include "console_test_support.h"
#include "hal/file/file.h"
#include "log_capture.h"

namespace tvk::console {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteText;

std::vector<std::string> Entries(const Console::CommandHistory& history) {
    std::vector<std::string> out;
    for (size_t i = 0; i < history.size(); ++i) out.push_back(history[i]);
    return out;
}

TEST(CommandHistoryFile, LoadsNewestFirstAndStopsAtTheFirstEmptyLineOrTheLimit) {
    struct Case {
        const char* text;
        int32_t limit;
        std::vector<std::string> oldestFirst;
    };
    const Case cases[] = {
        {"c\nb\na\n", 100, {"a", "b", "c"}},
        {"second\nfirst\n\nlost\n", 100, {"first", "second"}},  // an empty third line ends it
        {"c\r\nb\r\na", 100, {"a", "b", "c"}},
        {"e\nd\nc\nb\na\n", 2, {"d", "e"}},
        {"", 100, {}},
    };
    // A line of exactly the reader's chunk, and one longer: their pieces are
    // entries, and the next lines still count.
    const std::string chunk(File::READLINE_CHUNK, 'x');
    {
        TempFolder folder;
        ASSERT_TRUE(WriteText(folder / "history.txt", "new\n" + chunk + "\n" + chunk + "yy\nold\n\nlost\n"));
        Console::CommandHistory history;
        ASSERT_TRUE(LoadCommandHistoryFile(Filename(folder.Path()), Filename("history.txt"), 100, history));
        EXPECT_EQ(Entries(history), (std::vector<std::string>{"old", "yy", chunk, chunk, "new"}));
    }
    for (const Case& c : cases) {
        TempFolder folder;
        ASSERT_TRUE(WriteText(folder / "history.txt", c.text));
        Console::CommandHistory history;
        history.push_back("before");
        EXPECT_TRUE(LoadCommandHistoryFile(Filename(folder.Path()), Filename("history.txt"), c.limit, history));
        EXPECT_EQ(Entries(history), c.oldestFirst) << c.text;
    }
}

// A file not made yet is no error (the first close of the console makes
// it); one that cannot be opened is. Either way the history is left.
TEST(CommandHistoryFile, AMissingOrUnreadableFileLeavesTheHistory) {
    TempFolder folder;
    ASSERT_TRUE(WriteText(folder / "plain", "not a folder"));
    struct Case {
        Filename folder;
        const char* expected;
    };
    const Case cases[] = {
        {Filename(folder.Path()), "No command history file none.txt yet"},
        {Filename(folder.Path()) / "plain", "Error opening command history file none.txt: Not a directory"},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        Console::CommandHistory history;
        history.push_back("kept");
        EXPECT_FALSE(LoadCommandHistoryFile(c.folder, Filename("none.txt"), 100, history));
        EXPECT_EQ(Entries(history), std::vector<std::string>{"kept"});
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected;
        EXPECT_EQ(log.Contains("[ERROR]"), std::string(c.expected).rfind("Error", 0) == 0) << c.expected;
    }
    Console::CommandHistory history;
    EXPECT_FALSE(LoadCommandHistoryFile(Filename(), Filename("none.txt"), 100, history));
}

TEST(CommandHistoryFile, SavesTheNewestUpToTheLimitNewestFirst) {
    TempFolder folder;
    Console::CommandHistory history;
    for (int i = 0; i < 120; ++i) history.push_back("cmd" + std::to_string(i));
    const Filename where = Filename(folder.Path()) / "made" / "below";
    ASSERT_TRUE(SaveCommandHistoryFile(where, Filename("h.txt"), 100, history));
    const std::string text = ReadFile((where / "h.txt").c_str());
    EXPECT_EQ(text.substr(0, 12), "cmd119\ncmd11");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_EQ(text.substr(text.size() - 6), "cmd20\n");
    // Read back, the walk's first step offers the newest.
    Console::CommandHistory loaded;
    ASSERT_TRUE(LoadCommandHistoryFile(where, Filename("h.txt"), 100, loaded));
    ASSERT_EQ(loaded.size(), 100u);
    EXPECT_EQ(loaded.back(), "cmd119");
    EXPECT_EQ(loaded[0], "cmd20");
}

TEST(CommandHistoryFile, AnEmptyHistoryLeavesTheFileAlone) {
    TempFolder folder;
    ASSERT_TRUE(WriteText(folder / "h.txt", "old\n"));
    EXPECT_FALSE(SaveCommandHistoryFile(Filename(folder.Path()), Filename("h.txt"), 100, Console::CommandHistory()));
    EXPECT_EQ(ReadFile(folder / "h.txt"), "old\n");
}

TEST(CommandHistoryFile, AFolderThatCannotBeMadeIsLogged) {
    TempFolder folder;
    ASSERT_TRUE(WriteText(folder / "file", "x"));
    tvk::test::LogCapture log;
    Console::CommandHistory history;
    history.push_back("a");
    const Filename below = Filename(folder.Path()) / "file" / "sub";
    EXPECT_FALSE(SaveCommandHistoryFile(below, Filename("h.txt"), 100, history));
    EXPECT_TRUE(log.Contains("Error creating command history directory at " + std::string(below.c_str())));
}

}  // namespace
}  // namespace tvk::console
