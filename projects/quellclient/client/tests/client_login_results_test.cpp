// How logins and sessions end, with a real client object against the test
// world's game server: the screen, lines and main state of each refusal code,
// the config reload of the first out-of-date reply, the refusal's ending for a
// signed-in account, the keep-alive the server receives, a lost connection by
// how long the game loop has stalled, the logout reasons' screens and the chat
// history by the time since the last logout.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_home.h"
#include "file_test_folder.h"
#include "hal/input/input_handler.h"
#include "hal/system/auth/auth.h"
#include "hal/time/system_timer.h"
#include "log_capture.h"
#include "login_attempt_test.h"
#include "login_first_message.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

using testworld::GameServer;
using Bytes = std::vector<uint8_t>;

int64_t g_nowMs = 0;
uint64_t TestClock() { return static_cast<uint64_t>(g_nowMs) * 1000000ull; }

using test::RebuildPayload;

struct Lines {
    std::string a;
    std::string b;
    std::string c;
};
Lines Shown() { return {TitleScreen::m_loginMes1, TitleScreen::m_loginMes2, TitleScreen::m_loginMes3}; }

class ClientLoginResultsTest : public test::LoginAttemptTest {
protected:
    ClientLoginResultsTest() {
        // The client's clock stands still unless a test moves it.
        g_nowMs = 10000000;
        SystemTimer::SetTimeSourceForTesting(&TestClock);
        core::SafeTime::ResetForTesting();
        // The client's folders (the account's, the asset cache) in a
        // folder of the test's own.
        TitleScreen::m_loginscreen = 2;
        TitleScreen::m_loginHelp = 1;
        NewClient();
    }
    ~ClientLoginResultsTest() override {
        m_app.reset();
        ChatHistory::ResetHistory();
        SystemTimer::SetTimeSourceForTesting(nullptr);
        core::SafeTime::ResetForTesting();
    }

    // One attempt from main state 20 until it has come back: logged in or
    // refused (the title screen or the reload's loading state).
    bool LogIn(const std::vector<GameServer::Reply>& script, const std::function<void()>& alsoEachTick = {}) {
        server().Script(script);
        client().GetMainStates().SetMainState(STATE_LOGIN);
        const bool ended = test::WaitFor([&] {
            if (alsoEachTick) alsoEachTick();
            client().GetLoginAttempt().LoginPoll();
            const MainState state = client().GetMainStates().GetMainState();
            return state != STATE_LOGIN && ConnectionState() != ServerConnection::CONNECTING_BUSY;
        }, std::chrono::seconds(20));
        if (!ended)
            ADD_FAILURE() << "main state " << client().GetMainStates().GetMainState() << ", connection " << ConnectionState()
                          << ", step " << client().GetLoginAttempt().GetLastLoginOutcome().step;
        return ended;
    }

    // Logged in and playing: main state 30 with the game connection up.
    void EnterGame(uint8_t staffLevel = 0) {
        GameServer::Reply reply = GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload());
        reply.staffLevel = staffLevel;
        ASSERT_TRUE(LogIn({reply}));
        ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
        client().GetInputHandler().Init();
        client().SetupKeyboard(&m_system);
        client().SetupMouse(&m_system);
        client().RegisterInputHandler(&client().GetInputHandler(), 0);
        client().GetMainStates().SetMainState(STATE_GAME);
        // The login's window-mode report is in before the records start.
        ASSERT_TRUE(test::WaitFor([&] { return Received(WINDOW_MODE) == 1; }));
        server().ClearRecords();
    }

    // In game, the server drops the connection with the game loop last run
    // sinceLoopMs ago; the game loop runs until the client has left the game.
    void LoseTheConnection(int64_t sinceLoopMs) {
        g_nowMs = javapal::RadiZeved::GetLastGameLoopTimeMillis() + sinceLoopMs;
        core::SafeTime::ResetForTesting();
        server().DropConnection();
        ASSERT_TRUE(test::WaitFor([&] {
            client().GameLoop();
            return client().GetMainStates().GetMainState() != STATE_GAME;
        }));
    }
    // Reconnecting, polled until the attempt has come to its end.
    bool ReconnectionEnds() {
        return test::WaitFor([&] {
            client().GetLoginAttempt().LoginPoll();
            return client().GetMainStates().GetMainState() != STATE_RECONNECT &&
                   ConnectionState() != ServerConnection::CONNECTING_BUSY;
        }, std::chrono::seconds(20));
    }

    static constexpr int32_t KEEP_ALIVE = 40;
    static constexpr int32_t WINDOW_MODE = 90;
    size_t Received(int32_t type) {
        size_t count = 0;
        for (const GameServer::ClientMessage& m : server().ClientMessages()) count += m.type == type ? 1 : 0;
        return count;
    }
    // The keep-alives sent so far, once the server has received them all: a
    // window-mode report queued after them is the marker that they arrived.
    size_t KeepAlivesAfterFlush() {
        client().GetWindowLayout().SendWindowMode();
        ++m_markers;
        EXPECT_TRUE(test::WaitFor([&] { return Received(WINDOW_MODE) == m_markers; }));
        return Received(KEEP_ALIVE);
    }

    tvk::test::ClientHome m_home;
    tvk::input::InputHandler m_system;
    size_t m_markers = 0;
};

