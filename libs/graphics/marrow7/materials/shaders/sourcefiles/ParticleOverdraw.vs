// Particle overdraw vertex shader: only the quad's place; the overdraw
// pass counts how many particles cover each pixel.
uniform highp float uTextureAnimationTime;
uniform highp mat4 uInvViewMatrix;

#include "ParticleCommon.inc"

void main()
{
    vec3 world = ParticleCentre() + ParticleCornerOffset();
    vWorldPosition = vec4(world, 1.0);
    gl_Position = uViewProjMatrix * vec4(world, 1.0);
}
