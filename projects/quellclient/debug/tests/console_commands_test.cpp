// The console's command set: the usage guide and the help records, the
// families by the player's right, and the right checked again whenever a
// privileged command runs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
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
#include "quellclient/debug/commands/command_output.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/e2e/console_sweep.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellclient/loottracker/loot_tracker_save_handler.h"
#include "quellclient/login/login_attempt.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "file_test_folder.h"
#include "cachegen/classic_record_encoder.h"
#include "client_home.h"
#include "quellclient/market/stock_market.h"
#include "quellclient/market/stock_price_cache.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "testworld/world.h"
#include "wait_for.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {
namespace {

// A copy of one history line's type and text. Equality on both lets a test compare a command's
// whole output, order and count included, in one expectation.
struct Printed {
    int32_t type;
    std::string text;
    bool operator==(const Printed& o) const { return type == o.type && text == o.text; }
};

// Found by GoogleTest through the argument's namespace, so a failed comparison shows the type and
// the text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Printed& p) { return out << p.type << " \"" << p.text << "\""; }

// Runs lines through the client's own console in a client that is already in game, so a line
// without a handler ends up in m_sink as a recorded message. Some state behind the commands is
// static and outlives a test, such as the chat timestamp mode and the picking mode; the tests that
// change those two bring them back to a known value.
class ConsoleCommandsTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    // What one line printed, the core's echo left out.
    std::vector<Printed> Run(const char* line) {
        // Marks where the new lines begin: with 12 lines before and 15 after, entries 12 to 14 are
        // looked at. This holds only while the history does not drop or clear lines during the
        // run.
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
        // Made only when there is none, so later calls in a test return the same object and
        // references taken earlier stay valid.
        if (client().GetComputerSettings().GetDeviceOptions() == nullptr)
            client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        return *client().GetComputerSettings().GetDeviceOptions();
    }
    // The command set is built for the right held at Reset, so the level has to be set first.
    // Tests that want the level and the set to disagree change the level alone.
    void SetAdmin(bool admin) {
        client().GetLoginAttempt().SetStaffModLevel(admin ? Client::ADMIN_STAFF_LEVEL : 0);
        console().Reset();
    }
};

TEST_F(ConsoleCommandsTest, TheGuideListsTheHelpRecordsInByteOrder) {
    SetAdmin(false);
    const std::vector<Printed> guide = Run("?");
    // With records to list, the guide has seven lines: the heading, the names, a blank, three
    // lines of usage and a closing blank.
    ASSERT_EQ(guide.size(), 7u);
    EXPECT_EQ(guide[0], (Printed {2, "== Cheat commands =="}));
    EXPECT_EQ(guide[1].type, 1);
    // Byte order puts the question mark (63) before the letters, which start at 97, and this
    // prefix fixes that start. The exact comparison further down covers the whole list.
    EXPECT_EQ(guide[1].text.rfind("?, buildinfo, chattimestamp, clearroutehighlight, cls, consolebounds, ", 0), 0u)
        << guide[1].text;
    EXPECT_EQ(guide[1].text.find("toggleconsole"), std::string::npos) << "private";
    EXPECT_EQ(guide[1].text.find("clientdrop"), std::string::npos) << "an administrator's";
    EXPECT_EQ(guide[1].text,
              "?, buildinfo, chattimestamp, clearroutehighlight, cls, consolebounds, displayfps, highlightroute, "
              "mouseovertext, prefs, pricecache, redrawminimap, reloadhighlights, renderself, setwindowsize, setwindowtopmost, "
              "test_highlights, test_opgroups, toggleantidrag, toggleroof, toggleroutehighlight, uiquality");
    EXPECT_EQ(guide[1].text.find("crash"), std::string::npos) << "a staff member's";
    EXPECT_EQ(guide[2], (Printed {2, " "}));
    EXPECT_EQ(guide[3], (Printed {2, "<col=ffa0ff>? <lt>command<gt></col> : get usage and description of a command."}));
    EXPECT_EQ(guide[4], (Printed {2, "<col=ffa0ff>~<lt>debugprocname<gt></col> : run a named debugproc."}));
    EXPECT_EQ(guide[5], (Printed {2, "<col=ffa0ff>cls</col> : clear the output window."}));
    EXPECT_EQ(guide[6], (Printed {2, " "}));
    SetAdmin(true);
    // The comma makes sure the name stands as an entry of the list.
    EXPECT_NE(Run("?")[1].text.find("clientdrop, "), std::string::npos);
}

// The client program's console sweep types every command a staff set has
// beyond a player's (its handlers and its server commands' help records),
// or says why it leaves one out; it types nothing else.
TEST_F(ConsoleCommandsTest, TheProgramsSweepCoversEveryStaffOnlyCommand) {
    // Joins two sources, because a command the server carries out has a help record but no handler
    // here. It reads the set in place at the time of the call, so each call must follow its
    // SetAdmin.
    auto names = [this] {
        std::set<std::string> out;
        const console::Console& core = console();
        for (const auto& entry : core.GetCommands()) out.insert(entry.first);
        console().GetCommands().ForEachCommandHelp(
            [&out](const std::string& name, const ConsoleCommandHelp&) { out.insert(name); });
        return out;
    };
    SetAdmin(false);
    const std::set<std::string> player = names();
    SetAdmin(true);
    // What is left after taking the player's names away. A command both sets have is therefore not
    // expected in the sweep.
    std::set<std::string> staffOnly;
    for (const std::string& name : names())
        if (player.count(name) == 0) staffOnly.insert(name);
    std::set<std::string> covered;
    // Only the first word counts, so a swept line may carry arguments. For a line without a space,
    // find gives npos and substr keeps the whole line.
    for (const char* line : e2e::kSweptConsoleLines) covered.insert(std::string(line).substr(0, std::string(line).find(' ')));
    for (const e2e::SkippedConsoleCommand& skipped : e2e::kSkippedConsoleCommands) {
        // insert reports false for a name already there, so this also fails when a command is
        // listed twice among the skipped ones.
        EXPECT_TRUE(covered.insert(skipped.name).second) << skipped.name << " is both typed and left out";
    }
    // The two loops together demand equal sets: the first finds a staff command nobody sweeps, the
    // second a swept or skipped name that is no longer staff only.
    for (const std::string& name : staffOnly) EXPECT_EQ(covered.count(name), 1u) << name << " is not swept";
    for (const std::string& name : covered) EXPECT_EQ(staffOnly.count(name), 1u) << name << " is no staff command";
}

