// The partner sign-ins of the title screen: Game Center, Google, the game
// store and the account web sign-in, started only where the auth library
// offers them, and the screens that wait for their outcome. A sign-in that
// succeeds hands the login state machine a federated login.
#include <functional>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/title_screen_services.h"
#include "hal/system/auth/tokenauth/token_auth_login_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark {

// The player's answer on the link screen, kept here until the confirm screen passes it to
// MoveToSteamLoginFlow.
int32_t TitleScreen::m_steamLinkHint = tvk::auth::ACCOUNT_HINT_CHECK;
// Both Steam link screens test clicks against this pair of buttons, but with different meanings:
// the first asks which kind of account to use, the second whether that answer stands.
dash3d::GridRect TitleScreen::m_steamLinkYesBtn;
dash3d::GridRect TitleScreen::m_steamLinkNoBtn;
// When the last web sign-in was requested, in milliseconds of NowMillis; WebSignInTick measures
// its time limit from here.
int64_t TitleScreen::m_lastTorvikWebFlowRequest = 0;

namespace {

using namespace titlescreen;
using auth::ThirdPartySignInResult;

// The authenticator user hash a partner or web sign-in stands for.
constexpr int32_t PARTNER_USER_HASH = -1000;
// Time between two steps of the dots in ThrobMessage. With four steps a full cycle takes 2000 ms.
constexpr int32_t THROB_STEP_MS = 500;
// Web sign-in outcomes that log in (a success, or one with pending
// transactions the login applies).
constexpr tvk::auth::AuthSDKTokenResponse WEB_SIGN_IN_SUCCESS = tvk::auth::SUCCESS;
constexpr tvk::auth::AuthSDKTokenResponse WEB_SIGN_IN_PENDING_TRANSACTIONS = tvk::auth::PENDING_TRANSACTIONS;

// While this is null, NowMillis uses the system time.
TitleScreen::MillisClock g_millisClock = nullptr;

// The account the sign-in won, stored, and the federated login started.
void LogInWithPartnerAccount() {
    LoginManager* manager = Manager();
    // The hash must not be 0, because DetermineInitialScreen takes 0 for no account and would
    // throw the refresh token away.
    if (manager != nullptr) manager->SetAuthenticatorUserHash(PARTNER_USER_HASH);
    TitleScreen::SetLoginCredentials(PARTNER_USER_HASH, "");
    // The federated login has to be prepared before EnterLoginState below hands over to the login
    // states.
    if (manager != nullptr) manager->PrepareFederatedLogin();
    if (Client* client = TheClient()) client->DeriveTOTPMode(false);
    TitleScreen::EnterLoginState();
}

void PartnerSuccess() {
    ShowLines(constants::text::triple::connecting);
    LogInWithPartnerAccount();
}

// Goes back without forgetting the account: a refresh token that is still available can lead to
// the play-now screen. reset clears only the typed fields.
void BackToStart(bool reset) { TitleScreen::MoveToInitialScreen(reset, false); }

void ShowError(const char* line1, const char* line2, const char* line3, int32_t screen) {
    TitleScreen::LoginMes(line1, line2, line3);
    TitleScreen::m_loginscreen = screen;
}

// The platform sign-ins' outcome; true when it is still awaited or has
// logged in, leaving only the failures to the caller.
bool WaitOrLogIn(ThirdPartySignInResult& result) {
    // A missing manager counts as a failure, so the caller shows its error instead of waiting for
    // a result that cannot come.
    LoginManager* manager = Manager();
    result = manager != nullptr ? manager->GetThirdPartySignInResult() : ThirdPartySignInResult::FAILED;
    if (result == ThirdPartySignInResult::WAITING) return true;
    if (result != ThirdPartySignInResult::SUCCESS) return false;
    // The waiting screen is left before the login starts. PartnerScreenTick picks its handler by
    // m_loginscreen, so the next tick does not read the same success and log in twice.
    TitleScreen::m_loginscreen = LOGINSCREEN_PLAY_NOW;
    PartnerSuccess();
    return true;
}

// Sorts the Game Center failures once WaitOrLogIn has dealt with waiting and success. An
// ineligible player gets a screen of its own, while the default case, which also takes a cancelled
// sign-in, offers another try.
void GameCenterTick() {
    ThirdPartySignInResult result;
    if (WaitOrLogIn(result)) return;
    switch (result) {
        case ThirdPartySignInResult::FAILED_OTHER:
            TitleScreen::ReportEvent(auth::AppsFlyerEvent::GAME_CENTER_ERROR_UNAVAILABLE);
            ShowError("Game Center is disabled.", "Please go to your settings and enable",
                      "Game Center if you wish to use this.", LOGINSCREEN_ERROR_TRY_AGAIN);
            return;
        case ThirdPartySignInResult::FAILED_NOT_AUTHORISED:
            TitleScreen::ReportEvent(auth::AppsFlyerEvent::GAME_CENTER_ERROR_UNDERAGE);
            ShowError("Sorry, you are not eligible to play.", "For more information, please take a look at",
                      "our terms and conditions.", LOGINSCREEN_NOT_ELIGIBLE);
            return;
        default:
            TitleScreen::ReportEvent(auth::AppsFlyerEvent::GAME_CENTER_ERROR_UNAVAILABLE);
            ShowError("Unable to connect to Game Center.", "Please wait and try again.", "",
                      LOGINSCREEN_ERROR_TRY_AGAIN);
            return;
    }
}

// A cancelled Google sign-in is the player's own choice and returns to the account choice without
// an error; other failures offer another try.
void GoogleTick() {
    ThirdPartySignInResult result;
    if (WaitOrLogIn(result)) return;
    switch (result) {
        case ThirdPartySignInResult::CANCELLED: TitleScreen::m_loginscreen = LOGINSCREEN_NEW_EXISTING_USER; return;
        default:
            ShowError("Unable to connect to Google.", "Please wait and try again.", "", LOGINSCREEN_ERROR_TRY_AGAIN);
            return;
    }
}

// Acts on the outcome of the federated sign-in. A missing link is not shown as an error but leads
// to the question whether to link an existing account or make a new one; SteamLinkTick takes over
// from there.
void SteamLoginTick() {
    LoginManager* manager = Manager();
    const tvk::auth::TokenAuthLoginState state =
        manager != nullptr ? manager->GetFederatedSignInResult() : tvk::auth::TOKEN_AUTH_IDLE;
    if (tvk::auth::IsFinished(state)) {
        if (state == tvk::auth::LOGIN_FAILED_LINK_NEEDED) {
            TitleScreen::m_loginscreen = LOGINSCREEN_STEAM_LINK;
        } else if (state == tvk::auth::TOKEN_AUTH_SUCCESS) {
            // As in WaitOrLogIn, the screen changes first so that the success is acted on only
            // once.
            TitleScreen::m_loginscreen = LOGINSCREEN_MESSAGE_OK;
            PartnerSuccess();
        } else {
            LOG_WARN("Steam Login Failed, error %i", static_cast<int>(state));
            ShowError("Unable to connect to Steam.", "Please wait and try again.", "", LOGINSCREEN_ERROR_TRY_AGAIN);
        }
        return;
    }
    // The link page went to the system browser: wait for the player to
    // come back to the window.
    if (state == tvk::auth::LOGIN_WAITING_LINK_COMPLETE_EXTERNAL_BROWSER && !javapal::RadiZeved::HasFocus())
        TitleScreen::m_loginscreen = LOGINSCREEN_WAIT_FOR_FOCUS;
}

// Holds until the window has focus again, then drops the outcome of the sign-in that went to the
// browser and chooses the first screen anew. The typed fields are kept.
void WaitForFocusTick() {
    if (!javapal::RadiZeved::HasFocus()) return;
    if (LoginManager* manager = Manager()) manager->ClearFederatedSignInResult();
    BackToStart(false);
}

void WebSignInTick() {
    LoginManager* manager = Manager();
    // Without a manager the result is a failure, which ends the wait and returns to the start.
    const tvk::auth::AuthSDKTokenResponse result =
        manager != nullptr ? manager->GetTorvikWebAuthResult() : tvk::auth::FAILED;
    if (result == WEB_SIGN_IN_SUCCESS || result == WEB_SIGN_IN_PENDING_TRANSACTIONS) {
        TitleScreen::m_loginscreen = LOGINSCREEN_PLAY_NOW;
        // PartnerSuccess is not used here, so the lines set by MoveToTorvikWebFlow stay up instead
        // of the connecting text.
        LogInWithPartnerAccount();
        return;
    }
    if (result == tvk::auth::RESULT_NOT_READY) return;
    if (result == tvk::auth::REQUEST_IN_PROGRESS) {
        // A request in progress is given up only when more than the limit has passed; at exactly
        // the limit it still waits. The limit does not apply to RESULT_NOT_READY, which returned
        // above.
        if (TitleScreen::NowMillis() - TitleScreen::m_lastTorvikWebFlowRequest <= TitleScreen::WEB_SIGN_IN_LIMIT_MS)
            return;
        TitleScreen::ReportEvent(auth::AppsFlyerEvent::TORVIK_WEB_AUTH_FAILURE);
        BackToStart(true);
        return;
    }
    // The general failure is the default, and only a cancelled or unauthorised sign-in replaces it
    // with a more exact event.
    const char* event = auth::AppsFlyerEvent::TORVIK_WEB_AUTH_FAILURE;
    if (result == tvk::auth::SIGN_IN_CANCELLED)
        event = auth::AppsFlyerEvent::TORVIK_WEB_AUTH_CANCELLED;
    else if (result == tvk::auth::SIGN_IN_NOT_AUTHORISED)
        event = auth::AppsFlyerEvent::TORVIK_WEB_AUTH_NOT_AUTHORISED;
    TitleScreen::ReportEvent(event);
    BackToStart(true);
    // The outcome has now been reported, so the result is put back to its waiting value and a
    // later web sign-in does not begin with this failure.
    if (manager != nullptr) manager->SetTorvikWebAuthResult(tvk::auth::RESULT_NOT_READY);
}

// Checks for a Steam account without asking the player anything. An idle state starts the sign-in,
// an ended one moves on to the account choice, and the states between show moving dots, though not
// in background mode.
void SteamAccountCheckTick() {
    const bool trace = TitleScreen::m_backgroundMode && TitleScreen::m_traceBackgroundModeLoginFlow;
    if (trace) LOG_INFO("Background mode login flow: LOGINSCREEN_STEAM_ACCOUNT_CHECK (first time)");
    LoginManager* manager = Manager();
    auth::AuthLibWrapper* library = AuthLibrary();
    const tvk::auth::TokenAuthLoginState state =
        manager != nullptr ? manager->GetFederatedSignInResult() : tvk::auth::TOKEN_AUTH_IDLE;
    if (state == tvk::auth::TOKEN_AUTH_IDLE) {
        if (library != nullptr) library->AuthenticateWithFederated(tvk::auth::ACCOUNT_HINT_CHECK, tvk::auth::STEAM);
    } else if (state >= tvk::auth::TOKEN_AUTH_SUCCESS) {
        if (trace) LOG_INFO("Background mode login flow: Advancing to NEW_EXISTING_USER");
        TitleScreen::m_loginscreen = LOGINSCREEN_NEW_EXISTING_USER;
    } else if (!TitleScreen::m_backgroundMode) {
        TitleScreen::ThrobMessage("Checking Steam Account");
    }
}

// Asks whether the Steam user has an account to link. Yes stores the existing-account hint, No the
// new-account hint, and both go on to the confirm screen before anything is sent.
void SteamLinkTick(const TitleScreenInput& in) {
    // The question needs an answer from the player, so the title screen is brought up first;
    // ResumeInForeground keeps the link screen and its lines.
    if (TitleScreen::m_backgroundMode) TitleScreen::ResumeInForeground();
    if (in.ClickInRect(TitleScreen::m_steamLinkYesBtn)) {
        TitleScreen::m_steamLinkHint = tvk::auth::ACCOUNT_HINT_EXISTING;
        TitleScreen::m_loginscreen = LOGINSCREEN_STEAM_LINK_CONFIRM;
    } else if (in.ClickInRect(TitleScreen::m_steamLinkNoBtn)) {
        TitleScreen::m_steamLinkHint = tvk::auth::ACCOUNT_HINT_NEW;
        TitleScreen::m_loginscreen = LOGINSCREEN_STEAM_LINK_CONFIRM;
    }
}

// Yes starts the Steam sign-in again with the stored hint, and No returns to the question. For
// example, No on the link screen followed by Yes here signs in with ACCOUNT_HINT_NEW.
void SteamLinkConfirmTick(const TitleScreenInput& in) {
    if (in.ClickInRect(TitleScreen::m_steamLinkYesBtn)) {
        TitleScreen::MoveToSteamLoginFlow(static_cast<tvk::auth::AuthAccountHint>(TitleScreen::m_steamLinkHint));
    } else if (in.ClickInRect(TitleScreen::m_steamLinkNoBtn)) {
        TitleScreen::m_loginscreen = LOGINSCREEN_STEAM_LINK;
    }
}

// Starts a partner's sign-in through the library (start says whether it
// could); the result then waits for the partner, else it has failed.
void BeginThirdPartySignIn(const std::function<bool(auth::AuthLibWrapper&)>& start) {
    LoginManager* manager = Manager();
    if (manager == nullptr) return;
    auth::AuthLibWrapper* library = AuthLibrary();
    // WAITING is set before the sign-in starts. Set afterwards, it could overwrite a result that
    // had already arrived during the call.
    manager->SetThirdPartySignInResult(ThirdPartySignInResult::WAITING);
    // A missing library is tested first, so start is never called on a null pointer. The FAILED
    // set here is turned into an error by the next tick of the waiting screen.
    if (library == nullptr || !start(*library)) manager->SetThirdPartySignInResult(ThirdPartySignInResult::FAILED);
}

}  // namespace

