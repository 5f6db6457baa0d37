// Terrain normal and depth output pixel shader: the view-space normal
// packed into two channels and the linear view depth into two more; the
// first layer's normal map (its material's second texture) bends the
// normal when asked.
#include "Shared/NormalDepth.inc"
#include "Shared/NormalMap.inc"
#if defined(TEXTURE_ATLAS) && defined(NORMAL_MAP) && defined(MW7_MATERIAL)
#include "Shared/TerrainTextureMW7.inc"
#elif defined(TEXTURE_ATLAS) && defined(NORMAL_MAP)
#include "Shared/TerrainTexture.inc"
#endif
#if defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
#include "Shared/StippleTransparencyUtils.inc"
#endif

void main()
{
    float viewDepth = (uViewMatrix * vec4(vWorldPosition, 1.0)).z;
#if defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
    StippleTransparencyClip(gl_FragCoord.xy, viewDepth);
#endif
    vec3 normal = normalize(vNormal);
#if defined(TEXTURE_ATLAS) && defined(NORMAL_MAP)
    vec4 textureMeta1;
    vec4 textureMeta2;
    getTextureSettings(TerrainSlotXY(vMaterialSettingsSlots1D.x), textureMeta1, textureMeta2);
    vec2 uv = TerrainLayerUV(vTextureScale.x, vWorldPosition.xz);
    mat3 frame = TangentFrameFromDerivatives(normal, vWorldPosition, uv);
    normal = ApplyNormalMap(frame, TerrainLayerTexel(vMaterialSettingsSlots1D.x, vTextureScale.x, vWorldPosition.xz, 1),
                            textureMeta2.w);
#endif
    vec3 viewNormal = normalize(Mat4ToMat3(uViewMatrix) * normal);
    gl_FragColor = PackNormalDepth(viewNormal, viewDepth, uZBufferParams.y);
}
