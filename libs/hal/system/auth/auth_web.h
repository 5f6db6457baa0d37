#pragma once
// The auth library's web client: keeps the account's OAuth2 token pair or the
// launcher's game session, checks and refreshes the access token against the
// account web service, asks it for one-use game tokens and revokes the
// refresh token. Every request is asynchronous and at most one is awaited;
// MainLogic, called each tick on the logic thread, decodes its reply.
#include <cstdint>
#include <memory>
#include <string>

#include "hal/http/http_request.h"
#include "hal/system/auth/auth_types.h"

namespace tvk::auth {

class AuthWeb {
public:
    // The game's fixed identifier at the service.
    static constexpr const char* GAME_ID = "Qm7ta2VcXw9LpHr4Ekz3Nd";
    // An access token counts as expired this long before its expiry.
    static constexpr uint64_t EXPIRY_MARGIN_SECONDS = 60;

    AuthWeb() = default;
    AuthWeb(const AuthWeb&) = delete;
    AuthWeb& operator=(const AuthWeb&) = delete;

    void Init(const std::string& clientId, const std::string& scope, const std::string& redirectTarget,
              const std::string& baseUrl, const std::string& ignored1, const std::string& ignored2,
              const std::string& clientSecret);
    void MainLogic();

    void InitiateRequest(ActionRequest action);
    void PerformQueuedAction();
    void RequestAccessTokenCheck();
    void RequestRefreshOAuth2Tokens();
    void RequestRevokeOAuth2Tokens();
    void RequestOAuth2Tokens(const std::string& grantType, const std::string& token, const std::string& redirTo,
                             const std::string& sig);
    void RequestGameToken_OAuth2();
    void RequestGameToken_GameSession();

    void DecodeOAuth2AccessTokenCheckResponse();
    void DecodeOAuth2TokenRequestResponse();
    void DecodeRefreshOAuth2TokensResponse();
    void DecodeRevokeOAuth2TokensResponse();
    void DecodeGameTokenRequestResponse();

    void SetOAuthTokenCredentials(const std::string& access, const std::string& refresh, uint64_t expiry);
    void SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId);
    void SetGameTokenCredentials(const std::string& token, AuthSDKTokenResponse code);
    void SetOAuthAccessTokenExpiryTime(uint64_t expiry) { m_currentOAuth2TokenPair.m_accessTokenExpiryTime = expiry; }
    uint64_t GetOAuthAccessTokenExpiryTime() const { return m_currentOAuth2TokenPair.m_accessTokenExpiryTime; }

    bool HasAccessTokenExpired() const;
    bool IsAccessTokenExpiryUnknown() const { return m_currentOAuth2TokenPair.m_accessTokenExpiryTime == 0; }
    bool HasOAuth2TokenPair() const;
    bool HasGameSessionCredentials() const;
    bool IsStillRequestingOAuth2Tokens() const { return m_requestStatus == WAITING_INITIAL_OATH2TOKENS_RESPONSE; }
    AuthSDKTokenResponse GetGameTokenRequestResultCode() const;
    // The token, handed out once: the stored outcome is reset.
    std::string GetToken();
    void InvalidateRefreshToken() { m_currentOAuth2TokenPair.m_OAuth2RefreshToken = "INVALID"; }
    void ResetRequestState();

    AuthWebRequestState GetRequestStatus() const { return m_requestStatus; }
    const OAuth2TokenPair& GetOAuth2TokenPair() const { return m_currentOAuth2TokenPair; }
    const GameTokenResult& GetGameTokenResult() const { return m_currentGameToken; }

    // "Basic " and the Base64 of "<client id>:<client secret>", appended.
    static void ConstructAuthorisationHeader(std::string& out, const std::string& clientId,
                                             const std::string& clientSecret);

private:
    http::HTTPRequest& NewRequest();
    // A new request replacing the previous one, with the client's basic
    // authorisation and a form body made of the pairs.
    void PostForm(const std::string& path, const http::HTTPRequest::Parameters& parameters);
    // Whether the awaited request has finished or failed.
    bool IsReplyIn() const { return m_request && m_request->IsRequestComplete(); }
    void DecodeTokenPair();
    void LogConnectionError() const;

    AuthWebRequestState m_requestStatus = AUTH_IDLE;
    std::unique_ptr<http::HTTPRequest> m_request;
    GameTokenResult m_currentGameToken;
    OAuth2TokenPair m_currentOAuth2TokenPair;
    GameSessionTokenCredentials m_gameSession;
    TorvikConfig m_config;
    ActionRequest m_queuedAction = NOT_SELECTED;
};

}  // namespace tvk::auth
