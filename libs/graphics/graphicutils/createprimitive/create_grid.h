#pragma once
// A flat grid of (rows + 1) x (columns + 1) vertices spanning -1..1 in x and
// z at y = 0, row-major from +z, facing up, with texture coordinates 0..1.
#include <cstddef>

#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphicutils {

constexpr unsigned GetGridVertexCount(unsigned rows, unsigned columns) { return (rows + 1) * (columns + 1); }
constexpr unsigned GetGridTriListIndexCount(unsigned rows, unsigned columns) { return 6 * rows * columns; }

// A null stream is skipped.
void CreateUnitGridVertices(math::Vector3T<float>* positions, math::Vector3T<float>* normals,
                            math::Vector2T<float>* texCoords, size_t stride, unsigned rows, unsigned columns);

}  // namespace tvk::graphicutils
