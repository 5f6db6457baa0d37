#pragma once
// A capsule along the y axis: (vertical + 1) rings of (horizontal + 1)
// vertices from the top pole to the bottom one, the seam vertex repeated at
// the end of each ring. Rings in the upper half (ring <= vertical / 2) sit on
// the upper hemisphere, raised by half the height; the others on the lower
// one, so the straight side is the band between the two middle rings.
// Vertex (ring, j) is ring * (horizontal + 1) + j.
#include <cstddef>

#include "math/vector/vector3.h"

namespace tvk::graphicutils {

constexpr unsigned GetCapsuleVertexCount(unsigned horizontal, unsigned vertical) {
    return (horizontal + 1) * (vertical + 1);
}
constexpr unsigned GetCapsuleTriListIndexCount(unsigned horizontal, unsigned vertical) {
    return 6 * horizontal * (vertical - 1);
}
constexpr unsigned GetCapsuleLineListIndexCount(unsigned horizontal, unsigned vertical) {
    return 4 * (horizontal + 1) * (vertical + 1);
}

// Writes GetCapsuleVertexCount vertices, `stride` bytes apart in each stream
// (a null stream is skipped); a normal is the unit vector from its
// hemisphere's centre.
void CreateCapsuleVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                           unsigned horizontal, unsigned vertical, float radius, float height);

// One triangle a segment in the two cap bands, two in the others,
// counter-clockwise seen from outside; every index offset by `baseVertex`.
template <class Index>
void CreateCapsuleTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical);

// The wire frame: the meridians, then every ring as a closed loop of its
// horizontal + 1 vertices.
template <class Index>
void CreateCapsuleLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned horizontal, unsigned vertical);

}  // namespace tvk::graphicutils