TEST_F(ClientLoginResultsTest, EachRefusalShowsItsLinesOnItsScreen) {
    const std::string kept = "(kept)";
    struct Case {
        int32_t code;
        Lines lines;
        int32_t screen;  // -1: the screen is left as it was
        MainState state;
        int32_t help;
    };
    const Case cases[] = {
        {5,
         {"Either your account is still logged in, or the last", "world you were using has become unavailable.",
          "Please try again later."},
         -1, STATE_TITLESCREEN, 2},
        {70, {"Unexpected server response", "Please try using a different world.", ""}, -1, STATE_TITLESCREEN, 1},
        {0, {"Unexpected server response", "Please try using a different world.", ""}, -1, STATE_TITLESCREEN, 1},
        {7, {"This world is full.", "Please use a different world.", ""}, -1, STATE_TITLESCREEN, 1},
        {14, {"The server is being updated.", "Please wait 1 minute and try again.", ""}, -1, STATE_TITLESCREEN, 1},
        // Main state 11 opens the title screen on the authenticator screen.
        {56, {"Enter the 6-digit code generated by your", "authenticator app.", ""}, 4,
         STATE_TITLESCREEN_LOGIN_ERROR, 1},
        {57, {"The code you entered was incorrect.", "Please try again.", ""}, 4, STATE_TITLESCREEN_LOGIN_ERROR, 1},
        {3, {kept, kept, kept}, 3, STATE_TITLESCREEN, 1},
        {4, {kept, kept, kept}, 14, STATE_TITLESCREEN, 1},
        {16,
         {"Too many login attempts.", "You can use the Torvik Launcher to continue playing.",
          "Press the button below to download it now."},
         33, STATE_TITLESCREEN, 1},
        {55,
         {"Sorry, but your account is not eligible to play.", "For more information, please take a look at",
          "our terms and conditions."},
         8, STATE_TITLESCREEN, 1},
        {62, {"Login attempt timed out.", "Please try again.", ""}, 9, STATE_TITLESCREEN, 1},
        {65, {"Failed to login.", "Please try again.", ""}, 9, STATE_TITLESCREEN, 1},
        {67, {"Failed to login.", "Please try again.", ""}, 9, STATE_TITLESCREEN, 1},
        {72, {kept, kept, kept}, 32, STATE_TITLESCREEN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        NewClient();
        TitleScreen::m_loginscreen = 2;
        TitleScreen::m_loginHelp = 1;
        TitleScreen::LoginMes(kept, kept, kept);
        ASSERT_TRUE(LogIn({GameServer::Reply::Raw({uint8_t(c.code)})}));
        EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, c.code);
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.state);
        const Lines shown = Shown();
        EXPECT_EQ(shown.a, c.lines.a);
        EXPECT_EQ(shown.b, c.lines.b);
        EXPECT_EQ(shown.c, c.lines.c);
        EXPECT_EQ(TitleScreen::m_loginscreen, c.screen == -1 ? 2 : c.screen);
        EXPECT_EQ(TitleScreen::m_loginHelp, c.help);
        if (c.code == 4) {
            EXPECT_EQ(TitleScreen::m_currentSupportReason, 0);
        }
        EXPECT_FALSE(client().GetLoginAttempt().HasPendingLoginState());
    }
}

