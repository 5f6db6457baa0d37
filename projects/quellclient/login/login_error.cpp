// How a refused or failed login ends: the title screen's screen and its three
// lines for each code, the authenticator's codes kept on main state 11, the
// silent config reload the first out-of-date reply asks for, and the common
// ending that keeps or forgets a signed-in account.
#include "quellclient/login/login_attempt.h"

#include "quellclient/client/client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

namespace {

using constants::text::TextTriple;
namespace triple = constants::text::triple;

constexpr int32_t LOGIN_ERROR_AUTHENTICATOR_NEEDED = 56;
constexpr int32_t LOGIN_ERROR_AUTHENTICATOR_WRONG = 57;

constexpr int32_t LOGIN_HELP_ARTICLE = 1;
constexpr int32_t LOGIN_HELP_SUPPORT_HOME = 2;

// Codes that only show their lines and end with the common ending.
struct PlainRefusal {
    int32_t code;
    const TextTriple* lines;
};
const PlainRefusal kPlainRefusals[] = {
    {-3, &triple::loginm3}, {-2, &triple::loginm2}, {-1, &triple::loginm1}, {7, &triple::login7},
    {8, &triple::login8},   {9, &triple::login9},   {10, &triple::login10}, {11, &triple::login11},
    {12, &triple::login12}, {13, &triple::login13}, {14, &triple::login14}, {17, &triple::login17},
    {19, &triple::login19}, {20, &triple::login20}, {22, &triple::login22}, {23, &triple::login23},
    {24, &triple::login24}, {25, &triple::login25}, {26, &triple::login26}, {27, &triple::login27},
    {31, &triple::login31}, {37, &triple::login37}, {38, &triple::login38},
};

void Show(const TextTriple& lines) { TitleScreen::LoginMes(lines.a, lines.b, lines.c); }

}  // namespace

void LoginAttempt::EndRefusedLogin() {
    if (!m_client.GetLoginAttempt().GetLoginManager() || !m_client.GetLoginAttempt().GetLoginManager()->IsRefreshTokenAvailable()) return;
    if (TitleScreen::HasLoginMessage()) {
        TitleScreen::m_loginscreen = LOGINSCREEN_ERROR_TRY_AGAIN;
        return;
    }
    // Nothing to say to a signed-in account: it is signed out, and the
    // title screen starts from its first screen with empty fields.
    m_client.GetLoginAttempt().GetLoginManager()->ResetLoginCredentials();
    m_client.GetLoginAttempt().GetLoginManager()->InvalidateRefreshToken();
    TitleScreen::MoveToInitialScreen(true, true);
}

void LoginAttempt::LoginError(int32_t code) {
    if (m_forcedLoginFailure != 0) {
        code = m_forcedLoginFailure;
        m_forcedLoginFailure = 0;
    }
    m_pendingLoginState.reset();
    m_lastLoginOutcome.errorCode = code;
    m_lastLoginOutcome.unexpected = false;
    if (code == LOGIN_ERROR_AUTHENTICATOR_NEEDED || code == LOGIN_ERROR_AUTHENTICATOR_WRONG) {
        m_client.GetMainStates().SetMainState(STATE_TITLESCREEN_LOGIN_ERROR);
        m_client.DeriveTOTPMode(true);
    } else {
        m_client.GetMainStates().SetMainState(STATE_TITLESCREEN);
    }
    ShowRefusal(code);
    // A title screen opened afresh for the refusal (after a lost connection's
    // reconnection, or a world hop's login in the background) stands on its
    // first screen, which shows no lines: the lines go on the message screen,
    // whose Ok leads back to the first one.
    if (m_client.GetMainStates().GetMainState() == STATE_TITLESCREEN &&
        TitleScreen::m_loginscreen == LOGINSCREEN_NEW_EXISTING_USER && TitleScreen::HasLoginMessage())
        TitleScreen::m_loginscreen = LOGINSCREEN_MESSAGE_OK;
}

