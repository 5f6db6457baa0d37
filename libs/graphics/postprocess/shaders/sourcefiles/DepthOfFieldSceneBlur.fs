// One Kawase pass of the near (SCENE_BLUR_NEAR) or far (SCENE_BLUR_FAR)
// scene blur. Only pixels with blur of their side are drawn. The far blur
// leaves out taps that land on objects in focus, so sharp objects do not
// bleed a halo into the background. With bokeh on, bright taps push the
// result towards their maximum.
#include "DepthOfFieldShared.inc"

in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform sampler2D sSourceDepthTex;
uniform sampler2D sFocusTex;
uniform vec4 uSamplePixelSizeAndIteration;  // xy pixel size, z iteration

void AddTap(vec3 tap, bool keep, inout vec3 maxFilter, inout vec3 sum, inout float kept)
{
    if (!keep || isNaN(tap.r)) return;
    maxFilter = max(maxFilter, tap);
    sum += tap;
    kept += 1.0;
}

#ifdef SCENE_BLUR_FAR
// Whether a tap lies on something blurred itself: well into the far blur,
// or, when the near blur is on, well into that.
bool IsBlurredTap(vec2 texCoord)
{
    float f = DofFocusDistance(texture2DLodCompat(sSourceDepthTex, texCoord, 0.0).r);
    bool far = f >= uDofParams.z + 0.1 * uDofParams.w;
    bool near = uDofParams.y >= 0.0 && -f >= uDofParams.x + 0.1 * uDofParams.y;
    return far || near;
}
#endif

void main()
{
    vec2 pixelSize = uSamplePixelSizeAndIteration.xy;
    float iteration = uSamplePixelSizeAndIteration.z;
    vec2 focus = texture2DLodCompat(sFocusTex, vTexCoord, 0.0).rg;
#ifdef SCENE_BLUR_NEAR
    float blur = focus.x;
#else
    float blur = focus.y;
#endif
    if (blur <= 0.0)
    {
#ifdef SCENE_BLUR_NEAR
        // Next to the near blur: the sharp colour, for the blur to spread into.
        if (KawaseFilter2(sFocusTex, vTexCoord, uFocusSize, iteration).x > 0.0)
        {
            gl_FragColor = vec4(texture2DLodCompat(sSourceTex, vTexCoord, 0.0).rgb, 1.0);
            return;
        }
#endif
        discard;
    }

    vec3 r1;
    vec3 r2;
    vec3 r3;
    vec3 r4;
    KawaseFilter3(sSourceTex, vTexCoord, pixelSize, iteration, r1, r2, r3, r4);
    bool keep1 = true;
    bool keep2 = true;
    bool keep3 = true;
    bool keep4 = true;
#ifdef SCENE_BLUR_FAR
    vec2 offset = KawaseOffset(pixelSize, iteration);
    keep1 = IsBlurredTap(KawaseTapCoord(vTexCoord, offset, 0));
    keep2 = IsBlurredTap(KawaseTapCoord(vTexCoord, offset, 1));
    keep3 = IsBlurredTap(KawaseTapCoord(vTexCoord, offset, 2));
    keep4 = IsBlurredTap(KawaseTapCoord(vTexCoord, offset, 3));
#endif
    vec3 maxFilter = vec3(0.0);
    vec3 sum = vec3(0.0);
    float kept = 0.0;
    AddTap(r1, keep1, maxFilter, sum, kept);
    AddTap(r2, keep2, maxFilter, sum, kept);
    AddTap(r3, keep3, maxFilter, sum, kept);
    AddTap(r4, keep4, maxFilter, sum, kept);
    vec3 blurFilter = sum / max(1.0, kept);
#ifdef SCENE_BLUR_FAR
    if (kept == 0.0)
    {
        maxFilter = vec3(0.0);
        blurFilter = texture2DLodCompat(sSourceTex, vTexCoord, 0.0).rgb;
    }
    maxFilter *= uBokehParams.w;
#else
    maxFilter *= uBokehParams.z;
#endif
    // With bokeh off both edges are far above any colour: the plain average.
    gl_FragColor = vec4(mix(blurFilter, maxFilter, DofSmoothStep(uBokehParams.x, uBokehParams.y, maxFilter)), 1.0);
}