TEST_F(ClientLoginResultsTest, TheConnectionsOwnFailuresShowTheirLines) {
    // Nothing listens on the world's port: the connection cannot be made.
    const uint16_t closedPort = [] {
        testworld::World other {{}, nullptr};
        return other.Game().Port();
    }();
    client().GetLoginAttempt().SetWorld("127.0.0.1", closedPort);
    ASSERT_TRUE(LogIn({}));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    // No reply code was read.
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, -1);
    EXPECT_EQ(Shown().a, "No response from server.");
    EXPECT_EQ(Shown().b, "Please try using a different world.");
}

// A login or a reconnection that ends without a reply the client can use
// (the server silent at any moment of the exchange, a stated length with
// nothing behind it, garbage, a reply that does not read, the connection
// closed) says why in one WARN with what the login box shows; a refusal the
// server meant says nothing. A reconnection's or a world hop's title screen
// opens afresh on its first screen, which shows no lines: they stand on the
// message screen.
TEST_F(ClientLoginResultsTest, AReplyTheClientCannotUseIsLoggedOnceWithWhatTheLoginBoxShows) {
    using Stall = GameServer::OpeningStall;
    const Lines noResponse = {"No response from server.", "Please try using a different world.", ""};
    const Lines unexpected = {"Unexpected server response", "Please try using a different world.", ""};
    GameServer::Reply closed;
    closed.kind = GameServer::Reply::Kind::CLOSE;
    GameServer::Reply unreadType = GameServer::Reply::LoggedIn(ServerProt::NUM_PROT_IDS, {});
    GameServer::Reply statedFirst = GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, {});
    statedFirst.statedFirstSize = 0xFFFF;
    struct Case {
        const char* name;
        Stall stall;
        std::vector<GameServer::Reply> script;
        Lines lines;
        std::string cause;  // empty: no WARN
    };
    const std::string timeOut = "no reply within the receive time-out of 300 ms";
    const Case cases[] = {
        {"silent before the status byte", Stall::BEFORE_STATUS, {}, noResponse, timeOut},
        {"silent before the nonce", Stall::BEFORE_NONCE, {}, noResponse,
         "the server's nonce did not come: Connection timed out"},
        {"silent after the login packet", Stall::NONE, {GameServer::Reply::Stall()}, noResponse, timeOut},
        {"a message reply stating 65535 bytes, then nothing", Stall::NONE,
         {GameServer::Reply::StatedLengthThenNothing(29)}, noResponse, timeOut},
        {"a reconnection reply stating 65535 bytes, then nothing", Stall::NONE,
         {GameServer::Reply::StatedLengthThenNothing(15)}, noResponse, timeOut},
        {"a challenge stating 65535 bytes, then nothing", Stall::NONE,
         {GameServer::Reply::StatedLengthThenNothing(69)}, noResponse, timeOut},
        {"a success block stating 29 bytes, then nothing", Stall::NONE, {GameServer::Reply::Raw({2, 29})},
         noResponse, timeOut},
        {"a first message stating 65535 bytes, then nothing", Stall::NONE, {statedFirst}, noResponse, timeOut},
        // Its first byte, 0xC5, is -59 as a reply code.
        {"512 bytes of garbage", Stall::NONE, {GameServer::Reply::Garbage()}, unexpected,
         "the server's reply code -59 is not one the client knows"},
        {"a success block cut short", Stall::NONE, {GameServer::Reply::Raw({2, 3, 0, 0, 0})}, noResponse,
         "the login reply is cut short: 3 bytes where its fields take 26"},
        {"a first message outside the table", Stall::NONE, {unreadType}, unexpected,
         "the login reply's first message has the type " + std::to_string(ServerProt::NUM_PROT_IDS) +
             ", outside the server message table"},
        {"closed without a reply", Stall::NONE, {closed}, noResponse,
         "the connection closed before the server's reply was whole"},
        {"a refusal the server meant", Stall::NONE, {GameServer::Reply::Raw({7})},
         {"This world is full.", "Please use a different world.", ""}, ""},
    };
    // From the login form, a lost connection's reconnection, and a world
    // hop's login, which runs with the title screen in the background.
    enum class Path { LOGIN, RECONNECTION, WORLD_HOP };
    for (const Path path : {Path::LOGIN, Path::RECONNECTION, Path::WORLD_HOP}) {
        const bool reconnect = path == Path::RECONNECTION;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path == Path::LOGIN ? "login: " : reconnect ? "reconnection: " : "world hop: ") +
                         c.name);
            NewClient();
            client().GetGameSession().GetOrCreateConnection().SetReceiveTimeOut(300);
            TitleScreen::m_loginscreen = 2;
            if (reconnect) {
                ASSERT_NO_FATAL_FAILURE(EnterGame());
                // The game loop ran a moment ago: the lost connection is
                // taken up again.
                ASSERT_NO_FATAL_FAILURE(LoseTheConnection(1000));
                ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_RECONNECT);
            }
            if (path == Path::WORLD_HOP) {
                ASSERT_NO_FATAL_FAILURE(EnterGame());
                client().GetGameSession().LogoutTransfer("127.0.0.1", 2, 0);
                ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_WORLD_HOP);
                // The world to go to is this one again; the connection goes
                // with the transfer, and the next login's takes the short
                // time-out too.
                client().GetLoginAttempt().SetWorld("127.0.0.1", server().Port());
                client().GetGameSession().GetOrCreateConnection().SetReceiveTimeOut(300);
            }
            server().SetOpeningStall(c.stall);
            test::LogCapture log;
            server().Script(c.script);
            if (reconnect) {
                ASSERT_TRUE(ReconnectionEnds());
            } else if (path == Path::WORLD_HOP) {
                // The background replay of the login, as the title screen
                // starts it.
                client().GetMainStates().SetMainState(STATE_WORLD_HOP_LOGIN);
                ASSERT_TRUE(test::WaitFor([&] {
                    client().GetLoginAttempt().LoginPoll();
                    return client().GetMainStates().GetMainState() != STATE_WORLD_HOP_LOGIN &&
                           ConnectionState() != ServerConnection::CONNECTING_BUSY;
                }, std::chrono::seconds(20)));
            } else {
                ASSERT_TRUE(LogIn(c.script));
            }
            server().SetOpeningStall(Stall::NONE);
            EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
            const Lines shown = Shown();
            EXPECT_EQ(shown.a, c.lines.a);
            EXPECT_EQ(shown.b, c.lines.b);
            EXPECT_EQ(shown.c, c.lines.c);
            // The login form keeps its place; a title screen opened afresh
            // shows the lines on the message screen.
            EXPECT_EQ(TitleScreen::m_loginscreen,
                      path == Path::LOGIN ? LOGINSCREEN_USERNAME_PASSWORD : LOGINSCREEN_MESSAGE_OK);
            size_t warnings = 0;
            size_t errors = 0;
            for (const std::string& line : log.Lines()) {
                warnings += line.find("[WARN]") != std::string::npos ? 1 : 0;
                errors += line.find("[ERROR]") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(errors, 0u);
            if (c.cause.empty()) {
                EXPECT_EQ(warnings, 0u);
                continue;
            }
            std::string box;
            for (const std::string* line : {&c.lines.a, &c.lines.b, &c.lines.c})
                if (!line->empty()) box += " \"" + *line + "\"";
            const std::string expected = std::string(reconnect ? "The reconnection failed, " : "The login failed, ") +
                                         c.cause;
            EXPECT_EQ(warnings, 1u);
            EXPECT_EQ(log.Count(expected), 1u) << (log.Lines().empty() ? "" : log.Lines().back());
            EXPECT_EQ(log.Count("; the login box shows" + box), 1u);
        }
    }
}

