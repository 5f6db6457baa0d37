// Depth downsample (min/max of a 2x2 block): not written yet; writes black.
void main()
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
