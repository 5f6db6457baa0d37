// The game console's history and variables in a real settings store (an
// SQLite file in a temporary home), read back both through a new console
// and straight from the file.
#include "game/shared/console/game_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hal/filesystem/tests/filesystem_sqlfs_test_support.h"
#include "log_capture.h"
#include "tvl/string/base64.h"

namespace tvk::game {
namespace {

// The length goes to the encoder explicitly, so zero bytes inside `bytes` are encoded too. The
// four-byte integers in the tests below depend on that.
std::string B64(const std::string& bytes) {
    std::string out;
    Base64::Instance().Encode(out, bytes.data(), bytes.size());
    return out;
}

// Each test opens a console on m_system, changes it, closes it to force a save, then checks the
// result twice: through Stored(), which queries the database file directly, and through a second
// Open(), which exercises loading. Stored() is used after Close(), because only then is the file
// known to hold the console's data.
class GameConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The running test's name goes into the system settings, which keeps the tests' settings
        // apart from one another.
        m_system = SystemSettings(std::string("gc") + info->name(), ModeGame::enumArray[0], true);
    }
    std::unique_ptr<GameConsole> Open() {
        auto console = std::make_unique<GameConsole>(&m_system);
        // Tests look at the history and variables right after Open(), so it must not return before
        // the settings are ready.
        console->GetSettings().WaitForSettingsToBeReady();
        return console;
    }
    // Closes (saving) and waits until the file holds what was written.
    void Close(std::unique_ptr<GameConsole>& console) {
        // The file system is reached through the console, so a shared pointer to it has to be
        // taken before the reset. The reset then saves, and Sync() can still wait on the file
        // system afterwards.
        shared_ptr<FileSystem> files = console->GetSettings().GetFileSystem();
        console.reset();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(test::Sync(*files));
    }
    std::string Path() const {
        return test::UserDatabase(m_system.GetModeGame().displayName, "Settings-" + m_system.GetSoftwareName());
    }
    std::string Stored(const std::string& key) {
        test::Db db(Path());
        return db.One("SELECT DATA FROM console WHERE KEY = '" + key + "'");
    }
    // Writes raw stored values before a console opens.
    void Store(const std::vector<std::pair<std::string, std::string>>& values) {
        Settings settings(&m_system, Settings::USER, GameConsole::STORAGE_KEY);
        for (const auto& [key, value] : values) settings.SetValue(key.c_str(), value);
        ASSERT_TRUE(test::Sync(*settings.GetFileSystem()));
    }
    // Copies by index, oldest command first, so that tests can compare a whole history with a
    // plain vector.
    std::vector<std::string> History(const GameConsole& console) {
        std::vector<std::string> out;
        for (size_t i = 0; i < console.GetCommandHistory().size(); ++i) out.push_back(console.GetCommandHistory()[i]);
        return out;
    }

    // Consoles and settings are given a pointer to this object. It outlives them because locals of
    // a test body are destroyed before the fixture.
    SystemSettings m_system;
};

TEST_F(GameConsoleTest, NothingStoredLeavesTheHistoryAndNoVariables) {
    auto console = Open();
    EXPECT_TRUE(console->GetCommandHistory().empty());
    EXPECT_TRUE(console->GetStoredVariables().empty());
}

TEST_F(GameConsoleTest, AFullHistoryKeepsTheHundredNewestNewestUnderZero) {
    auto console = Open();
    console::Console::CommandHistory history;
    // Stored keys count back from the newest command, so key k holds cmd(127 - k): key 0 is cmd127
    // and key 99 is cmd28. The 28 oldest, cmd0 to cmd27, are dropped. Loading turns the order
    // round again, which puts cmd28 at the front.
    for (int i = 0; i < 128; ++i) history.push_back("cmd" + std::to_string(i));
    console->SetCommandHistory(history);
    Close(console);
    EXPECT_EQ(Stored("0"), "cmd127");
    EXPECT_EQ(Stored("99"), "cmd28");
    EXPECT_EQ(Stored("100"), "<none>");
    auto reopened = Open();
    const std::vector<std::string> loaded = History(*reopened);
    ASSERT_EQ(loaded.size(), 100u);
    EXPECT_EQ(loaded.front(), "cmd28");
    EXPECT_EQ(loaded.back(), "cmd127");
}

