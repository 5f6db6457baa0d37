// Distortion particle pixel shader: the texel's red and green (a signed
// offset) bend the refracted scene behind the particle.
void main()
{
    vec4 textureMeta1;
    vec4 textureMeta2;
    getTextureSettings(vMaterialSettingsSlotXY, textureMeta1, textureMeta2);
    vec4 texel = mix(getTexel(vTextureUV.xy, textureMeta1, uAtlasMeta, 0.0, uTextureAtlas),
                     getTexel(vTextureUV.zw, textureMeta1, uAtlasMeta, 0.0, uTextureAtlas), vUVInterpolationAmount);
    vec2 offset = (texel.rg * 2.0 - 1.0) * vVertexAlbedo.rg * texel.a * vVertexAlbedo.a;
    vec2 screenUV = gl_FragCoord.xy * uViewportLookupScale.xy;
    vec3 colour = RefractionColour(screenUV, offset, gl_FragCoord.z);
    float alpha = texel.a * vVertexAlbedo.a;
    if (alpha < 0.001)
    {
        discard;
    }
#if defined(HDR_SCALE)
    colour = HDRScale(vec4(colour, 1.0), 0.0).rgb;
#endif
    gl_FragColor = vec4(colour, alpha);
}
