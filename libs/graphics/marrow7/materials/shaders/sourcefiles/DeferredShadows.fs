// Deferred sunlight shadow mask: each pixel's position from the scene depth,
// shadowed once here so that the lit passes read one texel. The pass hands
// over the scene's inverse view-projection already carried into the sun's
// light view, and the direction towards the sun in view space; a surface
// turned away from the sun is in its own shadow.
uniform SAMPLER_2D_AUTO_MULTISAMPLE uDepthTexture;
uniform SAMPLER_2D_AUTO_MULTISAMPLE uNormalTexture;
uniform highp mat4 uSceneInvProjSunlightViewMatrix;
uniform highp mat4 uSceneInvViewMatrix;
uniform highp vec3 uInvViewSpaceSunDirection;
in vec2 vTextureUV;

void main()
{
    vec2 uv = vTextureUV * uViewportOffsetScale.zw + uViewportOffsetScale.xy;
    float depth = texture2DMultisample(uDepthTexture, uv, uFullScreenLookupScale.zw).r;
    vec4 texel = texture2DMultisample(uNormalTexture, uv, uFullScreenLookupScale.zw);
    float shadow = 1.0;
#if defined(SUNLIGHT_SHADOWS)
    vec4 lightView = uSceneInvProjSunlightViewMatrix * vec4(vTextureUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 worldPosition = (inverse(uSunlightViewMatrix) * vec4(lightView.xyz / lightView.w, 1.0)).xyz;
    vec3 viewPosition = (inverse(uSceneInvViewMatrix) * vec4(worldPosition, 1.0)).xyz;
    shadow = GetSunlightShadow(worldPosition, viewPosition.z);
#if defined(DEBUG_SUNLIGHT_SHADOW_CASCADE)
    gl_FragColor = vec4(GetSunlightShadowCascadeColour(worldPosition, viewPosition.z) * shadow, 1.0);
    return;
#endif
#endif
    if (depth < 1.0 && dot(NormalUnpackSphereMap(texel.xy), uInvViewSpaceSunDirection) <= 0.0)
    {
        shadow = 0.0;
    }
    gl_FragColor = vec4(shadow, shadow, shadow, 1.0);
}
