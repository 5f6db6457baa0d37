// A geometry batch's GPU copy: its levels of detail trimmed, one index
// buffer each, the position, attribute and skin streams, and one
// input-assembler state per level.
#include "core/assert.h"
#include "geometry_batch.h"
#include "hal/render/resources/vertex_declaration.h"

namespace tvk::graphics {

namespace {

// Describes three streams: positions in 0, attributes in 1 and skin in 2. CreateRenderingResources
// binds its vertex buffers by the same numbers.
render::VertexDeclaration MakeDeclaration(bool skinned) {
    using render::VertexElementDesc;
    const VertexElementDesc elements[] = {
        {0, "aVertexPosition_BoneLabel", render::SHADER_INPUT_FORMAT_SHORT4, false, render::VERTEX_USAGE_POSITION, 0},
        {1, "aTextureUV", render::SHADER_INPUT_FORMAT_HALF2, false, render::VERTEX_USAGE_TEXCOORD, 0},
        {1, "aVertexNormal_BatchFlags", render::SHADER_INPUT_FORMAT_BYTE4, false, render::VERTEX_USAGE_TEXCOORD, 1},
        {1, "aVertexTangent", render::SHADER_INPUT_FORMAT_BYTE4, false, render::VERTEX_USAGE_TEXCOORD, 2},
        {1, "aVertexColour", render::SHADER_INPUT_FORMAT_UBYTE4, true, render::VERTEX_USAGE_COLOUR, 0},
        {1, "aVertexColourUnwhitenedRGB_TilePositionLevel", render::SHADER_INPUT_FORMAT_UBYTE4, false,
         render::VERTEX_USAGE_COLOUR, 1},
        {1, "aMaterialSettingsSlotXY_TilePositionXZ", render::SHADER_INPUT_FORMAT_UBYTE4, false,
         render::VERTEX_USAGE_TEXCOORD, 3},
        {2, "aVertexSkinBones", render::SHADER_INPUT_FORMAT_UBYTE4, false, render::VERTEX_USAGE_TEXCOORD, 4},
        {2, "aVertexSkinWeights", render::SHADER_INPUT_FORMAT_UBYTE4, true, render::VERTEX_USAGE_TEXCOORD, 5},
    };
    render::VertexDeclaration declaration;
    // The two skin elements must stay last in the table, because the unskinned form is made by
    // passing 7 of the 9 elements.
    declaration.Create(elements, skinned ? std::size(elements) : std::size(elements) - 2);
    // The strides must equal the struct sizes, since the vectors are uploaded as raw memory.
    // Stream 0 uses the LP position struct, not the one that welding edits.
    TVK_ASSERT(declaration.GetVertexStride(0) == sizeof(GeometryBatchVertexPosLP));
    TVK_ASSERT(declaration.GetVertexStride(1) == sizeof(GeometryBatchVertex));
    return declaration;
}

// A level whose triangles are nearly as many as the next more detailed
// one's saves nothing worth a draw of its own.
bool DropLevel(size_t count, size_t moreDetailedCount) {
    if (count == 0) return true;
    // Both counts are numbers of indices, so 200 is about 66 triangles. 1000 against 1100 is
    // dropped here; 20000 against 20300 passes this test but is dropped below, at a ratio of about
    // 0.985.
    if (moreDetailedCount < count + 200) return true;
    return double(count) / double(moreDetailedCount) > 0.98;
}

}  // namespace

// Both declarations are built on the first call and last for the rest of the program, so the
// input-assembler states can hold pointers to them.
const render::VertexDeclaration& GeometryBatch::GetVertexDeclaration(bool skinned) {
    static const render::VertexDeclaration unskinned = MakeDeclaration(false);
    static const render::VertexDeclaration withSkin = MakeDeclaration(true);
    return skinned ? withSkin : unskinned;
}

void GeometryBatch::CreateRenderingResources() {
    TVK_ASSERT_MSG(VertexBuffersInitialised(),
                   "Check CreateSecondaryVertexBuffers() is called before ConstructFinishAndUpload()");
    // Repeated calls do nothing until DestroyRenderingResources clears the flag.
    if (!VertexBuffersInitialised() || m_resourcesCreated) return;
    // Trims from the least detailed level and stops at the first one worth keeping, so the
    // remaining levels stay numbered without gaps. Level 0 is never a candidate.
    for (unsigned i = m_numLods; i-- > 1;) {
        if (!DropLevel(m_vertexIndexBuffers[i].size(), m_vertexIndexBuffers[i - 1].size())) break;
        // Swapping with an empty vector releases the memory, whereas clear() would keep the
        // capacity.
        std::vector<uint16_t>().swap(m_vertexIndexBuffers[i]);
        --m_numLods;
    }
    for (unsigned lod = 0; lod < m_numLods; ++lod) {
        std::vector<uint16_t>& indexBuffer = m_vertexIndexBuffers[lod];
        TVK_ASSERT(!indexBuffer.empty());
        if (indexBuffer.empty()) continue;
        m_indexBuffers[lod].Create(uint32_t(indexBuffer.size() * sizeof(uint16_t)), 0, indexBuffer.data());
        // Level 0 keeps its indices in main memory after the upload; the coarser levels live on
        // only in their GPU buffers.
        if (lod != 0) std::vector<uint16_t>().swap(indexBuffer);
    }
    const size_t vertexDataBufferSize = m_vertexDataBuffer.size();
    TVK_ASSERT(vertexDataBufferSize > 0);
    TVK_ASSERT(m_vertexDataBufferPosLP.size() == vertexDataBufferSize);
    if (vertexDataBufferSize == 0 || m_vertexDataBufferPosLP.size() != vertexDataBufferSize) return;
    const bool skinned = HasJoints();
    // The skin stream is indexed by the same vertex numbers as the others, so it must have exactly
    // one entry per vertex.
    if (skinned) {
        TVK_ASSERT(m_vertexDataBufferSkin.size() == vertexDataBufferSize);
        if (m_vertexDataBufferSkin.size() != vertexDataBufferSize) return;
    }
    m_vertexBuffers[0].Create(uint32_t(vertexDataBufferSize * sizeof(GeometryBatchVertexPosLP)), 0,
                              m_vertexDataBufferPosLP.data());
    m_vertexBuffers[1].Create(uint32_t(vertexDataBufferSize * sizeof(GeometryBatchVertex)), 0,
                              m_vertexDataBuffer.data());
    if (skinned)
        m_vertexBuffers[2].Create(uint32_t(vertexDataBufferSize * sizeof(GeometryBatchVertexSkin)), 0,
                                  m_vertexDataBufferSkin.data());
    // The third pointer is filled in even without skin; the stream count passed below, 2 or 3,
    // decides whether it is used.
    const render::VertexBuffer* streams[3] = {&m_vertexBuffers[0], &m_vertexBuffers[1], &m_vertexBuffers[2]};
    for (unsigned lod = 0; lod < m_numLods; ++lod) {
        m_iaStates[lod].SetVertexStreamData(&GetVertexDeclaration(skinned), skinned ? 3u : 2u, streams);
        m_iaStates[lod].SetIndexBuffer(&m_indexBuffers[lod]);
    }
    std::vector<GeometryBatchVertex>().swap(m_vertexDataBuffer);
    // Set last, so that an early return above leaves the batch marked as not created.
    m_resourcesCreated = true;
}

// Also called by Append, whose new geometry would make existing GPU copies out of date. The states
// go first because they refer to the buffers, and buffers of size zero were never created and are
// skipped.
void GeometryBatch::DestroyRenderingResources() {
    for (render::InputAssemblerState& state : m_iaStates) state.Destroy();
    for (render::IndexBuffer& buffer : m_indexBuffers)
        if (buffer.GetSizeInBytes() != 0) buffer.Destroy();
    for (render::VertexBuffer& buffer : m_vertexBuffers)
        if (buffer.GetSizeInBytes() != 0) buffer.Destroy();
    m_resourcesCreated = false;
}

}  // namespace tvk::graphics
