/*
 * Builds the vertex and index buffers of a billboard batch and joins them with the declaration in
 * one input assembler state. Create begins with Destroy and returns to it when a buffer fails, so
 * no half-made batch is left behind. The source sections are not touched by either.
 */
#include "graphics/marrow7/billboards/billboard_batch.h"

#include "core/assert.h"
#include "hal/render/resources/vertex_declaration.h"
#include "logger/logger.h"

namespace tvk::graphics {

bool BillboardBatch::Create(const render::VertexDeclaration& declaration, const void* vertices, uint32_t vertexCount,
                            uint32_t vertexStride, const std::vector<uint16_t>& indices) {
    Destroy();
    TVK_ASSERT_MSG(declaration.GetVertexStride(0) == vertexStride, "vertex stride matches the declaration");
    // Tests the stride again so that a mismatch returns false even where execution continues past
    // the assert.
    if (vertexCount == 0 || indices.empty() || declaration.GetVertexStride(0) != vertexStride) return false;
    const bool ok = m_vertexBuffer.Create(vertexCount * vertexStride, 0, vertices) &&
                    m_indexBuffer.Create(uint32_t(indices.size() * sizeof(uint16_t)), 0, indices.data());
    if (!ok) {
        LOG_WARN("Billboard batch buffers could not be created (%u vertices)", vertexCount);
        Destroy();
        return false;
    }
    m_indexCount = uint32_t(indices.size());
    m_iaState.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_iaState.SetVertexStreamData(&declaration, &m_vertexBuffer);
    m_iaState.SetIndexBuffer(&m_indexBuffer);
    return true;
}

void BillboardBatch::Destroy() {
    // The state goes first because it was given the addresses of both buffers.
    m_iaState.Destroy();
    m_indexBuffer.Destroy();
    m_vertexBuffer.Destroy();
    m_indexCount = 0;
}

}  // namespace tvk::graphics
