// Terrain normal and depth output vertex shader: the vertex in the world
// with its normal, and the layer data when normal maps are sampled.
void main()
{
    vec4 world = uModelMatrix * vec4(aVertexPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = normalize(Mat4ToMat3(uModelMatrix) * aVertexNormal_FogProportion.xyz);
#if defined(TEXTURE_ATLAS) && defined(NORMAL_MAP)
    vMaterialSettingsSlots1D = vec4(aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.x + aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.y * 42.0,
                                    aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.z + aMaterialSettingsSlotXY_MaterialSettingsSlotXY2.w * 42.0,
                                    aMaterialSettingsSlotXY3.x + aMaterialSettingsSlotXY3.y * 42.0, uAtlasMeta.z);
    vTextureScale = aTextureScale;
    vTextureWeight = aTextureWeight;
#endif
    gl_Position = uViewProjMatrix * world;
}
