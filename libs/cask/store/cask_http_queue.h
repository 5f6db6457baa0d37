#pragma once
// The newer asset store's downloads over HTTP: the master index and the
// groups of archives served that way. Each request becomes one GET of
// "<base>/ms?m=0&a=A&k=K&g=G&c=C&v=V"; at most 20 are pending or in flight.
// A reply body reaches the completion callback in the form of a TCP reply
// (the container) followed by the request's footer of zero bytes; a failed
// transfer, and a reply of any type but the octet-stream type, reach the
// failure callback so the caller can ask again. Used on the worker's thread
// only; the transfers run on the HTTP client's threads and are polled.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "hal/http/http_request.h"

namespace tvk {

struct CaskHTTPQueueRequest {
    using CompletionCallback =
        std::function<void(uint32_t archive, uint32_t group, Packet& body, Packet& extra, bool urgent)>;
    using FailureCallback = std::function<void(uint32_t archive, uint32_t group, bool urgent)>;

    uint32_t archive = 0;
    uint32_t group = 0;
    int32_t crc = 0;
    int32_t version = 0;
    bool urgent = false;
    uint32_t footer = 0;
    Packet extra;
    const Priority* priority = &Priority::LOW;
    CompletionCallback onComplete;
    FailureCallback onFailure;
    std::unique_ptr<http::HTTPRequest> request;
    Packet body;
    bool complete = false;
    bool failed = false;

    void Send(const std::string& baseUrl);
    // Looks at the transfer; runs a callback once it has ended.
    void Service();
    bool IsFailed() const;
};

class CaskHTTPQueue {
public:
    using CompletionCallback = CaskHTTPQueueRequest::CompletionCallback;
    using FailureCallback = CaskHTTPQueueRequest::FailureCallback;

    static constexpr size_t MAX_REQUESTS = 20;
    static constexpr const char* CONTENT_TYPE = "application/octet-stream";

    explicit CaskHTTPQueue(std::string baseUrl);
    ~CaskHTTPQueue();

    // False when 20 requests are pending or in flight.
    bool RequestData(uint32_t archive, uint32_t group, int32_t crc, int32_t version, uint32_t footer, bool urgent,
                     CompletionCallback onComplete, FailureCallback onFailure, const Packet& extra,
                     const Priority* priority);
    bool RequestData(uint32_t archive, uint32_t group, int32_t crc, int32_t version, uint32_t footer, bool urgent,
                     CompletionCallback onComplete, FailureCallback onFailure);

    bool IsPrefetchQueueFull() const { return GetPrefetchQueueSize() >= MAX_REQUESTS; }
    size_t GetPrefetchQueueSize() const;
    size_t GetSlotCount() const { return m_slots.size(); }
    bool Service();

    static std::string FormatURL(const std::string& baseUrl, uint32_t archive, uint32_t group, int32_t crc,
                                 int32_t version);
    static uint64_t GetKey(uint32_t archive, uint32_t group) { return uint64_t(group) << 8 | (archive & 0xFF); }

private:
    std::string m_baseUrl;
    std::map<uint64_t, std::unique_ptr<CaskHTTPQueueRequest>> m_pending;
    std::vector<std::unique_ptr<CaskHTTPQueueRequest>> m_slots;
};

}  // namespace tvk
