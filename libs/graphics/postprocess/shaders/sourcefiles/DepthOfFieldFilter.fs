// One Kawase pass over the focus values that also grows them: 0.4 times the
// sum of the four taps is more than their average, so blurred regions reach
// a little past their edges. That softens near edges and covers the pixels
// the far blur leaves out.
#include "DepthOfFieldShared.inc"

in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform vec4 uSamplePixelSizeAndIteration;  // xy pixel size, z iteration

void main()
{
    vec2 sum = KawaseFilter2(sSourceTex, vTexCoord, uSamplePixelSizeAndIteration.xy, uSamplePixelSizeAndIteration.z);
    gl_FragColor = vec4(0.4 * sum, 0.0, 1.0);
}
