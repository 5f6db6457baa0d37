#pragma once
// The account appeal a player starts from the title screen when they cannot
// log in: the services' account-appeal page hands out a challenge, the
// client sends the login name encrypted under a key made for this one
// exchange (the key and the challenge wrapped in RSA with the deployment's
// account-appeal key), and opens the appeal page whose address comes back
// under the same key. Both requests run on the HTTP workers with a time-out
// of a few seconds; the title screen polls the exchange once a tick. Logic
// thread only; the login name is never logged.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hal/http/http_request.h"

namespace tvk::quellmark {

class ApplicationContext;

class AccountAppealLogin {
public:
    static constexpr const char* SUBDOMAIN = "services";
    static constexpr const char* LOGIN_PAGE = "m=accountappeal/login.ws";
    static constexpr const char* DESTINATION = "passwordchoice.ws";
    static constexpr int TIMEOUT_SECONDS = 5;

    // The outcomes; 0 while the exchange runs.
    enum Result : int32_t {
        RESULT_PENDING = 0,
        RESULT_OPENED = 2,     // the appeal page was opened in the browser
        RESULT_RELOAD = 3,     // the service answered "RELOAD"
        RESULT_OFFLINE = 4,    // "OFFLINE"
        RESULT_FAILED = 5,     // a failed request, a challenge of 0, or the page not opened
        RESULT_SOCIAL = 6,     // "Not permitted for social network accounts."
        RESULT_WRONG = 7,      // "WRONG"
    };

    using ExchangeKey = std::array<int, 4>;

    // Starts an appeal for the login name: the challenge request goes to
    // baseUrl (the services' secure base, ending in "/"; plain http only to
    // the loopback address) and the page opens through the context, which
    // must outlive the exchange. An address of another form fails at once.
    void Start(const std::string& baseUrl, const std::string& loginName, ApplicationContext* context);
    // Once a tick: RESULT_PENDING while running, then the outcome (once;
    // the exchange is idle again afterwards).
    Result Poll();
    bool IsRunning() const { return m_stage != Stage::IDLE; }
    // Abandons a running exchange.
    void Cancel();

    // ---- The pieces of the exchange ----
    // The challenge in a reply body: its first 8 bytes, big-endian; 0 when
    // shorter.
    static uint64_t ParseChallenge(const std::vector<uint8_t>& body);
    // Two secure random words, then the challenge's upper and lower halves.
    static ExchangeKey MakeExchangeKey(uint64_t challenge);
    // The login name as a zero-terminated CP1252 string in a block of the
    // name's UTF-8 length plus 1 rounded up to 8 bytes, XTEA-encrypted.
    static std::vector<uint8_t> EncryptLoginName(const std::string& loginName, const ExchangeKey& key);
    // The whole request block before Base64 (version 2, RSA blocks A and B,
    // block C); empty when a block does not fit its length field.
    static std::vector<uint8_t> BuildRequestBlock(uint64_t challenge, const ExchangeKey& key,
                                                  const std::string& loginName);
    // A reply that is none of the service's words: decrypted in place with
    // the key and stripped of its final zero bytes.
    static std::string DecryptAddress(std::vector<uint8_t> body, const ExchangeKey& key);
    // The result a reply body's leading word gives; RESULT_PENDING when it
    // starts with none of them (an encrypted address).
    static Result ClassifyReply(const std::vector<uint8_t>& body);
    // The services' address may be http only on the loopback address.
    static bool IsAcceptedServiceBase(const std::string& baseUrl);
    // The appeal page opens only as https on one of the configuration's web
    // domains.
    static bool IsAcceptedAppealPage(const std::string& address);

private:
    enum class Stage { IDLE, CHALLENGE, APPEAL };

    std::unique_ptr<http::HTTPRequest> NewRequest() const;
    Result Finish(Result result);
    Result OnChallenge();
    Result OnAppeal();

    Stage m_stage = Stage::IDLE;
    std::string m_baseUrl;
    std::string m_loginName;
    ApplicationContext* m_context = nullptr;
    ExchangeKey m_key{};
    std::unique_ptr<http::HTTPRequest> m_request;
};

}  // namespace tvk::quellmark
