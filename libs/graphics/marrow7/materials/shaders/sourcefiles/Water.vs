// Water vertex shader: the surface vertex (xyz, w the water depth under it)
// in the world, its colour, the flow mask and view depth, the three flow
// directions with their noise, and the normal-map, foam and emissive UVs
// they move, packed into the varyings; scattering and fog terms.
vec2 WaterFlowUV(vec2 worldXZ, vec2 flow, float phase)
{
    return worldXZ * uWaterNormalMapTextureScales_FlowNoiseScale.x + flow * phase;
}

void main()
{
    vec4 world = uModelMatrix * vec4(aWaterPosition_Depth.xyz, 1.0);
    float viewDepth = (uViewMatrix * world).z;
    vPosition_WaterDepth = vec4(world.xyz, aWaterPosition_Depth.w);
    vec4 colour = aVertexColour;
#if defined(GAMMA_CORRECT_INPUTS)
    colour.rgb = SRGBToLinear(colour.rgb);
#endif
    vColour = colour;
    vFlowControlMask_ViewSpaceDepth = vec4(aWaterFlowDataFlowNoise2_FlowIndex_Spare.zw, aWaterFlowDataFlowNoise0_FlowNoise1.x,
                                           viewDepth);
    float noiseScale = uWaterNormalMapTextureScales_FlowNoiseScale.w;
    vec2 flow0 = aWaterFlowDataPatchFlow0 * (1.0 + aWaterFlowDataFlowNoise0_FlowNoise1.xy * noiseScale);
    vec2 flow1 = aWaterFlowDataPatchFlow1 * (1.0 + aWaterFlowDataFlowNoise0_FlowNoise1.zw * noiseScale);
    vec2 flow2 = aWaterFlowDataPatchFlow2 * (1.0 + aWaterFlowDataFlowNoise2_FlowIndex_Spare.xy * noiseScale);
    vNoisyPatchFlow0_NoisyPatchFlow1 = vec4(flow0, flow1);
    float phase = uWaterTickFade.x;
    vec2 uv00 = WaterFlowUV(world.xz, flow0, phase);
    vNoisyPatchFlow2_UVPack_NormalsFlow0Map0 = vec4(flow2, uv00);
#if defined(WATER_GLES2_COMPAT_VARYINGS)
    vUVPack_NormalsFlow1Map0_NormalsFlow2Map0 = vec4(WaterFlowUV(world.xz, flow1, phase), WaterFlowUV(world.xz, flow2, phase));
#else
    vec2 scales = uWaterNormalMapTextureScales_FlowNoiseScale.yz;
    vUVPack_NormalsFlow0Map1_NormalsFlow0Map2 = vec4(WaterFlowUV(world.xz * scales.x, flow0, phase),
                                                     WaterFlowUV(world.xz * scales.y, flow0, phase));
    vUVPack_NormalsFlow1Map0_NormalsFlow1Map1 = vec4(WaterFlowUV(world.xz, flow1, phase),
                                                     WaterFlowUV(world.xz * scales.x, flow1, phase));
    vUVPack_NormalsFlow1Map2_NormalsFlow2Map0 = vec4(WaterFlowUV(world.xz * scales.y, flow1, phase),
                                                     WaterFlowUV(world.xz, flow2, phase));
    vUVPack_NormalsFlow2Map1_NormalsFlow2Map2 = vec4(WaterFlowUV(world.xz * scales.x, flow2, phase),
                                                     WaterFlowUV(world.xz * scales.y, flow2, phase));
    for (int i = 0; i < 3; ++i)
    {
        float macroScale = 0.125 * float(i + 1);
        vUVPack_NormalMapMacroUV_EmissiveUV[i] = vec4(world.xz * macroScale, world.xz * 0.0625);
    }
    vUVPack_FoamUV = world.xz * 0.25 + flow0 * phase;
#endif
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    vec3 inscatter = vec3(0.0);
    vec3 outscatter = vec3(1.0);
#if defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)
    ComputeLightScattering(world.xyz, inscatter, outscatter);
#endif
    vScatteringInscatter = inscatter;
    vScatteringOutscatter = outscatter;
#endif
#if defined(CLIP_PLANE)
    gl_ClipDistance[0] = dot(vec4(world.xyz, 1.0), uClipPlane);
#endif
    gl_Position = uViewProjMatrix * world;
}
