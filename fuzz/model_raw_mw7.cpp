// The engine's model record reader on any bytes: a refused record leaves no
// batches, billboards, emitters or effectors; a loaded one has geometry and
// billboard index lists that point inside their vertices, label and bone
// slots within a batch's limits, and four vertices a billboard. The box and
// a shared copy are then made of it.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/model/model.h"

using namespace tvk::graphics;

TVK_FUZZ_TARGET(model_raw_mw7) {
    Model m;
    if (!m.LoadDataFromModelRawMW7(tvk::PacketView(data, size))) {
        FUZZ_CHECK(m.GetBatchCount() == 0);
        FUZZ_CHECK(m.GetBillboardBatchList().empty());
        FUZZ_CHECK(m.GetParticleEmitters().empty() && m.GetParticleEffectors().empty());
        FUZZ_CHECK(m.GetVFXAttachments().empty());
        return 0;
    }
    for (const auto& instance : m.GetBatchList()) {
        const GeometryBatch& b = *instance->GetBatch();
        for (unsigned lod = 0; lod < GeometryBatch::MAX_LOD_LEVELS; ++lod)
            for (uint16_t index : b.GetVertexIndexBuffer(lod)) FUZZ_CHECK(index < b.GetVertexCount());
        FUZZ_CHECK(b.GetLabelIDMap().size() <= AnimationConstants::MAX_LABELS_IN_BATCH);
        FUZZ_CHECK(b.GetBoneCount() <= AnimationConstants::MAX_BONES_IN_BATCH);
        for (const GeometryBatchVertexPos& v : b.GetVertexDataBufferPos()) FUZZ_CHECK(v.labelSlot <= b.GetLabelCount());
    }
    for (const auto& instance : m.GetBillboardBatchList()) {
        const BillboardBatch& b = *instance->GetBillboardBatch();
        FUZZ_CHECK(b.GetVertexCount() % 4 == 0 && b.GetVertexCount() / 4 <= BillboardBatch::MAX_BILLBOARDS);
        FUZZ_CHECK(b.GetIndexCount() == b.GetVertexCount() / 4 * 6);
        for (uint16_t index : b.GetVertexIndexBuffer()) FUZZ_CHECK(index < b.GetVertexCount());
        FUZZ_CHECK(b.GetFaceLabelCount() <= AnimationConstants::MAX_LABELS_IN_BATCH);
        FUZZ_CHECK(b.GetBoneCount() <= AnimationConstants::MAX_BONES_IN_BATCH);
        FUZZ_CHECK(b.GetBillboardLabelCount() <= AnimationConstants::MAX_BILLBOARDLABELS_IN_BATCH);
        for (const BillboardBatchVertex& v : b.GetVertexDataBuffer()) {
            FUZZ_CHECK(v.boneIndex < b.GetBoneCount());
            FUZZ_CHECK(v.faceLabelIndex < b.GetFaceLabelCount());
            FUZZ_CHECK(v.billboardLabelIndex2 / 2 < b.GetBillboardLabelCount());
        }
    }
    m.UpdateAABB();
    const Model copy(m, ModelCopyType::SHARE);
    FUZZ_CHECK(copy.GetBatchCount() == m.GetBatchCount());
    return 0;
}
