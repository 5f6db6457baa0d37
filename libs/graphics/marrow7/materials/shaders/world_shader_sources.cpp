// The sources of the terrain types (lit, normal and depth, simple, shadow),
// water, and the four particle types.
#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/materials/shaders/source_writer.h"
#include "graphics/shaderlib/pack_utils.h"

namespace tvk::graphics {

namespace {

// Shared by the lit and the normal pass, so both declare the same inputs whichever effects are on.
// The simple and shadow passes declare shorter lists of their own.
void TerrainAttributes(SourceWriter& w) {
    w.Attribute("vec3", "aVertexPosition")
        .Attribute("vec4", "aVertexNormal_FogProportion")
        .Attribute("vec4", "aMaterialSettingsSlotXY_MaterialSettingsSlotXY2")
        .Attribute("vec2", "aMaterialSettingsSlotXY3")
        .Attribute("vec4", "aTextureScale")
        .Attribute("vec4", "aVertexColour")
        .Attribute("vec4", "aTextureWeight")
        .Attribute("vec4", "aMaterialProperties");
}

// Writes both sides of the interface from one place: `out` picks the vertex outputs, otherwise the
// matching pixel inputs. Names, types and flat qualifiers have to agree between the stages, so a
// change here must go into both branches. The weights are the one interpolated value; slots and
// scale are flat.
void TerrainAtlasVaryings(SourceWriter& w, bool out) {
    if (out) {
        w.FlatOut("highp vec4", "vMaterialSettingsSlots1D").FlatOut("highp vec4", "vTextureScale").Out("vec4", "vTextureWeight");
    } else {
        w.FlatIn("highp vec4", "vMaterialSettingsSlots1D").FlatIn("highp vec4", "vTextureScale").In("vec4", "vTextureWeight");
    }
}

// Pixel stage only. The vertex sources declare uAtlasMeta themselves, also as mediump vec4; GLSL
// ES refuses to link a uniform whose precision differs between the stages.
void TerrainAtlasUniforms(SourceWriter& w) {
    w.Uniform("highp float", "uGridSize")
        .Uniform("mediump vec4", "uAtlasMeta")
        .Uniform("sampler2D", "uTextureAtlas")
        .Uniform("sampler2D", "uTextureAtlasSettings");
}

// `colour` is false for the overdraw type alone, whose layout then needs no aVertexColour. The
// other three types ask for it.
void ParticleAttributes(SourceWriter& w, bool colour) {
    w.Attribute("vec4", "aParticleOrigin_CreationTime").Attribute("vec2", "aParticleOffset");
    if (colour) w.Attribute("vec4", "aVertexColour");
    w.Attribute("vec4", "aMaterialSettingsSlotXY_Rotation")
        .Attribute("vec4", "aParticleUVAnimationData")
        .Attribute("vec3", "aParticleVelocity");
}

// The interface shared by the lit and the distortion particles. Values that only one of them uses,
// such as vAlphaOutput, are added by the callers on both sides. The shadow type writes its own
// set, in which the albedo is interpolated and there is no world position.
void ParticleVaryings(SourceWriter& w, bool out) {
    if (out) {
        w.Out("highp vec4", "vWorldPosition").FlatOut("vec4", "vVertexAlbedo").FlatOut("vec2", "vMaterialSettingsSlotXY");
        w.Out("vec4", "vTextureUV").Out("float", "vUVInterpolationAmount");
    } else {
        w.In("highp vec4", "vWorldPosition").FlatIn("vec4", "vVertexAlbedo").FlatIn("vec2", "vMaterialSettingsSlotXY");
        w.In("vec4", "vTextureUV").In("float", "vUVInterpolationAmount");
    }
}

// Both water stages call this, so their declarations cannot drift apart. It has to run before
// WATER_VS or WATER_FS is appended, because those texts use the varyings and the switch written
// here.
void WaterVaryings(SourceWriter& w, bool out) {
    // One lambda serves both directions; the result of the conditional is just the writer and is
    // dropped.
    auto decl = [&](const char* type, const char* name) { out ? w.Out(type, name) : w.In(type, name); };
    // The library files read the smaller set under this switch.
    if (WaterCommonShaderEffect::UseGLES2CompatMode()) w.Text("#define WATER_GLES2_COMPAT_VARYINGS\n");
    decl("highp vec4", "vPosition_WaterDepth");
    decl("vec4", "vColour");
    decl("highp vec4", "vFlowControlMask_ViewSpaceDepth");
    decl("highp vec4", "vNoisyPatchFlow0_NoisyPatchFlow1");
    decl("highp vec4", "vNoisyPatchFlow2_UVPack_NormalsFlow0Map0");
    // The reduced set replaces all the varyings below with a single one, so the early return is
    // what keeps the fuller set out of the text.
    if (WaterCommonShaderEffect::UseGLES2CompatMode()) {
        decl("highp vec4", "vUVPack_NormalsFlow1Map0_NormalsFlow2Map0");
        return;
    }
    // There are nine NormalsFlow/Map pairs, for flows 0 to 2 and maps 0 to 2. Flow0Map0 shares a
    // vec4 with vNoisyPatchFlow2 above, and the other eight fill these four at two each.
    decl("highp vec4", "vUVPack_NormalsFlow0Map1_NormalsFlow0Map2");
    decl("highp vec4", "vUVPack_NormalsFlow1Map0_NormalsFlow1Map1");
    decl("highp vec4", "vUVPack_NormalsFlow1Map2_NormalsFlow2Map0");
    decl("highp vec4", "vUVPack_NormalsFlow2Map1_NormalsFlow2Map2");
    // The array size is part of the name string and ends up in the declaration as it stands.
    decl("highp vec4", "vUVPack_NormalMapMacroUV_EmissiveUV[3]");
    decl("highp vec2", "vUVPack_FoamUV");
}

// Declarations that both water stages need, so it is called once from each GetSource, ahead of the
// varyings and the main file.
void WaterCommonDeclarations(SourceWriter& w) {
    // Looks at the caller's full list. WaterFS does not name WATER_COMMON among its own effects,
    // so a pixel text built from its mandatory effects alone would stop here.
    TVK_ASSERT(w.Requested().Contains(EffectType::WATER_COMMON));
    w.Text(WaterCommonShaderEffect::BuildDefines()).Text(WaterCommonShaderEffect::BuildUniforms());
    if (w.Has(WATER_EMISSIVE)) {
        w.Uniform("vec4", "uEmissiveFlowSpeed_EmissiveFlowRotation_EmissiveUVScale")
            .Uniform("vec2", "uEmissiveMapScale_EmissiveUVMode");
    }
    if (w.Has(WATER_NORMAL_MAPS)) {
        // The struct has to be written before the block below, whose members are arrays of it. Its
        // field names are part of the uniform names: the variable table looks up
        // "uWaterNormalMapTexCoordParams[1].uvRotation", so renaming uvRotation here would break
        // that lookup.
        w.Text("struct NormalMapTexCoordParams\n{\n    highp vec4 flowSpeed_spareyzw;\n    highp vec4 uvScale_uvOffset;\n"
               "    highp mat2 uvRotation;\n    highp mat2 flowRotation;\n};\n");
        // The BEGIN and END texts enclose the two Uniform calls between them. A uniform added in
        // that chain becomes a member of the block, one added after it does not.
        w.Text("UNIFORM_BUFFER_BEGIN(WaterNormalMapTexCoordParams)\n")
            .Uniform("NormalMapTexCoordParams", "uWaterNormalMapTexCoordParams[3]")
            .Uniform("NormalMapTexCoordParams", "uWaterNormalMapMacroTexCoordParams[3]")
            .Text("UNIFORM_BUFFER_END\n");
    }
}

}  // namespace

// ---- TERRAIN --------------------------------------------------------------

TerrainVS::TerrainVS()
    : ShaderSource({VIEW_TRANSFORMS, VERTEX_COLOUR},
                   {DEBUG_NORMALS, DEBUG_TANGENTS, DEBUG_BITANGENTS, GAMMA_CORRECT_INPUTS, TEXTURE_ATLAS,
                    SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, LIGHT_SCATTERING, FOG_DISTANCE, IRRADIANCE_LIGHTING,
                    NORMAL_MAP}) {}

// Writes the text top to bottom in the order GLSL needs: attributes, uniforms, varyings, helper
// functions and finally the main file, since a name can be used only after its declaration. A new
// piece has to go above the first text that refers to it.
std::string TerrainVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    TerrainAttributes(w);
    w.Uniform("mat4", "uModelMatrix").ViewUniforms();
    if (w.Scat() || w.Has(IRRADIANCE_LIGHTING)) {
        w.Text(DirLights::BuildUniforms()).File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC);
    }
    // Comes after the directional light uniforms, which the condition above has already written
    // whenever irradiance is on.
    if (w.Has(IRRADIANCE_LIGHTING)) w.Text(Irradiance::BuildUniforms());
    // The vertex stage needs this one atlas uniform; the samplers and the grid size are declared
    // in the pixel stage.
    if (w.Has(TEXTURE_ATLAS)) w.Uniform("mediump vec4", "uAtlasMeta");
    w.Uniform("float", "uFade").Out("highp vec4", "vWorldPos_ViewSpaceDepth").Out("vec4", "vVertexAlbedo");
    // The same three effects guard the input in TerrainFS. If the conditions differed, a pixel
    // shader could read a normal that the vertex shader does not write, and the program would not
    // link.
    if (w.Has(SUNLIGHT_DIRECT_LIGHTING) || w.Has(NORMAL_MAP) || w.Has(DEBUG_NORMALS)) w.Out("vec3", "vWorldNormal");
    // Ambient light travels as an interpolated colour only while there is no normal map. TerrainFS
    // tests the same pair, so both must be changed together.
    if (w.Has(IRRADIANCE_LIGHTING) && !w.Has(NORMAL_MAP)) w.Out("vec3", "vAmbientColour");
    if (w.Has(TEXTURE_ATLAS)) TerrainAtlasVaryings(w, true);
    w.FlatOut("vec4", "vMaterialProperties");
    // Distance fog needs the varyings but not the scattering functions, which is why the next line
    // has the narrower condition.
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_VSVARYINGS_INC);
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    if (w.Has(IRRADIANCE_LIGHTING)) w.Text(Irradiance::BuildVSFragment());
    w.File(TERRAIN_VS);
    return stream.str();
}

