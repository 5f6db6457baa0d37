// Login attempts of a real client object against the test world's game
// server, one LoginPoll per tick: the packet the server opens, the step,
// reply code and error each attempt ends with, the hop wait, the forced
// failure, the reconnection and the game-token login through the account
// service.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_test_folder.h"
#include "hal/credentials/credential_store.h"
#include "hal/system/auth/auth.h"
#include "log_capture.h"
#include "login_attempt_test.h"
#include "login_first_message.h"
#include "login_reply_cases.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

using testworld::GameServer;
using Bytes = std::vector<uint8_t>;

using test::RebuildPayload;

// Turns the four seed words into the 16 bytes they take in a login block, most significant byte
// first: 0x01020304 becomes 1, 2, 3, 4, and -1 becomes four bytes of 0xFF. The reconnection test
// compares its result with the end of the encrypted block.
Bytes BigEndian(const std::array<int, 4>& words) {
    Bytes b;
    for (int w : words) {
        const uint32_t u = static_cast<uint32_t>(w);
        b.insert(b.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    }
    return b;
}

// Fixture for attempts driven by hand: a test scripts the server's replies, calls LoginPoll itself
// and then reads the last outcome, the title screen's static fields and the server's records. The
// base class supplies the client, the server and the connection state.
class ClientLoginPollTest : public test::LoginAttemptTest {
protected:
    ClientLoginPollTest() {
        // The title screen's fields are static and outlive a client, so this one is put back
        // before the client is made; otherwise a value left by an earlier test would carry over.
        TitleScreen::m_dobSubmitted = false;
        NewClient();
    }

    // Polls once a tick (each tick also running `alsoEachTick`) until the
    // attempt has come back with an ending step: logged in or reconnected,
    // or back on the title screen.
    bool PollUntilEnded(const std::function<void()>& alsoEachTick = {}) {
        // Returns false if no ending step comes within 20 seconds, so callers assert on the
        // result. The extra work runs before the poll in the same tick, which lets a token fetched
        // by the wrapper be seen by that very poll. An empty function is skipped.
        return test::WaitFor([&] {
            if (alsoEachTick) alsoEachTick();
            client().GetLoginAttempt().LoginPoll();
            // The step is copied after the poll, so an attempt that ends in this tick is noticed
            // in this tick.
            const int32_t step = client().GetLoginAttempt().GetLastLoginOutcome().step;
            const bool ended = step == LOGIN_STEP_LOGGED_IN || step == LOGIN_STEP_RECONNECTED ||
                               step == LOGIN_STEP_WAIT_HOP || step == LOGIN_STEP_SERVER_MESSAGE ||
                               step == LOGIN_STEP_FAILED || step == LOGIN_STEP_PENDING_TRANSACTIONS;
            // The last outcome may still hold the ending step of an earlier attempt on the same
            // client, as when a reconnection follows a login. While the new connection is being
            // made the step is therefore not taken as an ending.
            return ended && ConnectionState() != ServerConnection::CONNECTING_BUSY;
        }, std::chrono::seconds(20));
    }

};

TEST_F(ClientLoginPollTest, APasswordLoginSendsPacket16WithItsCredentialAndTakesTheSuccessBlock) {
    test::TempFolder folder;
    // The folder is declared before the store and so is destroyed after it. The login manager gets
    // a plain pointer to the store, which has to stay alive while the attempt runs.
    CredentialStore store(Filename(folder / "store/credentials.dat"));
    client().GetLoginAttempt().GetLoginManager()->SetCredentialStore(&store);
    client().GetLoginAttempt().GetLoginManager()->SetDevCredentialsOutputDirectory(Filename(folder / "root"));
    client().GetLoginAttempt().GetLoginManager()->SetDevCredentialsFilename(Filename("devCredentials.txt"));
    // The password is read from the title screen's static field; its letters are expected again in
    // the encrypted block further down.
    TitleScreen::m_loginPass = "secret";

    // The fields of the success block get different values (2, 77, 1, 987), so that a field read
    // from the wrong place shows up as a wrong number in the checks below.
    GameServer::Reply ok = GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload());
    ok.staffLevel = 2;
    ok.flag = true;
    ok.playerIndex = 77;
    ok.membership = 1;
    // The id takes 40 bits: cut to 32 it would read 0x22334455, and the check on the account id
    // would fail.
    ok.accountId = 0x1122334455ull;
    ok.accountStorageId = 987;
    server().Script({ok});
    ASSERT_TRUE(PollUntilEnded());

    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
    EXPECT_EQ(ConnectionState(), ServerConnection::CONNECTED);
    EXPECT_FALSE(client().GetLoginAttempt().HasPendingLoginState());
    EXPECT_EQ(client().GetLoginAttempt().GetStaffModLevel(), 2);
    EXPECT_TRUE(client().IsPlayerAdmin()) << "staff level 2 is an administrator";
    // The help text of "clientdrop" serves as the probe for the administrator's commands: a null
    // pointer means that the command is not in the set.
    EXPECT_NE(client().GetOwnConsole().GetCommands().GetCommandHelp("clientdrop"), nullptr)
        << "the command set the game state built has the administrator's families";
    EXPECT_TRUE(client().GetLoginAttempt().IsPlayerMod());
    EXPECT_EQ(client().GetPlayerTable().GetLocalPlayerIndex(), 77);
    EXPECT_EQ(client().GetAccountData().GetMembership(), 1);
    EXPECT_EQ(client().GetAccountData().GetAccountId(), 0x1122334455ll);
    EXPECT_EQ(client().GetLoginAttempt().GetAccountStorageId(), 987);
    // The first message is the region around the player.
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetBuildArea().GetCentreZoneX(), 400);
    EXPECT_EQ(client().GetBuildArea().GetCentreZoneZ(), 400);
    // The developer quick-login remembers the login that worked.
    std::string password;
    EXPECT_TRUE(store.Lookup(LoginManager::DEV_CREDENTIALS_SERVICE, "tester", password));
    EXPECT_EQ(password, "secret");

    const std::vector<GameServer::Login> logins = server().Logins();
    ASSERT_EQ(logins.size(), 1u);
    // The reference points into the local vector, so it stays valid for the rest of the test.
    const GameServer::Login& login = logins[0];
    EXPECT_EQ(login.type, shared::LoginPhaseProt::LOGIN);
    EXPECT_EQ(login.length, login.body.size());
    // The size is asserted first, because the next line forms a range over the first nine bytes
    // and would run past the end of a shorter body.
    ASSERT_GE(login.body.size(), 9u);
    EXPECT_EQ(Bytes(login.body.begin(), login.body.begin() + 9), (Bytes{0, 0, 0, 0xD8, 0, 0, 0, 1, 5}));
    // An assertion and not an expectation: the lines below index the decrypted bytes, which mean
    // nothing if the block could not be opened.
    ASSERT_TRUE(login.rsaOpened);
    EXPECT_EQ(login.rsaPlain[0], 1);
    // The seeds the server decrypted must be the ones the client keeps, since a later reconnection
    // has to present exactly these.
    EXPECT_EQ(login.seeds, client().GetLoginAttempt().GetPreviousSeeds());
    // No authenticator code (mode 2: a zero), then password mode and the password.
    EXPECT_EQ(login.rsaRest, (Bytes{2, 0, 0, 0, 0, 0, 's', 'e', 'c', 'r', 'e', 't', 0}));
    // The string is built up to the first zero byte, so the user name has to stand at the start of
    // the tail with a zero behind it. What follows the name is not compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(login.tail.data())), "tester");
}

