// The title screen's login-flow moves inside a real client: the first
// screen a stored account gives, the partner sign-ins through an auth
// library that offers them (and the store's through the real store wrapper,
// the test world's account service and a store integration with a fixed
// ticket, on to the game server's login), the throbbing message, the
// account recovery against the test world's appeal page, and the older
// quick-login file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixed_ticket_auth.h"
#include "hal/credentials/credential_store.h"
#include "hal/platform/steam.h"
#include "hal/platform/tests/platform_fake_opener.h"
#include "log_capture.h"
#include "login_first_message.h"
#include "quellclient/login/login_manager.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/auth/steam_auth_lib_wrapper.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world.h"
#include "title_screen_fixture.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

using H = TitlescreenInputHandler;
using testworld::GameServer;
namespace text = constants::text;
using Event = auth::AppsFlyerEvent;

// An auth library that offers the partner sign-ins a test switches on. A
// started sign-in is in progress until the test gives its outcome.
class OfferingWrapper : public auth::AuthLibWrapper {
public:
    explicit OfferingWrapper(ApplicationContext* context) : AuthLibWrapper(context, "", "", "", "") {}

    // A plain flag stands for stored tokens. InvalidateRefreshToken() just lowers it, so a test
    // can read m_refreshToken afterwards to learn whether the title screen dropped them.
    bool IsRefreshTokenAvailable() override { return m_refreshToken; }
    void InvalidateRefreshToken() override { m_refreshToken = false; }
    bool RequestGameToken() override { return false; }
    // Hands out the member itself, so an outcome a test assigns to m_token is what the title
    // screen finds on its next tick.
    auth::GameToken& GetGameToken() override { return m_token; }
    // The three sign-ins go through Started(), which notes the name and leaves the token in
    // progress. Nothing finishes one until the test writes an outcome.
    void AuthenticateWithGameCenter() override { Started("game center"); }
    void AuthenticateWithGooglePlay() override { Started("google"); }
    void AuthenticateWithTorvikWeb() override { Started("web"); }
    bool SupportsTorvikWebLogin() const override { return m_web; }
    bool SupportsGameCenter() const override { return m_gameCenter; }
    bool SupportsGoogleLogin() const override { return m_google; }
    auth::TokenAuthLoginState GetTokenAuthLoginState() override { return tvk::auth::TOKEN_AUTH_IDLE; }
    // Puts a default token in place of the last result, so the outcome of one sign-in doesn't
    // linger into the next.
    void ClearTokenAuthLogin() override { m_token = auth::GameToken(); }
    bool IsTwoFactorAuthEnabled() override { return false; }
    void MainLogic() override {}
    int ShowFederatedShop(auth::SocialLoginPartners, const std::string&) override { return 0; }
    void InitialiseNotificationService() override {}
    // Kept in the order sent, so a test can compare the whole list or look at back() for the
    // latest event.
    void SendAnalyticsEvent(const std::string& event) override { m_events.push_back(event); }
    void SendAttributionEvent(const std::string&) override {}

    bool m_refreshToken = false;
    bool m_web = false;
    bool m_gameCenter = false;
    bool m_google = false;
    // The outcome of the current sign-in. Assign it after the sign-in has started: Started()
    // overwrites it with REQUEST_IN_PROGRESS, and a result set earlier would be lost.
    auth::GameToken m_token;
    std::vector<std::string> m_started;
    std::vector<std::string> m_events;

protected:
    const char* NotOfferedTag() const override { return "TEST"; }

private:
    void Started(const char* which) {
        m_started.push_back(which);
        m_token = auth::GameToken("", tvk::auth::REQUEST_IN_PROGRESS);
    }
};

// The time in milliseconds that the title screen sees. It is a global because SetMillisClock() is
// given a plain function, which can't carry state of its own.
int64_t g_now = 0;
int64_t TestClock() { return g_now; }