TEST_F(ClientLoginResultsTest, TheFirstOutOfDateReplyReloadsTheConfigsAndTheSecondAsksForARestart) {
    // The reload sets up a new asset loader over the client's cache folder.
    VovoVodur3Cache::GetDataDirectory().CreateDirectories();
    ASSERT_TRUE(LogIn({GameServer::Reply::Raw({68})}));
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, 68);
    EXPECT_TRUE(client().GetLoginAttempt().AreConfigsReloaded());
    // Loading again from stage 0, with nothing shown.
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOADING);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetLoadStage(), 0);
    EXPECT_EQ(Shown().a, "");
    EXPECT_EQ(Shown().b, "");

    ASSERT_TRUE(LogIn({GameServer::Reply::Raw({68})}));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    EXPECT_EQ(Shown().a, "Quellmark has been updated!");
    EXPECT_EQ(Shown().b, "Please restart the app.");
    EXPECT_EQ(Shown().c, "");

    // A login that gets through lets a later 68 reload once more.
    ASSERT_TRUE(LogIn({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())}));
    EXPECT_FALSE(client().GetLoginAttempt().AreConfigsReloaded());
    client().GetGameSession().Logout();
    ASSERT_TRUE(LogIn({GameServer::Reply::Raw({68})}));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOADING);
}

