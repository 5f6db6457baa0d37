#pragma once
// The GPU side of a geometry batch: the 8-byte low-precision position stream
// (16-bit positions times the inverse of the batch's vertex scale, bone and
// label slots), the 24-byte attribute stream, the skin stream, one 16-bit
// index buffer per level of detail kept, and one input-assembler state per
// level over them. A copy of a batch carries none of it.
#include <array>
#include <cstdint>
#include <vector>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk::graphics {

class GeometryBatch;

struct GeometryBatchVertexPosLP {
    int16_t x = 0, y = 0, z = 0;
    uint8_t boneSlot = 0;
    uint8_t labelSlot = 0;
};
static_assert(sizeof(GeometryBatchVertexPosLP) == 8);

// The attribute record as the GPU stream carries it.
struct GeometryBatchVertexPacked {
    uint16_t u = 0, v = 0;
    int8_t normal[3] = {0, 0, 0};
    uint8_t batchFlags = 0;
    int8_t tangent[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    uint8_t unwhitened[3] = {0, 0, 0};
    uint8_t tileLevel = 0;
    uint8_t materialSlot[2] = {0, 0};
    uint8_t tilePosition[2] = {0, 0};
};
static_assert(sizeof(GeometryBatchVertexPacked) == 24);

struct GeometryBatchVertexSkinPacked {
    uint8_t joints[4] = {0, 0, 0, 0};
    uint8_t weights[4] = {0, 0, 0, 0};
};
static_assert(sizeof(GeometryBatchVertexSkinPacked) == 8);

class GeometryBatchRenderData {
public:
    static constexpr unsigned MAX_LODS = 5;

    GeometryBatchRenderData() = default;
    GeometryBatchRenderData(const GeometryBatchRenderData&) {}
    GeometryBatchRenderData& operator=(const GeometryBatchRenderData&) {
        Destroy();
        return *this;
    }
    ~GeometryBatchRenderData() { Destroy(); }

    // Builds every buffer from the batch's CPU arrays with the declaration
    // (two streams, or three with skin); false when a buffer could not be
    // made (nothing is kept then).
    bool Create(const GeometryBatch& batch, const render::VertexDeclaration& plain,
                const render::VertexDeclaration& skinned);
    void Destroy();
    bool IsCreated() const { return m_lodCount != 0; }

    unsigned GetLodCount() const { return m_lodCount; }
    float GetVertexScale() const { return m_vertexScale; }
    // Draw-call states borrow it; binding refreshes its caches.
    render::InputAssemblerState& GetIAState(unsigned lod) const { return m_iaStates[ClampLod(lod)]; }
    const render::IndexBuffer& GetIndexBuffer(unsigned lod) const { return m_indexBuffers[ClampLod(lod)]; }
    uint32_t GetIndexCount(unsigned lod) const { return m_indexCounts[ClampLod(lod)]; }
    const std::vector<GeometryBatchVertexPosLP>& GetPositionsLP() const { return m_positionsLP; }

    // The LOD lists kept: from the least detailed end, a list is dropped
    // while it is empty, holds more than 98% of the next finer list's
    // indices, or fewer than 200 indices less.
    static unsigned TrimmedLodCount(const std::array<size_t, MAX_LODS>& indexCounts, unsigned lodCount);

private:
    unsigned ClampLod(unsigned lod) const { return m_lodCount == 0 ? 0 : (lod < m_lodCount ? lod : m_lodCount - 1); }

    std::vector<GeometryBatchVertexPosLP> m_positionsLP;
    std::array<render::VertexBuffer, 3> m_vertexBuffers;
    std::array<render::IndexBuffer, MAX_LODS> m_indexBuffers;
    mutable std::array<render::InputAssemblerState, MAX_LODS> m_iaStates;
    std::array<uint32_t, MAX_LODS> m_indexCounts{};
    unsigned m_lodCount = 0;
    float m_vertexScale = 1.0f;
};

}  // namespace tvk::graphics
