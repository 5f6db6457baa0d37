// The title screen's moves from one login screen to the next: the first
// screen (a stored account or not), the login form with the remembered
// username, the intermediate screens (terms, data download, world warning)
// with the action they resume, and the start of a password or token login,
// which hands the client to the login state machine.
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/title_screen_services.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

namespace {

namespace text = constants::text;
using namespace titlescreen;

// World flag bits that ask for a warning before logging in.
constexpr int32_t WORLD_FLAG_PVP = 0x4;
constexpr int32_t WORLD_FLAG_HIGH_RISK = 0x400;
constexpr int32_t WORLD_FLAG_NO_SAVE = 0x2000000;

// Password logins on this platform never ask for tokens.
bool ShouldRequestTokens() { return false; }

}  // namespace

// Picks the login state from the current main state: a world hop goes on to STATE_WORLD_HOP_LOGIN,
// anything else to STATE_LOGIN. Callers prepare the login manager and the TOTP mode first and call
// this last, since it hands control to the login states.
void TitleScreen::EnterLoginState() {
    Client* client = TheClient();
    if (client == nullptr) return;
    client->GetMainStates().SetMainState(client->GetMainStates().GetMainState() == STATE_WORLD_HOP ? STATE_WORLD_HOP_LOGIN : STATE_LOGIN);
}

// Sends one event under the same name to attribution and to analytics. Without a context the event
// is dropped, so callers need no check of their own.
void TitleScreen::ReportEvent(const char* event) {
    ApplicationContext* context = Context();
    if (context == nullptr) return;
    context->SendAttributionEvent(event);
    context->SendAnalyticsEvent(event);
}

void TitleScreen::OpenPage(const std::string& url) {
    if (ApplicationContext* context = Context()) context->OpenURL(url, true);
}

// Chooses the first screen and, on the way, changes the stored account, so it is not a plain
// query. A refresh token with a user hash leads to LOGINSCREEN_PLAY_NOW. With forgetAccount, or
// without a token, the token and the hash are wiped and the new-or-existing-user screen is chosen.
int32_t TitleScreen::DetermineInitialScreen(bool forgetAccount) {
    LoginManager* manager = Manager();
    ApplicationContext* context = Context();
    if (manager != nullptr && manager->IsRefreshTokenAvailable() && !forgetAccount) {
        // The launcher case returns before the device preferences are read, so the hash and the
        // display name keep the values they already have.
        if (manager->IsUsingTorvikLauncher()) return LOGINSCREEN_PLAY_NOW;
        if (context != nullptr) {
            // A missing preference loads as 0, which the test below takes for no account. A
            // negative hash, such as the -1000 of the partner sign-ins, still counts as an
            // account.
            manager->SetAuthenticatorUserHash(context->LoadPreferenceFromDevice(ApplicationContext::AUTHENTICATOR_HASH, 0));
            SetDisplayName(context->LoadPreferenceFromDevice(ApplicationContext::DISPLAYNAME_KEY, std::string()));
        }
        // Without a context nothing was loaded above, and the hash the manager already held
        // decides.
        if (manager->GetAuthenticatorUserHash() != 0) return LOGINSCREEN_PLAY_NOW;
        // Tokens without the account they belong to are of no use.
        SetDisplayName("");
        manager->InvalidateRefreshToken();
        if (context != nullptr) context->RemovePreferenceFromDevice(ApplicationContext::DISPLAYNAME_KEY);
        return LOGINSCREEN_NEW_EXISTING_USER;
    }
    if (manager != nullptr) {
        manager->InvalidateRefreshToken();
        manager->SetAuthenticatorUserHash(0);
    }
    SetDisplayName("");
    return LOGINSCREEN_NEW_EXISTING_USER;
}

