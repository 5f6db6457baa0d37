// The client's own developer console: it is the client's from the start,
// what is queued runs in the client's tick, its toggles reach the objects
// they name, the staff families are there only for staff, an unknown line
// goes to the server only in game, and a script's cheat is never run as a
// console command in this build.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client_home.h"
#include "in_game_recording_client.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/world_effects.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "recording_message_sink.h"

namespace tvk::quellmark {
namespace {

// A console in game.
class ClientConsoleTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    // Most commands here are the staff's: the player is staff unless a test
    // says otherwise.
    void SetUp() override {
        ::tvk::test::InGameRecordingClientTest::SetUp();
        SetStaffLevel(Client::ADMIN_STAFF_LEVEL);
    }
    // Setting the level on the login attempt does not change the console's commands by itself;
    // Reset makes the console take up the new level. Tests that change the level midway go through
    // here for that reason.
    void SetStaffLevel(int32_t level) {
        client().GetLoginAttempt().SetStaffModLevel(level);
        console().Reset();
    }
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    // Asks the console for its matches and then looks for the exact name, so a longer command that
    // merely matches does not count as listed.
    bool Listed(const char* name) {
        std::vector<StringView> names;
        console().GetAlphabeticListOfMatchingCommands(names, name);
        return std::find(names.begin(), names.end(), StringView(name)) != names.end();
    }
    // Executes the line at once, without the queue, and returns the newest history line. For a
    // command that prints nothing, that is whatever line was there before, so compare the result
    // only for commands that print.
    std::string Run(const char* line) {
        console().ExecuteCommand(line, false, "test", 0, false);
        return console().GetMessageHistory().empty()
                   ? std::string()
                   : std::string(console().GetMessageHistory().back().m_text.c_str());
    }
};

// Builds its own QuellClient instead of using the fixture, as it checks the console a client has
// from its construction and the client's own MainLoop.
TEST(ClientConsole, TheClientMakesItsConsoleAndRunsWhatIsQueuedInItsTick) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    ASSERT_EQ(client.GetConsole(), &client.GetOwnConsole());
    client.GetLoginAttempt().SetStaffModLevel(Client::ADMIN_STAFF_LEVEL);
    // Takes up the staff level set above; toggleskybox is a staff command and would otherwise not
    // be there to run.
    client.GetOwnConsole().Reset();
    const bool drawn = client.GetSceneDraw().IsSkyboxDrawn();
    client.GetOwnConsole().QueueCommand("toggleskybox", "", -1, false);
    EXPECT_EQ(client.GetSceneDraw().IsSkyboxDrawn(), drawn);  // queued, not yet run
    client.MainLoop();
    EXPECT_NE(client.GetSceneDraw().IsSkyboxDrawn(), drawn);
    // The text says "off", so this also pins that a new client starts with the skybox drawn.
    EXPECT_STREQ(client.GetOwnConsole().GetMessageHistory().back().m_text.c_str(), "Turning off Skybox");
}

TEST_F(ClientConsoleTest, TogglesReachWhatTheyName) {
    // The state of showcoord is read through GetWorldmap(), so the client is given a map before
    // the table runs.
    client().SetWorldmap(std::make_unique<worldmap::Worldmap>(client()));
    struct Case {
        const char* command;
        std::function<bool()> state;
    };
    // The states are functions so that they are read afresh after each run. Those of "models" and
    // "ground" are globals of the renderer and not members of this client.
    const Case cases[] = {
        {"showcoord", [&] { return client().GetWorldmap()->GetShowCoordinates(); }},
        {"mouseovertext", [&] { return client().GetMinimenu().GetMouseOverText(); }},
        {"toggleantidrag", [&] { return client().GetInputState().GetAntiDrag(); }},
        {"renderself", [&] { return client().GetSceneDraw().GetRenderSelf(); }},
        {"models", [] { return dash3d::ModelLitRenderer_drawModels; }},
        {"ground", [] { return dash3d::WorldRenderer_renderGround; }},
        {"minimap", [&] { return client().GetMinimap().IsShown(); }},
        {"world", [&] { return client().GetSceneDraw().IsWorldDrawn(); }},
    };
    // Running each command twice proves that it toggles and does not just set. It also puts the
    // renderer's globals back, which would otherwise carry over into later tests in the same
    // process.
    for (const Case& c : cases) {
        const bool before = c.state();
        Run(c.command);
        EXPECT_NE(c.state(), before) << c.command;
        Run(c.command);
        EXPECT_EQ(c.state(), before) << c.command;
    }
}

