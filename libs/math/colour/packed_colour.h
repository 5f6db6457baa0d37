#pragma once
// Per-channel operations on packed 32-bit colours. Add, Subtract, Multiply,
// MultiplyAlpha and InterpolateRGBA take 0xRRGGBBAA; ApplyOffsetToFaceColour
// works on 0x00RRGGBB. Also the float <-> packed conversions.
#include <cstdint>

#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {

// Blends towards a grey level (weight out of 256), then brightens.
uint32_t ApplyOffsetToFaceColour(uint32_t rgb, int grey, uint32_t weight, uint32_t brightness);
// Each channel (b - a) t + a, truncated.
uint32_t InterpolateRGBA(uint32_t a, uint32_t b, float t);
// Red, green and blue saturate; the first argument's alpha is kept.
uint32_t Add(uint32_t a, uint32_t b);
uint32_t Subtract(uint32_t a, uint32_t b);
uint32_t Multiply(uint32_t colour, float f);
// 0xFFFFFFFF on either side returns the other unchanged.
uint32_t Multiply(uint32_t a, uint32_t b);
uint32_t MultiplyAlpha(uint32_t colour, float amount);

uint32_t R8G8B8A8FromColour4(const Vector4T<float>& c);
Vector4T<float> Colour4FromA8R8G8B8(uint32_t argb);
Vector4T<float> Colour4FromR8G8B8A8(uint32_t rgba);
Vector3T<float> Colour3FromR8G8B8A8(uint32_t rgba);
// Each channel (0..1) from the sRGB curve to linear light.
Vector3T<float> SRGBToLinear(const Vector3T<float>& srgb);

}  // namespace tvk::math