// The first list holds the mandatory effects, the second the others this source knows. An effect
// in neither gets no define in the text even when it is requested, so a library file that starts
// to test a new effect needs that effect added here.
TerrainFS::TerrainFS()
    : ShaderSource(
          {VERTEX_COLOUR, SUNLIGHT_DIRECT_LIGHTING},
          {IRRADIANCE_LIGHTING, AMBIENT_LIGHTING, DIFFUSE_LIGHTING, SPECULAR_LIGHTING, ALBEDO_LIGHTING, POINT_LIGHTING,
           POINT_LIGHTING_SPECULAR, MW7_MATERIAL, TEXTURE_ATLAS, HDR_SCALE, TEXTURE_FORCED_FLAG, NORMAL_MAP,
           COMPRESSED_NORMALS, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
           SHADOWS_QUALITY_ULTRA, POINT_LIGHT_SHADOWS, DEFERRED_SHADOWS, TRANSLUCENT_SHADOWS, LIGHT_SCATTERING,
           VOLUMETRIC_SCATTERING, SSAO, VIEWPORTLOOKUPSCALE, VIEWPORTMAP, FOG_DISTANCE, CLIP_PLANE, CLIP_PLANE_CLAMP,
           DEBUG_WIREFRAME, DEBUG_ALBEDO, DEBUG_NORMALS, DEBUG_TANGENTS, DEBUG_BITANGENTS, DEBUG_FRESNEL,
           DEBUG_POINTLIGHTS, DEBUG_POINTLIGHTS_SPECULAR, DEBUG_SUNLIGHT_SHADOW_CASCADE, GAMMA_CORRECT_INPUTS,
           DEBUG_EMISSIVE_MAP, DEBUG_SPECULAR_MAP, DEBUG_TEXEL_DENSITY, DEBUG_TERRAIN_SPECULAR_MAX,
           DEBUG_MATERIAL_HIGHLIGHT, CAUSTICS, DEBUG_MW7_EMISSIVE, DEBUG_MW7_METALNESS, DEBUG_MW7_ROUGHNESS,
           PER_FRAGMENT_TANGENTS, ETC_CHANNEL_SWIZZLE, STIPPLE_CLIP_PLANE_FADE, DISCRETIZED_LUMINANCE}) {}