TEST_F(ConsoleCommandsTest, AGuideWithoutRecordsSaysNoneFound) {
    // The Empty tag builds a command set without help records, which is what brings the guide to
    // its other answer.
    console().SetCommandsForTesting(std::make_unique<ConsoleCommands>(console(), ConsoleCommands::Empty {}));
    DoCommand_Help(console(), console::CommandArgs());
    std::vector<Printed> out;
    // The handler is called directly, so its output is the end of the history. The guide is five
    // lines here, not seven: the blank after the names and the line on asking about one command
    // are left out. The subtraction relies on those five lines being there, since the index is
    // unsigned.
    const auto& history = console().GetMessageHistory();
    for (size_t i = history.size() - 5; i < history.size(); ++i)
        out.push_back({history[i].m_type, history[i].m_text.c_str()});
    EXPECT_EQ(out, (std::vector<Printed> {{2, "== Cheat commands =="},
                                           {5, "None found."},
                                           {2, "<col=ffa0ff>~<lt>debugprocname<gt></col> : run a named debugproc."},
                                           {2, "<col=ffa0ff>cls</col> : clear the output window."},
                                           {2, " "}}));
}

// An empty usage or description prints no line, which is why "cls" gives one line and
// "consolebounds" two. Nothing at all is printed for a private command, an unknown name or a name
// in the wrong case.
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
    // The printed output is empty in both of these cases. Only the return value tells a missing
    // record from a record whose texts are empty.
    EXPECT_FALSE(console().PrintCommandHelp("nosuch"));
    EXPECT_TRUE(console().PrintCommandHelp("mouseovertext"));
}

// The later record is dropped as a whole, not merged: the empty usage given second does not blank
// the first one. "cls" shows the same for a record the set was built with.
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
    // Gives a requested drop the chance to take effect. Without this step the state checks below
    // could pass simply because nothing had been processed yet.
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(connection().GetConnectionState(), ServerConnection::CONNECTED);
}

// The level is changed without a Reset, so the handler stays registered and only a check made
// while it runs can stop it. The second half gives the level back under the same set; the switch
// then works, which shows that the first line failed for want of the right and not for want of the
// command.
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
    // SetAdmin is avoided here because it resets the console itself; the new set has to come from
    // the change of main state alone.
    client().GetLoginAttempt().SetStaffModLevel(Client::ADMIN_STAFF_LEVEL);
    client().GetMainStates().SetMainState(STATE_RECONNECT);
    EXPECT_NE(console().GetCommands().GetCommandHelp("clientdrop"), nullptr);
    client().GetLoginAttempt().SetStaffModLevel(0);
    client().GetMainStates().SetMainState(STATE_GAME);
    EXPECT_EQ(console().GetCommands().GetCommandHelp("clientdrop"), nullptr);
    // The rebuilt set must still hold the records open to everyone, so an empty set would not pass
    // for one without staff commands.
    EXPECT_NE(console().GetCommands().GetCommandHelp("?"), nullptr);
}

// The set is the right's alone: a main-state change under the same right
// keeps it (a session passes the map build, the game and its reconnections,
// each a rebuild of the same commands otherwise); a change of right rebuilds
// it.
TEST_F(ConsoleCommandsTest, TheMainStateKeepsTheSetWhileTheRightStays) {
    // Both rights are tried, so that keeping the set is shown for a player and for an
    // administrator.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        SetAdmin(admin);
        // A set without help records marks the one in place.
        console().SetCommandsForTesting(std::make_unique<ConsoleCommands>(console(), ConsoleCommands::Empty {}));
        // Several changes in a row, because a rebuild at any one of them would replace the marker
        // set and bring the record for "?" back.
        for (const MainState state : {STATE_RECONNECT, STATE_GAME, STATE_MAP_BUILD, STATE_RECONNECT, STATE_GAME})
            client().GetMainStates().SetMainState(state);
        EXPECT_EQ(console().GetCommands().GetCommandHelp("?"), nullptr) << "rebuilt under the same right";
        // Its commands still run.
        const bool renderSelf = client().GetSceneDraw().GetRenderSelf();
        Run("renderself");
        EXPECT_NE(client().GetSceneDraw().GetRenderSelf(), renderSelf);
        // Turns the right round. The next change of state must rebuild, and "clientdrop" is then
        // there exactly when the round began without the right.
        client().GetLoginAttempt().SetStaffModLevel(admin ? 0 : Client::ADMIN_STAFF_LEVEL);
        client().GetMainStates().SetMainState(STATE_RECONNECT);
        EXPECT_NE(console().GetCommands().GetCommandHelp("?"), nullptr);
        EXPECT_EQ(console().GetCommands().GetCommandHelp("clientdrop") != nullptr, !admin);
    }
}

