// One direction of a bilateral (depth-aware) blur: nine taps along
// uBilateralBlurDirectionAndDepthFalloff.xy, each weighted by a Gaussian of
// its distance and by how close its depth is to the centre's, so colour does
// not bleed across depth edges. .z scales the depth difference; the result
// keeps the source's alpha blend of the taps too.
in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform sampler2D sDepthTex;
uniform vec4 uBilateralBlurDirectionAndDepthFalloff;

void main()
{
    vec2 step = uBilateralBlurDirectionAndDepthFalloff.xy;
    float falloff = uBilateralBlurDirectionAndDepthFalloff.z;
    float centreDepth = texture2DLodCompat(sDepthTex, vTexCoord, 0.0).r;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -4; i <= 4; ++i)
    {
        vec2 uv = vTexCoord + step * float(i);
        float depth = texture2DLodCompat(sDepthTex, uv, 0.0).r;
        float w = exp(-float(i * i) / 8.0) * exp(-abs(depth - centreDepth) * falloff);
        sum += texture2DLodCompat(sSourceTex, uv, 0.0) * w;
        weights += w;
    }
    gl_FragColor = sum / max(weights, 0.0001);
}
