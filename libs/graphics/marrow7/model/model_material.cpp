/*
 * Turns an engine material into render state for one batch: alpha and blend modes, option bits,
 * refraction values and one effect list per render pass. Init comes before InitRenderPassEffects,
 * because the lists are built from the alpha mode and option bits that Init sets. The atlas
 * reference may arrive before or after the lists are built, since setting it switches the atlas
 * effect in the existing lists. IsCombinable compares the resulting state of two materials, and
 * the environment cube is fetched and dropped separately from all of this.
 */
#include "model_material.h"

#include "framework/base_app.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/thread/this_thread.h"

namespace tvk::graphics {

namespace {

// Built once on the first call and shared by every material, so callers copy it and switch effects
// on their own copy. Entries such as TEXTURE_ATLAS and POINT_LIGHTING_SPECULAR are only a starting
// point that InitRenderPassEffects overrides per material.
const EffectList& ForwardBase() {
    static const EffectList list = {
        DEBUG_WIREFRAME, DEBUG_ALBEDO, DEBUG_NORMALS, DEBUG_TANGENTS, DEBUG_BITANGENTS, DEBUG_FRESNEL,
        DEBUG_SUNLIGHT_SHADOW_CASCADE, GAMMA_CORRECT_INPUTS, DEBUG_EMISSIVE_MAP, DEBUG_EMISSIVE_SCALE,
        DEBUG_SPECULAR_MAP, DEBUG_POINTLIGHTS, DEBUG_POINTLIGHTS_SPECULAR, DEBUG_GEOMETRY_INSTANCE_COLOUR,
        DEBUG_VERTEX_BONE_COLOUR, DEBUG_TEXEL_DENSITY, DEBUG_MW7_EMISSIVE, DEBUG_MW7_ROUGHNESS, DEBUG_MW7_METALNESS,
        DEBUG_MATERIAL_HIGHLIGHT, IRRADIANCE_LIGHTING, AMBIENT_LIGHTING, DIFFUSE_LIGHTING, SPECULAR_LIGHTING,
        ALBEDO_LIGHTING, POINT_LIGHTING, TEXTURE_ALBEDO_GLOBAL, DEFERRED_SHADOWS, SUNLIGHT_DIRECT_LIGHTING,
        SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA,
        POINT_LIGHT_SHADOWS, TRANSLUCENT_SHADOWS, GOURAUD_SHADING, CAUSTICS, CAUSTICS_OVERWATER, LIGHT_SCATTERING,
        SKYBOX_LIGHT_SCATTERING, VOLUMETRIC_SCATTERING, GLOBAL_ENVIRONMENTMAPPING, NORMALIZED_ENVIRONMENTMAPPING,
        SPECULAR_HORIZON_OCCLUSION, POINT_LIGHTING_VERTEX_DATA, POINT_LIGHTING_SPECULAR, FOG_DISTANCE, NORMAL_MAP,
        PER_FRAGMENT_TANGENTS, TEXTURE_ATLAS, HDR_SCALE, TEXTURE_ALPHA_USAGE, COMPRESSED_NORMALS, ETC_CHANNEL_SWIZZLE,
        PREMULTIPLY_ALPHA, VIEW_TRANSFORMS, VERTEX_COLOUR, TINT, FORCE_OPAQUE, MODEL_GEOMETRY_DEPTH_BIAS,
        ANISOTROPY_BRDF, VIEWPORTLOOKUPSCALE, REFRACTION, SSAO, STIPPLE_CLIP_PLANE_FADE, DEBUG_VERTEX_DEPTH_BIAS};
    return list;
}

// Shorter than the forward list: it has no NORMAL_MAP, FOG_DISTANCE or POINT_LIGHTING, for
// example.
const EffectList& MinimapBase() {
    static const EffectList list = {
        DEBUG_WIREFRAME, DEBUG_ALBEDO, DEBUG_NORMALS, DEBUG_TANGENTS, DEBUG_BITANGENTS,
        DEBUG_SUNLIGHT_SHADOW_CASCADE, DEBUG_EMISSIVE_MAP, DEBUG_SPECULAR_MAP, DEBUG_POINTLIGHTS,
        DEBUG_POINTLIGHTS_SPECULAR, DEBUG_GEOMETRY_INSTANCE_COLOUR, DEBUG_VERTEX_BONE_COLOUR, DEBUG_MW7_EMISSIVE,
        DEBUG_MW7_METALNESS, DEBUG_MW7_ROUGHNESS, VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR, TINT,
        AMBIENT_LIGHTING, DIFFUSE_LIGHTING, SPECULAR_LIGHTING, ALBEDO_LIGHTING, TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL,
        TEXTURE_ALPHA_USAGE, PER_FRAGMENT_TANGENTS, ETC_CHANNEL_SWIZZLE};
    return list;
}

}  // namespace

// A material that has not been through Init casts shadows; Init then overwrites the bit from the
// engine material.
ModelMaterial::ModelMaterial() { SetOption(SHADOW_CASTER, true); }

// Unlike the defaulted copy constructor, which shares the other material's cube, assignment leaves
// m_environmentMap as it was.
ModelMaterial& ModelMaterial::operator=(const ModelMaterial& other) {
    if (this == &other) return *this;
    RenderMaterial::operator=(other);
    m_textureAtlasReference = other.m_textureAtlasReference;
    m_refractionParams = other.m_refractionParams;
    m_hideFacesMode = other.m_hideFacesMode;
    return *this;
}

// A material without an alpha mode counts as opaque, and forceAlphaBlended overrides whatever mode
// it has. A missing blend mode leaves the current one in place.
void ModelMaterial::Init(const Material& material, bool forceAlphaBlended) {
    const AlphaMode* own = material.GetAlphaMode() != nullptr ? material.GetAlphaMode() : &AlphaMode::ALPHA_OPAQUE;
    SetAlphaMode(forceAlphaBlended ? AlphaMode::ALPHA_BLENDED : *own);
    if (material.GetBlendMode() != nullptr) SetBlendMode(*material.GetBlendMode());
    // Reads back the mode just set, so it must follow SetAlphaMode. An alpha-tested material that
    // is forced to blend gets threshold 0, not its own. Modes are told apart by the address of
    // their shared constants.
    SetAlphaTestThreshold(&GetAlphaMode() == &AlphaMode::ALPHA_TESTED ? uint8_t(material.GetAlphaTestThreshold()) : 0);
    SetEnvironmentMaterialID(material.GetEnvironmentMaterialID());
    SetViewportMapID(material.GetViewportMapID());

    const bool mw7 = material.IsMW7();
    SetOption(MW7_MATERIAL, mw7);
    SetOption(HAS_SPECULAR_MAP, material.HasSpecularMap());
    SetOption(HAS_EMISSIVE_MAP, material.HasEmissiveMap());
    SetOption(GLOBAL_ENVIRONMENT_MAPPING, material.IsGlobalEnvironmentMapped());
    // HDR and normal map bits stay off for MW7 materials even when the engine material reports
    // such maps.
    SetOption(HAS_HDR_MAP, !mw7 && material.HasHDRMap());
    SetOption(HAS_NORMAL_MAP, !mw7 && material.HasNormalMap());
    SetOption(UNLIT, material.IsUnlit());
    SetOption(SHADOW_CASTER, material.IsShadowCaster());
    SetOption(SHADOW_RECEIVER, material.IsShadowReceiver());
    SetOption(FORCED_TEXTURES, material.HasForcedTextures());
    SetOption(HIGHLIGHTING, material.HasHighlighting());
    SetOption(TRANSPARENCY_CUTOUT, material.HasTransparencyCutout());
    // Falling back to NEVER keeps the pointer non-null, which GetHideFacesMode relies on when it
    // dereferences it.
    m_hideFacesMode = material.GetHideFacesMode() != nullptr ? material.GetHideFacesMode() : &HideFacesMode::NEVER;

    // A refraction index of 0 would divide by zero: it refracts nothing.
    const float index = material.GetRefractionIndex();
    // x and z must be filled before IsRefractionEnabled is asked below, and its switch to opaque
    // wins even over forceAlphaBlended. y holds a ratio, not the index itself: an index of 1.52
    // gives about 0.658. w is not touched and keeps its earlier value, 64 by default.
    m_refractionParams.x = material.GetRefractionAmount();
    m_refractionParams.y = index != 0.0f ? 1.000293f / index : 0.0f;
    m_refractionParams.z = material.GetRefractionDepthBias();
    // Refraction reads the scene behind the surface, which blending would show twice.
    if (IsRefractionEnabled()) SetAlphaMode(AlphaMode::ALPHA_OPAQUE);
}

// Each list is replaced as a whole, so effects switched by hand earlier are lost when this runs
// again.
void ModelMaterial::InitRenderPassEffects(bool animated) {
    const bool atlas = m_textureAtlasReference != nullptr;
    const bool notOpaque = &GetAlphaMode() != &AlphaMode::ALPHA_OPAQUE;
    const bool mw7 = GetOption(MW7_MATERIAL);

    EffectList& forward = GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    forward = ForwardBase();
    // The graphics:: prefix is needed: inside this class a plain MW7_MATERIAL names the option
    // bit, not the effect type.
    forward.Set(graphics::MW7_MATERIAL, mw7);
    forward.Set(ANIMATION_VERTEX, animated);
    forward.Set(TEXTURE_ATLAS, atlas);
    forward.Set(POINT_LIGHTING, true);
    // Init does not set this option bit, so it has to be set separately before the lists are
    // built.
    forward.Set(POINT_LIGHTING_VERTEX_DATA, GetOption(POINT_LIGHT_INDICES_VERTEX_DATA));
    forward.Set(POINT_LIGHTING_SPECULAR, mw7);
    forward.Set(STIPPLE_TRANSPARENCY_CUTOUT, GetOption(TRANSPARENCY_CUTOUT));
    AddRenderPass(RenderPassType::FORWARD_LIGHTING);

    // Copies the finished forward list, so it has to stay after all the switches above; CLIP_PLANE
    // is the only difference.
    EffectList& reflection = GetRenderPassEffect(RenderPassType::WATER_REFLECTION).GetEffectList();
    reflection = forward;
    reflection.Add(CLIP_PLANE);
    AddRenderPass(RenderPassType::WATER_REFLECTION);

    EffectList& geometry = GetRenderPassEffect(RenderPassType::GEOMETRY).GetEffectList();
    geometry = {VIEW_TRANSFORMS,      VIEWPORTLOOKUPSCALE,   NORMAL_MAP,          COMPRESSED_NORMALS,
                TEXTURE_ATLAS,        TEXTURE_ALBEDO_GLOBAL, ETC_CHANNEL_SWIZZLE, STIPPLE_CLIP_PLANE_FADE,
                DEPTH_ONLY_GEOMETRY_PASS, MODEL_GEOMETRY_DEPTH_BIAS};
    geometry.Set(graphics::MW7_MATERIAL, mw7);
    geometry.Set(ANIMATION_VERTEX, animated);
    geometry.Set(TEXTURE_ATLAS, atlas);
    geometry.Set(VERTEX_COLOUR, notOpaque);
    geometry.Set(STIPPLE_TRANSPARENCY_CUTOUT, GetOption(TRANSPARENCY_CUTOUT));
    AddRenderPass(RenderPassType::GEOMETRY);

    // Shared recipe for the passes with short lists. The atlas switch is a parameter because the
    // shadow passes decide it differently from the others.
    auto simple = [&](RenderPassType pass, EffectList base, bool atlasOn) {
        EffectList& list = GetRenderPassEffect(pass).GetEffectList();
        list = base;
        list.Set(graphics::MW7_MATERIAL, mw7);
        list.Set(ANIMATION_VERTEX, animated);
        list.Set(TEXTURE_ATLAS, atlasOn);
        list.Set(VERTEX_COLOUR, notOpaque);
        AddRenderPass(pass);
    };
    simple(RenderPassType::QUERY, {VIEW_TRANSFORMS, TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL}, atlas);
    // Shadow passes use the atlas only for materials that are not opaque: an opaque batch with an
    // atlas gets it off, an alpha-tested one gets it on. SetAtlasSwitches repeats this rule, so
    // change both together.
    for (RenderPassType shadow : {RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::POINT_LIGHT_SHADOW})
        simple(shadow, {VIEW_TRANSFORMS, TEXTURE_ALPHA_USAGE, TEXTURE_ATLAS, POINT_LIGHT_SHADOWS_PASS},
               notOpaque && atlas);
    simple(RenderPassType::OBJECT_HIGHLIGHT, {VIEW_TRANSFORMS, TEXTURE_ATLAS, TEXTURE_ALBEDO_GLOBAL, VIEWPORTLOOKUPSCALE},
           atlas);

    // The animated flag is not applied here, so batches with and without bones get the same
    // minimap list.
    EffectList& minimap = GetRenderPassEffect(RenderPassType::MINIMAP).GetEffectList();
    minimap = MinimapBase();
    minimap.Set(graphics::MW7_MATERIAL, mw7);
    minimap.Set(TEXTURE_ATLAS, atlas);
    AddRenderPass(RenderPassType::MINIMAP);
}

// Covers the same passes as InitRenderPassEffects but changes only TEXTURE_ATLAS, leaving the rest
// of each list alone.
void ModelMaterial::SetAtlasSwitches() {
    const bool atlas = m_textureAtlasReference != nullptr;
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION,
                                RenderPassType::MINIMAP, RenderPassType::GEOMETRY, RenderPassType::QUERY,
                                RenderPassType::OBJECT_HIGHLIGHT})
        GetRenderPassEffect(pass).GetEffectList().Set(TEXTURE_ATLAS, atlas);
    const bool shadowAtlas = atlas && &GetAlphaMode() != &AlphaMode::ALPHA_OPAQUE;
    for (RenderPassType pass : {RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::POINT_LIGHT_SHADOW})
        GetRenderPassEffect(pass).GetEffectList().Set(TEXTURE_ATLAS, shadowAtlas);
}

