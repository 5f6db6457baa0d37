#include "TriangleShared.fs.inc"

void main()
{
    vec4 fetched = ClassicFetch();
    vec4 texel = AtlasTexel(fetched);
    gl_FragColor = FinishTriangle(texel, texel.rgb * Albedo(fetched));
}
