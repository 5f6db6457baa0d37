// The title screen's loop inside a real client object, fed through the game
// shell's input queue with the device options in a temporary home folder:
// each login screen's keys and clicks, the login form's fields, the check
// boxes, main state 20 ignoring input, background mode, and a whole login
// typed on the title screen against the test world's game server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_test_folder.h"
#include "hal/credentials/credential_store.h"
#include "hal/platform/steam.h"
#include "hal/system/auth/auth.h"
#include "login_first_message.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/constants/text.h"
#include "recording_context.h"
#include "testworld/world.h"
#include "title_screen_fixture.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

using H = TitlescreenInputHandler;
using testworld::GameServer;
namespace text = constants::text;

// Adds nothing to the fixture but a suite name. Setting the title state in the fixture's SetUp
// opens the title screen, so a test starts on the New/Existing User screen with the terms not yet
// accepted.
class TitleScreenLoopTest : public TitleScreenFixture {};

TEST_F(TitleScreenLoopTest, OpeningSetsTheInputHandlerTheBoxAndTheFirstScreen) {
    EXPECT_TRUE(TitleScreen::IsOpen());
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_EQ(Y(), 171);
    // The box is set to 360 wide in the fixture, so its centre lies 180 to the right of its left
    // edge. The clicks in the tests below rely on this when they mix X() and C().
    EXPECT_EQ(C(), X() + 180);
    EXPECT_TRUE(TitleScreen::m_loginTotpRememberUser);
    // The game closes it, and its handler with it.
    client().GetMainStates().SetMainState(STATE_MAP_BUILD);
    EXPECT_FALSE(TitleScreen::IsOpen());
    // The event is still queued and dispatched, but the closed title screen no longer has a
    // handler to receive it, so its Return flag stays false.
    events().KeyPressed(H::KEY_RETURN, 0);
    events().Dispatch();
    EXPECT_FALSE(TitleScreen::m_inputHandler.GetReturn());
}