class TitleScreenMovesTest : public TitleScreenFixture {
protected:
    // The base fixture is set up first, as client() is used further down. The clock starts again
    // at 1000000 for each test, so none depends on how far an earlier one moved it.
    void SetUp() override {
        TitleScreenFixture::SetUp();
        g_now = 1000000;
        TitleScreen::SetMillisClock(&TestClock);
        // Set by hand so the wide buttons have a size to be hit. At 40 rows high, the clicks at
        // Y() + 60 and Y() + 110 are 50 rows apart and can't land on the same button.
        TitleScreen::m_wideButtonWidth = 286;
        TitleScreen::m_wideButtonHeight = 40;
        client().AcceptTermsAndPrivacy();
    }
    void TearDown() override {
        // The clock and the appeal address are static and outlive the fixture. Left alone, the
        // next test would run on this one's clock or ask a service that has gone.
        TitleScreen::SetMillisClock(nullptr);
        TitleScreen::SetAccountAppealBaseUrl("");
        TitleScreenFixture::TearDown();
    }
    // The offering library installed, the login manager made with it.
    OfferingWrapper& Offer() {
        auto wrapper = std::make_unique<OfferingWrapper>(m_context.get());
        // The reference is taken before the move, while the local pointer still owns the library.
        // From then on the context owns it, and the reference holds for as long as the library
        // stays installed there.
        OfferingWrapper& offered = *wrapper;
        m_context->SetAuthLibWrapper(std::move(wrapper));
        // A login manager works with the library it was made with, so a new one is needed whenever
        // the library is replaced. Otherwise the screen and the manager would look at different
        // sign-ins.
        client().GetLoginAttempt().SetLoginManager(std::make_unique<LoginManager>(&offered));
        return offered;
    }
    // Looks the manager up on each call, so that it also finds the one Offer() has put in place.
    LoginManager& manager() { return *client().GetLoginAttempt().GetLoginManager(); }
    // Clicks on screen 0's two wide buttons.
    void ClickPartnerButton() { Click(C(), Y() + 60); }
    void ClickEmailButton() { Click(C(), Y() + 40 + 70); }
    // Checks the common end of the partner flows that start from the title screen. The hash is
    // compared both in the login manager and in the numbers the context keeps, since a start that
    // updated just one would leave the two in disagreement.
    void ExpectFederatedLoginStarted() {
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
        EXPECT_EQ(manager().GetLoginMode(), LOGIN_MODE_FEDERATED);
        EXPECT_EQ(manager().GetAuthenticatorUserHash(), -1000);
        EXPECT_EQ(m_context->m_numbers[ApplicationContext::AUTHENTICATOR_HASH], -1000);
    }
};

