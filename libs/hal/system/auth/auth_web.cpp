/*
 * Holds the conversation with the sign-in service as a state machine with one HTTP request at a
 * time. A Request method fills m_request and notes in m_requestStatus which reply is awaited;
 * MainLogic passes that reply to the matching Decode method, which stores the outcome and goes
 * back to AUTH_IDLE. A game token over OAuth2 is first queued as an action: InitiateRequest may
 * have the access token checked or refreshed, and PerformQueuedAction sends the real request
 * afterwards. The outcome waits in m_currentGameToken until the caller polls for it.
 */
#include "hal/system/auth/auth_web.h"

#include <json/value.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>

#include "hal/http/form_encoding.h"
#include "hal/http/http_headers.h"
#include "hal/http/json_response.h"
#include "logger/logger.h"
#include "tvl/string/base64.h"
#include "tvl/string/text_conversion.h"

namespace tvk::auth {

namespace {

constexpr const char* JSON = "application/json";

// Wall-clock time, because it is compared with expiry times in seconds since the epoch; a steady
// clock has no such meaning.
uint64_t NowSeconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Takes the bytes as CP1252: ASCII passes unchanged, while a byte such as 0xE9 becomes the two
// bytes C3 A9.
std::string BodyAsUTF8(const std::vector<uint8_t>& bytes) {
    std::string text;
    stringtools::AppendCP1252AsUTF8(text, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text;
}

}  // namespace

void AuthWeb::Init(const std::string& clientId, const std::string& scope, const std::string& redirectTarget,
                   const std::string& baseUrl, const std::string& /*ignored1*/, const std::string& /*ignored2*/,
                   const std::string& clientSecret) {
    // Resets the configuration alone; credentials and a running request are not touched.
    m_config = TorvikConfig();
    m_config.m_clientId = clientId;
    m_config.m_clientSecret = clientSecret;
    m_config.m_scope = scope;
    m_config.m_redirectTarget = redirectTarget;
    m_config.m_baseUrl = baseUrl;
}

void AuthWeb::ConstructAuthorisationHeader(std::string& out, const std::string& clientId,
                                           const std::string& clientSecret) {
    // The colon separates the two halves, so a client id must not contain one. For example "a" and
    // "b" give "a:b" and the header "Basic YTpi".
    const std::string pair = clientId + ":" + clientSecret;
    // Appends to out, so the caller passes an empty string.
    out += "Basic ";
    Base64::Instance().Encode(out, pair.data(), pair.size());
}

// ---- Requests ----

http::HTTPRequest& AuthWeb::NewRequest() {
    // A request still awaited is abandoned: its transfer stops at once
    // instead of holding up the logic thread while it is dropped.
    if (m_request) m_request->Abort();
    // A new object for each request, so no header or reply of the last one carries over. The old
    // object is destroyed here, and references to it end.
    m_request = std::make_unique<http::HTTPRequest>();
    return *m_request;
}

// Sends a form with the client's own Basic authorisation. It leaves m_requestStatus alone: the
// caller sets it afterwards to name the reply it expects.
void AuthWeb::PostForm(const std::string& path, const http::HTTPRequest::Parameters& parameters) {
    NewRequest();
    std::string authorisation;
    ConstructAuthorisationHeader(authorisation, m_config.m_clientId, m_config.m_clientSecret);
    http::ConfigureBasicAuthHeader(*m_request, authorisation);
    // Server-sent values (a refresh token, a one-time token) go into the body:
    // encoded, so none of them can add a field of its own.
    http::HTTPRequest::Parameters encoded;
    encoded.reserve(parameters.size());
    // The value "a&scope=x", for instance, goes out as "a%26scope%3Dx" and remains one field.
    for (const auto& [name, value] : parameters) encoded.emplace_back(http::FormEncode(name), http::FormEncode(value));
    m_request->Post(m_config.m_baseUrl + path, encoded);
}

// The two checks here, like those in the other Request methods, log and then carry on: the request
// is still sent, and NewRequest aborts one that was running.
void AuthWeb::RequestAccessTokenCheck() {
    if (m_currentOAuth2TokenPair.m_OAuth2AccessToken.empty())
        LOG_ERROR("Error - Tried to initiate a access token check without an access token!");
    if (m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to initiate a token refresh request while not in AUTH_IDLE state. Current request "
                  "status: %i",
                  static_cast<int>(m_requestStatus));
    const std::string url = m_config.m_baseUrl + "shield/oauth/check_token";
    LOG_DEBUG("%s : Attempting to check our OAuth2 Access Token via: %s", "RequestAccessTokenCheck", url.c_str());
    PostForm("shield/oauth/check_token", {{HTTP_PARAM_TOKEN, m_currentOAuth2TokenPair.m_OAuth2AccessToken}});
    m_requestStatus = WAITING_ACCESS_TOKEN_CHECK_RESPONSE;
}

void AuthWeb::RequestRefreshOAuth2Tokens() {
    if (m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to initiate a token refresh request while not in AUTH_IDLE state. Current request "
                  "status: %i",
                  static_cast<int>(m_requestStatus));
    const std::string url = m_config.m_baseUrl + "shield/oauth/token";
    LOG_DEBUG("%s : Attempting to refresh our OAuth2Access Token via: %s", "RequestRefreshOAuth2Tokens", url.c_str());
    // The first sign-in posts to the same path; grant_type tells the server that this is a
    // refresh. DecodeTokenPair reads both replies.
    PostForm("shield/oauth/token", {{HTTP_PARAM_REFRESH_TOKEN, m_currentOAuth2TokenPair.m_OAuth2RefreshToken},
                                    {HTTP_PARAM_SCOPE, m_config.m_scope},
                                    {HTTP_PARAM_REDIRTO, m_config.m_redirectTarget},
                                    {HTTP_PARAM_GRANT_TYPE, HTTP_VALUE_GRANT_TYPE}});
    m_requestStatus = WAITING_REFRESH_OAUTH2TOKENS_RESPONSE;
}

void AuthWeb::RequestRevokeOAuth2Tokens() {
    if (m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to initiate a token revoke while not in AUTH_IDLE state. Current request status: %i",
                  static_cast<int>(m_requestStatus));
    const std::string url = m_config.m_baseUrl + "shield/oauth/revoke";
    LOG_DEBUG("Revoking our OAuth2Access Token via: %s", url.c_str());
    // The refresh token is the one sent, and the hint tells the server which kind it is. The
    // access token is forgotten locally when the reply is in.
    PostForm("shield/oauth/revoke", {{HTTP_PARAM_TOKEN, m_currentOAuth2TokenPair.m_OAuth2RefreshToken},
                                     {HTTP_PARAM_TOKEN_TYPE_HINT, HTTP_VALUE_TOKEN_HINT_TYPE}});
    m_requestStatus = WAITING_REVOKE_OAUTH2TOKENS_RESPONSE;
}

void AuthWeb::RequestOAuth2Tokens(const std::string& grantType, const std::string& token, const std::string& redirTo,
                                  const std::string& sig) {
    if (m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to initiate a token request while not in AUTH_IDLE state. Current request status: %i",
                  static_cast<int>(m_requestStatus));
    const std::string url = m_config.m_baseUrl + "shield/oauth/token";
    LOG_DEBUG("Requesting OAuth2TokenPair with an OTL token via: %s", url.c_str());
    PostForm("shield/oauth/token", {{HTTP_PARAM_GRANT_TYPE, grantType},
                                    {HTTP_PARAM_TOKEN, token},
                                    {HTTP_PARAM_REDIRTO, redirTo},
                                    {HTTP_PARAM_SIG, sig}});
    // IsOAuth2RequestInProcess looks for exactly this state, and HasOAuth2TokenPair logs an error
    // when asked during it.
    m_requestStatus = WAITING_INITIAL_OATH2TOKENS_RESPONSE;
}

void AuthWeb::RequestGameToken_OAuth2() {
    if (!HasOAuth2TokenPair()) LOG_ERROR("Error - Tried to request a GameToken without checking if IsUserAuthenticated!");
    if (m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to initiate a token request while not in AUTH_IDLE state. Current request status: %i",
                  static_cast<int>(m_requestStatus));
    const std::string url = m_config.m_baseUrl + "public/v1/games/" + GAME_ID + "/play";
    NewRequest();
    // Here the user's access token authorises the call, not the client id and secret that PostForm
    // sends.
    http::ConfigureBasicAuthHeader(*m_request, "Bearer " + m_currentOAuth2TokenPair.m_OAuth2AccessToken);
    LOG_DEBUG("Requesting GameToken with an OAuth2Access token via: %s", url.c_str());
    m_request->Get(url);
    m_requestStatus = WAITING_GAME_TOKEN_RESPONSE;
    // The action counts as done once its request is sent, so a later refresh does not send it
    // again and InitiateRequest finds the queue free.
    m_queuedAction = NOT_SELECTED;
}

// Skips the queue: no expiry is kept for a game session, so there is nothing to check or refresh
// first.
void AuthWeb::RequestGameToken_GameSession() {
    if (!HasGameSessionCredentials())
        LOG_ERROR("Error - Tried to request a GameToken without checking if IsUserAuthenticated!");
    if (m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to initiate a token request while not in AUTH_IDLE state. Current request status: %i",
                  static_cast<int>(m_requestStatus));
    const std::string url = m_config.m_baseUrl + "game-session/v1/tokens";
    NewRequest();
    http::ConfigureBasicJsonHeader(*m_request, "Bearer " + m_gameSession.m_sessionId);
    // Building the body as a JSON value escapes the account id, so a quote in it cannot break the
    // text.
    Json::Value body(Json::objectValue);
    body["accountId"] = m_gameSession.m_accountId;
    const std::string text = Json::writeString(Json::StreamWriterBuilder(), body);
    LOG_DEBUG("Requesting GameToken with a GameSession token via: %s", url.c_str());
    LOG_DEBUG("Sending Post Request: \n%s", text.c_str());
    m_request->Post(url, text);
    m_requestStatus = WAITING_GAME_TOKEN_RESPONSE;
    m_queuedAction = NOT_SELECTED;
}

// ---- Queued action ----

void AuthWeb::InitiateRequest(ActionRequest action) {
    if (m_queuedAction != NOT_SELECTED || m_requestStatus != AUTH_IDLE)
        LOG_ERROR("Error - Tried to queue an action (%i) while not in AUTH_IDLE state!", static_cast<int>(action));
    // Stored before anything is sent, because PerformQueuedAction reads it, either just below or
    // ticks later from a Decode method.
    m_queuedAction = action;
    // Has to be tested first: an unknown expiry is 0, which HasAccessTokenExpired would also count
    // as expired, and the check would be skipped.
    if (IsAccessTokenExpiryUnknown()) {
        RequestAccessTokenCheck();
    } else if (HasAccessTokenExpired()) {
        RequestRefreshOAuth2Tokens();
    } else {
        PerformQueuedAction();
    }
}

void AuthWeb::PerformQueuedAction() {
    LOG_DEBUG("Performing queued action: %i", static_cast<int>(m_queuedAction));
    // With nothing queued this ends here, so a check or refresh made for its own sake has no
    // follow-up.
    if (m_queuedAction != FETCH_GAME_TOKEN_WITH_OAUTH2) return;
    // Reached when a refresh was refused and the pair cleared, or when none was set. The caller
    // polling for a game token gets an answer instead of waiting on.
    if (m_currentOAuth2TokenPair.m_OAuth2AccessToken.empty()) {
        SetGameTokenCredentials(std::string(), NOT_AUTHORISED);
        m_queuedAction = NOT_SELECTED;
        return;
    }
    RequestGameToken_OAuth2();
}

// ---- Replies ----

void AuthWeb::MainLogic() {
    // Handles at most one reply per tick. A Decode method may start the next request itself, and
    // its reply is looked for on a later tick. Without a default case, compilers can warn about a
    // state that is not handled.
    switch (m_requestStatus) {
        case WAITING_ACCESS_TOKEN_CHECK_RESPONSE: DecodeOAuth2AccessTokenCheckResponse(); break;
        case WAITING_INITIAL_OATH2TOKENS_RESPONSE: DecodeOAuth2TokenRequestResponse(); break;
        case WAITING_REFRESH_OAUTH2TOKENS_RESPONSE: DecodeRefreshOAuth2TokensResponse(); break;
        case WAITING_REVOKE_OAUTH2TOKENS_RESPONSE: DecodeRevokeOAuth2TokensResponse(); break;
        case WAITING_GAME_TOKEN_RESPONSE: DecodeGameTokenRequestResponse(); break;
        case AUTH_IDLE: break;
    }
}

// Reads m_request, so it has to be called before the request is reset.
void AuthWeb::LogConnectionError() const {
    LOG_ERROR("Error:(%i) while connecting to : %s", m_request->GetErrorCode(), m_request->GetURL().c_str());
}

void AuthWeb::DecodeOAuth2AccessTokenCheckResponse() {
    if (!IsReplyIn()) return;
    // Idle before the follow-up below, since the Request methods log an error in any other state.
    m_requestStatus = AUTH_IDLE;
    const int64_t status = m_request->GetResponseCode();
    uint64_t& expiry = m_currentOAuth2TokenPair.m_accessTokenExpiryTime;
    if (status == 200) {
        Json::Value reply;
        http::DecodeJSONResponseFromArray(reply, m_request->GetData());
        // A reply without a whole-number "exp" leaves 0, which counts as expired below and leads
        // to a refresh.
        expiry = reply.isObject() && reply["exp"].isIntegral() ? reply["exp"].asUInt64() : 0;
    } else if (status == 400) {
        // The server does not accept the token. An expiry of now lies inside the margin of
        // HasAccessTokenExpired, so a refresh follows.
        expiry = NowSeconds();
    } else if (m_request->HasTimedOut()) {
        SetGameTokenCredentials(std::string(), TIMED_OUT);
    } else {
        LogConnectionError();
        expiry = NowSeconds();
    }
    // Must come before the follow-up, which puts its own request into m_request; a reset after it
    // would destroy that one.
    m_request.reset();
    if (HasAccessTokenExpired()) {
        RequestRefreshOAuth2Tokens();
    } else {
        PerformQueuedAction();
    }
}

// Shared by the first sign-in and the refresh. It ends idle with the request gone, so the caller
// can start another at once.
void AuthWeb::DecodeTokenPair() {
    const int64_t status = m_request->GetResponseCode();
    if (status == 200) {
        Json::Value reply;
        http::DecodeJSONResponseFromArray(reply, m_request->GetData());
        const bool object = reply.isObject();
        // A missing field or one of another type becomes an empty text, and an empty access token
        // means not signed in.
        const std::string access = object && reply["access_token"].isString() ? reply["access_token"].asString() : "";
        const std::string refresh =
            object && reply["refresh_token"].isString() ? reply["refresh_token"].asString() : "";
        const int64_t expiresIn = object && reply["expires_in"].isIntegral() ? reply["expires_in"].asInt64() : 0;
        // Turns a lifetime into a point in time: 3600 received at second 1000000 gives 1003600.
        // Without "expires_in" the expiry is now, so the next InitiateRequest refreshes first.
        SetOAuthTokenCredentials(access, refresh, NowSeconds() + static_cast<uint64_t>(expiresIn));
        LOG_DEBUG("OAuth2 token pair received");
    } else if (status == 400) {
        // The server refused the grant, so both tokens are forgotten and a new sign-in is needed.
        SetOAuthTokenCredentials(std::string(), std::string(), 0);
    } else if (m_request->HasTimedOut()) {
        // A timeout says nothing about the tokens, so the held pair stays.
        SetGameTokenCredentials(std::string(), TIMED_OUT);
    } else {
        LogConnectionError();
        SetOAuthTokenCredentials(std::string(), std::string(), 0);
    }
    m_request.reset();
    m_requestStatus = AUTH_IDLE;
}

void AuthWeb::DecodeOAuth2TokenRequestResponse() {
    if (!IsReplyIn()) return;
    DecodeTokenPair();
}

void AuthWeb::DecodeRefreshOAuth2TokensResponse() {
    if (!IsReplyIn()) return;
    DecodeTokenPair();
    // Resumes what the refresh was made for. If the refresh was refused, the access token is now
    // empty and the queued game-token request ends as NOT_AUTHORISED.
    if (m_requestStatus == AUTH_IDLE) PerformQueuedAction();
}

void AuthWeb::DecodeRevokeOAuth2TokensResponse() {
    if (!IsReplyIn()) return;
    const int64_t status = m_request->GetResponseCode();
    LOG_DEBUG("%s : Response: %i ", "DecodeRevokeOAuth2TokensResponse", static_cast<int>(status));
    if (status != 200)
        LOG_WARN("Error Code: %i, Response Code: %i, while connecting to : %s", m_request->GetErrorCode(),
                 static_cast<int>(status), m_request->GetURL().c_str());
    // Done for any reply, even a failed one: the user is signed out locally whether or not the
    // server took part.
    SetOAuthTokenCredentials(std::string(), std::string(), 0);
    m_requestStatus = AUTH_IDLE;
    m_request.reset();
}

void AuthWeb::DecodeGameTokenRequestResponse() {
    if (!IsReplyIn()) return;
    const int64_t status = m_request->GetResponseCode();
    if (status == 200) {
        std::string token;
        // A JSON reply carries the token in a field; with any other content type the whole body is
        // the token.
        if (m_request->GetContentType() == JSON) {
            Json::Value reply;
            http::DecodeJSONResponseFromArray(reply, m_request->GetData());
            token = reply.isObject() && reply["token"].isString() ? reply["token"].asString() : "";
        } else {
            token = BodyAsUTF8(m_request->GetData());
        }
        LOG_DEBUG("GameToken reply received");
        SetGameTokenCredentials(token, SUCCESS);
    } else if (status == 401) {
        // Affects the game token alone; the OAuth2 pair is kept.
        SetGameTokenCredentials(std::string(), NOT_AUTHORISED);
    } else if (status == 502 || status == 404) {
        SetGameTokenCredentials(std::string(), SERVICE_NOT_FOUND);
    } else if (m_request->HasTimedOut()) {
        SetGameTokenCredentials(std::string(), TIMED_OUT);
    } else {
        LOG_ERROR("Error Code: %i, Response Code: %i while connecting to : %s", m_request->GetErrorCode(),
                  static_cast<int>(status), m_request->GetURL().c_str());
        SetGameTokenCredentials(std::string(), FAILED);
    }
    // Nothing follows a game token, so the outcome stays in m_currentGameToken until GetToken or a
    // reset takes it.
    m_requestStatus = AUTH_IDLE;
    m_request.reset();
}

// ---- Credentials ----

void AuthWeb::SetOAuthTokenCredentials(const std::string& access, const std::string& refresh, uint64_t expiry) {
    // All three change together, so an expiry never belongs to an earlier token. Passing 0 for it
    // makes the next InitiateRequest ask the server.
    m_currentOAuth2TokenPair.m_OAuth2AccessToken = access;
    m_currentOAuth2TokenPair.m_OAuth2RefreshToken = refresh;
    m_currentOAuth2TokenPair.m_accessTokenExpiryTime = expiry;
}

void AuthWeb::SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId) {
    m_gameSession.m_sessionId = sessionId;
    m_gameSession.m_accountId = accountId;
}

void AuthWeb::SetGameTokenCredentials(const std::string& token, AuthSDKTokenResponse code) {
    m_currentGameToken.m_token = token;
    m_currentGameToken.m_resultCode = code;
}

bool AuthWeb::HasAccessTokenExpired() const {
    // Counts a token as expired a margin early, so it does not run out on its way to the server.
    // With a margin of m seconds, an expiry of now + m is still valid and one second less is not.
    // The margin is added to now because subtracting it from a small unsigned expiry would wrap
    // round.
    return m_currentOAuth2TokenPair.m_accessTokenExpiryTime < NowSeconds() + EXPIRY_MARGIN_SECONDS;
}

bool AuthWeb::HasOAuth2TokenPair() const {
    if (m_requestStatus == WAITING_INITIAL_OATH2TOKENS_RESPONSE)
        LOG_ERROR("If we're still trying to resolve the request, something has probably gone wrong!");
    // The access token alone decides; the refresh token may be empty.
    return !m_currentOAuth2TokenPair.m_OAuth2AccessToken.empty();
}

bool AuthWeb::HasGameSessionCredentials() const {
    // Both halves are needed: the session id goes into the header and the account id into the
    // body.
    return !m_gameSession.m_sessionId.empty() && !m_gameSession.m_accountId.empty();
}

AuthSDKTokenResponse AuthWeb::GetGameTokenRequestResultCode() const {
    // RESULT_NOT_READY is normal while a reply is awaited. In the idle state it means that no
    // outcome is coming.
    if (m_requestStatus == AUTH_IDLE && m_currentGameToken.m_resultCode == RESULT_NOT_READY)
        LOG_ERROR("Error - Checking state of GameToken, but no http request was made to get one!");
    return m_currentGameToken.m_resultCode;
}

// Gives the token out once: a second call logs an error and returns an empty text.
std::string AuthWeb::GetToken() {
    if (m_currentGameToken.m_resultCode != SUCCESS)
        LOG_ERROR("Error - Tried to fetch a game token in a non-ready state! (Current state: %i)",
                  static_cast<int>(m_currentGameToken.m_resultCode));
    std::string token = std::move(m_currentGameToken.m_token);
    // A moved-from string has no defined content, so it is cleared along with the code. This also
    // wipes a failure code, so GetResultCode has to be read first.
    SetGameTokenCredentials(std::string(), RESULT_NOT_READY);
    return token;
}

void AuthWeb::ResetRequestState() {
    // Idle means that MainLogic no longer looks at the aborted request. The object itself stays
    // until the next NewRequest replaces it.
    m_requestStatus = AUTH_IDLE;
    if (m_request) m_request->Abort();
}

}  // namespace tvk::auth
