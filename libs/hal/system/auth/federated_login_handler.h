#pragma once
// Signs the player in with an Apple or Google account through the web: it
// asks the account web service for a login code, opens the partner's sign-in
// page with it, then polls the service (at most once every 2000 ms) until
// the player has confirmed and a one-time login token arrives. MainLogic
// advances it once a tick on the logic thread; codes and tokens are never
// logged.
#include <cstdint>
#include <memory>
#include <string>

#include "hal/http/http_request.h"
#include "hal/system/auth/auth_types.h"

namespace tvk::auth {

enum FederatedLoginState : int32_t {
    FEDERATED_LOGIN_IDLE = 0,
    WAITING_FEDERATED_UNIQUE_LOGIN_CODE_URL = 1,
    WAITING_FEDERATED_LOGIN_CONFIRMATION = 2,
};

struct FederatedLoginTokenPair {
    std::string m_loginCode;
    std::string m_pollingCode;
};

class FederatedLoginHandler {
public:
    static constexpr int32_t POLL_INTERVAL_MS = 2000;
    // Milliseconds of a steady clock.
    using Clock = int64_t (*)();

    // baseUrl ends in "/" and is held by reference: it must outlive the
    // handler. languageId names the language the sign-in page is shown in.
    FederatedLoginHandler(const std::string& baseUrl, int languageId);
    ~FederatedLoginHandler();
    FederatedLoginHandler(const FederatedLoginHandler&) = delete;
    FederatedLoginHandler& operator=(const FederatedLoginHandler&) = delete;

    // Google (4) and Apple (8) start a sign-in (2); any other partner starts
    // nothing (1). The hint is not used.
    int AttemptAuthenticationUsingSocialNetworkFederated(SocialLoginPartners partner, AuthAccountHint hint);
    void MainLogic();
    void RequestUniqueLoginURLCode();
    void DecodeUniqueLoginURLCodeRequest();
    void RequestFederatedLoginConfirmation();
    void DecodeFederatedLoginConfirmation();
    // The partner's sign-in path under the base URL; empty (logged) for
    // partners without one.
    static std::string GetSocialEndPoint(SocialLoginPartners partner);

    void SetFederatedTokenPairCredentials(const std::string& loginCode, const std::string& pollingCode);
    void SetGameTokenCredentials(const std::string& token, AuthSDKTokenResponse code);
    void ResetRequestState();

    FederatedLoginState GetState() const { return m_state; }
    const GameTokenResult& GetGameToken() const { return m_gameToken; }
    const FederatedLoginTokenPair& GetTokenPair() const { return m_tokenPair; }
    // The steady clock by default; null restores it.
    void SetClock(Clock clock);

private:
    http::HTTPRequest& NewRequest();
    int64_t Now() const { return m_clock(); }

    FederatedLoginState m_state = FEDERATED_LOGIN_IDLE;
    const std::string& m_baseUrl;
    std::string m_languageName;
    FederatedLoginTokenPair m_tokenPair;
    GameTokenResult m_gameToken;
    std::unique_ptr<http::HTTPRequest> m_request;
    int32_t m_pollInterval = POLL_INTERVAL_MS;
    int64_t m_lastPollTime = 0;
    SocialLoginPartners m_partner = PARTNER_NONE;
    Clock m_clock;
};

}  // namespace tvk::auth
