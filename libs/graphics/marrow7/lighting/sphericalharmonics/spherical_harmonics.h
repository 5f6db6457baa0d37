#pragma once
// Real spherical harmonics of orders 2 to 6 as plain float arrays (order n:
// n * n coefficients, band l at l * l .. l * l + 2l, (l, m) at
// l * (l + 1) + m), z the polar axis: the basis for a direction, the
// arithmetic on coefficient vectors, the rotation about z, and the
// projection of a cube map (its own file).
#include <cstddef>

#include "math/vector/vector4.h"

namespace tvk::graphics {

constexpr unsigned long SH_MINORDER = 2;
constexpr unsigned long SH_MAXORDER = 6;

// The n * n basis values at a unit direction (x, y, z of `dir`); null (and
// `out` untouched) for an order outside 2..6 or a null `out`.
float* SHEvalDirection(float* out, unsigned long order, const math::Vector4T<float>& dir);
// out = a + b; null when a pointer is null.
float* SHAdd(float* out, unsigned long order, const float* a, const float* b);
// out = in * scale; null when a pointer is null.
float* SHScale(float* out, unsigned long order, const float* in, float scale);
// The sum of the products; 0 when a pointer is null.
float SHDot(unsigned long order, const float* a, const float* b);
// The order-2 projection of the product of two order-2 functions.
float* SHMultiply2(float* out, const float* a, const float* b);
// `in` rotated about the z axis by `angle` radians; null for null pointers,
// `out` equal to `in` or an order outside 2..6.
float* SHRotateZ(float* out, unsigned long order, float angle, const float* in);

}  // namespace tvk::graphics
