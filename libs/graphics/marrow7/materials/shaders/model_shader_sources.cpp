// The sources of the six model shader types: geometry, highlight, normal
// and depth output, sunlight and point-light shadows, billboards.
#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/materials/shaders/source_writer.h"
#include "graphics/shaderlib/pack_utils.h"

namespace tvk::graphics {

namespace {

// Writes the same seven attributes whatever effects are requested, so the geometry, highlight,
// normal and both shadow vertex stages share one vertex interface. Several are packed:
// aVertexPosition_BoneLabel.w, for example, carries two integers that ShadowVertexMain takes
// apart. Billboards declare a set of their own.
void ModelAttributes(SourceWriter& w) {
    w.Attribute("vec4", "aVertexPosition_BoneLabel")
        .Attribute("vec2", "aTextureUV")
        .Attribute("vec4", "aVertexNormal_BatchFlags")
        .Attribute("vec4", "aVertexTangent")
        .Attribute("vec4", "aVertexColour")
        .Attribute("vec4", "aVertexColourUnwhitenedRGB_TilePositionLevel")
        .Attribute("vec4", "aMaterialSettingsSlotXY_TilePositionXZ");
}

// Adds the per-vertex bone and weight attributes on top of ModelAttributes, and writes nothing
// unless ANIMATION_SKINNED_VERTEX is requested. GLSL only needs these lines ahead of the code that
// reads them, so callers may place the call before or after the other uniforms.
void Skin(SourceWriter& w) {
    if (!w.Has(ANIMATION_SKINNED_VERTEX)) return;
    w.Attribute("vec4", "aVertexSkinBones").Attribute("vec4", "aVertexSkinWeights").Uniform("float", "uSmoothSkinning");
}

// Declares the bone palette when ANIMATION_VERTEX is requested. Pass labels as true when the
// shader text reads uLabelDeltas, as ShadowVertexMain does; the array has 32 entries, so label
// indices run from 0 to 31. Pass false when the caller declares uLabelDeltas itself, since GLSL
// rejects a second declaration of the same name.
void Bones(SourceWriter& w, bool labels) {
    if (!w.Has(ANIMATION_VERTEX)) return;
    w.Uniform("vec4", "uBoneTransforms[168]");
    if (labels) w.Uniform("vec4", "uLabelDeltas[32]");
}

void ModelMatrixAndScale(SourceWriter& w) { w.Uniform("mat4", "uModelMatrix").Uniform("float", "uVertexScale"); }

// The atlas lookup in the dynamic mode and the settings file.
void AtlasTail(SourceWriter& w, const TextureAtlasLookup& lookup) {
    // Without the atlas effect nothing is written, so callers can call this unconditionally just
    // before their body file. The lookup text goes in ahead of the settings file.
    if (!w.Has(TEXTURE_ATLAS)) return;
    w.Text(lookup.BuildFSFragment(w.Requested(), TEXTURE_ATLAS_LOOKUP_DYNAMIC, w.Facts())).SettingsFile();
}

// The shadow passes' vertex main: rigid bones, the label's colour delta,
// atlas varyings; worldOutput adds the world position for point lights.
void ShadowVertexMain(SourceWriter& w, bool worldOutput) {
    // Albedo exists when there is either a vertex colour or a bone label that can change it.
    // ShadowAlbedo makes the same test for the pixel stage, and the vertex sources make it again
    // when they declare vVertexAlbedo; all of them have to agree, or main would write or read a
    // varying that was never declared.
    const bool albedo = w.Has(VERTEX_COLOUR) || w.Has(ANIMATION_VERTEX);
    w.Text("\nvoid main()\n{\n    vec3 position = aVertexPosition_BoneLabel.xyz;\n");
    // The w component packs label * 256 + bone. For 773.0, floor(773 / 256) gives label 3, and 773
    // - 3 * 256 leaves bone 5. The bone part must therefore stay below 256. Both locals exist only
    // with ANIMATION_VERTEX, so the later lines that name them repeat that test.
    if (w.Has(ANIMATION_VERTEX)) {
        w.Text("    float label = floor(aVertexPosition_BoneLabel.w / 256.0);\n"
               "    float bone = aVertexPosition_BoneLabel.w - label * 256.0;\n");
    }
    if (albedo) {
        // Without a vertex colour the albedo starts as opaque white, so that a label delta still
        // has a value to act on.
        w.Text(w.Has(VERTEX_COLOUR) ? "    vVertexAlbedo = aVertexColour;\n" : "    vVertexAlbedo = vec4(1.0, 1.0, 1.0, 1.0);\n");
        // The delta is added, not multiplied, and the sum is clamped to 0..1. From white, an alpha
        // delta of -0.25 gives 0.75, while a positive delta changes nothing. This alpha is what
        // the pixel stage tests, so fading a label out also removes its shadow.
        if (w.Has(ANIMATION_VERTEX)) {
            w.Text("    vVertexAlbedo = clamp(vVertexAlbedo + uLabelDeltas[int(label)], 0.0, 1.0);\n");
        }
    }
    // Passes the UV and the material slot to the pixel stage. AssignTextureAtlasVaryings is called
    // here but not defined in this text, so the caller has to insert the vertex utilities before
    // main.
    if (w.Has(TEXTURE_ATLAS)) {
        w.Text("    AssignTextureAtlasVaryings(vTextureUV, vMaterialSettingsSlotXY, aTextureUV, "
               "aMaterialSettingsSlotXY_TilePositionXZ.xy);\n");
    }
    // The scale is applied to xyz only, with w fixed at 1.0, so the translations in the matrices
    // that follow are not scaled.
    w.Text("    vec4 scaledPosition = vec4(position * uVertexScale, 1.0);\n");
    // The bone factor is spliced between the object matrix and the position. Matrices act from
    // right to left, so a vertex is scaled, then moved by its bone, then by the object matrix.
    // Without ANIMATION_VERTEX the factor is an empty string and the product closes up.
    const char* const bone = w.Has(ANIMATION_VERTEX) ? " * GetBoneMatrixRigid(bone)" : "";
    // The result goes straight into gl_Position with no separate view or projection step, so in
    // the shadow passes uModelMatrix has to hold the whole transform to clip space.
    w.Text(std::string("    gl_Position = uModelMatrix") + bone + " * scaledPosition;\n");
    // The world position uses the same bone factor and scaled position as gl_Position, which keeps
    // the distance computed per pixel in step with the rasterised shape. It needs uWorldMatrix and
    // vWorldPos, which only the point-light vertex source declares.
    if (worldOutput) {
        w.Text(std::string("    vWorldPos = uWorldMatrix") + bone + " * scaledPosition;\n");
        w.ZRemap(false);
    } else {
        w.ZRemap();
    }
    w.Text("}\n");
}

// Pixel-side twin of the albedo test in ShadowVertexMain. Change the two together, along with the
// conditions on the vVertexAlbedo outputs in the shadow vertex sources.
bool ShadowAlbedo(const SourceWriter& w) { return w.Has(VERTEX_COLOUR) || w.Has(ANIMATION_VERTEX); }

// An alpha test is worth writing only if the material may be see-through and something supplies an
// alpha. With ALPHA_ENABLED but no vertex colour, animation or atlas, alpha would stay at its
// initial 1.0, so this returns false and callers leave the test out.
bool ShadowAlphaTested(const SourceWriter& w) {
    return (w.Has(ALPHA_ENABLED) || w.Has(REFRACTION)) && (ShadowAlbedo(w) || w.Has(TEXTURE_ATLAS));
}

// The shadow passes' alpha test: declarations, then main up to the test.
void ShadowAlphaTestOpening(SourceWriter& w, const TextureAtlasLookup& lookup, bool worldInput) {
    // Leaves main open after the test: the caller must append whatever else the pass writes and
    // the closing brace. Set worldInput only when the vertex stage outputs vWorldPos, as the
    // point-light one does.
    const bool albedo = ShadowAlbedo(w);
    w.Uniform("highp float", "uTextureAnimationTime");
    if (w.Has(TEXTURE_ATLAS)) w.AtlasUniforms();
    w.Uniform("float", "uAlphaTestThreshold");
    if (worldInput) w.In("highp vec4", "vWorldPos");
    if (albedo) w.In("mediump vec4", "vVertexAlbedo");
    // The UV is interpolated, but the slot is declared flat, because a value blended between two
    // vertices' slots would address an unrelated entry of the settings texture.
    if (w.Has(TEXTURE_ATLAS)) {
        w.In("vec2", "vTextureUV").FlatIn("vec2", "vMaterialSettingsSlotXY");
        w.Text(lookup.BuildFSFragment(w.Requested(), TEXTURE_ATLAS_LOOKUP_DYNAMIC, w.Facts())).SettingsFile();
    }
    w.Text("\nvoid main()\n{\n");
    // Fully transparent albedo is dropped before the atlas is sampled, and whatever the threshold
    // is.
    if (albedo) w.Text("    if (vVertexAlbedo.a == 0.0)\n    {\n        discard;\n    }\n");
    w.Text("    float alpha = 1.0;\n");
    if (w.Has(TEXTURE_ATLAS)) {
        w.Text("    vec4 textureMeta1;\n    vec4 textureMeta2;\n"
               "    getTextureSettings(vMaterialSettingsSlotXY, textureMeta1, textureMeta2);\n"
               "    alpha = getTexel(vTextureUV, textureMeta1, uAtlasMeta, getTextureWrapping(textureMeta2), "
               "uTextureAtlas).a;\n");
    }
    // Texture and vertex alpha multiply, so either can push a fragment under the threshold. A
    // texel alpha of 0.5 with a vertex alpha of 0.5 gives 0.25. The comparison that follows
    // includes equality, so a threshold of 0.25 discards that fragment.
    if (albedo) w.Text("    alpha *= vVertexAlbedo.a;\n");
    w.Text("    if (alpha <= uAlphaTestThreshold)\n    {\n        discard;\n    }\n    gl_FragColor = vec4(0.0);\n");
}

}  // namespace

// ---- MODEL_GEOMETRY -------------------------------------------------------

ModelGeometryVS::ModelGeometryVS()
    : ShaderSource({VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR},
                   {TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL, ANIMATION_VERTEX, ANIMATION_SKINNED_VERTEX,
                    ANIMATION_COLOUR_HSL, ANIMATION_COLOUR_RGB, GAMMA_CORRECT_INPUTS, POINT_LIGHTING,
                    POINT_LIGHTING_VERTEX_DATA, TINT, TINT_SHIFT_HSL, PUSH_TO_FARPLANE, GOURAUD_SHADING, CLIP_PLANE,
                    DEBUG_VERTEX_BONE_COLOUR, DEBUG_VERTEX_DEPTH_BIAS, NORMAL_MAP, MODEL_GEOMETRY_DEPTH_BIAS,
                    FOG_DISTANCE, LIGHT_SCATTERING}) {}

// Assembles the source in the order GLSL needs: the stream's constructor has already written the
// defines and mandatory fragments, then come attributes, uniforms, varyings and helper functions,
// and the body file last, because it may use only names declared above it. A new uniform or
// varying belongs before the File call that ends the method.
std::string ModelGeometryVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ModelAttributes(w);
    Skin(w);
    ModelMatrixAndScale(w);
    w.ViewUniforms();
    Bones(w, true);
    // Three features share the directional light uniforms. One combined test writes the block
    // once; separate tests would declare it twice when, say, GOURAUD_SHADING and sunlight shadows
    // are requested together.
    if (w.Has(SUNLIGHT_SHADOWS) || w.Has(GOURAUD_SHADING) || w.Scat()) w.Text(DirLights::BuildUniforms());
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC);
    if (w.Has(FOG_DISTANCE)) w.File(SHARED_DISTANCE_FOG_UNIFORMS_INC);
    if (w.Has(TINT)) w.Uniform("mediump vec4", "uTint");
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    w.Uniform("float", "uFade").Out("highp vec3", "vWorldPosition").Out("highp vec3", "vNormal");
    if (w.Has(NORMAL_MAP)) w.Out("vec4", "vTangent");
    // vTilePosition needs both point-lighting effects. ModelGeometryFS makes the identical test
    // for its input, and the two must change together.
    if (w.Has(POINT_LIGHTING_VERTEX_DATA) && w.Has(POINT_LIGHTING)) w.Out("vec3", "vTilePosition");
    if (w.Has(VERTEX_COLOUR)) w.Out("mediump vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS)) w.Out("vec2", "vTextureUV");
    // Declared without a condition in both stages, since the batch flags travel with the material
    // slot even when there is no atlas.
    w.FlatOut("vec3", "vMaterialSettingsSlotXY_BatchFlags");
    // Scattering and distance fog share one varyings file, so it is included once for either. The
    // function files below are separate and follow their own effects.
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_VSVARYINGS_INC);
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    if (w.Has(FOG_DISTANCE)) w.File(SHARED_DISTANCE_FOG_FUNCTIONS_INC);
    w.File(MODEL_GEOMETRY_VS);
    return stream.str();
}

