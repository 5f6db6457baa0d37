// Shadow cascade selection vertex shader: the cascade's bounding volume,
// already in clip space, with its packed cascade index as the output value.
attribute vec4 aVertexPosition;
uniform mat4 uViewProjMatrix;
flat out float vColor;

void main()
{
    int cascade = UnpackShadowCascadeIndex(aVertexPosition.w);
    vColor = float(cascade) / 4.0;
    gl_Position = uViewProjMatrix * vec4(aVertexPosition.xyz, 1.0);
}