// Assembles the lit terrain pixel shader in the same order as the vertex side: uniforms, inputs,
// function libraries, then the texture settings and main file. Several blocks repeat a condition,
// once for the uniforms and once for the functions that read them, and the two have to stay in
// step.
std::string TerrainFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // Facts about the device, passed to the builders whose text depends on it, such as the choice
    // between texel offsets and computed coordinates in the shadow filters.
    const ShaderBuildFacts& facts = w.Facts();
    w.Text(DebugReturn::BuildUniforms()).ViewUniforms();
    // Terrain fades only towards the far clip.
    if (w.Has(STIPPLE_CLIP_PLANE_FADE)) w.Text("#define STIPPLE_TRANSPARENCY_CLIP_FAR\n");
    if (w.Scat() || w.Has(SUNLIGHT_DIRECT_LIGHTING) || w.Has(IRRADIANCE_LIGHTING)) {
        // Pulls in the scattering uniforms that the vertex stage also uses, because the pixel
        // stage includes the VSFUNCTIONS file further down. SUNLIGHT_DIRECT_LIGHTING is mandatory
        // for this source, so a list with its mandatory effects always gets this block.
        w.Text(DirLights::BuildUniforms()).File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC).File(LIGHTING_BRDF_BRDF_INC);
    }
    if (w.Has(IRRADIANCE_LIGHTING)) w.Text(Irradiance::BuildUniforms());
    // Written even with DEFERRED_SHADOWS, although the filter functions are then left out below.
    if (w.Has(SUNLIGHT_SHADOWS)) w.SunShadowUniforms(true);
    if (w.Has(POINT_LIGHT_SHADOWS)) w.Text(PointLightShadowMapping::BuildUniforms(facts));
    if (w.Has(POINT_LIGHTING)) w.Text(PointLightIndices::BuildUniforms());
    if (w.Has(TEXTURE_ATLAS)) TerrainAtlasUniforms(w);
    if (w.Has(VIEWPORTMAP)) {
        w.Uniform("highp float", "uTextureAnimationTime")
            .Uniform("sampler2D", "uViewportMap")
            .Uniform("vec2", "uViewportMapTextureSize");
    }
    if (w.Has(SSAO)) w.Text(AmbientOcclusion::BuildUniforms());
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    if (w.Has(DEBUG_TEXEL_DENSITY)) w.Uniform("vec4", "uDebugTexelDensity");
    if (w.Has(DEBUG_TERRAIN_SPECULAR_MAX)) w.Uniform("vec4", "uDebugTerrainSpecular");
    if (w.Has(DEBUG_MATERIAL_HIGHLIGHT)) w.Text(DebugMaterialHighlightEffect::BuildUniforms());
    w.CausticsUniforms();
    // From here on the inputs mirror the outputs of TerrainVS, under the same conditions and with
    // the same types.
    w.In("highp vec4", "vWorldPos_ViewSpaceDepth").In("vec4", "vVertexAlbedo");
    if (w.Has(NORMAL_MAP) || w.Has(SUNLIGHT_DIRECT_LIGHTING) || w.Has(DEBUG_NORMALS)) w.In("vec3", "vWorldNormal");
    if (w.Has(IRRADIANCE_LIGHTING) && !w.Has(NORMAL_MAP)) w.In("vec3", "vAmbientColour");
    if (w.Has(TEXTURE_ATLAS)) TerrainAtlasVaryings(w, false);
    w.FlatIn("vec4", "vMaterialProperties");
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSVARYINGS_INC);
    // Terrain looks its textures up in repeat mode, while the particle sources use clamp.
    if (w.Has(TEXTURE_ATLAS)) w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_REPEAT, facts));
    // With deferred shadows the shader does not filter the shadow map itself, so the whole filter
    // library is left out. Example: SUNLIGHT_SHADOWS alone writes uniforms and filter, while both
    // effects together write just the uniforms.
    if (w.Has(SUNLIGHT_SHADOWS) && !w.Has(DEFERRED_SHADOWS)) {
        w.Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, facts));
    }
    // May bring a second copy of the shadow filter library after the sun's; its include guard
    // drops the repeat.
    if (w.Has(POINT_LIGHT_SHADOWS)) w.Text(PointLightShadowMapping::BuildFSFragment(facts));
    // The functions file named for the vertex stage is included here too, ahead of the pixel
    // functions. Fog without scattering takes the pixel functions alone.
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSFUNCTIONS_INC);
    if (w.Has(POINT_LIGHTING)) w.Text(PointLightIndices::BuildFSFragment(facts));
    if (w.Has(HDR_SCALE)) w.Text(BloomHDR::BuildFSFragment());
    if (w.Has(IRRADIANCE_LIGHTING)) w.Text(Irradiance::BuildFSFragment());
    // Settings and main file are chosen as a pair. With MW7_MATERIAL and TEXTURE_ATLAS the text
    // ends in SHARED_TEXTURE_SETTINGS_MW7_INC and TERRAIN_MW7_FS; mixing the two families would
    // join a main to settings written for the other material. Without the atlas no settings file
    // is written at all.
    if (w.Has(MW7_MATERIAL)) {
        if (w.Has(TEXTURE_ATLAS)) w.File(SHARED_TEXTURE_SETTINGS_MW7_INC);
        w.File(TERRAIN_MW7_FS);
    } else {
        if (w.Has(TEXTURE_ATLAS)) w.File(SHARED_TEXTURE_SETTINGS_INC);
        w.File(TERRAIN_FS);
    }
    return stream.str();
}

