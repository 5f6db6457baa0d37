/*
 * Checks that arguments marked as hidden reach their handler in clear but appear as asterisks in
 * the history, the echo, the output file and the decoding reports. The fixture registers one
 * command that hides its second argument and one that hides its first, on a console that writes
 * its history to a temporary folder. The masking has to find commands and arguments in a raw line
 * just as execution would.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console_test_support.h"

namespace tvk::console {
namespace {

// A console that keeps its command history in a file, as a front end would.
class FileBackedConsole : public Console {
public:
    explicit FileBackedConsole(std::string path) : m_path(std::move(path)) {}
    // Writes one entry per line exactly as stored. It does no masking of its own, so secrets must
    // already be masked when a line enters the history.
    bool SaveCommandHistoryAndVars() override {
        File file(Filename(m_path), File::DEFAULT_CREATE_MODE);
        for (size_t i = 0; i < GetCommandHistory().size(); ++i) file.write(GetCommandHistory()[i] + "\n");
        return true;
    }

private:
    std::string m_path;
};

class ConsoleHiddenArgs : public ::testing::Test {
protected:
    ConsoleHiddenArgs() : m_console(m_folder / "history.txt") {
        // Index 1 hides the password and leaves the user name readable; the pin command below uses
        // index 0, so its only argument is hidden.
        m_console.AddCommand("login", [this](StringView user, StringView password) {
            m_logins.push_back(std::string(user) + ":" + std::string(password));
        }, 1);
        m_console.AddCommand("pin", [this](int32_t code) { m_logins.push_back(std::to_string(code)); }, 0);
    }

    // Must stay declared before m_console, whose constructor takes a path from it. Members are
    // destroyed in reverse order, so the folder also outlives the console.
    TempFolder m_folder;
    FileBackedConsole m_console;
    std::vector<std::string> m_logins;
};

TEST_F(ConsoleHiddenArgs, SanitizeMasksWhatExecutionReadsAsHidden) {
    struct Case {
        const char* line;
        const char* masked;
    };
    // Each hidden character becomes one asterisk while blanks keep their place, so 'my secret'
    // turns into 3 and 7 asterisks with its quotes counted. A quoted user name is one argument,
    // which leaves "pw" as the hidden one in "login 'bob smith' pw". Commands are also found after
    // "$v =" and after ';', but not as an argument of help.
    const Case cases[] = {
        {"login bob hunter2", "login bob *******"},
        {" login bob hunter2", " login bob *******"},
        {"\tlogin bob hunter2 ", "\tlogin bob ******* "},
        {"login  bob   hunter2", "login  bob   *******"},
        {"login bob 'my secret'", "login bob *** *******"},
        {"login 'bob smith' pw", "login 'bob smith' **"},
        {"login \"a b\" \"pw", "login \"a b\" ***"},
        {"$v = login bob pw", "$v = login bob **"},
        {"note x;login bob pw", "note x;login bob **"},
        {"login bob a;b", "login bob ***"},
        {"login bob", "login bob"},
        {"pin 1234", "pin ****"},
        {"logins bob pw", "logins bob pw"},
        {"help login", "help login"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(m_console.SanitizeCommand(c.line).c_str()), c.masked) << c.line;
    }
    // "pin" is the shorter of the two names with hidden arguments.
    EXPECT_EQ(m_console.GetShortestHiddenCommandLength(), 3);
}

TEST_F(ConsoleHiddenArgs, ProtectedLinesAreRecognisedAsExecutionReadsThem) {
    // The whole name has to match: "loginx" merely begins with a protected name and is not
    // protected.
    const std::pair<const char*, bool> cases[] = {
        {"login a b", true},   {"  login a b", true}, {"$v = pin 1", true}, {"x;pin 1", true},
        {"help login", false}, {"loginx a b", false}, {"", false},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(m_console.IsProtectedCommand(line), expected) << line;
}

TEST_F(ConsoleHiddenArgs, ALeadingBlankLineRunsButIsStoredAndEchoedMasked) {
    const std::string path = m_folder / "out.log";
    ASSERT_TRUE(m_console.SetMessageHistoryOutputFile(Filename(path)));
    // A queued line waits for RunPendingCommands, so eve's login runs first although it was issued
    // second. The queued line loses its leading blanks and is echoed, while the direct one keeps
    // its blank in the history and is not echoed.
    m_console.QueueCommand("  login bob hunter2", "typed", -1, true);
    m_console.ExecuteCommand(" login eve s3cret", false, "", -1, true);
    m_console.RunPendingCommands(0.0f);
    EXPECT_EQ(m_logins, (std::vector<std::string>{"eve:s3cret", "bob:hunter2"}));

    ASSERT_EQ(m_console.GetCommandHistory().size(), 2u);
    EXPECT_EQ(m_console.GetCommandHistory()[0], " login eve ******");
    EXPECT_EQ(m_console.GetCommandHistory()[1], "login bob *******");
    EXPECT_EQ(Texts(m_console), std::vector<std::string>{"login bob *******"});

    m_console.SaveCommandHistoryAndVars();
    const std::string history = ReadFile(m_folder / "history.txt");
    EXPECT_EQ(history, " login eve ******\nlogin bob *******\n");
    m_console.CloseMessageHistoryOutputFile();
    const std::string output = ReadFile(path);
    EXPECT_EQ(output.find("hunter2"), std::string::npos);
    EXPECT_EQ(output.find("s3cret"), std::string::npos);
}

TEST_F(ConsoleHiddenArgs, DecodingReportsMaskTheSecretText) {
    // "12ab" decodes to 12 and runs. "abc9" fails, and the report shows four asterisks in place of
    // the typed text. A missing argument has nothing to mask, so it still reads as null.
    Exec(m_console, "pin 12ab");
    EXPECT_EQ(m_logins, std::vector<std::string>{"12"});
    Exec(m_console, "pin abc9");
    EXPECT_NE(LastText(m_console).find("expected 'int' but received '****'"), std::string::npos) << LastText(m_console);
    EXPECT_EQ(LastText(m_console).find("abc9"), std::string::npos);
    Exec(m_console, "pin");
    EXPECT_NE(LastText(m_console).find("received '<lt>null<gt>'"), std::string::npos);
}

TEST(ConsoleHiddenArgsNone, WithoutHiddenCommandsLinesPassUnchanged) {
    Console console;
    // INT32_MAX stands for "no command hides anything"; a real name length is never that large.
    EXPECT_EQ(console.GetShortestHiddenCommandLength(), INT32_MAX);
    EXPECT_EQ(std::string(console.SanitizeCommand("include 'a b'").c_str()), "include 'a b'");
    EXPECT_FALSE(console.IsProtectedCommand("include x"));
}

}  // namespace
}  // namespace tvk::console
