#pragma once
// The values the auth library and its callers share: token outcomes, the
// credentials it holds, its configuration and the names of its form fields.
#include <cstdint>
#include <string>

namespace tvk::auth {

// The outcome of a game-token request.
enum AuthSDKTokenResponse : int32_t {
    SUCCESS = 0,                   // a token is present
    FAILED = -1,                   // an unexpected HTTP error
    RESULT_NOT_READY = -2,         // no outcome yet
    REQUEST_IN_PROGRESS = -3,      // set by the wrappers
    TIMED_OUT = -4,
    NOT_AUTHORISED = 1401,         // HTTP 401, no access token, a partner sign-in refused
    SIGN_IN_CANCELLED = 1402,      // a partner sign-in cancelled
    SERVICE_NOT_FOUND = 1403,      // HTTP 404 or 502, an unexpected partner confirmation
    SIGN_IN_NOT_AUTHORISED = 1404, // HTTP 401 of a partner confirmation poll
    PENDING_TRANSACTIONS = 1407,   // the account has transactions to apply first
};

struct GameTokenResult {
    std::string m_token;
    AuthSDKTokenResponse m_resultCode = RESULT_NOT_READY;
};

struct OAuth2TokenPair {
    std::string m_OAuth2AccessToken;
    std::string m_OAuth2RefreshToken;
    uint64_t m_accessTokenExpiryTime = 0;  // seconds since the epoch; 0: not known
};

struct GameSessionTokenCredentials {
    std::string m_sessionId;
    std::string m_accountId;
};

struct TorvikConfig {
    std::string m_clientId;
    std::string m_clientSecret;  // the OAuth client's own password (basic authorisation)
    std::string m_scope;
    std::string m_redirectTarget;
    std::string m_baseUrl;  // ends in "/"; every path is appended to it
};

// Which reply the web client awaits.
enum AuthWebRequestState : int32_t {
    AUTH_IDLE = 0,
    WAITING_ACCESS_TOKEN_CHECK_RESPONSE = 1,
    WAITING_INITIAL_OATH2TOKENS_RESPONSE = 2,
    WAITING_REFRESH_OAUTH2TOKENS_RESPONSE = 3,
    WAITING_REVOKE_OAUTH2TOKENS_RESPONSE = 4,
    WAITING_GAME_TOKEN_RESPONSE = 5,
};

// Where a partner sign-in stands: below 20 still running, from 20 finished
// (20 success, 21 no store ticket, 22 account link needed, 23 provider not
// supported, 24 another service error, 25 server error, 26 connection error).
using TokenAuthLoginState = int32_t;
inline constexpr TokenAuthLoginState TOKEN_AUTH_IDLE = 0;
inline constexpr TokenAuthLoginState TOKEN_AUTH_SUCCESS = 20;
inline constexpr TokenAuthLoginState TOKEN_AUTH_LAST_FAILURE = 26;
inline constexpr bool IsFinished(TokenAuthLoginState state) { return state >= TOKEN_AUTH_SUCCESS; }

// The partner platforms of a sign-in.
enum SocialLoginPartners : int32_t { PARTNER_NONE = -1, GOOGLE = 4, APPLE = 8, STEAM = 10 };
// Whether the sign-in should find, make or check for a game account.
enum AuthAccountHint : int32_t { ACCOUNT_HINT_CHECK = 0, ACCOUNT_HINT_NEW = 1, ACCOUNT_HINT_EXISTING = 2 };

// What to do once the access token is known to be valid.
enum ActionRequest : int32_t {
    NOT_SELECTED = 0,
    FETCH_GAME_TOKEN_WITH_OAUTH2 = 1,
};

inline constexpr const char* HTTP_PARAM_TOKEN = "token";
inline constexpr const char* HTTP_PARAM_REFRESH_TOKEN = "refresh_token";
inline constexpr const char* HTTP_PARAM_SCOPE = "scope";
inline constexpr const char* HTTP_PARAM_REDIRTO = "redirTo";
inline constexpr const char* HTTP_PARAM_GRANT_TYPE = "grant_type";
inline constexpr const char* HTTP_VALUE_GRANT_TYPE = "refresh_token";
inline constexpr const char* HTTP_PARAM_TOKEN_TYPE_HINT = "token_type_hint";
inline constexpr const char* HTTP_VALUE_TOKEN_HINT_TYPE = "refresh_token";
inline constexpr const char* HTTP_PARAM_SIG = "sig";

}  // namespace tvk::auth
