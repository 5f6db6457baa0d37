#pragma once
// Floating-point HSL model: hue as a fraction of a turn, saturation and
// lightness in 0..1, converted to and from float RGB.
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {

struct ColourHSL {
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};

ColourHSL RGBToHSL(const Vector3T<float>& rgb);
// Red, green, blue and the given alpha.
Vector4T<float> HSLToRGB(const ColourHSL& hsl, float alpha);
float HueToRGB(float p, float q, float t);

}  // namespace tvk::math
