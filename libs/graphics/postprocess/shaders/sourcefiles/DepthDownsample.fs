// The minimum or maximum (DEPTH_DOWNSAMPLE_OP) of each 2x2 block of a depth
// texture, written as the depth of a target half its size. Each target
// texel's centre is the corner the block shares, where a gather takes
// exactly those four depths.
// The filter defines the fold; on its own the file keeps the nearest depth.
#ifndef DEPTH_DOWNSAMPLE_OP
#define DEPTH_DOWNSAMPLE_OP min
#endif

in vec2 vTexCoord;

uniform vec4 uViewportLookupScale;  // xy one source texel, zw the source size

#if defined(MSAA) && defined(MSAA_AVAILABLE)
uniform sampler2DMS sDepthTex;

vec4 GatherDepths()
{
    // Sample 0 of texels around the block.
    ivec2 pixel = ivec2(vTexCoord * uViewportLookupScale.zw);
    return vec4(texelFetch(sDepthTex, pixel + ivec2(-1, -1), 0).r, texelFetch(sDepthTex, pixel + ivec2(-1, 1), 0).r,
                texelFetch(sDepthTex, pixel + ivec2(1, -1), 0).r, texelFetch(sDepthTex, pixel, 0).r);
}
#else
uniform sampler2D sDepthTex;

vec4 GatherDepths()
{
    return textureGatherCompat(sDepthTex, vTexCoord, uViewportLookupScale.xy);
}
#endif

void main()
{
    vec4 d = GatherDepths();
    gl_FragDepth = DEPTH_DOWNSAMPLE_OP(d.x, DEPTH_DOWNSAMPLE_OP(d.y, DEPTH_DOWNSAMPLE_OP(d.z, d.w)));
}
