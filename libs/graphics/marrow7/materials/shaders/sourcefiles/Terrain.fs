// Terrain pixel shader: vertex colour times the layer blend (version-7
// layers shape the sun's specular light by roughness and metalness), the sun's light with its shadow, ambient or irradiance light with
// ambient occlusion, point lights and caustics, then scattering and fog;
// stippled out towards the far clip when asked.
#include "Shared/LightingUtils.inc"
#include "lighting/Lighting.inc"
#if defined(TEXTURE_ATLAS) && defined(MW7_MATERIAL)
#include "Shared/TerrainTextureMW7.inc"
#elif defined(TEXTURE_ATLAS)
#include "Shared/TerrainTexture.inc"
#endif
#if defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
#include "Shared/StippleTransparencyUtils.inc"
#endif
#if defined(CAUSTICS)
#include "Shared/Caustics.inc"
#endif
#if defined(VIEWPORTMAP)
#include "Shared/ViewportMap/ViewportMap.inc"
#endif
#if defined(VOLUMETRIC_SCATTERING)
#include "Shared/VolumetricScattering/ApplyVolumetrics.inc"
#endif

void main()
{
    vec3 worldPosition = vWorldPos_ViewSpaceDepth.xyz;
    float viewDepth = vWorldPos_ViewSpaceDepth.w;
    vec2 screenUV = FragmentScreenUV();
#if defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
    StippleTransparencyClip(gl_FragCoord.xy, viewDepth);
#endif
    vec4 albedo = vVertexAlbedo;
#if defined(TEXTURE_ATLAS)
    vec4 layers = TerrainAlbedo(worldPosition, vMaterialSettingsSlots1D, vTextureScale, vTextureWeight);
    albedo.rgb *= layers.rgb;
#endif
#if defined(DEBUG_ALBEDO)
    if (ShowDebugView(albedo.rgb)) return;
#endif
    vec3 normal = normalize(vWorldNormal);
#if defined(DEBUG_NORMALS)
    if (ShowDebugView(normal * 0.5 + 0.5)) return;
#endif
    vec3 toViewer = normalize(uCameraPosition - worldPosition);
    float shadow = SunShadowTerm(worldPosition, viewDepth, screenUV);
    LightingTerms light = ClearLightingTerms();
    // Material properties: x specular scale, y specular power / 64.
#if defined(MW7_MATERIAL) && defined(TEXTURE_ATLAS)
    vec2 roughnessMetalness =
        TerrainRoughnessMetalness(worldPosition.xz, vMaterialSettingsSlots1D, vTextureScale, vTextureWeight);
    EvaluateDirLightMetalRough(light, normal, toViewer, uInvSunDirection, uSunColour, shadow, albedo.rgb,
                               roughnessMetalness.x, roughnessMetalness.y);
#else
    EvaluateDirLight(light, normal, toViewer, uInvSunDirection, uSunColour, shadow, max(vMaterialProperties.y * 64.0, 1.0),
                     vMaterialProperties.x);
#endif
#if defined(IRRADIANCE_LIGHTING)
#if defined(NORMAL_MAP)
    vec3 ambient = EvaluateSHLighting2ndOrder(normal, uIrradianceSHCoefs);
#else
    vec3 ambient = vAmbientColour;
#endif
#else
    vec3 ambient = uAmbientColour;
#endif
#if defined(SSAO)
    ambient *= texture2DLodCompat(uSSAOMap, screenUV, 0.0).r;
#endif
    light.diffuse += ambient;
#if defined(POINT_LIGHTING)
    light.diffuse += EvaluatePointLights(worldPosition, normal, toViewer, 16.0, light.specular);
#endif
#if defined(CAUSTICS)
    light.diffuse += CausticsTerm(worldPosition, normal) * uSunColour * shadow;
#endif
#if defined(DISCRETIZED_LUMINANCE)
    light.diffuse = DiscretizeLuminance(light.diffuse);
#endif
    vec3 colour = albedo.rgb * light.diffuse + light.specular;
#if defined(VIEWPORTMAP)
    colour = mix(colour, ViewportMapColour(screenUV), ViewportMapAmount());
#endif
#if defined(HDR_SCALE)
    colour = HDRScale(vec4(colour, 1.0), vMaterialProperties.z).rgb;
#endif
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    colour = ApplyLightScattering(colour);
#endif
#if defined(VOLUMETRIC_SCATTERING)
    colour = ApplyVolumetrics(colour, screenUV);
#endif
#if defined(DEBUG_MATERIAL_HIGHLIGHT)
    colour = mix(colour, vec3(1.0, 0.0, 1.0), uDebugMaterialHighlight);
#endif
    gl_FragColor = vec4(colour, albedo.a);
}
