// The engine's model record reader on any bytes: a refused record leaves no
// batches; a loaded one has index lists that point inside its vertices and
// label and bone slots within a batch's limits. The box and a shared copy
// are then made of it.
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "graphics/marrow7/model/model.h"

using namespace tvk::graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Model m;
    if (!m.LoadDataFromModelRawMW7(tvk::PacketView(data, size))) {
        FUZZ_CHECK(m.GetBatchCount() == 0);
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
    m.UpdateAABB();
    const Model copy(m, ModelCopyType::SHARE);
    FUZZ_CHECK(copy.GetBatchCount() == m.GetBatchCount());
    return 0;
}
