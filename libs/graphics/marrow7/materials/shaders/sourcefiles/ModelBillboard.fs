// Billboard pixel shader: the atlas texel times the vertex colour,
// alpha-tested, lifted by a version-7 material's emissive scale, HDR-scaled
// and scattered.
void main()
{
    vec4 textureMeta1;
    vec4 textureMeta2;
    getTextureSettings(vMaterialSettingsSlotXY, textureMeta1, textureMeta2);
    vec4 texel = getTexel(vTextureUV, textureMeta1, uAtlasMeta, getTextureWrapping(textureMeta2), uTextureAtlas);
    vec4 colour = texel * vVertexAlbedo;
    if (colour.a <= uAlphaTestThreshold)
    {
        discard;
    }
#if defined(MW7_MATERIAL)
    float emissiveScale = getMW7MaterialSettings(vMaterialSettingsSlotXY).emissiveScale;
    colour.rgb *= 1.0 + emissiveScale;
#else
    float emissiveScale = textureMeta2.y;
#endif
#if defined(HDR_SCALE)
    colour = HDRScale(colour, emissiveScale);
#endif
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    colour.rgb = ApplyLightScattering(colour.rgb);
#endif
    gl_FragColor = colour;
}
