// Account recovery on the title screen (screen 5): the player names their
// account and the account appeal opens its page in the browser. The
// exchange runs while the screen keeps ticking; its outcome becomes the
// screen's message.
#include "quellclient/client/client.h"
#include "quellclient/login/account_appeal_login.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/title_screen_services.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/apps_flyer_event.h"

namespace tvk::quellmark {

std::string TitleScreen::m_accountAppealBaseUrl;

namespace {

namespace text = constants::text;
using namespace titlescreen;

AccountAppealLogin g_appeal;

int32_t X() { return TitleScreen::m_sXOf; }
int32_t C() { return TitleScreen::m_sXOfCentre; }
int32_t Y() { return TitleScreen::m_sy; }

void OpenCantLoginPage() {
    if (Client* client = TheClient())
        TitleScreen::OpenPage(client->GetConfigDocument().GetBaseUrl("secure", true) +
                              "m=weblogin/g=quellmark/cant_log_in");
}

}  // namespace

void TitleScreen::MoveToAccountAppealScreen() {
    ReportEvent(auth::AppsFlyerEvent::FORGOT_PASSWORD);
    ShowLines(text::triple::account_appeal_login);
    m_loginscreen = LOGINSCREEN_ACCOUNT_RECOVERY;
    SetupAccountAppealInputForm();
    ShowKeyboard(0);
}

bool TitleScreen::IsAccountAppealRunning() { return g_appeal.IsRunning(); }

void TitleScreen::AccountAppealLogin() {
    // One appeal at a time: a second Recover waits for the first.
    if (g_appeal.IsRunning()) return;
    const std::string name = TitleScreen::TrimBlanks(m_loginUser);
    if (name.empty()) {
        ShowLines(text::triple::account_appeal_login);
        return;
    }
    Client* client = TheClient();
    const std::string base =
        !m_accountAppealBaseUrl.empty() ? m_accountAppealBaseUrl
        : client != nullptr ? client->GetConfigDocument().GetBaseUrl(quellmark::AccountAppealLogin::SUBDOMAIN, true)
                            : std::string();
    g_appeal.Start(base, name, Context());
}

void TitleScreen::ShowAccountAppealResult(int32_t result) {
    switch (result) {
        case quellmark::AccountAppealLogin::RESULT_OPENED:
            ReportEvent(auth::AppsFlyerEvent::ACCOUNT_RECOVERY_INITIATED);
            LoginMes("", "Page has opened in the browser.", "");
            m_loginscreen = LOGINSCREEN_MESSAGE_BACK;
            break;
        case quellmark::AccountAppealLogin::RESULT_RELOAD:
        case quellmark::AccountAppealLogin::RESULT_SOCIAL: LoginMes("", "Error connecting to server.", ""); break;
        case quellmark::AccountAppealLogin::RESULT_OFFLINE:
            LoginMes("The part of the website you are trying", "to connect to is offline at the moment.",
                     "Please try again later.");
            break;
        case quellmark::AccountAppealLogin::RESULT_FAILED:
            LoginMes("Sorry, there was an error trying to", "log you in to this part of the website.",
                     "Please try again later.");
            break;
        case quellmark::AccountAppealLogin::RESULT_WRONG:
            LoginMes("You must enter a valid login to proceed. For accounts",
                     "created after 24th November 2010, please use your",
                     "email address. Otherwise please use your username.");
            break;
        default: break;
    }
}

void TitleScreen::AccountRecoveryTick(const TitleScreenInput& in) {
    // The running exchange first: its outcome is this screen's news.
    if (g_appeal.IsRunning()) {
        const quellmark::AccountAppealLogin::Result result = g_appeal.Poll();
        if (result != quellmark::AccountAppealLogin::RESULT_PENDING) ShowAccountAppealResult(result);
    }
    if (m_loginscreen != LOGINSCREEN_ACCOUNT_RECOVERY) return;
    if (in.ClickIn(X() + 40, X() + 320, Y() + 89, Y() + 129)) {
        SetupAccountAppealInputForm();
        ShowKeyboard(0);
        return;
    }
    if (in.ClickIn(X() + 25, X() + 175, Y() + 130, Y() + 170)) {
        AccountAppealLogin();
        return;
    }
    if (in.ClickIn(X() + 185, X() + 335, Y() + 130, Y() + 170)) {
        g_appeal.Cancel();
        MoveToUserPassEntryScreen(true);
    } else if (m_loginDimsInit) {
        const dash3d::GridRect& still = m_cantLoginOtherTextDimensions;
        if (in.clicked && in.x >= C() - still.width / 2 && in.x < C() - still.width / 2 + still.width &&
            in.y >= Y() + 175 && in.y < Y() + 190)
            OpenCantLoginPage();
    }
    if (in.escape) {
        g_appeal.Cancel();
        MoveToUserPassEntryScreen(true);
    } else if (in.ret) {
        AccountAppealLogin();
        return;
    }
    if (in.ClickIn(X() + 80, X() + 280, Y() + 170, Y() + 200)) {
        ReportEvent(auth::AppsFlyerEvent::FORGOT_LOGIN);
        OpenCantLoginPage();
    }
}

}  // namespace tvk::quellmark
