// The console's command set: the usage guide and the help records, the
// families by the player's right, and the right checked again whenever a
// privileged command runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "in_game_recording_client.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/options/game_options.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {
namespace {

struct Printed {
    int32_t type;
    std::string text;
    bool operator==(const Printed& o) const { return type == o.type && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Printed& p) { return out << p.type << " \"" << p.text << "\""; }

class ConsoleCommandsTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    // What one line printed, the core's echo left out.
    std::vector<Printed> Run(const char* line) {
        const size_t before = console().GetMessageHistory().size();
        console().ExecuteCommand(line, false, "test", 0, false);
        std::vector<Printed> out;
        const auto& history = console().GetMessageHistory();
        for (size_t i = before; i < history.size(); ++i)
            if (history[i].m_type != console::LINETYPE_ECHO)
                out.push_back({history[i].m_type, history[i].m_text.c_str()});
        return out;
    }
    // The in-game client starts without device options; the commands that
    // change them get a fresh set.
    option::DeviceOptions& Device() {
        if (client().GetComputerSettings().GetDeviceOptions() == nullptr)
            client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        return *client().GetComputerSettings().GetDeviceOptions();
    }
    void SetAdmin(bool admin) {
        client().GetLoginAttempt().SetStaffModLevel(admin ? Client::ADMIN_STAFF_LEVEL : 0);
        console().Reset();
    }
};

TEST_F(ConsoleCommandsTest, TheGuideListsTheHelpRecordsInByteOrder) {
    SetAdmin(false);
    const std::vector<Printed> guide = Run("?");
    ASSERT_EQ(guide.size(), 7u);
    EXPECT_EQ(guide[0], (Printed {2, "== Cheat commands =="}));
    EXPECT_EQ(guide[1].type, 1);
    EXPECT_EQ(guide[1].text.rfind("?, buildinfo, chattimestamp, cls, consolebounds, ", 0), 0u) << guide[1].text;
    EXPECT_EQ(guide[1].text.find("toggleconsole"), std::string::npos) << "private";
    EXPECT_EQ(guide[1].text.find("clientdrop"), std::string::npos) << "an administrator's";
    EXPECT_EQ(guide[1].text, "?, buildinfo, chattimestamp, cls, consolebounds, displayfps, mouseovertext, reloadhighlights, "
              "renderself, test_highlights, test_opgroups, toggleantidrag, toggleroof, uiquality");
    EXPECT_EQ(guide[2], (Printed {2, " "}));
    EXPECT_EQ(guide[3], (Printed {2, "<col=ffa0ff>? <lt>command<gt></col> : get usage and description of a command."}));
    EXPECT_EQ(guide[4], (Printed {2, "<col=ffa0ff>~<lt>debugprocname<gt></col> : run a named debugproc."}));
    EXPECT_EQ(guide[5], (Printed {2, "<col=ffa0ff>cls</col> : clear the output window."}));
    EXPECT_EQ(guide[6], (Printed {2, " "}));
    SetAdmin(true);
    EXPECT_NE(Run("?")[1].text.find("clientdrop, "), std::string::npos);
}

TEST_F(ConsoleCommandsTest, AGuideWithoutRecordsSaysNoneFound) {
    console().SetCommandsForTesting(std::make_unique<ConsoleCommands>(console(), ConsoleCommands::Empty {}));
    DoCommand_Help(console(), console::CommandArgs());
    std::vector<Printed> out;
    const auto& history = console().GetMessageHistory();
    for (size_t i = history.size() - 5; i < history.size(); ++i)
        out.push_back({history[i].m_type, history[i].m_text.c_str()});
    EXPECT_EQ(out, (std::vector<Printed> {{2, "== Cheat commands =="},
                                           {5, "None found."},
                                           {2, "<col=ffa0ff>~<lt>debugprocname<gt></col> : run a named debugproc."},
                                           {2, "<col=ffa0ff>cls</col> : clear the output window."},
                                           {2, " "}}));
}

TEST_F(ConsoleCommandsTest, HelpForOneCommandPrintsItsUsageThenItsDescription) {
    struct Case {
        const char* line;
        std::vector<Printed> printed;
    };
    const Case cases[] = {
        {"? cls", {{2, "Clears the output window"}}},
        {"? consolebounds",
         {{2, "[<lt>x<gt> <lt>y<gt> <lt>w<gt> <lt>h<gt>] | default"},
          {2, "Sets the console's bounds to the parameters specified, or to the default bounds"}}},
        {"? mouseovertext", {}},  // a record with empty texts
        {"? toggleconsole", {}},  // private
        {"? nosuch", {}},
        {"? CLS", {}},  // names are exact
    };
    SetAdmin(true);
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.printed) << c.line;
    EXPECT_FALSE(console().PrintCommandHelp("nosuch"));
    EXPECT_TRUE(console().PrintCommandHelp("mouseovertext"));
}