// A command of the staff families runs only for staff of level 2 or more;
// for anyone else it is not there at all: not listed, and its line goes to
// the server as any unknown line does.
TEST_F(ClientConsoleTest, StaffCommandsAreThereOnlyForStaff) {
    const char* const staffCommands[] = {"harderror", "clientdrop", "toggleui", "setclantransmit", "showcoord",
                                         "models", "ground", "toggleskybox", "getdrawdistance", "clearloottracker",
                                         "highlightopgroup_add", "imguidemo", "toggleconsole", "perfcapture",
                                         "userenderer", "deeplink_add", "clickbox", "gpu", "minimap", "world"};
    struct Case {
        int32_t level;
        bool staff;
    };
    // Levels 1 and 2 sit on either side of the boundary. The last row returns to 0 after staff
    // levels to show that the commands are taken away again, not just added.
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetStaffLevel(c.level);
        EXPECT_EQ(client().IsPlayerAdmin(), c.staff);
        for (const char* name : staffCommands) EXPECT_EQ(Listed(name), c.staff) << name;
        // Everyone's stay.
        EXPECT_TRUE(Listed("renderself"));
        EXPECT_TRUE(Listed("reloadhighlights"));
        EXPECT_TRUE(Listed("test_opgroups"));
        // Empties the sink so that the count below belongs to this row's line alone.
        m_sink.Clear();
        const bool drawn = client().GetSceneDraw().IsSkyboxDrawn();
        Run("toggleskybox");
        // Compares before and after instead of a fixed value, because each staff row flips the
        // skybox and the next row starts from there.
        EXPECT_EQ(client().GetSceneDraw().IsSkyboxDrawn() != drawn, c.staff);
        ASSERT_EQ(m_sink.GetSent().size(), c.staff ? 0u : 1u);
        if (!c.staff) {
            const std::vector<uint8_t>& p = m_sink.GetSent()[0].payload;
            // The line's text lies between two leading bytes and one trailing byte of the payload:
            // the 12 characters of "toggleskybox" make 15 bytes.
            EXPECT_EQ(std::string(p.begin() + 2, p.end() - 1), "toggleskybox");
        }
    }
}

// The login's success block carries the staff level; the console follows
// at the main-state change into the game.
TEST_F(ClientConsoleTest, TheLoginsStaffLevelReachesTheConsoleAtTheNextMainState) {
    SetStaffLevel(0);
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    // Sets the level directly and not through SetStaffLevel, whose Reset would update the console
    // at once and hide what is tested: the commands stay unlisted until the main state changes.
    client().GetLoginAttempt().SetStaffModLevel(2);
    EXPECT_FALSE(Listed("harderror"));
    client().GetMainStates().SetMainState(STATE_GAME);
    EXPECT_TRUE(Listed("harderror"));
}

TEST_F(ClientConsoleTest, SetClanTransmitStampsBothClanHooksWithTheCurrentCycle) {
    // A recognisable cycle number, so that a stamp of 0 or one taken from elsewhere would fail the
    // checks below.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(77);
    Run("setclantransmit");
    EXPECT_EQ(client().GetSocialLists().GetClanTransmitCycle(), 77);
    EXPECT_EQ(client().GetSocialLists().GetClanChannelTransmitCycle(), 77);
}

TEST_F(ClientConsoleTest, ClientDropClosesTheGameConnection) {
    // Without a live connection first, finding the client out of the game at the end would prove
    // nothing about the command.
    ASSERT_EQ(connection().GetConnectionState(), ServerConnection::CONNECTED);
    Run("clientdrop");
    // The next tick finds the connection gone and leaves the game.
    client().GameLoop();
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_GAME);
}

TEST_F(ClientConsoleTest, ReportsPrintTheirLines) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The value printed after the prefix is left open.
    EXPECT_EQ(Run("getdrawdistance").rfind("Current Draw Distance is ", 0), 0u);
    EXPECT_EQ(Run("getnumofsources").rfind("Current number of sources being tracked: ", 0), 0u);
    EXPECT_EQ(Run("clearloottracker"),
              "Resetting loot tracker. Clearning Loot table and Resetting counts to 0 for Source table.");
}

