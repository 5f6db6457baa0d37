/*
 * Builds a unit sphere's vertices with triangle and line indices. The vertices are the top pole,
 * then vertical - 1 rings of `horizontal` vertices, then the bottom pole. Poles are single
 * vertices and rings repeat no seam vertex, so the index builders make fans at the ends and wrap
 * round each ring themselves. All of them need the same two segment counts.
 */
#include "graphics/graphicutils/createprimitive/create_sphere.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/vertex_streams.h"
#include "math/scalar/scalar.h"

namespace tvk::graphicutils {

// Turns one detail number into segment counts, about half as many vertically: 8 gives 8 and 4,
// while 1 is raised to the minimum of 3 and 2.
void GetSphereHorzVertSegCount(unsigned* horizontal, unsigned* vertical, unsigned detail) {
    // Neither output is written in these cases, so the caller's earlier values remain.
    if (horizontal == nullptr || vertical == nullptr || detail == 0) return;
    *horizontal = std::max(detail, 3u);
    *vertical = std::max((detail + 1) / 2, 2u);
}

void CreateSphereVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                          math::Vector2T<float>* textureCoordinates, size_t stride, unsigned horizontal,
                          unsigned vertical) {
    if (GetSphereVertexCount(horizontal, vertical) == 0) return;
    detail::VertexStreams out(positions, normals, textureCoordinates, stride);
    auto put = [&out](const math::Vector3T<float>& p) {
        math::Vector3T<float> n = p;
        n.NormalizeSafe();
        out.Position(p);
        out.Normal(n);
        // Maps the normal's x and y from -1..1 to 0..1, so points that differ only in the sign of
        // z share coordinates; the top pole gets (0.5, 1).
        out.TexCoord(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f);
        out.Next();
    };
    put(math::Vector3T<float>(0.0f, 1.0f, 0.0f));
    // Rings 0 and `vertical` would shrink to points, so the loop leaves them to the two pole
    // vertices.
    for (unsigned ring = 1; ring < vertical; ++ring) {
        const float theta = math::PI * float(ring) / float(vertical);
        const float sinTheta = std::sin(theta), cosTheta = std::cos(theta);
        for (unsigned i = 0; i < horizontal; ++i) {
            const float phi = math::TWO_PI * float(i) / float(horizontal);
            put(math::Vector3T<float>(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)));
        }
    }
    put(math::Vector3T<float>(0.0f, -1.0f, 0.0f));
}

template <class Index>
void CreateSphereTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical,
                                bool flipWinding) {
    const unsigned h = horizontal;
    const unsigned last = GetSphereVertexCount(horizontal, vertical) - 1;
    const auto pattern = [&](detail::IndexWriter<Index>& out) {
        auto triangle = [&out, flipWinding](unsigned a, unsigned b, unsigned c) {
            out.Triangle(a, flipWinding ? c : b, flipWinding ? b : c);
        };
        // Ring positions count from 1 here, so after h comes 1 again.
        auto next = [h](unsigned j) { return j < h ? j + 1 : 1u; };
        for (unsigned j = 1; j <= h; ++j) triangle(0, next(j), j);
        // Joins ring i to ring i + 1. With h = 4 and i = 1, u is 0 and l is 4, so j = 4 gives (4,
        // 1, 5) and (4, 5, 8). Writing i + 1 < vertical avoids an unsigned subtraction that would
        // wrap at 0.
        for (unsigned i = 1; i + 1 < vertical; ++i) {
            for (unsigned j = 1; j <= h; ++j) {
                const unsigned u = (i - 1) * h;
                const unsigned l = i * h;
                triangle(u + j, u + next(j), l + next(j));
                triangle(u + j, l + next(j), l + j);
            }
        }
        // The last ring is last - h to last - 1, counted from 0 by the remainders. With h = 4 and
        // last = 9, j = 3 gives (9, 8, 5), closing the ring.
        for (unsigned j = 1; j <= h; ++j) triangle(last, last - h + (j % h), last - h + ((j + 1) % h));
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetSphereTriListIndexCount(horizontal, vertical), pattern);
}

template <class Index>
void CreateSphereLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical) {
    const unsigned h = horizontal;
    const unsigned vertexCount = GetSphereVertexCount(horizontal, vertical);
    const auto pattern = [&](detail::IndexWriter<Index>& out) {
        for (unsigned column = 0; column < h; ++column) {
            unsigned current = 1 + column;
            out.Line(0, current);
            for (unsigned ring = 1; ring < vertical; ++ring) {
                // From the last ring a step of h would reach or pass the end, so the clamp brings
                // every column to the bottom pole: with h = 4 and vertical = 3, column 1 runs 0,
                // 2, 6, 9.
                const unsigned nextVertex = std::min(current + h, vertexCount - 1);
                TVK_ASSERT(nextVertex < vertexCount);
                out.Line(current, nextVertex);
                current = nextVertex;
            }
        }
        for (unsigned ring = 1; ring < vertical; ++ring) {
            const unsigned first = 1 + (ring - 1) * h;
            unsigned previous = first;
            // Walks the ring backwards, k going from h - 1 down to 1, and the line after the loop
            // closes it: for h = 4 the first ring is 1-4, 4-3, 3-2, 2-1.
            for (unsigned k = h; k-- > 1;) {
                out.Line(previous, first + k);
                previous = first + k;
            }
            out.Line(previous, first);
        }
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetSphereLineListIndexCount(horizontal, vertical), pattern);
}

template void CreateSphereTriListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, unsigned, bool);
template void CreateSphereTriListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, unsigned, bool);
template void CreateSphereLineListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, unsigned);
template void CreateSphereLineListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, unsigned);

}  // namespace tvk::graphicutils