TEST_F(ClientLoginPollTest, AReconnectionSendsPacket18EndingWithThePreviousSeeds) {
    server().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    ASSERT_TRUE(PollUntilEnded());
    ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
    EXPECT_FALSE(client().IsPlayerAdmin()) << "staff level 0";
    // Copied by value, because the reconnection replaces the client's stored seeds with new ones.
    const std::array<int, 4> first = client().GetLoginAttempt().GetPreviousSeeds();

    // The connection is lost; the client reconnects in main state 40.
    server().Script({GameServer::Reply::Reconnected({})});
    server().DropConnection();
    // The client learns of the drop by reading, so TcpIn is run until the state has changed.
    // Starting the next attempt earlier could find the old connection still counted as up.
    ASSERT_TRUE(test::WaitFor([&] {
        client().GetGameSession().TcpIn();
        return ConnectionState() == ServerConnection::DISCONNECTED;
    }));
    // The main loop is not running here, so the test sets the state itself. With this state the
    // same LoginPoll sends the reconnection packet in place of the login packet.
    client().GetMainStates().SetMainState(STATE_RECONNECT);
    ASSERT_TRUE(PollUntilEnded());

    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_RECONNECTED);
    EXPECT_EQ(ConnectionState(), ServerConnection::CONNECTED);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    const std::vector<GameServer::Login> logins = server().Logins();
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].type, shared::LoginPhaseProt::RECONNECTION);
    // In place of a password the block ends with the first login's seeds, 16 bytes in big-endian
    // order.
    EXPECT_EQ(logins[1].rsaRest, BigEndian(first));
    // The reconnection draws seeds of its own, and the next check shows that these become the
    // stored ones. A further reconnection would have to present them, not the first login's.
    EXPECT_NE(logins[1].seeds, first);
    EXPECT_EQ(client().GetLoginAttempt().GetPreviousSeeds(), logins[1].seeds);
}

