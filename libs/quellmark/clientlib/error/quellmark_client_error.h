#pragma once
// The client's error reports: one line (condensed call stack and message)
// sent by a synchronous GET to "clienterror.ws" beside the configuration
// document of a trusted host. Until a base address is set nothing is sent.
// Any thread may report; the record is process-wide.
#include <cstdint>
#include <mutex>
#include <string>

namespace tvk::callstack {
class Callstack;
}

namespace tvk::quellmark {

class QuellmarkClientError {
public:
    static constexpr int CLIENT_VERSION = 216;
    static constexpr int CLIENT_SUBVERSION = 1;
    // Room the report URL is given; a longer report is cut inside its "e" value.
    static constexpr size_t MAX_URL_LENGTH = 2048;

    QuellmarkClientError();
    ~QuellmarkClientError();
    QuellmarkClientError(const QuellmarkClientError&) = delete;
    QuellmarkClientError& operator=(const QuellmarkClientError&) = delete;

    static QuellmarkClientError& Get();

    // UTF-8 name, stored in its Windows-1252 URL encoding.
    void SetUserName(const std::string& name);
    void SetClientType(int type);
    // The report endpoint's directory: a script URL (".ws") is cut after its
    // last "/", anything else gains a trailing "/"; query, fragment and user
    // information are never kept. The first non-empty address also installs
    // the fatal-error hook.
    void SetBaseURL(const std::string& url);

    std::string GetUserName() const;
    std::string GetBaseURL() const;
    int GetClientType() const;

    // Either may be null. Dropped when the record does not exist (yet or any
    // more) or has no base address.
    static void ReportError(const char* message, const callstack::Callstack* stack);
    void ReportErrorImpl(const char* message, const callstack::Callstack* stack);

    // "file@line" per resolved frame, separated by one space.
    static std::string ParseStackTrace(const callstack::Callstack& stack);
    static bool m_singletonOK;

private:
    std::string m_userName;
    std::string m_baseURL;
    int32_t m_clientType = 0;
    // Reports come from any thread while start-up and login write the record.
    mutable std::mutex m_mutex;
};

}  // namespace tvk::quellmark
