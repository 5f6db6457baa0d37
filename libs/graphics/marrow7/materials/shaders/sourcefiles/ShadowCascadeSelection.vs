// Shadow cascade selection vertex shader: one of the four cubes, taken to
// its cascade's world box and on into clip space by the cube's matrix, with
// the cube's value as the output.
attribute vec3 aPos;
attribute float aCascadeIndex;
uniform mat4 uWorldViewProjMats[4];
uniform float uCascadeColours[4];
flat out float vColor;

void main()
{
    int cube = int(aCascadeIndex + 0.5);
    vColor = uCascadeColours[cube];
    gl_Position = uWorldViewProjMats[cube] * vec4(aPos, 1.0);
}
