// Full-screen vertex shader of the ambient-occlusion passes: a quad in
// clip space with its texture UV.
attribute vec3 aVertexPosition;
attribute vec2 aTextureUV;
out vec2 vTextureUV;

void main()
{
    vTextureUV = aTextureUV;
    gl_Position = vec4(aVertexPosition.xy, 0.0, 1.0);
}
