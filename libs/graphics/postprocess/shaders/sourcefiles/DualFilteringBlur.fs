// Dual filtering: with DOWNSAMPLE_PASS a half-size level from the centre and
// its four half-pixel diagonal neighbours, otherwise a double-size level
// from the four diagonal neighbours and the four one pixel away.
in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform vec4 uSamplePixelAndHalfPixelSizes;  // xy one source pixel, zw half of one

vec3 Tap(vec2 offset)
{
    return texture2DLodCompat(sSourceTex, vTexCoord + offset, 0.0).rgb;
}

void main()
{
    vec2 pixel = uSamplePixelAndHalfPixelSizes.xy;
    vec2 halfPixel = uSamplePixelAndHalfPixelSizes.zw;
#if defined(DOWNSAMPLE_PASS)
    vec3 sum = Tap(vec2(0.0)) * 4.0;
    sum += Tap(vec2(-halfPixel.x, halfPixel.y)) + Tap(halfPixel) + Tap(vec2(halfPixel.x, -halfPixel.y)) + Tap(-halfPixel);
    gl_FragColor = vec4(sum / 8.0, 1.0);
#else
    vec3 sum = (Tap(vec2(-halfPixel.x, halfPixel.y)) + Tap(halfPixel) + Tap(vec2(halfPixel.x, -halfPixel.y)) + Tap(-halfPixel)) * 2.0;
    sum += Tap(vec2(-pixel.x, 0.0)) + Tap(vec2(pixel.x, 0.0)) + Tap(vec2(0.0, pixel.y)) + Tap(vec2(0.0, -pixel.y));
    gl_FragColor = vec4(sum / 12.0, 1.0);
#endif
}
