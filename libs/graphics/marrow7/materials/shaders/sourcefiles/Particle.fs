// Particle pixel shader: the two animation frames blended, times the
// particle colour; soft particles fade where they meet the scene's depth;
// HDR scaling, scattering and fog.
#if defined(SOFT_PARTICLES)
#include "Shared/DepthUtils.inc"
uniform sampler2D uDepthTexture;
#endif

vec4 ParticleTexel()
{
    vec4 textureMeta1;
    vec4 textureMeta2;
    getTextureSettings(vMaterialSettingsSlotXY, textureMeta1, textureMeta2);
    vec4 first = getTexel(vTextureUV.xy, textureMeta1, uAtlasMeta, 0.0, uTextureAtlas);
    vec4 second = getTexel(vTextureUV.zw, textureMeta1, uAtlasMeta, 0.0, uTextureAtlas);
    return mix(first, second, vUVInterpolationAmount);
}

void main()
{
    vec4 colour = ParticleTexel() * vVertexAlbedo;
    colour.a *= vAlphaOutput > 0.0 ? 1.0 : 0.0;
#if defined(SOFT_PARTICLES)
    if (vSoftFadeEnabled > 0.5)
    {
        float sceneDepth = LinearViewDepth(texture2D(uDepthTexture, gl_FragCoord.xy * uViewportLookupScale.xy).r, uZBufferParams);
        colour.a *= clamp((sceneDepth - vViewSpaceDepth) * uParticleInvSoftScale, 0.0, 1.0);
    }
#endif
    if (colour.a < 0.001)
    {
        discard;
    }
#if defined(HDR_SCALE)
    colour = HDRScale(colour, 0.0);
#endif
#if defined(LIGHT_SCATTERING) || defined(SUNLIGHT_DIRECT_LIGHTING) || defined(FOG_DISTANCE)
    colour.rgb = ApplyLightScattering(colour.rgb);
#endif
    gl_FragColor = colour;
}
