// Model geometry pixel shader: albedo from vertex colour and atlas, the
// sun's diffuse and specular light with its shadow (through a Cook-Torrance
// BRDF of roughness and metalness for version-7 materials),
// ambient or irradiance light with ambient occlusion, point lights,
// environment reflections and caustics, then scattering and fog. The
// stipple clips and cut-out drop pixels first; the debug views return early.
#include "Shared/LightingUtils.inc"
#include "Shared/ModelGeometryFragmentUtils.inc"
#include "lighting/Lighting.inc"
#include "Shared/NormalMap.inc"
#if defined(STIPPLE_TRANSPARENCY_CLIP_NEAR) || defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
#include "Shared/StippleTransparencyUtils.inc"
#endif
#if defined(STIPPLE_TRANSPARENCY_CUTOUT) && !defined(PUSH_TO_FARPLANE)
#include "Shared/StippleCutoutUtils.inc"
#endif
#if defined(GLOBAL_ENVIRONMENTMAPPING)
#include "Shared/EnvMapping.inc"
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
    float viewDepth = ModelViewDepth(vWorldPosition);
    vec2 screenUV = FragmentScreenUV();
#if defined(STIPPLE_TRANSPARENCY_CLIP_NEAR) || defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
    StippleTransparencyClip(gl_FragCoord.xy, viewDepth);
#endif
#if defined(STIPPLE_TRANSPARENCY_CUTOUT) && !defined(PUSH_TO_FARPLANE)
    StippleCutoutClip(gl_FragCoord.xy, screenUV, viewDepth);
#endif

    vec4 albedo = vec4(1.0);
#if defined(VERTEX_COLOUR)
    albedo = vVertexAlbedo;
#endif
    float specularScale = 0.0;
    float specularPower = 16.0;
    float normalScale = 1.0;
#if defined(TEXTURE_ATLAS)
    vec4 textureMeta1;
    vec4 textureMeta2;
    vec4 texel = SampleModelAtlas(vTextureUV, vMaterialSettingsSlotXY_BatchFlags.xy, textureMeta1, textureMeta2);
#if defined(GAMMA_CORRECT_INPUTS) && !defined(SRGB_TEXTURES)
    texel.rgb = SRGBToLinear(texel.rgb);
#endif
#if defined(TEXTURE_ALPHA_USAGE)
    albedo *= texel;
#else
    albedo.rgb *= texel.rgb;
#endif
#if defined(MW7_MATERIAL)
    specularScale = textureMeta2.y;
#else
    // An older record holds only the specular exponent: the highlight is a
    // plain non-metal's (4% at normal incidence, as the version-7 lighting
    // takes them), normalised so that it carries the same energy however
    // broad the exponent makes it.
    specularPower = textureMeta2.y;
    specularScale = 0.04 * (specularPower + 8.0) / 25.132741;
#endif
    normalScale = textureMeta2.w;
#endif
#if defined(FORCE_OPAQUE)
    albedo.a = 1.0;
#endif
    ModelAlphaTest(albedo.a);
#if defined(DEBUG_ALBEDO)
    if (ShowDebugView(albedo.rgb)) return;
#endif

    vec3 normal = normalize(vNormal);
#if defined(FACE_NORMAL) || defined(DEBUG_WIREFRAME)
    normal = normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
#endif
#if defined(NORMAL_MAP) && defined(TEXTURE_ATLAS)
#if defined(PER_FRAGMENT_TANGENTS)
    mat3 frame = TangentFrameFromDerivatives(normal, vWorldPosition, vTextureUV);
#else
    mat3 frame = TangentFrame(normal, vTangent);
#endif
    normal = ApplyNormalMap(frame, SampleModelNormalMap(vTextureUV, vMaterialSettingsSlotXY_BatchFlags.xy, textureMeta2),
                            normalScale);
#endif
#if defined(DEBUG_NORMALS)
    if (ShowDebugView(normal * 0.5 + 0.5)) return;