TEST_F(ClientLoginPollTest, AttemptsEndWithTheStepReplyAndErrorOfTheirReplies) {
    std::vector<tvk::test::LoginReplyCase> cases = tvk::test::SharedLoginReplyCases();
    // The values after the name are the opening status, the scripted replies, then the expected
    // step, reply code, error, hop wait and connection state. In "retry once" reply 23 makes the
    // client send its login again unprompted, so two replies stand against two login packets. In
    // "server lines" the bytes 0, 5 after the 29 state five bytes, which hold three
    // zero-terminated strings: "a", "b" and an empty one.
    const tvk::test::LoginReplyCase own[] = {
        {"retry once",
         0,
         {GameServer::Reply::Raw({23}), GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())},
         LOGIN_STEP_LOGGED_IN,
         -1,
         0,
         0,
         ServerConnection::CONNECTED},
        {"unknown proof of work",
         0,
         {GameServer::Reply::ProofOfWork({1, 10, 4, 'a', 0})},
         LOGIN_STEP_FAILED,
         69,
         CONNECTION_ERROR_EXCHANGE,
         0,
         ServerConnection::DISCONNECTED},
        {"server lines",
         0,
         {GameServer::Reply::Raw({29, 0, 5, 'a', 0, 'b', 0, 0})},
         LOGIN_STEP_SERVER_MESSAGE,
         29,
         0,
         0,
         ServerConnection::DISCONNECTED},
    };
    cases.insert(cases.end(), std::begin(own), std::end(own));
    for (const tvk::test::LoginReplyCase& c : cases) {
        // A fresh client for each case, so that the outcome, the hop wait and the pending attempt
        // of the case before cannot satisfy the checks.
        NewClient();
        server().SetStatus(c.status);
        server().Script(c.script);
        // The login packets are counted per case below, so those of the previous case are dropped.
        // The script set just before has to survive this call.
        server().ClearRecords();
        test::LogCapture log;
        ASSERT_TRUE(PollUntilEnded()) << c.name;
        // Bound by reference, so the checks that use it stay ahead of the point where the client
        // is destroyed at the end of the loop.
        const LoginAttempt::LoginOutcome& outcome = client().GetLoginAttempt().GetLastLoginOutcome();
        EXPECT_EQ(outcome.step, c.step) << c.name;
        EXPECT_EQ(outcome.response, c.response) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(client().GetLoginAttempt().GetHopWaitTicks(), c.hopTicks) << c.name;
        EXPECT_EQ(ConnectionState(), c.connectionState) << c.name;
        // Each scripted reply answers one login packet; a refused status none.
        EXPECT_EQ(server().Logins().size(), c.status == 0 ? c.script.size() : 0u) << c.name;
        if (c.step == LOGIN_STEP_FAILED) {
            // The failure reaches the login results with the server's code,
            // the attempt dropped and the title screen back.
            EXPECT_EQ(outcome.errorCode, c.response) << c.name;
            EXPECT_FALSE(client().GetLoginAttempt().HasPendingLoginState()) << c.name;
            EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN) << c.name;
        }
        // This ending is not a failure: the title screen comes back on screen 16 with a question
        // for the player.
        if (c.step == LOGIN_STEP_PENDING_TRANSACTIONS) {
            EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
            EXPECT_EQ(TitleScreen::m_loginscreen, 16);
            EXPECT_EQ(TitleScreen::m_loginMes3, "Apply them to current account?");
        }
        // The three lines are those of the reply's strings in order, the empty third one included.
        if (c.step == LOGIN_STEP_SERVER_MESSAGE) {
            EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
            EXPECT_EQ(TitleScreen::m_loginMes1, "a");
            EXPECT_EQ(TitleScreen::m_loginMes2, "b");
            EXPECT_EQ(TitleScreen::m_loginMes3, "");
        }
        // The name is made a string so that its text is compared. The first byte of that challenge
        // is 1, the number the log line has to give.
        if (std::string(c.name) == "unknown proof of work") {
            EXPECT_TRUE(log.Contains("Don't recognize proof of work challenge 1"));
        }
        // Destroying the client closes its connection. The server must have seen that before the
        // next case connects, or the late disconnect could be taken for the new client's.
        m_app.reset();
        EXPECT_TRUE(server().WaitForDisconnect()) << c.name;
    }
    server().SetStatus(0);
}