ModelGeometryFS::ModelGeometryFS()
    : ShaderSource(
          {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING},
          {IRRADIANCE_LIGHTING, AMBIENT_LIGHTING, DIFFUSE_LIGHTING, SPECULAR_LIGHTING, ALBEDO_LIGHTING, POINT_LIGHTING,
           TEXTURE_ALBEDO_GLOBAL, ALPHA_ENABLED, VERTEX_COLOUR, MW7_MATERIAL, TEXTURE_ATLAS, TEXTURE_ALPHA_USAGE,
           HDR_SCALE, NORMAL_MAP, COMPRESSED_NORMALS, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED,
           SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA, POINT_LIGHT_SHADOWS, DEFERRED_SHADOWS, TRANSLUCENT_SHADOWS,
           POINT_LIGHTING_VERTEX_DATA, POINT_LIGHTING_SPECULAR, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING,
           VOLUMETRIC_SCATTERING, SSAO, VIEWPORTLOOKUPSCALE, VIEWPORTMAP, FOG_DISTANCE, CLIP_PLANE,
           GLOBAL_ENVIRONMENTMAPPING, NORMALIZED_ENVIRONMENTMAPPING, SPECULAR_HORIZON_OCCLUSION, DEBUG_WIREFRAME,
           DEBUG_ALBEDO, DEBUG_NORMALS, DEBUG_TANGENTS, DEBUG_BITANGENTS, DEBUG_FRESNEL, DEBUG_POINTLIGHTS,
           DEBUG_POINTLIGHTS_SPECULAR, DEBUG_GEOMETRY_INSTANCE_COLOUR, DEBUG_VERTEX_BONE_COLOUR,
           DEBUG_SUNLIGHT_SHADOW_CASCADE, GAMMA_CORRECT_INPUTS, DEBUG_EMISSIVE_MAP, DEBUG_EMISSIVE_SCALE,
           DEBUG_SPECULAR_MAP, DEBUG_TEXEL_DENSITY, DEBUG_MW7_EMISSIVE, DEBUG_MW7_METALNESS, DEBUG_MW7_ROUGHNESS,
           DEBUG_MATERIAL_HIGHLIGHT, PUSH_TO_FARPLANE, TINT, TINT_SHIFT_HSL, GOURAUD_SHADING, UNLIT_SHADING,
           FORCE_OPAQUE, CAUSTICS, CAUSTICS_OVERWATER, REFRACTION, PER_FRAGMENT_TANGENTS, ETC_CHANNEL_SWIZZLE,
           STIPPLE_CLIP_PLANE_FADE, STIPPLE_TRANSPARENCY_CUTOUT, PREMULTIPLY_ALPHA, DISCRETIZED_LUMINANCE,
           ANISOTROPY_BRDF}) {}

