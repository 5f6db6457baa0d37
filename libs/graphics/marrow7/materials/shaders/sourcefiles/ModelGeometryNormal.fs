// Normal and depth output pixel shader: the view-space normal packed into two channels and the linear view depth into two more,
// for ambient occlusion and the outline pass; with FACE_NORMAL the
// geometric normal goes to a second target.
#include "Shared/NormalDepth.inc"
#include "Shared/NormalMap.inc"
#if defined(STIPPLE_TRANSPARENCY_CLIP_NEAR) || defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
#include "Shared/StippleTransparencyUtils.inc"
#endif
#if defined(STIPPLE_TRANSPARENCY_CUTOUT)
#include "Shared/StippleCutoutUtils.inc"
#endif

void main()
{
    vec4 viewPosition = uViewMatrix * vec4(vWorldPosition, 1.0);
    float viewDepth = viewPosition.z;
#if defined(STIPPLE_TRANSPARENCY_CLIP_NEAR) || defined(STIPPLE_TRANSPARENCY_CLIP_FAR)
    StippleTransparencyClip(gl_FragCoord.xy, viewDepth);
#endif
#if defined(STIPPLE_TRANSPARENCY_CUTOUT)
    StippleCutoutClip(gl_FragCoord.xy, gl_FragCoord.xy * uViewportLookupScale.xy, viewDepth);
#endif
    float alpha = 1.0;
#if defined(VERTEX_COLOUR) && defined(ALPHA_ENABLED)
    alpha *= vVertexAlbedo.a;
#endif
    vec3 normal = normalize(vNormal);
#if defined(TEXTURE_ATLAS) && (defined(ALPHA_ENABLED) || defined(NORMAL_MAP))
    vec4 textureMeta1;
    vec4 textureMeta2;
    getTextureSettings(vMaterialSettingsSlotXY_BatchFlags.xy, textureMeta1, textureMeta2);
    float wrapping = getTextureWrapping(textureMeta2);
#if defined(ALPHA_ENABLED)
    alpha *= getTexel(vTextureUV, textureMeta1, uAtlasMeta, wrapping, uTextureAtlas).a;
#endif
#if defined(NORMAL_MAP)
    vec4 normalMeta = getTextureRect(vMaterialSettingsSlotXY_BatchFlags.xy, 1);
#if defined(PER_FRAGMENT_TANGENTS)
    mat3 frame = TangentFrameFromDerivatives(normal, vWorldPosition, vTextureUV);
#else
    mat3 frame = TangentFrame(normal, vTangent);
#endif
    normal = ApplyNormalMap(frame, getTexel(vTextureUV, normalMeta, uAtlasMeta, wrapping, uTextureAtlas),
                            textureMeta2.w);
#endif
#endif
#if defined(ALPHA_ENABLED)
    if (alpha <= uAlphaTestThreshold)
    {
        discard;
    }
#endif
    vec3 viewNormal = normalize(Mat4ToMat3(uViewMatrix) * normal);
    gl_FragColor = PackNormalDepth(viewNormal, viewDepth, uZBufferParams.y);
#if defined(FACE_NORMAL)
    vec3 faceNormal = normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
    fFaceNormal = vec4(faceNormal * 0.5 + 0.5, 1.0);
#endif
}