// Goes through the real logout, not through SetStaffModLevel. The missing record shows the order
// inside: the level is already 0 when the console looks at the right, or the staff set would have
// stayed.
TEST_F(ConsoleCommandsTest, ALogoutTakesTheStaffLevelAndItsCommands) {
    SetAdmin(true);
    ASSERT_NE(console().GetCommands().GetCommandHelp("clientdrop"), nullptr);
    client().GetGameSession().Logout();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    EXPECT_EQ(client().GetLoginAttempt().GetStaffModLevel(), 0);
    EXPECT_FALSE(client().IsPlayerAdmin());
    EXPECT_EQ(console().GetCommands().GetCommandHelp("clientdrop"), nullptr);
    EXPECT_NE(console().GetCommands().GetCommandHelp("?"), nullptr);
}

// The staff level lives only through a session's states: entering any other
// state clears it, and the rebuilt set has no staff commands.
TEST_F(ConsoleCommandsTest, EveryStateOutsideASessionTakesTheStaffLevel) {
    // One row for each state entered from the game, and whether the level is still there
    // afterwards. The map build and the reconnection belong to a session and keep it; the other
    // rows lose it.
    struct Case {
        MainState state;
        bool kept;
    };
    const Case cases[] = {{STATE_FETCH_CONFIG, false}, {STATE_LOADING, false},
                          {STATE_TITLESCREEN_LOADING, false}, {STATE_TITLESCREEN, false},
                          {STATE_TITLESCREEN_LOGIN_ERROR, false}, {STATE_LOGIN, false},
                          {STATE_WORLD_HOP, false}, {STATE_WORLD_HOP_LOGIN, false},
                          {STATE_ERROR, false}, {STATE_MAP_BUILD, true},
                          {STATE_RECONNECT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Each row starts again from the game, since the row before may have ended outside a
        // session. The level is given after that, as the last state may have cleared it.
        client().GetMainStates().SetMainState(STATE_GAME);
        SetAdmin(true);
        client().GetMainStates().SetMainState(c.state);
        EXPECT_EQ(client().GetLoginAttempt().GetStaffModLevel(), c.kept ? Client::ADMIN_STAFF_LEVEL : 0);
        EXPECT_EQ(console().GetCommands().GetCommandHelp("clientdrop") != nullptr, c.kept);
        // Checks the behaviour as well as the record. The sky box is compared with its value just
        // before the run, because earlier rows may have left it either way.
        const bool drawn = client().GetSceneDraw().IsSkyboxDrawn();
        Run("toggleskybox");
        EXPECT_EQ(client().GetSceneDraw().IsSkyboxDrawn() != drawn, c.kept);
    }
}

// Four whole numbers set the window. The refused lines would have made it 3 wide, so the width of
// 300 shows that neither was applied even in part. The word for the default is taken in upper case
// too, and brings back 500 by 200.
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
    // No output means that the client neither ran the line nor complained about it, although the
    // administrator's set has a help record for the name.
    EXPECT_TRUE(Run("give coins 5").empty());
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(m_sink.GetSent()[0].type, shared::ClientProt::CLIENT_CHEAT);
    const std::vector<uint8_t>& p = m_sink.GetSent()[0].payload;
    // Two bytes before the text and one after it are cut off, so a payload of 15 bytes leaves the
    // 12 characters of the line.
    EXPECT_EQ(std::string(p.begin() + 2, p.end() - 1), "give coins 5");
}

TEST_F(ConsoleCommandsTest, UIQualityTakesZeroToTwo) {
    option::DeviceOptions& options = Device();
    // Starts at 2 so that a refused value which was clamped, or read as 0, would show in the later
    // checks.
    EXPECT_EQ(Run("uiquality 2"), (std::vector<Printed> {{2, "UI quality set to 2"}}));
    EXPECT_EQ(options.GetUIQuality(), ScaledUIQuality::LANCZOS2);
    for (const char* line : {"uiquality 3", "uiquality -1", "uiquality high"}) {
        EXPECT_EQ(Run(line), (std::vector<Printed> {{5, "Invalid argument - Expected 0 (lowest quality) - 2 (highest quality)"}}))
            << line;
    }
    EXPECT_EQ(options.GetUIQuality(), ScaledUIQuality::LANCZOS2);
    EXPECT_EQ(Run("uiquality"), (std::vector<Printed> {{2, "Current UI quality is 2"}}));
    // With two arguments the command reports the current value and sets nothing, so the answer is
    // 2 and not 0.
    EXPECT_EQ(Run("uiquality 0 1"), (std::vector<Printed> {{2, "Current UI quality is 2"}}));
}

// Three times round the cycle, each step reported in chat with no sender.
TEST_F(ConsoleCommandsTest, ChatTimestampCyclesItsThreeModes) {
    // The mode is static, so it is set here and not assumed. Three steps from 0 lead back to 0,
    // which also leaves it unchanged for later tests.
    ChatHistory::SetTimestampMode(0);
    for (const char* report : {"Changing timestamp mode from NONE to SERVER", "Changing timestamp mode from SERVER to LOCAL",
                               "Changing timestamp mode from LOCAL to NONE"}) {
        Run("chattimestamp");
        // Index 0 is the newest line of chat type 99, so each round sees the report it has just
        // caused.
        const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(99, 0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetText(), report);
        EXPECT_EQ(line->GetName(), "");
    }
    EXPECT_EQ(ChatHistory::GetTimestampMode(), 0);
}

// Without an argument the option is flipped silently; "print" shows the text and leaves the option
// alone. The argument must match in case, so "Copy" is refused by name. With two words the
// complaint is about their number, even though the first one is valid.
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
    // The message describes the state after the change, so the expected text is chosen from the
    // value read before it: roofs that were removed are now removed selectively.
    EXPECT_EQ(first[0].text, removed ? "Roofs will only be removed selectively" : "Roofs are now all hidden");
    Run("toggleroof");
    EXPECT_EQ(game.GetRemoveRoof(), removed);
    option::DeviceOptions& device = Device();
    const bool fps = device.GetDisplayFps();
    Run("displayfps");
    EXPECT_NE(device.GetDisplayFps(), fps);
}