// The reply 21 with a 0 behind it still leaves a wait of 180 ticks. The screen gives it as 3
// seconds, which is 60 ticks to a second shown.
TEST_F(ClientLoginPollTest, AHopWaitsItsTicksWithTheSameAttemptThenConnectsAgain) {
    server().Script(
        {GameServer::Reply::Raw({21, 0}), GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    ASSERT_TRUE(PollUntilEnded());
    ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_WAIT_HOP);
    EXPECT_EQ(TitleScreen::m_loginMes1, "You have only just left another world.");
    EXPECT_EQ(TitleScreen::m_loginMes2, "Your profile will be transferred in:");
    EXPECT_EQ(TitleScreen::m_loginMes3, "3 seconds.");
    EXPECT_TRUE(client().GetLoginAttempt().HasPendingLoginState());
    // The count at the start of the wait; if it is unchanged after 180 ticks, the client has not
    // tried to connect in between.
    const size_t openings = server().Openings();

    // The wait counts polls and not elapsed time, so the loop can run through it without sleeping.
    for (int tick = 0; tick < 180; ++tick) client().GetLoginAttempt().LoginPoll();
    EXPECT_EQ(client().GetLoginAttempt().GetHopWaitTicks(), 0);
    EXPECT_EQ(ConnectionState(), ServerConnection::DISCONNECTED);
    EXPECT_EQ(server().Openings(), openings);
    // The 181st tick starts the attempt again.
    client().GetLoginAttempt().LoginPoll();
    EXPECT_EQ(ConnectionState(), ServerConnection::CONNECTING_BUSY);
    // PollUntilEnded would not do here, since the hop wait is itself one of its ending steps; this
    // waits for the logged-in step by name.
    ASSERT_TRUE(test::WaitFor([&] {
        client().GetLoginAttempt().LoginPoll();
        return client().GetLoginAttempt().GetLastLoginOutcome().step == LOGIN_STEP_LOGGED_IN;
    }));
    EXPECT_EQ(server().Openings(), openings + 1);
}

TEST_F(ClientLoginPollTest, AfterPendingTransactionsTheNextLoginConnectsAgain) {
    server().Script(
        {GameServer::Reply::Raw({66}), GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    ASSERT_TRUE(PollUntilEnded());
    ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_PENDING_TRANSACTIONS);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);

    // The reply left the client on the title screen, so the login state is set again before
    // polling goes on.
    client().GetMainStates().SetMainState(STATE_LOGIN);
    // Waits for the logged-in step itself, because the pending-transactions step left by the first
    // attempt counts as an ending in PollUntilEnded.
    ASSERT_TRUE(test::WaitFor([&] {
        client().GetLoginAttempt().LoginPoll();
        return client().GetLoginAttempt().GetLastLoginOutcome().step == LOGIN_STEP_LOGGED_IN;
    }));
    // One opening per attempt: the second login does not go on over the first one's connection.
    EXPECT_EQ(server().Openings(), 2u);
}

TEST_F(ClientLoginPollTest, AForcedFailureSendsTheFixedNonceAndReportsItsCodeOnce) {
    // No reply is scripted for this attempt: the fixed nonce is enough to make the server refuse
    // it.
    client().GetLoginAttempt().SetForcedLoginFailure(7);
    ASSERT_TRUE(PollUntilEnded());
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_FAILED);
    // The server refuses the nonce; the forced code is what is reported.
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().response, 3);
    // The outcome holds two codes: the response is what the server sent, here 3, and the error
    // code is what is reported, here the forced 7. Without a forced failure the two agree for a
    // failed attempt.
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, 7);
    // Reading 0 shows that the forced code was used up by this attempt; left in place it would
    // fail the next one as well.
    EXPECT_EQ(client().GetLoginAttempt().GetForcedLoginFailure(), 0);
    ASSERT_EQ(server().Logins().size(), 1u);
    EXPECT_EQ(server().Logins()[0].nonce, 0xBEEFCAFE);

    // The next attempt is a normal one.
    server().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    client().GetMainStates().SetMainState(STATE_LOGIN);
    // The refused connection has to be gone on the server's side before the new attempt is polled.
    ASSERT_TRUE(server().WaitForDisconnect());
    ASSERT_TRUE(PollUntilEnded());
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
    ASSERT_EQ(server().Logins().size(), 2u);
    // The records were not cleared, so index 1 is the second attempt.
    EXPECT_NE(server().Logins()[1].nonce, 0xBEEFCAFE);
}

