// Particle overdraw pixel shader: every covering particle adds one unit
// (1/255) to the red channel (blended additively), so the target holds how
// many layers were drawn at each pixel; the composite turns the count into
// a colour scale.
void main()
{
    gl_FragColor = vec4(1.0 / 255.0, 0.0, 0.0, 1.0);
}