// Follows the same order as the vertex source: uniforms, varyings, helper functions, then one of
// two body files. The varyings mirror the outputs of ModelGeometryVS in name and condition,
// because an input that is read without a matching output fails at link time.
std::string ModelGeometryFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    const ShaderBuildFacts& facts = w.Facts();
    w.Uniform("highp float", "uTextureAnimationTime").Text(DebugReturn::BuildUniforms()).ViewUniforms();
    // Sunlight and scattering both need the light uniforms, so they are tested together. The
    // scattering uniforms come from the file the vertex stage includes, which keeps the
    // declarations of both stages identical.
    if (w.Has(SUNLIGHT_DIRECT_LIGHTING) || w.Has(LIGHT_SCATTERING)) {
        w.Text(DirLights::BuildUniforms()).File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC).File(LIGHTING_BRDF_BRDF_INC);
    }
    if (w.Has(POINT_LIGHTING)) w.Text(PointLightIndices::BuildUniforms());
    if (w.Has(SUNLIGHT_SHADOWS)) w.SunShadowUniforms(true);
    if (w.Has(POINT_LIGHT_SHADOWS)) w.Text(PointLightShadowMapping::BuildUniforms(facts));
    w.Uniform("float", "uAlphaTestThreshold");
    if (w.Has(TEXTURE_ATLAS)) w.AtlasUniforms();
    if (w.Has(VIEWPORTMAP)) w.Uniform("sampler2D", "uViewportMap").Uniform("vec2", "uViewportMapTextureSize");
    // The environment map uniforms do not depend on any effect here, so the body can name them in
    // each variant.
    w.Uniform("samplerCube", "uGlobalEnvironmentMap").Uniform("vec4", "uGlobalEnvironmentMappingParams");
    if (w.Has(IRRADIANCE_LIGHTING)) w.Text(Irradiance::BuildUniforms());
    if (w.Has(SSAO)) w.Text(AmbientOcclusion::BuildUniforms());
    if (w.Has(REFRACTION)) w.File(SHARED_REFRACTION_UNIFORMS_INC).File(SHARED_REFRACTION_REFRACTION_INC);
    if (w.Has(DEBUG_GEOMETRY_INSTANCE_COLOUR)) w.Uniform("vec4", "uDebugInstanceColour");
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    if (w.Has(DEBUG_TEXEL_DENSITY)) w.Uniform("vec4", "uDebugTexelDensity");
    if (w.Has(DEBUG_EMISSIVE_SCALE)) w.Uniform("float", "uDebugEmissiveScale").Uniform("float", "uDebugEmissiveMaskMultiplier");
    if (w.Has(DEBUG_MATERIAL_HIGHLIGHT)) w.Text(DebugMaterialHighlightEffect::BuildUniforms());
    if (w.Has(TINT)) w.Uniform("vec4", "uTint");
    w.CausticsUniforms();
    // Geometry pushed to the far plane gets neither stipple declaration, even if the stipple
    // effects are requested. Code in the body that reads these uniforms has to exclude
    // PUSH_TO_FARPLANE as well.
    if (!w.Has(PUSH_TO_FARPLANE)) {
        if (w.Has(STIPPLE_CLIP_PLANE_FADE)) w.StippleNearFar();
        if (w.Has(STIPPLE_TRANSPARENCY_CUTOUT)) w.Text(StippleCutoutEffect::BuildUniforms());
    }
    w.In("highp vec3", "vWorldPosition").In("highp vec3", "vNormal");
    if (w.Has(NORMAL_MAP)) w.In("vec4", "vTangent");
    if (w.Has(POINT_LIGHTING_VERTEX_DATA) && w.Has(POINT_LIGHTING)) w.In("vec3", "vTilePosition");
    if (w.Has(VERTEX_COLOUR)) w.In("mediump vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS)) w.In("vec2", "vTextureUV");
    w.FlatIn("vec3", "vMaterialSettingsSlotXY_BatchFlags");
    if (w.Has(LIGHT_SCATTERING) || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSVARYINGS_INC);
    w.Text(TextureCubeUtils::BuildFragment(facts.m_caps.m_sRGBTextures));
    if (w.Has(TEXTURE_ATLAS)) w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_DYNAMIC, facts));
    // With DEFERRED_SHADOWS the 12-tap Poisson filter code is left out, although the sun shadow
    // uniforms above are still written. For example, SUNLIGHT_SHADOWS alone gets uniforms and
    // filter; adding DEFERRED_SHADOWS keeps only the uniforms.
    if (w.Has(SUNLIGHT_SHADOWS) && !w.Has(DEFERRED_SHADOWS)) {
        w.Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, facts));
    }
    if (w.Has(POINT_LIGHT_SHADOWS)) w.Text(PointLightShadowMapping::BuildFSFragment(facts));
    // Scattering takes both function files, fog alone only the pixel one. The vertex functions go
    // first, so the pixel functions can call them.
    if (w.Has(LIGHT_SCATTERING)) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    if (w.Has(LIGHT_SCATTERING) || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSFUNCTIONS_INC);
    if (w.Has(IRRADIANCE_LIGHTING)) w.Text(Irradiance::BuildFSFragment());
    if (w.Has(POINT_LIGHTING)) w.Text(PointLightIndices::BuildFSFragment(facts));
    if (w.Has(HDR_SCALE)) w.Text(BloomHDR::BuildFSFragment());
    // The material model picks a matching pair: the settings helper and the body must be of the
    // same kind. The helper is included just before the body and only with the atlas. AtlasTail is
    // not used here, since the lighting helpers go between the atlas lookup and the settings.
    if (w.Has(MW7_MATERIAL)) {
        if (w.Has(TEXTURE_ATLAS)) w.File(SHARED_TEXTURE_SETTINGS_MW7_INC);
        w.File(MODEL_GEOMETRY_MW7_FS);
    } else {
        if (w.Has(TEXTURE_ATLAS)) w.File(SHARED_TEXTURE_SETTINGS_INC);
        w.File(MODEL_GEOMETRY_FS);
    }
    return stream.str();
}

