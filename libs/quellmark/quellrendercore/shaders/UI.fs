// The interface image as it is: a texel with alpha 0 is opaque unless it is
// black, which stays transparent.
uniform sampler2D uUITexture;

in vec2 vUV;

void main()
{
    vec4 texel = texture2DLod(uUITexture, vUV, 0.0);
    if (texel.a == 0.0 && (texel.r + texel.g + texel.b) > 0.0)
    {
        texel.a = 1.0;
    }
    gl_FragColor = texel;
}
