/*
 * Fills a water patch's material from its config. Material ids become pointers, the pointers and
 * config yield the shading parameters, the pointers then select the textures, and each render pass
 * gets its effect list. The material pointers set first are the shared state: a null one means the
 * water lacks that map, and later steps skip it. Textures can be requested again after setup, and
 * WaterPatch does so each time it gathers drawables.
 */
#include "graphics/marrow7/water/water_material.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/materials/textures/texture_type.h"
#include "graphics/marrow7/renderer/render_pass_type.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"

namespace tvk::graphics {

// The order matters: InitWaterParameters and LoadTextures both read the material pointers that
// InitMaterials sets. Run earlier, they would see null pointers and leave out the scales and
// textures.
void WaterMaterial::Init(const WaterPatchConfig& config, const MaterialManager& materials, TextureManager& textures) {
    InitMaterials(config, materials);
    InitWaterParameters(config);
    // The result is not needed here, because WaterPatch::GatherDrawableElements calls LoadTextures
    // again and queues nothing until it returns true.
    LoadTextures(textures);
    InitRenderPassEffects();
}

void WaterMaterial::InitMaterials(const WaterPatchConfig& config, const MaterialManager& materials) {
    // Turns an id into a pointer, with -1 giving null for a map the water doesn't use. The pointer
    // refers to the object GetMaterial hands out and is not owned here, so that object must
    // outlive this material.
    const auto legacy = [&materials](int32_t id, const char* what) -> const Material* {
        if (id == -1) return nullptr;
        const Material* material = &materials.GetMaterial(id);
        TVK_ASSERT_MSG(!material->IsMW7(), "%s", what);
        return material;
    };
    m_normalMapMaterials[0] = legacy(config.m_normalMapMaterialIDs[0], "!m_normalMapMaterials[i]->IsMW7()");
    m_normalMapMaterials[1] = legacy(config.m_normalMapMaterialIDs[1], "!m_normalMapMaterials[i]->IsMW7()");
    m_normalMapMaterials[2] = legacy(config.m_normalMapMaterialIDs[2], "!m_normalMapMaterials[i]->IsMW7()");
    m_foamMaterial = legacy(config.m_foamMaterialID, "!m_foamMaterial->IsMW7()");
    m_emissiveMapMaterial = legacy(config.m_emissiveMapMaterialID, "!m_emissiveMapMaterial->IsMW7()");
}

float WaterMaterial::GetNormalMapScale(const WaterPatchConfig& config, int index) const {
    // The range test comes first, so a negative or too large index never reaches the array.
    if (index < 0 || index > 2 || m_normalMapMaterials[size_t(index)] == nullptr) return 0.0f;
    // A material of size 4 with a configured scale of 0.5 gives 1 / (4 * 0.5) = 0.5. Doubling
    // either the size or the scale halves the result.
    return 1.0f / (float(m_normalMapMaterials[size_t(index)]->GetSize()) *
                   config.m_normalMapMaterialScales[size_t(index)]);
}

void WaterMaterial::InitWaterParameters(const WaterPatchConfig& config) {
    WaterParameters& p = m_parameters;
    for (uint32_t i = 0; i < 3; ++i) p.SetNormalMapParams(i, config.m_normalMapParams[i]);
    for (uint32_t i = 0; i < 3; ++i) p.SetNormalMapMacroParams(i, config.m_normalMapMacroParams[i]);
    p.SetStillWaterNormalStrength(config.m_stillWaterNormalStrength);
    // Four values travel together: the scales of normal maps 0 to 2, then the flow noise scale. A
    // missing normal map contributes 0 instead of dividing by a size it doesn't have.
    p.SetWaterNormalMapTextureScalesFlowNoiseScale({GetNormalMapScale(config, 0), GetNormalMapScale(config, 1),
                                                    GetNormalMapScale(config, 2), config.m_flowNoiseScale});
    // Unlike the normal and emissive maps, the foam scale ignores the material's size: a
    // configured 4 gives 0.25. Without a foam material the parameter keeps its earlier value.
    if (m_foamMaterial != nullptr) p.SetWaterFoamScale(1.0f / config.m_foamMaterialScale);
    if (m_emissiveMapMaterial != nullptr) {
        p.SetEmissiveMapMaterialScale(1.0f /
                                      (float(m_emissiveMapMaterial->GetSize()) * config.m_emissiveMapMaterialScale));
    }
    p.SetWaterDepthFoam(float(config.m_waterDepthFoam));
    p.SetWaterSpecularPower(float(config.m_specularPower));
    p.SetWaterSpecularShininess(config.m_specularShininess);
    p.SetFade(-1.0f);
    p.SetLook(config);
    p.SetEmissiveUVScale(config.m_emissiveUVScale);
    p.SetEmissiveSource(config.m_emissiveSource);
    p.SetEmissiveScale(config.m_emissiveScale);
}

bool WaterMaterial::LoadTextures(TextureManager& textures) {
    render::TextureFormatBitSet formats;
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    // Exactly one format is requested: RGBA8 when compression is off, otherwise DXT5 or ETC2 by
    // device support. DXT is tested first, so a device that reports both gets DXT5.
    if (!textures.UseCompressedTextures()) {
        formats.AddFormatType(render::TextureFormatType::RGBA8);
    } else if (caps.m_CompressedTexturesDXT) {
        formats.AddFormatType(render::TextureFormatType::DXT5);
    } else if (caps.m_CompressedTexturesETC) {
        formats.AddFormatType(render::TextureFormatType::ETC2);
    } else {
        TVK_ASSERT_ALWAYS("No compressed texture format for the water's textures");
        // Leaves before any texture parameter is touched; the false result keeps the patch from
        // being queued.
        return false;
    }
    // Starts true, so water without any materials counts as fully loaded.
    bool all = true;
    const auto load = [&](const Material* material) -> shared_ptr<render::Texture> {
        shared_ptr<render::Texture> texture = textures.GetHALTexture(
            &tvk::TextureType::TEXTURE, uint32_t(material->GetDiffuseMapID()), formats, true, false);
        if (texture) {
            texture->SetSamplerState(render::BuiltinStates::Instance().m_AnisoTrilinearWrapSamplerState, false);
        } else {
            // A missing texture only marks the result. The remaining textures are still requested
            // in this call, and the null is stored, so HasNormalMaps and HasFoamMaps report what
            // is really there.
            all = false;
        }
        return texture;
    };
    for (uint32_t i = 0; i < 3; ++i) {
        if (m_normalMapMaterials[i] != nullptr) m_parameters.SetNormalMapTexture(i, load(m_normalMapMaterials[i]));
    }
    if (m_foamMaterial != nullptr) m_parameters.SetFoamTexture(load(m_foamMaterial));
    if (m_emissiveMapMaterial != nullptr) m_parameters.SetEmissiveMapTexture(load(m_emissiveMapMaterial));
    return all;
}

// Looks at the loaded textures, not the materials, so a configured map whose texture is still
// missing doesn't count. One texture out of three is enough.
bool WaterMaterial::HasNormalMaps() const {
    for (uint32_t i = 0; i < 3; ++i) {
        if (m_parameters.GetNormalMapTexture(i) != nullptr) return true;
    }
    return false;
}

void WaterMaterial::InitRenderPassEffects() {
    EffectList forward{DEBUG_WIREFRAME, DEBUG_ALBEDO, DEBUG_NORMALS, DEBUG_SUNLIGHT_SHADOW_CASCADE,
                       GAMMA_CORRECT_INPUTS, VIEW_TRANSFORMS, WATER_COMMON, WATER_EXTINCTION, SPECULAR_LIGHTING,
                       SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED,
                       SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA, TRANSLUCENT_SHADOWS, VIEWPORTLOOKUPSCALE,
                       LIGHT_SCATTERING, REFLECTION, REFRACTION, GLOBAL_ENVIRONMENTMAPPING, FOG_DISTANCE, MSAA,
                       COMPRESSED_NORMALS, VOLUMETRIC_SCATTERING, ETC_CHANNEL_SWIZZLE};
    // Normal and foam maps are switched on once the water has them.
    forward.Remove(WATER_NORMAL_MAPS);
    // WaterPatch::UpdateForwardPassEffect sets both effects again on each gather, in the
    // reflection and caustics lists as well as the forward one.
    forward.Remove(WATER_FOAM_MAP);

    // The other lists start as copies of the finished forward list, so a change to the shared
    // effects belongs above this point, while additions below stay out of the forward pass.
    EffectList inReflection = forward;
    inReflection.Add(CLIP_PLANE);
    inReflection.Add(CLIP_PLANE_CLAMP);
    EffectList caustics = forward;
    caustics.Add(CAUSTICS);
    caustics.Add(CAUSTICS_COMPUTE);
    caustics.Add(CAUSTICS_STENCIL);

    GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList() = forward;
    AddRenderPass(RenderPassType::FORWARD_LIGHTING);
    // The minimap list stays this short: UpdateMiniMapPassEffect builds from it without adding
    // normal map, foam or emissive effects.
    GetRenderPassEffect(RenderPassType::MINIMAP).GetEffectList() = EffectList{VIEW_TRANSFORMS, WATER_COMMON};
    AddRenderPass(RenderPassType::MINIMAP);
    GetRenderPassEffect(PASS_WATER_IN_REFLECTION).GetEffectList() = inReflection;
    AddRenderPass(PASS_WATER_IN_REFLECTION);
    // Registered without a list of its own, because GatherDrawableElements swaps this pass for
    // PASS_WATER_IN_REFLECTION and uses that pass's effect.
    AddRenderPass(RenderPassType::WATER_REFLECTION);
    GetRenderPassEffect(RenderPassType::WATER_CAUSTICS).GetEffectList() = caustics;
    AddRenderPass(RenderPassType::WATER_CAUSTICS);
}

}  // namespace tvk::graphics