// Builds the list 5, 0 and then clears in it. A word that is no number is added as 0, whereas a
// missing argument prints the usage and adds nothing.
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
    // Clearing writes -1 into the entry and does not remove it, so 5, 0 becomes -1, 0 and the
    // indexes behind it do not move. The size of 2 checks the same. Index 2, tried above, is one
    // past the end.
    EXPECT_EQ(Run("deeplink_show"), (std::vector<Printed> {{2, "Current deep links:"}, {2, "-1"}, {2, "0"}}));
    EXPECT_EQ(client().GetDeepLinkingIDs().size(), 2u);
}

TEST_F(ConsoleCommandsTest, ClickboxFlipsThePickingModeAndSaysWhich) {
    SetAdmin(true);
    // The mode is static and may start either way, so the expected messages depend on the value
    // found here. Two runs bring it back for other tests.
    const bool start = dash3d::MousePickingHelper::m_useAABBMouseCheck;
    const std::vector<Printed> first = Run("clickbox");
    const std::vector<Printed> second = Run("clickbox");
    EXPECT_EQ(first, (std::vector<Printed> {{2, start ? "Clickbox Mode: Legacy" : "Clickbox Mode: AABB"}}));
    EXPECT_EQ(second, (std::vector<Printed> {{2, start ? "Clickbox Mode: AABB" : "Clickbox Mode: Legacy"}}));
    EXPECT_EQ(dash3d::MousePickingHelper::m_useAABBMouseCheck, start);
    EXPECT_TRUE(Run("aabb").empty());
}

// The shell has only its GPU toolkit: "gpu" keeps it and says there is
// nothing to switch to, where asking for the software one would end the
// program.
TEST_F(ConsoleCommandsTest, GpuKeepsTheOnlyToolkitAndSaysSo) {
    SetAdmin(true);
    // Puts the GPU toolkit in place first, so that there is an identifier and an object to compare
    // with.
    client().SetPixToolkit(javapal::RadiZeved::TOOLKIT_GPU);
    const int before = client().GetPixToolkitId();
    graphics::VYRPixToolkit* const toolkit = client().GetPixToolkit();
    ASSERT_NE(toolkit, nullptr);
    // Runs twice, since a command that switched away and back would look right after an even
    // number of runs. Comparing the pointer also catches a toolkit that was rebuilt under the same
    // identifier.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Run("gpu"), (std::vector<Printed> {{5, "There is no other pixel toolkit to switch to."}}));
        EXPECT_EQ(client().GetPixToolkitId(), before);
        EXPECT_EQ(client().GetPixToolkit(), toolkit);
    }
}

// The newest chat line of the console's reports.
std::string LastChat() {
    const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(99, 0);
    return line != nullptr ? line->GetText() : "";
}

// Two runs print the same text and differ only in type, 1 and then 2. The text is held by its
// length and its opening words instead of being written out in full; the missing space after
// "aliqua." belongs to it.
TEST_F(ConsoleCommandsTest, DebugSpamAlternatesItsLineTypeFromOne) {
    SetAdmin(true);
    const std::vector<Printed> first = Run("debugspam");
    const std::vector<Printed> second = Run("debugspam");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].type, 1);
    EXPECT_EQ(second[0].type, 2);
    EXPECT_EQ(first[0].text.size(), 442u);
    EXPECT_EQ(first[0].text.rfind("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
                                  "incididunt ut labore et dolore magna aliqua.Ut enim ad minim veniam,",
                                  0),
              0u);
    EXPECT_EQ(second[0].text, first[0].text);
}

// A player's "crash" or "forceloginfailure" is no client command: the line
// goes to the server as typed and the client stays as it was.
TEST_F(ConsoleCommandsTest, CrashAndForcedLoginFailureAreForStaffOnly) {
    // The player's half comes first, while the flags are untouched, and counts the recorded
    // messages: two lines typed, two sent, no flag set and no help record.
    SetAdmin(false);
    EXPECT_TRUE(Run("crash").empty());
    EXPECT_TRUE(Run("forceloginfailure 7").empty());
    EXPECT_FALSE(client().GetSettings().IsForceCrash());
    EXPECT_EQ(m_sink.GetSent().size(), 2u) << "both went to the server";
    EXPECT_EQ(console().GetCommands().GetCommandHelp("crash"), nullptr);

    SetAdmin(true);
    ASSERT_NE(console().GetCommands().GetCommandHelp("forceloginfailure"), nullptr);
    EXPECT_EQ(console().GetCommands().GetCommandHelp("forceloginfailure")->m_usage, "[LOGINPROTOCOL::ID]");
    struct Case {
        const char* line;
        int32_t code;
    };
    // Any whole number is taken, negative ones too, and a word is stored as 0. Only a missing
    // argument is refused.
    for (const Case& c : {Case {"forceloginfailure 7", 7}, Case {"forceloginfailure -3", -3},
                          Case {"forceloginfailure nine", 0}}) {
        EXPECT_TRUE(Run(c.line).empty()) << c.line;
        EXPECT_EQ(client().GetLoginAttempt().GetForcedLoginFailure(), c.code) << c.line;
    }
    EXPECT_EQ(Run("forceloginfailure"),
              (std::vector<Printed> {{5, "forceloginfailure takes one argument (enum of the error to force)"}}));
    Run("crash");
    EXPECT_TRUE(client().GetSettings().IsForceCrash());
    // Both settings are put back by hand, so that whatever runs after the checks, the fixture's
    // teardown included, does not find the crash flag set.
    client().GetSettings().SetForceCrash(false);
    client().GetLoginAttempt().SetForcedLoginFailure(-1);
}