TEST_F(GameConsoleTest, AProtectedCommandIsNeverWrittenAndTheKeysCloseUp) {
    auto console = Open();
    // The command has to be registered before Close(), since the save that leaves it out happens
    // there.
    console->AddCommand("login", [](std::string, std::string) {}, 1);
    console::Console::CommandHistory history;
    history.push_back("first");
    history.push_back("login me secret");
    history.push_back("last");
    console->SetCommandHistory(history);
    Close(console);
    // The whole "login" line is skipped, arguments included, and uses up no key: "first" moves to
    // key 1 instead of leaving a gap there, and key 2 is not written.
    EXPECT_EQ(Stored("0"), "last");
    EXPECT_EQ(Stored("1"), "first");
    EXPECT_EQ(Stored("2"), "<none>");
}

// Mended: a later, shorter history must not leave the earlier save's older
// entries under its higher keys, where the next load would pick them up.
TEST_F(GameConsoleTest, AShorterHistoryEmptiesTheKeysAboveIt) {
    auto console = Open();
    console::Console::CommandHistory history;
    // This save fills keys 0 to 4 with old4 down to old0. The second save puts new1 and new0 under
    // keys 0 and 1 and must empty keys 2 to 4.
    for (int i = 0; i < 5; ++i) history.push_back("old" + std::to_string(i));
    console->SetCommandHistory(history);
    Close(console);
    console = Open();
    console::Console::CommandHistory shorter;
    shorter.push_back("new0");
    shorter.push_back("new1");
    console->SetCommandHistory(shorter);
    Close(console);
    EXPECT_EQ(Stored("1"), "new0");
    // The surplus keys stay in the table with empty values, and the final load must not turn them
    // into empty commands.
    EXPECT_EQ(Stored("2"), "");
    EXPECT_EQ(Stored("4"), "");
    auto reopened = Open();
    EXPECT_EQ(History(*reopened), (std::vector<std::string>{"new0", "new1"}));
}

TEST_F(GameConsoleTest, VariablesOfEveryTypeRoundTripThroughTheStore) {
    auto console = Open();
    console::Console::VariableMap variables;
    variables.FindOrInsert("a_int") = int32_t(-7);
    // This value is above the int32_t maximum of 2147483647, so it survives only if the unsigned
    // type is kept.
    variables.FindOrInsert("b_uint") = uint32_t(4000000000u);
    variables.FindOrInsert("c_bool") = true;
    variables.FindOrInsert("d_float") = 0.25f;
    variables.FindOrInsert("e_string") = std::string("abc");
    variables.FindOrInsert("f_empty") = std::string();
    const uint8_t raw[3] = {1, 2, 3};
    variables.FindOrInsert("g_any") = console::VarAny("Vec3b", raw, 3);
    console->SetStoredVariables(variables);
    Close(console);
    const std::string line = Stored(GameConsole::VARIABLES_KEY);
    // The line is the variable count followed by three tokens for each variable: Base64 name, type
    // index and Base64 value. Every token, the last included, is followed by a space.
    EXPECT_EQ(line.substr(0, 2), "7 ");
    EXPECT_EQ(line.back(), ' ');
    // The empty string is an empty token: two spaces in a row.
    EXPECT_NE(line.find(B64("f_empty") + " 4  "), std::string::npos);
    auto reopened = Open();
    const auto& loaded = reopened->GetStoredVariables();
    ASSERT_EQ(loaded.size(), 7u);
    EXPECT_EQ(*loaded.Find("a_int"), console::Value(int32_t(-7)));
    EXPECT_EQ(*loaded.Find("b_uint"), console::Value(uint32_t(4000000000u)));
    EXPECT_EQ(*loaded.Find("c_bool"), console::Value(true));
    EXPECT_EQ(*loaded.Find("d_float"), console::Value(0.25f));
    EXPECT_EQ(*loaded.Find("e_string"), console::Value(std::string("abc")));
    EXPECT_EQ(*loaded.Find("f_empty"), console::Value(std::string()));
    EXPECT_EQ(*loaded.Find("g_any"), console::Value(console::VarAny("Vec3b", raw, 3)));
}

