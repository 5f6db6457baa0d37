// Water pixel shader: the surface normal from the three flowing normal
// maps (blended by the flow mask and sample weights, with the macro maps
// and the still-water strength), Fresnel-weighted reflection (planar map,
// cube map or both) over the refracted scene or the water colour, the
// sun's specular highlight in the shadow, foam at the shore, emissive
// flow, depth extinction, then scattering and fog. In the caustics pass it
// writes or reads the caustics rays instead.
#include "lighting/brdf/Fresnel.inc"
#include "Shared/LightingUtils.inc"
#if defined(REFRACTION)
#include "Shared/Refraction/Refraction.inc"
#endif
#if defined(CAUSTICS_COMPUTE) || defined(CAUSTICS_STENCIL)
#include "Shared/Caustics.inc"
#endif

#if defined(WATER_NORMAL_MAPS)
// The water's maps are the stored textures of older materials, x, y and z
// in red, green and blue; compressed, z is rebuilt from x and y.
vec3 WaterNormalTexel(sampler2D map, vec2 uv)
{
    vec4 texel = texture2D(map, uv);
#if defined(COMPRESSED_NORMALS)
#if defined(ETC_CHANNEL_SWIZZLE)
    vec2 xy = texel.ga * 2.0 - 1.0;
#else
    vec2 xy = texel.rg * 2.0 - 1.0;
#endif
    return vec3(xy, sqrt(clamp(1.0 - dot(xy, xy), 0.0, 1.0)));
#else
    return texel.rgb * 2.0 - 1.0;
#endif
}

vec3 WaterSurfaceNormal()
{
    vec3 flowMask = vec3(vFlowControlMask_ViewSpaceDepth.xy, 1.0 - vFlowControlMask_ViewSpaceDepth.x - vFlowControlMask_ViewSpaceDepth.y);
    flowMask = max(flowMask, vec3(0.0));
    vec2 uv00 = vNoisyPatchFlow2_UVPack_NormalsFlow0Map0.zw;
#if defined(WATER_GLES2_COMPAT_VARYINGS)
    vec3 n = WaterNormalTexel(uWaterNormalMapTexture0, uv00) * flowMask.x +
             WaterNormalTexel(uWaterNormalMapTexture0, vUVPack_NormalsFlow1Map0_NormalsFlow2Map0.xy) * flowMask.y +
             WaterNormalTexel(uWaterNormalMapTexture0, vUVPack_NormalsFlow1Map0_NormalsFlow2Map0.zw) * flowMask.z;
#else
    vec3 w = vec3(uSampleWeight_uvDistortion_sparezw[0].x, uSampleWeight_uvDistortion_sparezw[1].x,
                  uSampleWeight_uvDistortion_sparezw[2].x);
    vec3 flow0 = WaterNormalTexel(uWaterNormalMapTexture0, uv00) * w.x +
                 WaterNormalTexel(uWaterNormalMapTexture1, vUVPack_NormalsFlow0Map1_NormalsFlow0Map2.xy) * w.y +
                 WaterNormalTexel(uWaterNormalMapTexture2, vUVPack_NormalsFlow0Map1_NormalsFlow0Map2.zw) * w.z;
    vec3 flow1 = WaterNormalTexel(uWaterNormalMapTexture0, vUVPack_NormalsFlow1Map0_NormalsFlow1Map1.xy) * w.x +
                 WaterNormalTexel(uWaterNormalMapTexture1, vUVPack_NormalsFlow1Map0_NormalsFlow1Map1.zw) * w.y +
                 WaterNormalTexel(uWaterNormalMapTexture2, vUVPack_NormalsFlow1Map2_NormalsFlow2Map0.xy) * w.z;
    vec3 flow2 = WaterNormalTexel(uWaterNormalMapTexture0, vUVPack_NormalsFlow1Map2_NormalsFlow2Map0.zw) * w.x +
                 WaterNormalTexel(uWaterNormalMapTexture1, vUVPack_NormalsFlow2Map1_NormalsFlow2Map2.xy) * w.y +
                 WaterNormalTexel(uWaterNormalMapTexture2, vUVPack_NormalsFlow2Map1_NormalsFlow2Map2.zw) * w.z;
    vec3 n = flow0 * flowMask.x + flow1 * flowMask.y + flow2 * flowMask.z;
    for (int i = 0; i < 3; ++i)
    {
        n += WaterNormalTexel(uWaterNormalMapTexture0, vUVPack_NormalMapMacroUV_EmissiveUV[i].xy) *
             uMacroSampleWeight_uvDistortion_sparezw[i].x;
    }
    n.xy *= uWaterStillWaterNormalStrength_spareyzw.x;
#endif
    // Tangent space (x east, y north, z up) to world space (y up).
    return normalize(vec3(n.x, n.z, n.y));
}
#endif

