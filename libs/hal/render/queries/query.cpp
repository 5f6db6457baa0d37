/*
 * Begin, End and the fetches run as steps on the render thread and share their state under
 * m_mutex. Begin locks that mutex and End unlocks it, so a whole measurement is one critical
 * section, and a reader on another thread waits until it ends. Begin moves the ring on, End marks
 * the result dirty, and a fetch copies a finished value into m_result, which GetResult64 then
 * returns without touching OpenGL. Create has to come first, and a Begin needs its End before the
 * query is read or destroyed.
 */
#include "hal/render/queries/query.h"

#include <GL/glew.h>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {
// Also false when there is no device, so false alone does not prove that a render thread exists
// elsewhere.
bool OnRenderThread() {
    const RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->IsRenderThread();
}
}  // namespace

uint32_t GetNativeQueryType(QueryType type) {
    switch (type) {
        case QueryType::ANY_SAMPLES_PASSED: return GL_ANY_SAMPLES_PASSED;
        case QueryType::SAMPLES_PASSED: return GL_SAMPLES_PASSED;
        case QueryType::TIME_ELAPSED: return GL_TIME_ELAPSED;
        case QueryType::TIMESTAMP: return GL_TIMESTAMP;
        default: break;
    }
    LOG_ERROR("Invalid query type specified");
    return 0;
}

Query::Query(bool singleSlot) {
    DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_SHARED_PTR);
    m_queries.resize(singleSlot ? 1 : RING_SLOTS, INVALID_QUERY_ID);
}

Query::~Query() {
    TVK_ASSERT(GetLivenessMethod() == RenderResourceLivenessMethod::INVALID ||
               m_queryType == QueryType::UNSPECIFIED || !RenderDevice::InstancePtr() ||
               RenderDevice::Instance().IsRenderThread());
    // Commands that could still run hold a reference: none is left here, so
    // the objects go at once on whichever thread this is.
    if (m_queryType != QueryType::UNSPECIFIED && OnRenderThread()) {
        DestroyOnRenderThread();
    }
}

void Query::KeepAlive() {
    if (OnRenderThread()) return;
    // Works only while a shared_ptr owns the query, so a query on the stack must not get here from
    // another thread.
    shared_ptr<const Query> sharedThis = shared_from_this();
    TVK_ASSERT(sharedThis);
    if (sharedThis && RenderDevice::InstancePtr()) {
        RenderDevice::Instance().KeepAliveSharedPtr(sharedThis, OWNER_THREAD_RENDER);
    }
}

bool Query::Create(QueryType queryType) {
    // Checked on the calling thread before the device is used. A bad type logs twice: once in
    // GetNativeQueryType and once here with its number.
    if (GetNativeQueryType(queryType) == 0) {
        LOG_ERROR("Invalid/unsupported query type (%u)", unsigned(queryType));
        return false;
    }
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    TVK_ASSERT(caps.m_HardwareQueries);
    TVK_ASSERT(((queryType != QueryType::TIME_ELAPSED) && (queryType != QueryType::TIMESTAMP)) ||
               caps.m_HardwareTimeQueries);
    if (!caps.m_HardwareQueries) return false;
    // The command captures a bare this, so the reference is taken before it is queued. True means
    // only that the work was handed over: after a deferred first Create, IsValid stays false until
    // the command has run.
    KeepAlive();
    const bool deferred = RenderDevice::Instance().ShouldDefer();
    RenderDevice::Instance().RunOnRenderThread([this, queryType, deferred](RenderContext& context) {
        CreateOnRenderThread(queryType, deferred, context);
    });
    return true;
}

void Query::CreateOnRenderThread(QueryType queryType, bool deferred, RenderContext& context) {
    TVK_ASSERT(!deferred || context.IsObjectAlive(this));
    std::lock_guard<std::mutex> lock(m_mutex);
    TVK_ASSERT(!m_beginCalled);
    if (m_queries[0] != INVALID_QUERY_ID) {
        // Created before: the old ring goes first.
        glDeleteQueries(GLsizei(m_queries.size()), m_queries.data());
        TVK_CHECK_GL_ERROR("glDeleteQueries");
        // glGenQueries writes nothing when it fails, so without this reset the deleted names would
        // pass the check below as new ones.
        for (uint32_t& name : m_queries) name = INVALID_QUERY_ID;
    }
    glGenQueries(GLsizei(m_queries.size()), m_queries.data());
    TVK_CHECK_GL_ERROR("glGenQueries");
    m_nextQuery = 0;
    m_resultsAvailable = false;
    m_resultDirty = false;
    m_result = 0;
    if (m_queries[0] != INVALID_QUERY_ID) {
        TVK_ASSERT(m_queries.back() != INVALID_QUERY_ID);
        m_queryType = queryType;
        m_nativeQueryType = GetNativeQueryType(queryType);
    } else {
        LOG_ERROR("Could not create query objects");
    }
}