// Screen, message lines and open input form are reset on each call; resetFields decides only
// whether the typed name, password, pin and date of birth go too. A caller that passes false lets
// the player find the typed values again.
void TitleScreen::MoveToInitialScreen(bool resetFields, bool forgetAccount) {
    m_loginscreen = DetermineInitialScreen(forgetAccount);
    LoginMes("", "", "");
    if (ApplicationContext* context = Context()) context->CloseActiveInputForm();
    if (!resetFields) return;
    m_loginUser.clear();
    m_loginPass.clear();
    m_loginTotpPin = 0;
    m_loginTotpPinString.clear();
    ClearDobCharacters();
    m_currentDobCharacter = 0;
}

// A name already typed wins over the cached one. Otherwise the remember-username setting is made
// to follow the cache: on when a name was found, off when it was empty or there were no device
// options.
void TitleScreen::RestoreLoginUserFromRememberedUsername() {
    if (!m_loginUser.empty()) return;
    Client* client = TheClient();
    if (client == nullptr) return;
    const option::DeviceOptions* options = client->GetComputerSettings().GetDeviceOptions();
    const std::string cached = options != nullptr ? options->GetCachedUserName() : std::string();
    if (!cached.empty()) {
        m_loginUser = cached;
        client->GetComputerSettings().SetRememberUsername(true);
    } else {
        client->GetComputerSettings().SetRememberUsername(false);
    }
}

// Puts the cursor where typing is still needed: in the password field if the username is both
// remembered and filled in, otherwise in the username field.
void TitleScreen::SetDefaultLoginSelect() {
    Client* client = TheClient();
    if (client != nullptr && client->GetComputerSettings().GetRememberUsername() && !m_loginUser.empty())
        SelectPasswordField();
    else
        SelectUsernameField();
}

// Opens the login form, unless a refresh token makes it needless. In that case the play-now screen
// is shown and the method leaves early, with the previous flow, the lines and the typed password
// untouched.
void TitleScreen::MoveToUserPassEntryScreen(bool clearPassword) {
    LoginManager* manager = Manager();
    if (manager != nullptr && manager->IsRefreshTokenAvailable()) {
        m_loginscreen = LOGINSCREEN_PLAY_NOW;
        return;
    }
    m_previousLoginFlow = FLOW_USERNAME_PASSWORD;
    ShowLines(text::triple::pleaselogin);
    m_loginscreen = LOGINSCREEN_USERNAME_PASSWORD;
    if (clearPassword) m_loginPass.clear();
    // The username has to be restored before SetDefaultLoginSelect runs, because that reads both
    // m_loginUser and the remember setting changed here.
    RestoreLoginUserFromRememberedUsername();
    SetupUserPassInputForm();
    SetDefaultLoginSelect();
}

// Prefers the auth library's own account creation. Without a library the creation page is opened
// through OpenPage, at an address built from the secure base URL, and no event is reported.
void TitleScreen::LaunchAccountCreationFlow() {
    LOG_INFO("launchAccountCreationFlow");
    if (auth::AuthLibWrapper* library = AuthLibrary()) {
        ReportEvent(auth::AppsFlyerEvent::ACCOUNT_CREATION_INITIATED);
        library->LaunchAccountCreationFlow();
        return;
    }
    if (Client* client = TheClient())
        OpenPage(client->GetConfigDocument().GetBaseUrl("secure", true) +
                 "m=account-creation/g=quellmark/create_account_funnel.ws");
}

// Returns true when the terms screen was put up, and the caller must then stop. The action is
// stored in m_postAction so that ApplyPostAction can resume it. On false neither the screen nor
// the stored action has changed.
bool TitleScreen::OpenTermsAndPrivacyScreen(int32_t postAction) {
    Client* client = TheClient();
    if (client == nullptr || client->HasAcceptedTermsAndPrivacy()) return false;
    m_loginscreen = LOGINSCREEN_TERMS_AND_PRIVACY;
    m_postAction = postAction;
    return true;
}

// Keeps the same contract as OpenTermsAndPrivacyScreen. A missing context counts as nothing to
// ask, so the caller goes on.
bool TitleScreen::OpenDataDownloadPrompt(int32_t postAction) {
    ApplicationContext* context = Context();
    if (context == nullptr || context->HasAcceptedDataDownloadPrompt()) return false;
    m_loginscreen = LOGINSCREEN_DATA_DOWNLOAD;
    m_postAction = postAction;
    return true;
}

