// Depth-of-field composite: the sharp scene, blended towards the near blur
// by the near focus and towards the far blur by a far weight taken again
// from the full-resolution depth, so the far blur stops at the edges of
// sharp objects instead of at the coarse focus texels.
#include "DepthOfFieldShared.inc"

in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform sampler2D sBlurFarTex;
uniform sampler2D sBlurNearTex;
uniform sampler2D sFocusTex;
uniform sampler2D sSourceDepthTex;

void main()
{
    vec2 focus = texture2DLodCompat(sFocusTex, vTexCoord, 0.0).rg;
    vec3 source = texture2DLodCompat(sSourceTex, vTexCoord, 0.0).rgb;
    vec3 blurNear = source;
    if (focus.x > 0.0)
    {
        vec3 nearBlur = texture2DLodCompat(sBlurNearTex, vTexCoord, 0.0).rgb;
        if (!isNaN(nearBlur.r)) blurNear = mix(source, nearBlur, focus.x);
    }
    if (focus.y > 0.0)
    {
        float f = DofFocusDistance(texture2DLodCompat(sSourceDepthTex, vTexCoord, 0.0).r);
        float farWeight = DofSmoothStep(uDofParams.z, uDofParams.z + uDofParams.w, f);
        vec3 farBlur = texture2DLodCompat(sBlurFarTex, vTexCoord, 0.0).rgb;
        vec3 blurFar = isNaN(farBlur.r) ? source : mix(source, farBlur, farWeight);
        gl_FragColor = vec4(focus.x > farWeight ? blurNear : blurFar, 1.0);
    }
    else
    {
        gl_FragColor = vec4(blurNear, 1.0);
    }
}