// ---- MODEL_GEOMETRY_HIGHLIGHT ---------------------------------------------

ModelGeometryHighlightVS::ModelGeometryHighlightVS()
    : ShaderSource({VIEW_TRANSFORMS}, {VERTEX_COLOUR, TEXTURE_ATLAS, ALPHA_ENABLED, ANIMATION_VERTEX,
                                       ANIMATION_SKINNED_VERTEX, PUSH_TO_FARPLANE, MODEL_GEOMETRY_DEPTH_BIAS}) {}

// Shares the attribute, skinning and bone set-up with the geometry pass but asks for no label
// deltas. The define written with uHighlightScale has to stand before any file that tests it.
std::string ModelGeometryHighlightVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ModelAttributes(w);
    Skin(w);
    ModelMatrixAndScale(w);
    w.ViewUniforms();
    Bones(w, false);
    w.Uniform("mediump float", "uHighlightScale").Text("#define MODEL_GEOMETRY_HIGHLIGHT_VS\n");
    w.Out("highp vec3", "vWorldPosition").Out("vec3", "vNormal");
    // The albedo is passed on only when alpha is enabled; ModelGeometryHighlightFS makes the same
    // test for its input.
    if (w.Has(VERTEX_COLOUR) && w.Has(ALPHA_ENABLED)) w.Out("vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS) && w.Has(ALPHA_ENABLED)) w.Out("vec2", "vTextureUV");
    w.FlatOut("vec3", "vMaterialSettingsSlotXY_BatchFlags");
    w.File(MODEL_GEOMETRY_HIGHLIGHT_VS);
    return stream.str();
}