TerrainNormalVS::TerrainNormalVS() : ShaderSource({VIEW_TRANSFORMS}, {TEXTURE_ATLAS, NORMAL_MAP, COMPRESSED_NORMALS}) {}

// Writes the vertex stage of the normal and depth pass. The full terrain attributes are declared
// even if no atlas is used, which keeps the inputs the same as in the lit pass.
std::string TerrainNormalVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // In this pass the atlas serves the normal map alone, so its uniform and varyings are written
    // only when both effects are on. TerrainNormalFS computes the same flag, and the two
    // expressions must stay equal.
    const bool nmAtlas = w.Has(TEXTURE_ATLAS) && w.Has(NORMAL_MAP);
    TerrainAttributes(w);
    w.Uniform("mat4", "uModelMatrix").ViewUniforms();
    if (nmAtlas) w.Uniform("mediump vec4", "uAtlasMeta");
    w.Out("highp vec3", "vWorldPosition").Out("vec3", "vNormal");
    if (nmAtlas) TerrainAtlasVaryings(w, true);
    w.File(TERRAIN_NORMAL_VS);
    return stream.str();
}

TerrainNormalFS::TerrainNormalFS()
    : ShaderSource({VIEW_TRANSFORMS}, {MW7_MATERIAL, TEXTURE_ATLAS, NORMAL_MAP, COMPRESSED_NORMALS,
                                       PER_FRAGMENT_TANGENTS, ETC_CHANNEL_SWIZZLE, STIPPLE_CLIP_PLANE_FADE,
                                       DEPTH_ONLY_GEOMETRY_PASS}) {}

// Has two outcomes: an empty main for a plain depth pass, or the full normal shader. The header,
// defines and mandatory block are there in both, as the stream holds them before the branch.
std::string TerrainNormalFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // The stipple fade still needs the real main, so it overrules the depth-only request. The
    // check comes before anything else is written, which leaves the body as nothing but the empty
    // main. The vertex stage still writes its varyings; outputs that the pixel stage does not read
    // are allowed at link.
    if (w.Has(DEPTH_ONLY_GEOMETRY_PASS) && !w.Has(STIPPLE_CLIP_PLANE_FADE)) {
        w.EmptyMain();
        return stream.str();
    }
    const bool nmAtlas = w.Has(TEXTURE_ATLAS) && w.Has(NORMAL_MAP);
    w.Text(DebugReturn::BuildUniforms()).ViewUniforms();
    if (w.Has(STIPPLE_CLIP_PLANE_FADE)) w.Text("#define STIPPLE_TRANSPARENCY_CLIP_FAR\n");
    if (nmAtlas) TerrainAtlasUniforms(w);
    w.In("highp vec3", "vWorldPosition").In("vec3", "vNormal");
    // The inputs come first and the lookup functions after them, both under the flag that also
    // guards the atlas uniforms above.
    if (nmAtlas) {
        TerrainAtlasVaryings(w, false);
        w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_REPEAT, w.Facts()));
    }
    // Same pairing of settings and main as in the lit pass, except that the settings depend on
    // nmAtlas: with an atlas but no normal map, none are written.
    if (w.Has(MW7_MATERIAL)) {
        if (nmAtlas) w.File(SHARED_TEXTURE_SETTINGS_MW7_INC);
        w.File(TERRAIN_NORMAL_MW7_FS);
    } else {
        if (nmAtlas) w.File(SHARED_TEXTURE_SETTINGS_INC);
        w.File(TERRAIN_NORMAL_FS);
    }
    return stream.str();
}

// With nothing in the optional list, the simple type has one text per device, whatever else is
// requested.
TerrainSimpleVS::TerrainSimpleVS() : ShaderSource({VIEW_TRANSFORMS, VERTEX_COLOUR}, {}) {}

std::string TerrainSimpleVS::GetSource(const EffectManager&, const EffectList& requested) const {
    // Uses the plain render stream, which starts with the header but writes neither the defines
    // block nor the mandatory fragments. The text below must therefore not rely on effect defines.
    // TerrainSimpleFS does the same.
    render::VertexShaderSourceStream stream(MW7VertexShaderSourceStream::DefaultPrecisions());
    SourceWriter w(stream, requested);
    w.Attribute("vec3", "aVertexPosition").Attribute("vec4", "aVertexColour").Uniform("mat4", "uModelMatrix");
    w.ViewUniforms().Out("vec4", "vVertexAlbedo");
    // The inner parentheses make this two matrix-by-vector products. Without them GLSL would
    // multiply the two matrices first, for each vertex.
    w.Text("\nvoid main()\n{\n    gl_Position = uViewProjMatrix * (uModelMatrix * vec4(aVertexPosition, 1.0));\n"
           "    vVertexAlbedo = aVertexColour;\n}\n");
    return stream.str();
}

TerrainSimpleFS::TerrainSimpleFS() : ShaderSource({VERTEX_COLOUR}, {}) {}

// Passes the interpolated vertex colour straight through. The input has to keep the name and type
// of the output in TerrainSimpleVS.
std::string TerrainSimpleFS::GetSource(const EffectManager&, const EffectList& requested) const {
    render::PixelShaderSourceStream stream(MW7PixelShaderSourceStream::DefaultPrecisions());
    SourceWriter w(stream, requested);
    w.In("vec4", "vVertexAlbedo").Text("\nvoid main()\n{\n    gl_FragColor = vVertexAlbedo;\n}\n");
    return stream.str();
}

