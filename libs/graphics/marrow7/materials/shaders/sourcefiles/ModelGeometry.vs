// Model geometry vertex shader: bones or skinning, scale and the model
// matrix place the vertex in the world; the vertex colour (gamma-corrected,
// animated and tinted as asked), the normal and tangent, the atlas UV and
// the material slot go to the pixel stage with the scattering and fog terms.
#include "Shared/ModelGeometryVertexUtils.inc"

void main()
{
    vec4 position = vec4(aVertexPosition_BoneLabel.xyz * uVertexScale, 1.0);
    vec3 normal = aVertexNormal_BatchFlags.xyz;
#if defined(ANIMATION_VERTEX)
    float label = ModelLabelOf(aVertexPosition_BoneLabel.w);
#if defined(ANIMATION_SKINNED_VERTEX)
    mat4 bone = GetBoneMatrixSkinned();
#else
    mat4 bone = GetBoneMatrixRigid(ModelBoneOf(aVertexPosition_BoneLabel.w));
#endif
    position = bone * position;
    normal = mat3(bone) * normal;
#endif
    vec4 world = uModelMatrix * position;
    vWorldPosition = world.xyz;
    vNormal = normalize(Mat4ToMat3(uModelMatrix) * normal);
#if defined(NORMAL_MAP)
    vTangent = vec4(normalize(Mat4ToMat3(uModelMatrix) * aVertexTangent.xyz), aVertexTangent.w);
#endif
#if defined(POINT_LIGHTING_VERTEX_DATA) && defined(POINT_LIGHTING)
    vTilePosition = vec3(aMaterialSettingsSlotXY_TilePositionXZ.z, aVertexColourUnwhitenedRGB_TilePositionLevel.w,
                         aMaterialSettingsSlotXY_TilePositionXZ.w);
#endif
#if defined(VERTEX_COLOUR)
    vec4 colour = aVertexColour;
#if defined(GAMMA_CORRECT_INPUTS)
    colour.rgb = SRGBToLinear(colour.rgb);
#endif
#if defined(ANIMATION_VERTEX) && (defined(ANIMATION_COLOUR_HSL) || defined(ANIMATION_COLOUR_RGB))
    vec4 delta = uLabelDeltas[int(clamp(label, 0.0, 31.0))];
#if defined(ANIMATION_COLOUR_HSL)
    colour.rgb = HSLToRGB(clamp(RGBToHSL(colour.rgb) + delta.xyz, 0.0, 1.0));
#else
    colour.rgb = clamp(colour.rgb + delta.rgb, 0.0, 1.0);
#endif
    colour.a = clamp(colour.a + delta.a, 0.0, 1.0);
#endif
#if defined(TINT)
#if defined(TINT_SHIFT_HSL)
    colour.rgb = HSLToRGB(clamp(RGBToHSL(colour.rgb) + uTint.xyz, 0.0, 1.0));
#else
    colour.rgb = mix(colour.rgb, uTint.rgb, uTint.a);
#endif
#endif
#if defined(DEBUG_VERTEX_BONE_COLOUR)
    colour.rgb = fract(vec3(aVertexPosition_BoneLabel.w) * vec3(0.13, 0.37, 0.71));
#endif
    // The fade runs from -1 (fading in, unseen) to 0 (fully shown).
    colour.a *= clamp(1.0 + uFade, 0.0, 1.0);
    vVertexAlbedo = colour;
#endif
#if defined(TEXTURE_ATLAS)
    vTextureUV = aTextureUV;
#endif
    vMaterialSettingsSlotXY_BatchFlags = vec3(aMaterialSettingsSlotXY_TilePositionXZ.xy, aVertexNormal_BatchFlags.w);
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
#if defined(CLIP_PLANE)
    gl_ClipDistance[0] = dot(vec4(world.xyz, 1.0), uClipPlane);
#endif
    gl_Position = uViewProjMatrix * world;
#if defined(MODEL_GEOMETRY_DEPTH_BIAS) || defined(DEBUG_VERTEX_DEPTH_BIAS)
    gl_Position.z -= 0.0001 * gl_Position.w;
#endif
#if defined(PUSH_TO_FARPLANE)
    gl_Position.z = gl_Position.w * MODEL_PUSH_TO_FARPLANE_DEPTH;
#endif
}
