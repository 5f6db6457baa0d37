// Bloom's bright pass: the scene's colour where its luminance is above the
// threshold, clamped to the largest exposure, black elsewhere.
#include "LuminanceUtils.inc"

in vec2 vTexCoord;

uniform sampler2D sSceneHDRTex;
uniform sampler2D sAvgLumTex;
uniform float uMaxAutoExposure;
uniform float uBrightnessThreshold;

void main()
{
    vec3 colour = texture2DLodCompat(sSceneHDRTex, vTexCoord, 0.0).rgb;
    float luminance = CalculateLuminance(colour);
#if defined(BRIGHT_PASS_TONEMAP_ENABLED)
    // Judged after exposure by the average luminance instead.
    luminance *= 1.0 / max(UnpackLuminanceExpFloat(texture2DLodCompat(sAvgLumTex, vec2(0.0), 0.0)), 0.00001);
#endif
    gl_FragColor = luminance > uBrightnessThreshold ? vec4(clamp(colour, 0.0, uMaxAutoExposure), 1.0)
                                                    : vec4(0.0, 0.0, 0.0, 1.0);
}
