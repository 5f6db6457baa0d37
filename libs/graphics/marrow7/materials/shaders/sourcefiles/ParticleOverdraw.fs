// Particle overdraw pixel shader: adds one step per covering particle
// (blended additively), dimmer with distance so near clouds stand out.
void main()
{
    float distance = length(vWorldPosition.xyz - uCameraPosition);
    float increment = 1.0 / 32.0;
    gl_FragColor = vec4(increment, increment * clamp(1.0 - distance / 10000.0, 0.0, 1.0), 0.0, 1.0);
}
