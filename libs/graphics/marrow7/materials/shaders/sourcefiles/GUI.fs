// GUI pixel shader. The UV is the texture's own; the sprite's rectangle
// (minimum corner, extents) keeps it inside the sprite: an axis with a
// negative extent is clamped to the rectangle, one with a positive extent
// wraps in it. A U below -60000 marks an untextured corner (white). The
// mask is sampled at the position inside the rectangle; with the
// transition the vertex alpha is the wipe's strength.
void main()
{
    vec4 colour = vec4(1.0);
#if defined(VERTEX_COLOUR)
    colour = vColour;
#endif
#if defined(DIFFUSE_MAP)
    if (vTextureUV2D.x >= -60000.0)
    {
        vec2 lo = vTextureUVAtlasMin_Extents.xy;
        vec2 extents = vTextureUVAtlasMin_Extents.zw;
        vec2 size = max(abs(extents), vec2(6.10e-5));
        vec2 wrapped = lo + mod(vTextureUV2D - lo, size);
        vec2 clamped = clamp(vTextureUV2D, lo, lo + abs(extents));
        vec2 uv = mix(clamped, wrapped, step(vec2(6.10e-5), extents));
#if defined(GUI_MIPMAP)
        vec4 texel = texture2D(uDiffuseMap, uv);
#else
        vec4 texel = texture2DLodCompat(uDiffuseMap, uv, 0.0);
#endif
#if defined(GUI_MASK)
        vec4 mask = texture2DLodCompat(uMaskMap, (vTextureUV2D - lo) / size, 0.0);
#if defined(GUI_MASK_TRANSITION)
        float a = colour.a;
        float from = mix(-0.05, 1.0, a);
        float to = mix(0.0, 1.05, a);
        texel.a = mask.a * (1.0 - clamp((mask.b - from) / (to - from), 0.0, 1.0));
        colour.a = 1.0;
#else
        texel.a *= mask.a;
#endif
#if defined(PREMULTIPLY_ALPHA)
        texel.rgb *= mask.a;
#endif
#endif
#if defined(PREMULTIPLY_ALPHA)
        texel.rgb *= colour.a;
#endif
        colour *= texel;
    }
    else
    {
#if defined(PREMULTIPLY_ALPHA)
        colour.rgb *= colour.a;
#endif
    }
#elif defined(PREMULTIPLY_ALPHA)
    colour.rgb *= colour.a;
#endif
    gl_FragColor = colour;
}
