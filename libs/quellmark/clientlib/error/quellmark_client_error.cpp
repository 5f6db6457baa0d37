#include "quellmark/clientlib/error/quellmark_client_error.h"

#include <cstdio>
#include <cstring>

#include "hal/http/http_request.h"
#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/callstack_resolved.h"
#include "logger/log_and_abort.h"
#include "logger/logger.h"
#include "quellmark/clientlib/error/cp1252_url.h"
#include "quellmark/clientlib/error/secret_mask.h"
#include "tvl/fixed_string.h"

namespace tvk::quellmark {

bool QuellmarkClientError::m_singletonOK = false;

// Built with the shell library's other start-up data.
extern QuellmarkClientError g_quellmarkClientError;

namespace {

// Set while this thread sends a report, so that a fatal error inside the
// reporter does not report (and lock) again.
thread_local bool t_reporting = false;

// Cuts an encoded value to at most length characters without splitting a
// "%XX" escape.
void CutEncoded(std::string& encoded, size_t length) {
    if (encoded.size() <= length) return;
    if (length >= 1 && encoded[length - 1] == '%') {
        length -= 1;
    } else if (length >= 2 && encoded[length - 2] == '%') {
        length -= 2;
    }
    encoded.resize(length);
}

}  // namespace

QuellmarkClientError::QuellmarkClientError() { m_singletonOK = true; }

QuellmarkClientError::~QuellmarkClientError() { m_singletonOK = false; }

void QuellmarkClientError::SetUserName(const std::string& name) {
    std::string encoded = cp1252::URLEncodeCP1252(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userName = std::move(encoded);
}

void QuellmarkClientError::SetClientType(int type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clientType = type;
}

std::string QuellmarkClientError::GetUserName() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userName;
}

std::string QuellmarkClientError::GetBaseURL() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_baseURL;
}

int QuellmarkClientError::GetClientType() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clientType;
}

void QuellmarkClientError::SetBaseURL(const std::string& url) {
    if (url.empty()) return;
    // The configuration URL's query may carry tokens, and a "/" inside it
    // must not decide the directory: only scheme, host and path are kept.
    std::string base = url.substr(0, url.find_first_of("?#"));
    // Nor does a user name or password in front of the host.
    const size_t scheme = base.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t at = base.substr(0, base.find('/', hostStart)).rfind('@');
    if (at != std::string::npos && at >= hostStart) base.erase(hostStart, at + 1 - hostStart);
    if (base.find(".ws") != std::string::npos) {
        base.resize(base.rfind('/') + 1);  // npos + 1 == 0: no "/" leaves nothing
    } else if (base.empty() || base.back() != '/') {
        base.push_back('/');
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_baseURL = std::move(base);
    }
    if (!g_logAndAbortHandler) {
        g_logAndAbortHandler = [](const char* message) {
            callstack::Callstack stack;
            stack.Capture(0);
            ReportError(message, &stack);
        };
    }
}

QuellmarkClientError& QuellmarkClientError::Get() {
    return g_quellmarkClientError;
}

void QuellmarkClientError::ReportError(const char* message, const callstack::Callstack* stack) {
    if (m_singletonOK) Get().ReportErrorImpl(message, stack);
}

std::string QuellmarkClientError::ParseStackTrace(const callstack::Callstack& stack) {
    const callstack::CallstackResolved resolved(stack);
    fixed_string<2048> text;
    for (const callstack::ResolvedAddress& frame : resolved.Frames()) {
        if (!text.empty()) text.append(" ");
        const char* file = frame.module.c_str();
        const char* slash = std::strrchr(file, '/');
        text.append_sprintf("%s@%d", slash != nullptr ? slash + 1 : file, static_cast<int>(frame.line));
    }
    return std::string(text.c_str(), text.size());
}

void QuellmarkClientError::ReportErrorImpl(const char* message, const callstack::Callstack* stack) {
    if (t_reporting) return;
    std::string base;
    std::string user;
    int type = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        base = m_baseURL;
        user = m_userName;
        type = m_clientType;
    }
    if (base.empty()) return;
    t_reporting = true;

    std::string text = stack != nullptr ? ParseStackTrace(*stack) : std::string();
    if (message != nullptr) {
        if (!text.empty()) text += " | ";
        text += message;
    }
    // Messages may quote requests, replies or launcher arguments.
    text = MaskSecrets(text);
    LOG_INFO("Error: %s", text.c_str());

    char head[64];
    snprintf(head, sizeof head, "clienterror.ws?cv=%d&cs=%d&u=", CLIENT_VERSION, CLIENT_SUBVERSION);
    char middle[64];
    snprintf(middle, sizeof middle, "&v1=Torvik&v2=1.0&ct=%d&e=", type);
    std::string url = base + head + user + middle;
    std::string encoded = cp1252::URLEncodeCP1252(text);
    CutEncoded(encoded, url.size() < MAX_URL_LENGTH - 1 ? MAX_URL_LENGTH - 1 - url.size() : 0);
    url += encoded;

    http::HTTPRequest request;
    request.GetSync(url);  // the answer, and any failure, are of no use here
    t_reporting = false;
}

}  // namespace tvk::quellmark