TEST_F(ClientLoginPollTest, ChatHistoryIsKeptAcrossLoginsOfTheSameNameAndDisplayName) {
    struct Login {
        const char* name;
        const char* displayName;
        bool kept;
    };
    // The order of the rows matters, as each login is compared with the one before it. Row three
    // changes the name and row four the display name, and either change empties the chat; rows two
    // and five repeat the pair before them and keep it.
    const Login logins[] = {
        {"tester", "Tess", false},  // the first login knows no previous one
        {"tester", "Tess", true},
        {"other", "Tess", false},
        {"other", "Otto", false},
        {"other", "Otto", true},
    };
    for (const Login& l : logins) {
        TitleScreen::m_loginUser = l.name;
        TitleScreen::m_displayName = l.displayName;
        // Added before the login, so that there is a line to lose: a history that is not empty
        // afterwards means the login kept it.
        ChatHistory::AddChat(0, "", "hello", "");
        server().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
        client().GetMainStates().SetMainState(STATE_LOGIN);
        ASSERT_TRUE(PollUntilEnded()) << l.name;
        ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN) << l.name;
        EXPECT_EQ(ChatHistory::GetHistoryLength(0) > 0, l.kept) << l.name << " " << l.displayName;
        client().GetGameSession().Logout();
        // Puts the login's start at the moment of the logout, so that no time lies between the two
        // and the rows differ in their names alone.
        client().GetLoginAttempt().SetLoginStartTimeForTesting(client().GetLoginAttempt().GetLogoutTimeMillis());
        ASSERT_TRUE(server().WaitForDisconnect());
        // The next attempt is a new one.
        client().GetGameSession().GetOrCreateConnection();
    }
    // The history is static and would otherwise reach into later tests.
    ChatHistory::ResetHistory();
}

