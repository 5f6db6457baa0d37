// One tick of the title screen: the input handler's snapshot of this tick
// applied to the current login screen. Positions are interface coordinates;
// X is the login box's left, C its centre column and Y its top; the button
// rows are 40 pixels high and every range includes both ends unless written
// half-open.
#include <algorithm>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen_services.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

namespace {

namespace text = constants::text;
using namespace titlescreen;
using core::SafeTime;

// Each tick, Loop copies the input handler's state into a TickInput, clears the handler's
// interaction state, and offers the click to the sound controls, then to the bottom strip and last
// to the handler of the current login screen. The handlers keep no state of their own: they read
// and write TitleScreen's statics, and moving to another screen means changing m_loginscreen or
// calling a method that does. In background mode clicks and the acting keys are masked, so the
// screens that take part in a logout transfer have a branch of their own that goes on without the
// player.
constexpr int32_t PIN_LENGTH = 6;
constexpr int64_t TRANSACTIONS_APPLIED_PAUSE_MS = 2000;
// The values of m_loginHelp that the login form's help link tells apart.
constexpr int32_t LOGIN_HELP_ARTICLE = 1;
constexpr int32_t LOGIN_HELP_SUPPORT_HOME = 2;

// The support site's pages named by the login results; the site is the one
// the can't-log-in article lives on.
const std::string SUPPORT_HOME_URL = "https://support.torvik.example/hc/en-gb";
const std::string UNPAID_BALANCE_ARTICLE_URL = "https://support.torvik.example/hc/en-gb/articles/unpaid-balance";

// What this tick's snapshot holds, the keys already gated by background mode.
struct TickInput : TitleScreenInput {
    bool tab = false;
    bool shift = false;
    bool alt = false;
    bool console = false;
    char digit = TitlescreenInputHandler::NO_DIGIT;

