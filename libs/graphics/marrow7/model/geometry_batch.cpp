#include "geometry_batch.h"

#include <utility>

namespace tvk::graphics {

void GeometryBatch::UpdateAABB() {
    m_aabb.Reset();
    for (const GeometryBatchVertexPos& v : m_vertexDataBufferPos) m_aabb.AddPoint({v.x, v.y, v.z});
}

void GeometryBatch::RecolourSingle(uint16_t from, uint16_t to) {
    for (uint16_t& hsl : m_faceHSL)
        if (hsl == from) hsl = to;
}

void GeometryBatch::MirrorZ() {
    for (GeometryBatchVertexPos& v : m_vertexDataBufferPos) v.z = -v.z;
    for (GeometryBatchVertex& v : m_vertexDataBuffer) {
        // -(-128) does not fit a byte: it stays at the largest positive value.
        v.normal[2] = v.normal[2] == -128 ? int8_t(127) : int8_t(-v.normal[2]);
        v.tangent[2] = v.tangent[2] == -128 ? int8_t(127) : int8_t(-v.tangent[2]);
    }
    for (std::vector<uint16_t>& lod : m_vertexIndexBuffers)
        for (size_t f = 0; f + 2 < lod.size(); f += 3) std::swap(lod[f + 1], lod[f + 2]);
    if (m_aabb.IsValid()) UpdateAABB();
}

}  // namespace tvk::graphics
