// A pass of the Kawase blur; the passes widen the kernel as the iteration
// value rises.
#include "KawaseFilter.inc"

in vec2 vTexCoord;

uniform sampler2D sSourceTex;
uniform vec4 uSamplePixelSizeAndIteration;  // xy pixel size, z iteration
uniform float uSourceTexSlice;

void main()
{
    gl_FragColor = vec4(KawaseFilter(sSourceTex, vTexCoord, uSamplePixelSizeAndIteration.xy,
                                     uSamplePixelSizeAndIteration.z), 1.0);
}
