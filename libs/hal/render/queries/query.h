#pragma once
// GPU queries: occlusion counts and timings read without stalling every
// frame. A query owns a ring of OpenGL query objects (four, or one) so a new
// measurement can start each frame while older ones are still in flight;
// results come from the oldest slot. Every OpenGL call runs on the render
// thread: Begin, End and fetches become render-thread commands (recorded
// when the device defers). A query must be owned by a shared_ptr, which its
// commands keep alive until they have run.
#include <cstdint>
#include <mutex>

#include "hal/render/resources/render_resource.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class RenderContext;

enum class QueryType : uint32_t {
    ANY_SAMPLES_PASSED = 0,
    SAMPLES_PASSED = 1,
    TIME_ELAPSED = 2,
    // Issued with glQueryCounter at Begin; End issues nothing.
    TIMESTAMP = 3,
    UNSPECIFIED = 4,
};

// The OpenGL target of a type; above TIMESTAMP: 0, logged.
uint32_t GetNativeQueryType(QueryType type);

class Query : public RenderResource, public enable_shared_from_this<Query> {
public:
    static constexpr uint32_t INVALID_QUERY_ID = 0;
    static constexpr uint32_t RING_SLOTS = 4;

    // `singleSlot`: a ring of one, which reads the slot it just wrote.
    explicit Query(bool singleSlot = false);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // False (logged) for a type without a target; otherwise the objects are
    // made on the render thread.
    bool Create(QueryType queryType);
    void Begin();
    void End();
    // Schedules a fetch of the oldest slot on the render thread.
    void PrepareResult() { PrepareResult64(); }
    void PrepareResult64();
    // Fetches on the render thread and waits for it.
    uint32_t FetchResult() { return uint32_t(FetchResult64()); }
    uint64_t FetchResult64();
    // The last fetched result; 0 until the ring has wrapped.
    uint32_t GetResult() { return uint32_t(GetResult64()); }
    uint64_t GetResult64();
    bool IsResultReady();
    bool IsActive();
    bool IsValid();
    void Destroy();

    // The ring slot the next Begin writes and the one a fetch reads.
    uint32_t GetNextSlot() const { return m_nextQuery; }
    uint32_t GetReadSlot() const;
    size_t GetSlotCount() const { return m_queries.size(); }

private:
    void KeepAlive();
    void CreateOnRenderThread(QueryType queryType, bool deferred, RenderContext& context);
    // Keeps the query alive and runs `step` on the render thread, telling it
    // whether the call was recorded for later.
    void RunOnRenderThread(void (Query::*step)(bool deferred, RenderContext& context));
    void BeginOnRenderThread(bool deferred, RenderContext& context);
    void EndOnRenderThread(bool deferred, RenderContext& context);
    // Lock held.
    void FetchLocked();
    void DestroyOnRenderThread();
    uint32_t AdvanceWriteQuery();

    bool m_beginCalled = false;
    QueryType m_queryType = QueryType::UNSPECIFIED;
    uint32_t m_nativeQueryType = 0;
    fixed_vector<uint32_t, RING_SLOTS> m_queries;
    uint32_t m_nextQuery = 0;
    uint64_t m_result = 0;
    bool m_resultDirty = false;
    bool m_resultsAvailable = false;
    std::mutex m_mutex;
};

// One query among many, for per-draw use.
class QueryView {
public:
    QueryView(shared_ptr<Query>* queries, uint32_t count) : m_pQueries(queries), m_queryCount(count) {}
    void Begin(uint32_t subQueryIndex);
    void End(uint32_t subQueryIndex);
    bool HasSubQueries() const { return m_queryCount > 1; }
    // A view over no queries measures nothing.
    bool IsValid() const { return m_pQueries != nullptr && m_queryCount > 0; }
    uint32_t GetSubQueryCount() const { return m_queryCount; }

private:
    shared_ptr<Query>* m_pQueries;
    uint32_t m_queryCount;
};

// The time between two timestamps.
class DurationQuery {
public:
    DurationQuery(const shared_ptr<Query>& start, const shared_ptr<Query>& end) : m_start(start), m_end(end) {}
    // End minus start; 0 when the end is the smaller.
    uint64_t FetchResult();
    uint64_t GetResult();
    static uint64_t Duration(uint64_t start, uint64_t end) { return end > start ? end - start : 0; }

private:
    shared_ptr<Query> m_start;
    shared_ptr<Query> m_end;
};

}  // namespace tvk::render
