#pragma once
// How the next login to a world proves the player's identity: the login mode,
// the password typed on the title screen and the player's authenticator user
// hash. At construction it hands the desktop launcher's account tokens (the
// KQ_* environment) to the auth library; the login block gets the mode byte
// and the matching credential from it; partner sign-in outcomes are
// translated for the title screen; and a developer build keeps the last
// password login for its quick-login. The client owns one; logic thread only.
// No token or password is ever logged.
#include <cstdint>
#include <string>

#include "hal/credentials/credential_store.h"
#include "hal/file/filename.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark {

// The value's low byte goes into the login block. Modes 5 to 8 also ask the
// server for a one-time login token; 1, 3, 4 and 8 are never set here but
// are packed by the same rules.
enum LoginMode : int32_t {
    LOGIN_MODE_NONE = -1,
    LOGIN_MODE_PASSWORD = 0,
    LOGIN_MODE_GAME_TOKEN = 2,
    LOGIN_MODE_PASSWORD_WITH_TOKEN_REQUEST = 5,
    LOGIN_MODE_TOKEN_ONLY_REQUEST = 6,
    LOGIN_MODE_FEDERATED = 7,
};

class LoginManager {
public:
    // The launcher's environment.
    static constexpr const char* ENV_DISPLAY_NAME = "KQ_DISPLAY_NAME";
    static constexpr const char* ENV_ACCESS_TOKEN = "KQ_ACCESS_TOKEN";
    static constexpr const char* ENV_REFRESH_TOKEN = "KQ_REFRESH_TOKEN";
    static constexpr const char* ENV_SESSION_ID = "KQ_SESSION_ID";
    static constexpr const char* ENV_CHARACTER_ID = "KQ_CHARACTER_ID";
    // The credential store's service under which quick-login passwords are
    // kept, by login name.
    static constexpr const char* DEV_CREDENTIALS_SERVICE = "quellmark-dev-login";

    // wrapper: not owned, may be null. Reads the launcher environment once.
    explicit LoginManager(auth::AuthLibWrapper* wrapper);
    LoginManager(const LoginManager&) = delete;
    LoginManager& operator=(const LoginManager&) = delete;

    void ProcessLauncherCredentials();

    // ---- Preparing a login ----
    void PreparePasswordLogin(const std::string& password, bool requestToken);
    void PreparePasswordLogin(const std::string& password, LoginMode mode);
    void PreparePasswordLoginForTokenOnlyRequest(const std::string& password);
    void PrepareGameTokenLogin(bool ignorePendingTransactions);
    // The game token stays in the wrapper.
    void PrepareFederatedLogin() { m_loginMode = LOGIN_MODE_FEDERATED; }
    // Mode -1, no password, no wrapper token; the authenticator hash stays.
    void ResetLoginCredentials();
    // Signing out: the authenticator hash and the wrapper's tokens go.
    void InvalidateRefreshToken();

    LoginMode GetLoginMode() const { return m_loginMode; }
    bool IsOneTimeLoginTokenRequested() const;
    bool IsGameTokenLogin() const { return m_loginMode == LOGIN_MODE_GAME_TOKEN; }
    bool IsRefreshTokenAvailable() const;
    bool IsUsingTorvikLauncher() const { return m_launcherInUse; }
    int32_t GetAuthenticatorUserHash() const { return m_authenticatorUserHash; }
    void SetAuthenticatorUserHash(int32_t hash) { m_authenticatorUserHash = hash; }
    // 0 for an empty title-screen login name, else the 32-bit text hash of
    // the name in the user-name alphabet.
    int32_t GetAuthenticatorUserHashFromTitleScreen() const;

    // The mode's low byte, then the credential the mode needs as a
    // zero-terminated CP1252 string (none for mode 3 and modes above 8).
    template <class ArrayT>
    void PackLoginRSAData(PacketJ<ArrayT>& block) const {
        block.p1(static_cast<uint8_t>(m_loginMode & 0xFF));
        if (const std::string* credential = CredentialToPack()) block.pStringUTF8ToCP1252(*credential, false);
    }

    auth::AuthLibWrapper* GetAuthWrapper() const { return m_authWrapper; }

    // ---- Partner and web sign-ins ----
    tvk::auth::AuthSDKTokenResponse GetTorvikWebAuthResult() const;
    void SetTorvikWebAuthResult(tvk::auth::AuthSDKTokenResponse code);
    auth::ThirdPartySignInResult GetThirdPartySignInResult() const;
    // SUCCESS is never set this way (a success comes with a token).
    void SetThirdPartySignInResult(auth::ThirdPartySignInResult signInResult);
    tvk::auth::TokenAuthLoginState GetFederatedSignInResult() const;
    void ClearFederatedSignInResult();

    // ---- Developer quick-login ----
    // An empty folder or file name (as outside developer builds) keeps
    // nothing.
    void SetDevCredentialsOutputDirectory(const Filename& folder) { m_devCredentialsFolder = folder; }
    const Filename& GetDevCredentialsOutputDirectory() const { return m_devCredentialsFolder; }
    void SetDevCredentialsFilename(const Filename& name) { m_devCredentialsFileName = name; }
    const Filename& GetDevCredentialsFilename() const { return m_devCredentialsFileName; }
    // The title screen's login name into the file (mode 0600), its password
    // into the credential store under that name.
    void SaveDevCredentialsToFile() const;
    // The saved login name and its password for the quick-login; false when
    // there is no file or no name. A file still holding a password line of
    // the older form has it moved into the credential store (unless the
    // store has one for the name) and is rewritten with the name alone.
    bool LoadDevCredentials(std::string& loginName, std::string& password) const;
    // Where quick-login passwords are kept: the user's store unless set.
    void SetCredentialStore(CredentialStore* store) { m_credentialStore = store; }

private:
    // The text the block carries after the mode byte; null for none.
    const std::string* CredentialToPack() const;
    Filename DevCredentialsPath() const { return m_devCredentialsFolder / m_devCredentialsFileName; }
    CredentialStore& Store() const {
        return m_credentialStore != nullptr ? *m_credentialStore : CredentialStore::Platform();
    }

    LoginMode m_loginMode = LOGIN_MODE_NONE;
    std::string m_password;
    int32_t m_authenticatorUserHash = 0;
    auth::AuthLibWrapper* m_authWrapper;  // not owned
    bool m_launcherInUse = false;
    Filename m_devCredentialsFolder;
    Filename m_devCredentialsFileName;
    CredentialStore* m_credentialStore = nullptr;
};

// ROT13 of the ASCII letters, every other byte unchanged (the older
// quick-login file's password line).
std::string Rot13(const std::string& text);

}  // namespace tvk::quellmark
