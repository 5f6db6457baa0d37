// The client-option commands on a real console over the engine's options
// store (its "Config" section in a temporary home) and core on Mesa.
#include "game/shared/console/console_commands_client_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/marrow5/clientoptions/tests/client_options_fixture.h"
#include "game/shared/console/tests/console_output.h"
#include "graphics/graphicutils/screengrabber.h"

namespace tvk::game {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty console and
// has to call Register itself, after choosing between options that are loaded (Loaded) and options
// that are not (Make).
class ClientOptionCommandsTest : public test::ClientOptionsFixture {
protected:
    void Register(ClientOptions& options) { RegisterCommonCommandsClientOptions(&m_console, &options, m_core.get()); }
    std::vector<std::string> Run(const std::string& line) { return RunConsoleCommand(m_console, line); }
    console::Console m_console;
};

TEST_F(ClientOptionCommandsTest, RegistersTheTwelveCommands) {
    Register(Loaded());
    for (const char* name : {"getclientoption", "setclientoption", "listclientoptions", "saveclientoptions",
                             "setgraphicsultra", "setgraphicshigh", "setgraphicsmedium", "setgraphicslow",
                             "setgraphicsmin", "setgraphicspowersave", "graphicsetting", "screenshot"})
        EXPECT_NE(m_console.GetCommands().Find(name), nullptr) << name;
}

TEST_F(ClientOptionCommandsTest, TheListHasAHeadingAndOneLinePerOption) {
    ClientOptions& options = Loaded();
    Register(options);
    const std::vector<std::string> out = Run("listclientoptions");
    // One heading and 41 options, with ids 0 to 40.
    ASSERT_EQ(out.size(), 42u);
    EXPECT_EQ(out[0], "Supported options:");
    const int shadows = options.GetOptionValue(ClientOptionId::Shadows);
    const char* label = options.GetOptionValueLabel(ClientOptionId::Shadows, shadows);
    std::string expected = "  [ID <col=0x009966FF>19</col>] <col=0xAAAAAAFF>" +
                           std::string(options.GetOptionName(ClientOptionId::Shadows)) +
                           "</col> - <col=0x009966FF>" + std::to_string(shadows) + "</col>";
    if (label != nullptr) expected += " (" + std::string(label) + ")";
    EXPECT_EQ(out[20], expected);
}

TEST_F(ClientOptionCommandsTest, ShortSettingNamesMatchExactly) {
    ClientOptions& options = Loaded();
    Register(options);
    const int before = options.GetOptionValue(ClientOptionId::Shadows);
    EXPECT_TRUE(Run("graphicsetting Shadows").empty());
    EXPECT_TRUE(Run("graphicsetting Shadows 0").empty());
    // The empty output above proves little, because a successful change prints nothing either, as
    // "aa 2" shows below. The unchanged value is what tells that the capitalised name was not
    // matched.
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::Shadows), before);
    EXPECT_TRUE(Run("graphicsetting aa 2").empty());
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::AntialiasingMode), 2);
    // Without a level the labels are listed, the current one marked.
    const std::vector<std::string> listed = Run("graphicsetting shadows");
    if (options.ValueLabelsAvailableForOption(ClientOptionId::Shadows)) {
        const auto [low, high] = options.GetOptionValueRange(ClientOptionId::Shadows);
        // The range includes both ends, so it has high - low + 1 labels, and the heading adds one:
        // a range of 0 to 2 gives four lines.
        ASSERT_EQ(listed.size(), size_t(high - low + 2));
        EXPECT_EQ(listed[0], "Supported settings:");
        const int current = options.GetOptionValue(ClientOptionId::Shadows);
        EXPECT_NE(listed[size_t(current - low + 1)].find("<----"), std::string::npos);
    } else {
        EXPECT_TRUE(listed.empty());
    }
}

TEST_F(ClientOptionCommandsTest, GetAndSetReportByIdAndRefuseUnknownIds) {
    ClientOptions& options = Loaded();
    Register(options);
    const std::vector<std::string> set = Run("setclientoption 4 1");
    ASSERT_EQ(set.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
    // rest of the line depends on the option's name and labels.
    EXPECT_EQ(set[0].rfind("Attempted to set ClientOption 4 <col=0x009966FF>(", 0), 0u);
    const std::vector<std::string> got = Run("getclientoption 4");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind("ClientOption <col=0x009966FF>4</col> <col=0xAAAAAAFF>(", 0), 0u);
    // Compared with what the model holds now rather than with the 1 asked for, so the report is
    // checked against the model itself. Id 4 is Bloom.
    EXPECT_NE(got[0].find(" is " + std::to_string(options.GetOptionValue(ClientOptionId::Bloom)) + " "),
              std::string::npos);
    // The two ids lie just outside the valid range, one past the last and one before the first,
    // and cover both the reading and the writing command.
    for (const char* line : {"getclientoption 41", "setclientoption -1 0"}) {
        SCOPED_TRACE(line);
        const std::vector<std::string> out = Run(line);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].rfind("Unknown client option id ", 0), 0u);
    }
}

// Mended: the confirmation came whether or not the model saved.
TEST_F(ClientOptionCommandsTest, SavingBeforeALoadReportsTheRefusal) {
    // Make hands out options that have not loaded any settings. The commands are registered once,
    // before the load, so the same registration must first report the refusal and later the
    // success.
    ClientOptions& options = Make();
    Register(options);
    EXPECT_EQ(Run("saveclientoptions"),
              (std::vector<std::string>{"ClientOptions not saved: no settings were loaded yet"}));
    EXPECT_NE(options.LoadSettings(m_core.get(), Effects()), ClientOptions::LOAD_NOT_YET);
    EXPECT_EQ(Run("saveclientoptions"), (std::vector<std::string>{"ClientOptions saved"}));
    // Looks in the store itself, since the message alone would not show that the save arrived
    // there.
    EXPECT_EQ(Stored("Version"), std::to_string(ClientOptions::CURRENT_SETTINGS_SAVE_VERSION));
}

TEST_F(ClientOptionCommandsTest, PresetsApplyTheirConfiguration) {
    ClientOptions& options = Loaded();
    Register(options);
    EXPECT_TRUE(Run("setgraphicsmin").empty());
    EXPECT_EQ(options.m_autoSetup.GetValue(), int(option::AUTO_SETUP_MINIMUM));
    // Applied on top of the minimum preset, to show that a later preset replaces the earlier one.
    Run("setgraphicshigh");
    EXPECT_EQ(options.m_autoSetup.GetValue(), int(option::AUTO_SETUP_HIGH));
}

TEST_F(ClientOptionCommandsTest, ScreenshotsAreRequestedByPlainNameOnly) {
    Register(Loaded());
    graphicutils::Screengrabber grabber;
    Run("screenshot");
    Run("screenshot mine.png");
    Run("screenshot ../../elsewhere.png");
    // Without a name the command falls back to test_screenshot.png. The third request contains a
    // path and must leave no entry, so three commands give two names. The grabber is never passed
    // to the commands, yet their requests appear in its list.
    EXPECT_EQ(grabber.GetPendingRequestNames(), (std::vector<std::string>{"test_screenshot.png", "mine.png"}));
}

}  // namespace
}  // namespace tvk::game
