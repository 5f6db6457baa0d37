// ALU throughput probe, pixel stage: uIterations rounds of multiply-adds,
// square roots and sines on four lanes per pixel, with no texture reads, so
// that the time a full-view draw takes is the arithmetic. Every round feeds
// the next and the result is written, so no round can be left out.
in vec2 vProbeCoord;

uniform int uIterations;

void main()
{
    vec4 value = vec4(vProbeCoord, 0.25, 0.75);
    for (int i = 0; i < uIterations; ++i)
    {
        value = fract(value * 1.618034 + value.yzwx * 0.5 + 0.1);
        value = fract(sqrt(value) + sin(value * 3.0) * 0.25);
    }
    gl_FragColor = value;
}