TEST_F(ClientLoginPollTest, WithoutAWorldChosenTheGameHostOnTheModesGamePort) {
    NewClient();
    // An empty address with port 0 stands for no world chosen, so the address has to come from the
    // settings.
    client().GetLoginAttempt().SetWorld("", 0);
    client().SetWorldId(7);
    // The port depends on the mode: with world 7, LIVE gives 43594 whatever the world, while WTQA
    // gives 40007, which is 40000 plus the world id.
    client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LIVE.id));
    EXPECT_EQ(client().GetLoginAttempt().GetWorldAddress(), client().GetSettings().GetGameHost() + ":43594");
    client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::WTQA.id));
    EXPECT_EQ(client().GetLoginAttempt().GetWorldAddress(), client().GetSettings().GetGameHost() + ":40007");
}

TEST_F(ClientLoginPollTest, TheMainLoopPollsTheLoginWhileReconnecting) {
    client().GetMainStates().SetMainState(STATE_RECONNECT);
    // A single pass is enough: it creates the connection and leaves it connecting, without a
    // direct call to LoginPoll.
    client().MainLoop();
    ASSERT_NE(client().GetGameSession().GetConnection(), nullptr);
    EXPECT_EQ(ConnectionState(), ServerConnection::CONNECTING_BUSY);
}

// A game-token login: the token is bought from the test world's account
// service with the account's OAuth2 pair, then carried in the login block.
class ClientGameTokenLoginTest : public ClientLoginPollTest {
protected:
    // The base constructor has already made the client. The account service comes first, because
    // it sets up the wrapper that the login manager is then given.
    ClientGameTokenLoginTest() {
        UseAccountService();
        auth::DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", 0);
        UseLoginManager(m_wrapper.get());
    }
    // The title screen's tick runs the wrapper before each login poll.
    void TitleScreenTick() { m_wrapper->MainLogic(); }
};

TEST_F(ClientGameTokenLoginTest, TheTokenIsFetchedBeforeConnectingAndCarriedInTheBlock) {
    server().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    // Polled once without the wrapper's tick, so the token cannot have arrived yet.
    client().GetLoginAttempt().LoginPoll();
    // Waiting for the token: nothing is connected yet.
    EXPECT_EQ(ConnectionState(), ServerConnection::DISCONNECTED);
    EXPECT_EQ(server().Openings(), 0u);
    // From here the wrapper runs ahead of each poll, which lets the token request finish and the
    // attempt move on to connecting.
    ASSERT_TRUE(PollUntilEnded([this] { TitleScreenTick(); }));
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
    const std::vector<GameServer::Login> logins = server().Logins();
    ASSERT_EQ(logins.size(), 1u);
    const std::string token = "game-token-1";
    // The same layout as a password login: the mode byte 2, four zero bytes, a byte for the kind
    // of credential, then the text and a closing zero. The kind is 2 for a game token, where a
    // plain password has 0.
    Bytes expected = {2, 0, 0, 0, 0, 2};
    expected.insert(expected.end(), token.begin(), token.end());
    expected.push_back(0);
    EXPECT_EQ(logins[0].rsaRest, expected);
}