// Replaces the clock behind the web sign-in limit and the moving dots; nullptr brings the system
// time back.
void TitleScreen::SetMillisClock(MillisClock clock) { g_millisClock = clock; }

int64_t TitleScreen::NowMillis() {
    return g_millisClock != nullptr ? g_millisClock() : core::SafeTime::CurrentTimeMillis();
}

// Tests the same three abilities StartPartnerSignIn chooses from. A partner added to one needs
// adding to the other, or the offer and the start no longer agree.
bool TitleScreen::OffersPartnerSignIn() {
    const auth::AuthLibWrapper* library = AuthLibrary();
    return library != nullptr &&
           (library->SupportsGameCenter() || library->SupportsGoogleLogin() || library->SupportsSteamLogin());
}

// Takes the first partner the library supports, in the order Game Center, Google, Steam. action
// and move must name the same flow: move starts it now, while action lets ApplyPostAction start it
// after an intermediate screen.
void TitleScreen::StartPartnerSignIn() {
    const auth::AuthLibWrapper* library = AuthLibrary();
    if (library == nullptr) return;
    PostAction action = POST_ACTION_NONE;
    void (*move)() = nullptr;
    if (library->SupportsGameCenter()) {
        action = POST_ACTION_GAME_CENTER;
        move = &MoveToGameCenterFlow;
    } else if (library->SupportsGoogleLogin()) {
        action = POST_ACTION_GOOGLE;
        move = &MoveToGoogleLoginFlow;
    } else if (library->SupportsSteamLogin()) {
        action = POST_ACTION_STEAM;
        // MoveToSteamLoginFlow needs a hint and so does not fit the plain function pointer; a
        // lambda without captures does.
        move = [] { MoveToSteamLoginFlow(tvk::auth::ACCOUNT_HINT_CHECK); };
    } else {
        return;
    }
    // The chain stops at the first screen put up, so only one is shown and only that one stores
    // the action. ApplyPostAction makes the remaining checks later, in the same order.
    if (OpenTermsAndPrivacyScreen(action) || OpenDataDownloadPrompt(action) || ShowWorldWarningScreen(action)) return;
    move();
}