// Walks the screens with one input and one tick per row. Clicks are given from the box's corner,
// so the table does not depend on where the client places the box; 180 is the middle and 100 and
// 260 fall in the left and right buttons.
TEST_F(TitleScreenLoopTest, KeysAndClicksOnEachScreen) {
    enum Input { RETURN, ESCAPE, CLICK };
    struct Case {
        const char* name;
        int32_t screen;
        Input input;
        int32_t dx, dy;  // click position from (X, Y)
        int32_t expected;
    };
    // Several rows test the exact edges. The message band covers y 130 to 170 at any x, so 170
    // still leaves the screen and 171 does not. Back on the declined screen starts at x 105, which
    // is 75 left of the middle, so 104 misses it.
    const Case cases[] = {
        {"message: any x in the band", 6, CLICK, -150, 150, 0},
        {"message: band's top", 6, CLICK, 400, 130, 0},
        {"message: band's bottom", 6, CLICK, 180, 170, 0},
        {"message: below the band", 6, CLICK, 180, 171, 6},
        {"message: Return", 6, RETURN, 0, 0, 0},
        {"message: Escape", 6, ESCAPE, 0, 0, 0},
        {"terms: Return declines", 12, RETURN, 0, 0, 13},
        {"terms: Decline", 12, CLICK, 260, 140, 13},
        {"terms: Escape", 12, ESCAPE, 0, 0, 0},
        {"declined: Back", 13, CLICK, 180, 150, 0},
        {"declined: Back's left end", 13, CLICK, 105, 130, 0},
        {"declined: beside Back", 13, CLICK, 104, 150, 13},
        {"declined: below Back", 13, CLICK, 180, 171, 13},
        {"declined: Return is Back", 13, RETURN, 0, 0, 0},
        {"declined: Escape", 13, ESCAPE, 0, 0, 0},
        {"warning: Escape", 1, ESCAPE, 0, 0, 0},
        {"warning: right button", 1, CLICK, 260, 150, 0},
        {"invalid username: Return", 3, RETURN, 0, 0, 2},
        {"invalid username: Try again", 3, CLICK, 180, 100, 2},
        {"error: Try again", 9, CLICK, 180, 140, 0},
        {"error: Return", 9, RETURN, 0, 0, 0},
        {"message with Ok: Return", 24, RETURN, 0, 0, 0},
        {"message with Ok: Ok", 24, CLICK, 180, 140, 0},
        {"message with Ok: beside Ok", 24, CLICK, 100, 140, 24},
        {"sign out: No", 11, CLICK, 260, 120, 10},
        {"sign out: Return is No", 11, RETURN, 0, 0, 10},
        {"not eligible: Back", 8, CLICK, 260, 150, 0},
        {"no date of birth: Back", 32, CLICK, 260, 150, 2},
        {"launcher: Back", 33, CLICK, 180, 150, 2},
        {"authenticator: Cancel", 4, CLICK, 260, 150, 0},
        {"authenticator: Escape", 4, ESCAPE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is set by hand for each row because the row before may have moved to another
        // one. OnScreen also clears the three message lines.
        OnScreen(c.screen);
        switch (c.input) {
            case RETURN: Key(H::KEY_RETURN); break;
            case ESCAPE: Key(H::KEY_ESCAPE); break;
            case CLICK: Click(X() + c.dx, Y() + c.dy); break;
        }
        EXPECT_EQ(TitleScreen::m_loginscreen, c.expected);
    }
}

// Pages go into the recording context instead of a browser. Most of these clicks lead to the
// message screen, number 6, with the redirect text, while the launcher and forgotten-password
// links leave the player on the same screen.
TEST_F(TitleScreenLoopTest, PagesOpenedFromTheScreens) {
    struct Case {
        const char* name;
        int32_t screen;
        // Picks the page on the support screen, number 14: reason 1 opens password recovery and 0
        // the account history. The other screens do not depend on it.
        int32_t reason;
        int32_t dx, dy;
        std::string url;
        int32_t expected;
    };
    const std::string secure = client().GetConfigDocument().GetBaseUrl("secure", true);
    const Case cases[] = {
        {"terms and conditions", 8, 0, 100, 150, text::termsAndConditionsUrl, 6},
        {"locked account", 14, 1, 180, 100, secure + "m=accountappeal/passwordrecovery", 6},
        {"rule breaking", 14, 0, 180, 100, secure + "m=offence-appeal/account-history", 6},
        {"set the date of birth", 32, 0, 100, 150, secure + "m=dob/set_dob.ws", 6},
        {"download the launcher", 33, 0, 180, 100, text::torvikLauncherUrl, 33},
        {"forgotten password", 3, 0, 180, 150, text::cantLoginArticleUrl, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_context->m_opened.clear();
        OnScreen(c.screen);
        TitleScreen::m_currentSupportReason = c.reason;
        Click(X() + c.dx, Y() + c.dy);
        // Comparing the whole list checks that exactly one page was opened, so a click that also
        // hit a second link would fail here.
        EXPECT_EQ(m_context->m_opened, std::vector<std::string>{c.url});
        EXPECT_EQ(TitleScreen::m_loginscreen, c.expected);
        if (c.expected == LOGINSCREEN_MESSAGE_BACK) ExpectLines(text::triple::redirect);
    }
    // A support reason with no page goes back to the start.
    OnScreen(LOGINSCREEN_LOGIN_SUPPORT);
    TitleScreen::m_currentSupportReason = 5;
    // No key or click is needed: the loop leaves the support screen by itself as soon as it finds
    // a reason it has no page for.
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
}

TEST_F(TitleScreenLoopTest, LinksInsideMessageLinesAsTheDrawCentresThem) {
    const shared_ptr<jstring::PixfontGeneric> font = jstring::test::MakeTestFont();
    // Repeats Tick's order, dispatch first and then the loop, but calls TitleScreen::Loop directly
    // so that the fonts can be passed in. Tick cannot do this, and links are located by measuring
    // text with the font.
    const auto clickWithFonts = [&](int32_t x, int32_t y) {
        events().PointerPress(0, 1, x, y, 0);
        events().PointerRelease(0, 1, x, y, 0);
        events().Dispatch();
        TitleScreen::Loop(client(), nullptr, font.get(), font.get());
    };
    const auto centre = [](const dash3d::GridRect& r) { return std::make_pair(r.x + r.width / 2, r.y + r.height / 2); };
    struct Case {
        const char* name;
        int32_t screen;
        const std::string* line;
        // The row names characters, not pixels. The font turns them into a rectangle for a line
        // centred at x, y, so the click follows the text if the font's widths change.
        int start, length, x, y;  // the characters clicked and where the line is centred
        std::vector<std::string> opened;
    };
    const std::string& launcherLine = text::invalidusername_c;
    // The link starts at character 25 and leaves out the last 9 characters of the line, so its
    // length is the line's size less 34.
    const int launcherLength = int(launcherLine.size()) - 34;
    const Case cases[] = {
        {"the launcher link", 3, &launcherLine, 25, launcherLength, X() + 180, Y() + 70, {text::torvikLauncherUrl}},
        {"before the link", 3, &launcherLine, 0, 20, X() + 180, Y() + 70, {}},
        {"terms", 12, &text::termsAndPrivacy2, 0, 30, C(), Y() + 62, {text::termsAndConditionsUrl}},
        {"privacy", 12, &text::termsAndPrivacy2, 32, 32, C(), Y() + 62, {text::privacyPolicyUrl}},
        {"licence", 12, &text::termsAndPrivacy2, 70, 34, C(), Y() + 62, {text::eulaUrl}},
        {"licence, third line", 12, &text::termsAndPrivacy3, 0, 34, C(), Y() + 79, {text::eulaUrl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the table against edited texts: if a line became shorter than the range, the
        // rectangle would cover characters that are not in it.
        ASSERT_GE(int(c.line->size()), c.start + c.length);
        m_context->m_opened.clear();
        OnScreen(c.screen);
        // Aims at the middle of the measured characters. The three links in the second terms line
        // are separate ranges from characters 0, 32 and 70, so a wrong offset in the hit test
        // would open a neighbour's page or none.
        const auto [x, y] = centre(font->GetCentreStringSubStringRect(c.start, c.length, *c.line, c.x, c.y));
        clickWithFonts(x, y);
        EXPECT_EQ(m_context->m_opened, c.opened);
        EXPECT_EQ(TitleScreen::m_loginscreen, c.screen);
    }
    // Without the fonts the links cannot be hit.
    m_context->m_opened.clear();
    OnScreen(LOGINSCREEN_TERMS_AND_PRIVACY);
    const auto [x, y] = centre(font->GetCentreStringSubStringRect(0, 30, text::termsAndPrivacy2, C(), Y() + 62));
    Click(x, y);
    EXPECT_TRUE(m_context->m_opened.empty());
}

// Choosing Existing User before the terms are accepted stores that choice in m_postAction, here 1.
// Accepting the terms runs the stored action and sets the field back to -1, which means that
// nothing is pending.
TEST_F(TitleScreenLoopTest, ExistingUserAcceptsTheTermsFirstThenShowsTheLoginForm) {
    ASSERT_FALSE(client().HasAcceptedTermsAndPrivacy());
    Key(H::KEY_RETURN);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_TERMS_AND_PRIVACY);
    EXPECT_EQ(TitleScreen::m_postAction, 1);
    Click(X() + 100, Y() + 140);  // Accept
    EXPECT_TRUE(client().HasAcceptedTermsAndPrivacy());
    // Accepting stores the version number from the config document, not just a yes, so the options
    // record which text the player agreed to.
    EXPECT_EQ(options().GetTermsAndPrivacyVersion(), client().GetConfigDocument().GetTermsAndPrivacyVersion());
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    EXPECT_EQ(TitleScreen::m_postAction, -1);
    ExpectLines(text::triple::pleaselogin);
    // Remembers that this was a username and password login; a later background login replays the
    // flow kept here.
    EXPECT_EQ(TitleScreen::m_previousLoginFlow, 1);

    // Accepted once, "Existing User" goes straight to the form.
    OnScreen(LOGINSCREEN_NEW_EXISTING_USER);
    Click(X() + 260, Y() + 120);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
}

// The counterpart of the Existing User path with action 0. No page may open while the terms are
// pending; once they are accepted the stored action opens account creation and the player is back
// on the first screen.
TEST_F(TitleScreenLoopTest, NewUserResumesAccountCreationAfterTheTerms) {
    Click(X() + 100, Y() + 120);  // New User
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_TERMS_AND_PRIVACY);
    EXPECT_EQ(TitleScreen::m_postAction, 0);
    EXPECT_TRUE(m_context->m_opened.empty());
    Click(X() + 100, Y() + 140);  // Accept
    EXPECT_EQ(m_context->m_opened, std::vector<std::string>{client().GetConfigDocument().GetBaseUrl("secure", true) +
                                                            "m=account-creation/g=quellmark/create_account_funnel.ws"});
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_EQ(TitleScreen::m_postAction, -1);
}

TEST_F(TitleScreenLoopTest, TokenLoginsAndPendingTransactions) {
    struct Case {
        const char* name;
        int32_t screen;
        bool escape;
        int32_t dx, dy;
        // A started login shows in the main state and not in the login screen, which is why rows
        // ending in STATE_LOGIN expect their screen number unchanged.
        MainState state;
        int32_t expected;
    };
    const Case cases[] = {
        {"Play Now", 10, false, 180, 70, STATE_LOGIN, 10},
        {"Play Now: Sign out", 10, false, 180, 160, STATE_TITLESCREEN, 11},
        {"Play Now: Escape signs out", 10, true, 0, 0, STATE_TITLESCREEN, 11},
        {"pending: Later", 16, false, 260, 120, STATE_LOGIN, 16},
        {"failed: Later", 19, false, 260, 120, STATE_LOGIN, 19},
        {"pending: Escape", 16, true, 0, 0, STATE_TITLESCREEN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have left the client logging in, and in that state the screens ignore
        // these inputs.
        client().GetMainStates().SetMainState(STATE_TITLESCREEN);
        OnScreen(c.screen);
        if (c.escape)
            Key(H::KEY_ESCAPE);
        else
            Click(X() + c.dx, Y() + c.dy);
        // Tick reads the main state before it runs the title screen, so the tick that starts a
        // login does not poll it too. The state and the connecting text are therefore seen before
        // the login attempt can change them.
        EXPECT_EQ(client().GetMainStates().GetMainState(), c.state);
        EXPECT_EQ(TitleScreen::m_loginscreen, c.expected);
        if (c.state == STATE_LOGIN) {
            EXPECT_EQ(client().GetLoginAttempt().GetLoginManager()->GetLoginMode(), LOGIN_MODE_GAME_TOKEN);
            ExpectLines(text::triple::connecting);
        }
    }
    // Apply: without an account library the purchases cannot be applied.
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    OnScreen(LOGINSCREEN_PENDING_TRANSACTIONS);
    Click(X() + 100, Y() + 120);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_APPLYING_TRANSACTIONS);
    EXPECT_EQ(TitleScreen::m_loginMes2, "Applying pending transactions...");
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_TRANSACTIONS_FAILED);
    EXPECT_EQ(TitleScreen::m_loginMes1, "Failed to apply transactions");
    EXPECT_EQ(TitleScreen::m_loginMes3, "Retry?");
}

TEST_F(TitleScreenLoopTest, WithLauncherTokensPlayNowOffersNoSignOut) {
    // The token is in the environment just long enough for the login manager to read it. It is
    // then removed, and the process-wide credentials are emptied, so that other tests do not
    // inherit them; the manager still remembers that the launcher was used.
    setenv(LoginManager::ENV_ACCESS_TOKEN, "access-1", 1);
    client().GetLoginAttempt().GetLoginManager()->ProcessLauncherCredentials();
    unsetenv(LoginManager::ENV_ACCESS_TOKEN);
    tvk::auth::SetOAuth2Credentials("", "", 0);
    ASSERT_TRUE(client().GetLoginAttempt().GetLoginManager()->IsUsingTorvikLauncher());
    OnScreen(LOGINSCREEN_PLAY_NOW);
    // The same point signs out in the test above. With launcher tokens it must do nothing.
    Click(X() + 180, Y() + 160);  // where "Sign out" would be
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_PLAY_NOW);
    // Escape only leaves full-screen mode.
    options().ToggleFullscreen();
    Key(H::KEY_ESCAPE);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_PLAY_NOW);
    EXPECT_FALSE(options().GetFullscreen());
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
}