ModelGeometryHighlightFS::ModelGeometryHighlightFS()
    : ShaderSource({VIEW_TRANSFORMS}, {VERTEX_COLOUR, MW7_MATERIAL, TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL, ALPHA_ENABLED,
                                       PER_FRAGMENT_TANGENTS, VIEWPORTLOOKUPSCALE}) {}

// uTint and the stipple near/far uniforms are declared whatever effects are requested, unlike in
// ModelGeometryFS, where each depends on its effect.
std::string ModelGeometryHighlightFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Uniform("highp float", "uTextureAnimationTime").StippleNearFar().ViewUniforms().Uniform("float", "uAlphaTestThreshold");
    if (w.Has(TEXTURE_ATLAS)) w.AtlasUniforms();
    w.Uniform("vec4", "uTint").In("highp vec3", "vWorldPosition").In("vec3", "vNormal");
    if (w.Has(VERTEX_COLOUR) && w.Has(ALPHA_ENABLED)) w.In("vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS)) w.In("vec2", "vTextureUV");
    w.FlatIn("vec3", "vMaterialSettingsSlotXY_BatchFlags");
    AtlasTail(w, m_atlasLookup);
    w.File(MODEL_GEOMETRY_HIGHLIGHT_FS);
    return stream.str();
}

// ---- MODEL_GEOMETRY_NORMAL ------------------------------------------------