void TitleScreen::MoveToGameCenterFlow() {
    m_previousLoginFlow = FLOW_GAME_CENTER;
    ReportEvent(auth::AppsFlyerEvent::CONTINUE_WITH_GAME_CENTER);
    m_loginscreen = LOGINSCREEN_GAME_CENTER;
    LoginMes("Accessing Game Center...", "", "");
    BeginThirdPartySignIn([](auth::AuthLibWrapper& library) {
        // Support is tested again because ApplyPostAction can also lead here, without the choice
        // made in StartPartnerSignIn. Returning false becomes a failed result.
        if (!library.SupportsGameCenter()) return false;
        library.AuthenticateWithGameCenter();
        return true;
    });
}

// The start function here returns true in every case, so a failure comes from a missing library or
// from the result set later.
void TitleScreen::MoveToGoogleLoginFlow() {
    m_previousLoginFlow = FLOW_GOOGLE;
    m_loginscreen = LOGINSCREEN_GOOGLE;
    LoginMes("Connecting to Google...", "", "");
    BeginThirdPartySignIn([](auth::AuthLibWrapper& library) {
        library.AuthenticateWithGooglePlay();
        return true;
    });
}

// Starts or restarts the Steam sign-in. The hint is ACCOUNT_HINT_CHECK on a first try and the
// player's answer when it comes from the link confirm screen.
void TitleScreen::MoveToSteamLoginFlow(tvk::auth::AuthAccountHint hint) {
    m_previousLoginFlow = FLOW_STEAM;
    m_loginscreen = LOGINSCREEN_STEAM_LOGIN;
    LoginMes("Connecting to Steam...", "", "");
    auth::AuthLibWrapper* library = AuthLibrary();
    if (library == nullptr) return;
    // The old outcome must go before the new request. After a LOGIN_FAILED_LINK_NEEDED, for
    // instance, SteamLoginTick would otherwise read it again and return to the link question at
    // once.
    if (LoginManager* manager = Manager()) manager->ClearFederatedSignInResult();
    library->AuthenticateWithFederated(hint, tvk::auth::STEAM);
}