void main()
{
    vec3 worldPosition = vPosition_WaterDepth.xyz;
    float waterDepth = vPosition_WaterDepth.w;
    float viewDepth = vFlowControlMask_ViewSpaceDepth.w;
    vec2 screenUV = FragmentScreenUV();
    vec3 normal = vec3(0.0, 1.0, 0.0);
#if defined(WATER_NORMAL_MAPS)
    normal = WaterSurfaceNormal();
#endif
#if defined(CAUSTICS_STENCIL)
    gl_FragColor = vec4(CausticsStencilLight(waterDepth), 0.0, 0.0, 1.0);
    return;
#elif defined(CAUSTICS_COMPUTE)
    CausticsWriteRay(normal, waterDepth);
    gl_FragColor = vec4(0.0);
    return;
#endif
#if defined(DEBUG_NORMALS)
    if (ShowDebugView(normal * 0.5 + 0.5)) return;
#endif
    vec3 toViewer = normalize(uCameraPosition - worldPosition);
    float fresnel = FresnelSchlickScalar(uWaterNormalBRDFParams.x, dot(normal, toViewer));
    vec3 waterColour = vColour.rgb;
#if defined(DEBUG_ALBEDO)
    if (ShowDebugView(waterColour)) return;
#endif
    vec3 below = waterColour * (uAmbientColour + uSunColour * max(uInvSunDirection.y, 0.0));
#if defined(REFRACTION)
    vec3 refracted = RefractionColour(screenUV, normal.xz, gl_FragCoord.z);
#if defined(WATER_EXTINCTION)
    vec3 extinction = exp(-waterDepth / max(uWaterExtinctionRGBDepthMetres, vec3(0.001)));
    float visibility = clamp(waterDepth / max(uWaterExtinctionVisibilityMetres, 0.001), 0.0, 1.0);
    refracted = mix(refracted * extinction, uWaterExtinctionOpaqueWaterColour, visibility);
#endif
    below = mix(refracted, below, vColour.a);
#endif
    vec3 reflected = below;
#if defined(REFLECTION) || defined(GLOBAL_ENVIRONMENTMAPPING)
    reflected = vec3(0.0);
#if defined(REFLECTION)
    reflected += texture2D(uReflectionMap, screenUV + normal.xz * 0.02).rgb * uWaterReflectionMapContribution;
#endif
#if defined(GLOBAL_ENVIRONMENTMAPPING)
    reflected += textureCube(uGlobalEnvironmentMap, reflect(-toViewer, normal)).rgb * (1.0 - uWaterReflectionMapContribution);
#endif
    reflected *= uWaterReflectionStrength;
#endif
    vec3 colour = mix(below, reflected, fresnel);

    float shadow = 1.0;
#if defined(SUNLIGHT_SHADOWS)
    shadow = GetSunlightShadow(worldPosition, viewDepth);
#endif
#if defined(SUNLIGHT_DIRECT_LIGHTING) || defined(SPECULAR_LIGHTING)
    vec3 halfVector = normalize(uInvSunDirection + toViewer);
    float specular = pow(clamp(dot(normal, halfVector), 0.0, 1.0), max(uWaterNormalBRDFParams.y, 1.0)) * uWaterNormalBRDFParams.z;
    colour += uWaterSpecularColour * uSunColour * specular * shadow;
#endif
#if defined(WATER_FOAM_MAP)
    float foam = texture2D(uWaterTextureFoam, vUVPack_FoamUV * uWaterFoamScaleFoamDepth.x).r;
    colour = mix(colour, vec3(1.0), foam * (1.0 - clamp(waterDepth / max(uWaterFoamScaleFoamDepth.y, 0.001), 0.0, 1.0)));
#endif
#if defined(WATER_EMISSIVE)
    vec4 emissive = texture2D(uWaterEmissiveMapTexture, vUVPack_NormalMapMacroUV_EmissiveUV[0].zw);
    colour = mix(colour, colour + uWaterEmissiveColourEmissiveSource.rgb * emissive.rgb *
                              uEmissiveScale_MapRefractionDepth_EmissiveMapMode_EmissiveMapExists.x, uEmissiveBlend);
#endif
#if defined(FOG_DEPTH)
    colour = mix(colour, uDepthFogRGB, clamp((uDepthFogStartY - worldPosition.y) / max(uDepthFogStartY - uDepthFogEndY, 0.001), 0.0, 1.0));
#endif
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    colour = ApplyLightScattering(colour);
#endif
    // The shore fade: shallow water turns transparent.
    float alpha = clamp(waterDepth * uWaterNormalMapTextureScales_FlowNoiseScale.w + uWaterTickFade.y, 0.0, 1.0);
    gl_FragColor = vec4(colour, max(alpha, uWaterFeatureFlags.w));
}