// The device's notifications are asked for the test message; where the
// system offers none (this program is no application bundle) the command
// is harmless.
TEST_F(ClientConsoleTest, TestNotifyAsksForTheNotificationAndIsHarmlessWithoutOne) {
    // Must exist before the command runs, as the log line is the evidence that the call got as far
    // as the notification layer.
    tvk::test::LogCapture log;
    Run("testnotify");
    EXPECT_TRUE(log.Contains("running MAC client as an executable")) << "the notification layer was called";
    EXPECT_TRUE(m_sink.GetSent().empty()) << "a client command, not the server's";
    SetStaffLevel(0);
    EXPECT_FALSE(Listed("testnotify"));
}

TEST_F(ClientConsoleTest, AnUnknownLineGoesToTheServerOnlyInGame) {
    Run("give coins 100");
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(m_sink.GetSent()[0].type, shared::ClientProt::CLIENT_CHEAT);
    const std::vector<uint8_t>& p = m_sink.GetSent()[0].payload;
    // Same payload layout as for the staff commands: two bytes, the 14 characters of the line, one
    // byte.
    EXPECT_EQ(std::string(p.begin() + 2, p.end() - 1), "give coins 100");
    // The first line's message must go, or the empty sink expected after the title screen could
    // not be told from it.
    m_sink.Clear();
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    Run("give coins 100");
    EXPECT_TRUE(m_sink.GetSent().empty());
}

// Scripts could otherwise stop the program ("harderror") or drop the
// connection: outside a developer build their cheats only go to the server.
TEST_F(ClientConsoleTest, AScriptsCheatIsForwardedNeverRun) {
    ASSERT_TRUE(client().DoCheat("harderror"));
    // Runs whatever is queued. Without this call a cheat that had been put in the console's queue
    // would go unnoticed by the checks below.
    client().GetOwnConsole().MainLogic(0.0f);
    // A command run is echoed first: nothing ran.
    const auto& history = console().GetMessageHistory();
    for (size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(std::string(history[i].m_text.c_str()).find("harderror"), std::string::npos);
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(m_sink.GetSent()[0].type, shared::ClientProt::CLIENT_CHEAT);
    ASSERT_TRUE(client().DoCheat("clientdrop"));
    client().GetOwnConsole().MainLogic(0.0f);
    // A dropped connection shows in the main state only after a game tick, as in the clientdrop
    // test, so the tick has to run before the state is checked.
    client().GameLoop();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
}

TEST_F(ClientConsoleTest, HighlightCommandsReachTheClientsHighlights) {
    tvk::test::ClientHome home;
    // The account id is static state and not part of this client, so the test clears it again at
    // its end.
    VovoVodur3Cache::SetLoggedInAccountId("76");
    highlight::HighlightManager& highlights = client().GetWorldEffects().GetHighlightManager();
    EXPECT_EQ(Run("highlightopgroup_add"), "Missing arguments. Expected <lt>opgroup string<gt>");
    // The space splits the text into two arguments, and the command takes exactly one. It answers
    // with the same message as for none, and the count below shows that nothing was added.
    EXPECT_EQ(Run("highlightopgroup_add 2|Goblin|Attack 3"), "Missing arguments. Expected <lt>opgroup string<gt>");
    EXPECT_EQ(highlights.GetHighlightCount(highlight::OPGROUP), 0u);
    Run("highlightopgroup_add 2|Goblin|Attack");
    EXPECT_TRUE(highlights.IsOpGroupHighlighted(OpGroup::Create("2|Goblin|Attack", false), 0));
    // The command was given no channel, and the group landed in channel 0. These are the look
    // values that channel then holds.
    const dash3d::EntityHighlight& look = highlights.GetHighlightProperties(0, highlight::OPGROUP)->m_properties;
    EXPECT_EQ(look.m_colour, 0);
    EXPECT_EQ(look.m_outlineWidth, 3);
    EXPECT_EQ(look.m_tintAlpha, 128);
    EXPECT_EQ(look.m_flags, 0x0045);

    // Loaded on top of what is held.
    const Filename folder = highlight::HighlightSaveHandler::GetFolder();
    ASSERT_TRUE(folder.CreateDirectories());
    {
        // The inner block closes the file before reloadhighlights reads it, so the text is on disk
        // by then.
        File file(folder / "npc.hl", File::TEXT_CREATE_MODE);
        // The number before the brace is the channel and the one inside is the NPC type: this text
        // highlights type 17 on channel 4.
        file.write("4\n{\n    17\n}\n");
    }
    Run("reloadhighlights");
    EXPECT_TRUE(highlights.IsNPCTypeHighlighted(17, 4));
    EXPECT_TRUE(highlights.IsOpGroupHighlighted(OpGroup::Create("2|Goblin|Attack", false), 0));

    EXPECT_EQ(Run("test_highlights"), "Tests completed.");
    // The self-test leaves the client's own highlights as they were: type 17 from the file is
    // still the single NPC type held.
    EXPECT_EQ(highlights.GetHighlightCount(highlight::NPCTYPE), 1u);
    VovoVodur3Cache::ClearLoggedInAccountId();
}

TEST_F(ClientConsoleTest, TheFirstShowingPrintsTheWelcomeLinesOnce) {
    // The console may already hold lines from the set-up, so the welcome lines are counted from
    // here.
    const size_t before = console().GetMessageHistory().size();
    console().ToggleConsole();
    EXPECT_TRUE(console().IsOpen());
    EXPECT_TRUE(console().HasFocus());
    // A reference to the live history, so the later size check sees lines added after this point.
    const auto& history = console().GetMessageHistory();
    ASSERT_EQ(history.size(), before + 3);
    const char* const expected[] = {"* Quellmark Debug Console", "* Enter <col=FFFFFF>?</col> for the usage guide.",
                                    " "};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(history[before + i].m_type, console::LINETYPE_TAGGED);
        EXPECT_STREQ(history[before + i].m_text.c_str(), expected[i]);
    }
    // A second toggle takes the focus away and a third gives it back; neither prints the welcome
    // lines again.
    console().ToggleConsole();
    EXPECT_FALSE(console().HasFocus());
    console().ToggleConsole();
    EXPECT_EQ(history.size(), before + 3) << "later showings only take focus";
    EXPECT_TRUE(console().HasFocus());
    EXPECT_TRUE(console().GetCommandLineObject().GetCursorShown());
    // Losing the focus hides the cursor and leaves the console half transparent.
    console().Focus(false);
    EXPECT_FALSE(console().GetCommandLineObject().GetCursorShown());
    EXPECT_FLOAT_EQ(console().GetConsoleUI().GetOpacity(), 0.5f);
}

