/*
 * Bundles GPU queries into groups that each give one number, and pools the groups. The manager
 * hands out a shared pointer to a group; the holder calls CreateQueryInstances, begins and ends
 * the objects around its draws, and reads the sum. Dropping that pointer gives the group back,
 * since the pool reads availability from the reference count.
 */
#include "graphics/marrow7/queries/geometry_query.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"

namespace tvk::graphics {

GeometryQuery::~GeometryQuery() { Destroy(); }

// The existing objects were created for the previous type, so they go first. The group stays
// invalid until CreateQueryInstances makes objects of the new type.
void GeometryQuery::Reset(render::QueryType type, bool destructive) {
    Destroy();
    m_type = type;
    m_destructive = destructive;
}

bool GeometryQuery::CreateQueryInstances(size_t count) {
    TVK_ASSERT_MSG(count > 0, "maxQueryObjects > 0");
    Destroy();
    if (count == 0) return false;
    m_queries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        shared_ptr<render::Query> query = make_shared<render::Query>();
        if (!query->Create(m_type)) {
            LOG_ERROR("Could not create query %zu out of %zu", i, count);
            // Objects enter the list after a successful Create, so a failure at i = 2 destroys
            // objects 0 and 1 here.
            Destroy();
            return false;
        }
        m_queries.push_back(std::move(query));
    }
    return true;
}

void GeometryQuery::Destroy() {
    // Others may share ownership of an object, so clearing the list alone would not destroy it.
    for (shared_ptr<render::Query>& query : m_queries) query->Destroy();
    m_queries.clear();
}

render::Query* GeometryQuery::GetQueryInstance(size_t index) const {
    if (index >= m_queries.size()) {
        LOG_ERROR("Attempted to retrieve nonexistant query object");
        return nullptr;
    }
    return m_queries[index].get();
}

void GeometryQuery::PrepareResult() {
    for (shared_ptr<render::Query>& query : m_queries) query->PrepareResult();
}

uint32_t GeometryQuery::FetchResult() {
    uint32_t sum = 0;
    for (shared_ptr<render::Query>& query : m_queries) sum += query->FetchResult();
    return sum;
}

uint32_t GeometryQuery::GetResult() {
    uint64_t sum = 0;
    for (shared_ptr<render::Query>& query : m_queries) sum += query->GetResult64();
    return uint32_t(sum);
}

uint32_t GeometryQuery::GetNumActive() {
    uint32_t active = 0;
    for (shared_ptr<render::Query>& query : m_queries) active += query->IsActive() ? 1 : 0;
    return active;
}

bool GeometryQuery::IsResultReady() {
    if (!IsValid()) return false;
    for (shared_ptr<render::Query>& query : m_queries) {
        // Inactive objects are passed over, so a group whose objects are all inactive counts as
        // ready.
        if (query->IsActive() && !query->IsResultReady()) return false;
    }
    return true;
}

shared_ptr<GeometryQuery> GeometryQueryManager::Create(render::QueryType type, bool destructive) {
    return Create(type, destructive, render::RenderDevice::Instance().GetDeviceCaps());
}

shared_ptr<GeometryQuery> GeometryQueryManager::Create(render::QueryType type, bool destructive,
                                                       const render::RenderDeviceCaps& caps) {
    const bool timeQuery = type == render::QueryType::TIME_ELAPSED || type == render::QueryType::TIMESTAMP;
    // Time queries need both caps. Checking before the search means a refused request resets no
    // free group.
    if (!caps.m_HardwareQueries || (timeQuery && !caps.m_HardwareTimeQueries)) return {};
    for (shared_ptr<GeometryQuery>& query : m_queries) {
        // The pool's own reference counts as 1; the pointer returned below lifts it to 2 and so
        // marks the group as taken.
        if (InUse(query)) continue;
        query->Reset(type, destructive);
        return query;
    }
    m_queries.push_back(make_shared<GeometryQuery>(type, destructive));
    return m_queries.back();
}

void GeometryQueryManager::OnEndFrame() {
    for (shared_ptr<GeometryQuery>& query : m_queries) {
        if (InUse(query)) query->PrepareResult();
    }
}

bool GeometryQueryManager::HasQueries() const {
    for (const shared_ptr<GeometryQuery>& query : m_queries) {
        if (InUse(query)) return true;
    }
    return false;
}

bool GeometryQueryManager::HasDestructiveQueries() const {
    for (const shared_ptr<GeometryQuery>& query : m_queries) {
        if (InUse(query) && query->IsDestructive()) return true;
    }
    return false;
}

GeometryQueryManager::QueryPassMode GeometryQueryManager::GetQueryPassMode() const {
    // One held destructive group decides the mode for all. A held group without objects is not
    // destructive but still counts in HasQueries.
    if (HasDestructiveQueries()) return QUERY_PASS_OWN_TARGET;
    return HasQueries() ? QUERY_PASS_FORWARD_DEPTH : QUERY_PASS_OFF;
}

}  // namespace tvk::graphics
