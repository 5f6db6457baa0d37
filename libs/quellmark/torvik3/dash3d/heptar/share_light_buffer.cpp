/*
 * Averages vertex normals across neighbouring models so that lighting runs smoothly over their
 * seams. A cache resolves its copied edits into a private baked model and indexes the normals by
 * rounded position; the operation then looks its own points up in each neighbour's index, sums
 * what it finds and writes the averages into its own baked model. The index is built before any
 * normal is written, so neighbours read unshared normals whichever model is applied first. The
 * buffer holds cache and requests until a flush turns them into one operation.
 */
#include "share_light_buffer.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "operations.h"

namespace tvk::quellmark::dash3d {

bool ShareLightRequest::operator==(const ShareLightRequest& o) const {
    // Two requests without a cache can be equal; otherwise the caches are compared by the edits
    // they hold, not by address.
    if (bool(m_cache) != bool(o.m_cache)) return false;
    if (m_cache && !(*m_cache == *o.m_cache)) return false;
    return m_offset == o.m_offset && m_degenerate == o.m_degenerate;
}

namespace {

struct PointHash {
    size_t operator()(const ShareLightPointHeptar& p) const {
        // The cast to uint8_t keeps a negative component in its own byte: -1 becomes 0xFF, where
        // sign extension would fill every higher bit.
        return ShareLightPositionHash()(p.m_position) ^
               (size_t(uint8_t(p.m_normal[0])) | size_t(uint8_t(p.m_normal[1])) << 8 |
                size_t(uint8_t(p.m_normal[2])) << 16) * 2654435761u;
    }
};

}  // namespace

void ShareLightCache::Resolve(const ShareLightCache* previous) {
    if (m_resolved) return;
    const ResolvedModel r = m_buffer.Resolve(previous != nullptr ? &previous->m_buffer : nullptr);
    TVK_ASSERT_MSG(!r.GetAnimationState(), "Animated models may not participate in ShareLight.");
    // The resolved model is shared, so baking and later normal and index writes go to a clone.
    // Without a model an empty one stands in, which yields no points.
    m_editableModel = r.GetModel() ? Operation::CloneModel(*r.GetModel(), ::tvk::graphics::ModelCopyType::COPY_WITHOUT_ATLAS)
                                   : tvk::make_shared<::tvk::graphics::Model>();
    BakeTransform(*m_editableModel, r.GetLocalTransform());
    m_buffer.ClearCache();
    GeneratePoints(*m_editableModel);
    m_resolved = true;
}

const ShareLightCache::PointNormals& ShareLightCache::GetPointNormals() const {
    TVK_ASSERT_MSG(m_resolved, "Cache was not resolved before attempting to get point normals.");
    return m_pointNormals;
}

const shared_ptr<::tvk::graphics::Model>& ShareLightCache::GetEditableModel() const {
    TVK_ASSERT_MSG(m_resolved, "Cache was not resolved before attempting to get model.");
    return m_editableModel;
}

void ShareLightCache::GeneratePoints(const ::tvk::graphics::Model& model) {
    std::unordered_map<ShareLightPointHeptar, uint32_t, PointHash> seen;
    // Each point is entered under its own position and the six one unit away, so a lookup
    // tolerates a rounding difference of one along a single axis: a point at (10, 0, 0) is also
    // found at (9, 0, 0), but not at (9, 1, 0).
    static const math::Vector3T<int> kAround[7] = {{0, 0, 0},  {-1, 0, 0}, {1, 0, 0}, {0, -1, 0},
                                                   {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
    for (const ::tvk::graphics::GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance->GetBatch()) continue;
        const ::tvk::graphics::GeometryBatch& batch = *instance->GetBatch();
        const auto& pos = batch.GetVertexDataBufferPos();
        const auto& data = batch.GetVertexDataBuffer();
        for (size_t v = 0; v < pos.size(); ++v) {
            const ::tvk::graphics::GeometryBatchVertex vertex = v < data.size() ? data[v] : ::tvk::graphics::GeometryBatchVertex();
            if (vertex.UsesFaceNormal()) {
                // Still takes an entry, since the map is indexed by the running vertex number over
                // all batches.
                m_vertexToPoint.push_back(NO_POINT);
                continue;
            }
            ShareLightPointHeptar p;
            p.m_position = {int(std::lround(pos[v].x)), int(std::lround(pos[v].y)), int(std::lround(pos[v].z))};
            std::copy(vertex.normal, vertex.normal + 3, p.m_normal);
            // The size before the push is the index the new point will get. A repeated position
            // and normal reuses the first index and is not summed again, so a corner used by many
            // faces weighs no more than one used once.
            const auto [it, fresh] = seen.emplace(p, uint32_t(m_uniquePoints.size()));
            m_vertexToPoint.push_back(it->second);
            if (!fresh) continue;
            m_uniquePoints.push_back(p);
            for (const math::Vector3T<int>& d : kAround) {
                math::Vector4T<int>& sum = m_pointNormals.try_emplace(p.m_position + d, 0, 0, 0, 0).first->second;
                sum.x += p.m_normal[0];
                sum.y += p.m_normal[1];
                sum.z += p.m_normal[2];
                sum.w += 1;
            }
        }
    }
}

namespace {

struct ShareLightNormalSum {
    math::Vector3T<int> m_sum{0, 0, 0};
    uint16_t m_count = 0;
    uint16_t m_lastRequest = 0xFFFF;
};

// Collapses to a point every face whose three vertices all matched the
// neighbour of request `request`.
void DegenerateFacesFromIteration(::tvk::graphics::Model& model, const std::vector<uint32_t>& vertexToPoint,
                                  const std::vector<ShareLightNormalSum>& sums, uint16_t request) {
    size_t firstVertex = 0;
    for (::tvk::graphics::GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance->GetBatch()) continue;
        ::tvk::graphics::GeometryBatch& batch = *instance->GetBatch();
        std::vector<uint16_t>& indices = batch.GetVertexIndexBuffer();
        for (size_t f = 0; f + 2 < indices.size(); f += 3) {
            bool all = true;
            for (size_t k = 0; k < 3 && all; ++k) {
                const size_t v = firstVertex + indices[f + k];
                const uint32_t point = v < vertexToPoint.size() ? vertexToPoint[v] : ShareLightCache::NO_POINT;
                all = point != ShareLightCache::NO_POINT && sums[point].m_lastRequest == request;
            }
            // All three corners on one vertex give the face no area, and the index count stays
            // unchanged.
            if (all) indices[f] = indices[f + 1] = indices[f + 2] = 0;
        }
        firstVertex += batch.GetVertexCount();
    }
}

}  // namespace

ResolvedModel ShareLightOperation::Apply(const ResolvedModel&, const OperationRecordEntry* previous) const {
    const ShareLightOperation* p = previous != nullptr && previous->GetOperation()->GetType() == SHARE_LIGHT
                                       ? static_cast<const ShareLightOperation*>(previous->GetOperation().get())
                                       : nullptr;
    m_vertexSource->Resolve(p != nullptr ? p->m_vertexSource.get() : nullptr);
    const shared_ptr<::tvk::graphics::Model>& model = m_vertexSource->GetEditableModel();
    const std::vector<ShareLightPointHeptar>& points = m_vertexSource->GetUniquePoints();
    const std::vector<uint32_t>& vertexToPoint = m_vertexSource->GetVertexToPointMap();
    std::vector<ShareLightNormalSum> sums(points.size());
    for (size_t j = 0; j < points.size(); ++j) {
        // Each point starts with its own normal and a count of 1, so a count above 1 later means
        // that some neighbour matched.
        sums[j].m_sum = {points[j].m_normal[0], points[j].m_normal[1], points[j].m_normal[2]};
        sums[j].m_count = 1;
    }
    for (size_t i = 0; i < m_requests.size(); ++i) {
        const ShareLightRequest& request = m_requests[i];
        if (!request.m_cache) continue;
        // Last frame's requests are paired by index; one beyond their end resolves without a
        // previous cache.
        const ShareLightCache* before =
            p != nullptr && p->m_requests.size() > i ? p->m_requests[i].m_cache.get() : nullptr;
        request.m_cache->Resolve(before);
        const ShareLightCache::PointNormals& theirs = request.m_cache->GetPointNormals();
        for (size_t j = 0; j < points.size(); ++j) {
            // Moves the point into the neighbour's space: with an offset of x = 128, a point at x
            // = 130 is looked up at x = 2.
            const auto it = theirs.find(points[j].m_position - request.m_offset);
            if (it == theirs.end()) continue;
            sums[j].m_sum += it->second.GetXYZ();
            sums[j].m_count = uint16_t(sums[j].m_count + it->second.w);
            sums[j].m_lastRequest = uint16_t(i);
        }
        // Has to run before the next request, which may overwrite the m_lastRequest marks it
        // tests.
        if (request.m_degenerate) DegenerateFacesFromIteration(*model, vertexToPoint, sums, uint16_t(i));
    }
    size_t firstVertex = 0;
    for (::tvk::graphics::GeometryBatchInstancePtr& instance : model->GetBatchList()) {
        if (!instance->GetBatch()) continue;
        ::tvk::graphics::GeometryBatch& batch = *instance->GetBatch();
        std::vector<::tvk::graphics::GeometryBatchVertex>& data = batch.GetVertexDataBuffer();
        // Counted by positions, as the points were made.
        const size_t count = batch.GetVertexCount();
        for (size_t k = 0; k < count && k < data.size(); ++k) {
            ::tvk::graphics::GeometryBatchVertex& v = data[k];
            const size_t vertex = firstVertex + k;
            const uint32_t point = vertex < vertexToPoint.size() ? vertexToPoint[vertex] : ShareLightCache::NO_POINT;
            if (v.UsesFaceNormal() || point == ShareLightCache::NO_POINT) continue;
            const ShareLightNormalSum& s = sums[point];
            // No neighbour matched, so the vertex keeps its normal.
            if (s.m_count <= 1) continue;
            const int n = int(s.m_count);
            // Integer division truncates toward zero: own normal (0, -120, 0) plus a neighbour sum
            // of (60, -100, 0) with w = 1 gives (60, -220, 0) / 2 = (30, -110, 0).
            v.normal[0] = int8_t(std::clamp(s.m_sum.x / n, -128, 127));
            v.normal[1] = int8_t(std::clamp(s.m_sum.y / n, -128, 127));
            v.normal[2] = int8_t(std::clamp(s.m_sum.z / n, -128, 127));
        }
        firstVertex += count;
    }
    // The local transform is already baked into the vertices, so it must not be passed on again.
    return ResolvedModel(model, nullptr, math::Matrix44T<float>());
}

const shared_ptr<ShareLightCache>& ShareLightBuffer::GetCache(const OperationBuffer& buffer) {
    // Copies the edits only on the first call; until the next flush, later calls return that
    // snapshot whatever buffer they pass.
    if (!m_cache) m_cache = tvk::make_shared<ShareLightCache>(buffer);
    return m_cache;
}

void ShareLightBuffer::AddRequest(const OperationBuffer& buffer, const ShareLightRequest& request) {
    GetCache(buffer);
    m_requests.push_back(request);
}

bool ShareLightBuffer::Flush(OperationBuffer& buffer) {
    // The cache alone decides: one taken through GetCache without any request still folds the
    // buffer into an operation.
    if (!m_cache) return false;
    // The earlier edits are not lost, as the cache holds its own copy of the buffer.
    buffer = OperationBuffer();
    buffer.AddOperation(tvk::make_shared<ShareLightOperation>(m_cache, std::move(m_requests)));
    m_cache = shared_ptr<ShareLightCache>();
    m_requests.clear();
    return true;
}

}  // namespace tvk::quellmark::dash3d