// Adds a history file in a temporary folder, so that loading and saving work on a file the test
// can write beforehand and read afterwards.
class ClientConsoleHistoryTest : public ClientConsoleTest {
protected:
    void SetUp() override {
        ClientConsoleTest::SetUp();
        console().SetOutputDirectory(Filename(m_folder.Path()));
        console().SetCommandHistoryFilename(Filename("commandhistory.txt"));
    }
    // Inside this fixture the name hides the File class that the highlight test uses; a test here
    // that needs the class must qualify it.
    std::string File() const { return tvk::test::ReadText(m_folder / "commandhistory.txt"); }
    tvk::test::TempFolder m_folder;
};

TEST_F(ClientConsoleHistoryTest, AFileWithAnEmptyThirdLineLoadsTwoEntriesNewestFirst) {
    // Loading stops at the empty line, so "lost" is not read and two entries remain. The file's
    // first line is the newest, which is why a single step back gives "newest".
    ASSERT_TRUE(tvk::test::WriteText(m_folder / "commandhistory.txt", "newest\nolder\n\nlost\n"));
    EXPECT_TRUE(console().LoadCommandHistoryAndVars());
    ASSERT_EQ(console().GetCommandHistory().size(), 2u);
    console().SetCommandLineToPrevious();
    EXPECT_STREQ(console().GetCommandLineObject().GetText(), "newest");
}

TEST_F(ClientConsoleHistoryTest, HidingSavesTheHistoryWithProtectedArgumentsHidden) {
    // With 1 given, the first argument stays readable and the one after it is hidden: "hunter2"
    // becomes seven stars, one for each character.
    console().AddCommand("login", [](StringView, StringView) {}, 1);
    // Opens the console, so that the second toggle below is a hiding, which is what writes the
    // file.
    console().ToggleConsole();
    console().QueueCommand("login bob hunter2", "", -1, true);
    console().QueueCommand("cls", "", -1, true);
    console().MainLogic(0.0f);
    console().ToggleConsole();
    EXPECT_EQ(File(), "cls\nlogin bob *******\n");
}

TEST_F(ClientConsoleHistoryTest, AnEmptyHistoryLeavesTheFileAlone) {
    ASSERT_TRUE(tvk::test::WriteText(m_folder / "commandhistory.txt", "kept\n"));
    // Shows and hides the console with no command entered. Saving here would replace the file's
    // line with an empty history.
    console().ToggleConsole();
    console().ToggleConsole();
    EXPECT_EQ(File(), "kept\n");
}