ModelGeometryNormalVS::ModelGeometryNormalVS()
    : ShaderSource({VIEW_TRANSFORMS}, {VERTEX_COLOUR, TEXTURE_ATLAS, ALPHA_ENABLED, ANIMATION_VERTEX,
                                       ANIMATION_SKINNED_VERTEX, PUSH_TO_FARPLANE, NORMAL_MAP,
                                       MODEL_GEOMETRY_DEPTH_BIAS}) {}

// Labels are off in the Bones call, so uLabelDeltas is not declared and the body cannot read it.
// The tangent is output under NORMAL_MAP alone, as ModelGeometryNormalFS expects.
std::string ModelGeometryNormalVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ModelAttributes(w);
    Skin(w);
    ModelMatrixAndScale(w);
    w.ViewUniforms();
    Bones(w, false);
    w.Out("highp vec3", "vWorldPosition").Out("vec3", "vNormal");
    if (w.Has(NORMAL_MAP)) w.Out("vec4", "vTangent");
    if (w.Has(VERTEX_COLOUR) && w.Has(ALPHA_ENABLED)) w.Out("vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS) && (w.Has(NORMAL_MAP) || w.Has(ALPHA_ENABLED))) w.Out("vec2", "vTextureUV");
    w.FlatOut("vec3", "vMaterialSettingsSlotXY_BatchFlags");
    w.File(MODEL_GEOMETRY_NORMAL_VS);
    return stream.str();
}

ModelGeometryNormalFS::ModelGeometryNormalFS()
    : ShaderSource({VIEW_TRANSFORMS}, {VERTEX_COLOUR, MW7_MATERIAL, TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL,
                                       ALPHA_ENABLED, COMPRESSED_NORMALS, NORMAL_MAP, PER_FRAGMENT_TANGENTS,
                                       VIEWPORTLOOKUPSCALE, ETC_CHANNEL_SWIZZLE, STIPPLE_CLIP_PLANE_FADE,
                                       STIPPLE_TRANSPARENCY_CUTOUT, DEPTH_ONLY_GEOMETRY_PASS, FACE_NORMAL}) {}

std::string ModelGeometryNormalFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // A depth-only pass needs no pixel work unless a fragment might be thrown away. Alpha and the
    // two stipple effects can do that, so any one of them forces the full source:
    // DEPTH_ONLY_GEOMETRY_PASS alone gives an empty main, but with STIPPLE_CLIP_PLANE_FADE added
    // it does not. A new effect that discards fragments must be added to this test, or depth-only
    // passes would ignore it.
    if (w.Has(DEPTH_ONLY_GEOMETRY_PASS) && !w.Has(ALPHA_ENABLED) && !w.Has(STIPPLE_TRANSPARENCY_CUTOUT) &&
        !w.Has(STIPPLE_CLIP_PLANE_FADE)) {
        w.EmptyMain();
        return stream.str();
    }
    w.Uniform("highp float", "uTextureAnimationTime").ViewUniforms().Uniform("float", "uAlphaTestThreshold");
    if (w.Has(TEXTURE_ATLAS)) w.AtlasUniforms();
    if (w.Has(STIPPLE_CLIP_PLANE_FADE)) w.StippleNearFar();
    if (w.Has(STIPPLE_TRANSPARENCY_CUTOUT)) w.Text(StippleCutoutEffect::BuildUniforms());
    w.In("highp vec3", "vWorldPosition").In("vec3", "vNormal");
    if (w.Has(NORMAL_MAP)) w.In("vec4", "vTangent");
    if (w.Has(VERTEX_COLOUR) && w.Has(ALPHA_ENABLED)) w.In("vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS)) w.In("vec2", "vTextureUV");
    w.FlatIn("vec3", "vMaterialSettingsSlotXY_BatchFlags");
    // Location 1 is a second colour output, so a pass that requests FACE_NORMAL needs a render
    // target bound there to receive it.
    if (w.Has(FACE_NORMAL)) w.Text("layout(location = 1) out vec4 fFaceNormal;\n");
    AtlasTail(w, m_atlasLookup);
    w.File(w.Has(MW7_MATERIAL) ? MODEL_GEOMETRY_NORMAL_MW7_FS : MODEL_GEOMETRY_NORMAL_FS);
    return stream.str();
}

// ---- MODEL_GEOMETRY_SHADOW and MODEL_GEOMETRY_POINT_SHADOW ----------------