// Takes one library through three situations in turn: tokens without a hash, tokens with hash 77,
// and a sign-out while both are present. Each part relies on what the one before it left behind.
TEST_F(TitleScreenMovesTest, StoredTokensWithoutAnAccountAreForgotten) {
    OfferingWrapper& library = Offer();
    library.m_refreshToken = true;
    m_context->m_texts[ApplicationContext::DISPLAYNAME_KEY] = "Ann";
    // A hash of 0 names no account: the tokens and the name go.
    EXPECT_EQ(TitleScreen::DetermineInitialScreen(false), LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_FALSE(library.m_refreshToken);
    EXPECT_EQ(TitleScreen::m_displayName, "");
    EXPECT_EQ(m_context->m_texts.count(ApplicationContext::DISPLAYNAME_KEY), 0u);

    // With the account's hash the player only has to press Play Now.
    library.m_refreshToken = true;
    // The first decision lowered the token flag and erased the name, so both are given again along
    // with the hash.
    m_context->m_numbers[ApplicationContext::AUTHENTICATOR_HASH] = 77;
    m_context->m_texts[ApplicationContext::DISPLAYNAME_KEY] = "Ann";
    EXPECT_EQ(TitleScreen::DetermineInitialScreen(false), LOGINSCREEN_PLAY_NOW);
    EXPECT_EQ(manager().GetAuthenticatorUserHash(), 77);
    EXPECT_EQ(TitleScreen::m_displayName, "Ann");
    EXPECT_TRUE(library.m_refreshToken);

    // Signing out forgets them whatever the hash, and every field empties.
    TitleScreen::m_loginUser = "ann";
    // Each field gets a value other than its reset one. A field that was empty already would pass
    // the checks below even if the move never touched it.
    TitleScreen::m_loginPass = "pw";
    TitleScreen::m_loginTotpPin = 123456;
    TitleScreen::m_loginTotpPinString = "123";
    TitleScreen::m_dobCharacters[3] = "4";
    TitleScreen::m_currentDobCharacter = 3;
    TitleScreen::LoginMes("a", "b", "c");
    // The token and hash 77 are still in place, and a moment ago they led to Play Now. The new
    // user screen therefore has to come from the sign-out asked for here.
    TitleScreen::MoveToInitialScreen(true, true);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_FALSE(library.m_refreshToken);
    EXPECT_EQ(manager().GetAuthenticatorUserHash(), 0);
    EXPECT_EQ(TitleScreen::m_loginUser, "");
    EXPECT_EQ(TitleScreen::m_loginPass, "");
    EXPECT_EQ(TitleScreen::m_loginTotpPin, 0);
    EXPECT_EQ(TitleScreen::m_loginTotpPinString, "");
    for (const std::string& box : TitleScreen::m_dobCharacters) EXPECT_EQ(box, "");
    EXPECT_EQ(TitleScreen::m_currentDobCharacter, 0);
    EXPECT_FALSE(TitleScreen::HasLoginMessage());
}

// Both ways of starting a login, by game token and by password, are tried from each starting
// state, because both have to choose the login state by where the client came from.
TEST_F(TitleScreenMovesTest, ALoginFromALogoutTransferGoesTo50ElseTo20) {
    struct Case {
        MainState from;
        MainState expected;
    };
    for (const Case c : {Case{STATE_WORLD_HOP, STATE_WORLD_HOP_LOGIN}, Case{STATE_TITLESCREEN, STATE_LOGIN}}) {
        SCOPED_TRACE(c.from);
        client().GetMainStates().SetMainState(c.from);
        TitleScreen::InitiateGameTokenLogin(false, false);
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.expected);
        // The first login has already moved the client on to the expected state. Without going
        // back, the second check would pass or fail on the first one's result.
        client().GetMainStates().SetMainState(c.from);
        TitleScreen::PreparePasswordLogin("pw", false);
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.expected);
        // Leaves the client on the title screen, so neither the next case nor the teardown begins
        // in the middle of a login.
        client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    }
}

// The table fits (ms / 500) % 4 dots on each side: 499 gives 0, 500 gives 1, 1999 gives 3, and
// 2000 gives 4 % 4 = 0, where the cycle starts again.
TEST_F(TitleScreenMovesTest, TheThrobbingMessageShowsZeroToThreeDots) {
    const std::pair<int64_t, const char*> steps[] = {
        {0, "Checking"}, {499, "Checking"}, {500, ".Checking."}, {1000, "..Checking.."},
        {1999, "...Checking..."}, {2000, "Checking"}, {2500, ".Checking."}};
    for (const auto& [ms, line] : steps) {
        g_now = ms;
        // All three lines are filled first, so the empty first and third lines checked below must
        // have been blanked by ThrobMessage().
        TitleScreen::LoginMes("x", "x", "x");
        TitleScreen::ThrobMessage("Checking");
        EXPECT_EQ(TitleScreen::m_loginMes1, "");
        EXPECT_EQ(TitleScreen::m_loginMes2, line) << ms;
        EXPECT_EQ(TitleScreen::m_loginMes3, "");
    }
}

TEST_F(TitleScreenMovesTest, GameCenterFromThePartnerLayoutToTheLogin) {
    OfferingWrapper& library = Offer();
    library.m_gameCenter = true;
    ASSERT_TRUE(TitleScreen::OffersPartnerSignIn());
    OnScreen(LOGINSCREEN_NEW_EXISTING_USER);
    ClickPartnerButton();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_GAME_CENTER);
    EXPECT_EQ(TitleScreen::m_loginMes1, "Accessing Game Center...");
    EXPECT_EQ(TitleScreen::m_previousLoginFlow, FLOW_GAME_CENTER);
    // The whole list is compared, here and for the events, so a sign-in started twice by one click
    // would fail as well.
    EXPECT_EQ(library.m_started, std::vector<std::string>{"game center"});
    EXPECT_EQ(library.m_events, std::vector<std::string>{Event::CONTINUE_WITH_GAME_CENTER});
    Tick();  // still signing in
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_GAME_CENTER);
    // Stands for the player finishing the sign-in. It comes after the click, because starting the
    // sign-in reset the token to in progress.
    library.m_token = auth::GameToken("gc-token", tvk::auth::SUCCESS);
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_PLAY_NOW);
    ExpectLines(text::triple::connecting);
    ExpectFederatedLoginStarted();
}

