// Billboard vertex shader: the corner offset (aBillboardSize) spans a quad
// facing the camera around the model-space centre, moved by the bone or
// the billboard label's transform; colour with fade, atlas UV and slot, and
// the scattering and fog terms.
#include "Shared/ModelGeometryVertexUtils.inc"

void main()
{
    vec4 centre = vec4(aVertexPositionDepthOffset.xyz, 1.0);
#if defined(ANIMATION_VERTEX)
    centre = GetBoneMatrixRigid(aBone_Label_BillboardLabel_Joint.x) * centre;
#endif
    vec2 size = aBillboardSize;
    vec4 colour = aVertexColour;
#if defined(ANIMATION_BILLBOARD)
    int billboardLabel = int(clamp(aBone_Label_BillboardLabel_Joint.z, 0.0, 19.0));
    vec4 labelTransform = uBillboardLabelTransforms[billboardLabel];
    centre.xyz += labelTransform.xyz;
    size *= labelTransform.w;
#if defined(ANIMATION_COLOUR_HSL) || defined(ANIMATION_COLOUR_RGB)
    vec4 delta = uLabelDeltas[int(clamp(aBone_Label_BillboardLabel_Joint.y, 0.0, 31.0))];
#if defined(ANIMATION_COLOUR_HSL)
    colour.rgb = HSLToRGB(clamp(RGBToHSL(colour.rgb) + delta.xyz, 0.0, 1.0));
#else
    colour.rgb = clamp(colour.rgb + delta.rgb, 0.0, 1.0);
#endif
#endif
#endif
    vec4 world = uModelMatrix * centre;
    vec3 right = vec3(uViewMatrix[0][0], uViewMatrix[1][0], uViewMatrix[2][0]);
    vec3 up = vec3(uViewMatrix[0][1], uViewMatrix[1][1], uViewMatrix[2][1]);
    world.xyz += right * size.x + up * size.y;
    // The depth offset pulls the quad towards the camera so it does not cut into its model.
    vec3 toCamera = normalize(uCameraPosition - world.xyz);
    world.xyz += toCamera * aVertexPositionDepthOffset.w;
    // The model's fade runs from -1 (fading in, unseen) to 0 (fully shown).
    colour.a *= clamp(1.0 + uFade, 0.0, 1.0);
    vVertexAlbedo = colour;
    vTextureUV = aMaterialSettingsSlotXY_UV.zw;
    vMaterialSettingsSlotXY = aMaterialSettingsSlotXY_UV.xy;
#if (defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)) || defined(FOG_DISTANCE)
    vec3 inscatter = vec3(0.0);
    vec3 outscatter = vec3(1.0);
#if defined(LIGHT_SCATTERING) && defined(SUNLIGHT_DIRECT_LIGHTING)
    ComputeLightScattering(world.xyz, inscatter, outscatter);
#endif
#if defined(FOG_DISTANCE)
    ApplyDistanceFog(length(world.xyz - uCameraPosition), world.y - uCameraPosition.y, inscatter, outscatter);
#endif
    vScatteringInscatter = inscatter;
    vScatteringOutscatter = outscatter;
#endif
    gl_Position = uViewProjMatrix * world;
#if defined(PUSH_TO_FARPLANE)
    gl_Position.z = gl_Position.w * MODEL_PUSH_TO_FARPLANE_DEPTH;
#endif
}