void LoginAttempt::ShowRefusal(int32_t code) {
    for (const PlainRefusal& refusal : kPlainRefusals) {
        if (refusal.code != code) continue;
        Show(*refusal.lines);
        EndRefusedLogin();
        return;
    }
    switch (code) {
        case 3:
            if (m_client.GetLoginAttempt().GetLoginManager() && m_client.GetLoginAttempt().GetLoginManager()->GetAuthWrapper()) {
                m_client.GetLoginAttempt().GetLoginManager()->GetAuthWrapper()->SendAttributionEvent(auth::AppsFlyerEvent::LOGIN_FAILED);
                m_client.GetLoginAttempt().GetLoginManager()->GetAuthWrapper()->SendAnalyticsEvent(auth::AppsFlyerEvent::LOGIN_FAILED);
            }
            TitleScreen::m_loginscreen = LOGINSCREEN_INVALID_USERNAME;
            TitleScreen::m_loginHelp = LOGIN_HELP_ARTICLE;
            return;
        case 4:
            TitleScreen::SwitchToLoginSupport(0);
            // The desktop keeps no authenticator hash or display name on the
            // device, so there is nothing else to forget.
            if (m_client.GetLoginAttempt().GetLoginManager() != nullptr) m_client.GetLoginAttempt().GetLoginManager()->InvalidateRefreshToken();
            return;
        case 5:
            TitleScreen::m_loginHelp = LOGIN_HELP_SUPPORT_HOME;
            Show(triple::login5);
            EndRefusedLogin();
            return;
        case 6:
            if (m_client.GetSettings().m_mobileClientType) {
                TitleScreen::m_loginscreen = LOGINSCREEN_UPDATE_APP;
                Show(triple::login66);
                return;
            }
            Show(triple::login6);
            EndRefusedLogin();
            return;
        case 16:
            Show(triple::login16);
            TitleScreen::m_loginscreen = LOGINSCREEN_DOWNLOAD_LAUNCHER;
            return;
        case 18:
            TitleScreen::SwitchToLoginSupport(1);
            return;
        case 32:
            TitleScreen::SwitchToLoginSupport(2);
            return;
        case 55:
            Show(triple::login55);
            TitleScreen::m_loginscreen = LOGINSCREEN_NOT_ELIGIBLE;
            return;
        case LOGIN_ERROR_AUTHENTICATOR_NEEDED:
            Show(triple::login56);
            return;
        case LOGIN_ERROR_AUTHENTICATOR_WRONG:
            Show(triple::login57);
            return;
        case 61:
            Show(triple::dobPrompt);
            TitleScreen::m_loginscreen = LOGINSCREEN_DATE_OF_BIRTH;
            return;
        case 62:
            TitleScreen::m_loginscreen = LOGINSCREEN_ERROR_TRY_AGAIN;
            Show(triple::login62);
            return;
        case 63:
            TitleScreen::m_loginscreen = LOGINSCREEN_ERROR_TRY_AGAIN;
            Show(triple::login63);
            if (m_client.GetLoginAttempt().GetLoginManager() != nullptr) m_client.GetLoginAttempt().GetLoginManager()->InvalidateRefreshToken();
            return;
        case 65:
        case 67:
            TitleScreen::m_loginscreen = LOGINSCREEN_ERROR_TRY_AGAIN;
            Show(triple::login65);
            return;
        case 68:
            // The first out-of-date reply since the last login is answered by
            // loading the configs again; a second means the app itself is old.
            if (!m_configsReloaded) {
                m_configsReloaded = true;
                m_client.GetAssetLoader().ReloadConfigs();
                return;
            }
            Show(triple::login6);
            EndRefusedLogin();
            return;
        case 71:
            TitleScreen::m_loginscreen = LOGINSCREEN_DATE_OF_BIRTH;
            Show(triple::dobGenericError);
            EndRefusedLogin();
            return;
        case 72:
            TitleScreen::m_loginscreen = LOGINSCREEN_DOB_NOT_SET;
            EndRefusedLogin();
            return;
        case 73:
            TitleScreen::m_loginscreen = LOGINSCREEN_MESSAGE_BACK;
            Show(triple::dateOfBirthPending);
            EndRefusedLogin();
            return;
        default:
            m_lastLoginOutcome.unexpected = true;
            Show(triple::loginmis);
            EndRefusedLogin();
            return;
    }
}

}  // namespace tvk::quellmark