TEST_F(TitleScreenMovesTest, PartnerSignInFailuresShowTheirScreens) {
    struct Case {
        const char* name;
        bool google;
        tvk::auth::AuthSDKTokenResponse outcome;
        int32_t screen;
        const char* line1;
    };
    // The two partners treat a cancelled sign-in differently. Game Center shows the same error as
    // a failure, while Google goes quietly back to the first screen, which is why that row has no
    // line to compare.
    const Case cases[] = {
        {"game center failed", false, tvk::auth::FAILED, LOGINSCREEN_ERROR_TRY_AGAIN, "Unable to connect to Game Center."},
        {"game center cancelled", false, tvk::auth::SIGN_IN_CANCELLED, LOGINSCREEN_ERROR_TRY_AGAIN,
         "Unable to connect to Game Center."},
        {"google failed", true, tvk::auth::NOT_AUTHORISED, LOGINSCREEN_ERROR_TRY_AGAIN, "Unable to connect to Google."},
        {"google cancelled", true, tvk::auth::SIGN_IN_CANCELLED, LOGINSCREEN_NEW_EXISTING_USER, ""},
    };
    OfferingWrapper& library = Offer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One partner is switched on and the other off, so the same button leads to the partner
        // this case is about.
        library.m_gameCenter = !c.google;
        library.m_google = c.google;
        OnScreen(LOGINSCREEN_NEW_EXISTING_USER);
        ClickPartnerButton();
        ASSERT_EQ(TitleScreen::m_loginscreen, c.google ? LOGINSCREEN_GOOGLE : LOGINSCREEN_GAME_CENTER);
        if (c.google) {
            EXPECT_EQ(TitleScreen::m_loginMes1, "Connecting to Google...");
        }
        library.m_token = auth::GameToken("", c.outcome);
        Tick();
        EXPECT_EQ(TitleScreen::m_loginscreen, c.screen);
        // The lines are compared on the error screen alone; for the cancelled Google sign-in the
        // screen itself is the check.
        if (c.screen == LOGINSCREEN_ERROR_TRY_AGAIN) {
            EXPECT_EQ(TitleScreen::m_loginMes1, c.line1);
            EXPECT_EQ(TitleScreen::m_loginMes2, "Please wait and try again.");
        }
        // A sign-in that brought no token must not have started a login on the way.
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    }
    // A library without Game Center fails the move at once.
    library.m_gameCenter = false;
    // Called directly because the last case left Google switched on, and a click on the partner
    // button would lead there.
    TitleScreen::MoveToGameCenterFlow();
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_ERROR_TRY_AGAIN);
}

