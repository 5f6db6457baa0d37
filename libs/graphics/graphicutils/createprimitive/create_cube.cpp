#include "graphics/graphicutils/createprimitive/create_cube.h"

#include <cstdint>

#include "core/assert.h"

namespace tvk::graphicutils {

namespace {

template <class T>
T* Advance(T* p, size_t stride) {
    return p == nullptr ? nullptr : reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(p) + stride);
}

constexpr unsigned char CUBE_TRIANGLES[CUBE_SHARED_TRI_LIST_INDEX_COUNT] = {
    2, 0, 1, 2, 1, 3, 5, 4, 6, 5, 6, 7, 3, 1, 5, 3, 5, 7, 6, 4, 0, 6, 0, 2, 1, 0, 4, 1, 4, 5, 6, 2, 3, 6, 3, 7,
};

}  // namespace

void CreateCubeVerticesShared(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                              const math::Vector3T<float>& halfSize, bool) {
    for (unsigned i = 0; i < CUBE_SHARED_VERTEX_COUNT; ++i) {
        if (positions != nullptr) {
            positions->x = (i & 2) != 0 ? halfSize.x : -halfSize.x;
            positions->y = (i & 1) != 0 ? halfSize.y : -halfSize.y;
            positions->z = (i & 4) != 0 ? halfSize.z : -halfSize.z;
        }
        if (normals != nullptr) {
            normals->x = 0.0f;
            normals->y = 0.0f;
            normals->z = i < 4 ? 1.0f : -1.0f;
        }
        positions = Advance(positions, stride);
        normals = Advance(normals, stride);
    }
}

template <class Index>
void CreateCubeSharedTriListIndices(Index* pIndexDataOut, Index baseVertex, bool flip) {
    TVK_ASSERT(pIndexDataOut);
    if (pIndexDataOut == nullptr) return;
    for (unsigned t = 0; t < CUBE_SHARED_TRI_LIST_INDEX_COUNT; t += 3) {
        const unsigned a = CUBE_TRIANGLES[t];
        const unsigned b = CUBE_TRIANGLES[t + 1];
        pIndexDataOut[t] = Index((flip ? b : a) + baseVertex);
        pIndexDataOut[t + 1] = Index((flip ? a : b) + baseVertex);
        pIndexDataOut[t + 2] = Index(CUBE_TRIANGLES[t + 2] + baseVertex);
    }
}

template void CreateCubeSharedTriListIndices<uint16_t>(uint16_t*, uint16_t, bool);
template void CreateCubeSharedTriListIndices<uint32_t>(uint32_t*, uint32_t, bool);

}  // namespace tvk::graphicutils