// A null reference switches the atlas effect off in every list.
void ModelMaterial::SetTextureAtlasReference(const shared_ptr<TextureAtlasReference>& reference) {
    m_textureAtlasReference = reference;
    SetAtlasSwitches();
}

// The atlas reference and the remaining option bits, such as UNLIT or HIGHLIGHTING, are not
// compared, so materials differing only there still combine.
bool ModelMaterial::IsCombinable(const ModelMaterial& o) const {
    if (GetOption(MW7_MATERIAL) != o.GetOption(MW7_MATERIAL)) return false;
    if (GetEnvironmentMaterialID() != o.GetEnvironmentMaterialID()) return false;
    if (&GetAlphaMode() != &o.GetAlphaMode() || &GetBlendMode() != &o.GetBlendMode()) return false;
    for (uint32_t option : {SHADOW_CASTER, SHADOW_RECEIVER, HIDDEN, TRANSPARENCY_CUTOUT})
        if (GetOption(option) != o.GetOption(option)) return false;
    if (m_hideFacesMode != o.m_hideFacesMode) return false;
    if (!(m_refractionParams == o.m_refractionParams)) return false;
    // The alpha modes are already known to match here, so checking this side is enough. Two
    // blended materials with thresholds 0 and 128 pass; two alpha-tested ones do not.
    if (&GetAlphaMode() == &AlphaMode::ALPHA_TESTED && GetAlphaTestThreshold() != o.GetAlphaTestThreshold())
        return false;
    return GetViewportMapID() == o.GetViewportMapID();
}

