#pragma once
// One HTTP GET or POST of one URL over libcurl, run on the shared worker pool
// (Get/Post) or on the calling thread (GetSync/PostSync). The owner polls
// GetState() and reads the outcome only once the request is complete. A
// request object is sent once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "tvl/fixed_string.h"

namespace tvk::http {

enum class HTTPRequestState : int32_t { NOTSENT = 0, SUCCEEDED = 1, FAILED = 2, WAITING = 3 };

class HTTPRequest {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    static constexpr int DEFAULT_TOTAL_TIMEOUT_SECONDS = 10;
    // Far above any real reply; a server announcing or sending more is not
    // believed, so the body cannot grow without bound.
    static constexpr uint64_t DEFAULT_MAX_BODY_BYTES = 64ull * 1024 * 1024;

    // footerSize zero bytes are appended to the body of a successful reply
    // that names a content type.
    explicit HTTPRequest(uint64_t footerSize = 0);
    // Waits for a queued transfer to finish; it is not aborted.
    ~HTTPRequest();
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;

    // Set-up, before sending. Headers go out in the order added.
    void AddHTTPHeader(const std::string& name, const std::string& value);
    void SetTotalTimeoutSeconds(int seconds) { m_totalTimeoutSeconds = seconds; }
    // Followed redirects are at most MAX_REDIRECTS in a row, to http or https
    // addresses only; past that the request fails.
    static constexpr int MAX_REDIRECTS = 10;
    void SetFollowRedirects(bool follow) { m_followRedirects = follow; }
    // A reply body longer than this ends the request FAILED (logged).
    void SetMaxBodySize(uint64_t bytes) { m_maxBodySize = bytes; }
    // An empty user name means no proxy at all, whatever the environment says.
    void SetProxyUserName(const std::string& name) { m_proxyUserName = name; }
    void SetProxyPassword(const std::string& password) { m_proxyPassword = password; }
    // What the request's log lines name instead of its address, for an
    // address whose path carries a secret; empty: the address without its
    // query.
    void SetAddressForLog(const std::string& address) { m_addressForLog = address; }

    // Asynchronous: queued as "cURL-GET" (empty body) or "cURL-POST".
    void Post(const std::string& url, const std::string& body);
    void Get(const std::string& url) { Post(url, std::string()); }
    // The body is "&name=value" for each pair in order; values go in as given
    // (the caller encodes them).
    void Post(const std::string& url, const Parameters& parameters);
    void PostSync(const std::string& url, const std::string& body);
    void GetSync(const std::string& url) { PostSync(url, std::string()); }
    // The running transfer stops at its next progress report and fails.
    void Abort() { m_aborted.store(true); }

    HTTPRequestState GetState() const { return m_state.load(); }
    bool IsRequestComplete() const {
        const HTTPRequestState state = GetState();
        return state == HTTPRequestState::SUCCEEDED || state == HTTPRequestState::FAILED;
    }
    const std::vector<uint8_t>& GetData() const { return m_responseBody; }
    const std::vector<uint8_t>& GetResponseHeaders() const { return m_responseHeaders; }
    const std::string& GetContentType() const { return m_contentType; }
    const std::string& GetRedirectLocation() const { return m_redirectLocation; }
    int64_t GetResponseCode() const { return m_responseCode; }
    int GetErrorCode() const { return m_curlResult; }
    const char* GetErrorInformation() const { return m_errorInformation.c_str(); }
    const std::string& GetURL() const { return m_url; }
    bool HasTimedOut() const { return m_timedOut; }
    bool IsAborted() const { return m_aborted.load(); }
    uint64_t GetBytesReceived() const { return m_bytesReceived.load(); }
    uint64_t GetBytesExpected() const { return m_bytesExpected.load(); }

    // libcurl callbacks; the user data is the request.
    static size_t CurlWriteCallback(char* data, size_t size, size_t count, void* userdata);
    static size_t CurlHeaderCallback(char* data, size_t size, size_t count, void* userdata);
    static int CurlXFerInfoCallback(void* requestData, int64_t total, int64_t received, int64_t uploadTotal,
                                    int64_t uploaded);
    static int CurlProgressCallback(void* requestData, double total, double received, double uploadTotal,
                                    double uploaded);

private:
    std::string AddressForLog(const char* url) const;
    // Swaps the state to WAITING; false (state unchanged) when already sent.
    bool BeginSend(const std::string& url, const std::string& body);
    void CurlRequest();
    void Finish(HTTPRequestState state) { m_state.store(state); }

    std::atomic<HTTPRequestState> m_state{HTTPRequestState::NOTSENT};
    std::string m_url;
    std::string m_addressForLog;
    std::string m_proxyUserName;
    std::string m_proxyPassword;
    std::vector<std::string> m_requestHeaders;
    std::vector<uint8_t> m_responseBody;
    std::vector<uint8_t> m_responseHeaders;
    uint64_t m_footerSize = 0;
    uint64_t m_maxBodySize = DEFAULT_MAX_BODY_BYTES;
    bool m_bodyTooLarge = false;
    std::string m_contentType;
    std::string m_redirectLocation;
    fixed_string<256> m_errorInformation;
    std::atomic<uint64_t> m_bytesReceived{0};
    std::atomic<uint64_t> m_bytesExpected{0};
    int32_t m_totalTimeoutSeconds = DEFAULT_TOTAL_TIMEOUT_SECONDS;
    bool m_timedOut = false;
    bool m_followRedirects = true;
    std::chrono::steady_clock::time_point m_transferStart;
    std::atomic<bool> m_aborted{false};
    int64_t m_responseCode = 0;
    int m_curlResult = 0;
    std::future<void> m_future;
    std::string m_requestBody;
};

// Process-wide, any thread, once the process is ending and no answer is
// wanted any more: every transfer running ends at once, FAILED and
// IsAborted() (error 42), and every later one fails so before it starts;
// each logs one INFO line, no error. A request's destructor then waits for
// nothing long.
void AbandonTransfers();
void ResumeTransfersForTesting();

// Cuts the query string (and fragment) off a URL before it is logged: query
// strings carry tokens.
std::string UrlForLog(const char* url);

}  // namespace tvk::http
