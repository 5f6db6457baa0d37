#pragma once
// Signs the player in through the game store's session tickets: it waits for
// the store's ticket, posts it to the account web service and receives an
// authorisation code, or sends the player to the service's page that links
// the store account to a game account. Owned by the store wrapper, one per
// sign-in; MainLogic advances it once a tick on the logic thread. Codes and
// tickets are never logged.
#include <memory>
#include <string>

#include "hal/http/http_request.h"
#include "hal/system/auth/auth_types.h"

namespace tvk {
class Steam;
}

namespace tvk::auth {

// States of a store sign-in (TokenAuthLoginState) below 20.
inline constexpr TokenAuthLoginState LOGIN_WAITING_PREREQUISITE = 1;
inline constexpr TokenAuthLoginState LOGIN_WAITING_LINK_COMPLETE_INTERAL_BROWSER = 2;
inline constexpr TokenAuthLoginState LOGIN_WAITING_LINK_COMPLETE_EXTERNAL_BROWSER = 3;
inline constexpr TokenAuthLoginState LOGIN_WAITING_RESPONSE = 4;
// The finished failures.
inline constexpr TokenAuthLoginState LOGIN_FAILED_NO_TICKET = 21;
inline constexpr TokenAuthLoginState LOGIN_FAILED_LINK_NEEDED = 22;
inline constexpr TokenAuthLoginState LOGIN_FAILED_PROVIDER_NOT_SUPPORTED = 23;
inline constexpr TokenAuthLoginState LOGIN_FAILED_SERVICE_ERROR = 24;
inline constexpr TokenAuthLoginState LOGIN_FAILED_SERVER_ERROR = 25;
inline constexpr TokenAuthLoginState LOGIN_FAILED_CONNECTION = 26;

class TokenAuthLoginHandler {
public:
    static constexpr const char* ACCOUNT_HINT_CHECK = "CHECK";
    static constexpr const char* ACCOUNT_HINT_NEW = "NEW";
    static constexpr const char* ACCOUNT_HINT_EXISTING = "EXISTING";
    static constexpr const char* ENDPOINT_INITIATE_AUTH = "v1/social/auth";
    static constexpr const char* JSON_SOCIALPROVIDER = "socialProvider";
    static constexpr const char* JSON_ACCOUNTHINT = "accountHint";
    static constexpr const char* JSON_PARAMS = "parameters";
    static constexpr const char* JSON_PARAMS_SESSIONTICKET = "sessionTicket";
    static constexpr const char* JSON_PARAMS_APPID = "appId";
    static constexpr const char* JSON_PARAMS_LANGUAGE = "clientLanguageCode";
    static constexpr const char* JSON_SOCIAL_AUTH_RESPONSE_AUTH = "authCode";
    static constexpr const char* JSON_ERROR_CODE = "code";
    static constexpr const char* JSON_ERROR_ID = "id";
    static constexpr const char* JSON_ERROR_SPANID = "spanId";
    static constexpr const char* JSON_ERROR_TRACEID = "traceId";
    static constexpr const char* JSON_ERROR_STATUS = "status";
    static constexpr const char* JSON_ERROR_MESSAGE = "message";
    static constexpr const char* SOCIAL_CHALLENGE_ERROR = "SOCIAL_CHALLENGE_ERROR";
    static constexpr const char* SOCIAL_ACCOUNT_NOT_LINKED = "SOCIAL_ACCOUNT_NOT_LINKED";
    static constexpr const char* SOCIAL_PROVIDER_NOT_SUPPORTED = "SOCIAL_PROVIDER_NOT_SUPPORTED";

    // store: the client's owning pointer to the store layer, which may be
    // empty and outlives the handler. baseUrl ends in "/"; languageId names
    // the language whose name the service is told.
    TokenAuthLoginHandler(std::unique_ptr<tvk::Steam>& store, const std::string& baseUrl, int languageId);
    ~TokenAuthLoginHandler();
    TokenAuthLoginHandler(const TokenAuthLoginHandler&) = delete;
    TokenAuthLoginHandler& operator=(const TokenAuthLoginHandler&) = delete;

    // Starts a sign-in; only the store (10) is a partner of this flow.
    void Init(AuthAccountHint hint, SocialLoginPartners partner);
    void MainLogic();
    void InitiateLoginRequest();
    void HandleLoginRequestResponse();

    TokenAuthLoginState GetTokenAuthLoginState() const { return m_state; }
    static bool IsFinished(TokenAuthLoginState state) { return tvk::auth::IsFinished(state); }
    // The authorisation code, handed out once: the handler is back in state 0.
    std::string GetToken();
    void SetGameTokenCredentials(const std::string& code) { m_currentGameToken = code; }
    void ResetRequestState();
    static const char* GetSocialProvider() { return "steam"; }
    // The hint's text for the service.
    const char* GetLoginHint() const;
    AuthAccountHint GetAccountHint() const { return m_accountHint; }
    const std::string& GetLanguageName() const { return m_languageName; }
    // The store's authentication module's answer; false without one.
    bool IsSteamTwoFactorAuthEnabled() const;

private:
    // The link page of a 302 reply, opened only on the account service's own
    // scheme, host and port.
    void OpenLinkPage();
    void Finish(TokenAuthLoginState state) { m_state = state; }

    TokenAuthLoginState m_state = TOKEN_AUTH_IDLE;
    std::string m_baseUrl;
    std::string m_languageName;
    std::string m_currentGameToken;
    std::unique_ptr<http::HTTPRequest> m_request;
    AuthAccountHint m_accountHint = tvk::auth::ACCOUNT_HINT_CHECK;
    SocialLoginPartners m_partner = PARTNER_NONE;
    std::unique_ptr<tvk::Steam>& m_steam;
};

}  // namespace tvk::auth
