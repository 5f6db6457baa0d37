// Model geometry vertex shader: not written yet; places every vertex at the origin.
void main()
{
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
