#pragma once
// One use of a geometry batch by a model; copies of a model may share the
// batch or hold their own copy of it.
#include "geometry_batch.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class GeometryBatchInstance {
public:
    explicit GeometryBatchInstance(const shared_ptr<GeometryBatch>& batch) : m_batch(batch) {}

    const shared_ptr<GeometryBatch>& GetBatch() const { return m_batch; }
    void SetBatch(const shared_ptr<GeometryBatch>& batch) { m_batch = batch; }
    const math::AABB& GetAABB() const { return m_batch->GetAABB(); }

private:
    shared_ptr<GeometryBatch> m_batch;
};

}  // namespace tvk::graphics
