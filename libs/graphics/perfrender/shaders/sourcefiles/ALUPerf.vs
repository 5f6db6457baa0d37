// ALU throughput probe, vertex stage: one triangle that covers the view,
// made from the vertex numbers alone so that no vertex data is fetched, and
// the probe coordinate (0..1 across the view) the pixel stage starts from.
out vec2 vProbeCoord;

void main()
{
    vec2 position = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vProbeCoord = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
