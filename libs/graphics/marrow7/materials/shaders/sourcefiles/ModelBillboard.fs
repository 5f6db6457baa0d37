// Billboard pixel shader: the atlas texel times the vertex colour,
// alpha-tested, HDR-scaled by a version-7 material's emissive scale and
// scattered.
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
#if defined(HDR_SCALE)
    // Only a version-7 record has an emissive scale (0 to 32); older
    // materials give 0.
    colour = HDRScale(colour, clamp(textureMeta2.z / 32.0, 0.0, 1.0));
#endif
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    colour.rgb = ApplyLightScattering(colour.rgb);
#endif
    gl_FragColor = colour;
}
