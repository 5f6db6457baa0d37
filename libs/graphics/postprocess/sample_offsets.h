#pragma once
// Where a reduction pass samples its source, in texture coordinates, two
// offsets (x, y, x, y) a vector, for a source of the given size: a 2 x 2,
// 3 x 3 or 4 x 4 box of texel centres around the pass's texture
// coordinate, or the four bilinear taps that together cover a 4 x 4 box.
#include <array>

#include "math/vector/vector4.h"

namespace tvk::postprocess {

// (-½, -½) (½, -½) / (-½, ½) (½, ½) texels.
std::array<math::Vector4, 2> Calc2x2OffsetsNearestNeighbour(int width, int height);
// The nine offsets row by row, +dv first, and a tenth pair (0, 0) filling
// the last vector.
std::array<math::Vector4, 5> Calc3x3OffsetsNearestNeighbour(int width, int height);
// Sixteen offsets, y outer and x inner over -1.5, -0.5, 0.5, 1.5 texels.
std::array<math::Vector4, 8> Calc4x4OffsetsNearestNeighbour(int width, int height);
// (-1, -1) (1, -1) / (-1, 1) (1, 1) texels: each tap falls between four.
std::array<math::Vector4, 2> Calc4x4OffsetsBilinear(int width, int height);

}  // namespace tvk::postprocess
