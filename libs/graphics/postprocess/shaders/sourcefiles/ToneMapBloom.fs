// The scene's final pass: bloom added to the HDR colour, tone mapping by the
// average luminance, clamp, the output curve, then colour grading through up
// to three look-up tables. The defines that select the steps, the operator
// and the luminance unpacking come before this file.
#include "ToneMapOperators.inc"
#include "ColourCorrection.inc"

in vec2 vTexCoord;

uniform sampler2D sSceneHDRTex;
uniform sampler2D sAvgLumTex;
uniform sampler2D sBloomTex;
uniform float uBloomScale;
uniform float uMinBlackLum;
uniform float uMaxWhiteLum;
uniform float uExposureKey;
uniform float uMinAutoExposure;
uniform float uMaxAutoExposure;

#if defined(COLOUR_CORRECTION_ENABLED)
uniform vec4 uColourRemapWeightings;
uniform ColourRemapSampler sColourRemapTex1;
#if defined(COLOUR_REMAPS_2)
uniform ColourRemapSampler sColourRemapTex2;
#endif
#if defined(COLOUR_REMAPS_3)
uniform ColourRemapSampler sColourRemapTex3;
#endif
#endif

// The square root stands in for the sRGB curve.
vec3 LinearToSRGBVeldmoor(vec3 c)
{
    return sqrt(c);
}

void main()
{
    vec4 scene = texture2DLodCompat(sSceneHDRTex, vTexCoord, 0.0);
    vec3 colour = scene.rgb;
#if defined(BLOOM_ENABLED)
    colour += texture2DLodCompat(sBloomTex, vTexCoord, 0.0).rgb * uBloomScale;
#endif
#if defined(TONE_MAPPING_ENABLED)
    float avgLum = UnpackLuminanceExpFloat(texture2DLodCompat(sAvgLumTex, vec2(0.0, 0.0), 0.0));
    colour = ToneMap(colour, avgLum, uMinBlackLum, uMaxWhiteLum, uExposureKey, uMinAutoExposure, uMaxAutoExposure);
#endif
    colour = clamp(colour, 0.0, 1.0);
#if defined(OUTPUT_SRGB)
    colour = LinearToSRGBVeldmoor(colour);
#endif
#if defined(COLOUR_CORRECTION_ENABLED)
    vec3 c = colour;
    colour = c * uColourRemapWeightings.x + ColourRemap(sColourRemapTex1, c) * uColourRemapWeightings.y;
#if defined(COLOUR_REMAPS_2)
    colour += ColourRemap(sColourRemapTex2, c) * uColourRemapWeightings.z;
#endif
#if defined(COLOUR_REMAPS_3)
    colour += ColourRemap(sColourRemapTex3, c) * uColourRemapWeightings.w;
#endif
#endif
    gl_FragColor = vec4(colour, scene.a);
}
