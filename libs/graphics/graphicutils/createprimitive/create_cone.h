#pragma once
// A cone of unit height and unit base radius, apex up: vertex 0 the apex
// (0, 0.5, 0), vertex 1 the base centre (0, -0.5, 0), then the base rim.
// The rim has 3 to 128 vertices: every function clamps the count it is given.
#include <algorithm>
#include <cstddef>

#include "math/vector/vector3.h"

namespace tvk::graphicutils {

constexpr unsigned CONE_MIN_BASE_VERTICES = 3;
constexpr unsigned CONE_MAX_BASE_VERTICES = 128;

constexpr unsigned ClampConeBaseVertices(unsigned numBaseVertices) {
    return std::clamp(numBaseVertices, CONE_MIN_BASE_VERTICES, CONE_MAX_BASE_VERTICES);
}
constexpr unsigned GetConeVertexCount(unsigned numBaseVertices) { return ClampConeBaseVertices(numBaseVertices) + 2; }
constexpr unsigned GetConeTriListIndexCount(unsigned numBaseVertices) {
    return 6 * ClampConeBaseVertices(numBaseVertices);
}
constexpr unsigned GetConeLineListIndexCount(unsigned numBaseVertices) {
    return 6 * ClampConeBaseVertices(numBaseVertices);
}

// Writes GetConeVertexCount vertices `stride` bytes apart (a null stream is
// skipped); rim normals are horizontal.
void CreateConeVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                        unsigned numBaseVertices);

// The side and base triangles, clockwise seen from outside, counter-clockwise
// with `flip`; every index offset by `baseVertex`.
template <class Index>
void CreateConeTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numBaseVertices, bool flip);

// The spokes from the apex, the rim, the spokes from the base centre.
template <class Index>
void CreateConeLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numBaseVertices);

}  // namespace tvk::graphicutils