TEST_F(TitleScreenLoopTest, SigningOutForgetsTheAccountAndEmptiesTheFields) {
    OnScreen(LOGINSCREEN_SIGN_OUT_CONFIRM);
    // The fields are filled after OnScreen, since that call clears the message lines, and the
    // values differ from the defaults so that the checks below can tell emptied from never set.
    TitleScreen::m_loginUser = "ann";
    TitleScreen::m_loginPass = "pw";
    TitleScreen::m_loginTotpPin = 123456;
    TitleScreen::LoginMes("a", "b", "c");
    Click(X() + 100, Y() + 120);  // Yes
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_EQ(TitleScreen::m_loginUser, "");
    EXPECT_EQ(TitleScreen::m_loginPass, "");
    EXPECT_EQ(TitleScreen::m_loginTotpPin, 0);
    EXPECT_FALSE(TitleScreen::HasLoginMessage());
}

// A login typed on the title screen that the test world answers with the
// date-of-birth reply, its flag saying whether the date may be typed here.
class TitleScreenDobTest : public TitleScreenFixture {
protected:
    // Drives a real login up to the date-of-birth screen and checks each stage, so a failure
    // points at the step that went wrong. It returns void because the ASSERT macros require it.
    void AskedForTheDateOfBirth(bool inClient) {
        client().GetLoginAttempt().SetWorld("127.0.0.1", m_world.Game().Port());
        // The answer is scripted before the login starts, so the server has it ready when the
        // client connects. It is two raw bytes: 61, then the flag that IsDobEntryInClient reports
        // afterwards.
        m_world.Game().Script({GameServer::Reply::Raw({61, uint8_t(inClient ? 1 : 0)})});
        // With the terms already accepted the next Return goes straight to the form. The Return
        // after the name moves to the password, and the one after the password submits.
        client().AcceptTermsAndPrivacy();
        Key(H::KEY_RETURN);
        ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
        Type("tester");
        Key(H::KEY_RETURN);
        Type("secret");
        Key(H::KEY_RETURN);
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
        // The condition itself runs the ticks, so the login advances while the test waits. It ends
        // when the client leaves the login state, or fails after 20 seconds if no answer arrives.
        ASSERT_TRUE(test::WaitFor([&] {
            Tick();
            return client().GetMainStates().GetMainState() != STATE_LOGIN;
        }, std::chrono::seconds(20)));
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
        ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_DATE_OF_BIRTH);
        ASSERT_EQ(client().GetLoginAttempt().IsDobEntryInClient(), inClient);
        ExpectLines(text::triple::dobPrompt);
    }
    // A member of the fixture, so the game server is still there when TearDown destroys the client
    // that was talking to it.
    testworld::World m_world {{}, nullptr};
};

