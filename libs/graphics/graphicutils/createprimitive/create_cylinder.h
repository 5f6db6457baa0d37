#pragma once
// A cylinder along the y axis: the top cap (its centre, then its rim), then
// the bottom cap the same way, starting half the vertex count further on.
// Each cap has its own rim vertices, so caps and sides share no normals. The
// segment count around the axis is clamped to 3..63 by every function here,
// so the counts and the builders always agree.
#include <algorithm>
#include <cstddef>

#include "math/vector/vector3.h"

namespace tvk::graphicutils {

constexpr unsigned CYLINDER_MIN_SEGMENTS = 3;
constexpr unsigned CYLINDER_MAX_SEGMENTS = 63;

constexpr unsigned ClampCylinderSegments(unsigned numVerticalSegments) {
    return std::clamp(numVerticalSegments, CYLINDER_MIN_SEGMENTS, CYLINDER_MAX_SEGMENTS);
}
constexpr unsigned GetCylinderVertexCount(unsigned numVerticalSegments) {
    return 2 * ClampCylinderSegments(numVerticalSegments) + 2;
}
constexpr unsigned GetCylinderTriListIndexCount(unsigned numVerticalSegments) {
    return 12 * ClampCylinderSegments(numVerticalSegments);
}
constexpr unsigned GetCylinderLineListIndexCount(unsigned numVerticalSegments) {
    return 10 * ClampCylinderSegments(numVerticalSegments);
}

// One cap: the centre with the cap normal, then `segments` rim vertices
// starting at +x and turning towards +z, each with the normal pointing away
// from the centre. A null stream is skipped.
void CreateCylinderBaseVertices(const math::Vector3T<float>& centre, const math::Vector3T<float>& capNormal,
                                math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                                float radius, unsigned segments);

// Writes GetCylinderVertexCount vertices of a cylinder centred at the origin.
void CreateCylinderVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals, size_t stride,
                            unsigned numVerticalSegments, float radius, float height);

// The caps and the sides, counter-clockwise seen from outside (clockwise
// with `flip`); every index offset by `baseVertex`.
template <class Index>
void CreateCylinderTriListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numVerticalSegments, bool flip);

// Both rims, both caps' spokes and the uprights between the rims.
template <class Index>
void CreateCylinderLineListIndices(Index* pIndexDataOut, Index baseVertex, unsigned numVerticalSegments);

}  // namespace tvk::graphicutils
