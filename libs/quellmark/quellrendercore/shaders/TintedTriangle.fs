#include "TriangleShared.fs.inc"

// Target hue, saturation and lightness, and the weight of the tint.
uniform vec4 uTintHSL_Weight;
// Which of the three components the tint changes.
uniform vec3 uTintHSL_Mask;

flat in float vTintExempt;

vec3 RGBToHSL(vec3 c)
{
    float high = max(c.r, max(c.g, c.b));
    float low = min(c.r, min(c.g, c.b));
    float l = (high + low) * 0.5;
    float h = 0.0;
    float s = 0.0;
    float d = high - low;
    if (d > 0.0)
    {
        s = l > 0.5 ? d / (2.0 - high - low) : d / (high + low);
        if (high == c.r)
        {
            h = (c.g - c.b) / d + (c.g < c.b ? 6.0 : 0.0);
        }
        else if (high == c.g)
        {
            h = (c.b - c.r) / d + 2.0;
        }
        else
        {
            h = (c.r - c.g) / d + 4.0;
        }
        h /= 6.0;
    }
    return vec3(h, s, l);
}

float HueToRGB(float p, float q, float t)
{
    t = fract(t);
    if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

vec3 HSLToRGB(vec3 hsl)
{
    if (hsl.y == 0.0)
    {
        return vec3(hsl.z);
    }
    float q = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.z * hsl.y;
    float p = 2.0 * hsl.z - q;
    return vec3(HueToRGB(p, q, hsl.x + 1.0 / 3.0), HueToRGB(p, q, hsl.x), HueToRGB(p, q, hsl.x - 1.0 / 3.0));
}

void main()
{
    vec4 fetched = ClassicFetch();
    vec4 texel = AtlasTexel(fetched);
    vec3 hsl = RGBToHSL(texel.rgb * Albedo(fetched));
    if (vTintExempt == 0.0)
    {
        hsl = mix(hsl, mix(hsl, uTintHSL_Weight.xyz, uTintHSL_Weight.w), uTintHSL_Mask);
    }
    gl_FragColor = FinishTriangle(texel, HSLToRGB(hsl));
}