TEST_F(ConsoleCommandsTest, TintClampsEachValueIntoItsRange) {
    SetAdmin(true);
    EXPECT_EQ(Run("tint 1 2 3 4 5"),
              (std::vector<Printed> {
                  {5, "Missing arguments. Expected (start, end, hue, saturation, lightness, weight) as integers"}}));
    EXPECT_EQ(Run("tint 1 2 3 4 5 six"),
              (std::vector<Printed> {
                  {5, "Invalid arguments. Expected (start, end, hue, saturation, lightness, weight) as integers"}}));
    // Six readable numbers but no local player: the line gets past its argument checks and fails
    // at the lookup.
    client().GetPlayerTable().SetLocalPlayer(-1);
    EXPECT_EQ(Run("tint 1 2 3 4 5 6"), (std::vector<Printed> {{5, "Could not find player to tint."}}));

    ClientPlayer& player = client().GetPlayerTable().CreatePlayer(5);
    client().GetPlayerTable().SetLocalPlayer(5);
    struct Case {
        const char* line;
        int32_t hue, saturation, lightness, weight;
    };
    // Hue is held to -1 to 63, so 100 becomes 63 and -9 becomes -1. Saturation stops at 7,
    // lightness at 127, and both keep -1. Weight is held to 0 to 128; it is stored in a signed
    // byte, where 128 reads back as -128, hence the casts.
    const Case cases[] = {
        {"tint 10 20 100 3 64 -5", 63, 3, 64, 0},
        {"tint 10 20 -9 99 200 300", -1, 7, 127, static_cast<int8_t>(128)},
        {"tint 10 20 0 -1 -1 128", 0, -1, -1, static_cast<int8_t>(128)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(c.line).empty()) << c.line;
        // The cycles are stored as typed, 10 and 20 in each row; the four colour values are the
        // ones that get limited.
        EXPECT_EQ(player.m_tintStartCycle, 10);
        EXPECT_EQ(player.m_tintEndCycle, 20);
        EXPECT_EQ(player.m_tintHue, c.hue) << c.line;
        EXPECT_EQ(player.m_tintSaturation, c.saturation) << c.line;
        EXPECT_EQ(player.m_tintLuminance, c.lightness) << c.line;
        EXPECT_EQ(player.m_tintAmount, c.weight) << c.line;
    }
}

// The loot tracker's own SQLite file: the item gets the identifier the
// store gave its source, -1 for a source it does not know, and only numbers.
TEST_F(ConsoleCommandsTest, AddLootItemLooksUpItsSourceAndRefusesNonNumbers) {
    tvk::test::TempFolder folder;
    loottracker::LootTrackerSaveHandler& loot = client().GetAccountData().GetLootTracker();
    // Opens the tracker's database inside the temporary folder, so the test starts without sources
    // and writes to no real file.
    loot.Init(Filename(folder / "loot.db"));
    ASSERT_TRUE(loot.IsOpen());
    SetAdmin(true);
    Run("savelootsource Cow");
    EXPECT_EQ(LastChat(), "Adding Cow as Loot Source.");
    const int32_t cow = loot.GetSourceIdByName("Cow");
    // Above 0, so the identifier cannot be mistaken for the -1 used for unknown sources further
    // down.
    ASSERT_GT(cow, 0);
    // A report to chat shows in the console too.
    EXPECT_EQ(Run("addlootitem Cow 995 3"),
              (std::vector<Printed> {{2, "Adding Item to Loot table with following params: Origin: Cow, ObjectID: 995, "
                                         "Count: 3"}}));
    EXPECT_EQ(LastChat(), "Adding Item to Loot table with following params: Origin: Cow, ObjectID: 995, Count: 3");
    EXPECT_EQ(loot.GetLootItemsBySourceId(cow), 1) << "stored under the source's identifier";
    EXPECT_EQ(loot.GetSourceLootItemById(cow, 1).objectId, 995);

    // An unknown source is not an error: the item is stored all the same, under -1.
    Run("addlootitem Ghost 1 1");
    EXPECT_EQ(loot.GetLootItemsBySourceId(-1), 1) << "an unknown source";
    for (const char* line : {"addlootitem Cow bones 3", "addlootitem Cow 995 many"})
        EXPECT_EQ(Run(line), (std::vector<Printed> {{5, "Invalid arguments."}})) << line;
    EXPECT_EQ(Run("addlootitem Cow 995"),
              (std::vector<Printed> {{5, "Too few or too many arguments were passed. There needs to be "
                                         "[\"SourceName\"], [ObjectID], and [Count]"}}));
    // Still the value from before, so neither the two unreadable lines nor the one with an
    // argument missing stored anything under the known source.
    EXPECT_EQ(loot.GetLootItemsBySourceId(cow), 1);

    // listsources: one row a source, then its items.
    EXPECT_EQ(Run("listsources Cow"),
              (std::vector<Printed> {{1, "Source - Cow, ID - " + std::to_string(cow) + ":"},
                                     {1, "Item - ObjId: 995, Count: 3"}}));
    EXPECT_TRUE(Run("listsources Nobody").empty()) << "no rows: nothing to list";
    // The folder object goes at the end of this body while the client lives on in the fixture, so
    // the database is closed first.
    loot.Close();
}