void TitleScreen::MoveToTorvikWebFlow() {
    m_previousLoginFlow = FLOW_WEB;
    ReportEvent(auth::AppsFlyerEvent::CONTINUE_WITH_VD_ACCOUNT);
    m_loginscreen = LOGINSCREEN_WEB_LOGIN;
    LoginMes("Connecting to Torvik...", "", "");
    LoginManager* manager = Manager();
    auth::AuthLibWrapper* library = AuthLibrary();
    if (library != nullptr) {
        // Result and start time are both set before the request is made, so WebSignInTick sees
        // neither an earlier outcome nor an earlier start time.
        if (manager != nullptr) manager->SetTorvikWebAuthResult(tvk::auth::RESULT_NOT_READY);
        m_lastTorvikWebFlowRequest = NowMillis();
        library->AuthenticateWithTorvikWeb();
    } else {
        // With no library there is nothing to wait for: the result is marked as failed and the
        // first screen replaces the web login screen at once.
        if (manager != nullptr) manager->SetTorvikWebAuthResult(tvk::auth::FAILED);
        MoveToInitialScreen(true, false);
    }
}

// Puts zero to three dots on both sides of the text, by the clock alone and without a counter. At
// 1250 ms, 1250 / 500 gives 2 and 2 % 4 stays 2, so two dots stand on each side; at 2000 ms there
// are none again. The clock must not be negative, since the count becomes an unsigned length.
void TitleScreen::ThrobMessage(const std::string& text) {
    const int64_t dots = (NowMillis() / THROB_STEP_MS) % 4;
    const std::string throb(size_t(dots), '.');
    LoginMes("", throb + text + throb, "");
}