TEST_F(ClientLoginResultsTest, ALoginAfterALogoutBuildsItsAreaAgain) {
    ASSERT_TRUE(LogIn({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())}));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(Shown().a, "Success!");
    EXPECT_EQ(Shown().b, "Login completed");
    // The account's folder is open for its stores.
    EXPECT_TRUE(VovoVodur3Cache::HasLoggedInAccountId());
    EXPECT_TRUE(VovoVodur3Cache::GetAccountDirectory().IsDirectory());
    client().GetGameSession().Logout();
    EXPECT_FALSE(VovoVodur3Cache::HasLoggedInAccountId());
    ASSERT_TRUE(server().WaitForDisconnect());
    // The same area as before: built again, not taken for a duplicate.
    ASSERT_TRUE(LogIn({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())}));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetBuildArea().GetCentreZoneX(), 400);
}

// A signed-in account (a refresh token from the test world's account
// service) is kept on the message screen, or signed out when a refusal
// leaves nothing to show.
class ClientSignedInLoginResultsTest : public ClientLoginResultsTest {
protected:
    ClientSignedInLoginResultsTest() { UseAccountService(); }
};

TEST_F(ClientSignedInLoginResultsTest, ARefusalKeepsTheAccountWhileItHasLinesToShow) {
    struct Case {
        int32_t code;
        int32_t screen;
        bool signedIn;
    };
    const Case cases[] = {{5, 9, true}, {70, 9, true}, {72, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auth::DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", 0);
        NewClient(m_wrapper.get());
        TitleScreen::m_loginUser = "tester";
        TitleScreen::LoginMes("", "", "");
        ASSERT_TRUE(LogIn({GameServer::Reply::Raw({uint8_t(c.code)})}, [this] { m_wrapper->MainLogic(); }));
        EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, c.code);
        EXPECT_EQ(TitleScreen::m_loginscreen, c.screen);
        EXPECT_EQ(TitleScreen::m_loginUser.empty(), !c.signedIn);
        if (c.signedIn) {
            EXPECT_TRUE(m_wrapper->IsRefreshTokenAvailable());
        } else {
            EXPECT_EQ(Shown().b, "");
            EXPECT_TRUE(test::WaitFor([&] {
                m_wrapper->MainLogic();
                return !m_wrapper->IsRefreshTokenAvailable();
            }));
        }
    }
}

// An account library of a platform with analytics: it keeps what it was told
// and offers nothing else (no tokens, no partners).
class EventRecordingWrapper : public auth::AuthLibWrapper {
public:
    EventRecordingWrapper() : AuthLibWrapper(nullptr, "", "", "", "") {}
    bool IsRefreshTokenAvailable() override { return false; }
    void InvalidateRefreshToken() override {}
    bool RequestGameToken() override { return false; }
    auth::GameToken& GetGameToken() override { return m_token; }
    tvk::auth::TokenAuthLoginState GetTokenAuthLoginState() override { return tvk::auth::TokenAuthLoginState(); }
    void ClearTokenAuthLogin() override {}
    bool IsTwoFactorAuthEnabled() override { return false; }
    void MainLogic() override {}
    int ShowFederatedShop(auth::SocialLoginPartners, const std::string&) override { return 0; }
    void InitialiseNotificationService() override {}
    const char* NotOfferedTag() const override { return "TEST"; }
    void SendAnalyticsEvent(const std::string& event) override { m_analytics.push_back(event); }
    void SendAttributionEvent(const std::string& event) override { m_attribution.push_back(event); }
    auth::GameToken m_token;
    std::vector<std::string> m_analytics;
    std::vector<std::string> m_attribution;
};

TEST_F(ClientLoginResultsTest, AWrongPasswordIsReportedAsAFailedLoginOnly) {
    struct Case {
        int32_t code;
        bool reported;
    };
    const Case cases[] = {{3, true}, {5, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EventRecordingWrapper wrapper;
        NewClient();
        auto manager = std::make_unique<LoginManager>(&wrapper);
        manager->PreparePasswordLogin("secret", false);
        client().GetLoginAttempt().SetLoginManager(std::move(manager));
        ASSERT_TRUE(LogIn({GameServer::Reply::Raw({uint8_t(c.code)})}));
        EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, c.code);
        const std::vector<std::string> expected =
            c.reported ? std::vector<std::string>{auth::AppsFlyerEvent::LOGIN_FAILED} : std::vector<std::string>{};
        EXPECT_EQ(wrapper.m_analytics, expected);
        EXPECT_EQ(wrapper.m_attribution, expected);
        m_app.reset();
    }
}

