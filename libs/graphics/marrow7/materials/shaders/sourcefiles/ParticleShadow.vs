// Particle shadow-map vertex shader: the particle's quad as the light
// sees it (the view transforms are the light's), with its colour and
// animation frames for the transmittance.
uniform highp mat4 uInvViewMatrix;

#include "ParticleCommon.inc"

void main()
{
    vec3 world = ParticleCentre() + ParticleCornerOffset();
    float interpolation;
    vTextureUV = ParticleFrameUVs(interpolation);
    vUVInterpolationAmount = interpolation;
    vMaterialSettingsSlotXY = aMaterialSettingsSlotXY_Rotation.xy;
    vVertexAlbedo = aVertexColour;
    gl_Position = uViewProjMatrix * vec4(world, 1.0);
}
