#pragma once
// One use of a geometry batch by a model; copies of a model may share the
// batch or hold their own copy of it.
#include <vector>

#include "geometry_batch.h"
#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/model/model_material.h"
#include "math/vector/vector4.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class GeometryBatchInstance {
public:
    explicit GeometryBatchInstance(const shared_ptr<GeometryBatch>& batch) : m_batch(batch) {}

    const shared_ptr<GeometryBatch>& GetBatch() const { return m_batch; }
    void SetBatch(const shared_ptr<GeometryBatch>& batch) { m_batch = batch; }
    const math::AABB& GetAABB() const { return m_batch->GetAABB(); }

    // Where the batch came from: the owner's id, its place in the source
    // model and its material (-1 none).
    void SetInitialSource(int externalId, uint8_t sequenceId, int materialId) {
        m_externalId = externalId;
        m_sequenceId = sequenceId;
        m_materialId = materialId;
        m_hasSource = true;
    }
    bool HasInitialSource() const { return m_hasSource; }
    int GetMaterialId() const { return m_materialId; }
    uint8_t GetSequenceId() const { return m_sequenceId; }
    int GetSourceExternalID() const { return m_externalId; }
    // Marks which model of a combination the batch came from.
    void ChangeSourceExternalID(int id) { m_externalId = id; }
    // The batch's faces take material `to` when they have material `from`.
    void RematerialSingle(uint16_t from, uint16_t to) {
        if (m_materialId == int(from)) m_materialId = int(to);
    }

    // The packed tint the shader applies to this instance (0 = none).
    void SetTint(const math::Vector4T<float>& tint) { m_tint = tint; }
    const math::Vector4T<float>& GetTint() const { return m_tint; }

    // What the instance is drawn with, and the index ranges of its source
    // parts (empty: the batch is drawn whole).
    void SetModelMaterial(const shared_ptr<ModelMaterial>& material) { m_material = material; }
    const shared_ptr<ModelMaterial>& GetModelMaterial() const { return m_material; }
    std::vector<SourceModelExternalIndexSectionRangeOnly>& GetSourceRangeSections() { return m_rangeSections; }
    const std::vector<SourceModelExternalIndexSectionRangeOnly>& GetSourceRangeSections() const {
        return m_rangeSections;
    }
    // Nothing animates an instance's transparency yet.
    bool GetAnimatesTransparency() const { return false; }

private:
    shared_ptr<GeometryBatch> m_batch;
    shared_ptr<ModelMaterial> m_material;
    std::vector<SourceModelExternalIndexSectionRangeOnly> m_rangeSections;
    int m_externalId = -1;
    uint8_t m_sequenceId = 0;
    int m_materialId = -1;
    bool m_hasSource = false;
    math::Vector4T<float> m_tint{0.0f, 0.0f, 0.0f, 0.0f};
};

// Models own their instances from one process-wide pool of 3,072 slots
// (it grows when a frame needs more).
using GeometryBatchInstancePool = MakeUniquePool<GeometryBatchInstance, 3072>;
using GeometryBatchInstancePtr = GeometryBatchInstancePool::unique_ptr;

template <class... Args>
GeometryBatchInstancePtr MakeGeometryBatchInstance(Args&&... args) {
    return GeometryBatchInstancePool::MakeUnique(std::forward<Args>(args)...);
}

}  // namespace tvk::graphics