TEST_F(ConsoleCommandsTest, ASecondHelpRecordForANameKeepsTheFirst) {
    ConsoleCommands& commands = console().GetCommands();
    commands.RegisterCommandHelp("cls", "other usage", "other description");
    commands.RegisterCommandHelp("give", "<lt>item<gt>", "first");
    commands.RegisterCommandHelp("give", "", "second");
    EXPECT_EQ(commands.GetCommandHelp("cls")->m_description, "Clears the output window");
    EXPECT_EQ(commands.GetCommandHelp("give")->m_description, "first");
    EXPECT_EQ(commands.GetCommandHelp("give")->m_usage, "<lt>item<gt>");
}

TEST_F(ConsoleCommandsTest, AfterLosingTheRightClientdropDropsNothing) {
    SetAdmin(true);
    SetAdmin(false);
    Run("clientdrop");
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(connection().GetConnectionState(), ServerConnection::CONNECTED);
}

TEST_F(ConsoleCommandsTest, APrivilegedHandlerChecksTheRightEachTimeItRuns) {
    SetAdmin(true);
    const bool drawn = client().GetSceneDraw().IsSkyboxDrawn();
    // The right goes while the administrator's set is still the current one.
    client().GetLoginAttempt().SetStaffModLevel(0);
    Run("toggleskybox");
    EXPECT_EQ(client().GetSceneDraw().IsSkyboxDrawn(), drawn);
    client().GetLoginAttempt().SetStaffModLevel(Client::ADMIN_STAFF_LEVEL);
    Run("toggleskybox");
    EXPECT_NE(client().GetSceneDraw().IsSkyboxDrawn(), drawn);
}

TEST_F(ConsoleCommandsTest, TheMainStateRebuildsTheSetForTheRightThen) {
    client().GetLoginAttempt().SetStaffModLevel(Client::ADMIN_STAFF_LEVEL);
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    EXPECT_NE(console().GetCommands().GetCommandHelp("clientdrop"), nullptr);
    client().GetLoginAttempt().SetStaffModLevel(0);
    client().GetMainStates().SetMainState(STATE_GAME);
    EXPECT_EQ(console().GetCommands().GetCommandHelp("clientdrop"), nullptr);
    EXPECT_NE(console().GetCommands().GetCommandHelp("?"), nullptr);
}

TEST_F(ConsoleCommandsTest, ConsoleboundsSetsTheWindowOrItsDefault) {
    QuellClientConsoleUI& ui = console().GetConsoleUI();
    Run("consolebounds 10 20 300 150");
    EXPECT_EQ(ui.GetBounds().x, 10);
    EXPECT_EQ(ui.GetBounds().height, 150);
    Run("consolebounds 1 2 3");  // three numbers: nothing
    Run("consolebounds 1 2 3 x");
    EXPECT_EQ(ui.GetBounds().width, 300);
    Run("consolebounds DEFAULT");
    EXPECT_EQ(ui.GetBounds().width, 500);
    EXPECT_EQ(ui.GetBounds().height, 200);
}

TEST_F(ConsoleCommandsTest, AServerCommandTypedByAnAdministratorGoesToTheServerUnchanged) {
    SetAdmin(true);
    EXPECT_TRUE(Run("give coins 5").empty());
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(m_sink.GetSent()[0].type, shared::ClientProt::CLIENT_CHEAT);
    const std::vector<uint8_t>& p = m_sink.GetSent()[0].payload;
    EXPECT_EQ(std::string(p.begin() + 2, p.end() - 1), "give coins 5");
}

TEST_F(ConsoleCommandsTest, UIQualityTakesZeroToTwo) {
    option::DeviceOptions& options = Device();
    EXPECT_EQ(Run("uiquality 2"), (std::vector<Printed> {{2, "UI quality set to 2"}}));
    EXPECT_EQ(options.GetUIQuality(), ScaledUIQuality::LANCZOS2);
    for (const char* line : {"uiquality 3", "uiquality -1", "uiquality high"}) {
        EXPECT_EQ(Run(line), (std::vector<Printed> {{5, "Invalid argument - Expected 0 (lowest quality) - 2 (highest quality)"}}))
            << line;
    }
    EXPECT_EQ(options.GetUIQuality(), ScaledUIQuality::LANCZOS2);
    EXPECT_EQ(Run("uiquality"), (std::vector<Printed> {{2, "Current UI quality is 2"}}));
    EXPECT_EQ(Run("uiquality 0 1"), (std::vector<Printed> {{2, "Current UI quality is 2"}}));
}

