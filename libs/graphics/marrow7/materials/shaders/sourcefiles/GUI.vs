// GUI vertex shader: the 2-D position through the projection, the colour
// (stored 0xRRGGBBAA, so its bytes arrive alpha first), and the texture UV
// with the sprite's rectangle it must stay inside.
void main()
{
    gl_Position = uProjectionMatrix * vec4(aVertexPosition2D, 0.0, 1.0);
#if defined(VERTEX_COLOUR)
    vColour = aVertexColour.wzyx;
#endif
#if defined(DIFFUSE_MAP)
    vTextureUV2D = aTextureUV;
    vTextureUVAtlasMin_Extents = vec4(aTextureUVAtlasMin, aTextureUVAtlasExtents);
#endif
}
