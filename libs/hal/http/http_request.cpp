// libcurl's older progress option is set beside the newer one on purpose.
#define CURL_DISABLE_DEPRECATION 1
#include "hal/http/http_request.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "core/assert.h"
#include "hal/http/curl_library.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"

namespace tvk::http {

// Cuts the address at the first "?" or "#", since what follows can carry tokens: "/list?id=7" is
// logged as "/list". Null is accepted because libcurl may have no address to report.
std::string UrlForLog(const char* url) {
    if (url == nullptr) {
        return "null";
    }
    return std::string(url, std::strcspn(url, "?#"));
}

namespace {

// The transfers running now, each on its own multi handle, so that an
// abandon can wake every one out of its wait for the peer.
std::mutex g_transfersLock;  // guards g_transfers and the wake-ups
// Holds borrowed handles: Transfer creates, lists, unlists and frees its own. A handle in this set
// is alive for as long as the lock is held.
std::set<CURLM*> g_transfers;
std::atomic<bool> g_abandoned{false};

}  // namespace

// The flag is set before the lock is taken, and Transfer lists itself before it looks at the flag
// again under the same lock. So a transfer is either in the set and woken here, or it lists itself
// later and sees the flag. The other order would leave a gap in which a transfer could miss both.
// The flag stays set, so later transfers end at once as well.
void AbandonTransfers() {
    g_abandoned.store(true);
    std::lock_guard<std::mutex> lock(g_transfersLock);
    // With nothing running, libcurl is not loaded just to be told to stop. A listed transfer
    // proves that OpenCurl has already succeeded, so api is not null in the loop.
    const CurlLibrary* api = g_transfers.empty() ? nullptr : OpenCurl();
    for (CURLM* transfer : g_transfers) api->multi_wakeup(transfer);
}

void ResumeTransfersForTesting() { g_abandoned.store(false); }

HTTPRequest::HTTPRequest(uint64_t footerSize) : m_footerSize(footerSize) {}

// An address set on the request for logging takes the place of whichever URL is passed in, the
// effective one after redirects included.
std::string HTTPRequest::AddressForLog(const char* url) const {
    return m_addressForLog.empty() ? UrlForLog(url) : m_addressForLog;
}

// The queued task holds a bare this pointer, so the object must outlive it: destruction blocks
// until the task has ended. After PostSync there is no future and nothing to wait for.
HTTPRequest::~HTTPRequest() {
    if (m_future.valid()) {
        m_future.wait();
    }
    TVK_ASSERT(m_state != HTTPRequestState::WAITING);
}

// The line carries no line break, as libcurl adds its own. Headers must be added before sending,
// because the worker reads the list without a lock.
void HTTPRequest::AddHTTPHeader(const std::string& name, const std::string& value) {
    m_requestHeaders.push_back(name + ": " + value);
}

bool HTTPRequest::BeginSend(const std::string& url, const std::string& body) {
    // Swapping the state in one step lets only one caller find NOTSENT, so a request object is
    // good for a single send. The URL and body are copied before any task is queued, and the
    // worker then reads the members.
    const HTTPRequestState oldState = m_state.exchange(HTTPRequestState::WAITING);
    if (!TVK_VERIFY(oldState == HTTPRequestState::NOTSENT)) {
        m_state.store(oldState);
        return false;
    }
    m_url = url;
    m_requestBody = body;
    return true;
}

void HTTPRequest::Post(const std::string& url, const std::string& body) {
    if (!BeginSend(url, body)) {
        return;
    }
    TVK_ASSERT(!m_future.valid());
    // The pool's normal priority is task priority 1.
    m_future = ThreadPoolSingleton::Instance().AddTask(m_requestBody.empty() ? "cURL-GET" : "cURL-POST",
                                                       [this] { CurlRequest(); });
}

// Names and values are joined as given, so they must be encoded already. A pair a, 1 followed by
// b, 2 gives "&a=1&b=2"; no parameters give an empty body and therefore a GET.
void HTTPRequest::Post(const std::string& url, const Parameters& parameters) {
    std::string body;
    for (const auto& [name, value] : parameters) {
        body += '&';
        body += name;
        body += '=';
        body += value;
    }
    Post(url, body);
}

// Runs the whole transfer on the calling thread, so the state is final when this returns.
void HTTPRequest::PostSync(const std::string& url, const std::string& body) {
    if (!BeginSend(url, body)) {
        return;
    }
    TVK_ASSERT(!m_future.valid());
    CurlRequest();
}

size_t HTTPRequest::CurlWriteCallback(char* data, size_t size, size_t count, void* userdata) {
    TVK_ASSERT(userdata != nullptr);
    auto* request = static_cast<HTTPRequest*>(userdata);
    const size_t bytes = size * count;
    // The subtraction yields the room left and cannot wrap, since the size is capped at the limit
    // first. With a limit of 100 and 90 bytes held, the room is 10: a block of 20 is refused
    // whole, one of 10 still fits.
    if (bytes > request->m_maxBodySize - std::min<uint64_t>(request->m_maxBodySize, request->m_responseBody.size())) {
        // Taking less than offered makes libcurl end the transfer.
        request->m_bodyTooLarge = true;
        return 0;
    }
    request->m_responseBody.insert(request->m_responseBody.end(), data, data + bytes);
    return bytes;
}

// libcurl passes one header line per call, line ending included. When redirects are followed, the
// headers of each response on the way are collected one after another.
size_t HTTPRequest::CurlHeaderCallback(char* data, size_t size, size_t count, void* userdata) {
    TVK_ASSERT(userdata != nullptr);
    auto* request = static_cast<HTTPRequest*>(userdata);
    const size_t bytes = size * count;
    request->m_responseHeaders.insert(request->m_responseHeaders.end(), data, data + bytes);
    return bytes;
}

int HTTPRequest::CurlXFerInfoCallback(void* requestData, int64_t total, int64_t received, int64_t, int64_t) {
    TVK_ASSERT(requestData != nullptr);
    auto* request = static_cast<HTTPRequest*>(requestData);
    // The time moves only when the count has grown, so it marks the latest arrival of data, or the
    // start of the transfer while nothing has come.
    if (static_cast<uint64_t>(received) > request->m_bytesReceived.load()) {
        request->m_transferStart = std::chrono::steady_clock::now();
    }
    request->m_bytesExpected.store(static_cast<uint64_t>(total));
    request->m_bytesReceived.store(static_cast<uint64_t>(received));
    // Any value but 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK; this is how
    // m_aborted takes effect.
    return request->m_aborted.load() ? 1 : 0;
}

int HTTPRequest::CurlProgressCallback(void* requestData, double total, double received, double uploadTotal,
                                      double uploaded) {
    return CurlXFerInfoCallback(requestData, static_cast<int64_t>(total), static_cast<int64_t>(received),
                                static_cast<int64_t>(uploadTotal), static_cast<int64_t>(uploaded));
}

namespace {

int CurlDebugCallback(CURL*, curl_infotype type, char* data, size_t size, void*) {
    if (type == CURLINFO_TEXT) {
        // The text has no terminating zero, so its length is passed along. libcurl calls this only
        // when CURLOPT_VERBOSE is on.
        LOG_DEBUG("cURL: %.*s", static_cast<int>(size), data);
    }
    return 0;
}

// libcurl's callback signatures, forwarding to the request's.
int XFerInfoThunk(void* data, curl_off_t total, curl_off_t received, curl_off_t uploadTotal, curl_off_t uploaded) {
    return HTTPRequest::CurlXFerInfoCallback(data, total, received, uploadTotal, uploaded);
}

// What curl_easy_perform does, on a multi handle of the transfer's own that
// an abandon can wake; an abandoned transfer ends at once, aborted.
CURLcode Transfer(const CurlLibrary& api, CURL* curl, bool& abandoned) {
    // An abandon already under way skips creating the handle. Otherwise a null handle means that
    // libcurl could not make one, and the two cases return different codes.
    abandoned = g_abandoned.load();
    CURLM* multi = abandoned ? nullptr : api.multi_init();
    if (multi == nullptr || api.multi_add_handle(multi, curl) != CURLM_OK) {
        if (multi != nullptr) api.multi_cleanup(multi);
        return abandoned ? CURLE_ABORTED_BY_CALLBACK : CURLE_OUT_OF_MEMORY;
    }
    {
        // An abandon that came since the look above has woken only the
        // transfers listed then.
        std::lock_guard<std::mutex> lock(g_transfersLock);
        // Listing and the second look at the flag share one lock hold, which closes the gap
        // between the first look and the listing.
        g_transfers.insert(multi);
        abandoned = g_abandoned.load();
    }
    CURLcode result = CURLE_OK;
    int running = 1;
    CURLMcode status = abandoned ? CURLM_OK : api.multi_perform(multi, &running);
    if (abandoned) running = 0;
    while (status == CURLM_OK && running != 0) {
        // Sleeps until there is socket activity, a wake-up or one second has passed. A wake-up
        // sent just before the call is not lost: it makes the next poll return at once. The
        // one-second bound also keeps multi_perform, and with it the progress callback that checks
        // m_aborted, running on a silent connection.
        status = api.multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (g_abandoned.load()) {
            abandoned = true;
            break;
        }
        if (status == CURLM_OK) status = api.multi_perform(multi, &running);
    }
    if (abandoned) {
        result = CURLE_ABORTED_BY_CALLBACK;
    } else if (status != CURLM_OK) {
        // Multi errors have no easy counterpart except running out of memory, so the others share
        // one code for the caller's single error path.
        result = status == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
    } else {
        int left = 0;
        for (CURLMsg* message = api.multi_info_read(multi, &left); message != nullptr;
             message = api.multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
        }
    }
    {
        std::lock_guard<std::mutex> lock(g_transfersLock);
        // Must come before multi_cleanup: AbandonTransfers wakes whatever is listed, and a freed
        // handle must not be among it.
        g_transfers.erase(multi);
    }
    api.multi_remove_handle(multi, curl);
    api.multi_cleanup(multi);
    return result;
}

}  // namespace

// Runs on a pool thread after Post and on the caller's after PostSync. Each exit passes through
// Finish with a final state; a path without it would leave the request WAITING, which the
// destructor asserts against.
void HTTPRequest::CurlRequest() {
    m_responseCode = 0;
    m_curlResult = CURLE_OK;
    if (m_url.empty()) {
        LOG_ERROR("No URL provided for curl request.");
        Finish(HTTPRequestState::FAILED);
        return;
    }
    const CurlLibrary* api = OpenCurl();
    if (api == nullptr) {
        m_curlResult = CURLE_FAILED_INIT;
        m_errorInformation = "libcurl could not be opened";
        Finish(HTTPRequestState::FAILED);
        return;
    }
    CURL* curl = api->easy_init();
    if (curl == nullptr) {
        LOG_ERROR("curl_easy_init() failed to initialise.");
        Finish(HTTPRequestState::FAILED);
        return;
    }

    api->easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    if (!m_requestBody.empty()) {
        // Setting the fields turns the GET into a POST. libcurl keeps only the pointer, so
        // m_requestBody must not change until the transfer is over. The explicit size lets the
        // body contain zero bytes.
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, m_requestBody.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_requestBody.size()));
    }
    // Progress reporting is off by default, and without it neither progress callback would run and
    // an abort would go unnoticed.
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &XFerInfoThunk);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    api->easy_setopt(curl, CURLOPT_PROGRESSFUNCTION, &HTTPRequest::CurlProgressCallback);
    api->easy_setopt(curl, CURLOPT_PROGRESSDATA, this);
    // No signals on worker threads (name look-ups would otherwise use alarm()).
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CurlDebugCallback);
    api->easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HTTPRequest::CurlWriteCallback);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, this);
    api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HTTPRequest::CurlHeaderCallback);
    api->easy_setopt(curl, CURLOPT_HEADERDATA, this);
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    // A chain of redirects ends after a few, and only ever leads to the web.
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(MAX_REDIRECTS));
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(m_totalTimeoutSeconds));
    // An announced length past the limit fails before any of the body comes.
    api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBodySize));

    std::string proxyUserPassword;
    if (m_proxyUserName.empty()) {
        // Not even a proxy named by the environment.
        api->easy_setopt(curl, CURLOPT_PROXY, "");
    } else {
        // Only the credentials are set here; the proxy itself is left to libcurl, which looks it
        // up in the environment.
        proxyUserPassword = m_proxyUserName + ":" + m_proxyPassword;
        api->easy_setopt(curl, CURLOPT_PROXYUSERPWD, proxyUserPassword.c_str());
    }

    curl_slist* headers = nullptr;
    for (const std::string& line : m_requestHeaders) {
        headers = api->slist_append(headers, line.c_str());
    }
    // libcurl does not copy the list, so it is freed only after the easy handle. With no headers
    // added this passes null, which leaves libcurl's own defaults.
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    m_transferStart = std::chrono::steady_clock::now();
    bool abandoned = false;
    const CURLcode result = Transfer(*api, curl, abandoned);
    m_curlResult = result;
    // An abandoned transfer then looks aborted to the owner as well.
    if (abandoned) m_aborted.store(true);

    HTTPRequestState state = HTTPRequestState::FAILED;
    if (abandoned) {
        // Not a failure of the request's own: nothing waits for its answer.
        LOG_INFO("HTTP request abandoned as the process ends\nURL: %s", AddressForLog(m_url.c_str()).c_str());
        m_errorInformation = "abandoned as the process ends";
    } else if (m_bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        // Tested before the general failure because a refused block comes back from libcurl as a
        // mere write error, which would hide the reason.
        LOG_ERROR("HTTP response body passed the limit of %llu bytes; request failed\nURL: %s",
                  static_cast<unsigned long long>(m_maxBodySize), AddressForLog(m_url.c_str()).c_str());
        m_errorInformation = "response body too large";
    } else if (result != CURLE_OK) {
        const char* text = api->easy_strerror(result);
        // A server that is not there (nothing listens, or its name does not
        // resolve) is the peer's state, not a fault of the transfer: the
        // caller, which knows what it asked for and whether it asks again,
        // says how much that matters.
        if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
            result == CURLE_COULDNT_RESOLVE_PROXY) {
            LOG_INFO("curl_easy_perform: %s (%i)\nURL: %s", text, static_cast<int>(result),
                     AddressForLog(m_url.c_str()).c_str());
        } else {
            LOG_ERROR("curl_easy_perform: %s (%i)", text, static_cast<int>(result));
        }
        m_errorInformation = text;
        m_timedOut = result == CURLE_OPERATION_TIMEDOUT;
    } else {
        char* effectiveUrl = nullptr;
        // This string and the two fetched below belong to the easy handle, so they are copied or
        // logged before easy_cleanup.
        api->easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
        long code = 0;
        if (api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) {
            m_responseCode = code;
            if (code >= 200 && code <= 299) {
                char* contentType = nullptr;
                if (api->easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK) {
                    if (contentType != nullptr) {
                        m_contentType = contentType;
                        // The footer is zero bytes added after the transfer, so it does not count
                        // towards the limit: 5 bytes received with a footer size of 1 make a body
                        // of 6.
                        m_responseBody.insert(m_responseBody.end(), m_footerSize, 0);
                    }
                    state = HTTPRequestState::SUCCEEDED;
                }
            } else if (code >= 300 && code <= 399) {
                // Reached when redirects are not followed, or when the reply names no target, as
                // with 304. Both count as success; without a target m_redirectLocation is left
                // untouched.
                char* location = nullptr;
                if (api->easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK) {
                    if (location != nullptr) {
                        m_redirectLocation = location;
                    }
                    state = HTTPRequestState::SUCCEEDED;
                }
            } else {
                // Query strings can carry tokens: the log gets the URLs without them.
                LOG_WARN("HTTP request error, http error code: %d\nURL: %s\nEffective URL: %s", static_cast<int>(code),
                         AddressForLog(m_url.c_str()).c_str(), AddressForLog(effectiveUrl).c_str());
                // The state stays FAILED, but the body is kept, since a server often explains the
                // error there. It has no terminating zero, hence the explicit length.
                if (!m_responseBody.empty()) {
                    LOG_PRINTF("Result: %.*s\n", static_cast<int>(m_responseBody.size()),
                               reinterpret_cast<const char*>(m_responseBody.data()));
                }
            }
        }
    }

    // The easy handle goes first because it still refers to the header list.
    api->easy_cleanup(curl);
    api->slist_free_all(headers);
    // Last: once the owner sees the final state it may read every field.
    Finish(state);
}

}  // namespace tvk::http
