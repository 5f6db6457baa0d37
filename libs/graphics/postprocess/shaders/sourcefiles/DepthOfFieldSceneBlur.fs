// Depth of field scene blur (near and far): not written yet; writes black.
void main()
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
