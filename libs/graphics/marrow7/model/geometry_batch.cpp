#include "geometry_batch.h"

namespace tvk::graphics {

void GeometryBatch::UpdateAABB() {
    m_aabb.Reset();
    for (const GeometryBatchVertexPos& v : m_vertexDataBufferPos) m_aabb.AddPoint({v.x, v.y, v.z});
}

}  // namespace tvk::graphics