// Runs the handler of the screen that is current on entry. A handler moves on by setting
// m_loginscreen, and the new screen gets its own handler at the next tick. Screens outside this
// list are left alone.
void TitleScreen::PartnerScreenTick(const TitleScreenInput& in) {
    switch (m_loginscreen) {
        case LOGINSCREEN_GAME_CENTER: GameCenterTick(); break;
        case LOGINSCREEN_GOOGLE: GoogleTick(); break;
        case LOGINSCREEN_STEAM_LOGIN: SteamLoginTick(); break;
        case LOGINSCREEN_WAIT_FOR_FOCUS: WaitForFocusTick(); break;
        case LOGINSCREEN_WEB_LOGIN: WebSignInTick(); break;
        case LOGINSCREEN_STEAM_ACCOUNT_CHECK: SteamAccountCheckTick(); break;
        case LOGINSCREEN_STEAM_LINK: SteamLinkTick(in); break;
        case LOGINSCREEN_STEAM_LINK_CONFIRM: SteamLinkConfirmTick(in); break;
        case LOGINSCREEN_STEAM_REQUIRED:
            // The player has to read this message, so background mode ends up on the title screen
            // here too. The tick offers no way on, as the text asks for a restart.
            if (m_backgroundMode) ResumeInForeground();
            LoginMes("Steam must be running to continue.", "Please make sure Steam is running and",
                     "then restart Quellmark.");
            break;
        default: break;
    }
}

}  // namespace tvk::quellmark
