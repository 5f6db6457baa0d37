// Copies a texture of the target's size, texel for pixel.
uniform sampler2D uTexture;
uniform vec2 uInvViewportSize;

void main()
{
    gl_FragColor = texture2DLod(uTexture, gl_FragCoord.xy * uInvViewportSize, 0.0);
}
