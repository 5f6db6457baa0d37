// Full-screen vertex shader of the deferred shadow mask.
attribute vec3 aVertexPosition;
attribute vec2 aTextureUV;
out vec2 vTextureUV;

void main()
{
    vTextureUV = aTextureUV;
    gl_Position = vec4(aVertexPosition.xy, 0.0, 1.0);
}
