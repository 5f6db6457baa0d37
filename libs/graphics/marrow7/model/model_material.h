#pragma once
// The render material of one geometry batch instance, filled from an engine
// material: its option bits, the effect types each render pass may use for
// the instance, and what decides whether two instances can share a
// combined batch. Beyond the render material it holds the batch's texture
// atlas reference, an environment cube map, refraction parameters and the
// hide-faces mode.
#include <cstdint>

#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/render_material.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class TextureCube;
}

namespace tvk::graphics {

class TextureManager;

class ModelMaterial : public RenderMaterial {
public:
    // Option bits.
    static constexpr uint32_t MW7_MATERIAL = 0;
    static constexpr uint32_t HAS_SPECULAR_MAP = 1;
    static constexpr uint32_t HAS_EMISSIVE_MAP = 2;
    static constexpr uint32_t GLOBAL_ENVIRONMENT_MAPPING = 3;
    static constexpr uint32_t HAS_HDR_MAP = 4;
    static constexpr uint32_t HAS_NORMAL_MAP = 5;
    static constexpr uint32_t UNLIT = 6;
    static constexpr uint32_t SHADOW_CASTER = 7;
    static constexpr uint32_t SHADOW_RECEIVER = 8;
    static constexpr uint32_t FORCED_TEXTURES = 9;
    static constexpr uint32_t HIDDEN = 10;
    static constexpr uint32_t POINT_LIGHT_INDICES_VERTEX_DATA = 11;
    static constexpr uint32_t HIGHLIGHTING = 12;
    static constexpr uint32_t TRANSPARENCY_CUTOUT = 13;

    ModelMaterial();
    ModelMaterial(const ModelMaterial& other) = default;
    ModelMaterial(ModelMaterial&& other) noexcept = default;
    // The environment map stays this material's own.
    ModelMaterial& operator=(const ModelMaterial& other);
    ~ModelMaterial() override = default;

    void Init(const Material& material, bool forceAlphaBlended);
    // The effect types each pass may use; `animated` when the batch has bones.
    void InitRenderPassEffects(bool animated);
    void SetTextureAtlasReference(const shared_ptr<TextureAtlasReference>& reference);
    const shared_ptr<TextureAtlasReference>& GetTextureAtlasReference() const { return m_textureAtlasReference; }

    bool IsRefractionEnabled() const { return m_refractionParams.x > 0.0f || m_refractionParams.z > 0.0f; }
    const math::Vector4T<float>& GetRefractionParams() const { return m_refractionParams; }
    // (amount, index, depth bias, scale); on when the amount or bias is above 0.
    void SetRefractionParams(const math::Vector4T<float>& params) { m_refractionParams = params; }
    const HideFacesMode& GetHideFacesMode() const { return *m_hideFacesMode; }
    bool IsCombinable(const ModelMaterial& other) const;

    void UpdateEnvironmentMap(TextureManager& textures);
    const shared_ptr<render::TextureCube>& GetEnvironmentMap() const { return m_environmentMap; }
    // Off the main thread the last reference is handed to the main thread,
    // where textures are released.
    void DestroyEnvironmentMap();
    void DestroyRenderingResources() override;

private:
    void SetAtlasSwitches();

    shared_ptr<TextureAtlasReference> m_textureAtlasReference;
    shared_ptr<render::TextureCube> m_environmentMap;
    math::Vector4T<float> m_refractionParams{0.0f, 1.52f, 0.0f, 64.0f};
    const HideFacesMode* m_hideFacesMode = &HideFacesMode::NEVER;
};

}  // namespace tvk::graphics
