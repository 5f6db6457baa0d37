#include "TriangleShared.fs.inc"

void main()
{
    vec4 texel = AtlasTexel();
    gl_FragColor = FinishTriangle(texel, texel.rgb * Albedo());
}
