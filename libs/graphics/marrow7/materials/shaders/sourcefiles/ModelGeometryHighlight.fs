// Highlight outline pixel shader: the tint colour, stippled out near the
// camera and the far clip, with the material's alpha test.
#include "Shared/StippleTransparencyUtils.inc"

void main()
{
    float viewDepth = (uViewMatrix * vec4(vWorldPosition, 1.0)).z;
    StippleTransparencyClip(gl_FragCoord.xy, viewDepth);
    float alpha = 1.0;
#if defined(VERTEX_COLOUR) && defined(ALPHA_ENABLED)
    alpha *= vVertexAlbedo.a;
#endif
#if defined(TEXTURE_ATLAS) && defined(ALPHA_ENABLED)
    vec4 textureMeta1;
    vec4 textureMeta2;
    getTextureSettings(vMaterialSettingsSlotXY_BatchFlags.xy, textureMeta1, textureMeta2);
    alpha *= getTexel(vTextureUV, textureMeta1, uAtlasMeta, getTextureWrapping(textureMeta2), uTextureAtlas).a;
#endif
#if defined(ALPHA_ENABLED)
    if (alpha <= uAlphaTestThreshold)
    {
        discard;
    }
#endif
    gl_FragColor = vec4(uTint.rgb, uTint.a);
}
