#include "quellclient/login/login_manager.h"

#include "core/assert.h"
#include "hal/credentials/private_file.h"
#include "hal/file/error.h"
#include "hal/platform/system_details.h"
#include "logger/logger.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"
#include "quellmark/torvik3/core/utils/userhash_tools.h"
#include "tvl/string/string_tools.h"

namespace tvk::quellmark {

using auth::ThirdPartySignInResult;
namespace tauth = tvk::auth;

std::string Rot13(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 13) % 26);
    }
    return out;
}

LoginManager::LoginManager(auth::AuthLibWrapper* wrapper) : m_authWrapper(wrapper) { ProcessLauncherCredentials(); }

void LoginManager::ProcessLauncherCredentials() {
    std::string displayName;
    if (SystemDetails::GetTargetEnvironmentVariable(ENV_DISPLAY_NAME, displayName))
        TitleScreen::SetDisplayName(displayName);
    std::string access, refresh, session, character;
    SystemDetails::GetTargetEnvironmentVariable(ENV_ACCESS_TOKEN, access);
    SystemDetails::GetTargetEnvironmentVariable(ENV_REFRESH_TOKEN, refresh);
    SystemDetails::GetTargetEnvironmentVariable(ENV_SESSION_ID, session);
    SystemDetails::GetTargetEnvironmentVariable(ENV_CHARACTER_ID, character);
    // The launcher passes either an account's token pair or a game session;
    // which one is present decides, the pair first.
    if (!access.empty()) {
        auth::DesktopAuthLibWrapper::SetOAuth2Credentials(access, refresh, 0);  // expiry not yet known
    } else if (!session.empty()) {
        auth::DesktopAuthLibWrapper::SetGameSessionCredentials(session, character);
    } else {
        LOG_DEBUG("[LoginManager] - No valid launcher tokens have been detected. Proceeding with Username/Password "
                  "login flow.");
        return;
    }
    m_launcherInUse = true;
}

void LoginManager::PreparePasswordLogin(const std::string& password, bool requestToken) {
    PreparePasswordLogin(password, requestToken ? LOGIN_MODE_PASSWORD_WITH_TOKEN_REQUEST : LOGIN_MODE_PASSWORD);
}

void LoginManager::PreparePasswordLogin(const std::string& password, LoginMode mode) {
    ResetLoginCredentials();
    m_loginMode = mode;
    m_password = password;
    m_authenticatorUserHash = GetAuthenticatorUserHashFromTitleScreen();
}

void LoginManager::PreparePasswordLoginForTokenOnlyRequest(const std::string& password) {
    PreparePasswordLogin(password, LOGIN_MODE_TOKEN_ONLY_REQUEST);
}

void LoginManager::PrepareGameTokenLogin(bool ignorePendingTransactions) {
    ResetLoginCredentials();
    m_loginMode = LOGIN_MODE_GAME_TOKEN;
    if (m_authWrapper == nullptr) return;
    m_authWrapper->ClearTokenAuthLogin();
    m_authWrapper->SetIgnorePendingTransactionsOnFetchGameToken(ignorePendingTransactions);
}

void LoginManager::ResetLoginCredentials() {
    m_loginMode = LOGIN_MODE_NONE;
    if (m_authWrapper != nullptr) m_authWrapper->ClearTokenAuthLogin();
    m_password.clear();
}

void LoginManager::InvalidateRefreshToken() {
    m_authenticatorUserHash = 0;
    if (m_authWrapper == nullptr) return;
    m_authWrapper->ClearTokenAuthLogin();
    m_authWrapper->InvalidateRefreshToken();
}

bool LoginManager::IsOneTimeLoginTokenRequested() const { return m_loginMode >= 5 && m_loginMode <= 8; }

bool LoginManager::IsRefreshTokenAvailable() const {
    return m_authWrapper != nullptr && m_authWrapper->IsRefreshTokenAvailable();
}

int32_t LoginManager::GetAuthenticatorUserHashFromTitleScreen() const {
    if (TitleScreen::m_loginUser.empty()) return 0;
    const std::string raw =
        core::stringtools::general::UserhashTools::ToRawUsername(TitleScreen::m_loginUser);
    return stringtools::hash32(raw.data(), raw.size());
}

const std::string* LoginManager::CredentialToPack() const {
    const uint32_t mode = static_cast<uint32_t>(m_loginMode);
    if (mode > 8) return nullptr;
    switch (mode) {
        case 2:
        case 7:
        case 8:
            if (m_authWrapper != nullptr) return &m_authWrapper->GetGameToken().GetTokenString();
            return &m_password;
        case 3: return nullptr;
        default: return &m_password;  // 0, 1, 4, 5, 6
    }
}

tauth::AuthSDKTokenResponse LoginManager::GetTorvikWebAuthResult() const {
    return m_authWrapper != nullptr ? m_authWrapper->GetGameToken().GetStatus() : tauth::FAILED;
}