TEST_F(ConsoleCommandsTest, ExperimentalArgumentErrors) {
    SetAdmin(true);
    struct Case {
        const char* line;
        const char* error;
    };
    // Pairs of rows separate the two kinds of refusal: too few arguments, then the right number
    // with one that cannot be read. The dot style needs eight numbers, so seven are reported as
    // missing and an eighth that is a letter as unreadable. The export with a readable id gets as
    // far as the folder check.
    const Case cases[] = {
        {"setdrawdistance", "Missing argument for distance"},
        {"setdrawdistance far", "Unable to parse argument for distance"},
        {"setskyboxcolour 1 2", "Missing argument for skybox colours"},
        {"setskyboxcolour 1 2 blue", "Unable to parse argument for skybox colour"},
        {"setfogintensity", "Missing argument for fog intensity"},
        {"setfogdistance x", "Unable to parse argument for fog distance"},
        {"setminimapdotstyle 1 2 3 4 5 6 7",
         "Missing argument for minimap outline, args are: {category: 0-6} {outline thickness} {outline r,g,b: 0-255} "
         "{dot r,g,b: 0-255}"},
        {"setminimapdotstyle 1 2 3 4 5 6 7 x", "Unable to parse arguments for minimap outline"},
        {"exportobjsprite 5", "Missing arguments. Expected <lt>objID<gt> <lt>outputDir<gt>"},
        {"exportobjsprite five sprites", "Unable to parse argument for Obj ID"},
        {"exportobjsprite 5 no_such_folder", "The directory no_such_folder does not exist"},
        {"exportobjspriteall", "Missing output directory argument"},
        {"getsourcebyindex", "Missing argument for source name lookup"},
        {"ordersources 0 5 9", "Invalid arguments."},
        {"ordersources -1 5 0", "Invalid arguments."},
        {"getlootitembyname Cow", "Too few or too many arguments were passed."},
        {"matchopgroup 1", "Missing arguments. Expected <lt>pattern string<gt> <lt>opgroup string<gt>"},
        {"highlightopgroup_add", "Missing arguments. Expected <lt>opgroup string<gt>"},
    };
    // One line of type 5 and nothing else: a refused command must not also report success.
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), (std::vector<Printed> {{5, c.error}})) << c.line;
    Run("setdrawdistance 30");
    EXPECT_EQ(LastChat(), "Setting Draw Distance to 30");
    // The eight numbers are the category 2, the thickness 1, the outline colour 255, 0, 0 and the
    // dot colour 0, 0, 255, and the report repeats them in that order.
    Run("setminimapdotstyle 2 1 255 0 0 0 0 255");
    EXPECT_EQ(LastChat(), "Setting Minimap Dot Style for category: 2 to thickness 1, outline color 255, 0, 0, and dot "
                          "color 0, 0, 255");
}

// A typed folder is one name inside the tool folder: separators and ".."
// cannot reach another place on the disk.
TEST_F(ConsoleCommandsTest, ExportFoldersStayInTheToolFolder) {
    struct Case {
        const char* typed;
        const char* inside;
    };
    // Each separator becomes a dash, so "../../etc" turns into the single name "..-..-etc". The
    // dots may stay there because they no longer stand alone between separators. A name that is
    // only "..", "." or empty would still mean a folder, so it becomes a dash as a whole.
    const Case cases[] = {{"sprites", "sprites"}, {"/tmp", "-tmp"}, {"../../etc", "..-..-etc"}, {"..", "-"},
                          {".", "-"}, {"", "-"}};
    const std::string base = std::string(ToolFolder().c_str());
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ToolPath(StringView(c.typed, std::strlen(c.typed))).c_str()), base + "/" + c.inside)
            << c.typed;
    SetAdmin(true);
    // The message repeats what was typed, not the path that was looked up.
    EXPECT_EQ(Run("exportobjspriteall /tmp"), (std::vector<Printed> {{5, "The directory /tmp does not exist"}}))
        << "an existing folder outside is not used";
}

