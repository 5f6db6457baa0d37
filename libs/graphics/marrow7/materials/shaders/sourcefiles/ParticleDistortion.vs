// Distortion particle vertex shader: the particle's quad and frames; the
// colour's red and green carry the distortion strength.
#include "ParticleCommon.inc"

void main()
{
    vec3 world = ParticleCentre() + ParticleCornerOffset();
    vWorldPosition = vec4(world, 1.0);
    float interpolation;
    vTextureUV = ParticleFrameUVs(interpolation);
    vUVInterpolationAmount = interpolation;
    vMaterialSettingsSlotXY = aMaterialSettingsSlotXY_Rotation.xy;
    vec4 colour = aVertexColour;
#if defined(GAMMA_CORRECT_INPUTS)
    colour.rgb = SRGBToLinear(colour.rgb);
#endif
    vVertexAlbedo = colour;
#if defined(SOFT_PARTICLES)
    vViewSpaceDepth = (uViewMatrix * vec4(world, 1.0)).z;
#endif
    gl_Position = uViewProjMatrix * vec4(world, 1.0);
}
