#pragma once
// The test world's account web service, on the world's web server: the
// OAuth2 token check, token, refresh and revoke requests ("shield/oauth/..."),
// the game-token request with an access token ("public/v1/games/<id>/play")
// and with a launcher's game session ("game-session/v1/tokens"), the store
// sign-in with a session ticket ("v1/social/auth") and the web sign-in with
// its login code and confirmation polls ("pts/v1/initiate/", "pts/v1/poll/").
// It holds one account: its client credentials, one token pair at a time,
// the game session, the game token it hands out and its store link. Every request is recorded; a test may make
// the next reply of a path fail with a status of its choosing, or hold it back.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testworld/web_server.h"

namespace tvk::testworld {

class AccountService {
public:
    static constexpr const char* GAME_ID = "Qm7ta2VcXw9LpHr4Ekz3Nd";

    struct Account {
        std::string clientId = "zew_rjcalb_rjzj_mdweoif_rqdq";
        std::string clientSecret = "qmtest";
        std::string accessToken = "access-1";
        std::string refreshToken = "refresh-1";
        // The lifetime given out with each new pair and the one the check
        // reports for the current access token, from the time of the request.
        int64_t accessLifetimeSeconds = 3600;
        int64_t checkedLifetimeSeconds = 3600;
        std::string oneTimeToken = "otl-1";  // accepted once by the token request
        std::string sessionId = "session-1";
        std::string accountId = "account-1";
        std::string gameToken = "game-token-1";
        // The store sign-in: the ticket (hexadecimal) and application id it
        // accepts, whether the store account is linked to this one (hint
        // "NEW" links it, "EXISTING" is sent to the link page) and the
        // authorisation code a sign-in wins.
        std::string storeTicket = "5e551011c0ffee";
        int64_t storeAppId = 1343400;
        bool storeLinked = true;
        std::string storeAuthCode = "auth-code-1";
        // The web sign-in: its codes, the polls answered 202 before the
        // player counts as confirmed, and the one-time token then given.
        std::string webLoginCode = "login-1";
        std::string webPollingCode = "poll-1";
        int webPendingPolls = 0;
        std::string webLoginToken = "otl-web-1";
    };
    // The store's link page, on this service (a 302 of the store sign-in
    // points there).
    static constexpr const char* STORE_LINK_PAGE = "/steam/link";

    explicit AccountService(WebServer& web);
    // "http://127.0.0.1:<port>/": what the service's paths are appended to.
    std::string BaseUrl() const;

    void SetAccount(const Account& account);
    Account GetAccount() const;
    // The next reply on the path ("/shield/oauth/token", ...) has this status
    // and body; "text/plain" unless a content type is given. A poll's path is
    // "/pts/v1/poll/" whatever its code.
    void FailNext(const std::string& path, int status, const std::string& body = std::string(),
                  const std::string& contentType = "text/plain", const std::string& location = std::string());
    // The next reply on the path is sent only after this delay.
    void DelayNext(const std::string& path, std::chrono::milliseconds delay);
    std::vector<WebRequest> Requests() const;
    void ClearRequests();

private:
    WebResponse Serve(const WebRequest& request);
    WebResponse Answer(const WebRequest& request);
    WebResponse AnswerStoreSignIn(const WebRequest& request);
    WebResponse AnswerWebSignIn(const WebRequest& request);
    // The path a request is known by: polls by their common prefix.
    static std::string PathKey(const std::string& path);
    bool HasClientAuthorisation(const WebRequest& request) const;
    void IssuePair();

    WebServer& m_web;
    mutable std::mutex m_lock;
    Account m_account;
    int m_pairs = 1;
    std::map<std::string, WebResponse> m_failNext;
    std::map<std::string, std::chrono::milliseconds> m_delayNext;
    std::vector<WebRequest> m_requests;
};

// The "&name=value" fields of a form body, decoded.
std::map<std::string, std::string> ParseFormBody(const std::string& body);

}  // namespace tvk::testworld