TEST_F(GameConsoleTest, AnIntAndAStringFromAStoredLineLoad) {
    // The explicit length 4 matters: built from the bare literal, the string would end at the
    // first zero byte and hold one byte instead of four. The bytes are the little-endian form of
    // 7, and type index 0 marks an integer, 4 a string.
    const std::string line =
        "2 " + B64("n") + " 0 " + B64(std::string("\x07\0\0\0", 4)) + " " + B64("s") + " 4 " + B64("xyz") + " ";
    EXPECT_EQ(B64(std::string("\x07\0\0\0", 4)), "BwAAAA==");
    Store({{GameConsole::VARIABLES_KEY, line}});
    auto console = Open();
    ASSERT_EQ(console->GetStoredVariables().size(), 2u);
    EXPECT_EQ(*console->GetStoredVariables().Find("n"), console::Value(int32_t(7)));
    EXPECT_EQ(*console->GetStoredVariables().Find("s"), console::Value(std::string("xyz")));
}

// A bad variable stops the import there; the ones before it are kept.
struct BadCase {
    const char* what;
    std::string tokens;  // the second variable's three tokens
    // Texts that must all appear in the captured log; other output is not checked.
    std::vector<std::string> logged;
};

TEST_F(GameConsoleTest, ABadVariableStopsTheImportKeepingTheEarlierOnes) {
    const std::string first = B64("first") + " 0 " + B64(std::string("\x01\0\0\0", 4)) + " ";
    // Variables are numbered from 0 in the messages, so the bad second one is "variable 1". A
    // wrong size or unknown type logs its own message and then the general one, whereas an
    // undecodable name or type index logs a single message.
    const BadCase cases[] = {
        {"three-byte int", B64("bad") + " 0 " + B64("abc") + " ",
         {"Console variable 1 (bad) has an invalid size (expected 4 bytes, got 3)",
          "Could not decode value for variable 1 (bad) - aborting settings import"}},
        {"string of 10001 bytes", B64("bad") + " 4 " + B64(std::string(10001, 'x')) + " ",
         {"Console string variable 1 (bad) has an invalid size (10001)",
          "Could not decode value for variable 1 (bad) - aborting settings import"}},
        {"type index 6", B64("bad") + " 6 " + B64("abcd") + " ",
         {"Console variable 1 (bad) has an unknown type (id=6 size=4) and will be ignored",
          "Could not decode value for variable 1 (bad) - aborting settings import"}},
        {"type index not a number", B64("bad") + " x " + B64("abcd") + " ",
         {"Could not decode type index for var 1 (bad) - aborting settings import"}},
        {"name not Base64", "!!!! 0 " + B64("abcd") + " ", {"Could not decode var 1 - aborting settings import"}},
        {"invalid VarAny", B64("bad") + " 5 " + B64(std::string("\0\0", 2)) + " ",
         {"Could not decode value for variable 1 (bad) - aborting settings import"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        console::Console::VariableMap out;
        test::LogCapture log;
        // The third variable is a valid bool. Its absence from `out` shows that decoding stops at
        // the bad entry and does not skip over it.
        const std::string line = "3 " + first + c.tokens + B64("third") + " 2 " + B64("\x01") + " ";
        EXPECT_FALSE(GameConsole::DecodeVariables(StringView(line.data(), line.size()), out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(*out.Find("first"), console::Value(int32_t(1)));
        for (const std::string& text : c.logged) EXPECT_TRUE(log.Contains(text)) << text;
    }
    console::Console::VariableMap out;
    // A string of 10000 bytes is the longest accepted; the table above shows 10001 being refused.
    const std::string longest = "1 " + B64("s") + " 4 " + B64(std::string(10000, 'y')) + " ";
    EXPECT_TRUE(GameConsole::DecodeVariables(StringView(longest.data(), longest.size()), out));
    EXPECT_EQ(std::get<std::string>(*out.Find("s")).size(), 10000u);
}

TEST_F(GameConsoleTest, ACountOfZeroOrNoNumberEmptiesTheVariables) {
    for (const char* line : {"0 ", "", "many "}) {
        console::Console::VariableMap out;
        // A variable already in the map shows that decoding replaces the contents and does not
        // merge into them. An unreadable count is treated like zero and still returns true, unlike
        // an unreadable type index.
        out.FindOrInsert("stale") = true;
        EXPECT_TRUE(GameConsole::DecodeVariables(StringView(line, std::strlen(line)), out));
        EXPECT_TRUE(out.empty()) << line;
    }
}

TEST_F(GameConsoleTest, MainLogicRunsQueuedCommands) {
    auto console = Open();
    int runs = 0;
    console->AddCommand("tick", [&runs]() { ++runs; }, -1);
    console->QueueCommand("tick", "test", -1, false);
    // Queued commands are run from MainLogic(), and a single pass must run this one exactly once.
    console->MainLogic();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tvk::game
