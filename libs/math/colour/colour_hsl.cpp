/*
 * Converts between float RGB and HSL, with hue as a fraction of a turn, through the usual
 * six-sector formulas.
 */
#include "math/colour/colour_hsl.h"

#include <algorithm>

#include "math/scalar/scalar.h"

namespace tvk::math {

ColourHSL RGBToHSL(const Vector3T<float>& rgb) {
    const float mx = rgb.MaxElement(), mn = rgb.MinElement();
    const float l = (mx + mn) * 0.5f;
    const float d = mx - mn;
    float h = 0.0f, s = 0.0f;
    // Equal channels have no hue, and dividing by d would fail, so greys keep hue and saturation
    // 0.
    if (d != 0.0f) {
        s = l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);
        float sixths;
        // Adding 6 keeps the hue positive when blue exceeds green; otherwise the final clamp would
        // turn it into 0. For (1, 0, 0.5), -0.5 + 6 = 5.5 sixths, a hue of about 0.917.
        if (mx == rgb.x) sixths = (rgb.y - rgb.z) / d + (rgb.y < rgb.z ? 6.0f : 0.0f);
        else if (mx == rgb.y) sixths = (rgb.z - rgb.x) / d + 2.0f;
        else sixths = (rgb.x - rgb.y) / d + 4.0f;
        h = sixths * (1.0f / 6.0f);
    }
    return {Clamp(h, 0.0f, 1.0f), Clamp(s, 0.0f, 1.0f), Clamp(l, 0.0f, 1.0f)};
}

float HueToRGB(float p, float q, float t) {
    // One wrap is enough for a hue in 0..1 shifted by a third of a turn.
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

Vector4T<float> HSLToRGB(const ColourHSL& hsl, float alpha) {
    const float h = hsl.hue, s = hsl.saturation, l = hsl.lightness;
    if (s == 0.0f) return {l, l, l, alpha};
    const float q = l >= 0.5f ? l + s - s * l : l * (1.0f + s);
    const float p = 2.0f * l - q;
    return {HueToRGB(p, q, h + 1.0f / 3.0f), HueToRGB(p, q, h), HueToRGB(p, q, h - 1.0f / 3.0f), alpha};
}

}  // namespace tvk::math