// Warns about the current world by its flags, with the same return contract as the two screens
// above. The no-save warning outranks the others: flags 0x404 show the combined high-risk PvP
// text, 0x4 the PvP text alone, and 0x2000404 only the no-save text.
bool TitleScreen::ShowWorldWarningScreen(int32_t postAction) {
    Client* client = TheClient();
    // Once the warning is accepted this returns false, which lets the resumed action through
    // instead of showing the same warning again.
    if (m_worldWarningAccepted || client == nullptr) return false;
    const int32_t flags = client->GetConfigDocument().GetWorldFlags();
    const bool pvp = (flags & WORLD_FLAG_PVP) != 0;
    const bool highRisk = (flags & WORLD_FLAG_HIGH_RISK) != 0;
    if ((flags & WORLD_FLAG_NO_SAVE) != 0) {
        m_loginTitle.clear();
        ShowLines(text::triple::login_notification_nosave);
    } else if (pvp || highRisk) {
        m_loginTitle = text::login_warning_title;
        ShowLines(pvp && highRisk ? text::triple::login_warning_high_risk_pvp
                                  : (pvp ? text::triple::login_warning_pvp : text::triple::login_warning_high_risk));
    } else {
        return false;
    }
    m_loginscreen = LOGINSCREEN_WORLD_WARNING;
    m_postAction = postAction;
    return true;
}

// Resumes the action an intermediate screen was holding. The checks run again from the start on
// each call, so an action released by the terms screen can still stop at the data download and
// then at the world warning, carrying the same m_postAction along.
void TitleScreen::ApplyPostAction() {
    if (OpenTermsAndPrivacyScreen(m_postAction) || OpenDataDownloadPrompt(m_postAction)) return;
    bool warned = false;
    switch (m_postAction) {
        // Account creation starts no login, so no world warning is asked for. The title screen
        // returns to its first screen with the typed fields kept.
        case POST_ACTION_CREATE_ACCOUNT:
            LaunchAccountCreationFlow();
            MoveToInitialScreen(false, false);
            break;
        case POST_ACTION_GAME_CENTER:
            warned = ShowWorldWarningScreen(m_postAction);
            if (!warned) MoveToGameCenterFlow();
            break;
        case POST_ACTION_GOOGLE:
            warned = ShowWorldWarningScreen(m_postAction);
            if (!warned) MoveToGoogleLoginFlow();
            break;
        case POST_ACTION_STEAM:
            warned = ShowWorldWarningScreen(m_postAction);
            if (!warned) MoveToSteamLoginFlow(tvk::auth::ACCOUNT_HINT_CHECK);
            break;
        case POST_ACTION_TOKEN_LOGIN:
            warned = ShowWorldWarningScreen(POST_ACTION_TOKEN_LOGIN);
            if (!warned) InitiateGameTokenLogin(false, false);
            break;
        // Takes POST_ACTION_NONE and any other value without a case of its own as a sign-in with a
        // username: through the web where the library supports it, otherwise through the form with
        // the typed password kept.
        default:
            warned = ShowWorldWarningScreen(m_postAction);
            if (!warned) {
                ReportEvent(auth::AppsFlyerEvent::CONTINUE_WITH_VD_ACCOUNT);
                const auth::AuthLibWrapper* library = AuthLibrary();
                if (library != nullptr && library->SupportsTorvikWebLogin())
                    MoveToTorvikWebFlow();
                else
                    MoveToUserPassEntryScreen(false);
            }
            break;
    }
    // A warning put up now keeps the action for its own Accept, which would
    // otherwise resume the wrong flow.
    if (!warned) m_postAction = POST_ACTION_NONE;
}

void TitleScreen::DirectLogin() {
    if (ApplicationContext* context = Context()) context->CloseActiveInputForm();
    ShowLines(text::triple::connecting);
    PreparePasswordLogin(m_loginPass, ShouldRequestTokens());
}