void Query::RunOnRenderThread(void (Query::*step)(bool, RenderContext&)) {
    KeepAlive();
    // Read on the calling thread and passed by value, since the step itself runs later and could
    // not tell how it was issued.
    const bool deferred = RenderDevice::Instance().ShouldDefer();
    RenderDevice::Instance().RunOnRenderThread(
        [this, deferred, step](RenderContext& context) { (this->*step)(deferred, context); });
}

void Query::Begin() { RunOnRenderThread(&Query::BeginOnRenderThread); }

void Query::BeginOnRenderThread(bool deferred, RenderContext& context) {
    TVK_ASSERT(!deferred || context.IsObjectAlive(this));
    // Only this thread sets the flag; checking it before locking keeps a
    // second Begin from locking the mutex its own first Begin holds.
    TVK_ASSERT(!m_beginCalled);
    if (m_beginCalled) return;
    // Locked by hand because the lock must outlive this function; EndOnRenderThread releases it on
    // the same thread, as std::mutex demands.
    m_mutex.lock();
    m_beginCalled = true;
    if (m_queryType == QueryType::UNSPECIFIED) {
        LOG_ERROR("Calling Begin on an invalid query (either query object creation failed or we're calling Begin "
                  "prior to Create)");
        // Returns with the mutex held and the flag set, because the matching End still comes and
        // undoes both.
        return;
    }
    const uint32_t name = AdvanceWriteQuery();
    if (m_queryType == QueryType::TIMESTAMP) {
        glQueryCounter(name, GL_TIMESTAMP);
        TVK_CHECK_GL_ERROR("glQueryCounter");
    } else {
        glBeginQuery(m_nativeQueryType, name);
        TVK_CHECK_GL_ERROR("glBeginQuery");
    }
}

uint32_t Query::AdvanceWriteQuery() {
    const uint32_t name = m_queries[m_nextQuery];
    TVK_ASSERT(m_queries[m_nextQuery] != INVALID_QUERY_ID);
    // With four slots the fourth Begin takes slot 3, wraps to 0 and makes results available. With
    // one slot the first Begin already does. Readers can't see the flag before End, as the mutex
    // is held until then.
    if (++m_nextQuery == m_queries.size()) {
        m_nextQuery = 0;
        m_resultsAvailable = true;
    }
    return name;
}

void Query::End() { RunOnRenderThread(&Query::EndOnRenderThread); }

void Query::EndOnRenderThread(bool deferred, RenderContext& context) {
    TVK_ASSERT(!deferred || context.IsObjectAlive(this));
    TVK_ASSERT(m_beginCalled);
    if (!m_beginCalled) return;
    m_beginCalled = false;
    if (m_queryType == QueryType::UNSPECIFIED) {
        LOG_ERROR("Calling Begin on an invalid query (either query object creation failed or we're calling End "
                  "prior to Create)");
    } else {
        if (m_queryType != QueryType::TIMESTAMP) {
            glEndQuery(m_nativeQueryType);
            TVK_CHECK_GL_ERROR("glEndQuery");
        }
        // Each measurement moves the read slot, so the cached value is out of date even though the
        // slot read next may hold an earlier measurement.
        m_resultDirty = true;
    }
    m_mutex.unlock();
}

uint32_t Query::GetReadSlot() const {
    // One past the next slot to write: with four slots, next 0 reads 1 and next 3 reads 0. A ring
    // of one gives 0 + 1, which is past the end, so it reads slot 0 again.
    const uint32_t slot = m_nextQuery + 1;
    return slot >= m_queries.size() ? 0 : slot;
}