// Three times round the cycle, each step reported in chat with no sender.
TEST_F(ConsoleCommandsTest, ChatTimestampCyclesItsThreeModes) {
    ChatHistory::SetTimestampMode(0);
    for (const char* report : {"Changing timestamp mode from NONE to SERVER", "Changing timestamp mode from SERVER to LOCAL",
                               "Changing timestamp mode from LOCAL to NONE"}) {
        Run("chattimestamp");
        const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(99, 0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetText(), report);
        EXPECT_EQ(line->GetName(), "");
    }
    EXPECT_EQ(ChatHistory::GetTimestampMode(), 0);
}

TEST_F(ConsoleCommandsTest, BuildInfoOptions) {
    option::DeviceOptions& options = Device();
    const bool shown = options.GetDisplayBuildInfo();
    EXPECT_TRUE(Run("buildinfo").empty());
    EXPECT_NE(options.GetDisplayBuildInfo(), shown);
    EXPECT_EQ(Run("buildinfo print"), (std::vector<Printed> {{2, client().GetBuildInfoPrettyPrint()}}));
    EXPECT_EQ(Run("buildinfo Copy"), (std::vector<Printed> {{5, "Unrecognized argument: Copy"}}));
    EXPECT_EQ(Run("buildinfo print now"),
              (std::vector<Printed> {{5, "Unrecognized number of arguments. Type \"? buildinfo\" for more info."}}));
}

TEST_F(ConsoleCommandsTest, ToggleRoofAndDisplayFpsFlipTheirOptions) {
    option::GameOptions& game = client().GetGameOptions();
    const bool removed = game.GetRemoveRoof();
    const std::vector<Printed> first = Run("toggleroof");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, removed ? "Roofs will only be removed selectively" : "Roofs are now all hidden");
    Run("toggleroof");
    EXPECT_EQ(game.GetRemoveRoof(), removed);
    option::DeviceOptions& device = Device();
    const bool fps = device.GetDisplayFps();
    Run("displayfps");
    EXPECT_NE(device.GetDisplayFps(), fps);
}

TEST_F(ConsoleCommandsTest, DeepLinksAreAddedShownAndClearedInPlace) {
    SetAdmin(true);
    EXPECT_EQ(Run("deeplink_show"), (std::vector<Printed> {{4, "No deep link IDs have been set."}}));
    EXPECT_EQ(Run("deeplink_add 5"), (std::vector<Printed> {{2, "Added deep link ID: 5"}}));
    EXPECT_EQ(Run("deeplink_add abc"), (std::vector<Printed> {{2, "Added deep link ID: 0"}}));
    EXPECT_EQ(Run("deeplink_add"), (std::vector<Printed> {{4, "Usage: deeplink_add [id]"}}));
    EXPECT_EQ(Run("deeplink_show"), (std::vector<Printed> {{2, "Current deep links:"}, {2, "5"}, {2, "0"}}));
    EXPECT_EQ(Run("deeplink_clear_index 0"), (std::vector<Printed> {{2, "Cleared deep link at index: 0"}}));
    // Outside the list nothing is cleared, so nothing is reported as cleared.
    for (const char* line : {"deeplink_clear_index 2", "deeplink_clear_index -1", "deeplink_clear_index", "deeplink_clear_index 0 1"}) {
        EXPECT_EQ(Run(line), (std::vector<Printed> {{4, "Usage: deeplink_clear_index [id]"}})) << line;
    }
    EXPECT_EQ(Run("deeplink_show"), (std::vector<Printed> {{2, "Current deep links:"}, {2, "-1"}, {2, "0"}}));
    EXPECT_EQ(client().GetDeepLinkingIDs().size(), 2u);
}

TEST_F(ConsoleCommandsTest, ClickboxFlipsThePickingModeAndSaysWhich) {
    SetAdmin(true);
    const bool start = dash3d::MousePickingHelper::m_useAABBMouseCheck;
    const std::vector<Printed> first = Run("clickbox");
    const std::vector<Printed> second = Run("clickbox");
    EXPECT_EQ(first, (std::vector<Printed> {{2, start ? "Clickbox Mode: Legacy" : "Clickbox Mode: AABB"}}));
    EXPECT_EQ(second, (std::vector<Printed> {{2, start ? "Clickbox Mode: AABB" : "Clickbox Mode: Legacy"}}));
    EXPECT_EQ(dash3d::MousePickingHelper::m_useAABBMouseCheck, start);
    EXPECT_TRUE(Run("aabb").empty());
}

}  // namespace
}  // namespace tvk::quellmark