// One library goes through the time limit, then three refusals, then a token. The refusals and the
// token start the flow by a direct call, since the way in from the first screen is checked once at
// the top.
TEST_F(TitleScreenMovesTest, AWebSignInIsAwaitedForFiveMinutesThenAbandoned) {
    OfferingWrapper& library = Offer();
    library.m_web = true;
    // Not a partner of screen 0: "Existing User" goes to the web sign-in.
    EXPECT_FALSE(TitleScreen::OffersPartnerSignIn());
    OnScreen(LOGINSCREEN_NEW_EXISTING_USER);
    Key(H::KEY_RETURN);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_WEB_LOGIN);
    EXPECT_EQ(TitleScreen::m_loginMes1, "Connecting to Torvik...");
    EXPECT_EQ(TitleScreen::m_previousLoginFlow, FLOW_WEB);
    EXPECT_EQ(TitleScreen::m_lastTorvikWebFlowRequest, g_now);
    EXPECT_EQ(library.m_started, std::vector<std::string>{"web"});
    // The limit itself still counts as waiting. The request was stamped 1000000, so a tick at
    // exactly 1000000 + WEB_SIGN_IN_LIMIT_MS stays on the screen, and one millisecond later the
    // sign-in is given up.
    g_now += TitleScreen::WEB_SIGN_IN_LIMIT_MS;
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_WEB_LOGIN);
    g_now += 1;
    // Typed in just before the deciding tick, so that the reset of the form can be seen.
    TitleScreen::m_loginUser = "ann";
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_EQ(TitleScreen::m_loginUser, "");  // back with reset
    EXPECT_EQ(library.m_events.back(), Event::TORVIK_WEB_AUTH_FAILURE);

    // Refusals name their reason and leave the result waiting again.
    const std::pair<tvk::auth::AuthSDKTokenResponse, const char*> refusals[] = {
        {tvk::auth::SIGN_IN_CANCELLED, Event::TORVIK_WEB_AUTH_CANCELLED},
        {tvk::auth::SIGN_IN_NOT_AUTHORISED, Event::TORVIK_WEB_AUTH_NOT_AUTHORISED},
        {tvk::auth::SERVICE_NOT_FOUND, Event::TORVIK_WEB_AUTH_FAILURE}};
    for (const auto& [outcome, event] : refusals) {
        SCOPED_TRACE(outcome);
        TitleScreen::MoveToTorvikWebFlow();
        // Set after the move, which started a new sign-in and put the token in progress. The
        // Tick() below then finds the refusal.
        library.m_token = auth::GameToken("", outcome);
        Tick();
        EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
        EXPECT_EQ(library.m_events.back(), event);
        // Read straight from the library, where the refusal was written just before the tick. A
        // changed status shows that the title screen took the result and cleared it.
        EXPECT_EQ(library.m_token.GetStatus(), tvk::auth::RESULT_NOT_READY);
    }
    // A token logs in (no "connecting" lines: the screen is Play Now's).
    TitleScreen::MoveToTorvikWebFlow();
    library.m_token = auth::GameToken("otl", tvk::auth::SUCCESS);
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_PLAY_NOW);
    ExpectFederatedLoginStarted();
}

TEST_F(TitleScreenMovesTest, ALogoutTransferReplaysThePartnerFlowUsedLast) {
    OfferingWrapper& library = Offer();
    library.m_google = true;
    // Set by hand in place of an earlier Google sign-in. Together with the world hop state it is
    // what makes the first tick start the flow again, with no click from the player.
    TitleScreen::m_previousLoginFlow = FLOW_GOOGLE;
    client().GetMainStates().SetMainState(STATE_WORLD_HOP);
    // A precondition of the replay: the title screen has to be running in the background, behind
    // the hop.
    ASSERT_TRUE(TitleScreen::m_backgroundMode);
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_GOOGLE);
    EXPECT_EQ(library.m_started, std::vector<std::string>{"google"});
    library.m_token = auth::GameToken("g", tvk::auth::SUCCESS);
    Tick();
    // The login goes on from the world hop, so it ends in STATE_WORLD_HOP_LOGIN and not in the
    // STATE_LOGIN that a sign-in from the title screen reaches.
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_WORLD_HOP_LOGIN);
    EXPECT_EQ(manager().GetLoginMode(), LOGIN_MODE_FEDERATED);
}

