#pragma once
// Real spherical harmonics of orders 2 to 6 as plain float arrays (order n:
// n * n coefficients, band l at l * l .. l * l + 2l, (l, m) at
// l * (l + 1) + m), z the polar axis: the basis for a direction, the
// arithmetic on coefficient vectors, products, rotations, the coefficients
// of analytic lights, and the projection of a cube map (its own file).
#include <cstddef>

#include "math/matrix/matrix44.h"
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
// The projection of the product of two functions of an order onto that
// order (the higher bands of the product are dropped); null for a null
// pointer, and from SHMultiply for an order outside 2..6.
float* SHMultiply(float* out, unsigned long order, const float* a, const float* b);
float* SHMultiply2(float* out, const float* a, const float* b);
float* SHMultiply3(float* out, const float* a, const float* b);
float* SHMultiply4(float* out, const float* a, const float* b);
float* SHMultiply5(float* out, const float* a, const float* b);
float* SHMultiply6(float* out, const float* a, const float* b);
// `in` rotated by the upper-left 3 x 3 of `m` (row vectors, p * m): the
// coefficients of a direction d become those of d * m. Null for null
// pointers or `out` equal to `in`; for an order outside 2..6 null after
// out[0] was written.
float* SHRotate(float* out, unsigned long order, const math::Matrix44T<float>& m, const float* in);
// `in` rotated about the z axis by `angle` radians; null for null pointers,
// `out` equal to `in` or an order outside 2..6.
float* SHRotateZ(float* out, unsigned long order, float angle, const float* in);

// Analytic lights: n * n coefficients into each non-null channel (r must
// not be null) from x, y, z of the vectors; false for an order outside 2..6
// or a null r.
// A light from one direction.
bool SHEvalDirectionalLight(unsigned long order, const math::Vector4T<float>& dir,
                            const math::Vector4T<float>& colour, float* r, float* g, float* b);
// A sphere of the radius at the position (seen from the origin); false for
// a negative or not-a-number radius.
bool SHEvalSphericalLight(unsigned long order, const math::Vector4T<float>& position, float radius,
                          const math::Vector4T<float>& colour, float* r, float* g, float* b);
// Constant radiance inside a cone of half-angle `angle` radians about the
// direction; false for a negative or not-a-number angle or one above about
// pi; below 1e-4 it is the directional light.
bool SHEvalConeLight(unsigned long order, const math::Vector4T<float>& dir, float angle,
                     const math::Vector4T<float>& colour, float* r, float* g, float* b);
// `top` over the hemisphere the direction points into, `bottom` over the
// other; bands above 1 are zero.
bool SHEvalHemisphereLight(unsigned long order, const math::Vector4T<float>& dir, const math::Vector4T<float>& top,
                           const math::Vector4T<float>& bottom, float* r, float* g, float* b);

}  // namespace tvk::graphics