TEST_F(ClientGameTokenLoginTest, AOneTimeTokenReplyNamesTheAccountAndTheLoginGoesOn) {
    // The second argument changes the kind byte in the block from 0 to 5; the password itself is
    // sent as before.
    client().GetLoginAttempt().GetLoginManager()->PreparePasswordLogin("secret", true);
    GameServer::Reply token;
    token.kind = GameServer::Reply::Kind::ONE_TIME_TOKEN;
    token.tokenParts = true;
    token.token = {"authorization_code", "otl-1", "https://example.test/", "sig"};
    token.displayName = "Tess";
    token.accountId = 5;
    // Both replies answer the same login packet: the token reply does not end the attempt, and the
    // client reads on to the success reply. That is why a single login is recorded below.
    server().Script({token, GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    ASSERT_TRUE(PollUntilEnded([this] { TitleScreenTick(); }));
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
    // The title screen closed with the map build; error reports keep the name.
    EXPECT_EQ(QuellmarkClientError::Get().GetUserName(), "Tess");
    ASSERT_EQ(server().Logins().size(), 1u);
    EXPECT_EQ(server().Logins()[0].rsaRest, (Bytes{2, 0, 0, 0, 0, 5, 's', 'e', 'c', 'r', 'e', 't', 0}));
    // The desktop does not use a one-time token: the service is not asked.
    for (const testworld::WebRequest& r : m_world.Accounts().Requests()) EXPECT_NE(r.path, "/shield/oauth/token");
}

TEST_F(ClientGameTokenLoginTest, TheServersLinesKeepASignedInAccountUnlessTheyAreEmpty) {
    struct Case {
        Bytes reply;
        int32_t screen;
        bool stillSignedIn;
    };
    // The first reply states five bytes and holds "a", "b" and an empty string; the second states
    // three bytes, three empty strings. With lines to show the player stays signed in on screen 9;
    // with none the account is signed out and screen 0 opens.
    const Case cases[] = {
        {{29, 0, 5, 'a', 0, 'b', 0, 0}, 9, true},
        {{29, 0, 3, 0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        NewClient();
        // The new client needs a login manager of its own, built around the wrapper and prepared
        // for a game token.
        auto manager = std::make_unique<LoginManager>(m_wrapper.get());
        manager->PrepareGameTokenLogin(false);
        client().GetLoginAttempt().SetLoginManager(std::move(manager));
        // Set again for each case, since signing out in one case takes the refresh token away.
        auth::DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", 0);
        // A starting screen that is neither 9 nor 0, so either expected value shows that the reply
        // changed it.
        TitleScreen::m_loginscreen = 4;
        server().Script({GameServer::Reply::Raw(c.reply)});
        ASSERT_TRUE(PollUntilEnded([this] { TitleScreenTick(); }));
        ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_SERVER_MESSAGE);
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
        EXPECT_EQ(TitleScreen::m_loginscreen, c.screen);
        EXPECT_EQ(TitleScreen::m_loginUser.empty(), !c.stillSignedIn);
        // Signing out revokes the refresh token at the service.
        if (c.stillSignedIn) {
            EXPECT_TRUE(m_wrapper->IsRefreshTokenAvailable());
        } else {
            // The token goes some ticks after the sign-out, so the wrapper is run until it is
            // gone.
            EXPECT_TRUE(test::WaitFor([&] {
                TitleScreenTick();
                return !m_wrapper->IsRefreshTokenAvailable();
            }));
        }
        // Signing out empties the static user name; it is put back for whatever logs in next.
        TitleScreen::m_loginUser = "tester";
    }
}

TEST_F(ClientGameTokenLoginTest, ATokenRefusedByTheServiceSignsOutWithoutConnecting) {
    // The next request for a game token is answered with 401, before the client has anything to
    // log in with.
    m_world.Accounts().FailNext("/public/v1/games/" + std::string(testworld::AccountService::GAME_ID) + "/play",
                                401);
    // Waits for an error code and not for an ending step; the wrapper has to run in the same loop,
    // because it carries the refusal to the login.
    ASSERT_TRUE(test::WaitFor([&] {
        TitleScreenTick();
        client().GetLoginAttempt().LoginPoll();
        return client().GetLoginAttempt().GetLastLoginOutcome().errorCode != 0;
    }));
    // The game server was never contacted, so 63 is the client's own code for the refused token.
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, 63);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    EXPECT_FALSE(client().GetLoginAttempt().HasPendingLoginState());
    EXPECT_EQ(server().Openings(), 0u);
}

TEST_F(ClientGameTokenLoginTest, WithoutAWrapperATokenLoginFailsWith65) {
    auto manager = std::make_unique<LoginManager>(nullptr);
    manager->PrepareGameTokenLogin(false);
    client().GetLoginAttempt().SetLoginManager(std::move(manager));
    // One poll is enough: without a wrapper there is nothing to wait for, and the attempt fails at
    // once without opening a connection.
    client().GetLoginAttempt().LoginPoll();
    EXPECT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().errorCode, 65);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    EXPECT_EQ(server().Openings(), 0u);
}

}  // namespace
}  // namespace tvk::quellmark