TEST_F(TitleScreenMovesTest, TheAccountRecoveryScreenRunsTheAppeal) {
    testworld::World world{{}, nullptr};
    TitleScreen::SetAccountAppealBaseUrl(world.AccountBaseUrl());
    // The trusted domains are shared by the whole process. The old pair is kept here and put back
    // by the last line, so later tests find what they expect.
    const std::array<std::string, 2> saved = javapal::RadiZeved::GetTrustedDomains();
    javapal::RadiZeved::SetTrustedDomains("quellmark.example", "");
    TitleScreen::MoveToAccountAppealScreen();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_ACCOUNT_RECOVERY);
    ExpectLines(text::triple::account_appeal_login);

    // Blanks are no name: the prompt again, and the service is not asked.
    Type("   ");
    // Clears the prompt that is already showing. Without this the check after the click would pass
    // on the old text.
    TitleScreen::LoginMes("", "", "");
    Click(X() + 100, Y() + 150);  // Recover
    ExpectLines(text::triple::account_appeal_login);
    EXPECT_TRUE(world.Appeal().Queries().empty());

    // The three blanks are still in the field, and typing on would give a name that begins with
    // them.
    TitleScreen::m_loginUser.clear();
    Type("appeal-user");
    Key(H::KEY_RETURN);
    EXPECT_TRUE(TitleScreen::IsAccountAppealRunning());
    // The answer comes over a connection and not within one call, so the test keeps ticking, as
    // the client would, until the screen changes.
    ASSERT_TRUE(test::WaitFor([&] {
        Tick();
        return TitleScreen::m_loginscreen != LOGINSCREEN_ACCOUNT_RECOVERY;
    }));
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_MESSAGE_BACK);
    EXPECT_EQ(TitleScreen::m_loginMes2, "Page has opened in the browser.");
    // The world still has its default settings here, so the page it names is the one in a fresh
    // Settings object.
    EXPECT_EQ(m_context->m_opened, std::vector<std::string>{testworld::AccountAppealService::Settings().pageAddress});

    // The service's answers become the screen's lines.
    struct Case {
        uint64_t challenge;
        const char* answer;
        const char* line1;
    };
    // A challenge of 0 ends in the general error whatever the answer. With a challenge of 1 the
    // answer picks the message, and RELOAD leaves the first line empty.
    const Case cases[] = {{0, "", "Sorry, there was an error trying to"},
                          {1, "WRONG", "You must enter a valid login to proceed. For accounts"},
                          {1, "OFFLINE", "The part of the website you are trying"},
                          {1, "RELOAD", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        testworld::AccountAppealService::Settings settings;
        settings.challenge = c.challenge;
        settings.answer = c.answer;
        world.Appeal().Set(settings);
        OnScreen(LOGINSCREEN_ACCOUNT_RECOVERY);
        // Stale text goes in first. For RELOAD the expected line is empty, and this shows that it
        // was really cleared.
        TitleScreen::LoginMes("x", "x", "x");
        Key(H::KEY_RETURN);
        // Waits for the run to end and not for a new screen, because these answers leave the
        // player on the recovery screen.
        ASSERT_TRUE(test::WaitFor([&] {
            Tick();
            return !TitleScreen::IsAccountAppealRunning();
        }));
        EXPECT_EQ(TitleScreen::m_loginMes1, c.line1);
        EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_ACCOUNT_RECOVERY);
    }
    // Back leaves for the login form.
    Click(X() + 260, Y() + 150);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    javapal::RadiZeved::SetTrustedDomains(saved[0], saved[1]);
}

// Follows a stored password from the file into the form, on to a started login, and out of the
// file into the credential store. The store and the file live in the test's folder, so the
// device's own are not touched.
TEST_F(TitleScreenMovesTest, AnOlderQuickLoginFileLogsInOnceAndMovesIntoTheStore) {
    CredentialStore store(Filename(m_folder / "store/credentials.dat"));
    manager().SetCredentialStore(&store);
    manager().SetDevCredentialsOutputDirectory(Filename(m_folder.Path()));
    manager().SetDevCredentialsFilename(Filename("devCredentials.txt"));
    ASSERT_TRUE(test::WriteText(m_folder / "devCredentials.txt", "tester\nfr3Perg!", 0600));  // ROT13 of "se3Cret!"
    OnScreen(LOGINSCREEN_USERNAME_PASSWORD);
    TitleScreen::LoadDevCredentialsFromFile();
    EXPECT_EQ(TitleScreen::m_loginUser, "tester");
    // ROT13 turns letters alone: f becomes s, r becomes e and P becomes C, while the 3 and the !
    // stay as they are.
    EXPECT_EQ(TitleScreen::m_loginPass, "se3Cret!");
    ExpectLines(text::triple::connecting);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
    EXPECT_EQ(manager().GetLoginMode(), LOGIN_MODE_PASSWORD);
    // The name stays in the file and the password is gone from it. From now on the password is
    // found in the store, under the service and this name.
    EXPECT_EQ(test::ReadText(m_folder / "devCredentials.txt"), "tester\n");
    std::string stored;
    ASSERT_TRUE(store.Lookup(LoginManager::DEV_CREDENTIALS_SERVICE, "tester", stored));
    EXPECT_EQ(stored, "se3Cret!");
}

