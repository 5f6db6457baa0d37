/*
 * Forwards the facade's calls to the single AuthWeb behind m_authWeb and adds the few choices that
 * need more than one of its methods. Requests do not return their outcome: a caller starts one,
 * MainLogic moves it along tick by tick, GetResultCode is polled, and GetToken then takes the
 * token.
 */
#include "hal/system/auth/auth.h"

namespace tvk::auth {

// Never null from here on, so the functions below use it without a check, even before Init.
std::unique_ptr<AuthWeb> m_authWeb = std::make_unique<AuthWeb>();

void Init(const std::string& clientId, const std::string& scope, const std::string& redirectTarget,
          const std::string& baseUrl, const std::string& a5, const std::string& a6, const std::string& /*a7*/,
          const std::string& /*a8*/, const std::string& clientSecret) {
    // A new client rather than a second AuthWeb::Init, which replaces the configuration alone:
    // credentials and any request of the old client go too.
    m_authWeb = std::make_unique<AuthWeb>();
    m_authWeb->Init(clientId, scope, redirectTarget, baseUrl, a5, a6, clientSecret);
}

void MainLogic() { m_authWeb->MainLogic(); }

void RequestGameToken() {
    // Game-session credentials win when both kinds are held.
    if (m_authWeb->HasGameSessionCredentials()) {
        m_authWeb->RequestGameToken_GameSession();
    } else {
        m_authWeb->InitiateRequest(FETCH_GAME_TOKEN_WITH_OAUTH2);
    }
}

void SetOAuth2Credentials(const std::string& access, const std::string& refresh, uint64_t expiry) {
    m_authWeb->SetOAuthTokenCredentials(access, refresh, expiry);
}

void SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId) {
    m_authWeb->SetGameSessionCredentials(sessionId, accountId);
}

bool IsUserAuthenticated() { return m_authWeb->HasOAuth2TokenPair() || m_authWeb->HasGameSessionCredentials(); }

AuthSDKTokenResponse GetResultCode() { return m_authWeb->GetGameTokenRequestResultCode(); }

std::string GetToken() { return m_authWeb->GetToken(); }

void RevokeStoredCredentials() {
    // The game token is dropped at once, the OAuth2 pair when the revoke reply arrives. Until then
    // IsUserAuthenticated still sees the pair.
    m_authWeb->SetGameTokenCredentials(std::string(), RESULT_NOT_READY);
    if (m_authWeb->HasOAuth2TokenPair()) m_authWeb->RequestRevokeOAuth2Tokens();
}

void ResetRequestState() {
    // Forgets the last outcome but keeps the credentials, so a new request can follow without
    // signing in again.
    m_authWeb->SetGameTokenCredentials(std::string(), RESULT_NOT_READY);
    m_authWeb->ResetRequestState();
}

void InvalidateRefreshToken() { m_authWeb->InvalidateRefreshToken(); }

void SetOAuthAccessTokenExpiryTime(uint64_t expiry) { m_authWeb->SetOAuthAccessTokenExpiryTime(expiry); }

uint64_t GetOAuthAccessTokenExpiryTime() { return m_authWeb->GetOAuthAccessTokenExpiryTime(); }

bool IsOAuth2RequestInProcess() { return m_authWeb->GetRequestStatus() == WAITING_INITIAL_OATH2TOKENS_RESPONSE; }

void ConfigureOAuth2Tokens(const std::string& grantType, const std::string& token, const std::string& redirTo,
                           const std::string& sig) {
    m_authWeb->RequestOAuth2Tokens(grantType, token, redirTo, sig);
}

}  // namespace tvk::auth