ModelGeometryShadowVS::ModelGeometryShadowVS()
    : ShaderSource({}, {VIEW_TRANSFORMS, TEXTURE_ATLAS, VERTEX_COLOUR, ANIMATION_VERTEX, ANIMATION_SKINNED_VERTEX,
                        ALPHA_ENABLED}) {}

// Built on the plain vertex stream, not the MW7 one, so the mandatory fragments and their macros
// are not added. Only the precision defaults are borrowed. Text inserted here cannot count on the
// material settings constants or pack helpers unless it brings them along.
std::string ModelGeometryShadowVS::GetSource(const EffectManager&, const EffectList& requested) const {
    render::VertexShaderSourceStream stream(MW7VertexShaderSourceStream::DefaultPrecisions());
    // The MW7 stream's constructor would write these defines; here it must be done by hand, and
    // before any text that tests them.
    AppendRelevantEffectsAsStringDefines(stream, requested);
    SourceWriter w(stream, requested);
    ModelAttributes(w);
    ModelMatrixAndScale(w);
    w.ViewUniforms();
    // Labels are needed because ShadowVertexMain adds uLabelDeltas to the albedo.
    Bones(w, true);
    if (w.Has(VERTEX_COLOUR) || w.Has(ANIMATION_VERTEX)) w.Out("vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS)) w.Out("vec2", "vTextureUV").FlatOut("vec2", "vMaterialSettingsSlotXY");
    Skin(w);
    // The define precedes the utilities file so that the file can test it, and both precede main,
    // which calls GetBoneMatrixRigid and AssignTextureAtlasVaryings.
    w.Text("#define MODEL_GEOMETRY_SHADOW_VS\n").File(SHARED_MODEL_GEOMETRY_VERTEX_UTILS_INC);
    ShadowVertexMain(w, false);
    return stream.str();
}

ModelGeometryShadowFS::ModelGeometryShadowFS()
    : ShaderSource({}, {MW7_MATERIAL, TEXTURE_ATLAS, VERTEX_COLOUR, ALPHA_ENABLED, TEXTURE_ALPHA_USAGE}) {}

// Opaque casters get an empty main: the rasteriser writes depth by itself, and leaving out discard
// lets the GPU reject hidden fragments early. Otherwise the opening leaves main unfinished after
// the alpha test, and the single brace appended here closes it.
std::string ModelGeometryShadowFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    if (!ShadowAlphaTested(w)) {
        w.EmptyMain();
        return stream.str();
    }
    ShadowAlphaTestOpening(w, m_atlasLookup, false);
    w.Text("}\n");
    return stream.str();
}

ModelGeometryPointShadowVS::ModelGeometryPointShadowVS()
    : ShaderSource({}, {VIEW_TRANSFORMS, TEXTURE_ATLAS, VERTEX_COLOUR, ANIMATION_VERTEX, ANIMATION_SKINNED_VERTEX,
                        ALPHA_ENABLED, POINT_LIGHT_SHADOWS_PASS}) {}

// Like the sunlight version, built on the plain stream with the defines added by hand, but with
// uWorldMatrix and vWorldPos as well. Two matrices are needed because uModelMatrix leads straight
// to clip space, while the pixel stage measures distance in world space.
std::string ModelGeometryPointShadowVS::GetSource(const EffectManager&, const EffectList& requested) const {
    render::VertexShaderSourceStream stream(MW7VertexShaderSourceStream::DefaultPrecisions());
    AppendRelevantEffectsAsStringDefines(stream, requested);
    SourceWriter w(stream, requested);
    ModelAttributes(w);
    Skin(w);
    w.Uniform("mat4", "uModelMatrix").Uniform("mat4", "uWorldMatrix").Uniform("float", "uVertexScale");
    w.ViewUniforms();
    Bones(w, true);
    w.Out("highp vec4", "vWorldPos");
    if (w.Has(VERTEX_COLOUR) || w.Has(ANIMATION_VERTEX)) w.Out("vec4", "vVertexAlbedo");
    if (w.Has(TEXTURE_ATLAS)) w.Out("vec2", "vTextureUV").FlatOut("vec2", "vMaterialSettingsSlotXY");
    w.Text("#define MODEL_GEOMETRY_SHADOW_VS\n").File(SHARED_MODEL_GEOMETRY_VERTEX_UTILS_INC);
    ShadowVertexMain(w, true);
    return stream.str();
}

ModelGeometryPointShadowFS::ModelGeometryPointShadowFS()
    : ShaderSource({}, {MW7_MATERIAL, TEXTURE_ATLAS, VERTEX_COLOUR, ALPHA_ENABLED, TEXTURE_ALPHA_USAGE,
                        POINT_LIGHT_SHADOWS_PASS}) {}