TerrainShadowVS::TerrainShadowVS() : ShaderSource({VIEW_TRANSFORMS}, {}) {}

std::string TerrainShadowVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Attribute("vec3", "aVertexPosition").Uniform("mat4", "uModelMatrix").ViewUniforms();
    // The main function is left open after the position so that ZRemap() can append its text
    // inside it, and the last Text closes the brace. Moving ZRemap() before or after this chain
    // would put its output outside main.
    w.Text("\nvoid main()\n{\n    gl_Position = uModelMatrix * vec4(aVertexPosition, 1.0);\n").ZRemap().Text("}\n");
    return stream.str();
}

TerrainShadowFS::TerrainShadowFS() : ShaderSource({}, {}) {}

// The shadow pass needs no colour, so the body is empty. The temporary writer puts its text into
// `stream`, which outlives it, so str() still returns everything.
std::string TerrainShadowFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter(stream, requested).EmptyMain();
    return stream.str();
}

// ---- WATER ----------------------------------------------------------------

WaterVS::WaterVS()
    : ShaderSource({VIEW_TRANSFORMS, WATER_COMMON},
                   {SUNLIGHT_SHADOWS, SUNLIGHT_DIRECT_LIGHTING, LIGHT_SCATTERING, FOG_DISTANCE, GAMMA_CORRECT_INPUTS,
                    CLIP_PLANE_CLAMP, CLIP_PLANE, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
                    SHADOWS_QUALITY_ULTRA, TRANSLUCENT_SHADOWS, CAUSTICS_COMPUTE, CAUSTICS_STENCIL, WATER_NORMAL_MAPS,
                    WATER_FOAM_MAP, WATER_EMISSIVE, VOLUMETRIC_SCATTERING}) {}

// Writes the water vertex stage. The common declarations follow the attributes, the varyings come
// after all uniforms, and the functions and main file close the text.
std::string WaterVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // The vertex stage samples the sun's shadow only for volumetric scattering with shadows on.
    // The flag guards both the uniforms and the filter functions further down; with
    // SUNLIGHT_SHADOWS alone, neither is written here.
    const bool volumetricShadow = w.Has(SUNLIGHT_SHADOWS) && w.Has(VOLUMETRIC_SCATTERING);
    w.Attribute("vec4", "aWaterPosition_Depth")
        .Attribute("vec4", "aVertexColour")
        .Attribute("vec2", "aWaterFlowDataPatchFlow0")
        .Attribute("vec2", "aWaterFlowDataPatchFlow1")
        .Attribute("vec2", "aWaterFlowDataPatchFlow2")
        .Attribute("vec4", "aWaterFlowDataFlowNoise0_FlowNoise1")
        .Attribute("vec4", "aWaterFlowDataFlowNoise2_FlowIndex_Spare");
    WaterCommonDeclarations(w);
    w.Uniform("mat4", "uModelMatrix").ViewUniforms();
    if (w.Has(SUNLIGHT_DIRECT_LIGHTING) || w.Scat()) w.Text(DirLights::BuildUniforms());
    if (volumetricShadow) w.SunlightViewTransformBlock(false).Text(DirLightShadowMapping::BuildUniforms(w.Facts()));
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC);
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    // Either caustics mode needs the plane height, and testing them in one condition avoids
    // declaring it twice when both are requested.
    if (w.Has(CAUSTICS_COMPUTE) || w.Has(CAUSTICS_STENCIL)) w.Uniform("float", "uCausticsPlaneHeight");
    WaterVaryings(w, true);
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_VSVARYINGS_INC);
    if (w.Scat()) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    // The builder is named for the pixel stage, but its filter functions are used here in the
    // vertex stage. They read the uniforms written above under the same flag.
    if (volumetricShadow) w.Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, w.Facts()));
    w.File(WATER_VS);
    return stream.str();
}

WaterFS::WaterFS()
    : ShaderSource({VIEW_TRANSFORMS},
                   {DEBUG_ALBEDO, DEBUG_WIREFRAME, DEBUG_NORMALS, DEBUG_SUNLIGHT_SHADOW_CASCADE, SPECULAR_LIGHTING,
                    SUNLIGHT_DIRECT_LIGHTING, VIEWPORTLOOKUPSCALE, REFLECTION, REFRACTION, GLOBAL_ENVIRONMENTMAPPING,
                    SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
                    SHADOWS_QUALITY_ULTRA, TRANSLUCENT_SHADOWS, LIGHT_SCATTERING, WATER_NORMAL_MAPS, WATER_FOAM_MAP,
                    WATER_EXTINCTION, WATER_EMISSIVE, FOG_DISTANCE, MSAA, CLIP_PLANE_CLAMP, COMPRESSED_NORMALS,
                    CAUSTICS, CAUSTICS_COMPUTE, CAUSTICS_STENCIL, ETC_CHANNEL_SWIZZLE}) {}