TEST_F(TitleScreenDobTest, TheDateIsTypedInTheClientWhenTheReplyAllowsIt) {
    AskedForTheDateOfBirth(true);
    TitleScreen::ClearDobCharacters();
    TitleScreen::m_currentDobCharacter = 0;
    // A click picks the box under the pointer; typed digits fill from there.
    Click(C() - 150 + 3 * 35 + 5, Y() + 80);
    EXPECT_EQ(TitleScreen::m_currentDobCharacter, TitleScreen::GetCurrentDobInputBoxFromCoordinates(C() - 150, C() - 150 + 3 * 35 + 5));
    TitleScreen::m_currentDobCharacter = 0;
    // Submit with empty boxes is refused on the spot.
    Click(X() + 100, Y() + 150);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_DATE_OF_BIRTH);
    EXPECT_FALSE(TitleScreen::m_dobSubmitted);
    // One digit per tick, because the handler's snapshot holds a single typed digit and the loop
    // takes it once a tick. Sending all eight in one tick would not fill eight boxes.
    for (char digit : std::string("01012000")) Type(std::string(1, digit));
    EXPECT_EQ(TitleScreen::m_dobCharacters[7], "0");
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    // Keeps ticks from running the login attempt, so the connecting text and the login state are
    // still there to be checked and no second connection is made to the server.
    m_pollLogin = false;
    Key(H::KEY_RETURN);
    EXPECT_TRUE(TitleScreen::m_dobSubmitted);
    ExpectLines(text::triple::connecting);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);

    // Cancel empties the boxes and returns to the login form.
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    OnScreen(LOGINSCREEN_DATE_OF_BIRTH);
    Click(X() + 260, Y() + 150);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    EXPECT_EQ(TitleScreen::m_dobCharacters[0], "");
}