// Never uses an empty main, because the pass replaces the rasterised depth for opaque casters too.
// With the light at the origin, a fragment at (3, 4, 0) and uLightNearFarClip.z at 0.01, the dot
// product is 25 and the stored depth 0.25. No square root is taken, so code that reads this map
// must compare squared distances under the same scale.
std::string ModelGeometryPointShadowFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // The three uniforms sit inside one named block. Where the macros produce a real uniform
    // buffer, their order and types must match the data uploaded to it.
    w.Text("UNIFORM_BUFFER_BEGIN(PointLightShadowPass)\n")
        .Uniform("highp mat4", "uLightViewProjTrans")
        .Uniform("highp vec4", "uLightPos")
        .Uniform("highp vec4", "uLightNearFarClip")
        .Text("UNIFORM_BUFFER_END\n");
    // Both branches declare vWorldPos and leave main open, so the depth code after them can be
    // shared and supplies the closing brace. Discarded fragments never reach it.
    if (ShadowAlphaTested(w)) {
        ShadowAlphaTestOpening(w, m_atlasLookup, true);
    } else {
        w.In("highp vec4", "vWorldPos").Text("\nvoid main()\n{\n");
    }
    // The depth stored is the squared distance to the light, scaled.
    w.Text("    vec3 toLightVec = uLightPos.xyz - vWorldPos.xyz;\n"
           "    gl_FragDepth = dot(toLightVec, toLightVec) * uLightNearFarClip.z;\n}\n");
    return stream.str();
}

// ---- MODEL_BILLBOARDS -----------------------------------------------------

ModelBillboardVS::ModelBillboardVS()
    : ShaderSource({VIEW_TRANSFORMS}, {LOW_PRECISION, ANIMATION_VERTEX, SUNLIGHT_DIRECT_LIGHTING, LIGHT_SCATTERING,
                                       ANIMATION_BILLBOARD, ANIMATION_COLOUR_HSL, ANIMATION_COLOUR_RGB, FOG_DISTANCE,
                                       PUSH_TO_FARPLANE}) {}

// Billboards have their own attribute layout and no uVertexScale; the size comes as a separate
// attribute. The source still follows the usual order, with the body file last.
std::string ModelBillboardVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Attribute("vec4", "aVertexPositionDepthOffset")
        .Attribute("vec4", "aVertexColour")
        .Attribute("vec2", "aBillboardSize")
        .Attribute("vec4", "aMaterialSettingsSlotXY_UV")
        .Attribute("vec4", "aBone_Label_BillboardLabel_Joint")
        .Uniform("mat4", "uModelMatrix");
    w.ViewUniforms().Uniform("float", "uFade");
    // Labels are off because uLabelDeltas is declared under ANIMATION_BILLBOARD instead. Passing
    // true would declare it twice when ANIMATION_VERTEX and ANIMATION_BILLBOARD are both
    // requested, and the shader would not compile.
    Bones(w, false);
    if (w.Has(ANIMATION_BILLBOARD)) w.Uniform("vec4", "uLabelDeltas[32]").Uniform("vec4", "uBillboardLabelTransforms[20]");
    if (w.Scat()) w.Text(DirLights::BuildUniforms()).File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC);
    if (w.Has(FOG_DISTANCE)) w.File(SHARED_DISTANCE_FOG_UNIFORMS_INC);
    // These outputs are unconditional, and ModelBillboardFS reads the same three without a test,
    // so the stages match for any set of effects.
    w.Out("vec4", "vVertexAlbedo").Out("vec2", "vTextureUV").FlatOut("vec2", "vMaterialSettingsSlotXY");
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_VSVARYINGS_INC);
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    if (w.Has(FOG_DISTANCE)) w.File(SHARED_DISTANCE_FOG_FUNCTIONS_INC);
    w.File(MODEL_BILLBOARD_VS);
    return stream.str();
}

ModelBillboardFS::ModelBillboardFS()
    : ShaderSource({}, {MW7_MATERIAL, HDR_SCALE, SUNLIGHT_DIRECT_LIGHTING, LIGHT_SCATTERING, FOG_DISTANCE,
                        ETC_CHANNEL_SWIZZLE}) {}

// The atlas is not optional for billboards: its uniforms, lookup and settings are written without
// testing TEXTURE_ATLAS. The settings helper and body file are again chosen as a pair by
// MW7_MATERIAL.
std::string ModelBillboardFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.In("vec4", "vVertexAlbedo").In("vec2", "vTextureUV").FlatIn("vec2", "vMaterialSettingsSlotXY");
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSVARYINGS_INC);
    w.AtlasUniforms().Uniform("float", "uAlphaTestThreshold");
    w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_DYNAMIC, w.Facts()));
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSFUNCTIONS_INC);
    if (w.Has(HDR_SCALE)) w.Text(BloomHDR::BuildFSFragment());
    if (w.Has(MW7_MATERIAL)) {
        w.File(SHARED_TEXTURE_SETTINGS_MW7_INC).File(MODEL_BILLBOARD_MW7_FS);
    } else {
        w.File(SHARED_TEXTURE_SETTINGS_INC).File(MODEL_BILLBOARD_FS);
    }
    return stream.str();
}

}  // namespace tvk::graphics
