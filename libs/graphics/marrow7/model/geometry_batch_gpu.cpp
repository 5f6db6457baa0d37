#include "graphics/marrow7/model/geometry_batch_gpu.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "logger/logger.h"

namespace tvk::graphics {

unsigned GeometryBatchRenderData::TrimmedLodCount(const std::array<size_t, MAX_LODS>& indexCounts, unsigned lodCount) {
    unsigned count = std::min(lodCount, MAX_LODS);
    for (unsigned i = count; i-- > 1;) {
        const size_t a = indexCounts[i];
        const size_t b = indexCounts[i - 1];
        const bool drop = a == 0 || (b != 0 && double(a) / double(b) > 0.98) || b < a + 200;
        if (!drop) break;
        count = i;
    }
    return std::max(count, 1u);
}

bool GeometryBatchRenderData::Create(const GeometryBatch& batch, const render::VertexDeclaration& plain,
                                     const render::VertexDeclaration& skinned) {
    Destroy();
    const std::vector<GeometryBatchVertexPos>& positions = batch.GetVertexDataBufferPos();
    const std::vector<GeometryBatchVertex>& data = batch.GetVertexDataBuffer();
    TVK_ASSERT_MSG(!positions.empty(), "vertexDataBufferSize > 0");
    if (positions.empty() || data.size() != positions.size()) return false;

    // Positions beyond the 16-bit range are scaled into it; the shader
    // scales them back by the vertex scale.
    const math::AABB& box = batch.GetAABB();
    float scale = 1.0f;
    const math::Vector3T<float> lo = box.GetMin();
    const math::Vector3T<float> hi = box.GetMax();
    const float lowest = std::min({lo.x, lo.y, lo.z});
    const float highest = std::max({hi.x, hi.y, hi.z});
    if (lowest < -32768.0f || highest > 32767.0f) {
        const float m = std::max(std::fabs(lowest), highest);
        scale = 32767.0f / m;
        m_vertexScale = 1.0f / scale;
    }
    m_positionsLP.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        GeometryBatchVertexPosLP& out = m_positionsLP[i];
        out.x = int16_t(std::trunc(positions[i].x * scale));
        out.y = int16_t(std::trunc(positions[i].y * scale));
        out.z = int16_t(std::trunc(positions[i].z * scale));
        out.boneSlot = positions[i].boneSlot;
        out.labelSlot = positions[i].labelSlot;
    }
    std::vector<GeometryBatchVertexPacked> packed(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        const GeometryBatchVertex& in = data[i];
        GeometryBatchVertexPacked& out = packed[i];
        out.u = in.u;
        out.v = in.v;
        std::copy(in.normal, in.normal + 3, out.normal);
        std::copy(in.tangent, in.tangent + 4, out.tangent);
        std::copy(in.colour, in.colour + 4, out.colour);
        std::copy(in.colour2, in.colour2 + 3, out.unwhitened);
    }

    std::array<size_t, MAX_LODS> counts{};
    for (unsigned lod = 0; lod < MAX_LODS; ++lod) counts[lod] = batch.GetVertexIndexBuffer(lod).size();
    m_lodCount = TrimmedLodCount(counts, batch.GetNumLods());

    const bool skin = batch.GetJointCount() > 0 && batch.GetVertexDataBufferSkin().size() == positions.size();
    bool ok = m_vertexBuffers[0].Create(uint32_t(m_positionsLP.size() * sizeof(GeometryBatchVertexPosLP)), 0,
                                        m_positionsLP.data()) &&
              m_vertexBuffers[1].Create(uint32_t(packed.size() * sizeof(GeometryBatchVertexPacked)), 0, packed.data());
    if (ok && skin) {
        ok = m_vertexBuffers[2].Create(uint32_t(positions.size() * sizeof(GeometryBatchVertexSkinPacked)), 0,
                                       batch.GetVertexDataBufferSkin().data());
    }
    const render::VertexBuffer* streams[3] = {&m_vertexBuffers[0], &m_vertexBuffers[1], &m_vertexBuffers[2]};
    for (unsigned lod = 0; ok && lod < m_lodCount; ++lod) {
        const std::vector<uint16_t>& indices = batch.GetVertexIndexBuffer(lod);
        TVK_ASSERT_MSG(!indices.empty(), "!indexBuffer.empty()");
        if (indices.empty()) {
            ok = false;
            break;
        }
        ok = m_indexBuffers[lod].Create(uint32_t(indices.size() * sizeof(uint16_t)), 0, indices.data());
        m_indexCounts[lod] = uint32_t(indices.size());
        m_iaStates[lod].SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
        m_iaStates[lod].SetVertexStreamData(skin ? &skinned : &plain, skin ? 3u : 2u, streams);
        m_iaStates[lod].SetIndexBuffer(&m_indexBuffers[lod]);
    }
    if (!ok) {
        LOG_WARN("Geometry batch buffers could not be created (%u vertices)", unsigned(positions.size()));
        Destroy();
    }
    return ok;
}

void GeometryBatchRenderData::Destroy() {
    for (render::InputAssemblerState& state : m_iaStates) state.Destroy();
    for (render::IndexBuffer& buffer : m_indexBuffers) buffer.Destroy();
    for (render::VertexBuffer& buffer : m_vertexBuffers) buffer.Destroy();
    m_indexCounts = {};
    m_positionsLP.clear();
    m_lodCount = 0;
    m_vertexScale = 1.0f;
}

}  // namespace tvk::graphics