// ---- The store's sign-in, end to end ----


class StoreSignInTitleTest : public TitleScreenMovesTest {
protected:
    // Replaces the offering library with the real store wrapper. The ticket and the app id are
    // taken from the test service's own account, so what the client presents is what the service
    // expects.
    void SetUp() override {
        TitleScreenMovesTest::SetUp();
        const testworld::AccountService::Account account = m_world.Accounts().GetAccount();
        m_steam = std::make_unique<Steam>();
        m_steam->GetSteamAuthModule() = std::make_unique<tvk::test::FixedTicketAuth>(account.storeTicket);
        m_steam->GetSteamAppModule() = std::make_unique<SteamApp>(int32_t(account.storeAppId));
        auto wrapper = std::make_unique<auth::SteamAuthLibWrapper>(m_context.get(), m_world.AccountBaseUrl(), "", "",
                                                                   "", m_steam);
        // Taken before the move hands the wrapper to the context; the login manager needs the same
        // object.
        auth::AuthLibWrapper* library = wrapper.get();
        m_context->SetAuthLibWrapper(std::move(wrapper));
        client().GetLoginAttempt().SetLoginManager(std::make_unique<LoginManager>(library));
        // Sends the game login to the test world's server on this machine, at whatever port that
        // server got.
        client().GetLoginAttempt().SetWorld("127.0.0.1", m_world.Game().Port());
    }
    void TearDown() override {
        // The wrapper holds the store pointer: it goes first.
        m_context->SetAuthLibWrapper(nullptr);
        TitleScreenMovesTest::TearDown();
    }
    // Ticks until the sign-in has moved the screen on, and returns false if the wait runs out. It
    // doesn't say where the screen went, so callers check that next.
    bool TickUntilScreenLeaves(int32_t screen) {
        return test::WaitFor([&] {
            Tick();
            return TitleScreen::m_loginscreen != screen;
        });
    }

    // As a member it exists before SetUp() asks for its address, and it goes only after TearDown()
    // has removed the wrapper that talks to it.
    testworld::World m_world{{}, nullptr};
};

TEST_F(StoreSignInTitleTest, TheStoresTicketSignsInAndLogsInWithItsCode) {
    // Scripted before the sign-in begins, because the login follows on its own once the service
    // has answered.
    m_world.Game().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, test::RebuildPayload())});
    ASSERT_TRUE(TitleScreen::OffersPartnerSignIn());
    OnScreen(LOGINSCREEN_NEW_EXISTING_USER);
    ClickPartnerButton();
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_STEAM_LOGIN);
    EXPECT_EQ(TitleScreen::m_loginMes1, "Connecting to Steam...");
    EXPECT_EQ(TitleScreen::m_previousLoginFlow, FLOW_STEAM);
    ASSERT_TRUE(TickUntilScreenLeaves(LOGINSCREEN_STEAM_LOGIN));
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_MESSAGE_OK);
    ExpectLines(text::triple::connecting);
    ExpectFederatedLoginStarted();

    // The login block carries mode 7 and the code the store's sign-in won.
    ASSERT_TRUE(test::WaitFor([&] {
        Tick();
        return !m_world.Game().Logins().empty();
    }, std::chrono::seconds(20)));
    const std::vector<GameServer::Login> logins = m_world.Game().Logins();
    const std::vector<uint8_t>& rest = logins[0].rsaRest;
    const std::string code = "auth-code-1";
    // Five bytes come before the mode, then one byte for the mode, 11 for the code and one for its
    // closing zero: at least 18. This is an ASSERT because the next lines index into the block.
    ASSERT_GE(rest.size(), 5 + 1 + code.size() + 1);
    EXPECT_EQ(rest[5], 7);
    // Building the string from a pointer reads up to the closing zero, so a longer code with the
    // same beginning would not match.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest.data() + 6)), code);
}

