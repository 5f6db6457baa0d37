// Geometry-aware blur of the ambient-occlusion term: a 1-D Gaussian along
// x (or y with BLUR_VERTICAL) whose taps lose weight where their depth
// differs from the centre's, so edges stay sharp. The parameters are the
// view's (far * near, near - far, far, blur sharpness); the sharpness scales
// the depth difference.
#include "Shared/NormalDepth.inc"

uniform sampler2D uSSAOTexture;
uniform SAMPLER_2D_AUTO_MULTISAMPLE uNormalTexture;
uniform highp vec4 uGeometryAwareBlurParams;
uniform highp vec2 uTexelSize;
in vec2 vTextureUV;

float BlurDepth(vec2 uv)
{
    return NormalDepthLinear(texture2DMultisample(uNormalTexture, uv, uFullScreenLookupScale.zw));
}

void main()
{
#if defined(BLUR_VERTICAL)
    vec2 direction = vec2(0.0, uTexelSize.y);
#else
    vec2 direction = vec2(uTexelSize.x, 0.0);
#endif
    float centreDepth = BlurDepth(vTextureUV);
    float total = 0.0;
    float weights = 0.0;
    for (int i = -4; i <= 4; ++i)
    {
        vec2 uv = vTextureUV + direction * float(i);
        float gaussian = exp(-float(i * i) / 8.0);
        float depthWeight = exp(-abs(BlurDepth(uv) - centreDepth) * uGeometryAwareBlurParams.w);
        float w = gaussian * depthWeight;
        total += texture2D(uSSAOTexture, uv).r * w;
        weights += w;
    }
    gl_FragColor = vec4(total / max(weights, 0.0001), 0.0, 0.0, 1.0);
}
