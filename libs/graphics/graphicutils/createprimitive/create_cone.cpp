#include "graphics/graphicutils/createprimitive/create_cone.h"

#include <cmath>
#include <cstdint>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/vertex_streams.h"
#include "math/scalar/scalar.h"

namespace tvk::graphicutils {

void CreateConeVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                        unsigned numBaseVertices) {
    const unsigned n = ClampConeBaseVertices(numBaseVertices);
    detail::VertexStreams out(positions, normals, nullptr, stride);
    out.Position(math::Vector3T<float>(0.0f, 0.5f, 0.0f));
    out.Normal(math::Vector3T<float>(0.0f, 1.0f, 0.0f));
    out.Next();
    const math::Vector3T<float> baseCentre(0.0f, -0.5f, 0.0f);
    out.Position(baseCentre);
    out.Normal(math::Vector3T<float>(0.0f, -1.0f, 0.0f));
    out.Next();
    const float step = math::TWO_PI / float(n);
    const float stepSin = std::sin(step), stepCos = std::cos(step);
    float x = 1.0f, z = 0.0f;
    for (unsigned k = 0; k < n; ++k) {
        const math::Vector3T<float> rim(x, -0.5f, z);
        math::Vector3T<float> normal = rim - baseCentre;
        normal.NormalizeSafe();
        out.Position(rim);
        out.Normal(normal);
        out.Next();
        const float nextX = x * stepCos - z * stepSin;
        z = x * stepSin + z * stepCos;
        x = nextX;
    }
}

template <class Index>
void CreateConeTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numBaseVertices, bool flip) {
    TVK_ASSERT_MSG(pIndexDataOut && numBaseVertices > 0, "pIndexDataOut && numBaseVertices > 0");
    if (pIndexDataOut == nullptr) return;
    const unsigned n = ClampConeBaseVertices(numBaseVertices);
    Index* out = pIndexDataOut;
    auto triangle = [&out](unsigned a, unsigned b, unsigned c) {
        *out++ = Index(a);
        *out++ = Index(b);
        *out++ = Index(c);
    };
    for (unsigned k = 3; k <= n + 2; ++k) {
        const unsigned a = k - 1, b = k == n + 2 ? 2 : k;
        if (flip) {
            triangle(0, b, a);
            triangle(1, a, b);
        } else {
            triangle(a, b, 0);
            triangle(b, a, 1);
        }
    }
    detail::OffsetIndices(pIndexDataOut, GetConeTriListIndexCount(numBaseVertices), baseVertex);
}

template <class Index>
void CreateConeLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numBaseVertices) {
    TVK_ASSERT_MSG(pIndexDataOut && numBaseVertices > 0, "pIndexDataOut && numBaseVertices > 0");
    if (pIndexDataOut == nullptr) return;
    // Clamped as the count and the vertices are, so the list fits the
    // buffer sized by GetConeLineListIndexCount and names only real vertices.
    const unsigned n = ClampConeBaseVertices(numBaseVertices);
    Index* out = pIndexDataOut;
    auto line = [&out](unsigned a, unsigned b) {
        *out++ = Index(a);
        *out++ = Index(b);
    };
    for (unsigned k = 2; k <= n + 1; ++k) line(0, k);
    for (unsigned k = 3; k <= n + 2; ++k) line(k - 1, k == n + 2 ? 2 : k);
    for (unsigned k = 2; k <= n + 1; ++k) line(1, k);
    detail::OffsetIndices(pIndexDataOut, GetConeLineListIndexCount(numBaseVertices), baseVertex);
}

template void CreateConeTriListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, bool);
template void CreateConeTriListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, bool);
template void CreateConeLineListIndices<uint16_t>(uint16_t*, uint16_t, unsigned);
template void CreateConeLineListIndices<uint32_t>(uint32_t*, uint32_t, unsigned);

}  // namespace tvk::graphicutils
