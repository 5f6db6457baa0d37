#pragma once
// Shared-lighting requests of a version-7 model that are not yet recorded.
// The first request snapshots the model's edits so far (its cache); the next
// recording on the model folds cache and requests into one share-light edit
// that replaces the model's buffer.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "operation_buffer.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

// A vertex reduced to its rounded position and its normal.
struct ShareLightPointHeptar {
    math::Vector3T<int> m_position{0, 0, 0};
    int8_t m_normal[3] = {0, 0, 0};
    bool operator==(const ShareLightPointHeptar& o) const {
        return m_position == o.m_position && m_normal[0] == o.m_normal[0] && m_normal[1] == o.m_normal[1] &&
               m_normal[2] == o.m_normal[2];
    }
};

struct ShareLightPositionHash {
    size_t operator()(const math::Vector3T<int>& p) const {
        return size_t(uint32_t(p.x) * 73856093u ^ uint32_t(p.y) * 19349663u ^ uint32_t(p.z) * 83492791u);
    }
};

// A model's edits as they were when it first shared light, and once
// resolved, its geometry baked into model space (where the shared lighting
// is written) with its vertices indexed by rounded position.
class ShareLightCache {
public:
    // Per rounded position: the normals summed over the points there and at
    // the six axis neighbours (w counts them).
    using PointNormals = std::unordered_map<math::Vector3T<int>, math::Vector4T<int>, ShareLightPositionHash>;
    static constexpr uint32_t NO_POINT = 0xFFFFFFFFu;

    explicit ShareLightCache(const OperationBuffer& buffer) : m_buffer(buffer) {}
    const OperationBuffer& GetBuffer() const { return m_buffer; }
    bool operator==(const ShareLightCache& o) const { return m_buffer == o.m_buffer; }

    // Once per cache; `previous` is last frame's cache for the same model.
    void Resolve(const ShareLightCache* previous);
    bool IsResolved() const { return m_resolved; }
    const PointNormals& GetPointNormals() const;
    const std::vector<ShareLightPointHeptar>& GetUniquePoints() const { return m_uniquePoints; }
    // One entry per vertex (batches in order): its unique point, or NO_POINT
    // for a vertex lit with its face normal.
    const std::vector<uint32_t>& GetVertexToPointMap() const { return m_vertexToPoint; }
    const shared_ptr<::tvk::graphics::Model>& GetEditableModel() const;

private:
    void GeneratePoints(const ::tvk::graphics::Model& model);

    OperationBuffer m_buffer;
    shared_ptr<::tvk::graphics::Model> m_editableModel;
    PointNormals m_pointNormals;
    std::vector<ShareLightPointHeptar> m_uniquePoints;
    std::vector<uint32_t> m_vertexToPoint;
    bool m_resolved = false;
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