namespace tvk::quellmark {
namespace {

TEST_F(ClientLoginPollTest, ATrustedLoginRemembersItsPassCodeAndTheNextLoginSendsIt) {
    test::TempFolder folder;
    // Both clients' pass-code stores are built on this folder, which is the link between the two
    // logins.
    const Filename storeFolder(folder.Path().c_str());
    client().GetComputerSettings().SetTotpPassCodes(std::make_unique<TotpPassCodes>(storeFolder, nullptr));
    // The hash is the key the code is stored under. The second client must be given the same 77 to
    // find it again.
    client().GetLoginAttempt().GetLoginManager()->SetAuthenticatorUserHash(77);
    TitleScreen::m_loginPass = "secret";
    GameServer::Reply trusted = GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload());
    trusted.trusted = true;
    // The code takes four bytes in the next login's block, most significant first: 0x00ABCDEF
    // becomes 00, AB, CD, EF, with the leading zero byte kept.
    trusted.passCode = 0x00ABCDEF;
    server().Script({trusted});
    ASSERT_TRUE(PollUntilEnded());
    ASSERT_EQ(client().GetLoginAttempt().GetLastLoginOutcome().step, LOGIN_STEP_LOGGED_IN);
    EXPECT_EQ(client().GetComputerSettings().GetTotpPassCodes()->GetTotpPassCode(77), 0x00ABCDEF);
    // Has to run before the client is replaced: the second store shares nothing with this one but
    // the folder, so the code must have been written there.
    client().GetComputerSettings().GetTotpPassCodes()->MainLogic();

    NewClient();
    client().GetComputerSettings().SetTotpPassCodes(std::make_unique<TotpPassCodes>(storeFolder, nullptr));
    client().GetLoginAttempt().GetLoginManager()->SetAuthenticatorUserHash(77);
    // Called after the store and the user hash are set, because the remembered code for that hash
    // decides the mode; with it the block opens with 0 instead of the 2 of a login without a code.
    client().DeriveTOTPMode(false);
    server().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, RebuildPayload())});
    ASSERT_TRUE(PollUntilEnded());
    const std::vector<GameServer::Login> logins = server().Logins();
    // The records cover both clients, so index 1 is the login that should carry the remembered
    // code.
    ASSERT_EQ(logins.size(), 2u);
    ASSERT_TRUE(logins[1].rsaOpened);
    // Mode 0 and the remembered code in place of a typed one.
    EXPECT_EQ(Bytes(logins[1].rsaRest.begin(), logins[1].rsaRest.begin() + 5), (Bytes{0, 0x00, 0xAB, 0xCD, 0xEF}));
}

}  // namespace
}  // namespace tvk::quellmark