// Writes the water pixel stage. Unlike terrain, it declares the directional light uniforms whether
// or not sunlight or scattering is requested, and most of the remaining declarations hang on a
// single effect each.
std::string WaterFS::GetSource(const EffectManager&, const EffectList& requested) const {
    using render::PRECISION_HIGH;
    using render::PRECISION_MEDIUM;
    // Water hands the stream its own precisions, high for the first entry and medium for the other
    // five, in place of the defaults the other sources in use here rely on.
    MW7PixelShaderSourceStream stream(*this, requested,
                                      {{PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM,
                                        PRECISION_MEDIUM, PRECISION_MEDIUM}});
    SourceWriter w(stream, requested);
    const ShaderBuildFacts& facts = w.Facts();
    w.Text(DebugReturn::BuildUniforms()).ViewUniforms().Text(DirLights::BuildUniforms());
    // Asserts that WATER_COMMON was requested, so a caller has to pass the list of the whole type
    // and not just this stage's mandatory effects.
    WaterCommonDeclarations(w);
    if (w.Has(REFLECTION)) w.Uniform("sampler2D", "uReflectionMap");
    if (w.Has(REFRACTION)) w.File(SHARED_REFRACTION_UNIFORMS_INC);
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    if (w.Has(GLOBAL_ENVIRONMENTMAPPING)) w.Uniform("samplerCube", "uGlobalEnvironmentMap");
    if (w.Has(WATER_NORMAL_MAPS)) {
        w.Uniform("sampler2D", "uWaterNormalMapTexture0")
            .Uniform("sampler2D", "uWaterNormalMapTexture1")
            .Uniform("sampler2D", "uWaterNormalMapTexture2");
    }
    if (w.Has(WATER_EMISSIVE)) {
        w.Uniform("sampler2D", "uWaterEmissiveMapTexture")
            .Uniform("vec4", "uWaterEmissiveColourEmissiveSource")
            .Uniform("vec4", "uEmissiveScale_MapRefractionDepth_EmissiveMapMode_EmissiveMapExists")
            .Uniform("vec4", "uEmissiveFlowSpeed_EmissiveFlowRotation_EmissiveUVScale")
            .Uniform("float", "uEmissiveBlend");
    }
    if (w.Has(WATER_FOAM_MAP)) w.Uniform("sampler2D", "uWaterTextureFoam");
    // Written as raw text because it needs a layout qualifier. Image unit 0 is fixed here, so
    // whoever binds the map must use that unit, with a texture of format r32ui.
    if (w.Has(CAUSTICS_COMPUTE)) w.Text("layout(binding = 0, r32ui) restrict uniform highp uimage2D uCausticsIntegerMap;\n");
    // The stencil mode reads its map through an integer sampler. GLSL ES gives usampler2D no
    // default precision, so highp is spelled out.
    if (w.Has(CAUSTICS_STENCIL)) w.Uniform("highp usampler2D", "uCausticsMap");
    if (w.Has(WATER_NORMAL_MAPS)) {
        w.Text("UNIFORM_BUFFER_BEGIN(WaterNormalMapSamplingParams)\n")
            .Uniform("highp vec4", "uSampleWeight_uvDistortion_sparezw[3]")
            .Uniform("highp vec4", "uMacroSampleWeight_uvDistortion_sparezw[3]")
            .Uniform("highp vec4", "uWaterStillWaterNormalStrength_spareyzw")
            .Text("UNIFORM_BUFFER_END\n");
    }
    // Shared by the two caustics modes and tested in one condition, so requesting both does not
    // declare the uniforms twice.
    if (w.Has(CAUSTICS_COMPUTE) || w.Has(CAUSTICS_STENCIL)) {
        w.Uniform("highp vec2", "uCausticsMapSize")
            .Uniform("highp vec2", "uCausticsComputeResolution")
            .Uniform("highp float", "uCausticsScale")
            .Uniform("highp float", "uCausticsRefractionScale")
            .Uniform("highp vec4", "uCausticsFade");
    }
    if (w.Has(WATER_EXTINCTION)) {
        w.Uniform("vec3", "uWaterExtinctionRGBDepthMetres")
            .Uniform("vec3", "uWaterExtinctionOpaqueWaterColour")
            .Uniform("float", "uWaterExtinctionVisibilityMetres")
            .Uniform("mat4", "uSceneInvViewProjMatrix");
    }
    w.Uniform("vec4", "uWaterNormalBRDFParams").Uniform("vec3", "uWaterSpecularColour");
    if (w.Has(SUNLIGHT_SHADOWS)) w.Text(DirLightShadowMapping::BuildUniforms(facts));
    if (w.Has(WATER_FOAM_MAP)) w.Uniform("highp vec2", "uWaterFoamScaleFoamDepth");
    // Any one of the three sources of reflected or refracted colour needs both strengths, so they
    // are declared once for all of them.
    if (w.Has(REFLECTION) || w.Has(REFRACTION) || w.Has(GLOBAL_ENVIRONMENTMAPPING)) {
        w.Uniform("float", "uWaterReflectionMapContribution").Uniform("float", "uWaterReflectionStrength");
    }
    if (w.Has(FOG_DEPTH)) {
        w.Uniform("vec3", "uDepthFogRGB").Uniform("float", "uDepthFogStartY").Uniform("float", "uDepthFogEndY");
    }
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSVARYINGS_INC);
    // The same call as in WaterVS with the direction reversed; it also writes the GLES2 switch, if
    // that mode is on, before WATER_FS reads it.
    WaterVaryings(w, false);
    // The text depends on whether the device has sRGB textures, so the same effect list can give
    // different shaders on different devices.
    w.Text(TextureCubeUtils::BuildFragment(facts.m_caps.m_sRGBTextures));
    if (w.Has(SUNLIGHT_SHADOWS)) {
        // The transform block is written ahead of the filter fragment. Water has no deferred
        // variant here: asking for SUNLIGHT_SHADOWS is enough to include the filter.
        w.SunlightViewTransformBlock(true).Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, facts));
    }
    if (w.Scat() || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSFUNCTIONS_INC);
    w.File(WATER_FS);
    return stream.str();
}

// ---- PARTICLES ------------------------------------------------------------

ParticleVS::ParticleVS()
    : ShaderSource({VIEW_TRANSFORMS},
                   {SUNLIGHT_DIRECT_LIGHTING, LIGHT_SCATTERING, GAMMA_CORRECT_INPUTS, FOG_DISTANCE, SOFT_PARTICLES,
                    LIT_PARTICLES, VIEWPORTLOOKUPSCALE, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED,
                    SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA, DEFERRED_SHADOWS}) {}

