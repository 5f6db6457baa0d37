// GUI pixel shader: the texture (its UV wrapped inside the atlas rectangle,
// with a mip bias from the UV's footprint when mipmapped), the vertex
// colour, an optional mask (its red the visibility; with the transition its
// value against the vertex alpha makes a wipe), and premultiplied alpha.
void main()
{
    vec4 colour = vec4(1.0);
#if defined(VERTEX_COLOUR)
    colour = vColour;
#endif
#if defined(DIFFUSE_MAP)
    vec2 local = fract(vTextureUV2D);
    vec2 uv = vTextureUVAtlasMin_Extents.xy + local * vTextureUVAtlasMin_Extents.zw;
#if defined(GUI_MIPMAP)
    vec2 footprint = fwidth(vTextureUV2D * vec2(textureSize(uDiffuseMap, 0)) * vTextureUVAtlasMin_Extents.zw);
    float bias = log2(max(max(footprint.x, footprint.y), 1.0));
    vec4 texel = textureLod(uDiffuseMap, uv, bias);
#else
    vec4 texel = texture2DLodCompat(uDiffuseMap, uv, 0.0);
#endif
#if defined(GUI_MASK)
    float mask = texture2DLodCompat(uMaskMap, vTextureUV2D, 0.0).r;
#if defined(GUI_MASK_TRANSITION)
    texel.a *= smoothstep(colour.a - 0.05, colour.a + 0.05, mask);
    colour.a = 1.0;
#else
    texel.a *= mask;
#endif
#endif
    colour *= texel;
#endif
#if defined(PREMULTIPLY_ALPHA)
    colour.rgb *= colour.a;
#endif
    gl_FragColor = colour;
}
