/*
 * Turns requests for archive groups into HTTP GETs and hands each reply, or its failure, to the
 * caller's callback. RequestData only files a request in m_pending; Service later starts it and
 * moves it into a slot, and further Service calls poll it to its end. Progress therefore depends
 * on Service being called repeatedly, and the callbacks run inside it.
 */
#include "cask/store/cask_http_queue.h"

#include <cstdio>

#include "cask/store/cask_archive.h"
#include "logger/logger.h"

namespace tvk {

namespace {

// The media type without parameters such as "; charset=...".
std::string MediaType(const std::string& contentType) {
    // Without a ';' find returns npos and substr keeps the whole string. The loop then strips
    // blanks left before the ';', so "text/html ; charset=x" becomes "text/html".
    std::string type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
    return type;
}

}  // namespace

std::string CaskHTTPQueue::FormatURL(const std::string& baseUrl, uint32_t archive, uint32_t group, int32_t crc,
                                     int32_t version) {
    // With every number a 32-bit value at full width the query is 75 characters, so 128 bytes hold
    // it uncut.
    char query[128];
    std::snprintf(query, sizeof(query), "/ms?m=0&a=%u&k=%d&g=%u&c=%d&v=%d", archive, Version::GetClientVersion(),
                  group, crc, version);
    return baseUrl + query;
}

void CaskHTTPQueueRequest::Send(const std::string& baseUrl) {
    if (complete) return;
    request = std::make_unique<http::HTTPRequest>(footer);
    request->Get(CaskHTTPQueue::FormatURL(baseUrl, archive, group, crc, version));
}

// Also sees a transfer that has ended in failure before Service has recorded it.
bool CaskHTTPQueueRequest::IsFailed() const {
    return failed || (request && request->GetState() == http::HTTPRequestState::FAILED);
}

// A request ends once: complete or failed is set before the callback runs, and the first test
// turns later calls away.
void CaskHTTPQueueRequest::Service() {
    if (complete || failed || !request) return;
    const http::HTTPRequestState state = request->GetState();
    if (state == http::HTTPRequestState::FAILED) {
        failed = true;
        if (onFailure) onFailure(archive, group, urgent);
    } else if (state == http::HTTPRequestState::SUCCEEDED) {
        if (MediaType(request->GetContentType()) != CaskHTTPQueue::CONTENT_TYPE) {
            LOG_WARN("HTTP request returned incorrect data type %s", request->GetContentType().c_str());
            // An error page is no answer; the caller is told so it can ask
            // again instead of waiting for ever.
            failed = true;
            if (onFailure) onFailure(archive, group, urgent);
        } else {
            complete = true;
            body = Packet(request->GetData());
            body.SetPos(0);
            if (onComplete) onComplete(archive, group, body, extra, urgent);
        }
    } else {
        return;
    }
    // Only an ended transfer gets here; one still running has returned above and keeps its request
    // for the next poll.
    request.reset();
}

CaskHTTPQueue::CaskHTTPQueue(std::string baseUrl) : m_baseUrl(std::move(baseUrl)) { m_slots.resize(4); }

CaskHTTPQueue::~CaskHTTPQueue() = default;

size_t CaskHTTPQueue::GetPrefetchQueueSize() const {
    size_t n = m_pending.size();
    for (const auto& slot : m_slots) n += slot != nullptr;
    return n;
}

bool CaskHTTPQueue::RequestData(uint32_t archive, uint32_t group, int32_t crc, int32_t version, uint32_t footer,
                                bool urgent, CompletionCallback onComplete, FailureCallback onFailure) {
    return RequestData(archive, group, crc, version, footer, urgent, std::move(onComplete), std::move(onFailure),
                       Packet(), &Priority::LOW);
}

bool CaskHTTPQueue::RequestData(uint32_t archive, uint32_t group, int32_t crc, int32_t version, uint32_t footer,
                                bool urgent, CompletionCallback onComplete, FailureCallback onFailure,
                                const Packet& extra, const Priority* priority) {
    if (IsPrefetchQueueFull()) return false;
    // The group sits above the archive's eight bits: archive 2, group 3 gives 3 * 256 + 2 = 770.
    // Archive numbers must stay below 256 for keys to be distinct.
    const uint64_t key = GetKey(archive, group);
    const auto existing = m_pending.find(key);
    // A smaller priority id is more important. When the waiting request is kept, the callbacks
    // passed now are dropped although the result is true.
    if (existing != m_pending.end()) {
        // Callers ask again only at a more important priority; anything else
        // keeps the request already waiting.
        if (priority->id >= existing->second->priority->id) return true;
        LOG_WARN("Found existing http prefetchQueueRequest for %u,%u", archive, group);
        m_pending.erase(existing);
    }
    auto request = std::make_unique<CaskHTTPQueueRequest>();
    request->archive = archive;
    request->group = group;
    request->crc = crc;
    request->version = version;
    request->urgent = urgent;
    request->footer = footer;
    request->extra = extra;
    request->priority = priority;
    request->onComplete = std::move(onComplete);
    request->onFailure = std::move(onFailure);
    m_pending[key] = std::move(request);
    return true;
}

bool CaskHTTPQueue::Service() {
    // Ended slots are emptied first so that new requests can reuse them. A callback may call
    // RequestData here, since that changes m_pending and not the slots being walked.
    for (auto& slot : m_slots) {
        if (!slot) continue;
        slot->Service();
        if (slot->complete || slot->failed) slot.reset();
    }
    for (auto& [key, request] : m_pending) {
        request->Send(m_baseUrl);
        bool placed = false;
        for (auto& slot : m_slots) {
            if (!slot) {
                slot = std::move(request);
                placed = true;
                break;
            }
        }
        // The vector starts with four slots and grows when all are taken; MAX_REQUESTS is what
        // bounds the load.
        if (!placed) m_slots.push_back(std::move(request));
    }
    m_pending.clear();
    return true;
}

}  // namespace tvk
