#pragma once
// A unit sphere as a triangle list: one pole, (vertical - 1) rings of
// `horizontal` vertices each, the other pole. The vertex numbering is the
// one the index builder assumes, so any of our sphere meshes can share it.
#include <cstddef>
#include <cstdint>

#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphicutils {

// horizontal = max(detail, 3), vertical = max((detail + 1) / 2, 2); nothing
// for a null pointer or a detail of 0.
void GetSphereHorzVertSegCount(unsigned* horizontal, unsigned* vertical, unsigned detail);
constexpr unsigned GetSphereVertexCount(unsigned horizontal, unsigned vertical) {
    return (vertical - 1) * horizontal + 2;
}
constexpr unsigned GetSphereTriListIndexCount(unsigned horizontal, unsigned vertical) {
    return 6 * horizontal * (vertical - 1);
}

// Writes GetSphereVertexCount points of the unit sphere (poles on the y
// axis), each `stride` bytes after the last in every output; normals equal
// positions. The texture coordinates may be null.
void CreateSphereVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                          math::Vector2T<float>* textureCoordinates, size_t stride, unsigned horizontal,
                          unsigned vertical);

// The sphere's triangles: the cap around the first pole, the bands between
// the rings, the cap around the last pole, each index offset by
// `baseVertex`; with `flipWinding` the second and third entry of every
// triangle swap.
template <class Index>
void CreateSphereTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical,
                                bool flipWinding);

}  // namespace tvk::graphicutils
