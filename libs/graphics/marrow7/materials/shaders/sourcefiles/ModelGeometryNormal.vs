// Normal and depth output vertex shader: the model placed as in the
// geometry pass, with its world normal (and tangent) for the pixel stage.
#include "Shared/ModelGeometryVertexUtils.inc"

void main()
{
    vec4 position = vec4(aVertexPosition_BoneLabel.xyz * uVertexScale, 1.0);
    vec3 normal = aVertexNormal_BatchFlags.xyz;
#if defined(ANIMATION_VERTEX)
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
#if defined(VERTEX_COLOUR) && defined(ALPHA_ENABLED)
    vVertexAlbedo = aVertexColour;
#endif
#if defined(TEXTURE_ATLAS) && (defined(NORMAL_MAP) || defined(ALPHA_ENABLED))
    vTextureUV = aTextureUV;
#endif
    vMaterialSettingsSlotXY_BatchFlags = vec3(aMaterialSettingsSlotXY_TilePositionXZ.xy, aVertexNormal_BatchFlags.w);
    gl_Position = uViewProjMatrix * world;
#if defined(MODEL_GEOMETRY_DEPTH_BIAS)
    gl_Position.z -= 0.0001 * gl_Position.w;
#endif
#if defined(PUSH_TO_FARPLANE)
    gl_Position.z = gl_Position.w * MODEL_PUSH_TO_FARPLANE_DEPTH;
#endif
}