TEST_F(ClientLoginResultsTest, TheKeepAliveGoesEveryFiftyOneRunningTicks) {
    EnterGame();
    for (int tick = 0; tick < 50; ++tick) client().GameLoop();
    EXPECT_EQ(KeepAlivesAfterFlush(), 0u);
    client().GameLoop();
    EXPECT_EQ(KeepAlivesAfterFlush(), 1u);
    for (int tick = 0; tick < 102; ++tick) client().GameLoop();
    EXPECT_EQ(KeepAlivesAfterFlush(), 3u);
    for (int tick = 0; tick < 50; ++tick) client().GameLoop();
    EXPECT_EQ(KeepAlivesAfterFlush(), 3u);
    // Frozen ticks are not counted.
    client().GetGameSession().SetFrozen(true);
    for (int tick = 0; tick < 60; ++tick) client().GameLoop();
    client().GetGameSession().SetFrozen(false);
    EXPECT_EQ(KeepAlivesAfterFlush(), 3u);
    client().GameLoop();
    EXPECT_EQ(KeepAlivesAfterFlush(), 4u);
}

TEST_F(ClientLoginResultsTest, TheMapBuildKeepsTheConnectionAliveEveryFiftyTicks) {
    EnterGame();
    for (int tick = 0; tick < 49; ++tick) client().GetGameSession().PreventTimeout(false);
    EXPECT_EQ(KeepAlivesAfterFlush(), 0u);
    client().GetGameSession().PreventTimeout(false);
    EXPECT_EQ(KeepAlivesAfterFlush(), 1u);
    // Forced, it goes at once and starts the count again.
    for (int tick = 0; tick < 10; ++tick) client().GetGameSession().PreventTimeout(false);
    client().GetGameSession().PreventTimeout(true);
    for (int tick = 0; tick < 49; ++tick) client().GetGameSession().PreventTimeout(false);
    EXPECT_EQ(KeepAlivesAfterFlush(), 2u);
    client().GetGameSession().PreventTimeout(false);
    EXPECT_EQ(KeepAlivesAfterFlush(), 3u);
}

TEST_F(ClientLoginResultsTest, ALostConnectionReconnectsUnlessTheGameLoopStalledOverAMinute) {
    struct Case {
        int64_t stallMs;
        MainState after;
    };
    const Case cases[] = {{1000, STATE_RECONNECT}, {60000, STATE_RECONNECT}, {60001, STATE_TITLESCREEN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stallMs);
        NewClient();
        EnterGame();
        ASSERT_NO_FATAL_FAILURE(LoseTheConnection(c.stallMs));
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.after);
        EXPECT_EQ(ConnectionState(), ServerConnection::DISCONNECTED);
        // A logout is a session's end; a reconnection is not.
        EXPECT_EQ(client().GetLoginAttempt().GetLogoutTimeMillis() != -1, c.after == STATE_TITLESCREEN);
    }
}