// Writes the vertex stage of the lit particles, which does the lighting and shadowing work. Its
// outputs are the shared particle varyings plus a few that depend on effects, and ParticleFS has
// to repeat those.
std::string ParticleVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ParticleAttributes(w, true);
    w.ViewUniforms().Uniform("highp float", "uTextureAnimationTime").Uniform("highp mat4", "uInvViewMatrix");
    if (w.Has(LIGHT_SCATTERING)) w.File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC);
    if (w.Has(FOG_DISTANCE)) w.File(SHARED_DISTANCE_FOG_UNIFORMS_INC);
    if (w.Has(SUNLIGHT_SHADOWS)) w.SunShadowUniforms(false);
    if (w.Has(LIGHT_SCATTERING) || w.Has(SUNLIGHT_DIRECT_LIGHTING)) w.Text(DirLights::BuildUniforms());
    ParticleVaryings(w, true);
    // Kept out of ParticleVaryings because the distortion type shares that function and has no
    // such output.
    w.FlatOut("float", "vAlphaOutput");
    if (w.Has(SOFT_PARTICLES)) w.FlatOut("float", "vSoftFadeEnabled");
    // Soft and lit particles both need the depth, so one condition covers them and it is declared
    // once. Soft particles also get the flat enable flag from the line above.
    if (w.Has(SOFT_PARTICLES) || w.Has(LIT_PARTICLES)) w.Out("float", "vViewSpaceDepth");
    if (w.Has(LIGHT_SCATTERING) || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_VSVARYINGS_INC);
    // The scattering functions need LIGHT_SCATTERING itself, while fog alone stops at the varyings
    // and brings its own functions below.
    if (w.Has(LIGHT_SCATTERING)) w.File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC);
    if (w.Has(FOG_DISTANCE)) w.File(SHARED_DISTANCE_FOG_FUNCTIONS_INC);
    // Particles are lit per vertex, so the vertex stage samples the shadow.
    if (w.Has(SUNLIGHT_SHADOWS) && !w.Has(DEFERRED_SHADOWS)) {
        w.Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, w.Facts()));
    }
    w.File(PARTICLE_VS);
    return stream.str();
}

// Has no mandatory effects. VIEW_TRANSFORMS is optional here, but ParticleVS demands it, so the
// joint list of the type contains it anyway.
ParticleFS::ParticleFS()
    : ShaderSource({}, {MW7_MATERIAL, VIEW_TRANSFORMS, VIEWPORTLOOKUPSCALE, VIEWPORTMAP, SUNLIGHT_DIRECT_LIGHTING,
                        SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
                        SHADOWS_QUALITY_ULTRA, DEFERRED_SHADOWS, LIGHT_SCATTERING, FOG_DISTANCE, HDR_SCALE,
                        CLIP_PLANE, SOFT_PARTICLES, LIT_PARTICLES, GAMMA_CORRECT_INPUTS, REFRACTION,
                        VOLUMETRIC_SCATTERING, ETC_CHANNEL_SWIZZLE, NORMAL_MAP, COMPRESSED_NORMALS}) {}

// Writes the pixel stage of the lit particles: the inputs first, then uniforms, function
// libraries, texture settings and main file.
std::string ParticleFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    const bool lit = w.Has(LIGHT_SCATTERING) || w.Has(SUNLIGHT_DIRECT_LIGHTING);
    ParticleVaryings(w, false);
    w.FlatIn("float", "vAlphaOutput");
    // Mirrors the outputs of ParticleVS. Soft particles read the flag and the depth, particles
    // that are lit but not soft read the depth alone, and the else keeps the depth from being
    // declared twice when both effects are on.
    if (w.Has(SOFT_PARTICLES)) {
        w.FlatIn("float", "vSoftFadeEnabled").In("float", "vViewSpaceDepth");
    } else if (w.Has(LIT_PARTICLES)) {
        w.In("float", "vViewSpaceDepth");
    }
    if (lit || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSVARYINGS_INC);
    w.ViewUniforms().AtlasUniforms().Uniform("highp mat4", "uInvViewMatrix");
    if (w.Has(SUNLIGHT_SHADOWS)) w.SunShadowUniforms(false);
    if (w.Has(VIEWPORTMAP)) {
        w.Uniform("highp float", "uTextureAnimationTime")
            .Uniform("sampler2D", "uViewportMap")
            .Uniform("vec2", "uViewportMapTextureSize");
    }
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    // Refraction uniforms are needed only in combination with soft particles; REFRACTION by itself
    // adds nothing here.
    if (w.Has(SOFT_PARTICLES) && w.Has(REFRACTION)) w.File(SHARED_REFRACTION_UNIFORMS_INC);
    if (w.Has(SOFT_PARTICLES)) w.Uniform("float", "uParticleInvSoftScale");
    if (lit) w.Text(DirLights::BuildUniforms());
    // Clamp mode, as in the other particle sources that read the atlas, against the repeat mode of
    // terrain.
    w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_CLAMP, w.Facts()));
    if (lit || w.Has(FOG_DISTANCE)) w.File(SHARED_LIGHT_SCATTERING_FSFUNCTIONS_INC);
    if (w.Has(HDR_SCALE)) w.Text(BloomHDR::BuildFSFragment());
    // As in the vertex stage, deferred shadows drop the filter library while the shadow uniforms
    // above remain.
    if (w.Has(SUNLIGHT_SHADOWS) && !w.Has(DEFERRED_SHADOWS)) {
        w.Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, w.Facts()));
    }
    // SettingsFile() stands right before the main file, so its functions are declared by the time
    // the main file calls them.
    w.SettingsFile().File(PARTICLE_FS);
    return stream.str();
}

ParticleShadowVS::ParticleShadowVS() : ShaderSource({VIEW_TRANSFORMS}, {}) {}