void Query::FetchLocked() {
    TVK_ASSERT(!m_beginCalled);
    // Leaving early keeps the old m_result and the dirty flag. Once a fetch has cleared the flag,
    // further fetches cost no OpenGL call until the next End.
    if (!m_resultDirty || !m_resultsAvailable || m_queryType == QueryType::UNSPECIFIED) return;
    GLuint64 value = 0;
    // GL_QUERY_RESULT waits until the GPU has finished that query; reading a slot written some
    // measurements ago keeps the wait short.
    glGetQueryObjectui64v(m_queries[GetReadSlot()], GL_QUERY_RESULT, &value);
    TVK_CHECK_GL_ERROR("glGetQueryObjectui64v");
    m_result = value;
    m_resultDirty = false;
}

void Query::PrepareResult64() {
    KeepAlive();
    // The caller does not wait: poll IsResultReady, then take the value with GetResult64.
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        FetchLocked();
    });
}

uint64_t Query::FetchResult64() {
    KeepAlive();
    RenderDevice::Instance().RunSynchronouslyOnRenderThread(
        [this](RenderContext&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            FetchLocked();
        },
        true);
    // The command dropped its own lock when it returned, so locking again can't deadlock, even if
    // the command ran on this same thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resultsAvailable ? m_result : 0;
}

uint64_t Query::GetResult64() {
    std::lock_guard<std::mutex> lock(m_mutex);
    TVK_ASSERT(!m_beginCalled);
    if (!m_resultsAvailable) return 0;
    // A dirty result is accepted only with deferred rendering, where the fetch may still be
    // queued; the caller then gets the previous value.
    TVK_ASSERT(!m_resultDirty || RenderDevice::Instance().IsDeferredRendering());
    return m_result;
}

bool Query::IsResultReady() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resultsAvailable && !m_resultDirty;
}

bool Query::IsActive() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The second test covers the wrap: after four Begins m_nextQuery is 0 again, as it was before
    // the first.
    return m_nextQuery != 0 || m_resultsAvailable;
}

bool Query::IsValid() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queryType != QueryType::UNSPECIFIED;
}

void Query::Destroy() {
    if (OnRenderThread()) {
        DestroyOnRenderThread();
        return;
    }
    TVK_ASSERT(RenderDevice::InstancePtr());
    if (RenderDevice::InstancePtr() == nullptr) return;
    KeepAlive();
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext& context) {
        TVK_ASSERT(context.IsObjectAlive(this));
        DestroyOnRenderThread();
    });
}

void Query::DestroyOnRenderThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Makes a second call harmless, such as the destructor running after Destroy.
    if (m_queryType == QueryType::UNSPECIFIED) return;
    TVK_ASSERT(!m_beginCalled);
    m_resultsAvailable = false;
    m_queryType = QueryType::UNSPECIFIED;
    m_nativeQueryType = 0;
    if (m_queries[0] != INVALID_QUERY_ID) {
        // The query objects died with a lost context, so only the names are reset then.
        if (!IsGLContextLost()) glDeleteQueries(GLsizei(m_queries.size()), m_queries.data());
        TVK_CHECK_GL_ERROR("glDeleteQueries");
        for (uint32_t& name : m_queries) name = INVALID_QUERY_ID;
    }
}

void QueryView::Begin(uint32_t subQueryIndex) {
    TVK_ASSERT(subQueryIndex < m_queryCount);
    // An index out of range asserts and does nothing; an empty entry is skipped silently.
    if (subQueryIndex < m_queryCount && m_pQueries[subQueryIndex]) m_pQueries[subQueryIndex]->Begin();
}

void QueryView::End(uint32_t subQueryIndex) {
    TVK_ASSERT(subQueryIndex < m_queryCount);
    if (subQueryIndex < m_queryCount && m_pQueries[subQueryIndex]) m_pQueries[subQueryIndex]->End();
}

uint64_t DurationQuery::FetchResult() {
    if (!m_start || !m_end) return 0;
    // Fetched in its own statement so that start is read before end, since C++ leaves the order of
    // function arguments open.
    const uint64_t start = m_start->FetchResult64();
    return Duration(start, m_end->FetchResult64());
}

uint64_t DurationQuery::GetResult() {
    if (!m_start || !m_end) return 0;
    // Uses the values last fetched, so both queries need a fetch first. Keep two rings in step: a
    // start that has not wrapped reads 0, and the duration would then be the whole end timestamp.
    return Duration(m_start->GetResult64(), m_end->GetResult64());
}

}  // namespace tvk::render