TEST_F(ClientConsoleHistoryTest, AHistoryNotMadeYetIsNoError) {
    tvk::test::LogCapture log;
    // The result is false but the log has a plain note and no error, as a first run has no file to
    // load.
    EXPECT_FALSE(console().LoadCommandHistoryAndVars());
    EXPECT_TRUE(log.Contains("No command history file commandhistory.txt yet"));
    EXPECT_FALSE(log.Contains("[ERROR]"));
}

TEST_F(ClientConsoleTest, AGiveTypedOutsideTheGameSendsAndPrintsNothing) {
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    const size_t before = console().GetMessageHistory().size();
    // Goes through the queue with the last argument true, as in the history test, so that the line
    // takes the path of a typed one.
    console().QueueCommand("give coins 1", "", -1, true);
    console().MainLogic(0.0f);
    EXPECT_TRUE(m_sink.GetSent().empty());
    // Only the core's echo.
    EXPECT_EQ(console().GetMessageHistory().size(), before + 1);
}

TEST_F(ClientConsoleTest, HighlightRouteRefusesCoordinatesOutsideTheUsableArea) {
    struct Case {
        int32_t sx, sz, dx, dz, size;
    };
    // The build area's tiles run from 0 to 103. Size 1 is refused at 0 and at 103; size 2 is also
    // refused at 1 and at 102, so the margin grows with the size at both ends.
    const Case refused[] = {{0, 50, 52, 50, 1}, {50, 50, 103, 50, 1}, {50, 50, 52, 102, 2}, {1, 50, 52, 50, 2}};
    for (const Case& c : refused)
        EXPECT_FALSE(client().HighlightRoute(0, c.sx, c.sz, c.dx, c.dz, c.size)) << c.sx << " " << c.dx;
    EXPECT_EQ(client().GetWorldEffects().GetCommandRouteHighlighter().GetCount(), 0);
    movement::CollisionMap& map = client().GetBuildArea().GetCollisionMap(0);
    // Opens tiles 40 to 59 both ways, enough for the walk from 50 to 55. It gives five points, as
    // the starting tile is not counted.
    for (int32_t x = 40; x < 60; ++x)
        for (int32_t z = 40; z < 60; ++z) map.RemCMap(x, z, movement::CollisionMap::NOT_LOADED);
    EXPECT_TRUE(client().HighlightRoute(0, 50, 50, 55, 50, 1));
    EXPECT_EQ(client().GetWorldEffects().GetCommandRouteHighlighter().GetCount(), 5);
}

// The renderer switch is staff's: a player's typed line goes to the server
// and the engine stays; staff pick the engine by name, any other word or
// none is the classic one.
TEST_F(ClientConsoleTest, UseRendererIsStaffsAndPicksTheEngineByName) {
    // Remembered so that the last line of the test can put the engine back.
    const bool before = client().GetUsingHeptar();
    SetStaffLevel(0);
    Run("userenderer mw7");
    EXPECT_EQ(client().GetUsingHeptar(), before);
    SetStaffLevel(Client::ADMIN_STAFF_LEVEL);
    struct Case {
        const char* line;
        bool heptar;
    };
    // The expected engine alternates from row to row, so from the second row on a command that did
    // nothing would fail. The name is matched without regard to case but as a whole: "mw77" gives
    // the classic engine.
    for (const Case& c : {Case{"userenderer MW7", true}, Case{"userenderer", false}, Case{"userenderer mW7", true},
                          Case{"userenderer mw77", false}, Case{"userenderer mw7", true}, Case{"userenderer gl", false}}) {
        Run(c.line);
        EXPECT_EQ(client().GetUsingHeptar(), c.heptar) << c.line;
    }
    client().SetUsingHeptar(before, false);
}

TEST_F(ClientConsoleTest, TheOpGroupSelfTestCompletes) {
    // The self-test is open to everyone, so it is run here as a player without staff rights.
    SetStaffLevel(0);
    EXPECT_EQ(Run("test_opgroups"), "Tests completed.");
    EXPECT_EQ(console().GetMessageHistory().back().m_type, console::LINETYPE_TAGGED);
}

TEST_F(ClientConsoleTest, TheHighlightSelfTestCompletes) {
    SetStaffLevel(0);
    EXPECT_EQ(Run("test_highlights"), "Tests completed.");
    EXPECT_EQ(console().GetMessageHistory().back().m_type, console::LINETYPE_TAGGED);
}

}  // namespace
}  // namespace tvk::quellmark
