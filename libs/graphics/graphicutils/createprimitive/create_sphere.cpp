#include "graphics/graphicutils/createprimitive/create_sphere.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"

namespace tvk::graphicutils {

namespace {
constexpr float PI = 3.14159265358979f;

template <class T>
T& At(T* base, size_t stride, unsigned index) {
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + stride * index);
}
}  // namespace

void GetSphereHorzVertSegCount(unsigned* horizontal, unsigned* vertical, unsigned detail) {
    if (horizontal == nullptr || vertical == nullptr || detail == 0) return;
    *horizontal = std::max(detail, 3u);
    *vertical = std::max((detail + 1) / 2, 2u);
}

void CreateSphereVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                          math::Vector2T<float>* textureCoordinates, size_t stride, unsigned horizontal,
                          unsigned vertical) {
    TVK_ASSERT(positions != nullptr && normals != nullptr);
    if (positions == nullptr || normals == nullptr) return;
    unsigned n = 0;
    auto put = [&](const math::Vector3T<float>& p, float u, float v) {
        At(positions, stride, n) = p;
        At(normals, stride, n) = p;
        if (textureCoordinates != nullptr) At(textureCoordinates, stride, n) = math::Vector2T<float>(u, v);
        ++n;
    };
    put(math::Vector3T<float>(0.0f, 1.0f, 0.0f), 0.5f, 0.0f);
    for (unsigned ring = 1; ring < vertical; ++ring) {
        const float theta = PI * float(ring) / float(vertical);
        for (unsigned j = 0; j < horizontal; ++j) {
            const float phi = 2.0f * PI * float(j) / float(horizontal);
            put(math::Vector3T<float>(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)),
                float(j) / float(horizontal), float(ring) / float(vertical));
        }
    }
    put(math::Vector3T<float>(0.0f, -1.0f, 0.0f), 0.5f, 1.0f);
}

template <class Index>
void CreateSphereTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical,
                                bool flipWinding) {
    TVK_ASSERT(pIndexDataOut);
    if (pIndexDataOut == nullptr) return;
    const unsigned h = horizontal;
    const unsigned last = GetSphereVertexCount(horizontal, vertical) - 1;
    Index* out = pIndexDataOut;
    auto triangle = [&](unsigned a, unsigned b, unsigned c) {
        *out++ = Index(a + baseVertex);
        *out++ = Index((flipWinding ? c : b) + baseVertex);
        *out++ = Index((flipWinding ? b : c) + baseVertex);
    };
    auto next = [h](unsigned j) { return j < h ? j + 1 : 1u; };
    for (unsigned j = 1; j <= h; ++j) triangle(0, next(j), j);
    for (unsigned i = 1; i + 1 < vertical; ++i) {
        for (unsigned j = 1; j <= h; ++j) {
            const unsigned u = (i - 1) * h;
            const unsigned l = i * h;
            triangle(u + j, u + next(j), l + next(j));
            triangle(u + j, l + next(j), l + j);
        }
    }
    for (unsigned j = 1; j <= h; ++j) triangle(last, last - h + (j % h), last - h + ((j + 1) % h));
}

template void CreateSphereTriListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, unsigned, bool);
template void CreateSphereTriListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, unsigned, bool);

}  // namespace tvk::graphicutils
