#pragma once
// The billboards of a model as one GPU batch: one vertex stream (the full
// or the low-precision record), one 16-bit index buffer, the source sections
// that say which face group each index range came from, and the instance a
// model draws it through with its material.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/materials/render_material.h"
#include "graphics/marrow7/model/index_sections.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class VertexDeclaration;
}

namespace tvk::graphics {

class Model;

struct BillboardBatchVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float depthOffset = 0.0f;
    uint8_t colour[4] = {0, 0, 0, 0};
    float size[2] = {0.0f, 0.0f};
    uint8_t materialSlotUV[4] = {0, 0, 0, 0};
    uint8_t boneLabelJoint[4] = {0, 0, 0, 0};
};
static_assert(sizeof(BillboardBatchVertex) == 36);

struct BillboardBatchVertexLP {
    int16_t position[3] = {0, 0, 0};
    int16_t depthOffset = 0;
    uint8_t colour[4] = {0, 0, 0, 0};
    float size[2] = {0.0f, 0.0f};
    uint8_t materialSlotUV[4] = {0, 0, 0, 0};
    uint8_t boneLabelJoint[4] = {0, 0, 0, 0};
};
static_assert(sizeof(BillboardBatchVertexLP) == 28);

class BillboardBatch {
public:
    BillboardBatch() = default;
    BillboardBatch(const BillboardBatch&) = delete;
    BillboardBatch& operator=(const BillboardBatch&) = delete;

    // The buffers over `declaration` (the renderer's full or low-precision
    // one, whose stride the records must have); false when a buffer could
    // not be made.
    bool Create(const render::VertexDeclaration& declaration, const void* vertices, uint32_t vertexCount,
                uint32_t vertexStride, const std::vector<uint16_t>& indices);
    void Destroy();

    render::InputAssemblerState& GetForwardPassIAState() const { return m_iaState; }
    const render::IndexBuffer& GetIndexBuffer() const { return m_indexBuffer; }
    uint32_t GetIndexCount() const { return m_indexCount; }
    std::vector<SourceModelExternalIndexSection>& GetSourceSections() { return m_sections; }
    const std::vector<SourceModelExternalIndexSection>& GetSourceSections() const { return m_sections; }
    // Billboards are not animated yet.
    bool HasBones() const { return false; }

private:
    render::VertexBuffer m_vertexBuffer;
    render::IndexBuffer m_indexBuffer;
    mutable render::InputAssemblerState m_iaState;
    uint32_t m_indexCount = 0;
    std::vector<SourceModelExternalIndexSection> m_sections;
};

// A billboard material: what every render material holds.
class BillboardMaterial : public RenderMaterial {};

class BillboardBatchInstance {
public:
    BillboardBatchInstance(const shared_ptr<BillboardBatch>& batch, const shared_ptr<BillboardMaterial>& material,
                           const Model* model)
        : m_batch(batch), m_material(material), m_model(model) {}
    const shared_ptr<BillboardBatch>& GetBatch() const { return m_batch; }
    const shared_ptr<BillboardMaterial>& GetMaterial() const { return m_material; }
    const Model* GetModel() const { return m_model; }

private:
    shared_ptr<BillboardBatch> m_batch;
    shared_ptr<BillboardMaterial> m_material;
    const Model* m_model;
};

}  // namespace tvk::graphics