    // Both far edges are left out: with x0 at 100 and a width of 17, x from 100 to 116 hits and
    // 117 does not. A width or height of 0 can never be hit, which covers sizes that are still
    // zero.
    bool ClickInHalfOpen(int32_t x0, int32_t width, int32_t y0, int32_t height) const {
        return clicked && x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
    }
    // What the screens of the partner and recovery flows are handed.
    const TitleScreenInput& Screen() const { return *this; }
};

// These read the statics on each call and are not cached, because EaseLoginBox moves m_sy from
// tick to tick and the click ranges have to move with the box.
int32_t X() { return TitleScreen::m_sXOf; }
int32_t C() { return TitleScreen::m_sXOfCentre; }
int32_t Y() { return TitleScreen::m_sy; }

// The three buttons of the login box, over a row 40 pixels high from top.
bool LeftButton(const TickInput& in, int32_t top) { return in.ClickIn(X() + 25, X() + 175, Y() + top, Y() + top + 40); }
bool RightButton(const TickInput& in, int32_t top) { return in.ClickIn(X() + 185, X() + 335, Y() + top, Y() + top + 40); }
// The middle button spans 105 to 255 and so overlaps both the left one, 25 to 175, and the right
// one, 185 to 335. A screen must not test it on the same row as either of those, or one click
// would match two buttons.
bool MiddleButton(const TickInput& in, int32_t top) { return in.ClickIn(X() + 105, X() + 255, Y() + top, Y() + top + 40); }

void BackToStart(bool reset) { TitleScreen::MoveToInitialScreen(reset, false); }

void LeaveFullscreen() {
    option::DeviceOptions* options = Options();
    // ToggleFullscreen flips whatever is set, so this check is what keeps the call from entering
    // fullscreen.
    if (options == nullptr || !options->GetFullscreen()) return;
    options->ToggleFullscreen();
    TitleScreen::OnFullscreenChanged();
}

// The page opened, "Page has opened in the browser." and the Back screen.
void OpenPageWithBack(const std::string& url) {
    TitleScreen::OpenPage(url);
    ShowLines(text::triple::redirect);
    TitleScreen::m_loginscreen = LOGINSCREEN_MESSAGE_BACK;
}

// A click inside characters [start, start + length) of a line the draw
// centres at (x, baseline y).
bool ClickOnSubString(const TickInput& in, const jstring::PixfontGeneric* font, const std::string& line, int start,
                      int length, int x, int y) {
    // The sign checks come before the cast to size_t, and the size check keeps the range within
    // the line. When a text is shorter than the offsets expect, the link just does not react:
    // characters 70 to 103 need a line of at least 104.
    if (!in.clicked || font == nullptr || start < 0 || length <= 0 || size_t(start + length) > line.size()) return false;
    return in.ClickInRect(font->GetCentreStringSubStringRect(start, length, line, x, y));
}

void LoginWithCredentials() {
    // The trimmed name is written back, so the login and the field both use it. The password is
    // left as typed, since blanks may belong to it. The name is checked first, so with both fields
    // empty the focus goes to the name.
    TitleScreen::m_loginUser = TitleScreen::TrimBlanks(TitleScreen::m_loginUser);
    if (TitleScreen::m_loginUser.empty()) {
        TitleScreen::SelectUsernameField();
        ShowLines(text::triple::login28);
    } else if (TitleScreen::m_loginPass.empty()) {
        TitleScreen::SelectPasswordField();
        ShowLines(text::triple::login29);
    } else {
        TitleScreen::DirectLogin();
    }
}

void OpenSupportHelp() {
    TitleScreen::OpenPage(TitleScreen::m_loginHelp == LOGIN_HELP_SUPPORT_HOME ? SUPPORT_HOME_URL
                                                                              : text::cantLoginArticleUrl);
}

void ExistingUser() {
    // Each of these calls returns true when its prompt has taken over, and the || chain stops
    // there, so at most one prompt shows at a time. The post action passed along lets
    // ApplyPostAction pick the login up again once the prompt is answered.
    if (TitleScreen::OpenTermsAndPrivacyScreen(POST_ACTION_USERNAME_PASSWORD) ||
        TitleScreen::OpenDataDownloadPrompt(POST_ACTION_USERNAME_PASSWORD) ||
        TitleScreen::ShowWorldWarningScreen(POST_ACTION_USERNAME_PASSWORD))
        return;
    TitleScreen::ReportEvent(auth::AppsFlyerEvent::CONTINUE_WITH_VD_ACCOUNT);
    const auth::AuthLibWrapper* library = AuthLibrary();
    // Without a library, or with one that has no web login, the player gets the name and password
    // form.
    if (library != nullptr && library->SupportsTorvikWebLogin())
        TitleScreen::MoveToTorvikWebFlow();
    else
        TitleScreen::MoveToUserPassEntryScreen(false);
}

// A logout transfer replays the flow the player used last; each partner
// flow was offered then, so it is offered now.
void ReplayPreviousLoginFlow() {
    // An unknown or unset flow falls to the default, the name and password form, whose background
    // branch submits the stored password without a click.
    switch (TitleScreen::m_previousLoginFlow) {
        case FLOW_STEAM: TitleScreen::MoveToSteamLoginFlow(tvk::auth::ACCOUNT_HINT_CHECK); break;
        case FLOW_GOOGLE: TitleScreen::MoveToGoogleLoginFlow(); break;
        case FLOW_GAME_CENTER: TitleScreen::MoveToGameCenterFlow(); break;
        case FLOW_WEB: TitleScreen::MoveToTorvikWebFlow(); break;
        default: TitleScreen::MoveToUserPassEntryScreen(false); break;
    }
}

void NewOrExistingUser(const TickInput& in) {
    if (TitleScreen::m_backgroundMode) {
        if (TitleScreen::m_traceBackgroundModeLoginFlow) LOG_INFO("Background mode login flow: NEW_EXISTING_USER");
        ReplayPreviousLoginFlow();
        return;
    }
    if (in.escape) {
        option::DeviceOptions* options = Options();
        // Escape works in two stages: the first press leaves fullscreen, and a press in a window
        // minimises the application.
        if (options != nullptr && options->GetFullscreen()) {
            LeaveFullscreen();
        } else if (ApplicationContext* context = Context()) {
            context->Minimise();
        }
    }
    if (TitleScreen::OffersPartnerSignIn()) {
        // The partner layout: two wide buttons in place of the two.
        const int32_t w = TitleScreen::m_wideButtonWidth;
        const int32_t h = TitleScreen::m_wideButtonHeight;
        // The second button is placed from the height of the first. With h at 40 the first covers
        // 58 to 98 and the second 104 to 144 below the box top, so 6 pixels separate them whatever
        // the height.
        if (in.ClickIn(C() - w / 2, C() + w / 2, Y() + 58, Y() + 58 + h)) {
            TitleScreen::StartPartnerSignIn();
        } else if (in.ret || in.ClickIn(C() - w / 2, C() + w / 2, Y() + h + 64, Y() + 2 * h + 64)) {
            ExistingUser();
        }
        return;
    }
    if (LeftButton(in, 100)) {
        // Account creation waits for the terms and the data download but, unlike ExistingUser, not
        // for the world warning.
        if (!TitleScreen::OpenTermsAndPrivacyScreen(POST_ACTION_CREATE_ACCOUNT) &&
            !TitleScreen::OpenDataDownloadPrompt(POST_ACTION_CREATE_ACCOUNT))
            TitleScreen::LaunchAccountCreationFlow();
    } else if (in.ret || RightButton(in, 100)) {
        ExistingUser();
    }
}

void WorldWarning(const TickInput& in) {
    if (in.ret || LeftButton(in, 130)) {
        // The flag is set before the post action runs, so whatever that action calls already sees
        // the warning as accepted.
        TitleScreen::m_worldWarningAccepted = true;
        TitleScreen::ApplyPostAction();
    } else if (in.escape || RightButton(in, 130)) {
        BackToStart(false);
    }
}

void UsernamePassword(const TickInput& in) {
    // No key or click gets through in background mode, so the stored password is submitted without
    // waiting for one.
    if (TitleScreen::m_backgroundMode) {
        TitleScreen::PreparePasswordLogin(TitleScreen::m_loginPass, false);
        return;
    }
    ApplicationContext* context = Context();
    if (context != nullptr) {
        if (const shared_ptr<input::InputForm>& form = context->GetActiveInputForm()) {
            const int32_t focused = form->GetFocusedFieldIndex();
            // The player can move the focus inside the platform's form, so the form's field wins
            // over m_loginSelect. A negative index means no field has the focus, and the last
            // choice is kept.
            if (focused >= 0) TitleScreen::m_loginSelect = focused;
        }
    }
    const int32_t halfBox = TitleScreen::m_titleBoxWidth / 2;
    if (in.clicked && in.x >= C() - halfBox && in.x <= C() + halfBox) {
        // The rows do not touch: the name covers 70 to 83 and the password 85 to 98 below the box
        // top, so a click at 84 selects neither.
        if (in.y >= Y() + 70 && in.y < Y() + 84) TitleScreen::SelectUsernameField();
        if (in.y >= Y() + 85 && in.y < Y() + 99) TitleScreen::SelectPasswordField();
    }
    // The help text's width is used only once its dimensions have been set up. The link is centred
    // on C, so its click range follows from that width.
    if (TitleScreen::m_loginDimsInit) {
        const dash3d::GridRect& help = TitleScreen::m_loginHelpTextDimensions;
        if (in.ClickInHalfOpen(C() - help.width / 2, help.width, Y() + 175, 15)) {
            OpenSupportHelp();
            if (TitleScreen::m_loginHelp == LOGIN_HELP_ARTICLE) return;
        }
    }
    if (LeftButton(in, 130)) {
        LoginWithCredentials();
        return;
    }
    Client* client = TheClient();
    option::DeviceOptions* options = Options();
    if (RightButton(in, 130)) {
        BackToStart(true);
        // Leaving the form, here or by Escape below, puts the authenticator screen's remember
        // choice back to true.
        TitleScreen::m_loginTotpRememberUser = true;
    }
    const int32_t w = TitleScreen::m_loginCheckboxWidth;
    const int32_t h = TitleScreen::m_loginCheckboxHeight;
    if (in.ClickInHalfOpen(C() - 117, w, Y() + 106, h) && client != nullptr) {
        // The old value is read before the flip, because only clearing the box wipes the cached
        // name. Ticking it leaves the cache alone.
        const bool wasSet = client->GetComputerSettings().GetRememberUsername();
        client->GetComputerSettings().SetRememberUsername(!wasSet);
        if (wasSet && options != nullptr) options->SetCachedUserName("");
    }
    if (in.ClickInHalfOpen(C() + 24, w, Y() + 106, h) && options != nullptr) {
        options->ToggleHideUserName();
        // This reads the value after the toggle. When hiding is switched off, the name is wiped
        // from the field, the cache and the open form, so the name that was hidden does not appear
        // in clear. The field is then empty, so the default focus is worked out again.
        if (!options->GetHideUserName()) {
            TitleScreen::m_loginUser.clear();
            options->SetCachedUserName("");
            if (context != nullptr && context->GetActiveInputForm()) context->GetActiveInputForm()->SetText("", 0);
            TitleScreen::SetDefaultLoginSelect();
        }
    }
    // The pointer over a box highlights it in the draw.
    const auto over = [&in, w, h](int32_t left) {
        return in.x >= left && in.x < left + w && in.y >= Y() + 106 && in.y < Y() + 106 + h;
    };
    // The highlights depend on the pointer alone, not on a click, and are written anew each time
    // the tick gets this far, so they go out when the pointer leaves.
    TitleScreen::m_loginRememberUserCheckboxHighlighted = over(C() - 117);
    TitleScreen::m_loginHideUserCheckboxHighlighted = over(C() + 24);
    // One key action is taken per tick, in this order: Escape, the developer shortcut, Return,
    // Tab.
    if (in.escape) {
        BackToStart(true);
        TitleScreen::m_loginTotpRememberUser = true;
    } else if (in.shift && in.alt && in.console) {
        TitleScreen::LoadDevCredentialsFromFile();
    } else if (in.ret) {
        // Return on the name field moves on to the password, and only on the password field does
        // it submit. Tab switches between the two.
        if (TitleScreen::m_loginSelect == 1)
            LoginWithCredentials();
        else
            TitleScreen::SelectPasswordField();
    } else if (in.tab) {
        if (TitleScreen::m_loginSelect == 0)
            TitleScreen::SelectPasswordField();
        else
            TitleScreen::SelectUsernameField();
    }
}

void InvalidUsername(const TickInput& in, const jstring::PixfontGeneric* small) {
    const std::string& line = text::invalidusername_c;
    // The link starts at character 25 and leaves out the last 9, hence the 34. In a line of 50
    // characters it is 16 long and covers 25 to 40. The size check keeps the length above zero.
    if (line.size() > 34 && ClickOnSubString(in, small, line, 25, int(line.size()) - 34, X() + 180, Y() + 70)) {
        TitleScreen::OpenPage(text::torvikLauncherUrl);
    }
    if (in.escape || in.ret || MiddleButton(in, 85)) {
        TitleScreen::MoveToUserPassEntryScreen(false);
    } else if (MiddleButton(in, 135)) {
        TitleScreen::OpenPage(text::cantLoginArticleUrl);
    }
}

void Authenticator(const TickInput& in) {
    if (in.ret || LeftButton(in, 130)) {
        const std::string pin = TitleScreen::TrimBlanks(TitleScreen::m_loginTotpPinString);
        // The length is checked on the text and not on the number, because leading zeros vanish in
        // the conversion: "001234" is a complete PIN but becomes 1234. Six digits reach 999999 at
        // most, which fits an int32_t.
        if (int32_t(pin.size()) == PIN_LENGTH) {
            TitleScreen::m_loginTotpPin = std::stoi(pin);
            TitleScreen::m_loginTotpPinString.clear();
            ShowLines(text::triple::connecting);
            LoginManager* manager = Manager();
            // The token login, where a refresh token exists, and the TOTP mode are prepared before
            // the main state changes, so the login state begins with both in place.
            if (manager != nullptr && manager->IsRefreshTokenAvailable()) manager->PrepareGameTokenLogin(true);
            if (Client* client = TheClient()) {
                client->DeriveTOTPMode(true);
                client->GetMainStates().SetMainState(STATE_LOGIN);
            }
        } else {
            ShowLines(text::triple::login_totp_length);
        }
        return;
    }
    // This range ends at 170 and the remember box's begins at 171, so a click between them cannot
    // do both.
    if (in.ClickIn(X() + 50, X() + 170, Y() + 92, Y() + 125)) {
        TitleScreen::SetupAuthenticatorInputForm();
        TitleScreen::ShowKeyboard(0);
    } else if (in.ClickIn(X() + 171, X() + 310, Y() + 92, Y() + 125)) {
        TitleScreen::m_loginTotpRememberUser = !TitleScreen::m_loginTotpRememberUser;
    } else if (in.ClickIn(X() + 146, X() + 214, Y() + 180, Y() + 192)) {
        TitleScreen::OpenPage(text::cantLoginArticleUrl);
    }
    if (in.escape || RightButton(in, 130)) {
        // Leaving switches the TOTP mode off again, so that it is not carried into the next login
        // attempt.
        if (Client* client = TheClient()) client->DeriveTOTPMode(false);
        BackToStart(true);
    }
}

// This serves its own screen and also DateOfBirth, when the server does not take the date in the
// client. Without a client there is no base address to build the page from, and the left button
// does nothing.
void DateOfBirthNotSet(const TickInput& in) {
    if (LeftButton(in, 130)) {
        Client* client = TheClient();
        if (client != nullptr)
            OpenPageWithBack(client->GetConfigDocument().GetBaseUrl("secure", true) + "m=dob/set_dob.ws");
    } else if (RightButton(in, 130)) {
        TitleScreen::MoveToUserPassEntryScreen(true);
    }
}

void DateOfBirth(const TickInput& in) {
    Client* client = TheClient();
    if (client == nullptr) return;
    // Where the server wants the date set on the web, this is the screen
    // that sends the player there.
    if (!client->GetLoginAttempt().IsDobEntryInClient()) {
        DateOfBirthNotSet(in);
        return;
    }
    if (in.ClickIn(C() - 150, C() + 155, Y() + 60, Y() + 100)) {
        // The click is measured from C - 150, the left edge of the row, to find the box it fell
        // in. The form has to be set up before ShowKeyboard, which acts only on an active form.
        TitleScreen::m_currentDobCharacter = TitleScreen::GetCurrentDobInputBoxFromCoordinates(C() - 150, in.x);
        TitleScreen::SetupDobInputForm();
        TitleScreen::ShowKeyboard(0);
    }
    // What is not a submit is dealt with in this block and returns, so the code below it runs only
    // for Return or the left button. At most one digit is taken per tick.
    if (!in.ret && !LeftButton(in, 130)) {
        if (RightButton(in, 130)) {
            TitleScreen::ClearDobCharacters();
            TitleScreen::MoveToUserPassEntryScreen(true);
        }
        if (in.digit != TitlescreenInputHandler::NO_DIGIT) TitleScreen::TypeDobDigit(in.digit);
        return;
    }
    if (TitleScreen::CheckAndSetDobInput()) TitleScreen::m_dobSubmitted = true;
    // Only a date that passed goes on to the login.
    if (!TitleScreen::m_dobSubmitted) return;
    ApplicationContext* context = Context();
    auth::AuthLibWrapper* library = context != nullptr ? context->GetAuthLibWrapper() : nullptr;
    // A game token with result code 0 goes on through the third-party flow. With another code, or
    // without a library, the ordinary login state takes over.
    if (library != nullptr && library->GetGameToken().m_resultCode == 0) {
        TitleScreen::Start3rdPartyLoginFlow(library);
    } else {
        ShowLines(text::triple::connecting);
        client->GetMainStates().SetMainState(STATE_LOGIN);
    }
}

void NotEligible(const TickInput& in) {
    // In background mode the buttons cannot be clicked, so this screen would never be left; the
    // transfer is handed to the foreground instead.
    if (TitleScreen::m_backgroundMode) {
        TitleScreen::ResumeInForeground();
        return;
    }
    if (LeftButton(in, 130)) {
        OpenPageWithBack(text::termsAndConditionsUrl);
    } else if (RightButton(in, 130)) {
        BackToStart(true);
    }
}

void ErrorTryAgain(const TickInput& in) {
    if (TitleScreen::m_backgroundMode) {
        TitleScreen::ResumeInForeground();
        return;
    }
    if (in.escape || in.ret || MiddleButton(in, 120)) {
        // The federated result is cleared before the move, so the initial screen is not chosen
        // with the failed sign-in still in place.
        if (LoginManager* manager = Manager()) manager->ClearFederatedSignInResult();
        BackToStart(false);
    }
}

void PlayNow(const TickInput& in) {
    if (TitleScreen::m_backgroundMode) {
        TitleScreen::InitiateGameTokenLogin(false, false);
        return;
    }
    LoginManager* manager = Manager();
    // Under the launcher this screen offers no sign-out: neither Escape nor the lower button leads
    // to the confirmation.
    const bool launcher = manager != nullptr && manager->IsUsingTorvikLauncher();
    if (in.escape) LeaveFullscreen();
    if (in.ret || in.ClickIn(X() + 71, X() + 289, Y() + 38, Y() + 106)) {
        // If the warning shows, the login is not started here but is left to the post action,
        // which runs when the player accepts.
        if (!TitleScreen::ShowWorldWarningScreen(POST_ACTION_TOKEN_LOGIN)) TitleScreen::InitiateGameTokenLogin(false, false);
        return;
    }
    if (!launcher && (in.escape || MiddleButton(in, 140))) TitleScreen::m_loginscreen = LOGINSCREEN_SIGN_OUT_CONFIRM;
}

void SignOutConfirm(const TickInput& in) {
    if (LeftButton(in, 100)) {
        // The token and the stored preferences go first and the move comes last, so the initial
        // screen is worked out for a player who is signed out. Return belongs to the other button,
        // so a stray press does not sign anyone out.
        if (LoginManager* manager = Manager()) manager->InvalidateRefreshToken();
        if (ApplicationContext* context = Context()) {
            context->RemovePreferenceFromDevice(ApplicationContext::AUTHENTICATOR_HASH);
            context->RemovePreferenceFromDevice(ApplicationContext::DISPLAYNAME_KEY);
        }
        TitleScreen::MoveToInitialScreen(true, true);
    } else if (in.ret || RightButton(in, 100)) {
        TitleScreen::m_loginscreen = LOGINSCREEN_PLAY_NOW;
    }
}

void TermsAndPrivacy(const TickInput& in, const jstring::PixfontGeneric* large) {
    // The offsets are character positions in the wording of the text: 0 to 29, 32 to 63 and 70 to
    // 103 are the three links, and the last one runs on into the third line. A change to the text
    // needs a change here too.
    const std::string& second = text::termsAndPrivacy2;
    if (ClickOnSubString(in, large, second, 0, 30, C(), Y() + 62)) {
        TitleScreen::OpenPage(text::termsAndConditionsUrl);
    } else if (ClickOnSubString(in, large, second, 32, 32, C(), Y() + 62)) {
        TitleScreen::OpenPage(text::privacyPolicyUrl);
    } else if (ClickOnSubString(in, large, second, 70, 34, C(), Y() + 62)) {
        TitleScreen::OpenPage(text::eulaUrl);
    } else if (ClickOnSubString(in, large, text::termsAndPrivacy3, 0, 34, C(), Y() + 79)) {
        TitleScreen::OpenPage(text::eulaUrl);
    }
    if (LeftButton(in, 120)) {
        // Acceptance is recorded before the post action, which may ask about the terms again.
        if (Client* client = TheClient()) client->AcceptTermsAndPrivacy();
        TitleScreen::ApplyPostAction();
    } else if (in.ret || RightButton(in, 120)) {
        // The pending action is dropped on both ways out, or a later ApplyPostAction could run a
        // login the player had turned away from. Return counts as declining here.
        TitleScreen::m_postAction = POST_ACTION_NONE;
        TitleScreen::m_loginscreen = LOGINSCREEN_TERMS_DECLINED;
    } else if (in.escape) {
        TitleScreen::m_postAction = POST_ACTION_NONE;
        BackToStart(false);
    }
}

void LoginSupport(const TickInput& in) {
    std::string page;
    Client* client = TheClient();
    const std::string secure =
        client != nullptr ? client->GetConfigDocument().GetBaseUrl("secure", true) : std::string();
    switch (TitleScreen::m_currentSupportReason) {
        case 2: page = UNPAID_BALANCE_ARTICLE_URL; break;
        case 1: page = secure + "m=accountappeal/passwordrecovery"; break;
        case 0: page = secure + "m=offence-appeal/account-history"; break;
        // A reason without a page does not wait for a click but goes back to the start at once.
        default: BackToStart(false); return;
    }
    if (MiddleButton(in, 85)) {
        OpenPageWithBack(page);
    } else if (MiddleButton(in, 135)) {
        BackToStart(false);
    }
}

// The failed screen shares this handler, so there the left button is the retry. The right button
// goes on to the login without applying anything.
void PendingTransactions(const TickInput& in) {
    if (LeftButton(in, 100)) {
        TitleScreen::ApplyPendingTransactions();
        TitleScreen::LoginMes("", "Applying pending transactions...", "");
        TitleScreen::m_loginscreen = LOGINSCREEN_APPLYING_TRANSACTIONS;
    } else if (RightButton(in, 100)) {
        TitleScreen::InitiateGameTokenLogin(true, false);
    } else if (in.escape) {
        TitleScreen::m_loginscreen = TitleScreen::DetermineInitialScreen(false);
    }
}

void ApplyingTransactions() {
    ApplicationContext* context = Context();
    auth::AuthLibWrapper* library = context != nullptr ? context->GetAuthLibWrapper() : nullptr;
    // An empty result means the library is still working, and the screen is left as it is until a
    // later tick. Without a library the result counts as false, so the player reaches the failed
    // screen and is not kept waiting.
    const std::optional<bool> result = library != nullptr ? library->GetPendingTransactionResult() : std::optional<bool>(false);
    if (!result.has_value()) return;
    if (*result) {
        TitleScreen::LoginMes("Transactions applied successfully", "", "Continuing with login...");
        TitleScreen::m_loginscreen = LOGINSCREEN_TRANSACTIONS_APPLIED;
    } else {
        TitleScreen::LoginMes("Failed to apply transactions", "", "Retry?");
        TitleScreen::m_loginscreen = LOGINSCREEN_TRANSACTIONS_FAILED;
    }
}

void TransactionsApplied() {
    const int64_t now = SafeTime::CurrentTimeMillis();
    // A start of -1 means the pause has not begun, and the first tick only notes the time. If that
    // was 10000, the tick at 12000 still waits and one at 12001 goes on.
    if (TitleScreen::m_pendingTransactionLoginDelayStart == -1) {
        TitleScreen::m_pendingTransactionLoginDelayStart = now;
        return;
    }
    if (now - TitleScreen::m_pendingTransactionLoginDelayStart <= TRANSACTIONS_APPLIED_PAUSE_MS) return;
    // The start goes back to -1 before the login, so the next visit to this screen gets its full
    // pause.
    TitleScreen::m_pendingTransactionLoginDelayStart = -1;
    TitleScreen::InitiateGameTokenLogin(true, false);
}

void DownloadLauncher(const TickInput& in) {
    if (MiddleButton(in, 85)) {
        TitleScreen::OpenPage(text::torvikLauncherUrl);
    } else if (MiddleButton(in, 135)) {
        TitleScreen::MoveToUserPassEntryScreen(true);
    }
}

void HandleScreen(const TickInput& in, const jstring::PixfontGeneric* large, const jstring::PixfontGeneric* small) {
    // The screen is looked up once per tick. A handler that changes it leaves the new screen for
    // the next tick, which has a snapshot of its own, so one click does not act on two screens.
    switch (TitleScreen::m_loginscreen) {
        case LOGINSCREEN_NEW_EXISTING_USER: NewOrExistingUser(in); break;
        case LOGINSCREEN_WORLD_WARNING: WorldWarning(in); break;
        case LOGINSCREEN_USERNAME_PASSWORD: UsernamePassword(in); break;
        case LOGINSCREEN_INVALID_USERNAME: InvalidUsername(in, small); break;
        case LOGINSCREEN_AUTHENTICATOR: Authenticator(in); break;
        case LOGINSCREEN_MESSAGE_BACK:
            // The range has no limit sideways: a click anywhere at the height of the button row
            // counts as Back.
            if (in.ret || in.escape || in.ClickIn(INT32_MIN, INT32_MAX, Y() + 130, Y() + 170)) BackToStart(false);
            break;
        case LOGINSCREEN_DATE_OF_BIRTH: DateOfBirth(in); break;
        case LOGINSCREEN_NOT_ELIGIBLE: NotEligible(in); break;
        case LOGINSCREEN_ERROR_TRY_AGAIN: ErrorTryAgain(in); break;
        case LOGINSCREEN_PLAY_NOW: PlayNow(in); break;
        case LOGINSCREEN_SIGN_OUT_CONFIRM: SignOutConfirm(in); break;
        case LOGINSCREEN_TERMS_AND_PRIVACY: TermsAndPrivacy(in, large); break;
        case LOGINSCREEN_TERMS_DECLINED:
            // Its one button is Back, so Return is Back as on the other
            // screens with one button.
            if (in.ret || in.escape || MiddleButton(in, 130)) BackToStart(false);
            break;
        case LOGINSCREEN_LOGIN_SUPPORT: LoginSupport(in); break;
        case LOGINSCREEN_PENDING_TRANSACTIONS:
        case LOGINSCREEN_TRANSACTIONS_FAILED: PendingTransactions(in); break;
        case LOGINSCREEN_APPLYING_TRANSACTIONS: ApplyingTransactions(); break;
        case LOGINSCREEN_TRANSACTIONS_APPLIED: TransactionsApplied(); break;
        case LOGINSCREEN_CONNECTING:
            // Outside background mode the draw asks again every frame.
            if (TitleScreen::m_backgroundMode) TitleScreen::PreparePasswordLogin(TitleScreen::m_loginPass, false);
            break;
        case LOGINSCREEN_UPDATE_APP:
            if (in.ret || MiddleButton(in, 110)) {
                TitleScreen::LoginMes("", "Opening store...", "");
                if (ApplicationContext* context = Context()) context->OpenStorePage();
            }
            break;
        case LOGINSCREEN_MESSAGE_OK:
            if (in.ret || MiddleButton(in, 120)) BackToStart(false);
            break;
        case LOGINSCREEN_DATA_DOWNLOAD:
            // The two buttons lie on either side of the centre with 10 pixels between them.
            // Acceptance is passed on before the post action runs, and declining drops that
            // action.
            if (in.ClickIn(C() - 155, C() - 5, Y() + 120, Y() + 160)) {
                if (ApplicationContext* context = Context()) context->AcceptDataDownloadPrompt();
                TitleScreen::ApplyPostAction();
            } else if (in.ret || in.ClickIn(C() + 5, C() + 155, Y() + 120, Y() + 160)) {
                TitleScreen::m_postAction = POST_ACTION_NONE;
                BackToStart(false);
            }
            break;
        case LOGINSCREEN_DOB_NOT_SET: DateOfBirthNotSet(in); break;
        case LOGINSCREEN_DOWNLOAD_LAUNCHER: DownloadLauncher(in); break;
        case LOGINSCREEN_ACCOUNT_RECOVERY: TitleScreen::AccountRecoveryTick(in.Screen()); break;
        case LOGINSCREEN_GAME_CENTER:
        case LOGINSCREEN_GOOGLE:
        case LOGINSCREEN_STEAM_ACCOUNT_CHECK:
        case LOGINSCREEN_STEAM_LINK:
        case LOGINSCREEN_STEAM_LOGIN:
        case LOGINSCREEN_STEAM_LINK_CONFIRM:
        case LOGINSCREEN_STEAM_REQUIRED:
        case LOGINSCREEN_WEB_LOGIN:
        case LOGINSCREEN_WAIT_FOR_FOCUS: TitleScreen::PartnerScreenTick(in.Screen()); break;
        default: break;
    }
}

// The bottom strip: the world button, the two check boxes and the legal
// links, measured from the bottom of the title area.
bool BottomStrip(const TickInput& in) {
    // True is returned only for the world button, because the switcher it opens takes over and the
    // rest of the tick must not run. After a check box or a link the tick goes on to the login
    // box.
    const int32_t bottom = TitleScreen::StripBottom();
    const int32_t xOf = TitleScreen::m_xOf;
    if (in.ClickIn(xOf + 20, xOf + 120, bottom - 55, bottom - 20)) {
        TitleScreen::WorldSwitchEnter();
        return true;
    }
    const int32_t w = TitleScreen::m_loginCheckboxWidth;
    const int32_t h = TitleScreen::m_loginCheckboxHeight;
    option::DeviceOptions* options = Options();
    Client* client = TheClient();
    if (in.ClickInHalfOpen(C() - TitleScreen::CHECKBOX_COLUMN, w, bottom - 82, h) && options != nullptr && client != nullptr) {
        // The flip comes before the save, so SaveDefaultWorld works from the new setting.
        TitleScreen::m_defaultWorldCheckboxTicked = !TitleScreen::m_defaultWorldCheckboxTicked;
        TitleScreen::SaveDefaultWorld();
    } else if (in.ClickInHalfOpen(C() - TitleScreen::CHECKBOX_COLUMN, w, bottom - 107, h) && options != nullptr) {
        options->ToggleFullscreen();
        TitleScreen::OnFullscreenChanged();
    }
    const dash3d::GridRect& terms = TitleScreen::m_termsAndConditionsLinkDimensions;
    // Both links are tested against the height of the terms link, 30 pixels up and down. While
    // that link has no width, neither of them reacts.
    if (in.clicked && terms.width > 0 && in.y >= terms.y - 30 && in.y <= terms.y + 30) {
        const dash3d::GridRect& privacy = TitleScreen::m_privacyPolicyLinkDimensions;
        if (in.x >= terms.x && in.x < terms.x + terms.width)
            TitleScreen::OpenPage(text::termsAndConditionsUrl);
        else if (privacy.width > 0 && in.x >= privacy.x && in.x < privacy.x + privacy.width)
            TitleScreen::OpenPage(text::privacyPolicyUrl);
    }
    return false;
}

void EaseLoginBox() {
    if (TitleScreen::m_sy == TitleScreen::m_targetSY) return;
    // Each tick covers a quarter of the remaining way: from 0 to 100 the precise position is 25,
    // then 43.75, then 57.8125. The fraction is kept in m_preciseSY, since steps added to the
    // whole-pixel m_sy would lose it.
    float step = (float(TitleScreen::m_targetSY) - TitleScreen::m_preciseSY) * 0.25f;
    // Quarter steps alone would get ever smaller, so once a step is under half a pixel the whole
    // remainder is taken. At 98.5 with a target of 100, the step of 0.375 becomes 100 - 98 = 2,
    // and 100.5 is cut to 100, which ends the movement.
    if (step > -0.5f && step < 0.5f) step = float(TitleScreen::m_targetSY - TitleScreen::m_sy);
    TitleScreen::m_preciseSY += step;
    TitleScreen::m_sy = int32_t(TitleScreen::m_preciseSY);
}

}  // namespace

