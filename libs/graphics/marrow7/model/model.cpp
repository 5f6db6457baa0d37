#include "model.h"

namespace tvk::graphics {

Model::Model(const Model& source, ModelCopyType type)
    : m_aabb(source.m_aabb), m_localTransform(source.m_localTransform), m_labelCentres(source.m_labelCentres) {
    m_batches.reserve(source.m_batches.size());
    for (const std::unique_ptr<GeometryBatchInstance>& instance : source.m_batches) {
        shared_ptr<GeometryBatch> batch = instance->GetBatch();
        if (type != ModelCopyType::SHARE && batch) batch = make_shared<GeometryBatch>(*batch);
        m_batches.push_back(std::make_unique<GeometryBatchInstance>(batch));
    }
}

void Model::UpdateAABB() {
    m_aabb.Reset();
    for (const std::unique_ptr<GeometryBatchInstance>& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        instance->GetBatch()->UpdateAABB();
        if (instance->GetAABB().IsValid()) m_aabb.Union(instance->GetAABB());
    }
}

}  // namespace tvk::graphics
