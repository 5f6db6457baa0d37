/*
 * Builds a capsule's vertices, triangle indices and line indices. The vertex writer lays out whole
 * rings from top to bottom, and both index builders compute vertex numbers from that layout, so
 * all three need the same horizontal and vertical counts. Each index builder states its shape as a
 * pattern lambda and hands it, with the index count, to detail::WriteIndices.
 */
#include "graphics/graphicutils/createprimitive/create_capsule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/vertex_streams.h"
#include "math/scalar/scalar.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tvk::graphicutils {

namespace {

// 1 / sqrt(x) from the processor's estimate and one Newton step; 0 below the
// smallest normal float.
float ReciprocalSqrt(float x) {
    // At x = 0 the estimate is infinite and the step below would multiply 0 by infinity, giving
    // NaN.
    if (x < 1.1754944e-38f) return 0.0f;
#if defined(__SSE__)
    const float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
#else
    const float estimate = 1.0f / std::sqrt(x);
#endif
    return estimate * (1.5f - 0.5f * x * estimate * estimate);
}

}  // namespace

void CreateCapsuleVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                           unsigned horizontal, unsigned vertical, float radius, float height) {
    detail::VertexStreams out(positions, normals, nullptr, stride);
    const float halfHeight = height * 0.5f;
    for (unsigned i = 0; i <= vertical; ++i) {
        // Both vertical and horizontal are divisors here, so each must be at least 1.
        const float theta = math::PI * float(i) / float(vertical);
        // With vertical = 5, rings 0 to 2 are raised and 3 to 5 lowered; with vertical = 4, ring
        // 2, the equator, still counts as upper.
        const float centreY = float(i) <= 0.5f * float(vertical) ? halfHeight : -halfHeight;
        // Runs up to j == horizontal, where phi is a full turn: that vertex lands on the ring's
        // first one but keeps its own index.
        for (unsigned j = 0; j <= horizontal; ++j) {
            const float phi = math::TWO_PI * float(j) / float(horizontal);
            const math::Vector3T<float> direction(std::sin(theta) * std::cos(phi), std::cos(theta),
                                                  std::sin(theta) * std::sin(phi));
            out.Position(
                math::Vector3T<float>(radius * direction.x, centreY + radius * direction.y, radius * direction.z));
            out.Normal(direction * ReciprocalSqrt(direction.LengthSq()));
            out.Next();
        }
    }
}

template <class Index>
void CreateCapsuleTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical) {
    const unsigned row = horizontal + 1;
    const auto pattern = [&](detail::IndexWriter<Index>& out) {
        for (unsigned i = 1; i <= vertical; ++i) {
            for (unsigned j = 1; j <= horizontal; ++j) {
                const unsigned cur = i * row + j, left = cur - 1, up = cur - row, upLeft = up - 1;
                // In the bottom band cur and left both lie on the pole, and in the top band up and
                // upLeft do. Leaving out the triangle without area gives 2 * horizontal *
                // (vertical - 1) triangles, which the index count relies on.
                if (i < vertical) out.Triangle(cur, left, upLeft);
                if (i > 1) out.Triangle(cur, upLeft, up);
            }
        }
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetCapsuleTriListIndexCount(horizontal, vertical), pattern);
}

template <class Index>
void CreateCapsuleLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical) {
    const unsigned row = horizontal + 1;
    const unsigned vertexCount = GetCapsuleVertexCount(horizontal, vertical);
    const auto pattern = [&](detail::IndexWriter<Index>& out) {
        // Meridians: each starts at the top pole's first vertex and steps a
        // ring at a time, held at the last vertex once it runs past the bottom.
        for (unsigned k = 1; k <= row; ++k) {
            unsigned current = k;
            out.Line(0, current);
            for (unsigned step = 0; step < vertical; ++step) {
                // Only the last meridian, k == row, reaches the clamp: with horizontal = 4 and
                // vertical = 2 it runs 5, 10, then 14 in place of 15.
                const unsigned nextVertex = std::min(current + row, vertexCount - 1);
                TVK_ASSERT_MSG(nextVertex < vertexCount, "nextVertex < vertexCount");
                out.Line(current, nextVertex);
                current = nextVertex;
            }
        }
        // Rings: each vertex to the next, the last back to the first.
        for (unsigned i = 0; i <= vertical; ++i) {
            for (unsigned j = 0; j <= horizontal; ++j) out.Line(i * row + j, i * row + (j + 1) % row);
        }
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, GetCapsuleLineListIndexCount(horizontal, vertical), pattern);
}

// The template bodies are in this source file, so other sources can link only with the index types
// instantiated here.
template void CreateCapsuleTriListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, unsigned);
template void CreateCapsuleTriListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, unsigned);
template void CreateCapsuleLineListIndices<uint16_t>(uint16_t*, uint16_t, unsigned, unsigned);
template void CreateCapsuleLineListIndices<uint32_t>(uint32_t*, uint32_t, unsigned, unsigned);

}  // namespace tvk::graphicutils