// Declares its own outputs instead of calling ParticleVaryings: the albedo is interpolated here,
// and there is no world position. ParticleShadowFS repeats these four with the same qualifiers,
// and both lists have to be edited together.
std::string ParticleShadowVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ParticleAttributes(w, true);
    w.ViewUniforms().Uniform("highp float", "uTextureAnimationTime");
    w.Out("vec4", "vVertexAlbedo").Out("vec4", "vTextureUV").Out("float", "vUVInterpolationAmount");
    w.FlatOut("vec2", "vMaterialSettingsSlotXY").File(PARTICLE_SHADOW_VS);
    return stream.str();
}

ParticleShadowFS::ParticleShadowFS() : ShaderSource({}, {MW7_MATERIAL}) {}

// Writes 1 - alpha into the red channel. A vertex alpha of 0.5 times a texel alpha of 0.5 gives
// 0.25, so 0.75 is stored. Below 0.001 the pixel is discarded and the target keeps its old value.
std::string ParticleShadowFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.In("vec4", "vVertexAlbedo").In("vec4", "vTextureUV").In("float", "vUVInterpolationAmount");
    w.FlatIn("vec2", "vMaterialSettingsSlotXY").AtlasUniforms().SettingsFile();
    // Has to come before the main text below, which calls getTextureSettings and getTexel; GLSL
    // needs both declared first.
    w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_CLAMP, w.Facts()));
    // What a particle lets through is its transmittance.
    w.Text("\nvoid main()\n{\n    vec4 textureMeta1;\n    vec4 textureMeta2;\n"
           "    getTextureSettings(vMaterialSettingsSlotXY, textureMeta1, textureMeta2);\n"
           "    vec4 texel = getTexel(vTextureUV.xy, textureMeta1, uAtlasMeta, 0.0, uTextureAtlas);\n"
           "    vec4 colour = vVertexAlbedo * texel;\n"
           "    if (colour.a < 0.001)\n    {\n        discard;\n    }\n"
           "    gl_FragColor = vec4(1.0 - colour.a, 0.0, 0.0, 1.0);\n}\n");
    return stream.str();
}

ParticleDistortionVS::ParticleDistortionVS()
    : ShaderSource({VIEW_TRANSFORMS}, {GAMMA_CORRECT_INPUTS, SOFT_PARTICLES}) {}

// Uses the shared particle varyings and adds the depth for soft particles alone. There is no alpha
// output or soft-fade flag, unlike in ParticleVS.
std::string ParticleDistortionVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ParticleAttributes(w, true);
    w.ViewUniforms().Uniform("highp float", "uTextureAnimationTime").Uniform("highp mat4", "uInvViewMatrix");
    ParticleVaryings(w, true);
    if (w.Has(SOFT_PARTICLES)) w.Out("float", "vViewSpaceDepth");
    w.File(PARTICLE_DISTORTION_VS);
    return stream.str();
}

ParticleDistortionFS::ParticleDistortionFS()
    : ShaderSource({}, {MW7_MATERIAL, VIEW_TRANSFORMS, VIEWPORTLOOKUPSCALE, VIEWPORTMAP, HDR_SCALE, CLIP_PLANE,
                        SOFT_PARTICLES, DISTORTION_PARTICLES, GAMMA_CORRECT_INPUTS, REFRACTION, VOLUMETRIC_SCATTERING,
                        ETC_CHANNEL_SWIZZLE, COMPRESSED_NORMALS, NORMAL_MAP}) {}

// Writes the pixel stage of the distortion particles. Its inputs must match ParticleDistortionVS,
// including the depth that both declare under SOFT_PARTICLES.
std::string ParticleDistortionFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ParticleVaryings(w, false);
    if (w.Has(SOFT_PARTICLES)) w.In("float", "vViewSpaceDepth");
    w.ViewUniforms().AtlasUniforms().Uniform("highp mat4", "uInvViewMatrix");
    if (w.Has(VIEWPORTMAP)) {
        w.Uniform("highp float", "uTextureAnimationTime")
            .Uniform("sampler2D", "uViewportMap")
            .Uniform("vec2", "uViewportMapTextureSize");
    }
    if (w.Has(CLIP_PLANE)) w.File(SHARED_CLIP_PLANE_UNIFORMS_INC);
    if (w.Has(SOFT_PARTICLES)) w.Uniform("float", "uParticleInvSoftScale");
    // Distortion needs refraction whatever is requested, so both files are written without a
    // condition. The uniforms go first because the functions in the second file follow them.
    w.File(SHARED_REFRACTION_UNIFORMS_INC).File(SHARED_REFRACTION_REFRACTION_INC);
    w.Text(m_atlasLookup.BuildFSFragment(requested, TEXTURE_ATLAS_LOOKUP_CLAMP, w.Facts()));
    if (w.Has(HDR_SCALE)) w.Text(BloomHDR::BuildFSFragment());
    // Last, after the atlas lookup and the optional HDR functions, so that the main file finds
    // them declared.
    w.SettingsFile().File(PARTICLE_DISTORTION_FS);
    return stream.str();
}

ParticleOverdrawVS::ParticleOverdrawVS() : ShaderSource({VIEW_TRANSFORMS}, {VIEW_TRANSFORMS}) {}

// The smallest of the particle vertex stages: no colour attribute, no atlas varyings and a single
// output, which ParticleOverdrawFS reads under the same name and type.
std::string ParticleOverdrawVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    ParticleAttributes(w, false);
    w.ViewUniforms().Out("highp vec4", "vWorldPosition").File(PARTICLE_OVERDRAW_VS);
    return stream.str();
}

ParticleOverdrawFS::ParticleOverdrawFS() : ShaderSource({}, {}) {}

// Declares no atlas or light uniforms and has no effects of its own, so the requested list adds no
// declarations to the body.
std::string ParticleOverdrawFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.In("highp vec4", "vWorldPosition").ViewUniforms().File(PARTICLE_OVERDRAW_FS);
    return stream.str();
}

}  // namespace tvk::graphics