// Without the flag, screen 7 is the "date of birth not set" screen: its left
// button opens the web page, digits are not taken, Return submits nothing.
TEST_F(TitleScreenDobTest, WithoutInClientEntryTheScreenSendsThePlayerToTheWeb) {
    AskedForTheDateOfBirth(false);
    // Box 0 is emptied and made current, so a digit that was taken by mistake would be found
    // there.
    TitleScreen::ClearDobCharacters();
    TitleScreen::m_currentDobCharacter = 0;
    Type("0");
    Key(H::KEY_RETURN);
    EXPECT_EQ(TitleScreen::m_dobCharacters[0], "");
    EXPECT_FALSE(TitleScreen::m_dobSubmitted);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_DATE_OF_BIRTH);

    Click(X() + 100, Y() + 150);  // "Set Date of Birth"
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_MESSAGE_BACK);
    ASSERT_FALSE(m_context->m_opened.empty());
    // The last opened page is searched for its path only, which keeps the check independent of the
    // base address in the client's configuration.
    EXPECT_NE(m_context->m_opened.back().find("m=dob/set_dob.ws"), std::string::npos);

    OnScreen(LOGINSCREEN_DATE_OF_BIRTH);
    Click(X() + 260, Y() + 150);  // "Back"
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
}

// The stored action 1 stands for an Existing User choice that was interrupted by this prompt.
// Accept carries it out and ends on the login form, number 2; the row that clicks midway between
// the buttons must change neither the screen nor the action.
TEST_F(TitleScreenLoopTest, TheDataDownloadPrompt) {
    struct Case {
        int32_t dx;
        bool ret;
        int32_t expected;
        int32_t postAction;
    };
    // Accept resumes "Existing User" (the terms already accepted); Cancel
    // and Return drop the action.
    const Case cases[] = {{-80, false, 2, -1}, {80, false, 0, -1}, {0, true, 0, -1}, {0, false, 21, 1}};
    // If the terms were still open, the resumed action would stop at the terms screen instead of
    // reaching the form.
    client().AcceptTermsAndPrivacy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        OnScreen(LOGINSCREEN_DATA_DOWNLOAD);
        TitleScreen::m_postAction = 1;
        if (c.ret)
            Key(H::KEY_RETURN);
        else
            Click(C() + c.dx, Y() + 140);
        EXPECT_EQ(TitleScreen::m_loginscreen, c.expected);
        EXPECT_EQ(TitleScreen::m_postAction, c.postAction);
    }
}

// The world's flag bits decide whether a warning comes before the login and which one. The
// combination 0x4 | 0x400 has a text of its own, and 0x2000000 takes precedence over 0x4, with its
// notice shown without a title.
TEST_F(TitleScreenLoopTest, TheWorldWarningByTheWorldsFlags) {
    struct Case {
        int32_t flags;
        const char* title;
        const text::TextTriple* lines;  // null: no warning
    };
    const Case cases[] = {
        {0x2000000 | 0x4, "", &text::triple::login_notification_nosave},
        {0x4, "Warning!", &text::triple::login_warning_pvp},
        {0x4 | 0x400, "Warning!", &text::triple::login_warning_high_risk_pvp},
        {0x400, "Warning!", &text::triple::login_warning_high_risk},
        {0x10000, "", nullptr},
    };
    client().AcceptTermsAndPrivacy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        client().GetConfigDocument().SetWorldFlags(c.flags);
        // Accepting the warning sets this flag, so it is cleared to keep one row's acceptance from
        // counting for the next world.
        TitleScreen::m_worldWarningAccepted = false;
        OnScreen(LOGINSCREEN_NEW_EXISTING_USER);
        Key(H::KEY_RETURN);  // Existing User
        // A flag without a warning, 0x10000, must not put any screen between the first screen and
        // the form.
        if (c.lines == nullptr) {
            EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
            continue;
        }
        EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_WORLD_WARNING);
        EXPECT_EQ(TitleScreen::m_loginTitle, c.title);
        ExpectLines(*c.lines);
        Key(H::KEY_RETURN);  // accept: the form follows
        EXPECT_TRUE(TitleScreen::m_worldWarningAccepted);
        EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    }
    // Play Now on a PvP world: the warning, then the token login.
    client().GetConfigDocument().SetWorldFlags(0x4);
    TitleScreen::m_worldWarningAccepted = false;
    OnScreen(LOGINSCREEN_PLAY_NOW);
    Key(H::KEY_RETURN);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_WORLD_WARNING);
    EXPECT_EQ(TitleScreen::m_postAction, 4);
    Click(X() + 100, Y() + 150);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
    EXPECT_EQ(client().GetLoginAttempt().GetLoginManager()->GetLoginMode(), LOGIN_MODE_GAME_TOKEN);
    EXPECT_EQ(TitleScreen::m_postAction, -1);
}

