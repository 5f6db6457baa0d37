/*
 * Builds a unit cone as an apex, a base centre and one shared rim, with triangle and line indices
 * over them. The vertex writer places the apex itself and leaves the base to the cylinder's cap
 * builder, which fixes the order the index patterns count on: rim vertices are 2 to n + 1. Every
 * function clamps the rim count in the same way, so vertices, indices and buffer sizes agree for
 * one input.
 */
#include "graphics/graphicutils/createprimitive/create_cone.h"

#include <cstdint>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/create_cylinder.h"
#include "graphics/graphicutils/createprimitive/vertex_streams.h"

namespace tvk::graphicutils {

void CreateConeVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                        unsigned numBaseVertices) {
    detail::VertexStreams out(positions, normals, nullptr, stride);
    out.Position(math::Vector3T<float>(0.0f, 0.5f, 0.0f));
    out.Normal(math::Vector3T<float>::UP);
    // Must come before the cap is written: the pointers passed on below are then those of vertex
    // 1, and the apex is kept.
    out.Next();
    // The base is a cylinder cap of unit radius facing down.
    CreateCylinderBaseVertices(math::Vector3T<float>(0.0f, -0.5f, 0.0f), -math::Vector3T<float>::UP,
                               out.PositionPointer(), out.NormalPointer(), stride, 1.0f,
                               ClampConeBaseVertices(numBaseVertices));
}

template <class Index>
void CreateConeTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numBaseVertices, bool flip) {
    TVK_ASSERT_MSG(numBaseVertices > 0, "numBaseVertices > 0");
    const unsigned n = ClampConeBaseVertices(numBaseVertices);
    const auto pattern = [n, flip](detail::IndexWriter<Index>& out) {
        for (unsigned k = 3; k <= n + 2; ++k) {
            // Each step takes one rim edge from a to b, the last one wrapping to vertex 2: for n =
            // 3 the edges are 2-3, 3-4 and 4-2.
            const unsigned a = k - 1, b = k == n + 2 ? 2 : k;
            if (flip) {
                out.Triangle(0, b, a);
                out.Triangle(1, a, b);
            } else {
                // The side and base triangles run along their shared edge in opposite directions,
                // which makes both face outwards; `flip` reverses the two together.
                out.Triangle(a, b, 0);
                out.Triangle(b, a, 1);
            }
        }
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetConeTriListIndexCount(numBaseVertices), pattern);
}

template <class Index>
void CreateConeLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numBaseVertices) {
    TVK_ASSERT_MSG(numBaseVertices > 0, "numBaseVertices > 0");
    // Clamped as the count and the vertices are, so the list fits the
    // buffer sized by GetConeLineListIndexCount and names only real vertices.
    const unsigned n = ClampConeBaseVertices(numBaseVertices);
    const auto pattern = [n](detail::IndexWriter<Index>& out) {
        // Three lines for each rim vertex, one from each loop, add up to the 6 * n indices passed
        // to WriteIndices.
        for (unsigned k = 2; k <= n + 1; ++k) out.Line(0, k);
        for (unsigned k = 3; k <= n + 2; ++k) out.Line(k - 1, k == n + 2 ? 2 : k);
        for (unsigned k = 2; k <= n + 1; ++k) out.Line(1, k);
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetConeLineListIndexCount(numBaseVertices), pattern);
}

template void CreateConeTriListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, bool);
template void CreateConeTriListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, bool);
template void CreateConeLineListIndices<uint16_t>(uint16_t*, uint16_t, unsigned);
template void CreateConeLineListIndices<uint32_t>(uint32_t*, uint32_t, unsigned);

}  // namespace tvk::graphicutils