// However a session ends, the staff level goes with it and the staff
// commands with the level: on the screen that follows they are neither
// listed nor run. A reconnection that succeeds is the same session.
TEST_F(ClientLoginResultsTest, EveryEndOfASessionTakesTheStaffLevelAndItsCommands) {
    // The connection drops and the client is left reconnecting, answered
    // with `reply`; then the attempt runs to its end.
    const auto reconnectAnswered = [this](GameServer::Reply reply) {
        // The game loop ran a moment ago: the client reconnects.
        server().Script({reply});
        ASSERT_NO_FATAL_FAILURE(LoseTheConnection(1000));
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_RECONNECT);
        EXPECT_TRUE(client().IsPlayerAdmin()) << "still the session while it reconnects";
        ASSERT_TRUE(ReconnectionEnds());
    };
    GameServer::Reply unanswered;
    unanswered.kind = GameServer::Reply::Kind::CLOSE;
    struct Case {
        const char* name;
        std::function<void()> end;
        MainState after;
        bool staff;
    };
    const Case cases[] = {
        {"logout", [this] { client().GetGameSession().Logout(); }, STATE_TITLESCREEN, false},
        {"the server's logout",
         [this] { client().GetGameSession().LogoutWithReason(shared::PlayerFacingLogoutReason::SERVER_REBOOT); },
         STATE_TITLESCREEN, false},
        {"lost after the game loop stalled",
         [this] { ASSERT_NO_FATAL_FAILURE(LoseTheConnection(60001)); },
         STATE_TITLESCREEN, false},
        {"reconnection refused",
         [&] { reconnectAnswered(GameServer::Reply::Raw({5})); }, STATE_TITLESCREEN, false},
        {"reconnection unanswered", [&] { reconnectAnswered(unanswered); }, STATE_TITLESCREEN, false},
        {"reconnection asks for the authenticator",
         [&] { reconnectAnswered(GameServer::Reply::Raw({56})); }, STATE_TITLESCREEN_LOGIN_ERROR, false},
        {"world hop", [this] { client().GetGameSession().LogoutTransfer("127.0.0.1", 2, 0); }, STATE_WORLD_HOP,
         false},
        {"reconnected", [&] { reconnectAnswered(GameServer::Reply::Reconnected({})); }, STATE_GAME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewClient();
        EnterGame(uint8_t(Client::ADMIN_STAFF_LEVEL));
        QuellClientConsole& console = client().GetOwnConsole();
        ASSERT_TRUE(client().IsPlayerAdmin());
        ASSERT_NE(console.GetCommands().GetCommandHelp("clientdrop"), nullptr);
        c.end();
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.after);
        EXPECT_EQ(client().GetLoginAttempt().GetStaffModLevel(), c.staff ? Client::ADMIN_STAFF_LEVEL : 0);
        EXPECT_EQ(console.GetCommands().GetCommandHelp("clientdrop") != nullptr, c.staff);
        EXPECT_NE(console.GetCommands().GetCommandHelp("?"), nullptr);
        const bool skybox = client().GetSceneDraw().IsSkyboxDrawn();
        console.ExecuteCommand("toggleskybox", false, "test", 0, false);
        EXPECT_EQ(client().GetSceneDraw().IsSkyboxDrawn() != skybox, c.staff);
    }
}

TEST_F(ClientLoginResultsTest, TheServersLogoutReasonsShowTheirScreens) {
    const std::string kept = "(kept)";
    struct Case {
        shared::PlayerFacingLogoutReason::ID reason;
        int32_t screen;
        Lines lines;
    };
    const Case cases[] = {
        {shared::PlayerFacingLogoutReason::SERVER_REBOOT, 24,
         {"The game servers are currently being updated.", "Please wait a few minutes", "and then try again."}},
        {shared::PlayerFacingLogoutReason::SERVER_REQUEST, 24, {"", "You have been logged out.", ""}},
        // The title screen opens afresh on its first screen.
        {shared::PlayerFacingLogoutReason::PLAYER_REQUEST, 0, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        NewClient();
        EnterGame();
        TitleScreen::m_loginscreen = 2;
        TitleScreen::LoginMes(kept, kept, kept);
        client().GetGameSession().LogoutWithReason(c.reason);
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
        EXPECT_EQ(ConnectionState(), ServerConnection::DISCONNECTED);
        EXPECT_TRUE(server().WaitForDisconnect());
        EXPECT_EQ(TitleScreen::m_loginscreen, c.screen);
        const Lines shown = Shown();
        EXPECT_EQ(shown.a, c.lines.a);
        EXPECT_EQ(shown.b, c.lines.b);
        EXPECT_EQ(shown.c, c.lines.c);
    }
}

TEST_F(ClientLoginResultsTest, ALoginFifteenMinutesAfterALogoutStartsWithAnEmptyChat) {
    struct Case {
        int64_t afterMs;
        bool kept;
    };
    const Case cases[] = {{14 * 60000, true}, {15 * 60000, true}, {15 * 60000 + 1, false}, {16 * 60000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterMs);
        NewClient();
        TitleScreen::m_loginUser = "tester";
        ASSERT_TRUE(LogIn({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())}));
        ChatHistory::AddChat(0, "", "hello", "");
        client().GetGameSession().Logout();
        ASSERT_TRUE(server().WaitForDisconnect());
        g_nowMs += c.afterMs;
        // The title screen opened afresh: the player types the name again.
        TitleScreen::m_loginUser = "tester";
        ASSERT_TRUE(LogIn({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())}));
        ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
        EXPECT_EQ(ChatHistory::GetHistoryLength(0) > 0, c.kept);
        client().GetGameSession().Logout();
        ASSERT_TRUE(server().WaitForDisconnect());
    }
}

}  // namespace
}  // namespace tvk::quellmark
