// The title screen's text fields: what each screen's field takes from the
// keyboard and within which limit, Backspace, the login form's focus, and the
// on-screen input forms the screens ask the platform for.
#include "quellclient/client/client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/title_screen_services.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/core/utils/cp1252_tools.h"

namespace tvk::quellmark {

// Every edit to a title screen field starts from m_loginscreen: TypeCharacter and DeleteCharacter
// use it to pick the static string to change, and on the login form m_loginSelect then picks
// between name and password. The strings are shared with the login tick, which reads and clears
// them. The platform's input forms come from the application context and are filled from the same
// strings when they are set up. AttachInputHandler and DetachInputHandler put the one shared
// handler into its client slot and take it out.
TitlescreenInputHandler TitleScreen::m_inputHandler;
// The pound sign is its code-page-1252 byte.
const std::string TitleScreen::m_charList =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"\xA3$%^&*()-_=+[{]};:'@#~,<.>/?\\| ";
const std::string TitleScreen::m_pinCharList = "1234567890";
std::string TitleScreen::m_loginTotpPinString;
int32_t TitleScreen::m_loginSelect = 0;

namespace {

using core::stringtools::general::CP1252Tools;
using titlescreen::Context;


// The limits count bytes, and each typed character is stored as one byte. The check is made before
// the push, so a 20th password character is still taken and a 21st is dropped without a message.
constexpr size_t USERNAME_LIMIT = 320;
constexpr size_t PASSWORD_LIMIT = 20;
constexpr size_t PIN_LIMIT = 6;

constexpr uint8_t TITLE_INPUT_SLOT = 2;

constexpr int32_t FORM_USER_PASS = 0;
constexpr int32_t FORM_AUTHENTICATOR = 1;
constexpr int32_t FORM_ACCOUNT_APPEAL = 3;
constexpr int32_t FORM_DATE_OF_BIRTH = 4;

// The range check has to come before the narrowing cast: U+0141 would otherwise be cut down to
// 0x41 and pass as the letter A. The pound sign, U+00A3, narrows to exactly the byte the list
// holds.
bool InList(const std::string& list, char16_t c) {
    return c != 0 && c <= 0xFF && list.find(static_cast<char>(c)) != std::string::npos;
}

void TypeUsername(char16_t c) {
    if (TitleScreen::IsValidUsernameChar(c) && TitleScreen::m_loginUser.size() < USERNAME_LIMIT)
        TitleScreen::m_loginUser.push_back(static_cast<char>(c));
}

void DropLast(std::string& field) {
    if (!field.empty()) field.pop_back();
}

input::InputForm* CreateForm(int32_t type) {
    ApplicationContext* context = Context();
    return context != nullptr ? context->CreateInputForm(type).get() : nullptr;
}

}  // namespace

void TitleScreen::AttachInputHandler() {
    Client* client = Client::Instance();
    if (client == nullptr) return;
    client->UnregisterInputHandler(TITLE_INPUT_SLOT);
    client->RegisterInputHandler(&m_inputHandler, TITLE_INPUT_SLOT);
    m_inputHandler.ResetState();
}

void TitleScreen::DetachInputHandler() {
    if (Client* client = Client::Instance()) client->UnregisterInputHandler(TITLE_INPUT_SLOT);
}

bool TitleScreen::IsValidUsernameChar(char16_t c) { return InList(m_charList, c); }

void TitleScreen::TypeCharacter(char16_t c) {
    switch (m_loginscreen) {
        case LOGINSCREEN_USERNAME_PASSWORD:
            if (m_loginSelect == 1) {
                // The password is not held to m_charList. It takes what code page 1252 can print
                // and stores the converted byte, so the euro sign, U+20AC, goes in as 0x80
                // although InList would refuse it as above 0xFF.
                if (CP1252Tools::IsPrintableCP1252Char(c) && m_loginPass.size() < PASSWORD_LIMIT)
                    m_loginPass.push_back(static_cast<char>(CP1252Tools::ToCp1252Byte(c)));
            } else if (m_loginSelect == 0) {
                TypeUsername(c);
            }
            break;
        case LOGINSCREEN_ACCOUNT_RECOVERY: TypeUsername(c); break;
        case LOGINSCREEN_AUTHENTICATOR:
            if (InList(m_pinCharList, c) && m_loginTotpPinString.size() < PIN_LIMIT)
                m_loginTotpPinString.push_back(static_cast<char>(c));
            break;
        default: break;
    }
}

void TitleScreen::DeleteCharacter() {
    switch (m_loginscreen) {
        case LOGINSCREEN_USERNAME_PASSWORD:
            if (m_loginSelect == 1)
                DropLast(m_loginPass);
            else if (m_loginSelect == 0)
                DropLast(m_loginUser);
            break;
        case LOGINSCREEN_AUTHENTICATOR: DropLast(m_loginTotpPinString); break;
        case LOGINSCREEN_ACCOUNT_RECOVERY: DropLast(m_loginUser); break;
        case LOGINSCREEN_DATE_OF_BIRTH:
            // Backspace in an empty box steps back one and clears that box instead. With box 3
            // current and empty, box 2 becomes current and is cleared; with box 3 filled, box 3 is
            // cleared and stays current. The index never drops below 0.
            if (m_dobCharacters[size_t(m_currentDobCharacter)].empty() && m_currentDobCharacter > 0)
                --m_currentDobCharacter;
            m_dobCharacters[size_t(m_currentDobCharacter)].clear();
            break;
        default: break;
    }
}

void TitleScreen::SetLoginSelect(int32_t field) {
    if (m_loginscreen == LOGINSCREEN_USERNAME_PASSWORD) m_loginSelect = field;
}

void TitleScreen::SelectUsernameField() {
    m_loginSelect = 0;
    SelectLoginFormField(0);
    ShowKeyboard(0);
}

void TitleScreen::SelectPasswordField() {
    m_loginSelect = 1;
    SelectLoginFormField(1);
    ShowKeyboard(1);
}

void TitleScreen::SelectLoginFormField(int32_t field) {
    ApplicationContext* context = Context();
    if (context == nullptr) return;
    // A form is set up only when none is active, so the text in one already open is not
    // overwritten. The active form is then asked for again, because the setup returns nothing and
    // may have failed.
    if (!context->GetActiveInputForm()) SetupUserPassInputForm();
    if (const shared_ptr<input::InputForm>& form = context->GetActiveInputForm()) form->ShowKeyboard(field);
}

// Unlike SelectLoginFormField this never creates a form, so a screen that needs one calls its
// setup method first.
void TitleScreen::ShowKeyboard(int32_t field) {
    ApplicationContext* context = Context();
    if (context == nullptr) return;
    if (const shared_ptr<input::InputForm>& form = context->GetActiveInputForm()) form->ShowKeyboard(field);
}

void TitleScreen::SetupUserPassInputForm() {
    if (input::InputForm* form = CreateForm(FORM_USER_PASS)) {
        // Field 0 is the name and 1 the password, the same numbering as m_loginSelect, into which
        // the login form's tick copies the focused field.
        form->SetText(m_loginUser, 0);
        form->SetText(m_loginPass, 1);
    }
}

void TitleScreen::SetupAuthenticatorInputForm() {
    if (input::InputForm* form = CreateForm(FORM_AUTHENTICATOR)) form->SetText(m_loginTotpPinString);
}

void TitleScreen::SetupAccountAppealInputForm() {
    if (input::InputForm* form = CreateForm(FORM_ACCOUNT_APPEAL)) form->SetText(m_loginUser);
}

void TitleScreen::SetupDobInputForm() {
    if (input::InputForm* form = CreateForm(FORM_DATE_OF_BIRTH)) form->SetText(m_loginUser);
}

std::string TitleScreen::TrimBlanks(const std::string& value) {
    const size_t first = value.find_first_not_of(" \t");
    // Without this return a blank value would make substr throw, since its start would be npos.
    // For two spaces, "bob" and a space, first is 2 and last is 4, which gives three characters.
    if (first == std::string::npos) return {};
    const size_t last = value.find_last_not_of(" \t");
    return value.substr(first, last - first + 1);
}

}  // namespace tvk::quellmark