// The price cache over the test world's digest, in a home of the test's own,
// with objects on the market and off it.
class PriceCacheCommandTest : public ConsoleCommandsTest {
protected:
    static constexpr int32_t kMarketObj = 995, kPlainObj = 4;
    static std::map<int, std::vector<cachegen::Bytes>> Records() {
        // One record for each id from 0 to 995, so the position in the list is the id. All are
        // default records except the last, which is marked as traded; id 4 is thus known but off
        // the market.
        std::vector<cachegen::Bytes> objs(kMarketObj + 1, cachegen::EncodeObj({}));
        cachegen::ObjRecord traded;
        traded.stockMarket = true;
        objs[kMarketObj] = cachegen::EncodeObj(traded);
        return {{configdecoder::ObjType::CONFIG_GROUP, objs}};
    }
    void SetUp() override {
        ConsoleCommandsTest::SetUp();
        // The object types are static, so records cached by an earlier test are dropped before
        // this fixture's archive is put in place.
        configdecoder::ObjType::ResetCache();
        configdecoder::ObjType::Init(m_config.archive, nullptr, false, nullptr);
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
    }
    void TearDown() override {
        // The cache is destroyed while the client that owns it is still there, so before the base
        // class tears down.
        Cache().Destroy();
        configdecoder::ObjType::ResetCache();
        // Takes the archive away from the static object types, which would otherwise keep a
        // pointer into m_config after the fixture is gone.
        configdecoder::ObjType::Init(nullptr, nullptr, false, nullptr);
        ConsoleCommandsTest::TearDown();
    }
    StockPriceCache& Cache() { return client().GetStockMarket().GetPriceCache(); }
    static std::string Status(const DataStatus& status) { return "price cache status " + std::to_string(status.id); }
    // Builds the expected answer; the status number comes from the DataStatus itself, so the tests
    // do not fix its value. An unknown price is passed as -1.
    static std::string Line(int32_t obj, int64_t price, const DataStatus& status, int32_t enabled) {
        return "price cache for objId " + std::to_string(obj) + " = " + std::to_string(price) + " (" +
               std::to_string(status.id) + "). Enabled = " + std::to_string(enabled);
    }
    // Binary mode keeps the line ends as given. The stream closes when the function returns, so
    // the file is complete before a command reads it.
    static void Write(const std::string& path, const char* text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    tvk::test::ClientHome m_home;
    // Built with the fixture object, before SetUp runs, so the archive is there to be handed over;
    // it goes only after TearDown has detached it.
    configdecoder::test::ConfigArchive m_config {Records()};
    testworld::World m_world {{}, nullptr};
};

TEST_F(PriceCacheCommandTest, LookupsStartTheDownloadAndAnswerFromTheDigest) {
    SetAdmin(false);
    EXPECT_EQ(Run("pricecache"), (std::vector<Printed> {{2, Status(DataStatus::MISSING)}})) << "no cache yet";
    // The digest is in place before Init is given its address, so the download cannot come too
    // early and find nothing.
    m_world.SetWebContent("digest", "text/csv", "id,price\n995,1200000\n4,3000000000\n");
    ASSERT_TRUE(Cache().Init(m_world.WebContentUrl("digest")));
    // The first status starts the download without waiting for it.
    EXPECT_EQ(Run("pricecache"), (std::vector<Printed> {{2, Status(DataStatus::NOTLOADED)}}));
    // Polls with the command itself until the status is ready. Taking element 0 relies on the
    // command printing a line each time.
    ASSERT_TRUE(::tvk::test::WaitFor([&] { return Run("pricecache")[0].text == Status(DataStatus::READY); }));
    // One request after any number of polls: asking again while the download runs, or after it,
    // does not start another.
    EXPECT_EQ(m_world.WebContentRequests("digest"), 1);

    struct Case {
        const char* line;
        Printed printed;
    };
    // Id 4 costs 3000000000, above the signed 32-bit limit of 2147483647. Id 7 has a config record
    // but no price, so it gives -1 and missing. Zero, negative numbers and words are all refused,
    // with the typed text repeated, and a second argument after a readable id is ignored. To a
    // player "LOAD" is just another word that is no id.
    const Case cases[] = {
        {"pricecache 995", {2, Line(995, 1200000, DataStatus::READY, 1)}},
        // Prices past 32 bits print whole.
        {"pricecache 4", {2, Line(4, 3000000000, DataStatus::READY, 0)}},
        {"pricecache 7", {2, Line(7, -1, DataStatus::MISSING, 0)}},
        // The config hands out a default record for an id it has no file
        // for: not on the market.
        {"pricecache 40000", {2, Line(40000, -1, DataStatus::MISSING, 0)}},
        {"pricecache 995 extra", {2, Line(995, 1200000, DataStatus::READY, 1)}},
        {"pricecache 0", {5, "Could not understand objid 0"}},
        {"pricecache -3", {5, "Could not understand objid -3"}},
        {"pricecache coins", {5, "Could not understand objid coins"}},
        {"pricecache LOAD x", {5, "Could not understand objid LOAD"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), (std::vector<Printed> {c.printed})) << c.line;
}

// Loading puts a file's prices before every account of the computer: only
// staff may, and only from a file inside the tool folder.
TEST_F(PriceCacheCommandTest, LoadIsForStaffAndReadsOnlyInsideTheToolFolder) {
    ToolFolder().CreateDirectories();
    const std::string tools = ToolFolder().c_str();
    // The file inside the tool folder says 77 and the ones outside say 99, so the price looked up
    // at the end tells which file was read.
    Write(tools + "/digest.csv", "id,price\n995,77\n");
    // Where "../outside.csv" would lead from the tool folder, and a full path.
    Write(std::string((VovoVodur3Cache::GetRootStorage() / "outside.csv").c_str()), "id,price\n995,99\n");
    Write(m_home / "outside.csv", "id,price\n995,99\n");

    SetAdmin(false);
    // For a player the word is not an option at all: it is taken as an object id and refused as
    // one. The lookup after it shows that no price arrived.
    EXPECT_EQ(Run("pricecache load digest.csv"), (std::vector<Printed> {{5, "Could not understand objid load"}}));
    EXPECT_EQ(Run("pricecache 995"), (std::vector<Printed> {{2, Line(995, -1, DataStatus::MISSING, 1)}}))
        << "a player's load read nothing";

    SetAdmin(true);
    struct Case {
        std::string line;
        Printed printed;
    };
    // The number at the end of each answer is the result, 1 for loaded. The path with ".." becomes
    // the one name "..-outside.csv" in the tool folder, where no such file exists, so it fails
    // like the missing file in the next row. The good file comes last, so the failures are seen on
    // a cache that is still empty.
    const Case cases[] = {
        {"pricecache load", {5, "Must specify file to load"}},
        {"pricecache load ../outside.csv", {2, "Attempted to load " + tools + "/..-outside.csv: 0"}},
        {"pricecache load none.csv", {2, "Attempted to load " + tools + "/none.csv: 0"}},
        {"pricecache load digest.csv", {2, "Attempted to load " + tools + "/digest.csv: 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line.c_str()), (std::vector<Printed> {c.printed})) << c.line;
    // A full path names one file of the tool folder too.
    const std::vector<Printed> absolute = Run(("pricecache load " + (m_home / "outside.csv")).c_str());
    ASSERT_EQ(absolute.size(), 1u);
    // The leading separator of the full path has turned into a dash, which puts the name directly
    // under the tool folder.
    EXPECT_EQ(absolute[0].text.rfind("Attempted to load " + tools + "/-", 0), 0u) << absolute[0].text;
    EXPECT_EQ(absolute[0].text.substr(absolute[0].text.size() - 3), ": 0") << absolute[0].text;
    EXPECT_EQ(Run("pricecache 995"), (std::vector<Printed> {{2, Line(995, 77, DataStatus::READY, 1)}}))
        << "the prices of the tool folder's file, not the outside one's";
}

TEST_F(ConsoleCommandsTest, MatchOpGroupPrintsBothFormsBeforeItsVerdict) {
    SetAdmin(true);
    // The operation number and the name differ on both sides, so the verdict must be a mismatch.
    // The parsed forms are checked only by how their lines begin.
    const std::vector<Printed> out = Run("matchopgroup 1|Take 2|Drop");
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, 1);
    EXPECT_EQ(out[0].text.rfind("Pattern was parsed as : [", 0), 0u) << out[0].text;
    EXPECT_EQ(out[1].text.rfind("Value was parsed as: [", 0), 0u) << out[1].text;
    EXPECT_EQ(out[2], (Printed {4, "No match"}));
}

TEST_F(ConsoleCommandsTest, AdministratorSwitchesAndTheirMessages) {
    option::DeviceOptions& options = Device();
    SetAdmin(true);
    Run("fpson");
    EXPECT_TRUE(options.GetDisplayFps());
    Run("fpsoff");
    EXPECT_FALSE(options.GetDisplayFps());
    Run("fpslimit 30");
    // The limit is read back instead of being taken as 30, so the check below says only that an
    // unreadable argument leaves it alone.
    const int32_t limit = options.GetFpsLimit();
    EXPECT_EQ(Run("fpslimit fast"), (std::vector<Printed> {{5, "Unable to parse fpsLimit: fast"}}));
    EXPECT_EQ(options.GetFpsLimit(), limit);
    EXPECT_EQ(Run("fpslimit"), (std::vector<Printed> {{5, "No argument provided for fpsLimit"}}));
    // The strength must be typed in lower case: the same word with a capital is refused, with a
    // text of its own that differs from the one for a missing argument.
    EXPECT_EQ(Run("vibratepower heavy"), (std::vector<Printed> {{2, "Vibrate option updated to: heavy"}}));
    EXPECT_EQ(Run("vibratepower Heavy"),
              (std::vector<Printed> {{5, "Unrecognized vibrate option. Use \"light\", \"med\", or \"heavy\"."}}));
    EXPECT_EQ(Run("vibratepower"),
              (std::vector<Printed> {
                  {5, "Only use this command with one argument: \"light\", \"med\", or \"heavy\"."}}));
    EXPECT_EQ(Run("clienterror"), (std::vector<Printed> {{2, "Error reported to the server"}}));
    // The help of a command the server carries out, and the line itself sent on.
    const ConsoleCommandHelp* give = console().GetCommands().GetCommandHelp("give");
    ASSERT_NE(give, nullptr);
    EXPECT_EQ(give->m_usage, "<lt>item<gt> <lt>amount<gt>");
    // A private command has a handler but no public record, so it runs and yet does not show up in
    // the guide.
    EXPECT_EQ(console().GetCommands().GetCommandHelp("debugspam"), nullptr) << "private";
    Run("gimcrown");
    const std::shared_ptr<ChatLine> crown = ChatHistory::GetLine(1, 0);
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->GetText(), "Group Vudivad ChatCrown Test");
    EXPECT_NE(crown->GetName().find("TEST GIM"), std::string::npos);
    // The sender's name begins with the image mark-up, with the plain name somewhere after it; the
    // number of the image is left open.
    EXPECT_EQ(crown->GetName().rfind("<img=", 0), 0u);
}

TEST_F(ConsoleCommandsTest, PrefsListsShowsAndSetsByName) {
    option::DeviceOptions& options = Device();
    // A known value first, so that the shown line can be compared. Text after the value is left
    // open by checking only the beginning.
    options.SetAntialiasingSampleLevel(0);
    EXPECT_EQ(Run("prefs nosuchthing"), (std::vector<Printed> {{5, "Unknown preference 'nosuchthing'"}}));
    const std::vector<Printed> shown = Run("prefs AntiAliasingSampleLevel");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, 2);
    EXPECT_EQ(shown[0].text.rfind("AntiAliasingSampleLevel <col=ffffff>0</col>", 0), 0u) << shown[0].text;
    // The name is found whatever its case, so this fails on the value and not as an unknown
    // preference. The message repeats the name as typed.
    EXPECT_EQ(Run("prefs antialiasingsamplelevel lots"),
              (std::vector<Printed> {{5, "Cannot set preference 'antialiasingsamplelevel' to 'lots'"}}));
    EXPECT_EQ(Run("prefs AntiAliasingSampleLevel 0").size(), 1u);
    const std::vector<Printed> listed = Run("prefs -LIST");
    EXPECT_GT(listed.size(), 10u) << "both stores";
    bool device = false;
    // Collects over all lines whether one of them names this option; its place in the list does
    // not matter.
    for (const Printed& p : listed) device |= p.text.rfind("AntiAliasingSampleLevel ", 0) == 0;
    EXPECT_TRUE(device);
    const std::vector<Printed> help = Run("prefs");
    ASSERT_FALSE(help.empty());
    EXPECT_NE(help[0].text.find("prefs"), std::string::npos) << "its own help";
}

TEST_F(ConsoleCommandsTest, ZbufferWantsOneArgumentAndCopyDeviceTokenCopiesNothing) {
    option::DeviceOptions& options = Device();
    SetAdmin(true);
    // Starts at 1 so that the change to 0 further down can be seen, and reads the level back as
    // the value to compare with.
    options.SetAntialiasingSampleLevel(1);
    const int32_t level = options.GetAntialiasingSampleLevel();
    EXPECT_EQ(Run("zbuffer 1 2"), (std::vector<Printed> {{5, "Missing arguments. Expected a 0 or 1."}}));
    EXPECT_EQ(options.GetAntialiasingSampleLevel(), level) << "changed nothing";
    EXPECT_TRUE(Run("zbuffer 0").empty());
    // The command works through the antialiasing level: its argument 0 sets that level to 0.
    EXPECT_EQ(options.GetAntialiasingSampleLevel(), 0);
    EXPECT_EQ(Run("copydevicetoken"), (std::vector<Printed> {{2, "C++PORT NYI"}})) << "no token shown";
    EXPECT_EQ(LastChat(), "C++PORT NYI");
}

}  // namespace
}  // namespace tvk::quellmark
