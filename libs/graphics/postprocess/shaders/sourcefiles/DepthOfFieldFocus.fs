// The focus of each texel of the (down-sized) focus target from the depth
// buffer: near blur in red, far blur in green.
#include "DepthOfFieldShared.inc"

in vec2 vTexCoord;

uniform sampler2D sSourceDepthTex;

void main()
{
    float depthSample = texture2DLodCompat(sSourceDepthTex, vTexCoord, 0.0).r;
    gl_FragColor = vec4(GetFocus(depthSample), 0.0, 1.0);
}
