#pragma once
// A unit sphere: one pole, (vertical - 1) rings of `horizontal` vertices each
// (no repeated seam vertex), the other pole. Ring l, column i is vertex
// 1 + (l - 1) * horizontal + i; the index builders assume that numbering, so
// any of our sphere meshes can share one index list.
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
constexpr unsigned GetSphereLineListIndexCount(unsigned horizontal, unsigned vertical) {
    return 2 * horizontal * (2 * vertical - 1);
}

// Writes GetSphereVertexCount points of the unit sphere (poles on the y
// axis), each `stride` bytes after the last in every stream; a null stream
// is skipped. The normal is the unit position, the texture coordinate
// (n.x / 2 + 1/2, n.y / 2 + 1/2) of that normal.
void CreateSphereVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                          math::Vector2T<float>* textureCoordinates, size_t stride, unsigned horizontal,
                          unsigned vertical);

// The sphere's triangles: the cap around the first pole, the bands between
// the rings, the cap around the last pole, counter-clockwise seen from
// outside, each index offset by `baseVertex`; with `flipWinding` the second
// and third entry of every triangle swap.
template <class Index>
void CreateSphereTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical,
                                bool flipWinding);

// The wire frame: the `horizontal` meridians from pole to pole, then every
// ring as a closed loop.
template <class Index>
void CreateSphereLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical);

}  // namespace tvk::graphicutils
