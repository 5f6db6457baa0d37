#pragma once
// Boxes: eight shared corners with their twelve triangles and twelve edges,
// or 24 vertices of their own, four a face. Corner i takes +y from bit 0, +x
// from bit 1 and +z from bit 2 of its number, so an index list written for
// one such box serves every other.
#include <cstddef>

#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphicutils {

constexpr unsigned CUBE_SHARED_VERTEX_COUNT = 8;
constexpr unsigned CUBE_SHARED_TRI_LIST_INDEX_COUNT = 36;
constexpr unsigned CUBE_SHARED_LINE_LIST_INDEX_COUNT = 24;
constexpr unsigned CUBE_UNIQUE_VERTEX_COUNT = 24;

// Writes the eight corners (+/- the half size) `stride` bytes apart in each
// output, only the three floats of each; a null output is skipped. Normals
// are (0, 0, 1) for corners 0 to 3 and (0, 0, -1) for 4 to 7. The flag has
// no effect on the corners.
void CreateCubeVerticesShared(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                              const math::Vector3T<float>& halfSize, bool flag);

// Writes 24 vertices, four for each face in the order -z, +z, +y, -y, -x,
// +x, each face's four in triangle-strip order with the texture coordinates
// (0, 1), (0, 0), (1, 1), (1, 0) and the face's outward normal (inward with
// `flipNormals`). A null stream is skipped.
void CreateCubeVerticesUnique(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                              math::Vector2T<float>* texCoords, size_t stride, const math::Vector3T<float>& halfSize,
                              bool flipNormals);

// The 36 indices of the box, counter-clockwise seen from outside; with
// `flip` the first two indices of every triangle swap. Every index is
// offset by `baseVertex`.
template <class Index>
void CreateCubeSharedTriListIndices(Index* pIndexDataOut, Index baseVertex, bool flip);

// The 24 indices of the box's twelve edges: the -z face's loop, the edges
// along z, then the +z face's loop.
template <class Index>
void CreateCubeSharedLineListIndices(Index* pIndexDataOut, Index baseVertex);

}  // namespace tvk::graphicutils