void LoginManager::SetTorvikWebAuthResult(tauth::AuthSDKTokenResponse code) {
    if (m_authWrapper != nullptr) m_authWrapper->GetGameToken().Reset(code);
}

ThirdPartySignInResult LoginManager::GetThirdPartySignInResult() const {
    if (m_authWrapper == nullptr) return ThirdPartySignInResult::FAILED;
    const auth::GameToken& token = m_authWrapper->GetGameToken();
    if (!token.GetTokenString().empty()) return ThirdPartySignInResult::SUCCESS;
    switch (token.GetStatus()) {
        case tauth::REQUEST_IN_PROGRESS: return ThirdPartySignInResult::WAITING;
        case tauth::SIGN_IN_CANCELLED: return ThirdPartySignInResult::CANCELLED;
        default: return ThirdPartySignInResult::FAILED;
    }
}

void LoginManager::SetThirdPartySignInResult(ThirdPartySignInResult signInResult) {
    TVK_ASSERT_MSG(signInResult != ThirdPartySignInResult::SUCCESS,
                   "only a failed or unfinished sign-in is recorded here");
    tauth::AuthSDKTokenResponse status;
    switch (signInResult) {
        case ThirdPartySignInResult::FAILED_OTHER: status = tauth::RESULT_NOT_READY; break;
        case ThirdPartySignInResult::FAILED_NOT_AUTHORISED: status = tauth::SIGN_IN_NOT_AUTHORISED; break;
        case ThirdPartySignInResult::CANCELLED: status = tauth::SIGN_IN_CANCELLED; break;
        case ThirdPartySignInResult::FAILED: status = tauth::FAILED; break;
        case ThirdPartySignInResult::WAITING: status = tauth::RESULT_NOT_READY; break;
        default: return;
    }
    if (m_authWrapper != nullptr) m_authWrapper->GetGameToken().Reset(status);
}

tauth::TokenAuthLoginState LoginManager::GetFederatedSignInResult() const {
    return m_authWrapper != nullptr ? m_authWrapper->GetTokenAuthLoginState() : tauth::TOKEN_AUTH_IDLE;
}

void LoginManager::ClearFederatedSignInResult() {
    if (m_authWrapper != nullptr) m_authWrapper->ClearTokenAuthLogin();
}

void LoginManager::SaveDevCredentialsToFile() const {
    if (m_devCredentialsFolder.IsEmpty() || m_devCredentialsFileName.IsEmpty()) return;
    Error error;
    if (!m_devCredentialsFolder.Exists() && !m_devCredentialsFolder.CreateDirectories(&error)) {
        LOG_ERROR("Error creating dev credentials directory at %s", m_devCredentialsFolder.c_str());
        return;
    }
    // The file keeps the name only; the password goes to the credential store.
    if (!WritePrivateFile(DevCredentialsPath(), TitleScreen::m_loginUser + "\n", &error)) {
        LOG_ERROR("Error creating dev credentials file in %s: %s", m_devCredentialsFolder.c_str(),
                  error.GetErrorString().c_str());
        return;
    }
    if (!Store().Store(DEV_CREDENTIALS_SERVICE, TitleScreen::m_loginUser, TitleScreen::m_loginPass))
        LOG_ERROR("Could not keep the quick-login password in the credential store");
}

bool LoginManager::LoadDevCredentials(std::string& loginName, std::string& password) const {
    loginName.clear();
    password.clear();
    if (m_devCredentialsFolder.IsEmpty() || m_devCredentialsFileName.IsEmpty()) return false;
    std::string text;
    Error openError;
    if (!ReadWholeFile(DevCredentialsPath(), text, &openError)) {
        LOG_ERROR("Error opening dev credentials file %s: %s", m_devCredentialsFileName.c_str(),
                  openError.GetErrorString().c_str());
        return false;
    }
    const size_t lineEnd = text.find('\n');
    loginName = text.substr(0, lineEnd);
    if (!loginName.empty() && loginName.back() == '\r') loginName.pop_back();
    if (loginName.empty()) return false;
    const bool found = Store().Lookup(DEV_CREDENTIALS_SERVICE, loginName, password);
    if (lineEnd == std::string::npos || lineEnd + 1 >= text.size()) return true;
    // An older file with the password beside the name: the store takes it
    // and the file keeps the name alone from now on.
    if (!found) {
        password = Rot13(text.substr(lineEnd + 1));
        if (!Store().Store(DEV_CREDENTIALS_SERVICE, loginName, password)) {
            LOG_ERROR("Could not move the quick-login password into the credential store");
            return true;  // the file stays as it was, so the password is not lost
        }
    }
    Error error;
    if (!WritePrivateFile(DevCredentialsPath(), loginName + "\n", &error))
        LOG_ERROR("Error rewriting dev credentials file in %s: %s", m_devCredentialsFolder.c_str(),
                  error.GetErrorString().c_str());
    return true;
}

}  // namespace tvk::quellmark
