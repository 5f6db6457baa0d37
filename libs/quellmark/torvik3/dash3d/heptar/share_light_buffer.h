#pragma once
// Shared-lighting requests of a version-7 model that are not yet recorded.
// The first request snapshots the model's edits so far (its cache); the next
// recording on the model folds cache and requests into one share-light edit
// that replaces the model's buffer.
#include <vector>

#include "math/vector/vector3.h"
#include "operation_buffer.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

// A model's edits as they were when it first shared light.
class ShareLightCache {
public:
    explicit ShareLightCache(const OperationBuffer& buffer) : m_buffer(buffer) {}
    const OperationBuffer& GetBuffer() const { return m_buffer; }
    bool operator==(const ShareLightCache& o) const { return m_buffer == o.m_buffer; }

private:
    OperationBuffer m_buffer;
};

// The neighbour's cache, where the neighbour's origin lies in this model's
// space, and whether faces lying wholly on shared vertices are hidden.
struct ShareLightRequest {
    shared_ptr<ShareLightCache> m_cache;
    math::Vector3T<int> m_offset{0, 0, 0};
    bool m_degenerate = false;
    bool operator==(const ShareLightRequest& o) const;
};

class ShareLightBuffer {
public:
    const shared_ptr<ShareLightCache>& GetCache(const OperationBuffer& buffer);
    void AddRequest(const OperationBuffer& buffer, const ShareLightRequest& request);
    // Replaces `buffer` by one holding a share-light edit over the cache and
    // the requests; false (nothing done) when nothing is pending.
    bool Flush(OperationBuffer& buffer);
    void Prepare() { m_prepared = true; }
    bool IsPrepared() const { return m_prepared; }
    const std::vector<ShareLightRequest>& GetRequests() const { return m_requests; }

private:
    shared_ptr<ShareLightCache> m_cache;
    std::vector<ShareLightRequest> m_requests;
    bool m_prepared = false;
};

}  // namespace tvk::quellmark::dash3d
