// Deferred sunlight shadow mask: each pixel's world position from the
// scene depth, shadowed once here so that the lit passes read one texel.
#include "Shared/DepthUtils.inc"

uniform SAMPLER_2D_AUTO_MULTISAMPLE uDepthTexture;
uniform highp mat4 uSceneInvViewProjMatrix;
in vec2 vTextureUV;

void main()
{
    vec2 uv = vTextureUV * uViewportOffsetScale.zw + uViewportOffsetScale.xy;
    float depth = texture2DMultisample(uDepthTexture, uv, uFullScreenLookupScale.zw).r;
    vec3 worldPosition = WorldPositionFromDepth(vTextureUV, depth, uSceneInvViewProjMatrix);
    float shadow = 1.0;
#if defined(SUNLIGHT_SHADOWS)
    float viewDepth = (uViewMatrix * vec4(worldPosition, 1.0)).z;
    shadow = GetSunlightShadow(worldPosition, viewDepth);
#if defined(DEBUG_SUNLIGHT_SHADOW_CASCADE)
    gl_FragColor = vec4(GetSunlightShadowCascadeColour(worldPosition, viewDepth) * shadow, 1.0);
    return;
#endif
#endif
    gl_FragColor = vec4(shadow, shadow, shadow, 1.0);
}
