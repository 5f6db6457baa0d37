// Depth-aware upsample of the half-resolution volumetric scattering onto
// the full-resolution view: where the four half-resolution depths around a
// pixel all match its own, the result is filtered bilinearly; otherwise the
// closest texel's value is taken, extrapolated by the ratio of linear
// depths when even that one differs. The value, dithered against banding,
// extinguishes the scene and adds the in-scattered light.
in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform highp sampler2D sDepthTex;
uniform sampler2D sHalfResSourceTex;
uniform highp sampler2D sHalfResDepthTex;
uniform highp vec4 uZBufferParams;
uniform mediump vec3 uVolumetricLitFogColour;
uniform mediump vec3 uVolumetricUnlitFogColour;

highp float UpsampleLinearDepth(highp float depthSample)
{
    return uZBufferParams.x / (uZBufferParams.y * depthSample + uZBufferParams.z);
}

void main()
{
    highp float depth = texture2DLodCompat(sDepthTex, vTexCoord, 0.0).r;
    ivec2 halfSize = textureSize(sHalfResDepthTex, 0);
    vec2 halfTexel = 1.0 / vec2(halfSize);
    ivec2 base = ivec2(floor((vTexCoord - 0.25 * halfTexel) * vec2(halfSize) - 0.001));
    ivec2 offsets[4] = ivec2[4](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(1, 1));
    int closest = 0;
    highp float closestDifference = 1.0e30;
    bool edge = false;
    highp float depths[4];
    for (int i = 0; i < 4; ++i)
    {
        ivec2 texel = clamp(base + offsets[i], ivec2(0), halfSize - 1);
        depths[i] = texelFetch(sHalfResDepthTex, texel, 0).r;
        highp float difference = abs(depths[i] - depth);
        if (difference > 0.002) edge = true;
        if (difference < closestDifference)
        {
            closestDifference = difference;
            closest = i;
        }
    }
    vec4 v;
    if (!edge)
    {
        v = texture2DLodCompat(sHalfResSourceTex, vTexCoord, 0.0);
    }
    else
    {
        v = texelFetch(sHalfResSourceTex, clamp(base + offsets[closest], ivec2(0), halfSize - 1), 0);
        if (closestDifference > 0.002)
        {
            highp float ratio = UpsampleLinearDepth(depth) / UpsampleLinearDepth(depths[closest]);
            vec4 c = abs(v * ratio - v);
            c.xz *= exp(-c.y);
            v += c;
        }
    }
    vec2 pixel = gl_FragCoord.xy;
    v.rgb *= 1.0 + fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715)))) * 0.0625;
    vec4 source = texture2DLodCompat(sSourceTex, vTexCoord, 0.0);
    vec3 colour = source.rgb * exp(-v.y) + v.x * uSunColour * uVolumetricLitFogColour +
                  v.z * uAmbientColour * uVolumetricUnlitFogColour;
    gl_FragColor = vec4(colour, source.a);
}
