// Sky box pixel shader: one or both sky cube maps along the view normal,
// blended by the transition's interpolant and scaled by the exposure; fog
// by the view angle; daylight scattering along the view ray.
void main()
{
    vec3 direction = normalize(vViewSpaceNormal);
    vec3 colour = vec3(0.0);
    if (uSkyBoxUseFirst)
    {
        colour = textureCubeSRGB(uSkyBoxMap1, direction).rgb;
    }
#if defined(SKYBOX_TRANSITION)
    if (uSkyBoxUseSecond)
    {
        colour = mix(colour, textureCubeSRGB(uSkyBoxMap2, direction).rgb, uSkyBoxInterpolant);
    }
#endif
    colour *= uExposure;
#if defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)
    vec3 inscatter;
    vec3 outscatter;
    ComputeLightScatteringFromRay(vViewVectorAndLength.xyz, vViewVectorAndLength.w, inscatter, outscatter);
    colour = ApplyLightScatteringTerms(colour, inscatter, outscatter);
#endif
#if defined(FOG_DISTANCE)
    colour = mix(colour, uFogColour.rgb, AngleFogAmount(direction));
#endif
    gl_FragColor = vec4(colour, 1.0);
}
