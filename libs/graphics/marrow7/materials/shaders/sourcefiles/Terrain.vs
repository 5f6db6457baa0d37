// Terrain vertex shader: the tile vertex in the world, its colour
// (gamma-corrected as asked, faded), normal, per-vertex irradiance, the
// three texture layers' slots, scales and weights, and the scattering and
// fog terms (the fog proportion scales the fog of each vertex).
void main()
{
    vec4 world = uModelMatrix * vec4(aVertexPosition, 1.0);
    float viewDepth = (uViewMatrix * world).z;
    vWorldPos_ViewSpaceDepth = vec4(world.xyz, viewDepth);
    vec4 colour = aVertexColour;
#if defined(GAMMA_CORRECT_INPUTS)
    colour.rgb = SRGBToLinear(colour.rgb);
#endif
    // The fade runs from -1 (fading in, unseen) to 0 (fully shown).
    colour.a *= clamp(1.0 + uFade, 0.0, 1.0);
    vVertexAlbedo = colour;
    vec3 normal = normalize(Mat4ToMat3(uModelMatrix) * aVertexNormal_FogProportion.xyz);
#if defined(SUNLIGHT_DIRECT_LIGHTING) || defined(NORMAL_MAP) || defined(DEBUG_NORMALS)
    vWorldNormal = normal;
#endif
#if defined(IRRADIANCE_LIGHTING) && !defined(NORMAL_MAP)
    vAmbientColour = EvaluateSHLighting2ndOrder(normal, uIrradianceSHCoefs);
#endif
#if defined(TEXTURE_ATLAS)
    vMaterialSettingsSlots1D = vec4(aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.x + aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.y * 42.0,
                                    aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.z + aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.w * 42.0,
                                    aMaterialSettingsSlotXY3.x + aMaterialSettingsSlotXY3.y * 42.0, uAtlasMeta.z);
    vTextureScale = aTextureScale;
    vTextureWeight = aTextureWeight;
#endif
    vMaterialProperties = aMaterialProperties;
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    vec3 inscatter = vec3(0.0);
    vec3 outscatter = vec3(1.0);
#if defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)
    ComputeLightScattering(world.xyz, inscatter, outscatter);
#endif
    // Terrain fog comes in through the vertex's fog proportion.
    float fog = clamp(aVertexNormal_FogProportion.w, 0.0, 1.0);
    vScatteringInscatter = inscatter;
    vScatteringOutscatter = mix(outscatter, vec3(1.0), 1.0 - fog);
#endif
    gl_Position = uViewProjMatrix * world;
}