void TitleScreen::Loop(javapal::RadiZeved& shell, graphics::Pix2D* target, const jstring::PixfontGeneric* large,
                       const jstring::PixfontGeneric* small) {
    if (m_backgroundMode && m_traceBackgroundModeLoginFlow)
        LOG_INFO("Using the TitleScreen in background mode to perform a logout transfer");
    ApplicationContext* context = Context();
    // The library is driven before any of the early returns below, so its work goes on while the
    // world switcher is open or the title screen is loading.
    if (context != nullptr && context->GetAuthLibWrapper() != nullptr) context->GetAuthLibWrapper()->MainLogic();
    // A world list on its way opens the switcher once it is in; while open
    // the switcher has the tick.
    if (!m_worldSwitcherOpen && GameWorld::HasWorldListDownloadStarted()) WorldSwitchEnter();
    if (m_worldSwitcherOpen) {
        WorldSwitchLoop(shell, target);
        return;
    }

    TickInput in;
    // Only the inputs that trigger something by themselves are masked in background mode: the
    // click, Return, Escape and Tab. The pointer, the modifiers and the typed digit are copied as
    // they are.
    const bool foreground = !m_backgroundMode;
    in.clicked = foreground && m_inputHandler.GetClicked();
    in.x = m_inputHandler.GetPointerX();
    in.y = m_inputHandler.GetPointerY();
    in.ret = foreground && m_inputHandler.GetReturn();
    in.escape = foreground && m_inputHandler.GetEscape();
    in.tab = foreground && m_inputHandler.GetTab();
    in.shift = m_inputHandler.GetShift();
    in.alt = m_inputHandler.GetAlt();
    in.console = m_inputHandler.GetConsole();
    in.digit = m_inputHandler.GetTypedDigit();
    // This has to follow the reads above, which it would otherwise empty, and to precede the
    // returns below, so that a click made while loading is not kept and acted on later.
    m_inputHandler.ResetInteractionState();

    Client* client = TheClient();
    // Without a client the tick behaves as on the plain title screen, and the helpers check for a
    // null client themselves.
    const MainState state = client != nullptr ? client->GetMainStates().GetMainState() : STATE_TITLESCREEN;
    // While the title screen still loads, a click only reaches the sound
    // controls, which are drawn with it.
    if (in.clicked && HandleAudioButtons(in.x, in.y)) return;
    if (state == STATE_TITLESCREEN_LOADING) return;
    if (state != STATE_TITLESCREEN && state != STATE_TITLESCREEN_LOGIN_ERROR && state != STATE_WORLD_HOP) return;

    // A client without a language set counts as English. In other languages the strip is not
    // tested at all, so its areas take no clicks.
    const bool english = client == nullptr || client->GetSettings().GetLanguage() == nullptr || client->GetSettings().GetLanguage() == &Language::EN;
    if (english && BottomStrip(in)) return;

    // The box moves before the clicks are tested, so Y() gives this tick's position in the check
    // below and in the screen's handler.
    EaseLoginBox();
    const int32_t halfBox = m_titleBoxWidth / 2;
    // A click outside the box puts the input form away. This runs before the screen's handler, so
    // a form that the handler opens for the same click stays open.
    if (in.clicked && context != nullptr &&
        (in.x < C() - halfBox || in.x > C() + halfBox || in.y < m_sy || in.y > m_sy + m_titleBoxHeight))
        context->CloseActiveInputForm();

    HandleScreen(in, large, small);
}

}  // namespace tvk::quellmark