TEST_F(TitleScreenLoopTest, TheLoginFormsFieldsAndChecks) {
    client().AcceptTermsAndPrivacy();
    Key(H::KEY_RETURN);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    EXPECT_EQ(TitleScreen::m_loginSelect, 0);
    // Return in the username moves to the password; Tab alternates.
    Type("ann");
    Key(H::KEY_RETURN);
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);
    Key(H::KEY_TAB);
    EXPECT_EQ(TitleScreen::m_loginSelect, 0);
    Key(H::KEY_TAB);
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);
    // Clicks on the two fields.
    Click(C() - 150, Y() + 70);
    EXPECT_EQ(TitleScreen::m_loginSelect, 0);
    Click(C() + 150, Y() + 98);
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);
    Click(C(), Y() + 84);
    EXPECT_EQ(TitleScreen::m_loginSelect, 1) << "the gap between the fields";

    // No password: Return in the password field asks for it.
    Key(H::KEY_RETURN);
    ExpectLines(text::triple::login29);
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);

    // A username of blanks is trimmed and refused, from the Login button too.
    struct Case {
        const char* user;
        const char* pass;
        const text::TextTriple* lines;
        int32_t select;
    };
    // The message and the focus go together: a missing username gives login28 and selects field 0,
    // a missing password gives login29 and selects field 1. The last row shows that "  ann " is
    // trimmed to "ann" even though the login is then refused.
    const Case cases[] = {
        {"   ", "pw", &text::triple::login28, 0},
        {"", "pw", &text::triple::login28, 0},
        {"  ann ", "", &text::triple::login29, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        TitleScreen::m_loginUser = c.user;
        TitleScreen::m_loginPass = c.pass;
        Click(X() + 100, Y() + 150);
        ExpectLines(*c.lines);
        EXPECT_EQ(TitleScreen::m_loginSelect, c.select);
        // Works out the trimmed name from the input: a row with an 'a' in it must leave "ann", and
        // rows of blanks or nothing must leave an empty field.
        EXPECT_EQ(TitleScreen::m_loginUser, std::string(c.user).find('a') == std::string::npos ? "" : "ann");
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    }
    // None of the refused attempts may have stored a username in the options.
    EXPECT_EQ(options().GetCachedUserName(), "");

    // Escape goes back to the start with the fields emptied.
    Key(H::KEY_ESCAPE);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    EXPECT_EQ(TitleScreen::m_loginUser, "");
}

TEST_F(TitleScreenLoopTest, TheDeveloperQuickLoginOnTheLoginForm) {
    client().AcceptTermsAndPrivacy();
    Key(H::KEY_RETURN);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    // Presses all three keys before one tick, so the loop sees them down together. They are held
    // states that survive the per-tick reset, so they are released and a second tick is run;
    // otherwise they would still count as down in what follows.
    const auto shortcut = [this] {
        events().KeyPressed(H::KEY_SHIFT, 0);
        events().KeyPressed(H::KEY_ALT, 0);
        events().KeyPressed(H::KEY_CONSOLE, 0);
        Tick();
        events().KeyReleased(H::KEY_SHIFT, 0);
        events().KeyReleased(H::KEY_ALT, 0);
        events().KeyReleased(H::KEY_CONSOLE, 0);
        Tick();
    };
    // Without a file to read from, the form says so.
    shortcut();
    ExpectLines(text::triple::loginDevFileNotFound);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);

    // The quick login takes its two halves from different places: the file names the user, and the
    // credential store holds the password under that name. Both must be set up before the shortcut
    // is pressed again.
    CredentialStore store(Filename(m_folder / "store/credentials.dat"));
    LoginManager* manager = client().GetLoginAttempt().GetLoginManager();
    manager->SetCredentialStore(&store);
    manager->SetDevCredentialsOutputDirectory(Filename(m_folder.Path()));
    manager->SetDevCredentialsFilename(Filename("devCredentials.txt"));
    // The line break ends the name and is not part of it, as the check for "tester" below shows.
    ASSERT_TRUE(test::WriteText(m_folder / "devCredentials.txt", "tester\n", 0600));
    ASSERT_TRUE(store.Store(LoginManager::DEV_CREDENTIALS_SERVICE, "tester", "secret"));
    shortcut();
    EXPECT_EQ(TitleScreen::m_loginUser, "tester");
    EXPECT_EQ(TitleScreen::m_loginPass, "secret");
    ExpectLines(text::triple::connecting);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
}

