// Highlight outline vertex shader: the model pushed out along its normals
// by the highlight scale (in view space, so the outline keeps its width on
// screen), animated as in the geometry pass.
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
    vec3 worldNormal = normalize(Mat4ToMat3(uModelMatrix) * normal);
    float viewDepth = max((uViewMatrix * world).z, 1.0);
    world.xyz += worldNormal * uHighlightScale * viewDepth * 0.01;
    vWorldPosition = world.xyz;
    vNormal = worldNormal;
#if defined(VERTEX_COLOUR) && defined(ALPHA_ENABLED)
    vVertexAlbedo = aVertexColour;
#endif
#if defined(TEXTURE_ATLAS) && defined(ALPHA_ENABLED)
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
