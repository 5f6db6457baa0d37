#pragma once
// How much of a model the GPU really draws: one GPU query per geometry-batch
// instance of the model, begun and ended around that instance's draw in the
// query pass and summed afterwards. The manager hands queries out and takes
// them back once nobody else holds them, so the game's visibility checks
// never create GPU objects per frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hal/render/queries/query.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
struct RenderDeviceCaps;
}

namespace tvk::graphics {

class GeometryQuery {
public:
    GeometryQuery(render::QueryType type, bool destructive) : m_type(type), m_destructive(destructive) {}
    ~GeometryQuery();
    GeometryQuery(const GeometryQuery&) = delete;
    GeometryQuery& operator=(const GeometryQuery&) = delete;

    // Drops the query objects and takes the new type and flag.
    void Reset(render::QueryType type, bool destructive);
    // Replaces the objects by `count` new ones; when one cannot be made none
    // are kept and false is returned.
    bool CreateQueryInstances(size_t count);
    void Destroy();

    // Null (logged) past the end.
    render::Query* GetQueryInstance(size_t index) const;
    // The one object of the instance as a view; an empty view past the end.
    render::QueryView GetQueryInstanceView(size_t index) {
        return index < m_queries.size() ? render::QueryView(&m_queries[index], 1) : render::QueryView(nullptr, 0);
    }
    size_t GetQueryInstanceCount() const { return m_queries.size(); }
    bool IsValid() const { return !m_queries.empty(); }
    // Destructive queries need the query pass's own target with a cleared depth.
    bool IsDestructive() const { return IsValid() && m_destructive; }
    render::QueryType GetType() const { return m_type; }

    void PrepareResult();
    // Sums over the objects, kept in 32 bits.
    uint32_t FetchResult();
    uint32_t GetResult();
    uint32_t GetNumActive();
    // Valid, and every active object has its result.
    bool IsResultReady();

private:
    render::QueryType m_type;
    bool m_destructive;
    std::vector<shared_ptr<render::Query>> m_queries;
};

class GeometryQueryManager {
public:
    // What the query pass does this frame.
    enum QueryPassMode : int { QUERY_PASS_OFF = 0, QUERY_PASS_OWN_TARGET = 1, QUERY_PASS_FORWARD_DEPTH = 2 };

    GeometryQueryManager() { m_queries.reserve(10); }
    GeometryQueryManager(const GeometryQueryManager&) = delete;
    GeometryQueryManager& operator=(const GeometryQueryManager&) = delete;

    // Empty when the device cannot run the type. A query nobody else holds
    // is reused before a new one is made.
    shared_ptr<GeometryQuery> Create(render::QueryType type, bool destructive);
    shared_ptr<GeometryQuery> Create(render::QueryType type, bool destructive, const render::RenderDeviceCaps& caps);
    void Destroy() { m_queries.clear(); }
    // Lets every query in use prepare its result.
    void OnEndFrame();
    bool HasQueries() const;
    bool HasDestructiveQueries() const;
    QueryPassMode GetQueryPassMode() const;
    size_t GetQueryCount() const { return m_queries.size(); }

private:
    // In use while someone besides the manager holds it.
    static bool InUse(const shared_ptr<GeometryQuery>& query) { return query.use_count() > 1; }

    std::vector<shared_ptr<GeometryQuery>> m_queries;
};

}  // namespace tvk::graphics