// Starts a password login, after a check for pending transactions where there is an auth library.
// The method is called repeatedly until that check has a result; without a library it goes
// straight through in one call.
void TitleScreen::PreparePasswordLogin(const std::string& password, bool requestTokens) {
    LoginManager* manager = Manager();
    if (auth::AuthLibWrapper* library = AuthLibrary()) {
        // The connecting screen doubles as the mark that the check is already running, so repeated
        // calls only poll and do not start a second one.
        if (m_loginscreen != LOGINSCREEN_CONNECTING) {
            m_loginscreen = LOGINSCREEN_CONNECTING;
            library->InitiatePendingTransactionsCheck();
        }
        const std::optional<bool> pending = library->GetPendingTransactionResult();
        // Asked again every frame while the connecting screen shows.
        if (!pending.has_value()) return;
        // The value inside the optional picks the login: true asks for tokens only, false makes
        // the normal password login.
        if (manager != nullptr) {
            if (*pending)
                manager->PreparePasswordLoginForTokenOnlyRequest(password);
            else
                manager->PreparePasswordLogin(password, requestTokens);
        }
    } else if (manager != nullptr) {
        manager->PreparePasswordLogin(password, requestTokens);
    }
    // Leaving the connecting screen lets the next attempt start a check of its own, as the test on
    // m_loginscreen above then holds again.
    m_loginscreen = LOGINSCREEN_USERNAME_PASSWORD;
    if (Client* client = TheClient()) client->DeriveTOTPMode(false);
    EnterLoginState();
}

// Logs in with game tokens instead of a password. refresh goes to the login manager and pinEntered
// to the TOTP mode, both before the login state is entered.
void TitleScreen::InitiateGameTokenLogin(bool refresh, bool pinEntered) {
    ShowLines(text::triple::connecting);
    if (LoginManager* manager = Manager()) manager->PrepareGameTokenLogin(refresh);
    if (Client* client = TheClient()) client->DeriveTOTPMode(pinEntered);
    EnterLoginState();
}

// Repeats the Steam sign-in only if Steam was the last flow used and the library still supports
// it. Every other case, a null library included, logs in with the game tokens.
void TitleScreen::Start3rdPartyLoginFlow(auth::AuthLibWrapper* library) {
    if (m_previousLoginFlow == FLOW_STEAM && library != nullptr && library->SupportsSteamLogin()) {
        MoveToSteamLoginFlow(tvk::auth::ACCOUNT_HINT_CHECK);
        return;
    }
    InitiateGameTokenLogin(false, false);
}

void TitleScreen::ApplyPendingTransactions() {
    if (auth::AuthLibWrapper* library = AuthLibrary()) library->ApplyPendingTransactions();
}

// Switches the main state to the title screen without changing what the player sees. Screen and
// lines are copied before the switch and put back after it, so whatever the state change does to
// them is undone.
void TitleScreen::ResumeInForeground() {
    const int32_t screen = m_loginscreen;
    const std::string line1 = m_loginMes1;
    const std::string line2 = m_loginMes2;
    const std::string line3 = m_loginMes3;
    if (Client* client = TheClient()) client->GetMainStates().SetMainState(STATE_TITLESCREEN);
    m_loginscreen = screen;
    LoginMes(line1, line2, line3);
}

// Logs in with credentials from a file, which needs both a directory and a filename to be set; if
// either is empty the not-found lines are shown.
void TitleScreen::LoadDevCredentialsFromFile() {
    LoginManager* manager = Manager();
    if (manager == nullptr || manager->GetDevCredentialsOutputDirectory().IsEmpty() ||
        manager->GetDevCredentialsFilename().IsEmpty()) {
        ShowLines(text::triple::loginDevFileNotFound);
        return;
    }
    std::string loginName;
    std::string password;
    // Loading goes into local strings first, so a failed load leaves the typed username and
    // password as they were.
    if (!manager->LoadDevCredentials(loginName, password)) return;
    m_loginUser = loginName;
    m_loginPass = password;
    DirectLogin();
}

}  // namespace tvk::quellmark