void ModelMaterial::UpdateEnvironmentMap(TextureManager& textures) {
    const int32_t id = GetEnvironmentMaterialID();
    // A negative ID means no environment map, so a cube still held is let go.
    if (id < 0) {
        if (m_environmentMap != nullptr) DestroyEnvironmentMap();
        return;
    }
    // Looked up only while none is held, which keeps repeated calls cheap.
    if (m_environmentMap == nullptr) m_environmentMap = textures.GetDefaultTextureCube(id, true);
}

void ModelMaterial::DestroyEnvironmentMap() {
    if (m_environmentMap == nullptr) return;
    if (!this_thread::IsMainThread()) {
        if (BaseApp* app = BaseApp::GetAppInstance()) {
            shared_ptr<render::TextureCube> last = m_environmentMap;
            // The event holds its own reference to the cube besides the member's. The lambda is
            // mutable because a captured copy is otherwise const and could not be reset. Without
            // an app instance nothing is queued and the reference is simply dropped on this
            // thread.
            app->QueueMainThreadEvent([last](BaseApp*) mutable { last.reset(); });
        }
    }
    m_environmentMap.reset();
}

// The atlas reference is kept; only the base class resources and the cube are given up.
void ModelMaterial::DestroyRenderingResources() {
    RenderMaterial::DestroyRenderingResources();
    DestroyEnvironmentMap();
}

}  // namespace tvk::graphics
