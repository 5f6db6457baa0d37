/*
 * Builds boxes from constant tables, in two layouts. The shared layout writes each corner once
 * with a single normal and has index lists to go with it; the unique layout repeats corners so
 * that each face has its own normals and texture coordinates. Both get positions from Corner,
 * which turns a corner number into signs, and the tables use the same numbering, so a change to
 * its bits would break them all.
 */
#include "graphics/graphicutils/createprimitive/create_cube.h"

#include <cstdint>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/vertex_streams.h"

namespace tvk::graphicutils {

namespace {

// Three corners a triangle and two triangles a face: 2, 0, 1 and 2, 1, 3 share the diagonal 1-2
// and cover the -z face.
constexpr unsigned char CUBE_TRIANGLES[CUBE_SHARED_TRI_LIST_INDEX_COUNT] = {
    2, 0, 1, 2, 1, 3, 5, 4, 6, 5, 6, 7, 3, 1, 5, 3, 5, 7, 6, 4, 0, 6, 0, 2, 1, 0, 4, 1, 4, 5, 6, 2, 3, 6, 3, 7,
};
// The two corners of an edge differ in exactly one bit of their numbers, as 1 and 5 do in the z
// bit.
constexpr unsigned char CUBE_EDGES[CUBE_SHARED_LINE_LIST_INDEX_COUNT] = {
    0, 1, 1, 3, 3, 2, 2, 0, 1, 5, 0, 4, 3, 7, 2, 6, 4, 5, 5, 7, 7, 6, 6, 4,
};
// Row f must describe the same face as row f of FACE_NORMALS, since one loop counter reads both
// tables.
constexpr unsigned char FACE_CORNERS[6][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {1, 5, 3, 7}, {4, 0, 6, 2}, {4, 5, 0, 1}, {2, 3, 6, 7},
};
constexpr float FACE_NORMALS[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
// Indexed by the position within a face, not by corner number, so all six faces map the texture
// alike.
constexpr float FACE_UVS[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};

// Corner 6 is binary 110: bit 0 is clear and bits 1 and 2 are set, so it lies at +x, -y, +z.
math::Vector3T<float> Corner(unsigned i, const math::Vector3T<float>& halfSize) {
    return math::Vector3T<float>((i & 2) != 0 ? halfSize.x : -halfSize.x, (i & 1) != 0 ? halfSize.y : -halfSize.y,
                                 (i & 4) != 0 ? halfSize.z : -halfSize.z);
}

}  // namespace

void CreateCubeVerticesShared(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                              const math::Vector3T<float>& halfSize, bool) {
    detail::VertexStreams out(positions, normals, nullptr, stride);
    for (unsigned i = 0; i < CUBE_SHARED_VERTEX_COUNT; ++i) {
        out.Position(Corner(i, halfSize));
        out.Normal(math::Vector3T<float>(0.0f, 0.0f, i < 4 ? 1.0f : -1.0f));
        out.Next();
    }
}

void CreateCubeVerticesUnique(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                              math::Vector2T<float>* texCoords, size_t stride, const math::Vector3T<float>& halfSize,
                              bool flipNormals) {
    detail::VertexStreams out(positions, normals, texCoords, stride);
    // The sign touches the normals alone; positions, their order and the texture coordinates stay
    // the same.
    const float sign = flipNormals ? -1.0f : 1.0f;
    for (unsigned face = 0; face < 6; ++face) {
        const math::Vector3T<float> normal(sign * FACE_NORMALS[face][0], sign * FACE_NORMALS[face][1],
                                           sign * FACE_NORMALS[face][2]);
        for (unsigned k = 0; k < 4; ++k) {
            out.Position(Corner(FACE_CORNERS[face][k], halfSize));
            out.Normal(normal);
            out.TexCoord(FACE_UVS[k][0], FACE_UVS[k][1]);
            out.Next();
        }
    }
}

template <class Index>
void CreateCubeSharedTriListIndices(Index* pIndexDataOut, Index baseVertex, bool flip) {
    const auto pattern = [flip](detail::IndexWriter<Index>& out) {
        for (unsigned t = 0; t < CUBE_SHARED_TRI_LIST_INDEX_COUNT; t += 3) {
            const unsigned a = CUBE_TRIANGLES[t];
            const unsigned b = CUBE_TRIANGLES[t + 1];
            // Swapping two corners reverses the winding: 2, 0, 1 becomes 0, 2, 1.
            out.Triangle(flip ? b : a, flip ? a : b, CUBE_TRIANGLES[t + 2]);
        }
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, CUBE_SHARED_TRI_LIST_INDEX_COUNT, pattern);
}

template <class Index>
void CreateCubeSharedLineListIndices(Index* pIndexDataOut, Index baseVertex) {
    const auto pattern = [](detail::IndexWriter<Index>& out) {
        for (unsigned i = 0; i < CUBE_SHARED_LINE_LIST_INDEX_COUNT; i += 2) out.Line(CUBE_EDGES[i], CUBE_EDGES[i + 1]);
    };
    detail::WriteIndices(pIndexDataOut, baseVertex, CUBE_SHARED_LINE_LIST_INDEX_COUNT, pattern);
}

template void CreateCubeSharedTriListIndices<uint16_t>(uint16_t*, uint16_t, bool);
template void CreateCubeSharedTriListIndices<uint32_t>(uint32_t*, uint32_t, bool);
template void CreateCubeSharedLineListIndices<uint16_t>(uint16_t*, uint16_t);
template void CreateCubeSharedLineListIndices<uint32_t>(uint32_t*, uint32_t);

}  // namespace tvk::graphicutils
