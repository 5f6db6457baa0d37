// Particle vertex shader: the camera-facing quad corner of a moving,
// rotating particle, its animation frames, colour (gamma-corrected as
// asked, lit per vertex with the sun and its shadow), soft-fade switch and
// view depth, and the scattering and fog terms.
#include "ParticleCommon.inc"
#if defined(SUNLIGHT_DIRECT_LIGHTING) || defined(LIGHT_SCATTERING)
#include "ParticleLighting.inc"
#endif

void main()
{
    vec3 world = ParticleCentre() + ParticleCornerOffset();
    vWorldPosition = vec4(world, 1.0);
    float viewDepth = (uViewMatrix * vec4(world, 1.0)).z;
    float interpolation;
    vTextureUV = ParticleFrameUVs(interpolation);
    vUVInterpolationAmount = interpolation;
    vMaterialSettingsSlotXY = aMaterialSettingsSlotXY_Rotation.xy;
    vec4 colour = aVertexColour;
#if defined(GAMMA_CORRECT_INPUTS)
    colour.rgb = SRGBToLinear(colour.rgb);
#endif
#if defined(SUNLIGHT_DIRECT_LIGHTING)
    colour.rgb *= ParticleLight(world, normalize(uCameraPosition - world), viewDepth);
#endif
    vVertexAlbedo = colour;
    vAlphaOutput = colour.a;
#if defined(SOFT_PARTICLES)
    vSoftFadeEnabled = ParticleFlag(64.0) ? 0.0 : 1.0;
#endif
#if defined(SOFT_PARTICLES) || defined(LIT_PARTICLES)
    vViewSpaceDepth = viewDepth;
#endif
#if defined(LIGHT_SCATTERING) || defined(FOG_DISTANCE)
    vec3 inscatter = vec3(0.0);
    vec3 outscatter = vec3(1.0);
#if defined(LIGHT_SCATTERING)
    ComputeLightScattering(world, inscatter, outscatter);
#endif
#if defined(FOG_DISTANCE)
    ApplyDistanceFog(length(world - uCameraPosition), world.y - uCameraPosition.y, inscatter, outscatter);
#endif
    vScatteringInscatter = inscatter;
    vScatteringOutscatter = outscatter;
#endif
    gl_Position = uViewProjMatrix * vec4(world, 1.0);
}