TEST_F(TitleScreenLoopTest, RememberAndHideUsernameBoxes) {
    // The name has to be stored before the form opens, since opening the form is what copies it
    // into the username field.
    options().SetCachedUserName("ann");
    client().AcceptTermsAndPrivacy();
    Key(H::KEY_RETURN);
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    // The remembered name is filled in and the password field takes focus.
    EXPECT_EQ(TitleScreen::m_loginUser, "ann");
    EXPECT_TRUE(client().GetComputerSettings().GetRememberUsername());
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);

    // Unticking "Remember username" forgets the stored name.
    Click(C() - 117, Y() + 106);
    EXPECT_FALSE(client().GetComputerSettings().GetRememberUsername());
    EXPECT_EQ(options().GetCachedUserName(), "");
    Click(C() - 117 + 15, Y() + 121);
    EXPECT_TRUE(client().GetComputerSettings().GetRememberUsername());
    Click(C() - 117 + 16, Y() + 106);  // just beside the box
    EXPECT_TRUE(client().GetComputerSettings().GetRememberUsername());
    // The pointer over a box highlights it.
    events().MouseMove(C() + 30, Y() + 110, 0);
    Tick();
    EXPECT_TRUE(TitleScreen::m_loginHideUserCheckboxHighlighted);
    EXPECT_FALSE(TitleScreen::m_loginRememberUserCheckboxHighlighted);

    // "Hide username": on keeps the name, off empties it.
    options().SetCachedUserName("ann");
    Click(C() + 24, Y() + 110);
    EXPECT_TRUE(options().GetHideUserName());
    EXPECT_EQ(TitleScreen::m_loginUser, "ann");
    Click(C() + 30, Y() + 110);
    EXPECT_FALSE(options().GetHideUserName());
    EXPECT_EQ(TitleScreen::m_loginUser, "");
    EXPECT_EQ(options().GetCachedUserName(), "");
    // The username has to be typed again, so the focus goes back to its field.
    EXPECT_EQ(TitleScreen::m_loginSelect, 0);
}

TEST_F(TitleScreenLoopTest, TheAuthenticatorCode) {
    OnScreen(LOGINSCREEN_AUTHENTICATOR);
    // Five digits are one short, so Return shows the length message and starts nothing. The digits
    // stay in the field, which is why typing "6" later completes 123456.
    Type("12345");
    Key(H::KEY_RETURN);
    ExpectLines(text::triple::login_totp_length);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_TITLESCREEN);
    // Unticking the trust box makes the typed code count for this login only.
    Click(X() + 200, Y() + 100);
    EXPECT_FALSE(TitleScreen::m_loginTotpRememberUser);
    Type("6");
    Click(X() + 100, Y() + 150);  // Continue
    // Continuing turns the text into a number and empties the text field, so the code is not left
    // on the screen.
    EXPECT_EQ(TitleScreen::m_loginTotpPin, 123456);
    EXPECT_EQ(TitleScreen::m_loginTotpPinString, "");
    ExpectLines(text::triple::connecting);
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
    // Mode 3 goes with the unticked trust box; the fixture starts with the box ticked, so the
    // single click above is what unticks it.
    EXPECT_EQ(client().GetLoginAttempt().GetTOTPMode(), 3);
}

TEST_F(TitleScreenLoopTest, WhileLoggingInOnlyTheWorldSwitcherTakesInput) {
    // Only the title screen's input is looked at: a login attempt failing
    // in between (there is no server) would change the screen on its own.
    m_pollLogin = false;
    client().GetMainStates().SetMainState(STATE_LOGIN);
    OnScreen(LOGINSCREEN_MESSAGE_BACK);
    // In the title state this click and either of these keys would each close the message, as the
    // table in KeysAndClicksOnEachScreen shows. The unchanged screen therefore comes from the
    // login state.
    Click(X() + 180, Y() + 150);
    Key(H::KEY_ESCAPE);
    Key(H::KEY_RETURN);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_MESSAGE_BACK);
    // The snapshot was taken all the same: nothing is left for later.
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    Tick();
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_MESSAGE_BACK);
}

TEST_F(TitleScreenLoopTest, TheBottomStripsBoxesSetTheirOptions) {
    // The strip is placed from the bottom of the background, which the fixture sets to 503, so the
    // default-world box starts at y 421 and the full-screen box at y 396.
    const int32_t bottom = TitleScreen::m_backgroundHeight;
    client().SetWorldId(7);
    // Ticking stores the current world, 7, as the default, and unticking stores -1, which stands
    // for no default. The second click uses the box's last pixel, 15 from the corner in both
    // directions.
    Click(C() - 270, bottom - 82);
    EXPECT_TRUE(TitleScreen::m_defaultWorldCheckboxTicked);
    EXPECT_EQ(options().GetDefaultWorldId(), 7);
    Click(C() - 270 + 15, bottom - 82 + 15);
    EXPECT_FALSE(TitleScreen::m_defaultWorldCheckboxTicked);
    EXPECT_EQ(options().GetDefaultWorldId(), -1);
    Click(C() - 270, bottom - 107);
    EXPECT_TRUE(options().GetFullscreen());
    EXPECT_TRUE(TitleScreen::m_toggleFullscreenCheckboxTicked);
    // On the first screen Escape leaves full-screen mode.
    Key(H::KEY_ESCAPE);
    EXPECT_FALSE(options().GetFullscreen());
    EXPECT_FALSE(TitleScreen::m_toggleFullscreenCheckboxTicked);
}