TEST_F(StoreSignInTitleTest, AnUnlinkedStoreAccountChoosesItsLink) {
    testworld::AccountService::Account account = m_world.Accounts().GetAccount();
    account.storeLinked = false;
    m_world.Accounts().SetAccount(account);
    TitleScreen::MoveToSteamLoginFlow(tvk::auth::ACCOUNT_HINT_CHECK);
    ASSERT_TRUE(TickUntilScreenLeaves(LOGINSCREEN_STEAM_LOGIN));
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_STEAM_LINK);

    // The buttons are where the draw puts them.
    TitleScreen::m_steamLinkYesBtn = {X() + 35, Y() + 60, 286, 40};
    // Nothing is drawn in this test, so the rectangles are set by hand. The link screen has them
    // one above the other: Yes covers rows 60 to 99 and No rows 105 to 144, so the click at row
    // 110 is on No.
    TitleScreen::m_steamLinkNoBtn = {X() + 35, Y() + 105, 286, 40};
    Click(X() + 100, Y() + 110);  // create a new account via the store
    EXPECT_EQ(TitleScreen::m_steamLinkHint, tvk::auth::ACCOUNT_HINT_NEW);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_STEAM_LINK_CONFIRM);
    // The confirm screen uses the same two rectangles side by side. They have to be moved on each
    // change of screen, or the next click would be judged by the other screen's layout.
    TitleScreen::m_steamLinkYesBtn = {X() + 29, Y() + 120, 147, 41};
    TitleScreen::m_steamLinkNoBtn = {X() + 191, Y() + 120, 147, 41};
    Click(X() + 200, Y() + 130);  // Cancel
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_STEAM_LINK);
    TitleScreen::m_steamLinkYesBtn = {X() + 35, Y() + 60, 286, 40};
    TitleScreen::m_steamLinkNoBtn = {X() + 35, Y() + 105, 286, 40};
    Click(X() + 40, Y() + 65);  // an existing account
    EXPECT_EQ(TitleScreen::m_steamLinkHint, tvk::auth::ACCOUNT_HINT_EXISTING);
    TitleScreen::m_steamLinkYesBtn = {X() + 29, Y() + 120, 147, 41};
    TitleScreen::m_steamLinkNoBtn = {X() + 191, Y() + 120, 147, 41};

    // Continue: the existing account is sent to the link page in the
    // system browser, and the screen waits.
    test::FakeOpener opener;
    // One pixel inside the corner of the Yes button. The opener above already has to exist, since
    // this click leads to a page being opened.
    Click(X() + 30, Y() + 121);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_STEAM_LOGIN);
    int argc = 0;
    std::string page;
    // Waits on the sign-in result, because the screen stays on the Steam login while the browser
    // is used and would show no change.
    ASSERT_TRUE(test::WaitFor([&] {
        Tick();
        return manager().GetFederatedSignInResult() == tvk::auth::LOGIN_WAITING_LINK_COMPLETE_EXTERNAL_BROWSER;
    }));
    ASSERT_TRUE(opener.WaitForRun(argc, page));
    // rfind() with position 0 asks whether the address starts with this text. The query after the
    // question mark is left out of the comparison.
    EXPECT_EQ(page.rfind(m_world.AccountBaseUrl() + "steam/link?", 0), 0u);
    // One more tick while the link is still open must neither leave the screen nor start a login.
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_STEAM_LOGIN);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
}

TEST_F(StoreSignInTitleTest, AStoreSignInTheServiceRefusesShowsTheError) {
    m_world.Accounts().FailNext("/v1/social/auth", 500, "boom");
    // Made before the flow starts, so that the failure line is caught when it is written.
    test::LogCapture log;
    TitleScreen::MoveToSteamLoginFlow(tvk::auth::ACCOUNT_HINT_CHECK);
    ASSERT_TRUE(TickUntilScreenLeaves(LOGINSCREEN_STEAM_LOGIN));
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_ERROR_TRY_AGAIN);
    EXPECT_EQ(TitleScreen::m_loginMes1, "Unable to connect to Steam.");
    EXPECT_TRUE(log.Contains("Steam Login Failed, error 25"));
    // "Try again" clears the sign-in and goes back to the start.
    Click(X() + 180, Y() + 140);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    // The screen alone would not show this: the failed result has to be cleared too, so that a new
    // attempt doesn't begin with the old error.
    EXPECT_EQ(manager().GetFederatedSignInResult(), tvk::auth::TOKEN_AUTH_IDLE);
}

}  // namespace
}  // namespace tvk::quellmark