#endif

    vec3 toViewer = normalize(uCameraPosition - vWorldPosition);
    float shadow = SunShadowTerm(vWorldPosition, viewDepth, screenUV);
#if defined(SUNLIGHT_SHADOWS)
#if defined(DEBUG_SUNLIGHT_SHADOW_CASCADE) && !defined(DEFERRED_SHADOWS)
    if (ShowDebugView(GetSunlightShadowCascadeColour(vWorldPosition, viewDepth) * shadow)) return;
#endif
#endif

    LightingTerms light = ClearLightingTerms();
#if defined(UNLIT_SHADING)
    light.diffuse = vec3(1.0);
#else
#if defined(MW7_MATERIAL) && defined(TEXTURE_ATLAS)
    MW7MaterialSettings material = getMW7MaterialSettings(
        vMaterialSettingsSlotXY_BatchFlags.xy, ModelAnimatedUV(vTextureUV, vMaterialSettingsSlotXY_BatchFlags.xy));
    EvaluateDirLightMetalRough(light, normal, toViewer, uInvSunDirection, uSunColour, shadow, albedo.rgb,
                               material.roughness, material.metalness);
    specularPower = RoughnessToSpecularPower(material.roughness);
#else
    EvaluateDirLight(light, normal, toViewer, uInvSunDirection, uSunColour, shadow, specularPower, specularScale);
#endif
    vec3 ambient = uAmbientColour;
#if defined(IRRADIANCE_LIGHTING)
    ambient = EvaluateSHLighting2ndOrder(normal, uIrradianceSHCoefs);
#endif
#if defined(SSAO)
    ambient *= texture2DLodCompat(uSSAOMap, screenUV, 0.0).r;
#endif
    light.diffuse += ambient;
#if defined(POINT_LIGHTING)
#if defined(POINT_LIGHTING_VERTEX_DATA)
    light.diffuse += EvaluatePointLights(vTilePosition, normal, toViewer, specularPower, light.specular);
#else
    light.diffuse += EvaluatePointLights(vWorldPosition, normal, toViewer, specularPower, light.specular);
#endif
#endif
#endif
#if defined(DISCRETIZED_LUMINANCE)
    light.diffuse = DiscretizeLuminance(light.diffuse);
#endif
#if defined(CAUSTICS)
    light.diffuse += CausticsTerm(vWorldPosition, normal) * uSunColour * shadow;
#endif

    vec3 colour = albedo.rgb * light.diffuse + light.specular;
#if defined(GLOBAL_ENVIRONMENTMAPPING)
    colour += SampleEnvironment(uGlobalEnvironmentMap, reflect(-toViewer, normal), uGlobalEnvironmentMappingParams) *
              specularScale;
#endif
#if defined(VIEWPORTMAP)
    colour = mix(colour, ViewportMapColour(screenUV), ViewportMapAmount());
#endif
#if defined(HDR_SCALE)
    colour = HDRScale(vec4(colour, 1.0), specularScale).rgb;
#endif
#if defined(LIGHT_SCATTERING) || defined(FOG_DISTANCE)
    colour = ApplyLightScattering(colour);
#endif
#if defined(VOLUMETRIC_SCATTERING)
    colour = ApplyVolumetrics(colour, screenUV);
#endif
#if defined(DEBUG_MATERIAL_HIGHLIGHT)
    colour = mix(colour, vec3(1.0, 0.0, 1.0), uDebugMaterialHighlight);
#endif
#if defined(DEBUG_GEOMETRY_INSTANCE_COLOUR)
    colour = mix(colour, uDebugInstanceColour.rgb, uDebugInstanceColour.a);
#endif
#if defined(TINT)
    colour = mix(colour, uTint.rgb * colour, uTint.a);
#endif
    float alpha = albedo.a;
#if defined(PREMULTIPLY_ALPHA)
    colour *= alpha;
#endif
    gl_FragColor = vec4(colour, alpha);
}
