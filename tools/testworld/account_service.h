#pragma once
// The test world's account web service, on the world's web server: the
// OAuth2 token check, token, refresh and revoke requests ("shield/oauth/..."),
// the game-token request with an access token ("public/v1/games/<id>/play")
// and with a launcher's game session ("game-session/v1/tokens"). It holds one
// account: its client credentials, one token pair at a time, the game session
// and the game token it hands out. Every request is recorded; a test may make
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
    };

    explicit AccountService(WebServer& web);

    void SetAccount(const Account& account);
    Account GetAccount() const;
    // The next reply on the path ("/shield/oauth/token", ...) has this status
    // and body; "text/plain" unless a content type is given.
    void FailNext(const std::string& path, int status, const std::string& body = std::string(),
                  const std::string& contentType = "text/plain");
    // The next reply on the path is sent only after this delay.
    void DelayNext(const std::string& path, std::chrono::milliseconds delay);
    std::vector<WebRequest> Requests() const;
    void ClearRequests();

private:
    WebResponse Serve(const WebRequest& request);
    WebResponse Answer(const WebRequest& request);
    bool HasClientAuthorisation(const WebRequest& request) const;
    void IssuePair();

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
