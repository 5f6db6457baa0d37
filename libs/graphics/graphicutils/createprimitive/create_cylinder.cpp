/*
 * Builds a cylinder from two caps, and triangle and line indices that join them. One cap builder
 * writes a centre and its rim; the cylinder calls it twice, the second time past the first cap's
 * vertices, and the cone uses it for its base. In the index patterns 0 is the top centre, 1 to n
 * the top rim, `half` the bottom centre and half + 1 to half + n the bottom rim. Only the centres
 * carry the cap normal, as rim normals point away from the axis.
 */
#include "graphics/graphicutils/createprimitive/create_cylinder.h"

#include <cmath>
#include <cstdint>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/vertex_streams.h"
#include "math/scalar/scalar.h"

namespace tvk::graphicutils {

// Takes `segments` as given, so both callers clamp it first.
void CreateCylinderBaseVertices(const math::Vector3T<float>& centre, const math::Vector3T<float>& capNormal,
                                math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                                float radius, unsigned segments) {
    detail::VertexStreams out(positions, normals, nullptr, stride);
    out.Position(centre);
    out.Normal(capNormal);
    out.Next();
    const float step = math::TWO_PI / float(segments);
    // One sine and cosine serve the whole rim: each vertex is the previous one turned by `step`.
    // With 4 segments and radius 1, (x, z) goes (1, 0), (0, 1), (-1, 0), (0, -1), up to rounding.
    const float stepSin = std::sin(step), stepCos = std::cos(step);
    float x = radius, z = 0.0f;
    for (unsigned k = 0; k < segments; ++k) {
        // The rim circles the y axis and takes only its height from `centre`; callers pass a
        // centre on that axis, which keeps the two concentric.
        const math::Vector3T<float> rim(x, centre.y, z);
        math::Vector3T<float> normal = rim - centre;
        normal.NormalizeSafe();
        out.Position(rim);
        out.Normal(normal);
        out.Next();
        // Held apart because the new z still needs the old x.
        const float nextX = x * stepCos - z * stepSin;
        z = x * stepSin + z * stepCos;
        x = nextX;
    }
}

void CreateCylinderVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                            unsigned numVerticalSegments, float radius, float height) {
    const unsigned n = ClampCylinderSegments(numVerticalSegments);
    const float e = height * 0.5f;
    CreateCylinderBaseVertices(math::Vector3T<float>(0.0f, e, 0.0f), math::Vector3T<float>::UP, positions, normals,
                               stride, radius, n);
    // Half the count is n + 1, one centre and n rim vertices: with 3 segments the bottom cap
    // starts at vertex 4 of 8.
    const detail::VertexStreams bottom =
        detail::VertexStreams(positions, normals, nullptr, stride).At(GetCylinderVertexCount(n) / 2);
    CreateCylinderBaseVertices(math::Vector3T<float>(0.0f, -e, 0.0f), -math::Vector3T<float>::UP,
                               bottom.PositionPointer(), bottom.NormalPointer(), stride, radius, n);
}

template <class Index>
void CreateCylinderTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numVerticalSegments, bool flip) {
    TVK_ASSERT_MSG(numVerticalSegments > 0, "numVerticalSegments > 0");
    const unsigned n = ClampCylinderSegments(numVerticalSegments);
    const unsigned half = n + 1;
    const auto pattern = [n, half, flip](detail::IndexWriter<Index>& out) {
        // Reversed with `flip`: the same three corners the other way round.
        auto triangle = [&out, flip](unsigned a, unsigned b, unsigned c) {
            out.Triangle(flip ? c : a, b, flip ? a : c);
        };
        for (unsigned k = 1; k <= n; ++k) {
            // Zero-based number of the following rim vertex, while `next` is the same vertex
            // counted from 1. For n = 3 and k = 3 they are 0 and 1, and the four triangles are (1,
            // 3, 0), (4, 7, 5), (1, 5, 3) and (5, 7, 3).
            const unsigned wrapped = k % n;
            const unsigned next = k == n ? 1 : k + 1;
            triangle(next, k, 0);
            triangle(half, half + k, half + 1 + wrapped);
            triangle(wrapped + 1, half + 1 + wrapped, k);
            triangle(half + 1 + wrapped, half + k, k);
        }
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetCylinderTriListIndexCount(n), pattern);
}

template <class Index>
void CreateCylinderLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numVerticalSegments) {
    TVK_ASSERT_MSG(numVerticalSegments > 0, "numVerticalSegments > 0");
    const unsigned n = ClampCylinderSegments(numVerticalSegments);
    const unsigned half = n + 1;
    const auto pattern = [n, half](detail::IndexWriter<Index>& out) {
        // Five loops of n lines each make the 10 * n indices; k % n and the test for k == n close
        // the two rims.
        for (unsigned k = 1; k <= n; ++k) out.Line(k, k == n ? 1 : k + 1);
        for (unsigned k = 1; k <= n; ++k) out.Line(0, k);
        for (unsigned k = 1; k <= n; ++k) out.Line(k, half + k);
        for (unsigned k = 1; k <= n; ++k) out.Line(half + k, half + 1 + k % n);
        for (unsigned i = 0; i < n; ++i) out.Line(half, half + 1 + i);
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetCylinderLineListIndexCount(n), pattern);
}

template void CreateCylinderTriListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, bool);
template void CreateCylinderTriListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, bool);
template void CreateCylinderLineListIndices<uint16_t>(uint16_t*, uint16_t, unsigned);
template void CreateCylinderLineListIndices<uint32_t>(uint32_t*, uint32_t, unsigned);

}  // namespace tvk::graphicutils