TEST_F(TitleScreenLoopTest, TheLoginBoxEasesToItsPlace) {
    // Both values must be set: m_sy is the whole pixel that is drawn from, while m_preciseSY
    // carries the fraction between ticks. The way from 100 to 171 is 71, so the first step adds
    // 17.75 and 117.75 is cut to 117.
    TitleScreen::m_sy = 100;
    TitleScreen::m_preciseSY = 100.0f;
    std::vector<int32_t> positions;
    // The limit of 30 ticks ends the loop if the box never arrives, and the check of the last
    // position then fails instead of the test hanging.
    for (int i = 0; i < 30 && TitleScreen::m_sy != 171; ++i) {
        Tick();
        positions.push_back(TitleScreen::m_sy);
    }
    ASSERT_GE(positions.size(), 2u);
    EXPECT_EQ(positions[0], 117);  // a quarter of the way: 100 + 17.75
    EXPECT_EQ(positions.back(), 171);
    // The box may pause on a pixel but must not move back, so it cannot overshoot its place and
    // return.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST_F(TitleScreenLoopTest, ALogoutTransferReplaysThePasswordLoginWithoutThePlayer) {
    client().AcceptTermsAndPrivacy();
    // The replay logs in with whatever the fields hold, so entering the world-hop state must not
    // empty them. The fixture sets the kept flow to username and password, which leads to the
    // password mode checked at the end.
    TitleScreen::m_loginUser = "ann";
    TitleScreen::m_loginPass = "pw";
    client().GetMainStates().SetMainState(STATE_WORLD_HOP);
    EXPECT_TRUE(TitleScreen::m_backgroundMode);
    // Keys count only outside background mode.
    Key(H::KEY_ESCAPE);
    EXPECT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    Tick();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_WORLD_HOP_LOGIN);
    EXPECT_EQ(client().GetLoginAttempt().GetLoginManager()->GetLoginMode(), LOGIN_MODE_PASSWORD);
}

// A whole login typed on the title screen: the first screen, the terms, the
// form, then main state 20 against the game server, the map build and the
// game; the remembered username is written to the preferences file.
TEST_F(TitleScreenLoopTest, ALoginTypedOnTheTitleScreenReachesTheGame) {
    testworld::World world {{}, nullptr};
    client().GetLoginAttempt().SetWorld("127.0.0.1", world.Game().Port());
    // The server accepts the login and sends a REBUILD_NORMAL packet with it, which takes the
    // client through the map build state into the game.
    world.Game().Script({GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, test::RebuildPayload())});

    Key(H::KEY_RETURN);
    Key(H::KEY_RETURN);  // Return declines the terms
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_TERMS_DECLINED);
    Key(H::KEY_RETURN);  // Back
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_NEW_EXISTING_USER);
    Key(H::KEY_RETURN);
    Click(X() + 100, Y() + 140);  // Accept
    ASSERT_EQ(TitleScreen::m_loginscreen, LOGINSCREEN_USERNAME_PASSWORD);
    // Nothing was remembered before, so this click ticks the box. It comes before the login is
    // sent, as the name is expected in the preferences file at the end.
    Click(C() - 117, Y() + 106);  // remember the username
    Type("tester");
    Key(H::KEY_RETURN);
    Type("secret");
    Key(H::KEY_RETURN);
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_LOGIN);
    ExpectLines(text::triple::connecting);
    // Waits through two states, the login and the map build, and Tick runs whichever is current. A
    // failed login would return to the title screen and end the wait too, so the state is checked
    // again afterwards.
    ASSERT_TRUE(test::WaitFor([&] {
        Tick();
        return client().GetMainStates().GetMainState() != STATE_LOGIN && client().GetMainStates().GetMainState() != STATE_MAP_BUILD;
    }, std::chrono::seconds(20)));
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_FALSE(TitleScreen::IsOpen());

    const std::vector<GameServer::Login> logins = world.Game().Logins();
    ASSERT_EQ(logins.size(), 1u);
    // The username sits at the start of this block and ends with a zero byte, so building the
    // string from a char pointer stops right after it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(logins[0].tail.data())), "tester");
    // Compares the whole block, so the password must arrive exactly as typed and be closed by a
    // zero byte, with nothing after it.
    EXPECT_EQ(logins[0].rsaRest, (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 's', 'e', 'c', 'r', 'e', 't', 0}));
    // Runs the options' own step once, so that the remembered name has been written out before the
    // file is read on the next line.
    client().GetComputerSettings().GetDeviceOptions()->MainLogic();
    EXPECT_NE(test::ReadText(m_folder / "Quellmark/preferences_client.dat").find("CachedUserName tester\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tvk::quellmark
