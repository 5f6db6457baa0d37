// The title screen's side of a login attempt: the login box's message lines,
// the account the attempt named, and the screens a login result moves to.
#include "quellclient/client/client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

// The three message lines and the current login screen are kept here as shared state, which the
// tick in the loop reads to choose its handler. The switch methods set the screen together with
// the lines or the support reason that belong to it, so a caller needs one call to move the
// player.
std::string TitleScreen::m_loginMes1;
std::string TitleScreen::m_loginMes2;
std::string TitleScreen::m_loginMes3;
int32_t TitleScreen::m_loginscreen = 0;
int32_t TitleScreen::m_currentSupportReason = 0;
int32_t TitleScreen::m_loginHelp = 1;
int32_t TitleScreen::m_loginTotpPin = 0;
bool TitleScreen::m_dobSubmitted = false;
int32_t TitleScreen::m_dobInput = 0;

void TitleScreen::LoginMes(const std::string& line1, const std::string& line2, const std::string& line3) {
    m_loginMes1 = line1;
    m_loginMes2 = line2;
    m_loginMes3 = line3;
}

bool TitleScreen::HasLoginMessage() {
    return !m_loginMes1.empty() || !m_loginMes2.empty() || !m_loginMes3.empty();
}

// The stored hash and name are the two preferences that confirming a sign-out removes again.
// Without a client or context nothing is stored, but the name is still set for the screen and for
// error reports.
void TitleScreen::SetLoginCredentials(int32_t authenticatorUserHash, const std::string& displayName) {
    if (Client* client = Client::Instance(); client != nullptr && client->GetApplicationContext()) {
        ApplicationContext& context = *client->GetApplicationContext();
        context.StorePreferenceOnDevice(ApplicationContext::AUTHENTICATOR_HASH, int(authenticatorUserHash));
        context.StorePreferenceOnDevice(ApplicationContext::DISPLAYNAME_KEY, displayName);
    }
    SetDisplayName(displayName);
    // Error reports name the account they came from.
    QuellmarkClientError::Get().SetUserName(displayName);
}

void TitleScreen::SwitchToPendingTransactions() {
    if (Client* client = Client::Instance()) client->GetMainStates().SetMainState(STATE_TITLESCREEN);
    m_loginscreen = LOGINSCREEN_PENDING_TRANSACTIONS;
    std::string question = constants::text::pending_transactions3_default;
    if (!m_displayName.empty()) {
        // The display name is the server's; it is only ever a value here.
        const std::string& pattern = constants::text::pending_transactions3;
        // The name is spliced in and the pattern is not run as a format, so a percent sign in the
        // name stays plain text. If "%s" is found at 3, the text resumes at 5; a pattern without
        // it is shown unchanged.
        const size_t at = pattern.find("%s");
        question = at == std::string::npos ? pattern
                                           : pattern.substr(0, at) + m_displayName + pattern.substr(at + 2);
    }
    LoginMes("You have pending transactions", "", question);
}

void TitleScreen::SwitchToLoginSupport(int32_t reason) {
    // The tick's LoginSupport has a page for reasons 0, 1 and 2; another value sends the player
    // back to the start.
    m_loginscreen = LOGINSCREEN_LOGIN_SUPPORT;
    m_currentSupportReason = reason;
}

void TitleScreen::ShowServerRebootedScreen() {
    m_loginscreen = LOGINSCREEN_MESSAGE_OK;
    const constants::text::TextTriple& lines = constants::text::triple::server_rebooted;
    LoginMes(lines.a, lines.b, lines.c);
}

void TitleScreen::ShowServerLogoffScreen() {
    m_loginscreen = LOGINSCREEN_MESSAGE_OK;
    const constants::text::TextTriple& lines = constants::text::triple::server_logoff;
    LoginMes(lines.a, lines.b, lines.c);
}

}  // namespace tvk::quellmark
